#pragma once
// One recorded port event of a run. Ports fill it while history is on; after
// a stop the entries of all ports, ordered by their sequence numbers, become
// the lines of the history file.

#include "flowcore/flowcore_export.h"

#include <QMetaType>
#include <QObject>
#include <QString>

class QTextStream;
class QThread;

class FLOWCORE_EXPORT GraphHistoryEntry
{
    Q_GADGET

public:
    enum HistoryEntryType
    {
        SendBuffer = 0,
        SendFinish = 1,
        ReceiveBuffer = 2,
        ReceiveFinish = 3,
        LockStation = 4,
        ExecuteCallback = 5,
        CallbackLeft = 6
    };
    Q_ENUM(HistoryEntryType)

    GraphHistoryEntry() = default;
    GraphHistoryEntry(QThread* i_thread, HistoryEntryType i_type, qint64 i_bufferStamp,
                      qint64 i_projectStamp, const QString& i_port, int i_usedBuffers);

    // The name of a type as the history file prints it.
    static QString typeName(HistoryEntryType i_type);

    QThread* thread = nullptr;
    HistoryEntryType type = SendBuffer;
    qint64 bufferStamp = 0;
    qint64 projectStamp = 0;
    QString port;
    // Buffers of an output port in use when the event was recorded; -1 for
    // input ports.
    qint32 usedBuffers = 0;
};

// "<buffer stamp>\t<project stamp>\t<port>\t<type>\t0x<thread>\t<used buffers>"
FLOWCORE_EXPORT QTextStream& operator<<(QTextStream& i_stream, const GraphHistoryEntry& i_entry);

Q_DECLARE_METATYPE(GraphHistoryEntry)
