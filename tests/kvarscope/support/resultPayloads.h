#pragma once
// Payloads of the sensor's result messages built from named fields, one
// encoder per layout, so the converter tables read as the messages they
// describe.

#include "basecore/cMsg.h"

#include <QByteArray>
#include <QVector>
#include <QtEndian>

#include <initializer_list>

namespace kvartest {

// Little-endian words and half-words appended in order.
class cPayload
{
public:
    cPayload& u32(quint32 i_value)
    {
        char bytes[4];
        qToLittleEndian(i_value, bytes);
        m_bytes.append(bytes, 4);
        return *this;
    }
    cPayload& s32(qint32 i_value) { return u32(quint32(i_value)); }
    cPayload& u16(quint16 i_value)
    {
        char bytes[2];
        qToLittleEndian(i_value, bytes);
        m_bytes.append(bytes, 2);
        return *this;
    }
    cPayload& words(std::initializer_list<qint32> i_values)
    {
        for (qint32 value : i_values)
            s32(value);
        return *this;
    }
    // Zero bytes up to a total length, or cut to it.
    cPayload& sizedTo(int i_length)
    {
        if (i_length > m_bytes.size())
            m_bytes.append(QByteArray(i_length - m_bytes.size(), '\0'));
        else
            m_bytes.truncate(i_length);
        return *this;
    }
    cPayload& zeros(int i_count) { return sizedTo(m_bytes.size() + i_count); }

    int size() const { return m_bytes.size(); }
    const QByteArray& bytes() const { return m_bytes; }
    cMsg msg(unsigned i_id, cMsg::EMsgType i_type = cMsg::Msg) const
    {
        return cMsg(i_type, i_id, unsigned(m_bytes.size()), reinterpret_cast<const unsigned char*>(m_bytes.constData()),
                    0.0);
    }

private:
    QByteArray m_bytes;
};

struct CountFields
{
    qint32 counterIndex;
    qint32 firstCount;
    qint32 secondCount;
};

// Id 32, long layout: a 44-byte entry per line, its counts after the count
// word, the unused count slots zero.
struct LongLineFields
{
    quint32 lineIndex;
    quint32 countsNamed;
    QVector<CountFields> counts;
};

inline cPayload longLines(qint32 i_frame, qint32 i_named, const QVector<LongLineFields>& i_lines)
{
    cPayload p;
    p.s32(i_frame).s32(i_named);
    for (const LongLineFields& line : i_lines) {
        const int start = p.size();
        p.u32(line.lineIndex).u32(line.countsNamed);
        for (const CountFields& c : line.counts)
            p.s32(c.counterIndex).s32(c.firstCount).s32(c.secondCount);
        p.sizedTo(start + 44);
    }
    return p;
}

// Id 32, short layout: 12 bytes a line.
struct ShortLineFields
{
    quint32 lineIndex;
    qint32 firstCount;
    qint32 secondCount;
};

inline cPayload shortLines(qint32 i_frame, qint32 i_named, const QVector<ShortLineFields>& i_lines)
{
    cPayload p;
    p.s32(i_frame).s32(i_named);
    for (const ShortLineFields& line : i_lines)
        p.u32(line.lineIndex).s32(line.firstCount).s32(line.secondCount);
    return p;
}

// Id 35: 12-byte entries with 16-bit line and counter indices.
struct CountResultFields
{
    quint16 lineIndex;
    quint16 counterIndex;
    qint32 firstCount;
    qint32 secondCount;
};

inline cPayload countResults(qint32 i_frame, qint32 i_named, const QVector<CountResultFields>& i_entries)
{
    cPayload p;
    p.s32(i_frame).s32(i_named);
    for (const CountResultFields& e : i_entries)
        p.u16(e.lineIndex).u16(e.counterIndex).s32(e.firstCount).s32(e.secondCount);
    return p;
}

// Id 33: n zone records of s bytes; every word of zone z holds
// 1000 z + its word number, word 0 (the zone id) included.
inline cPayload zoneMonitoring(qint32 i_frame, quint32 i_named, int i_zones, int i_recordSize)
{
    cPayload p;
    p.s32(i_frame).u32(i_named);
    for (int z = 0; z < i_zones; ++z)
        for (int w = 0; w < i_recordSize / 4; ++w)
            p.s32(1000 * z + w);
    return p;
}

// Id 41, simple layout: an unread word, the count, three words an entry.
struct OccupancyFields
{
    quint32 zoneIndex;
    quint32 secondWord;
    quint32 thirdWord;
    QVector<quint32> values;
};

inline cPayload occupancySimple(quint32 i_named, const QVector<OccupancyFields>& i_entries)
{
    cPayload p;
    p.u32(0xDEADu).u32(i_named);
    for (const OccupancyFields& e : i_entries)
        p.u32(e.zoneIndex).u32(e.secondWord).u32(e.thirdWord);
    return p;
}

// Id 41, generic layout: entries at the stated stride (rounded down to
// whole words), each its three words and values; gaps are zero.
inline cPayload occupancyGeneric(quint32 i_values, quint32 i_stride, quint32 i_named,
                                 const QVector<OccupancyFields>& i_entries)
{
    cPayload p;
    p.u32(0xDEADu).u32(i_values).u32(i_stride).u32(i_named);
    const int stride = int(i_stride & ~3u);
    for (int i = 0; i < i_entries.size(); ++i) {
        p.sizedTo(16 + i * stride);
        const OccupancyFields& e = i_entries[i];
        p.u32(e.zoneIndex).u32(e.secondWord).u32(e.thirdWord);
        for (quint32 v : e.values)
            p.u32(v);
    }
    return p;
}

// Id 43: per patch its id, info, 121 pixels from a first value counting
// up, and two unread bytes.
struct PatchFields
{
    qint32 patchId;
    qint32 patchInfo;
    quint16 firstPixel;
};

inline cPayload debugPatches(quint32 i_named, const QVector<PatchFields>& i_patches)
{
    cPayload p;
    p.u32(i_named);
    for (const PatchFields& patch : i_patches) {
        p.s32(patch.patchId).s32(patch.patchInfo);
        for (int k = 0; k < 121; ++k)
            p.u16(quint16(patch.firstPixel + k));
        p.u16(0xBEEFu);
    }
    return p;
}

} // namespace kvartest
