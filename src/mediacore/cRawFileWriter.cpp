/*
 * Sends records to the file at once and gathers their stamps and positions in memory until close()
 * writes both tables. The calls belong in the order open(), writeHeader(), writeRecord(), close():
 * writeHeader() sets up the place at dataStart to which close() returns. One QFile position serves
 * the stream and the direct writes alike, so a seek moves both.
 */
#include "cRawFileWriter.h"

#include "basecore/cObj.h"

#include <QtEndian>

cRawFileWriter::~cRawFileWriter()
{
    close();
}

bool cRawFileWriter::open(const QString& i_fileName)
{
    if (m_file.isOpen())
        close();
    m_file.setFileName(i_fileName);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    m_stream.reset(&m_file);
    m_stream.version = cRawFileStream::CurrentVersion;
    m_stream.id = QStringLiteral("Default");
    return true;
}

bool cRawFileWriter::writeHeader(const cObj* i_settings, const QString& i_id)
{
    m_stream.id = i_id;
    m_stream.settings = cRawFileStream::encodeSettings(i_settings ? i_settings->toString(false) : QString());
    m_stream.writeVersionAndId();
    m_stream.writeSettings();
    m_file.seek(m_stream.dataStart);
    // Holds the room for three values; close() writes over them at the same place once they are
    // known.
    m_stream.stream << m_stream.indexOffset << m_stream.offsetListOffset << m_stream.duration;
    return m_stream.stream.status() == QDataStream::Ok;
}

bool cRawFileWriter::writeRecord(qint64 i_stamp, const QByteArray& i_payload)
{
    // Taken before the write, so both tables point at the record's stamp and not at its payload.
    const qint64 at = m_file.pos();
    m_stream.index.insert(i_stamp, at);
    m_stream.offsets.append(at);
    // The bytes QDataStream would write (a null array has the length
    // 0xFFFFFFFF), in two writes instead of three.
    char head[12];
    // A payload of 3 bytes makes a record of 15: 8 for the stamp, 4 for the length, 3 for the
    // data.
    qToBigEndian<qint64>(i_stamp, head);
    qToBigEndian<quint32>(i_payload.isNull() ? 0xFFFFFFFFu : quint32(i_payload.size()), head + 8);
    if (m_file.write(head, sizeof head) != qint64(sizeof head))
        return false;
    return i_payload.isEmpty() || m_file.write(i_payload) == i_payload.size();
}

bool cRawFileWriter::close()
{
    if (!m_file.isOpen())
        return true;
    bool ok = true;
    // At position 0 nothing was written, and the file stays empty instead of getting tables
    // without a header.
    if (m_file.pos() > 0) {
        QDataStream& out = m_stream.stream;
        m_stream.indexOffset = m_file.pos();
        out << quint32(m_stream.index.size());
        // From the last entry to the first: the reader's inserts rebuild
        // the order of equal stamps.
        for (auto it = m_stream.index.constEnd(); it != m_stream.index.constBegin();) {
            --it;
            out << it.key() << it.value();
        }
        m_stream.offsetListOffset = m_file.pos();
        out << quint32(m_stream.offsets.size());
        for (qint64 at : m_stream.offsets)
            out << at;
        ok = out.status() == QDataStream::Ok;
        // The keys are sorted: stamps 100, 400 and 900 give 800, while a single record gives 0.
        m_stream.duration =
            m_stream.index.size() > 1 ? m_stream.index.lastKey() - m_stream.index.firstKey() : 0;
        m_file.seek(m_stream.dataStart);
        out << m_stream.indexOffset << m_stream.offsetListOffset << m_stream.duration;
        ok = ok && out.status() == QDataStream::Ok && m_file.flush();
    }
    m_file.close();
    m_stream.reset(nullptr);
    return ok;
}
