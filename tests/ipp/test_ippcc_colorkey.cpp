// Colour keying against the rule written here, over every entry point with
// odd widths, padded steps and bad arguments that write nothing.
#include "kitFill.h"
#include "kitPlane.h"

#include <ipp/ippcc.h>
#include "colorkey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

using kitplane::Plane;

namespace {

// The AVX-512 row with plain stores, and streamed (fenced, as the entry
// point does after its rows).
std::ptrdiff_t keyRowAvx512(const Ipp8u* a, const Ipp8u* b, Ipp8u* d, std::ptrdiff_t width, const Ipp8u key[3])
{
    return ippkit::colorKey3Avx512(a, b, d, width, key, false);
}

std::ptrdiff_t keyRowAvx512Streamed(const Ipp8u* a, const Ipp8u* b, Ipp8u* d, std::ptrdiff_t width, const Ipp8u key[3])
{
    const std::ptrdiff_t done = ippkit::colorKey3Avx512(a, b, d, width, key, true);
    _mm_sfence();
    return done;
}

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
    // The AVX-512 row ends each row under masks: it does every pixel.
    const Path paths[] = {{"AVX2", ippkit::hasAvx2(), ippkit::colorKey3Avx2, 32},
                          {"AVX-512", ippkit::hasAvx512bw(), keyRowAvx512, 1}};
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

// Source 1's pixels: keyed, off the key in one channel only (each channel
// in turn), or any bytes, in an order that does not repeat with the
// vectors.
void fillAgainstKey(Plane<Ipp8u>& a, Plane<Ipp8u>& b, const Ipp8u key[3], std::uint32_t seed)
{
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const std::uint32_t h = kitfill::mix(seed * 7919u + std::uint32_t(y * a.width + x));
            const int kind = int(h % 6); // 0, 1: keyed; 2-4: off in channel kind - 2; 5: any
            for (int c = 0; c < 3; ++c) {
                const Ipp8u off = Ipp8u(key[c] ^ (1u << ((h >> 8) % 8)));
                a.at(x, y, c) = kind == 5 ? Ipp8u(h >> (8 * c + 3)) : kind - 2 == c ? off : key[c];
                b.at(x, y, c) = Ipp8u(h >> (8 * c));
            }
        }
}

// The rule, pixel by pixel, over a region of planes of three-byte pixels.
void expectKeyed(Plane<Ipp8u>& a, Plane<Ipp8u>& b, Plane<Ipp8u>& d, const Ipp8u key[3], int x0, int y0, int width, int height)
{
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x) {
            const bool keyed = a.at(x, y, 0) == key[0] && a.at(x, y, 1) == key[1] && a.at(x, y, 2) == key[2];
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(d.at(x, y, c), keyed ? b.at(x, y, c) : a.at(x, y, c)) << x << ", " << y << ", " << c;
        }
}

const Ipp8u kKeys[][3] = {{0, 0, 0}, {255, 255, 255}, {7, 250, 0}, {255, 0, 128}};

std::vector<int> keyWidths()
{
    std::vector<int> widths;
    for (int w = 1; w <= 67; ++w)
        widths.push_back(w);
    for (int w : {127, 128, 129, 130, 3840})
        widths.push_back(w);
    return widths;
}

// Every form of the three-byte rows over one row: the pixels each reports
// done follow the rule, the rest of the row and the bytes around it stay.
// The streamed row meets its output at every offset into a 64-byte line.
TEST(KitColorKey, EveryThreeByteRowFormFollowsTheRule)
{
    using Row = std::ptrdiff_t (*)(const Ipp8u*, const Ipp8u*, Ipp8u*, std::ptrdiff_t, const Ipp8u[3]);
    struct Form
    {
        const char* name;
        bool present;
        Row row;
        int block; // the row does width / block * block pixels
        bool lined; // output at offsets into a 64-byte line
    };
    const Form forms[] = {
        {"AVX2", ippkit::hasAvx2(), ippkit::colorKey3Avx2, 32, false},
        {"AVX-512", ippkit::hasAvx512bw(), keyRowAvx512, 1, false},
        {"AVX-512 streamed", ippkit::hasAvx512bw(), keyRowAvx512Streamed, 1, true},
    };
    for (const Form& f : forms) {
        if (!f.present)
            continue;
        for (const auto& key : kKeys)
            for (int width : keyWidths())
                for (int line : f.lined ? std::vector<int>{0, 1, 21, 63} : std::vector<int>{0}) {
                    SCOPED_TRACE(testing::Message() << f.name << " key " << int(key[0]) << "," << int(key[1]) << "," << int(key[2]) << " width "
                                                    << width << " line offset " << line);
                    Plane<Ipp8u> a(width, 1, 3, 0), b(width, 1, 3, 0), d(width, 1, 3, 7, 128);
                    // d's first pixel `line` bytes past a 64-byte line: less
                    // of the lead (what it leaves at the end goes unchecked).
                    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(d.bytes.data()) % 64;
                    d.lead = 64 + int((64 - at + std::uintptr_t(line)) % 64);
                    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(d.data()) % 64, std::uintptr_t(line));
                    fillAgainstKey(a, b, key, std::uint32_t(width + line));
                    const std::ptrdiff_t done = f.row(a.data(), b.data(), d.data(), width, key);
                    ASSERT_EQ(done, width / f.block * f.block);
                    expectKeyed(a, b, d, key, 0, 0, int(done), 1);
                    for (int x = int(done); x < width; ++x)
                        for (int c = 0; c < 3; ++c)
                            ASSERT_EQ(d.at(x, 0, c), 0xA5) << x;
                    ASSERT_TRUE(d.padIntact());
                }
    }
}

// The entry point over padded images, views into a larger one (left,
// right and bottom untouched) and one image without padding, whichever
// rows the dispatch picks; and a frame large enough to be streamed.
TEST(KitColorKey, ThreeByteImagesAndViewsFollowTheRule)
{
    for (const auto& key : kKeys)
        for (int width : keyWidths()) {
            SCOPED_TRACE(testing::Message() << "key " << int(key[0]) << "," << int(key[1]) << "," << int(key[2]) << " width " << width);
            const int height = width == 3840 ? 2 : 3;
            // Padded, a view at (left, 1) into a wider one, and unpadded.
            struct Layout
            {
                const char* name;
                int left, top, pad;
            };
            const Layout layouts[] = {{"padded", 0, 0, 5}, {"view", 2 + width % 3, 1, 3}, {"unpadded", 0, 0, 0}};
            for (const Layout& l : layouts) {
                SCOPED_TRACE(l.name);
                const int w = width + 2 * l.left, h = height + 2 * l.top;
                Plane<Ipp8u> a(w, h, 3, l.pad), b(w, h, 3, l.pad), d(w, h, 3, l.pad);
                fillAgainstKey(a, b, key, std::uint32_t(width * 3 + l.pad));
                ASSERT_EQ(ippiCompColorKey_8u_C3R(&a.at(l.left, l.top, 0), a.step, &b.at(l.left, l.top, 0), b.step, &d.at(l.left, l.top, 0), d.step,
                                                  {width, height}, key),
                          ippStsNoErr);
                expectKeyed(a, b, d, key, l.left, l.top, width, height);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        if (y >= l.top && y < l.top + height && x >= l.left && x < l.left + width)
                            continue;
                        for (int c = 0; c < 3; ++c)
                            ASSERT_EQ(d.at(x, y, c), 0xA5) << x << ", " << y;
                    }
                EXPECT_TRUE(d.padIntact());
            }
        }
    // Past half the cache the output is streamed: a frame of 1920 x 1088
    // (a view one pixel in, so that its rows start anywhere in a line).
    const Ipp8u key[3] = {0, 255, 0};
    Plane<Ipp8u> a(1922, 1088, 3, 9), b(1922, 1088, 3, 9), d(1922, 1088, 3, 9);
    fillAgainstKey(a, b, key, 5);
    ASSERT_EQ(ippiCompColorKey_8u_C3R(&a.at(1, 0, 0), a.step, &b.at(1, 0, 0), b.step, &d.at(1, 0, 0), d.step, {1920, 1088}, key), ippStsNoErr);
    expectKeyed(a, b, d, key, 1, 0, 1920, 1088);
    for (int y = 0; y < 1088; ++y)
        for (int x : {0, 1921})
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(d.at(x, y, c), 0xA5) << x << ", " << y;
    EXPECT_TRUE(d.padIntact());
}

} // namespace
