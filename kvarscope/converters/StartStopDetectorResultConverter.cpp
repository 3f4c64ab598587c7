/*
 * Takes the motion state from the first word of a payload made of whole 4-byte words; further
 * words are ignored.
 */
#include "kvarscope/converters/StartStopDetectorResultConverter.h"

#include "kvarscope/converters/payloadWords.h"

bool StartStopDetectorResultConverter::convert(const cMsg& i_msg, MotionState& o_record)
{
    if (i_msg.getLength() % 4 != 0)
        return false;
    // An empty payload reads as state 0.
    o_record.state = kvarscope::cPayloadWords(i_msg.getArray(), i_msg.getLength()).s32(0);
    return true;
}
