/*
 * Sorts a flat list of 12-byte count entries into one result per counting line. All ten lines get
 * a slot first, so that an entry's line number is also its index; slots that stayed empty are
 * erased at the end.
 */
#include "kvarscope/converters/CountResultsConverter.h"

#include "kvarscope/converters/payloadWords.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::size_t kHeader = 8;
constexpr std::size_t kEntry = 12;
constexpr int kLines = 10;

} // namespace

bool CountResultsConverter::convert(const cMsg& i_msg, PolyLineCountResultList& o_record)
{
    const std::size_t length = i_msg.getLength();
    // Refused before the record is touched, so the caller's earlier content survives.
    if (length == 0 || !i_msg.getArray())
        return false;
    o_record.lines.clear();
    o_record.lines.resize(kLines);
    for (int line = 0; line < kLines; ++line)
        o_record.lines[line].lineIndex = quint32(line);

    const kvarscope::cPayloadWords words(i_msg.getArray(), length);
    o_record.frameNumber = words.s32(0);
    // Only entries that lie wholly within the payload are read.
    const std::size_t whole = length >= kHeader ? (length - kHeader) / kEntry : 0;
    const qint32 named = words.s32(4);
    // The named count is cut to what the payload holds: 32 bytes carry (32 - 8) / 12 = 2 entries,
    // even if 5 are named. Zero or a negative count gives none.
    const std::size_t count = named <= 0 ? 0 : std::min(std::size_t(named), whole);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = kHeader + i * kEntry;
        const quint32 indices = words.u32(at);
        const quint32 lineIndex = indices & 0xFFFFu;
        if (lineIndex >= quint32(kLines))
            continue;
        o_record.lines[int(lineIndex)].counts.append(
            CountEntry{qint32(indices >> 16), words.s32(at + 4), words.s32(at + 8)});
    }
    o_record.lines.erase(std::remove_if(o_record.lines.begin(), o_record.lines.end(),
                                        [](const PolyLineCountResult& line) { return line.counts.isEmpty(); }),
                         o_record.lines.end());
    return true;
}
