// Colour keying against the rule written here, over every entry point with
// odd widths, padded steps and bad arguments that write nothing.
#include "kitPlane.h"

#include <ipp/ippcc.h>
#include "colorkey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>

using kitplane::Plane;

namespace {

template <typename T>
using KeyCall = std::function<IppStatus(const T*, int, const T*, int, T*, int, IppiSize, const T*)>;

template <typename T, int C>
void checkFamily(const char* i_name, KeyCall<T> i_call)
{
    SCOPED_TRACE(i_name);
    const T key[4] = {T(3), T(1), T(2), T(0)};
    for (int width : {1, 5, 16, 37, 130}) {
        SCOPED_TRACE(width);
        const int height = 3;
        Plane<T> a(width, height, C, 6), b(width, height, C, 2), d(width, height, C, 10);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < C; ++c) {
                    // Every third pixel is the key; the next one differs in one channel.
                    const int kind = (x + y) % 3;
                    a.at(x, y, c) = kind == 0 ? key[c] : T(kind == 1 && c == C - 1 ? key[c] + 1 : key[c]);
                    b.at(x, y, c) = T(100 + x + c);
                }
        ASSERT_EQ(i_call(a.data(), a.step, b.data(), b.step, d.data(), d.step, a.roi(), key), ippStsNoErr);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                bool keyed = true;
                for (int c = 0; c < C; ++c)
                    keyed = keyed && a.at(x, y, c) == key[c];
                for (int c = 0; c < C; ++c)
                    ASSERT_EQ(d.at(x, y, c), keyed ? b.at(x, y, c) : a.at(x, y, c)) << x << ", " << y;
            }
        EXPECT_TRUE(d.padIntact());
    }
    Plane<T> a(4, 2, C), d(4, 2, C);
    const IppStatus bad[] = {
        i_call(nullptr, a.step, a.data(), a.step, d.data(), d.step, a.roi(), key),
        i_call(a.data(), a.step, a.data(), a.step, d.data(), d.step, a.roi(), nullptr),
        i_call(a.data(), a.step, a.data(), a.step, d.data(), d.step, {0, 2}, key),
        i_call(a.data(), a.step, a.data(), 4 * C * int(sizeof(T)) - 1, d.data(), d.step, a.roi(), key),
    };
    EXPECT_EQ(bad[0], ippStsNullPtrErr);
    EXPECT_EQ(bad[1], ippStsNullPtrErr);
    EXPECT_EQ(bad[2], ippStsSizeErr);
    EXPECT_EQ(bad[3], ippStsStepErr);
    EXPECT_TRUE(std::all_of(d.bytes.begin(), d.bytes.end(), [](unsigned char v) { return v == 0xA5; }));
}

TEST(KitColorKey, KeyedPixelsShowTheSecondSourceInEveryForm)
{
    checkFamily<Ipp8u, 1>("8u C1", [](const Ipp8u* a, int as, const Ipp8u* b, int bs, Ipp8u* d, int ds, IppiSize r, const Ipp8u* k) {
        return k ? ippiCompColorKey_8u_C1R(a, as, b, bs, d, ds, r, *k) : ippStsNullPtrErr;
    });
    checkFamily<Ipp16u, 1>("16u C1", [](const Ipp16u* a, int as, const Ipp16u* b, int bs, Ipp16u* d, int ds, IppiSize r, const Ipp16u* k) {
        return k ? ippiCompColorKey_16u_C1R(a, as, b, bs, d, ds, r, *k) : ippStsNullPtrErr;
    });
    checkFamily<Ipp8u, 3>("8u C3", ippiCompColorKey_8u_C3R);
    checkFamily<Ipp8u, 4>("8u C4", ippiCompColorKey_8u_C4R);
}

// The three-byte rows on their own: pixels keyed or off the key in one
// channel only, in an order that does not repeat with the
// vectors, so a mask shifted by a byte or a pixel split across two vectors
// shows.
TEST(KitColorKey, EveryThreeByteVectorRowKeysWholePixelsOnly)
{
    using Row = std::ptrdiff_t (*)(const Ipp8u*, const Ipp8u*, Ipp8u*, std::ptrdiff_t, const Ipp8u[3]);
    struct Path
    {
        const char* name;
        bool present;
        Row row;
        int block;
    };
    const Path paths[] = {{"AVX2", ippkit::hasAvx2(), ippkit::colorKey3Avx2, 32},
                          {"AVX-512", ippkit::hasAvx512bw(), ippkit::colorKey3Avx512, 64}};
    const Ipp8u key[3] = {7, 250, 0};
    for (const Path& p : paths) {
        if (!p.present)
            continue;
        for (int width : {31, 32, 63, 64, 65, 97, 191, 200}) {
            SCOPED_TRACE(testing::Message() << p.name << " width " << width);
            Plane<Ipp8u> a(width, 1, 3, 0), b(width, 1, 3, 0), d(width, 1, 3, 0);
            std::uint32_t seed = std::uint32_t(width);
            for (int x = 0; x < width; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int kind = int(seed >> 28) % 5; // 0, 1: keyed; 2-4: off in channel kind - 2
                for (int c = 0; c < 3; ++c) {
                    a.at(x, 0, c) = Ipp8u(kind < 2 || kind - 2 != c ? key[c] : key[c] ^ (1 << (x % 8)));
                    b.at(x, 0, c) = Ipp8u(x + 60 * c);
                }
            }
            const std::ptrdiff_t done = p.row(a.data(), b.data(), d.data(), width, key);
            EXPECT_EQ(done, width / p.block * p.block);
            for (int x = 0; x < width; ++x) {
                const bool keyed = a.at(x, 0, 0) == key[0] && a.at(x, 0, 1) == key[1] && a.at(x, 0, 2) == key[2];
                for (int c = 0; c < 3; ++c) {
                    const Ipp8u expected = x >= done ? Ipp8u(0xA5) : keyed ? b.at(x, 0, c) : a.at(x, 0, c);
                    ASSERT_EQ(d.at(x, 0, c), expected) << x << ", " << c;
                }
            }
        }
    }
}

} // namespace
