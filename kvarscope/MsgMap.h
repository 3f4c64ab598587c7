#pragma once
// A whole message recording in memory: for every message id, frame by
// frame, the messages of that id in file order.

#include "basecore/cMsg.h"

#include <QMap>
#include <QVector>

// Every value holds one element per frame of the recording.
using MsgMap = QMap<unsigned int, QVector<QVector<cMsg>>>;

// Appends a message to its frame under its id; an id's first message gives
// it one empty element per frame of the recording.
inline void appendToMsgMap(MsgMap& io_map, int i_frames, quint32 i_frame, const cMsg& i_message)
{
    auto it = io_map.find(i_message.getID());
    if (it == io_map.end())
        it = io_map.insert(i_message.getID(), QVector<QVector<cMsg>>(i_frames));
    (*it)[int(i_frame)].append(i_message);
}
