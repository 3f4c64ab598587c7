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
#include <QVector>

#include <utility>
#include <vector>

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
    // Records are read through a window of this many bytes of the file; a
    // quarter of a megabyte means few reads, which matters while the system
    // writes other files back.
    static constexpr int WindowSize = 1 << 18;

    typedef QList<QPair<qint64, QByteArray>> Records;
    // The same kept in one block: many groups read into one.
    typedef std::vector<std::pair<qint64, QByteArray>> RecordBatch;
    // One group of a batch: behind its last record, its stamp, the file
    // position of its first record, and its record number (left to the
    // caller).
    struct Group
    {
        int end;
        qint64 stamp;
        qint64 at;
        int frame;
    };
    // Payload storage handed back for the next records of a batch: a spare
    // that nobody else shares and that has room takes the next payload, so
    // that a steady playback allocates nothing per record.
    typedef std::vector<QByteArray> Spares;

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
    // The next records are read from file position i_at on.
    void seekToRecordAt(qint64 i_at);
    // The records at the current position that share one stamp.
    bool readRecordsAtStamp(Records& io_records);
    bool readRecordsAtStamp(RecordBatch& io_records, Spares* io_spares = nullptr);
    // Group after group appended while fewer than i_maxGroups groups and
    // i_maxBytes payload bytes are read, each marked in io_groups (frame
    // left as -1); the device is looked at once for all of them. False when
    // no group was read.
    bool readGroups(RecordBatch& io_records, Spares* io_spares, int i_maxGroups, qint64 i_maxBytes,
                    std::vector<Group>& io_groups);
    bool isAtEnd() const;
    // Where the group read last began (-1 before the first).
    qint64 lastGroupPosition() const { return m_lastGroupAt; }
    // Where the next record is read: records are read from a window of the
    // file, so the device may stand further on.
    qint64 recordPosition() const;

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
    // Ascending stamps; among equal ones the latest written first. The
    // writer fills it; a reader reads it through stampIndex().
    mutable QMultiMap<qint64, qint64> index;
    const QMultiMap<qint64, qint64>& stampIndex() const;
    int indexSize() const;
    QList<qint64> offsets;
    qint64 startStamp = 0;
    QByteArray settings;

private:
    qint64 position() const;
    // recordPosition, and whether the device stands where the window left it.
    qint64 recordPosition(bool& o_windowHolds) const;
    qint64 size() const;
    // A stamp as stored, in nanoseconds.
    qint64 scaled(qint64 i_stamp) const;
    static qint64 fromMicroseconds(qint64 i_stamp);
    // Reads a u32 length and checks it against the bytes up to i_end;
    // the stream stays before the length.
    bool checkedLength(qint64 i_end) const;
    // The window holds at least i_bytes from file position i_at on (false
    // when the records end first); it starts anew where the device was
    // moved by anyone else.
    bool ensureWindow(qint64 i_at, int i_bytes);
    // ensureWindow's way when the window does not hold the bytes yet.
    bool fillWindow(qint64 i_at, int i_bytes);
    void releaseWindow();
    // One record's payload at the window's position, appended.
    template <typename List>
    bool readPayload(qint64 i_stamp, List& io_records, Spares* io_spares);
    template <typename List>
    bool readGroup(List& io_records, Spares* io_spares);
    // Where the records are read from on: false at their end or after a
    // damaged record. The window's bytes are trusted from then on while it
    // stands where the device is; the caller ends that with Untrust.
    bool beginReading(qint64& o_at);
    // The group at i_at (the window's place), the window trusted or not.
    template <typename List>
    bool readGroupAt(qint64 i_at, List& io_records, Spares* io_spares);
    // Behind the records the window is not needed any more.
    void endReading(bool i_ok);
    bool readIndex();
    bool readOffsetList();
    // Rebuilds index and offsets of a file that was never closed.
    void scanRecords();
    void unusable();

    // The index entries as read, until stampIndex() turns them into the map.
    mutable QByteArray m_indexEntries;
    mutable bool m_indexPending = false;

    QByteArray m_window;
    qint64 m_windowStart = 0; // file position of the window's first byte
    int m_windowUsed = 0;
    int m_windowLength = 0;
    // Within one group's reading the device stands where the window left
    // it (checked once at its start), so the window's bytes need no look at
    // the device.
    bool m_windowTrusted = false;
    qint64 m_lastGroupAt = -1;
};
