// The pixel-wise extremes' own rows in each instruction set this processor
// runs: every count up to three vector steps and a tail, destinations at
// sample offsets within a cache line, float's NaN, signed zeros and
// infinities against the rule srcDst = src > srcDst ? src : srcDst bit for
// bit; and whole frames through the entry points, in place, rows padded.
#include "every.h"
#include "kitPlane.h"

#include <ipp/ippi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using ippkit::Isa;
using kitplane::Plane;

// A sample for index i: spread over the type's range; for float a mix
// with NaN, both zeros and both infinities, often equal to its partner
// (seed 0 and 1 share every fourth value).
template <typename T>
T sampleAt(int i, int seed)
{
    const std::uint32_t h = (std::uint32_t(i) * 2654435761u) ^ (i % 4 == 0 ? 0u : std::uint32_t(seed) * 40503u);
    if constexpr (std::is_floating_point<T>::value) {
        const float special[] = {std::numeric_limits<float>::quiet_NaN(), 0.0f, -0.0f,
                                 std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
        if (h % 3 == 0)
            return special[(h >> 8) % 5];
        return float(int(h >> 12) % 2001 - 1000) * 0.25f;
    } else {
        return T(h >> 11);
    }
}

template <typename T, bool Max>
T rule(T s, T d)
{
    return (Max ? s > d : s < d) ? s : d;
}

template <typename T, bool Max>
void checkRuns()
{
    struct Form
    {
        Isa isa;
        void (*run)(const T*, T*, int);
    };
    constexpr int kLine = 64 / int(sizeof(T));
    const Form forms[] = {{Isa::Baseline, ippkit::everyRun<Isa::Baseline, T, Max>},
                          {Isa::Avx2, ippkit::everyRun<Isa::Avx2, T, Max>},
                          {Isa::Avx512, ippkit::everyRun<Isa::Avx512, T, Max>}};
    const int maxCount = kLine + 2 * 128 / int(sizeof(T)) + kLine;
    std::vector<T> src(std::size_t(maxCount) + kLine), start(std::size_t(maxCount) + kLine);
    for (std::size_t i = 0; i < src.size(); ++i) {
        src[i] = sampleAt<T>(int(i), 1);
        start[i] = sampleAt<T>(int(i), 0);
    }
    // Guard samples either side of every run.
    alignas(64) static T buffer[2 * 64 + 384 + 64 + 2 * 64];
    T* const guardEnd = buffer + sizeof(buffer) / sizeof(T);
    const T guard = sampleAt<T>(7, 3);
    for (const Form& f : forms) {
        if (f.isa > ippkit::widestIsa())
            continue;
        for (int offset = 0; offset < kLine; offset += offset < 4 ? 1 : 5)
            for (int count = 0; count <= maxCount; ++count) {
                SCOPED_TRACE(testing::Message() << "isa " << int(f.isa) << " offset " << offset << " count " << count);
                std::fill(buffer, guardEnd, guard);
                T* d = buffer + 2 * kLine + offset;
                std::copy(start.begin(), start.begin() + count, d);
                // The source off the destination's alignment, as a frame's other plane often is.
                const T* s = src.data() + offset % 3;
                f.run(s, d, count);
                for (int i = 0; i < count; ++i) {
                    const T want = rule<T, Max>(s[i], start[std::size_t(i)]);
                    ASSERT_EQ(std::memcmp(&want, d + i, sizeof(T)), 0) << "sample " << i;
                }
                ASSERT_TRUE(std::all_of(buffer, d, [&](T v) { return std::memcmp(&v, &guard, sizeof(T)) == 0; }));
                ASSERT_TRUE(std::all_of(d + count, guardEnd, [&](T v) { return std::memcmp(&v, &guard, sizeof(T)) == 0; }));
            }
    }
}

TEST(IppiStatisticsEveryRows, RunsOfEveryIsaAreTheRule)
{
    checkRuns<Ipp8u, true>();
    checkRuns<Ipp8u, false>();
    checkRuns<Ipp16u, true>();
    checkRuns<Ipp16u, false>();
    checkRuns<Ipp16s, true>();
    checkRuns<Ipp16s, false>();
    checkRuns<Ipp32f, true>();
    checkRuns<Ipp32f, false>();
}

// A 4K-sized frame as the stations pass it, larger than the cache: rows
// with a pad that moves each row's start within a cache line (and off the
// vector steps), the source with a pad of its own.
template <typename T, int C, bool Max>
void checkLargeFrame(IppStatus (*i_fn)(const T*, int, T*, int, IppiSize))
{
    const int width = 1931;
    const int height = int(ippkit::lastLevelCacheBytes() / (2 * std::size_t(width) * C * sizeof(T))) + 3;
    Plane<T> a(width, height, C, 3 * int(sizeof(T))), d(width, height, C, 4 + 8 * int(sizeof(T)));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * C; ++x) {
            a.row(y)[x] = sampleAt<T>(y * 7919 + x, 1);
            d.row(y)[x] = sampleAt<T>(y * 7919 + x, 0);
        }
    ASSERT_EQ(i_fn(a.data(), a.step, d.data(), d.step, {width, height}), ippStsNoErr);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * C; ++x) {
            const T want = rule<T, Max>(a.row(y)[x], sampleAt<T>(y * 7919 + x, 0));
            ASSERT_EQ(std::memcmp(&want, d.row(y) + x, sizeof(T)), 0) << "sample " << x << ", row " << y;
        }
    EXPECT_TRUE(d.padIntact());
}

TEST(IppiStatisticsEveryRows, WholeFramesInPlaceAreTheRule)
{
    checkLargeFrame<Ipp8u, 1, true>(ippiMaxEvery_8u_C1IR);
    checkLargeFrame<Ipp8u, 3, false>(ippiMinEvery_8u_C3IR);
    checkLargeFrame<Ipp16u, 1, false>(ippiMinEvery_16u_C1IR);
    checkLargeFrame<Ipp16s, 1, true>(ippiMaxEvery_16s_C1IR);
    checkLargeFrame<Ipp32f, 1, true>(ippiMaxEvery_32f_C1IR);
    checkLargeFrame<Ipp32f, 1, false>(ippiMinEvery_32f_C1IR);
}

} // namespace
