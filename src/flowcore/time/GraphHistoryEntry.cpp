/*
 * Holds one record of a graph's history and writes it as a line of tab-separated text. The
 * constructor only stores its arguments, and the thread pointer serves as an identity: printing
 * shows its address and never follows it.
 */
#include "flowcore/GraphHistoryEntry.h"

#include <QMetaEnum>
#include <QTextStream>

GraphHistoryEntry::GraphHistoryEntry(QThread* i_thread, HistoryEntryType i_type, qint64 i_bufferStamp,
                                     qint64 i_projectStamp, const QString& i_port, int i_usedBuffers)
    : thread(i_thread),
      type(i_type),
      bufferStamp(i_bufferStamp),
      projectStamp(i_projectStamp),
      port(i_port),
      usedBuffers(i_usedBuffers)
{
}

// The text comes from Qt's meta-object, so it follows the enum's own spelling; a value with no
// enumerator gives an empty string.
QString GraphHistoryEntry::typeName(HistoryEntryType i_type)
{
    const QMetaObject& meta = GraphHistoryEntry::staticMetaObject;
    const QMetaEnum types = meta.enumerator(meta.indexOfEnumerator("HistoryEntryType"));
    return QString::fromLatin1(types.valueToKey(int(i_type)));
}

QTextStream& operator<<(QTextStream& i_stream, const GraphHistoryEntry& i_entry)
{
    // The columns are buffer stamp, project stamp, port, type, thread in hexadecimal and used
    // buffers, with no line end. QString::number keeps the digits independent of the stream's
    // number base.
    i_stream << QString::number(i_entry.bufferStamp) << '\t' << QString::number(i_entry.projectStamp) << '\t'
             << i_entry.port << '\t' << GraphHistoryEntry::typeName(i_entry.type) << "\t0x"
             << QString::number(quintptr(i_entry.thread), 16) << '\t' << QString::number(i_entry.usedBuffers);
    return i_stream;
}
