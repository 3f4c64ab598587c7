// The one-channel extremes of bytes and 16-bit pixels: rows go 64 bytes at
// a time, the rest one by one. Every width up to 140 pixels reaches the
// steps and their tails; the smallest and largest pixel sit at every place
// of the row in turn, one row apart, in continuous images and in padded
// ones whose pad bytes lie below every pixel (read, they would show).
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using kitplane::Plane;

namespace {

template <typename T>
using MinMax = std::function<IppStatus(const T*, int, IppiSize, T*, T*)>;

template <typename T>
void checkEveryPlace(const MinMax<T>& f, int lo, int hi)
{
    for (int width = 1; width <= 140; ++width)
        for (int pad : {0, 8})
            for (int place = 0; place < width; ++place) {
                SCOPED_TRACE(testing::Message() << "width " << width << ", pad " << pad << ", place " << place);
                Plane<T> p(width, 2, 1, pad);
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < width; ++x)
                        p.set(x, y, 0, T(lo + 2 + (x * 13 + y * 7) % (hi - lo - 3)));
                const T smallest = T(lo + place % 2), largest = T(hi - place % 3);
                p.set(place, place % 2, 0, smallest);
                p.set((place * 7 + 3) % width, 1 - place % 2, 0, largest);
                T mn = 0, mx = 0;
                ASSERT_EQ(f(p.data(), p.step, p.roi(), &mn, &mx), ippStsNoErr);
                ASSERT_EQ(mn, smallest);
                ASSERT_EQ(mx, largest);
            }
}

TEST(IppiStatisticsMinMax, EveryPlaceOfEveryWidthIsSeen)
{
    // Pads hold 0xA5 bytes: 165, 42405 and -23131, below every pixel.
    checkEveryPlace<Ipp8u>(ippiMinMax_8u_C1R, 170, 250);
    checkEveryPlace<Ipp16u>(ippiMinMax_16u_C1R, 50000, 65535);
    checkEveryPlace<Ipp16s>(ippiMinMax_16s_C1R, -20000, 32767);
    // 0xA5A5A5A5 is a float just below 0; continuous frames are one run of
    // vectors, four running pairs of them.
    checkEveryPlace<Ipp32f>(ippiMinMax_32f_C1R, 10, 100000);
}

// A NaN at every place of rows of every width from 3 to 140, in continuous
// and padded frames, the extremes in the other row: skipped however it
// falls into the vectors; a frame of NaN only gives NaN for both.
TEST(IppiStatisticsMinMax, FloatNaNAtEveryPlaceIsSkipped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int width = 3; width <= 140; ++width)
        for (int pad : {0, 8})
            for (int place = 0; place < 2 * width; ++place) {
                SCOPED_TRACE(testing::Message() << "width " << width << ", pad " << pad << ", place " << place);
                Plane<Ipp32f> p(width, 2, 1, pad);
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < width; ++x)
                        p.set(x, y, 0, float(1 + (x * 13 + y * 7) % 50));
                const int row = place / width, other = 1 - row;
                p.set(place % width, row, 0, nan);
                p.set((place + 1) % width, other, 0, -3.5f);
                p.set((place + 3) % width, other, 0, 70.25f);
                Ipp32f mn = 0, mx = 0;
                ASSERT_EQ(ippiMinMax_32f_C1R(p.data(), p.step, p.roi(), &mn, &mx), ippStsNoErr);
                ASSERT_EQ(mn, -3.5f);
                ASSERT_EQ(mx, 70.25f);
            }
    Plane<Ipp32f> all(100, 3, 1, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 100; ++x)
            all.set(x, y, 0, nan);
    Ipp32f mn = 0, mx = 0;
    ASSERT_EQ(ippiMinMax_32f_C1R(all.data(), all.step, all.roi(), &mn, &mx), ippStsNoErr);
    EXPECT_TRUE(std::isnan(mn));
    EXPECT_TRUE(std::isnan(mx));
}

} // namespace
