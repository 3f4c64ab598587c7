/*
 * Decodes a measurement from four little-endian words at offsets 0, 4, 8 and 12; any length but 16
 * bytes fails with the record untouched.
 */
#include "kvarscope/converters/UWBDataConverter.h"

#include "kvarscope/converters/payloadWords.h"

bool UWBDataConverter::convert(const cMsg& i_msg, VR_UWB_Data_t& o_record)
{
    if (i_msg.getLength() != 16)
        return false;
    const kvarscope::cPayloadWords words(i_msg.getArray(), i_msg.getLength());
    o_record.anchorIndex = words.u32(0);
    o_record.tagId = words.u32(4);
    o_record.distance = words.s32(8);
    o_record.tagHeight = words.u32(12);
    return true;
}
