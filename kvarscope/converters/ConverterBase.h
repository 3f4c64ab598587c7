#pragma once
// One kind of sensor result message decoded into its record. A converter
// keeps only the state its message kind needs.

#include "basecore/cMsg.h"

template <typename T>
class ConverterBase
{
public:
    using RecordType = T;

    virtual ~ConverterBase() = default;

    // True when the message was decoded into the record; the base knows no
    // message and leaves the record as it is.
    virtual bool convert(const cMsg& i_msg, T& o_record)
    {
        (void)i_msg;
        (void)o_record;
        return false;
    }
};
