#include "mediacore/internal/cRawFileStream.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

const char s_byteOrderMark[] = "\xEF\xBB\xBF";
const quint32 s_nullLength = 0xFFFFFFFFu;

bool fitsLatin1(const QString& i_text)
{
    for (const QChar c : i_text)
        if (c.unicode() > 0xff)
            return false;
    return true;
}

// A new record at the list's end, its payload still null.
inline QByteArray& appendRecord(cRawFileStream::Records& io_records, qint64 i_stamp)
{
    io_records.append(qMakePair(i_stamp, QByteArray()));
    return io_records.last().second;
}

inline QByteArray& appendRecord(cRawFileStream::RecordBatch& io_records, qint64 i_stamp)
{
    io_records.emplace_back(i_stamp, QByteArray());
    return io_records.back().second;
}

inline void removeLastRecord(cRawFileStream::Records& io_records)
{
    io_records.removeLast();
}

inline void removeLastRecord(cRawFileStream::RecordBatch& io_records)
{
    io_records.pop_back();
}

// Ends a reading section: the window's bytes are trusted only within one.
struct cUntrust
{
    bool& trusted;
    ~cUntrust() { trusted = false; }
};

} // namespace

cRawFileStream::cRawFileStream()
{
    reset(nullptr);
}

void cRawFileStream::reset(QIODevice* i_device)
{
    stream.setDevice(i_device);
    stream.setVersion(DataStreamVersion);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.resetStatus();
    dataStart = 0;
    version = 0;
    id.clear();
    indexOffset = 0;
    offsetListOffset = 0;
    duration = 0;
    index.clear();
    m_indexEntries = QByteArray();
    m_indexPending = false;
    offsets.clear();
    startStamp = 0;
    settings.clear();
    releaseWindow();
}

qint64 cRawFileStream::position() const
{
    return stream.device() ? stream.device()->pos() : 0;
}

qint64 cRawFileStream::size() const
{
    return stream.device() ? stream.device()->size() : 0;
}

// Inline: every record's stamp passes here, and most files store
// nanoseconds already.
inline qint64 cRawFileStream::scaled(qint64 i_stamp) const
{
    return version == MicrosecondVersion ? fromMicroseconds(i_stamp) : i_stamp;
}

qint64 cRawFileStream::fromMicroseconds(qint64 i_stamp)
{
    // Truncated toward zero, saturating at the ends of the range.
    const double product = double(i_stamp) * 1000.0;
    if (product >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (product <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(product));
}

bool cRawFileStream::checkedLength(qint64 i_end) const
{
    QIODevice* device = stream.device();
    const qint64 at = device->pos();
    if (at + 4 > i_end)
        return false;
    const QByteArray head = device->peek(4);
    if (head.size() != 4)
        return false;
    const uchar* b = reinterpret_cast<const uchar*>(head.constData());
    const quint32 length = (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | b[3];
    return length == s_nullLength || qint64(length) <= i_end - at - 4;
}

bool cRawFileStream::readVersionAndId()
{
    if (!stream.device())
        return false;
    stream >> version;
    if (version < MicrosecondVersion)
        stream.device()->seek(0);
    if (stream.status() != QDataStream::Ok || !checkedLength(size()))
        return false;
    stream >> id;
    return stream.status() == QDataStream::Ok;
}

bool cRawFileStream::writeVersionAndId()
{
    stream << version << id;
    return stream.status() == QDataStream::Ok;
}

bool cRawFileStream::readSettings()
{
    if (!checkedLength(size()))
        return false;
    stream >> settings;
    dataStart = position();
    return stream.status() == QDataStream::Ok;
}

bool cRawFileStream::writeSettings()
{
    stream << settings;
    dataStart = position();
    return stream.status() == QDataStream::Ok;
}

void cRawFileStream::unusable()
{
    index.clear();
    m_indexEntries = QByteArray();
    m_indexPending = false;
    offsets.clear();
    startStamp = 0;
}

bool cRawFileStream::readOffsetsAndIndex()
{
    stream.device()->seek(dataStart);
    stream >> indexOffset >> offsetListOffset >> duration;
    if (stream.status() != QDataStream::Ok) {
        unusable();
        return false;
    }
    const qint64 first = dataStart + HeaderValuesSize;
    if (indexOffset == 0) {
        scanRecords();
        return true;
    }
    const auto inside = [&](qint64 i_offset) { return i_offset >= first && i_offset <= size(); };
    if (!inside(indexOffset) || !inside(offsetListOffset) || !readIndex() || !readOffsetList()) {
        unusable();
        return false;
    }
    duration = scaled(duration);
    return true;
}

bool cRawFileStream::readIndex()
{
    stream.device()->seek(indexOffset);
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || qint64(count) * 16 > size() - position())
        return false;
    // Kept as read; the map is built when a positioning or a group of equal
    // stamps first needs it, so playing from the start needs only the
    // earliest stamp.
    const qint64 bytes = qint64(count) * 16;
    m_indexEntries = stream.device()->read(bytes);
    if (m_indexEntries.size() != bytes) {
        m_indexEntries.clear();
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    m_indexPending = count > 0;
    for (quint32 i = 0; i < count; ++i) {
        const qint64 stamp = scaled(qFromBigEndian<qint64>(m_indexEntries.constData() + 16 * qint64(i)));
        if (i == 0 || stamp < startStamp)
            startStamp = stamp;
    }
    return true;
}

const QMultiMap<qint64, qint64>& cRawFileStream::stampIndex() const
{
    if (m_indexPending) {
        m_indexPending = false;
        const char* entry = m_indexEntries.constData();
        const char* const end = entry + m_indexEntries.size();
        // Before the entries of equal stamp: the file holds the earliest
        // written of a group first.
        for (; entry < end; entry += 16)
            index.insert(scaled(qFromBigEndian<qint64>(entry)), qFromBigEndian<qint64>(entry + 8));
        m_indexEntries = QByteArray();
    }
    return index;
}

int cRawFileStream::indexSize() const
{
    return m_indexPending ? int(m_indexEntries.size() / 16) : index.size();
}

bool cRawFileStream::readOffsetList()
{
    stream.device()->seek(offsetListOffset);
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || qint64(count) * 8 > size() - position())
        return false;
    const QByteArray bytes = stream.device()->read(qint64(count) * 8);
    if (bytes.size() != qint64(count) * 8) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    offsets.reserve(int(count));
    for (quint32 i = 0; i < count; ++i)
        offsets.append(qFromBigEndian<qint64>(bytes.constData() + 8 * qint64(i)));
    return true;
}

void cRawFileStream::scanRecords()
{
    // The file is as the writer left it when its process died: every
    // complete record counts, the file stays unchanged.
    index.clear();
    offsets.clear();
    const qint64 end = size();
    qint64 at = dataStart + HeaderValuesSize;
    stream.device()->seek(at);
    while (at + 12 <= end) {
        qint64 stamp = 0;
        stream >> stamp;
        if (stream.status() != QDataStream::Ok || !checkedLength(end))
            break;
        quint32 length = 0;
        stream >> length;
        const qint64 bytes = length == s_nullLength ? 0 : qint64(length);
        if (!stream.device()->seek(position() + bytes))
            break;
        index.insert(scaled(stamp), at);
        offsets.append(at);
        at = position();
    }
    stream.resetStatus();
    indexOffset = at;
    offsetListOffset = at;
    duration = index.size() > 1 ? index.lastKey() - index.firstKey() : 0;
    if (!index.isEmpty())
        startStamp = index.firstKey();
}

bool cRawFileStream::seekToStamp(qint64& io_stamp)
{
    const auto it = stampIndex().lowerBound(io_stamp);
    if (it == index.constEnd())
        return false;
    seekToRecordAt(it.value());
    io_stamp = it.key();
    return stream.status() == QDataStream::Ok;
}

bool cRawFileStream::seekToIndex(int i_index, qint64& o_stamp)
{
    if (i_index < 0 || i_index >= indexSize())
        return false;
    auto it = stampIndex().constBegin();
    std::advance(it, i_index);
    seekToRecordAt(it.value());
    o_stamp = it.key();
    return true;
}

qint64 cRawFileStream::recordPosition() const
{
    bool windowHolds = false;
    return recordPosition(windowHolds);
}

qint64 cRawFileStream::recordPosition(bool& o_windowHolds) const
{
    // The window stands for the device's position while the device is
    // where the window left it; any seek of the device ends it.
    o_windowHolds = false;
    QIODevice* device = stream.device();
    if (!device)
        return 0;
    const qint64 at = device->pos();
    o_windowHolds = m_windowLength > 0 && at == m_windowStart + m_windowLength;
    return o_windowHolds ? m_windowStart + m_windowUsed : at;
}

// Inline: it runs for every field of every record, and mostly finds the
// bytes in the window already.
inline bool cRawFileStream::ensureWindow(qint64 i_at, int i_bytes)
{
    if (m_windowTrusted && i_at >= m_windowStart && i_at + i_bytes <= m_windowStart + m_windowLength) {
        m_windowUsed = int(i_at - m_windowStart);
        return true;
    }
    return fillWindow(i_at, i_bytes);
}

bool cRawFileStream::fillWindow(qint64 i_at, int i_bytes)
{
    QIODevice* device = stream.device();
    const qint64 end = m_windowStart + m_windowLength;
    if (m_windowLength == 0 || device->pos() != end || i_at < m_windowStart || i_at > end) {
        // A fresh window where the device stands.
        m_windowStart = i_at;
        m_windowUsed = 0;
        m_windowLength = 0;
        if (device->pos() != i_at && !device->seek(i_at))
            return false;
    }
    m_windowUsed = int(i_at - m_windowStart);
    if (m_windowLength - m_windowUsed >= i_bytes)
        return true;
    // The unread rest moves to the front, the file's next bytes behind it,
    // never beyond the records.
    if (m_window.size() < WindowSize)
        m_window.resize(WindowSize);
    const int rest = m_windowLength - m_windowUsed;
    std::memmove(m_window.data(), m_window.constData() + m_windowUsed, size_t(rest));
    m_windowStart += m_windowUsed;
    m_windowUsed = 0;
    m_windowLength = rest;
    const qint64 wanted = std::min<qint64>(WindowSize - rest, indexOffset - (m_windowStart + rest));
    if (wanted > 0) {
        const qint64 got = device->read(m_window.data() + rest, wanted);
        if (got > 0)
            m_windowLength += int(got);
    }
    // The device now stands at the window's end: within this reading its
    // bytes need no further look at the device.
    if (m_windowLength > 0 && device->pos() == m_windowStart + m_windowLength)
        m_windowTrusted = true;
    return m_windowLength >= i_bytes;
}

void cRawFileStream::releaseWindow()
{
    m_window = QByteArray();
    m_windowStart = 0;
    m_windowUsed = 0;
    m_windowLength = 0;
}

// Inline into the group's reading: it runs once for every record.
template <typename List>
inline bool cRawFileStream::readPayload(qint64 i_stamp, List& io_records, Spares* io_spares)
{
    // The record's bytes as QDataStream has them (length, then the bytes;
    // 0xFFFFFFFF is null), checked against the bytes up to the index.
    const qint64 at = m_windowStart + m_windowUsed;
    if (at + 4 > indexOffset || !ensureWindow(at, 4)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    const quint32 length = qFromBigEndian<quint32>(m_window.constData() + m_windowUsed);
    const bool null = length == s_nullLength;
    if (!null && (qint64(length) > indexOffset - at - 4 || length > quint32(std::numeric_limits<int>::max()))) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    m_windowUsed += 4;
    // Made in its place in the list: no copy of the array to count up and
    // down again.
    QByteArray& payload = appendRecord(io_records, i_stamp);
    if (null)
        return true;
    bool spared = false;
    if (io_spares && !io_spares->empty()) {
        // A spare that is too small or shared goes; the next one handed back
        // may fit. Records of one size, the usual case, need no resize.
        QByteArray& spare = io_spares->back();
        if (spare.isDetached() && spare.capacity() >= int(length)) {
            payload.swap(spare);
            if (payload.size() != int(length))
                payload.resize(int(length));
            spared = true;
        }
        io_spares->pop_back();
    }
    if (!spared)
        payload = QByteArray(int(length), Qt::Uninitialized);
    const int inWindow = std::min<int>(int(length), m_windowLength - m_windowUsed);
    std::memcpy(payload.data(), m_window.constData() + m_windowUsed, size_t(inWindow));
    m_windowUsed += inWindow;
    if (inWindow < int(length)) {
        // Larger than the window: the rest straight from the file.
        const qint64 rest = qint64(length) - inWindow;
        if (stream.device()->read(payload.data() + inWindow, rest) != rest) {
            removeLastRecord(io_records);
            m_windowLength = 0;
            stream.setStatus(QDataStream::ReadPastEnd);
            return false;
        }
        m_windowStart += m_windowLength + rest;
        m_windowUsed = 0;
        m_windowLength = 0;
    }
    return true;
}

void cRawFileStream::seekToRecordAt(qint64 i_at)
{
    stream.resetStatus();
    releaseWindow();
    stream.device()->seek(i_at);
}

bool cRawFileStream::beginReading(qint64& o_at)
{
    // A damaged record ends reading until the next positioning.
    if (!stream.device() || stream.status() != QDataStream::Ok)
        return false;
    bool windowHolds = false;
    o_at = recordPosition(windowHolds);
    if (o_at + 8 > indexOffset)
        return false;
    m_windowTrusted = windowHolds;
    return true;
}

void cRawFileStream::endReading(bool i_ok)
{
    // The file's records are read: its window is not needed any more. The
    // window's place is the next record's, whichever way the last was read.
    if (i_ok && m_windowStart + m_windowUsed >= indexOffset)
        releaseWindow();
}

template <typename List>
bool cRawFileStream::readGroupAt(qint64 i_at, List& io_records, Spares* io_spares)
{
    m_lastGroupAt = i_at;
    if (!ensureWindow(i_at, 8)) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    const qint64 stamp = scaled(qFromBigEndian<qint64>(m_window.constData() + m_windowUsed));
    m_windowUsed += 8;
    bool ok = readPayload(stamp, io_records, io_spares);
    // The records that follow with the same stamp, as many as the index
    // holds for it.
    int group = -1;
    for (int i = 1; ok; ++i) {
        const qint64 next = m_windowStart + m_windowUsed;
        if (next + 8 > indexOffset)
            break;
        const bool peeked = ensureWindow(next, 8);
        if (peeked && scaled(qFromBigEndian<qint64>(m_window.constData() + m_windowUsed)) != stamp)
            break;
        if (group < 0)
            group = int(stampIndex().count(stamp));
        if (i >= group)
            break;
        if (!peeked) {
            stream.setStatus(QDataStream::ReadPastEnd);
            ok = false;
            break;
        }
        m_windowUsed += 8;
        ok = readPayload(stamp, io_records, io_spares);
    }
    return ok;
}

template <typename List>
bool cRawFileStream::readGroup(List& io_records, Spares* io_spares)
{
    qint64 at = 0;
    if (!beginReading(at))
        return false;
    cUntrust untrust{m_windowTrusted};
    const bool ok = readGroupAt(at, io_records, io_spares);
    endReading(ok);
    return ok;
}

bool cRawFileStream::readGroups(RecordBatch& io_records, Spares* io_spares, int i_maxGroups, qint64 i_maxBytes,
                                std::vector<Group>& io_groups)
{
    qint64 at = 0;
    if (!beginReading(at))
        return false;
    cUntrust untrust{m_windowTrusted};
    const size_t first = io_groups.size();
    qint64 bytes = 0;
    bool ok = true;
    for (int groups = 0; ok && groups < i_maxGroups && bytes < i_maxBytes && at + 8 <= indexOffset; ++groups) {
        const size_t begin = io_records.size();
        ok = readGroupAt(at, io_records, io_spares);
        // A group cut off by a damaged record still counts with what it has;
        // reading ends there.
        if (io_records.size() == begin)
            break;
        io_groups.push_back(Group{int(io_records.size()), io_records[begin].first, at, -1});
        for (size_t i = begin; i < io_records.size(); ++i)
            bytes += io_records[i].second.size();
        at = m_windowStart + m_windowUsed;
    }
    endReading(ok);
    return io_groups.size() > first;
}

bool cRawFileStream::readRecordsAtStamp(Records& io_records)
{
    return readGroup(io_records, nullptr);
}

bool cRawFileStream::readRecordsAtStamp(RecordBatch& io_records, Spares* io_spares)
{
    return readGroup(io_records, io_spares);
}

bool cRawFileStream::isAtEnd() const
{
    return recordPosition() >= indexOffset;
}

QByteArray cRawFileStream::encodeSettings(const QString& i_text)
{
    if (fitsLatin1(i_text))
        return i_text.toLatin1();
    return QByteArray(s_byteOrderMark) + i_text.toUtf8();
}

QString cRawFileStream::decodeSettings(const QByteArray& i_bytes)
{
    const int zero = i_bytes.indexOf('\0');
    const QByteArray text = zero < 0 ? i_bytes : i_bytes.left(zero);
    if (text.startsWith(s_byteOrderMark))
        return QString::fromUtf8(text.mid(3));
    return QString::fromLatin1(text);
}
