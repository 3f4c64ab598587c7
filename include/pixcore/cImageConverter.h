#pragma once
// Range mapping of whole images between channel value types, in double:
// every source value v is clamped to in (upper bound first; a NaN passes),
// mapped to (v - in.min) * (out span / in span) + out.min and stored in the
// destination's type. Integer results round halves towards +infinity
// (qRound64) and saturate to the type; a NaN gives 0. Float32 results keep
// NaN and infinities and saturate finite values at the largest single.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgType.h"

#include "basecore/cRange.h"
#include "basecore/cTracer.h"

#include <QtGlobal>

#include <cfloat>
#include <cstddef>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace pixconvert {

template <typename TDst>
inline TDst storeMapped(double y)
{
    if constexpr (std::is_floating_point<TDst>::value) {
        if constexpr (sizeof(TDst) == sizeof(float)) {
            if (y > static_cast<double>(FLT_MAX) && !std::isinf(y))
                return FLT_MAX;
            if (y < -static_cast<double>(FLT_MAX) && !std::isinf(y))
                return -FLT_MAX;
        }
        return static_cast<TDst>(y);
    } else {
        if (std::isnan(y))
            return 0;
        // Both ends as doubles: for 64 bits the upper one is 2^63, which no
        // 64-bit value reaches, so it saturates before qRound64 could overflow.
        constexpr double lo = static_cast<double>(std::numeric_limits<TDst>::min());
        constexpr double hi = static_cast<double>(std::numeric_limits<TDst>::max());
        if (y <= lo)
            return std::numeric_limits<TDst>::min();
        if (y >= hi)
            return std::numeric_limits<TDst>::max();
        return static_cast<TDst>(qRound64(y));
    }
}

// One value by the rule below: clamped to [inMin, inMax] (upper bound first;
// a NaN passes), mapped in double, stored as TDst.
template <typename TDst>
inline TDst mappedValue(double v, double inMin, double inMax, double scale, double outMin)
{
    v = v > inMax ? inMax : v;
    v = v < inMin ? inMin : v;
    return storeMapped<TDst>((v - inMin) * scale + outMin);
}

// The constants of the rule below for rows mapped onto bytes.
struct ByteMap
{
    double inMin, inMax, scale, outMin;
};

// How a frame's rows store: streamed past the cache when the frame is too
// large for it (automatic), or always one way (for the tests).
enum class ByteStores { Automatic, Plain, Streamed };

// Maps rows rows of n values each by that rule, the rows sPitch and dPitch
// bytes apart, in one pass; streamed stores are fenced before it returns.
PIXCORE_EXPORT void mapRowsToBytes(const short* s, std::size_t sPitch, unsigned char* d, std::size_t dPitch,
                                   std::size_t n, std::size_t rows, const ByteMap& m,
                                   ByteStores stores = ByteStores::Automatic);
PIXCORE_EXPORT void mapRowsToBytes(const double* s, std::size_t sPitch, unsigned char* d, std::size_t dPitch,
                                   std::size_t n, std::size_t rows, const ByteMap& m,
                                   ByteStores stores = ByteStores::Automatic);

inline bool reportInvalidRange()
{
    cTracer::cerr << "Invalid range detected.";
    cTracer::cerr.endMessage(__FILE__, __LINE__);
    return false;
}

} // namespace pixconvert

// Maps src into dst, which the caller has made an image of TDst with the
// source's size and channel count. dst is detached and takes out as its range
// first; a zero input or output span then traces "Invalid range detected."
// and gives false without writing a pixel.
template <typename TSrc, typename TDst>
bool convertRange(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    const unsigned int width = dst.getWidth();
    const unsigned int height = dst.getHeight();
    dst.detach();
    dst.setRange(out);

    const double inMin = in.getMin();
    const double inMax = in.getMax();
    const double inSpan = inMax - inMin;
    const double outSpan = out.getMax() - out.getMin();
    if (inSpan == 0.0 || outSpan == 0.0)
        return pixconvert::reportInvalidRange();

    const unsigned int channels = dst.getNumChannels();
    if (src.getNumChannels() != channels || src.getWidth() < width || src.getHeight() < height) {
        const cImgType* s = src.getImgType();
        const cImgType* d = dst.getImgType();
        cTracer::cerr << "Conversion is not supported: " << (s ? s->getName() : QString()) << " -> "
                      << (d ? d->getName() : QString()) << ".";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }

    const double scale = outSpan / inSpan;
    const double outMin = out.getMin();
    auto map = [=](TSrc value) {
        return pixconvert::mappedValue<TDst>(static_cast<double>(value), inMin, inMax, scale, outMin);
    };
    const std::size_t count = static_cast<std::size_t>(width) * channels;
    if (width == 0 || height == 0)
        return true;
    const unsigned char* s = src.getConstLine<unsigned char>(0);
    unsigned char* d = dst.getLine<unsigned char>(0);
    const std::size_t sPitch = src.getYPitch(), dPitch = dst.getYPitch();
    // Rows of 16-bit signed or double values onto bytes take the wide path,
    // which a table look-up per value would be slower than.
    if constexpr (std::is_same<TDst, unsigned char>::value
                  && (std::is_same<TSrc, short>::value || std::is_same<TSrc, double>::value)) {
        pixconvert::mapRowsToBytes(reinterpret_cast<const TSrc*>(s), sPitch, d, dPitch, count, height,
                                   pixconvert::ByteMap{inMin, inMax, scale, outMin});
        return true;
    }
    // Sources of up to 16 bits map through a table of every value when the
    // image is larger than the table: the same rule, evaluated once per value.
    if constexpr (std::is_integral<TSrc>::value && sizeof(TSrc) <= 2) {
        constexpr std::size_t values = std::size_t(1) << (8 * sizeof(TSrc));
        if (count * height > 2 * values) {
            std::vector<TDst> table(values);
            for (std::size_t i = 0; i < values; ++i)
                table[i] = map(static_cast<TSrc>(static_cast<typename std::make_unsigned<TSrc>::type>(i)));
            for (unsigned int y = 0; y < height; ++y) {
                const TSrc* sr = reinterpret_cast<const TSrc*>(s + y * sPitch);
                TDst* dr = reinterpret_cast<TDst*>(d + y * dPitch);
                for (std::size_t k = 0; k < count; ++k)
                    dr[k] = table[static_cast<typename std::make_unsigned<TSrc>::type>(sr[k])];
            }
            return true;
        }
    }
    for (unsigned int y = 0; y < height; ++y) {
        const TSrc* sr = reinterpret_cast<const TSrc*>(s + y * sPitch);
        TDst* dr = reinterpret_cast<TDst*>(d + y * dPitch);
        for (std::size_t k = 0; k < count; ++k)
            dr[k] = map(sr[k]);
    }
    return true;
}
