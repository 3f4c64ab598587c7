#pragma once
// Message id 43, 11 x 11 UInt16 image patches with their id and info words.

#include "kvarscope/kvarscope_export.h"

#include "kvarscope/converters/ConverterBase.h"
#include "kvarscope/converters/DebugPatchList.h"

class KVARSCOPE_EXPORT DebugPatchListConverter : public ConverterBase<DebugPatchList>
{
public:
    bool convert(const cMsg& i_msg, DebugPatchList& o_record) override;
};
