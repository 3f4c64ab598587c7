#pragma once
// What the reader and the writer of a raw binary recording share: the data
// stream over the file, the header values and the two lists behind the
// records. Everything is big-endian, data-stream version 16:
//
//   u32 version, QString id, QByteArray settings,           (dataStart)
//   i64 indexOffset, i64 offsetListOffset, i64 duration,
//   records (i64 stamp, QByteArray payload) up to indexOffset,
//   stamp index (u32 count, pairs i64 stamp, i64 position),
//   offset list (u32 count, i64 positions in writing order).
//
// Files of version 1106 store microseconds; files whose first u32 is below
// 1106 have no version field. Every count and length read from a file is
// checked against the bytes it needs before anything is read.

#include "mediacore/mediacore_export.h"

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QMultiMap>
#include <QPair>
#include <QString>

class QIODevice;

class MEDIACORE_EXPORT cRawFileStream
{
public:
    static constexpr quint32 CurrentVersion = 11061;
    static constexpr quint32 MicrosecondVersion = 1106;
    // The three i64 header values behind the settings.
    static constexpr qint64 HeaderValuesSize = 24;
    // QDataStream::Qt_5_4.
    static constexpr int DataStreamVersion = 16;

    typedef QList<QPair<qint64, QByteArray>> Records;

    cRawFileStream();

    // A fresh state on the device (none: detached).
    void reset(QIODevice* i_device);

    // The header steps, each in the file's format.
    bool readVersionAndId();
    bool writeVersionAndId();
    bool readSettings();
    bool writeSettings();
    // The three offsets, then the index and the offset list behind them; a
    // file that fails a check keeps neither. An unclosed file (indexOffset
    // 0) gets both rebuilt from its records.
    bool readOffsetsAndIndex();

    bool seekToStamp(qint64& io_stamp);
    bool seekToIndex(int i_index, qint64& o_stamp);
    // The records at the current position that share one stamp.
    bool readRecordsAtStamp(Records& io_records);
    bool isAtEnd() const;

    // The settings text as stored: Latin-1 when every character fits, else
    // UTF-8 behind a byte-order mark; read up to the first zero byte.
    static QByteArray encodeSettings(const QString& i_text);
    static QString decodeSettings(const QByteArray& i_bytes);

    QDataStream stream;
    qint64 dataStart = 0;
    quint32 version = 0;
    QString id;
    qint64 indexOffset = 0;
    qint64 offsetListOffset = 0;
    qint64 duration = 0;
    // Ascending stamps; among equal ones the latest written first.
    QMultiMap<qint64, qint64> index;
    QList<qint64> offsets;
    qint64 startStamp = 0;
    QByteArray settings;

private:
    qint64 position() const;
    qint64 size() const;
    // A stamp as stored, in nanoseconds.
    qint64 scaled(qint64 i_stamp) const;
    // Reads a u32 length and checks it against the bytes up to i_end;
    // the stream stays before the length.
    bool checkedLength(qint64 i_end) const;
    bool readIndex();
    bool readOffsetList();
    // Rebuilds index and offsets of a file that was never closed.
    void scanRecords();
    void unusable();
};
