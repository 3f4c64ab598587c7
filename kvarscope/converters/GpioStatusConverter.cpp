/*
 * Splits an 8-byte payload into index and value; checking the index range is left to the caller,
 * as fillStates() does.
 */
#include "kvarscope/converters/GpioStatusConverter.h"

#include "kvarscope/converters/payloadWords.h"

bool GpioStatusConverter::convert(const cMsg& i_msg, GpioStatusMsg_t& o_record)
{
    if (i_msg.getLength() != 8)
        return false;
    const kvarscope::cPayloadWords words(i_msg.getArray(), i_msg.getLength());
    o_record.gpioIndex = words.u32(0);
    o_record.gpioValue = words.s32(4);
    return true;
}
