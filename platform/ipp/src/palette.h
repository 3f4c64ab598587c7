/*
 * Expands each pixel's index into three bytes copied from the caller's table, row by row, once the
 * arguments pass their checks.
 */
#ifndef IPP_SRC_PALETTE_H
#define IPP_SRC_PALETTE_H

// Palette family: one index per pixel into a table of packed RGB entries.
#include "image.h"
#include "offgrid.h"

#include <cstring>

namespace ippkit {

template <typename S>
IppStatus lutPalette(const S* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi, const Ipp8u* table, int bits)
{
    if (table == nullptr)
        return ippStsNullPtrErr;
    if (IppStatus st = checkPair(src, srcStep, int(sizeof(S)), dst, dstStep, 3, roi))
        return st;
    if (bits < 1 || bits > int(8 * sizeof(S)))
        return ippStsBadArgErr;
    // Index bits above the mask are dropped: with bits 4, index 0x1F reads entry 15, at byte 45,
    // so the table needs 48 bytes.
    const unsigned mask = (1u << bits) - 1u;
    for (int y = 0; y < roi.height; ++y) {
        const S* s = rowAt(src, srcStep, y);
        Ipp8u* d = rowAt(dst, dstStep, y);
        // Indices load bytewise, so source rows may start off the element grid.
        for (int x = 0; x < roi.width; ++x, d += 3)
            std::memcpy(d, table + 3u * (unsigned(loadElement(s + x)) & mask), 3);
    }
    return ippStsNoErr;
}

} // namespace ippkit

#endif
