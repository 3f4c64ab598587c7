#pragma once
// Message ids 36 and 42, one GPIO index and value in exactly 8 bytes.

#include "kvarscope/kvarscope_export.h"

#include "kvarscope/converters/ConverterBase.h"
#include "kvarscope/converters/GpioStatusMsg_t.h"

class KVARSCOPE_EXPORT GpioStatusConverter : public ConverterBase<GpioStatusMsg_t>
{
public:
    bool convert(const cMsg& i_msg, GpioStatusMsg_t& o_record) override;
};
