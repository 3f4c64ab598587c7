/*
 * Unpacks fixed-size patch records of 252 bytes into images that own their pixels' layout. The
 * record is emptied before the payload is checked, so a refused message leaves no patches from an
 * earlier one.
 */
#include "kvarscope/converters/DebugPatchListConverter.h"

#include "kvarscope/converters/payloadWords.h"

#include "pixcore/cImgType.h"

#include <QtEndian>

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::size_t kHeader = 4;
constexpr std::size_t kPatchBytes = 252;
constexpr std::size_t kPixelOffset = 8;
constexpr unsigned kSide = 11;

} // namespace

bool DebugPatchListConverter::convert(const cMsg& i_msg, DebugPatchList& o_record)
{
    o_record.patches.clear();
    const std::size_t length = i_msg.getLength();
    const unsigned char* data = i_msg.getArray();
    if (length == 0 || !data)
        return false;
    const kvarscope::cPayloadWords words(data, length);
    // Only complete patches are decoded.
    const std::size_t complete = length >= kHeader ? (length - kHeader) / kPatchBytes : 0;
    // The count word is limited by the payload: 508 bytes hold (508 - 4) / 252 = 2 patches,
    // whatever larger number is named. This also keeps the pixel reads below, which bypass the
    // word reader, inside the payload.
    const std::size_t count = std::min<std::size_t>(words.u32(0), complete);
    o_record.patches.reserve(int(count));
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = kHeader + i * kPatchBytes;
        DebugPatch patch;
        patch.patchId = words.s32(at);
        patch.patchInfo = words.s32(at + 4);
        patch.image = cImg(cImgType::UInt16, kSide, kSide, 1);
        // The pixels follow the two words read above and take 2 * 11 * 11 = 242 bytes; the last 2
        // of the 252 bytes are not read.
        const unsigned char* pixels = data + at + kPixelOffset;
        for (unsigned y = 0; y < kSide; ++y) {
            quint16* line = patch.image.getLine<quint16>(y);
            for (unsigned x = 0; x < kSide; ++x)
                line[x] = qFromLittleEndian<quint16>(pixels + 2 * (kSide * y + x));
        }
        o_record.patches.append(std::move(patch));
    }
    return true;
}
