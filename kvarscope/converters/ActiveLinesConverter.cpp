/*
 * Decodes a one-word payload, zeroing the record first so that a refused message does not leave
 * the previous value behind.
 */
#include "kvarscope/converters/ActiveLinesConverter.h"

#include "kvarscope/converters/payloadWords.h"

bool ActiveLinesConverter::convert(const cMsg& i_msg, unsigned int& o_record)
{
    o_record = 0;
    if (i_msg.getType() == cMsg::Invalid || i_msg.getLength() != 4)
        return false;
    o_record = kvarscope::cPayloadWords(i_msg.getArray(), i_msg.getLength()).u32(0);
    return true;
}
