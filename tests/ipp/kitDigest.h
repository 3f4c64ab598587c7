#pragma once
// Digests that pin an entry point's output bit for bit: the whole of a
// large frame and a sweep of narrow padded sub-views, each written into a
// padded plane whose every byte (pads included) goes into the digest.

#include "kitFill.h"
#include "kitPlane.h"

#include <cstdint>
#include <functional>

namespace kitdigest {

// FNV-1a over every byte of the plane, continuing from h.
inline std::uint64_t digest(const kitplane::Plane<Ipp8u>& p, std::uint64_t h = 14695981039346656037ull)
{
    for (unsigned char b : p.bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

// An entry point from a source of srcChannels bytes per pixel to a
// destination of dstChannels, both given by their first pixel and step.
using Call = std::function<void(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)>;

// The digest of a 3840 x 2160 frame, then of widths 1..67 (three rows) as
// views inside padded planes, starting at a column and row other than 0.
inline std::uint64_t frameAndWidths(int srcChannels, int dstChannels, const Call& call)
{
    kitplane::Plane<Ipp8u> src(3840, 2160, srcChannels, 16), dst(3840, 2160, dstChannels, 16);
    kitfill::fillBits(src, 77);
    call(src.data(), src.step, dst.data(), dst.step, src.roi());
    std::uint64_t h = digest(dst);
    for (int w = 1; w <= 67; ++w) {
        const int left = w % 3 + 1, pad = w % 5 + 1;
        kitplane::Plane<Ipp8u> s(w + left, 4, srcChannels, pad), d(w + left, 4, dstChannels, pad);
        kitfill::fillBits(s, std::uint32_t(w));
        call(&s.at(left, 1, 0), s.step, &d.at(left, 1, 0), d.step, {w, 3});
        h = digest(d, h);
    }
    return h;
}

} // namespace kitdigest
