// The kit's flood fill against a breadth-first fill over every type, mode
// and connectivity on random images of few values (so that regions have
// holes and corners), the drawn cases (a wall, a ramp), the region record,
// and what it refuses.
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

namespace {

using kitplane::Plane;

// The tests loop from Simple to Range with ++mode and pick the function from delta[mode - 1], so
// Grad must stay 1 and Range 2.
enum EMode
{
    Simple,
    Grad,
    Range
};

// The rule in its plainest form: values before the fill, every channel.
template <typename T>
std::vector<bool> reference(Plane<T>& p, IppiPoint seed, EMode mode, int conn, const double* lo, const double* up)
{
    // The plane is only read here, so a candidate is compared with its value before the fill
    // however late the queue reaches it. The result is a mask in row order, w * h entries.
    const int w = p.width, h = p.height, c = p.channels;
    std::vector<bool> in(size_t(w) * h, false);
    // f is already in the region and q is its neighbour. Grad measures q against f, so the
    // tolerance applies per step and the values can drift far from the seed; Simple and Range
    // measure against the seed and ignore f.
    auto accepts = [&](int fx, int fy, int qx, int qy) {
        for (int k = 0; k < c; ++k) {
            const double q = double(p.at(qx, qy, k));
            const double base = mode == Grad ? double(p.at(fx, fy, k)) : double(p.at(seed.x, seed.y, k));
            // Simple gets zero tolerances, which turns the test below into an equality, and never
            // reads lo and up.
            const double l = mode == Simple ? 0.0 : lo[k], u = mode == Simple ? 0.0 : up[k];
            if (q < base - l || q > base + u)
                return false;
        }
        return true;
    };
    std::deque<IppiPoint> queue{seed};
    // The seed is in the region without a test. A pixel is marked when it is queued, not when it
    // is taken out, so it cannot enter the queue twice.
    in[size_t(seed.y) * w + seed.x] = true;
    while (!queue.empty()) {
        const IppiPoint f = queue.front();
        queue.pop_front();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || (conn == 4 && dx != 0 && dy != 0))
                    continue;
                const int x = f.x + dx, y = f.y + dy;
                // The bounds come first because in and accepts index with x and y. A refusal is
                // not recorded: under Grad a pixel refused from one neighbour may be accepted from
                // another.
                if (x < 0 || y < 0 || x >= w || y >= h || in[size_t(y) * w + x] || !accepts(f.x, f.y, x, y))
                    continue;
                in[size_t(y) * w + x] = true;
                queue.push_back({x, y});
            }
    }
    return in;
}

template <typename T>
using Fill = IppStatus (*)(T*, int, IppiSize, IppiPoint, T, IppiConnectedComp*, Ipp8u*);
// The three T values are the new value, the lower tolerance and the upper tolerance, in that
// order.
template <typename T>
using DeltaFill = IppStatus (*)(T*, int, IppiSize, IppiPoint, T, T, T, IppiConnectedComp*, Ipp8u*);

// The six kit functions of one pixel type. The last index is 0 for 4 neighbours and 1 for 8; name
// goes into the failure trace.
template <typename T>
struct OneChannel
{
    const char* name;
    Fill<T> simple[2];
    DeltaFill<T> delta[2][2]; // [grad, range][4, 8]
};

// The suffix is pasted into each function name and also becomes the name string. The result is a
// braced initialiser, usable as an argument or after an equals sign, and it must keep the member
// order of OneChannel with Grad before Range.
#define ONE(sfx)                                                                                                       \
    {                                                                                                                  \
        #sfx, {ippiFloodFill_4Con_##sfx, ippiFloodFill_8Con_##sfx},                                                    \
        {                                                                                                              \
            {ippiFloodFill_Grad4Con_##sfx, ippiFloodFill_Grad8Con_##sfx},                                              \
            {ippiFloodFill_Range4Con_##sfx, ippiFloodFill_Range8Con_##sfx}                                             \
        }                                                                                                              \
    }

// One buffer for all modes, sized by the larger of the two queries. These take only the ROI, so
// the tests share it between pixel types. EXPECT is used because ASSERT cannot leave a function
// that returns a value.
std::vector<Ipp8u> bufferFor(IppiSize roi)
{
    int a = 0, b = 0;
    EXPECT_EQ(ippiFloodFillGetSize(roi, &a), ippStsNoErr);
    EXPECT_EQ(ippiFloodFillGetSize_Grad(roi, &b), ippStsNoErr);
    return std::vector<Ipp8u>(size_t(std::max(a, b)));
}

// Draws from 0, scale, 2 * scale and so on: 3 levels with scale 1000 give 0, 1000 and 2000. The
// product is formed before the cast to T, so a scale of 0.5f keeps its halves.
template <typename T>
void randomPlane(Plane<T>& p, std::mt19937& rng, int levels, T scale)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < p.channels; ++c)
                p.at(x, y, c) = T(int(rng() % unsigned(levels)) * scale);
}

template <typename T>
void checkAgainstReference(const OneChannel<T>& kit, T scale, T newVal)
{
    std::mt19937 rng(7);
    for (int trial = 0; trial < 12; ++trial) {
        Plane<T> p(23, 17, 1);
        randomPlane(p, rng, 3, scale);
        const IppiPoint seed{int(rng() % 23), int(rng() % 17)};
        for (int mode = Simple; mode <= Range; ++mode)
            for (int ci = 0; ci < 2; ++ci) {
                SCOPED_TRACE(std::string(kit.name) + " mode " + std::to_string(mode) + " conn " + std::to_string(ci));
                // The fill works in place, so each mode and connectivity needs a fresh copy, while
                // p keeps the values expected outside the region.
                Plane<T> q = p;
                // One level down is allowed and none up, so exchanged tolerances would give
                // another region. With values 0, s and 2s and the seed on 2s, Grad can step from
                // 2s to s to 0, while Range stops at s.
                const double lo[1] = {double(scale)}, up[1] = {0.0};
                const std::vector<bool> want = reference(q, seed, EMode(mode), ci ? 8 : 4, lo, up);
                std::vector<Ipp8u> buffer = bufferFor(q.roi());
                IppiConnectedComp comp{};
                const IppStatus st = mode == Simple
                                         ? kit.simple[ci](q.data(), q.step, q.roi(), seed, newVal, &comp, buffer.data())
                                         : kit.delta[mode - 1][ci](q.data(), q.step, q.roi(), seed, newVal, scale, T(0), &comp,
                                                                   buffer.data());
                ASSERT_EQ(st, ippStsNoErr);
                long long area = 0;
                // The box starts inverted and beyond a 23 x 17 image, so the first filled pixel
                // sets all four sides. There is one, since the seed is always in want.
                int x0 = 1000, y0 = 1000, x1 = -1, y1 = -1;
                for (int y = 0; y < q.height; ++y)
                    for (int x = 0; x < q.width; ++x) {
                        const bool filled = want[size_t(y) * q.width + x];
                        ASSERT_EQ(q.at(x, y, 0), filled ? newVal : p.at(x, y, 0)) << x << "," << y;
                        if (filled) {
                            ++area;
                            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                        }
                    }
                EXPECT_EQ(comp.area, double(area));
                EXPECT_EQ(comp.value[0], double(newVal));
                EXPECT_EQ(comp.rect.x, x0);
                EXPECT_EQ(comp.rect.y, y0);
                EXPECT_EQ(comp.rect.width, x1 - x0 + 1);
                EXPECT_EQ(comp.rect.height, y1 - y0 + 1);
                EXPECT_TRUE(q.padIntact());
            }
    }
}

TEST(IppiFloodFill, OneChannelEqualsTheBreadthFirstFillForEveryTypeModeAndConnectivity)
{
    // The new values lie outside the drawn levels, so a filled pixel cannot pass for an untouched
    // one: 200 against 0 to 2, 60000 against 0 to 2000, -3.25 against 0 to 1. 60000 also exceeds
    // the signed 16-bit range.
    checkAgainstReference<Ipp8u>(ONE(8u_C1IR), 1, 200);
    checkAgainstReference<Ipp16u>(ONE(16u_C1IR), 1000, 60000);
    checkAgainstReference<Ipp32f>(ONE(32f_C1IR), 0.5f, -3.25f);
}

TEST(IppiFloodFill, RgbEqualsTheBreadthFirstFillAndTestsEveryChannel)
{
    std::mt19937 rng(3);
    // With three channels the new value and both tolerances are passed as pointers, hence separate
    // types; the tables are indexed as in OneChannel.
    typedef IppStatus (*Simple3)(Ipp8u*, int, IppiSize, IppiPoint, const Ipp8u*, IppiConnectedComp*, Ipp8u*);
    typedef IppStatus (*Delta3)(Ipp8u*, int, IppiSize, IppiPoint, const Ipp8u*, const Ipp8u*, const Ipp8u*,
                                IppiConnectedComp*, Ipp8u*);
    const Simple3 simple[2] = {ippiFloodFill_4Con_8u_C3IR, ippiFloodFill_8Con_8u_C3IR};
    const Delta3 delta[2][2] = {{ippiFloodFill_Grad4Con_8u_C3IR, ippiFloodFill_Grad8Con_8u_C3IR},
                                {ippiFloodFill_Range4Con_8u_C3IR, ippiFloodFill_Range8Con_8u_C3IR}};
    // Samples are 0 or 1, so channel 0 may fall but not rise, channel 1 may rise but not fall, and
    // channel 2, with 2 both ways, never refuses. Applying one channel's limits to the others
    // would change the region.
    const Ipp8u newVal[3] = {9, 99, 250}, lo[3] = {1, 0, 2}, up[3] = {0, 1, 2};
    const double lod[3] = {1, 0, 2}, upd[3] = {0, 1, 2};
    for (int trial = 0; trial < 10; ++trial) {
        Plane<Ipp8u> p(19, 13, 3);
        randomPlane<Ipp8u>(p, rng, 2, 1);
        const IppiPoint seed{int(rng() % 19), int(rng() % 13)};
        for (int mode = Simple; mode <= Range; ++mode)
            for (int ci = 0; ci < 2; ++ci) {
                Plane<Ipp8u> q = p;
                const std::vector<bool> want = reference(q, seed, EMode(mode), ci ? 8 : 4, lod, upd);
                std::vector<Ipp8u> buffer = bufferFor(q.roi());
                IppiConnectedComp comp{};
                const IppStatus st = mode == Simple ? simple[ci](q.data(), q.step, q.roi(), seed, newVal, &comp, buffer.data())
                                                    : delta[mode - 1][ci](q.data(), q.step, q.roi(), seed, newVal, lo, up,
                                                                          &comp, buffer.data());
                ASSERT_EQ(st, ippStsNoErr);
                for (int y = 0; y < q.height; ++y)
                    for (int x = 0; x < q.width; ++x)
                        for (int c = 0; c < 3; ++c)
                            ASSERT_EQ(q.at(x, y, c), want[size_t(y) * q.width + x] ? newVal[c] : p.at(x, y, c))
                                << "mode " << mode << " conn " << ci << " at " << x << "," << y;
                // The third channel's new value: the record must carry more than the first one.
                EXPECT_EQ(comp.value[2], 250.0);
            }
    }
}

TEST(IppiFloodFill, DrawnCasesWallDiagonalRangeAndRamp)
{
    Plane<Ipp8u> wall(8, 6, 1);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            wall.at(x, y, 0) = x == 4 ? 255 : 0;
    std::vector<Ipp8u> buffer = bufferFor(wall.roi());
    IppiConnectedComp comp{};
    ASSERT_EQ(ippiFloodFill_4Con_8u_C1IR(wall.data(), wall.step, wall.roi(), {0, 0}, 128, &comp, buffer.data()), ippStsNoErr);
    EXPECT_EQ(wall.at(3, 5, 0), 128);
    EXPECT_EQ(wall.at(4, 2, 0), 255);
    EXPECT_EQ(wall.at(5, 0, 0), 0);
    // Columns 0 to 3 over 6 rows are 24 pixels, with none from the wall or behind it.
    EXPECT_EQ(comp.area, 24.0);

    // A diagonal stops 4 neighbours only.
    for (int conn : {4, 8}) {
        Plane<Ipp8u> diag(6, 6, 1);
        // The wall runs from (5, 0) to (0, 5). A step to the lower right takes x + y from 4 to 6,
        // as from (2, 2) to (3, 3), and jumps over it; a 4-neighbour step changes the sum by 1 and
        // has to land on it.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                diag.at(x, y, 0) = x + y == 5 ? 255 : 0;
        auto* fn = conn == 4 ? ippiFloodFill_4Con_8u_C1IR : ippiFloodFill_8Con_8u_C1IR;
        ASSERT_EQ(fn(diag.data(), diag.step, diag.roi(), {0, 0}, 1, &comp, buffer.data()), ippStsNoErr);
        EXPECT_EQ(diag.at(5, 5, 0), conn == 8 ? 1 : 0) << conn;
    }

    // A ramp of step 3: the gradient chains along it with a tolerance of 3,
    // the range stops at seed ± 10.
    Plane<Ipp8u> ramp(20, 1, 1);
    for (int x = 0; x < 20; ++x)
        ramp.at(x, 0, 0) = Ipp8u(50 + 3 * x);
    // Copied before the first fill, which overwrites the ramp with 0.
    Plane<Ipp8u> range = ramp;
    // Each step equals the tolerance, so all 20 pixels are filled only if the limit itself is
    // accepted, although the last value, 107, is 57 above the seed.
    ASSERT_EQ(ippiFloodFill_Grad4Con_8u_C1IR(ramp.data(), ramp.step, ramp.roi(), {0, 0}, 0, 3, 3, &comp, buffer.data()),
              ippStsNoErr);
    EXPECT_EQ(comp.area, 20.0);
    ASSERT_EQ(ippiFloodFill_Range4Con_8u_C1IR(range.data(), range.step, range.roi(), {5, 0}, 0, 10, 10, &comp, buffer.data()),
              ippStsNoErr);
    // Seed 65: 56 … 74 are x = 2 … 8.
    EXPECT_EQ(comp.area, 7.0);
    EXPECT_EQ(comp.rect.x, 2);
    // The nearest refused pixels keep their values: 53 is below 65 - 10 and 77 is above 65 + 10.
    EXPECT_EQ(range.at(1, 0, 0), 53);
    EXPECT_EQ(range.at(9, 0, 0), 77);
}

// Shapes the scan lines must turn around in (a serpentine, teeth that are
// reached from below through the bar above them), a diagonal wall, a
// checkerboard, a ramp whose gradient runs end inside a row, a pixel
// alone, a pixel behind a word of the region's plane already filled, seeds
// in the corners and the middle: every pixel and the region record against the
// breadth-first fill, on 8-bit and float images.
TEST(IppiFloodFill, ScanLinesFollowTheBreadthFirstFillThroughDrawnShapes)
{
    struct Shape
    {
        const char* name;
        int (*value)(int x, int y, int w, int h);
    };
    // The serpentine has walls on rows 3, 7, 11, 15 and 19, open in turn at the last two and the
    // first two columns. On the ramp a step right is +3 and passes, while a step down is +7 and
    // does not; with 8 neighbours the step down-left is +4 and passes. Row 0 breaks after x = 83,
    // value 249, because x = 84 wraps to 1.
    const Shape shapes[] = {
        {"serpentine",
         [](int x, int y, int w, int) { return y % 4 == 3 && (y / 4 % 2 == 0 ? x < w - 2 : x > 1) ? 255 : 10; }},
        {"teeth", [](int x, int y, int, int) { return y > 2 && x % 6 >= 3 ? 255 : 10; }},
        {"diagonal wall", [](int x, int y, int, int) { return x == y + 20 ? 255 : 10; }},
        {"checkerboard", [](int x, int y, int, int) { return (x + y) % 2 ? 255 : 10; }},
        {"ramp", [](int x, int y, int, int) { return (x * 3 + y * 7) % 251; }},
        {"alone", [](int x, int y, int w, int h) { return x == w / 2 && y == h / 2 ? 10 : 100 + (x + y) % 2; }},
        // From (0, 1) the gradient reaches (64, 1), the first pixel of the
        // plane's second word, only from above, after the rest of its row.
        {"word edge",
         [](int x, int y, int, int) { return y == 0 ? 10 + 3 * std::max(0, x - 63) : y == 1 && x < 64 ? 10 : y == 1 && x == 64 ? 16 : 250; }},
    };
    // 131 is two words of 64 pixels and 3 more, so rows end inside a word. The middle seed is (65,
    // 11), just past a word edge.
    const int w = 131, h = 23;
    const IppiPoint seeds[] = {{0, 0}, {0, 1}, {w - 1, h - 1}, {w / 2, h / 2}};
    for (const Shape& shape : shapes)
        for (const IppiPoint seed : seeds)
            for (int mode = Simple; mode <= Range; ++mode)
                for (int conn : {4, 8}) {
                    SCOPED_TRACE(::testing::Message() << shape.name << " seed " << seed.x << "," << seed.y << " mode " << mode
                                                      << " conn " << conn);
                    Plane<Ipp8u> bytes(w, h, 1);
                    Plane<Ipp32f> floats(w, h, 1);
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            bytes.at(x, y, 0) = Ipp8u(shape.value(x, y, w, h));
                            floats.at(x, y, 0) = float(shape.value(x, y, w, h)) * 0.5f;
                        }
                    // The float image is the byte image halved, so halved tolerances must select
                    // the same region. These halves are exact in float, and no limit shifts by
                    // rounding; the two references are compared before want serves both.
                    const double lo[1] = {3}, up[1] = {5}, loF[1] = {1.5}, upF[1] = {2.5};
                    const std::vector<bool> want = reference(bytes, seed, EMode(mode), conn, lo, up);
                    ASSERT_EQ(want, reference(floats, seed, EMode(mode), conn, loF, upF));
                    Plane<Ipp8u> q = bytes;
                    Plane<Ipp32f> f = floats;
                    std::vector<Ipp8u> buffer = bufferFor(q.roi());
                    IppiConnectedComp comp{}, compF{};
                    const int k = conn == 8 ? 1 : 0;
                    const OneChannel<Ipp8u> kit8 = ONE(8u_C1IR);
                    const OneChannel<Ipp32f> kitF = ONE(32f_C1IR);
                    if (mode == Simple) {
                        ASSERT_EQ(kit8.simple[k](q.data(), q.step, q.roi(), seed, 77, &comp, buffer.data()), ippStsNoErr);
                        ASSERT_EQ(kitF.simple[k](f.data(), f.step, f.roi(), seed, -1.0f, &compF, buffer.data()), ippStsNoErr);
                    } else {
                        ASSERT_EQ(kit8.delta[mode - 1][k](q.data(), q.step, q.roi(), seed, 77, 3, 5, &comp, buffer.data()),
                                  ippStsNoErr);
                        ASSERT_EQ(kitF.delta[mode - 1][k](f.data(), f.step, f.roi(), seed, -1.0f, 1.5f, 2.5f, &compF, buffer.data()),
                                  ippStsNoErr);
                    }
                    long long area = 0;
                    int x0 = w, y0 = h, x1 = -1, y1 = -1;
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            const bool in = want[size_t(y) * w + x];
                            ASSERT_EQ(q.at(x, y, 0), in ? 77 : bytes.at(x, y, 0)) << x << "," << y;
                            ASSERT_EQ(f.at(x, y, 0), in ? -1.0f : floats.at(x, y, 0)) << x << "," << y;
                            if (in) {
                                ++area;
                                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                            }
                        }
                    // Both types filled the same region, so both records are held against one area
                    // and one box.
                    for (const IppiConnectedComp& c : {comp, compF}) {
                        EXPECT_EQ(c.area, double(area));
                        EXPECT_TRUE(c.rect.x == x0 && c.rect.y == y0 && c.rect.width == x1 - x0 + 1 && c.rect.height == y1 - y0 + 1);
                    }
                    EXPECT_TRUE(q.padIntact() && f.padIntact());
                }
}

TEST(IppiFloodFill, RefusesSeedsOutsideBadArgumentsAndLeavesTheImage)
{
    // The image holds 1 and the refused calls ask for 2, so a write at (0, 0) would show in the
    // check at the end.
    Plane<Ipp32f> p(5, 4, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            p.at(x, y, 0) = 1.0f;
    std::vector<Ipp8u> buffer = bufferFor(p.roi());
    IppiConnectedComp comp{};
    // One pixel beyond each side: valid x runs from 0 to 4 and valid y from 0 to 3.
    for (IppiPoint seed : {IppiPoint{-1, 0}, IppiPoint{5, 0}, IppiPoint{0, 4}, IppiPoint{0, -1}})
        EXPECT_EQ(ippiFloodFill_4Con_32f_C1IR(p.data(), p.step, p.roi(), seed, 2.0f, &comp, buffer.data()), ippStsOutOfRangeErr);
    EXPECT_EQ(ippiFloodFill_Grad4Con_32f_C1IR(p.data(), p.step, p.roi(), {0, 0}, 2.0f, -1.0f, 1.0f, &comp, buffer.data()),
              ippStsBadArgErr);
    EXPECT_EQ(ippiFloodFill_4Con_32f_C1IR(p.data(), p.step, {0, 4}, {0, 0}, 2.0f, &comp, buffer.data()), ippStsSizeErr);
    // A row of 5 floats takes 20 bytes, so a step of 4 is too short.
    EXPECT_EQ(ippiFloodFill_4Con_32f_C1IR(p.data(), 4, p.roi(), {0, 0}, 2.0f, &comp, buffer.data()), ippStsStepErr);
    EXPECT_EQ(ippiFloodFill_4Con_32f_C1IR(p.data(), p.step, p.roi(), {0, 0}, 2.0f, nullptr, buffer.data()), ippStsNullPtrErr);
    EXPECT_EQ(ippiFloodFill_4Con_32f_C1IR(p.data(), p.step, p.roi(), {0, 0}, 2.0f, &comp, nullptr), ippStsNullPtrErr);
    int size = 0;
    EXPECT_EQ(ippiFloodFillGetSize({0, 1}, &size), ippStsSizeErr);
    EXPECT_EQ(ippiFloodFillGetSize({1, 1}, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(p.at(0, 0, 0), 1.0f);
    EXPECT_STREQ(ippGetStatusString(ippStsOutOfRangeErr),
                 "ippStsOutOfRangeErr: Argument is out of range, or point is outside the image");
}

} // namespace
