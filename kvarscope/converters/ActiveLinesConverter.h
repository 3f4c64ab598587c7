#pragma once
// Message id 46, the one word telling which counting lines are active.

#include "kvarscope/kvarscope_export.h"

#include "kvarscope/converters/ConverterBase.h"

class KVARSCOPE_EXPORT ActiveLinesConverter : public ConverterBase<unsigned int>
{
public:
    bool convert(const cMsg& i_msg, unsigned int& o_record) override;
};
