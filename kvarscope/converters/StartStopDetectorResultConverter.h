#pragma once
// Message id 38, the motion state in the payload's first word.

#include "kvarscope/kvarscope_export.h"

#include "kvarscope/converters/ConverterBase.h"
#include "kvarscope/converters/MotionState.h"

class KVARSCOPE_EXPORT StartStopDetectorResultConverter : public ConverterBase<MotionState>
{
public:
    bool convert(const cMsg& i_msg, MotionState& o_record) override;
};
