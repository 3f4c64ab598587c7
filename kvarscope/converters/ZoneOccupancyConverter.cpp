#include "kvarscope/converters/ZoneOccupancyConverter.h"

#include "kvarscope/converters/payloadWords.h"

#include <QtEndian>

#include <algorithm>
#include <cstdint>

namespace {

using kvarscope::cPayloadWords;

constexpr std::uint64_t kSimpleHeader = 8;
constexpr std::uint64_t kSimpleEntry = 12;
constexpr std::uint64_t kGenericHeader = 16;

ZoneOccupancyEntry entryAt(const cPayloadWords& i_words, std::uint64_t i_at)
{
    ZoneOccupancyEntry entry;
    entry.zoneIndex = i_words.u32(i_at);
    entry.secondWord = i_words.u32(i_at + 4);
    entry.thirdWord = i_words.u32(i_at + 8);
    return entry;
}

} // namespace

// Only entries whose every word lies within the payload are decoded, and
// no more than it holds side by side, so no count, value number or stride
// reads past it or allocates more than it holds.
bool ZoneOccupancyConverter::convert(const cMsg& i_msg, ZoneOccupancyResultsMsg_Generic& o_record)
{
    o_record.zones.clear();
    const std::uint64_t length = i_msg.getLength();
    if (length < 4)
        return true;
    const cPayloadWords words(i_msg.getArray(), std::size_t(length));
    const std::uint64_t wordCount = length / 4;

    if (wordCount >= 2 && (wordCount - 2) % 3 == 0) {
        const std::uint64_t fit = (length - kSimpleHeader) / kSimpleEntry;
        const std::uint64_t count = std::min<std::uint64_t>(words.u32(4), fit);
        o_record.zones.reserve(int(count));
        for (std::uint64_t i = 0; i < count; ++i)
            o_record.zones.append(entryAt(words, kSimpleHeader + i * kSimpleEntry));
        return true;
    }

    const std::uint64_t values = words.u32(4);
    const std::uint64_t stride = words.u32(8) & ~std::uint64_t(3);
    const std::uint64_t named = words.u32(12);
    const std::uint64_t entryBytes = 12 + 4 * values;
    if (length < kGenericHeader + entryBytes)
        return true;
    // A stride of 0 would repeat one entry for every count; one shorter
    // than an entry has the entries overlap, each reading most of the
    // payload again: no more entries are decoded than fit side by side.
    const std::uint64_t fit =
        stride == 0 ? 1 : 1 + (length - kGenericHeader - entryBytes) / std::max(stride, entryBytes);
    const std::uint64_t count = std::min(named, fit);
    o_record.zones.reserve(int(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t at = kGenericHeader + i * stride;
        ZoneOccupancyEntry entry = entryAt(words, at);
        // The whole entry lies within the payload: its values are read as
        // they stand.
        entry.values.resize(int(values));
        const unsigned char* value = i_msg.getArray() + at + 12;
        for (quint32& v : entry.values) {
            v = qFromLittleEndian<quint32>(value);
            value += 4;
        }
        o_record.zones.append(std::move(entry));
    }
    return true;
}
