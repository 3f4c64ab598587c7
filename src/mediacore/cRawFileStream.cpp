#include "mediacore/internal/cRawFileStream.h"

#include <QIODevice>

#include <cmath>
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
    offsets.clear();
    startStamp = 0;
    settings.clear();
}

qint64 cRawFileStream::position() const
{
    return stream.device() ? stream.device()->pos() : 0;
}

qint64 cRawFileStream::size() const
{
    return stream.device() ? stream.device()->size() : 0;
}

qint64 cRawFileStream::scaled(qint64 i_stamp) const
{
    if (version != MicrosecondVersion)
        return i_stamp;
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
    if (!index.isEmpty())
        startStamp = index.firstKey();
    return true;
}

bool cRawFileStream::readIndex()
{
    stream.device()->seek(indexOffset);
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || qint64(count) * 16 > size() - position())
        return false;
    for (quint32 i = 0; i < count; ++i) {
        qint64 stamp = 0;
        qint64 at = 0;
        stream >> stamp >> at;
        if (stream.status() != QDataStream::Ok) {
            index.clear();
            return false;
        }
        // Before the entries of equal stamp: the file holds the earliest
        // written of a group first.
        index.insert(scaled(stamp), at);
    }
    return true;
}

bool cRawFileStream::readOffsetList()
{
    stream.device()->seek(offsetListOffset);
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || qint64(count) * 8 > size() - position())
        return false;
    offsets.reserve(int(count));
    for (quint32 i = 0; i < count; ++i) {
        qint64 at = 0;
        stream >> at;
        offsets.append(at);
    }
    return stream.status() == QDataStream::Ok;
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
    const auto it = index.lowerBound(io_stamp);
    if (it == index.constEnd())
        return false;
    stream.resetStatus();
    stream.device()->seek(it.value());
    io_stamp = it.key();
    return stream.status() == QDataStream::Ok;
}

bool cRawFileStream::seekToIndex(int i_index, qint64& o_stamp)
{
    if (i_index < 0 || i_index >= index.size())
        return false;
    auto it = index.constBegin();
    std::advance(it, i_index);
    stream.resetStatus();
    stream.device()->seek(it.value());
    o_stamp = it.key();
    return true;
}

bool cRawFileStream::readRecordsAtStamp(Records& io_records)
{
    if (!stream.device())
        return false;
    const auto readPayload = [&](qint64 i_stamp) {
        if (!checkedLength(indexOffset)) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return false;
        }
        QByteArray payload;
        stream >> payload;
        if (stream.status() != QDataStream::Ok)
            return false;
        io_records.append(qMakePair(i_stamp, payload));
        return true;
    };
    if (position() + 8 > indexOffset)
        return false;
    qint64 stamp = 0;
    stream >> stamp;
    if (stream.status() != QDataStream::Ok)
        return false;
    stamp = scaled(stamp);
    if (!readPayload(stamp))
        return false;
    const int group = int(index.count(stamp));
    for (int i = 1; i < group && position() + 8 <= indexOffset; ++i) {
        qint64 next = 0;
        stream >> next;
        if (stream.status() != QDataStream::Ok)
            return false;
        if (scaled(next) != stamp) {
            stream.device()->seek(position() - 8);
            break;
        }
        if (!readPayload(stamp))
            return false;
    }
    return true;
}

bool cRawFileStream::isAtEnd() const
{
    return position() >= indexOffset;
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
