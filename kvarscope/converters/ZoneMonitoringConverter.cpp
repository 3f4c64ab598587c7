/*
 * Decodes a message by finding the record size that, taken as often as the header's count says,
 * fills the payload exactly, then cuts each record into an id and three vectors. A payload no
 * longer than the header succeeds and one that fits no size fails, both leaving the record as it
 * was.
 */
#include "kvarscope/converters/ZoneMonitoringConverter.h"

#include "kvarscope/converters/payloadWords.h"

#include <algorithm>
#include <cstddef>

namespace {

using kvarscope::cPayloadWords;

constexpr std::size_t kHeader = 8;
constexpr quint32 kMaxZones = 8;

// How many words each vector of a zone record holds, by record size.
struct ZoneLayout
{
    std::size_t size;
    int a;
    int b;
    int c;
};

// In the order the sizes are tried.
constexpr ZoneLayout kLayouts[] = {{112, 9, 9, 9}, {100, 8, 8, 8}, {16, 3, 0, 0}, {40, 3, 3, 3}};

QVector<qint32> wordsAt(const cPayloadWords& i_words, std::size_t i_at, int i_count)
{
    QVector<qint32> values(i_count);
    for (int i = 0; i < i_count; ++i)
        values[i] = i_words.s32(i_at + 4 * std::size_t(i));
    return values;
}

} // namespace

bool ZoneMonitoringConverter::convert(const cMsg& i_msg, ZoneMonitoringResult& o_record)
{
    const std::size_t length = i_msg.getLength();
    if (length <= kHeader)
        return true;
    const cPayloadWords header(i_msg.getArray(), length);
    const quint32 count = header.u32(4);
    const std::size_t rest = length - kHeader;
    const ZoneLayout* layout = nullptr;
    // The count settles which size is meant when several divide evenly: a rest of 400 bytes is 4
    // records of 100, 25 of 16 or 10 of 40.
    for (const ZoneLayout& candidate : kLayouts)
        if (rest % candidate.size == 0 && rest / candidate.size == count) {
            layout = &candidate;
            break;
        }
    if (!layout)
        return false;

    const cPayloadWords words(i_msg.getArray(), length, kHeader + kMaxZones * layout->size);
    o_record.zones.clear();
    // A higher count still passes the size check above, and the zones after the eighth are
    // dropped.
    const quint32 zones = std::min(count, kMaxZones);
    o_record.zones.reserve(int(zones));
    for (quint32 i = 0; i < zones; ++i) {
        const std::size_t at = kHeader + std::size_t(i) * layout->size;
        ZoneMonitoringZone zone;
        zone.zoneId = words.s32(at);
        zone.valuesA = wordsAt(words, at + 4, layout->a);
        // The id takes the first word, so in a 40-byte record the vectors start at bytes 4, 16 and
        // 28.
        zone.valuesB = wordsAt(words, at + 4 * std::size_t(1 + layout->a), layout->b);
        zone.valuesC = wordsAt(words, at + 4 * std::size_t(1 + layout->a + layout->b), layout->c);
        o_record.zones.append(std::move(zone));
    }
    o_record.frameNumber = words.s32(0);
    return true;
}
