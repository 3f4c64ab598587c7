// The one-channel extremes of bytes and 16-bit pixels: rows go 64 bytes at
// a time, the rest one by one. Every width up to 140 pixels reaches the
// steps and their tails; the smallest and largest pixel sit at every place
// of the row in turn, one row apart, in continuous images and in padded
// ones whose pad bytes lie below every pixel (read, they would show).
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <functional>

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
}

} // namespace
