#ifndef TESTS_IPP_LUTCHECK_H
#define TESTS_IPP_LUTCHECK_H

// Checks of 16-bit look-ups: a plane of every value, a whole plane
// against a table of every value's result, and rows of chosen widths.
#include "kitFill.h"
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <vector>

namespace lutcheck {

// Every value once, row y holding 256 y .. 256 y + 255 from the lowest.
template <typename T>
kitplane::Plane<T> everyValue()
{
    constexpr int lowest = std::numeric_limits<T>::lowest();
    kitplane::Plane<T> p(256, 256, 1);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            p.set(x, y, 0, T(lowest + 256 * y + x));
    return p;
}

// Every wrong pixel counted, the first few reported.
template <typename T>
int wrongLookups(const kitplane::Plane<T>& before, const kitplane::Plane<T>& out, const std::vector<T>& want)
{
    constexpr int lowest = std::numeric_limits<T>::lowest();
    int wrong = 0;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x) {
            const T in = before.get(x, y, 0), got = out.get(x, y, 0);
            if (got != want[std::size_t(int(in) - lowest)] && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << " of row " << y << " value " << in << " gives " << got;
        }
    return wrong;
}

// The widths 1 .. upTo, then those of more.
inline std::vector<int> widthsUpTo(int upTo, std::initializer_list<int> more = {})
{
    std::vector<int> widths;
    for (int w = 1; w <= upTo; ++w)
        widths.push_back(w);
    widths.insert(widths.end(), more);
    return widths;
}

// The plane of every value, new and in place, through apply(src, srcStep,
// dst, dstStep, roi); want(v) is the pixel v becomes.
template <typename T, typename Apply, typename Want>
void checkEveryValue(Apply apply, Want want)
{
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "every value in place" : "every value");
        kitplane::Plane<T> src = everyValue<T>(), dst(256, 256, 1);
        const kitplane::Plane<T> before = src;
        kitplane::Plane<T>& out = inPlace ? src : dst;
        ASSERT_EQ(apply(src.data(), src.step, out.data(), out.step, src.roi()), ippStsNoErr);
        int wrong = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const T in = before.get(x, y, 0), got = out.get(x, y, 0), should = want(in);
                if (got != should && ++wrong <= 5)
                    ADD_FAILURE() << "value " << in << " gives " << got << ", not " << should;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(out.padIntact());
    }
}

// Three rows of random bits at each width and pad (each row its own run
// when padded), new and in place, through apply as above, each pixel
// against want; the pads stay as they were.
template <typename T, typename Apply, typename Want>
void checkRowsOfWidths(const std::vector<int>& widths, std::initializer_list<int> pads, std::mt19937& gen, Apply apply, Want want)
{
    for (int width : widths)
        for (int pad : pads)
            for (bool inPlace : {false, true}) {
                SCOPED_TRACE(testing::Message() << "width " << width << ", pad " << pad << (inPlace ? ", in place" : ""));
                kitplane::Plane<T> src(width, 3, 1, pad), dst(width, 3, 1, pad);
                kitfill::fillBits(src, std::uint32_t(gen()));
                const kitplane::Plane<T> before = src;
                kitplane::Plane<T>& out = inPlace ? src : dst;
                ASSERT_EQ(apply(src.data(), src.step, out.data(), out.step, src.roi()), ippStsNoErr);
                for (int y = 0; y < src.height; ++y)
                    for (int x = 0; x < width; ++x) {
                        const T in = before.get(x, y, 0);
                        ASSERT_EQ(out.get(x, y, 0), want(in)) << "pixel " << x << " of row " << y << " value " << in;
                    }
                EXPECT_TRUE(out.padIntact());
            }
}

} // namespace lutcheck

#endif
