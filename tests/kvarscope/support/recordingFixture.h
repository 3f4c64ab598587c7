#pragma once
// Message recordings and played-file lists for the stations that read a
// recording themselves.

#include "basecore/cMapObj.h"
#include "basecore/cMsg.h"
#include "basecore/cMsgFileIO.h"
#include "basecore/cVectorObj.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtEndian>

namespace kvartest {

inline cMsg frameEnd(int i_frame)
{
    cMsg marker(cMsg::Frame, 0, 0, nullptr, 0.0);
    marker.setFrameNumber(i_frame);
    return marker;
}

// A message of the given type whose 8-byte payload holds two words.
inline cMsg twoWordMsg(cMsg::EMsgType i_type, unsigned i_id, quint32 i_first, qint32 i_second)
{
    unsigned char bytes[8];
    qToLittleEndian(i_first, bytes);
    qToLittleEndian(quint32(i_second), bytes + 4);
    return cMsg(i_type, i_id, 8, bytes, 0.0);
}

inline bool writeRecording(const QString& i_path, const QList<cMsg>& i_messages)
{
    cMsgFileIO file;
    if (!file.createFile(i_path, cMapObj()))
        return false;
    for (const cMsg& message : i_messages)
        file.writeMessage(message);
    file.closeFile();
    return true;
}

// The messages of each frame followed by its frame marker, frames 0 to
// i_frames - 1.
inline QList<cMsg> framedMessages(int i_frames, const QMap<int, QList<cMsg>>& i_messages)
{
    QList<cMsg> all;
    for (int f = 0; f < i_frames; ++f) {
        all += i_messages.value(f);
        all.append(frameEnd(f));
    }
    return all;
}

// A "filenames" value: one container per played stream, its file name
// first; an empty name gives an element without entries.
inline cVectorObj fileList(const QStringList& i_names)
{
    cVectorObj list;
    for (int i = 0; i < i_names.size(); ++i) {
        cVectorObj* element = new cVectorObj;
        if (!i_names[i].isEmpty())
            (*element)[0u].setValData(i_names[i].toUtf8().constData(), cObj::ObjFlagNone);
        list.setSubObject(element, unsigned(i), true);
    }
    return list;
}

// A "filenames" value whose one element holds a container where the file
// name belongs.
inline cVectorObj containerInsteadOfName()
{
    cVectorObj list;
    auto* element = new cVectorObj;
    element->append(new cVectorObj);
    list.append(element);
    return list;
}

} // namespace kvartest
