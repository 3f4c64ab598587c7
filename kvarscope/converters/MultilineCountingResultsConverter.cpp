#include "kvarscope/converters/MultilineCountingResultsConverter.h"

#include "kvarscope/converters/payloadWords.h"

#include <QtEndian>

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
        // The entry's words at once when all of them lie in the payload,
        // word by word through the bounded reader otherwise.
        qint32 w[kLongEntry / 4];
        const int n = int(entry / 4);
        if (const unsigned char* whole = words.span(at, entry))
            qFromLittleEndian<qint32>(whole, n, w);
        else
            for (int k = 0; k < n; ++k)
                w[k] = words.s32(at + 4 * std::size_t(k));
        PolyLineCountResult line;
        line.lineIndex = quint32(w[0]);
        if (isLong) {
            const quint32 counts = std::min(quint32(w[1]), kMaxCounts);
            line.counts.reserve(int(counts));
            for (quint32 j = 0; j < counts; ++j)
                line.counts.append(CountEntry{w[2 + 3 * j], w[3 + 3 * j], w[4 + 3 * j]});
        } else {
            line.counts.append(CountEntry{1, w[1], w[2]});
        }
        o_record.lines.append(std::move(line));
    }
    return true;
}
