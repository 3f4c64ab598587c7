#include "kvarscope/converters/MultilineCountingResultsConverter.h"

#include "kvarscope/converters/payloadWords.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::size_t kHeader = 8;
constexpr std::size_t kLongEntry = 44;
constexpr std::size_t kShortEntry = 12;
constexpr qint32 kMaxLines = 10;
constexpr quint32 kMaxCounts = 3;

} // namespace

bool MultilineCountingResultsConverter::convert(const cMsg& i_msg, PolyLineCountResultList& o_record)
{
    const std::size_t length = i_msg.getLength();
    if (length <= kHeader)
        return true;
    const std::size_t rest = length - kHeader;
    // A length that suits both layouts is a long one.
    const bool isLong = rest % kLongEntry == 0;
    if (!isLong && rest % kShortEntry != 0)
        return false;
    const std::size_t entry = isLong ? kLongEntry : kShortEntry;

    // The sensor's reader copies the payload into a zero-filled area of ten
    // entries: bytes beyond it are not part of the message, entries within
    // it but past the payload read as zeros.
    const kvarscope::cPayloadWords words(i_msg.getArray(), length, kHeader + std::size_t(kMaxLines) * entry);
    o_record.frameNumber = words.s32(0);
    o_record.lines.clear();
    const qint32 count = std::min(words.s32(4), kMaxLines);
    o_record.lines.reserve(std::max(count, 0));
    for (qint32 i = 0; i < count; ++i) {
        const std::size_t at = kHeader + std::size_t(i) * entry;
        PolyLineCountResult line;
        line.lineIndex = words.u32(at);
        if (isLong) {
            const quint32 counts = std::min(words.u32(at + 4), kMaxCounts);
            line.counts.reserve(int(counts));
            for (quint32 j = 0; j < counts; ++j) {
                const std::size_t c = at + 8 + 12 * std::size_t(j);
                line.counts.append(CountEntry{words.s32(c), words.s32(c + 4), words.s32(c + 8)});
            }
        } else {
            line.counts.append(CountEntry{1, words.s32(at + 4), words.s32(at + 8)});
        }
        o_record.lines.append(std::move(line));
    }
    return true;
}
