#pragma once
// Raw binary recordings made byte by byte, so that the tests can take
// apart what the writer put down and hand the reader files no writer
// makes: older versions, unclosed files and hostile counts.

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QtEndian>

namespace rawtest {

struct Layout
{
    qint64 dataStart = 0;
    qint64 indexOffset = 0;
    qint64 offsetListOffset = 0;
    QList<qint64> records;
};

struct RawImage
{
    bool withVersion = true;
    quint32 version = 11061;
    QString id = QStringLiteral("Default");
    QByteArray settings;
    QList<QPair<qint64, QByteArray>> records;
    // Closed files carry index, offset list and the header values.
    bool closed = true;
    qint64 storedDuration = -1; // -1: last stamp minus first

    QByteArray build(Layout* o_layout = nullptr) const
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(16);
        out.setByteOrder(QDataStream::BigEndian);
        Layout layout;
        if (withVersion)
            out << version;
        out << id << settings;
        layout.dataStart = out.device()->pos();
        out << qint64(0) << qint64(0) << qint64(0);
        for (const auto& record : records) {
            layout.records.append(out.device()->pos());
            out << record.first << record.second;
        }
        if (closed) {
            layout.indexOffset = out.device()->pos();
            out << quint32(records.size());
            // Ascending, one entry per record: valid for every version as
            // long as the stamps are distinct.
            for (int i = 0; i < records.size(); ++i)
                out << records[i].first << layout.records[i];
            layout.offsetListOffset = out.device()->pos();
            out << quint32(records.size());
            for (qint64 at : layout.records)
                out << at;
            qint64 span = records.size() > 1 ? records.last().first - records.first().first : 0;
            if (storedDuration >= 0)
                span = storedDuration;
            out.device()->seek(layout.dataStart);
            out << layout.indexOffset << layout.offsetListOffset << span;
        }
        if (o_layout)
            *o_layout = layout;
        return bytes;
    }
};

inline void putU32(QByteArray& io_bytes, qint64 i_at, quint32 i_value)
{
    qToBigEndian(i_value, io_bytes.data() + i_at);
}

inline void putI64(QByteArray& io_bytes, qint64 i_at, qint64 i_value)
{
    qToBigEndian(i_value, io_bytes.data() + i_at);
}

inline bool writeFile(const QString& i_name, const QByteArray& i_bytes)
{
    QFile file(i_name);
    return file.open(QIODevice::WriteOnly) && file.write(i_bytes) == i_bytes.size();
}

inline QByteArray readFile(const QString& i_name)
{
    QFile file(i_name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// i_count records of a few bytes, one every i_step ns from i_first.
inline QList<QPair<qint64, QByteArray>> numbered(int i_count, qint64 i_first, qint64 i_step)
{
    QList<QPair<qint64, QByteArray>> records;
    for (int i = 0; i < i_count; ++i)
        records.append(qMakePair(i_first + i * i_step, QByteArray::number(i)));
    return records;
}

} // namespace rawtest
