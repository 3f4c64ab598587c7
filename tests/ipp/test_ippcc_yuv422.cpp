// Packed YUV 4:2:2 against the rules written here: every entry point over
// odd and even widths, padded steps and sub-views, and bad arguments that
// write nothing.
#include "kitDigest.h"
#include "kitPlane.h"
#include "yuv422.h"

#include <ipp/ippcc.h>
#include <ipp/ippcore.h>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using kitplane::Plane;

namespace {

Ipp8u byteAt(int x, int y, int c) { return Ipp8u((unsigned(x * 131 + y * 977 + c * 61) * 2654435761u) >> 24); }

Ipp8u rule(float v) { return Ipp8u(std::nearbyint(std::min(255.0f, std::max(0.0f, v)))); }

// Pixel x of a packed row: its Y, U and V (128 for an odd width's last).
void yuvOf(const Ipp8u* row, int x, int width, float& y, float& u, float& v)
{
    const int pair = x / 2;
    y = row[2 * x];
    u = row[4 * pair + 1];
    v = (width % 2 && x == width - 1) ? 128.0f : row[4 * pair + 3];
}

struct Layout
{
    int width, height, pad, left, top; // a sub-view starts at (left, top)
};
const Layout kLayouts[] = {{1, 1, 0, 0, 0}, {2, 3, 4, 0, 0}, {7, 5, 3, 1, 2}, {8, 2, 0, 2, 1}, {33, 4, 16, 3, 0}, {64, 3, 1, 0, 1}};

template <typename Fn>
void forEachLayout(Fn fn)
{
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(testing::Message() << l.width << " x " << l.height << " pad " << l.pad << " at " << l.left << ", " << l.top);
        fn(l);
    }
}

// A plane of w x h pixels of c bytes inside a larger padded one.
struct View
{
    Plane<Ipp8u> plane;
    int left, top, channels;
    View(int w, int h, int c, const Layout& l) : plane(w + l.left, h + l.top, c, l.pad), left(l.left), top(l.top), channels(c) {}
    Ipp8u* at(int x, int y) { return plane.row(y + top) + (x + left) * channels; }
    int step() const { return plane.step; }
};

// Every pixel of a converted view against the rule.
void expectRgbOfRule(View& src, View& dst, int width, int height)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float Y, U, V;
            yuvOf(src.at(0, y), x, width, Y, U, V);
            const float du = U - 128.0f, dv = V - 128.0f;
            ASSERT_EQ(dst.at(x, y)[0], rule(Y + 1.140f * dv)) << x << ", " << y;
            ASSERT_EQ(dst.at(x, y)[1], rule(Y - 0.394f * du - 0.581f * dv)) << x << ", " << y;
            ASSERT_EQ(dst.at(x, y)[2], rule(Y + 2.032f * du)) << x << ", " << y;
        }
}

TEST(KitYuv422, ToRgbIsTheSinglePrecisionRuleRoundedToEven)
{
    forEachLayout([](const Layout& l) {
        View src(l.width, l.height, 2, l), dst(l.width, l.height, 3, l);
        for (int y = 0; y < l.height; ++y)
            for (int i = 0; i < 2 * l.width; ++i)
                src.at(0, y)[i] = byteAt(i, y, 0);
        ASSERT_EQ(ippiYUV422ToRGB_8u_C2C3R(src.at(0, 0), src.step(), dst.at(0, 0), dst.step(), {l.width, l.height}), ippStsNoErr);
        expectRgbOfRule(src, dst, l.width, l.height);
        // Only the region is written.
        EXPECT_EQ(dst.plane.at(0, 0, 0), l.left || l.top ? 0xA5 : dst.at(0, 0)[0]);
        EXPECT_TRUE(dst.plane.padIntact());
    });
}

// The conversion at every width up to 67 and at 127-130: none to four
// steps of the widest rows with every length of their last, partial one
// and the odd last pixel, in views that start on each byte offset of a
// 64-byte line (3 x left bytes in) with padding on every side. No byte
// outside the view may change.
TEST(KitYuv422, ToRgbOfEveryWidthIsTheRuleAndWritesOnlyTheView)
{
    std::vector<int> widths;
    for (int w = 1; w <= 67; ++w)
        widths.push_back(w);
    for (int w = 127; w <= 130; ++w)
        widths.push_back(w);
    for (int width : widths) {
        const Layout l{width, 3, width % 5 + 1, width % 22, 1};
        SCOPED_TRACE(testing::Message() << "width " << width << " at " << l.left);
        View src(width, l.height, 2, l), dst(width, l.height, 3, l);
        for (int y = 0; y < l.height; ++y)
            for (int i = 0; i < 2 * width; ++i)
                src.at(0, y)[i] = byteAt(i, y + width, 0);
        ASSERT_EQ(ippiYUV422ToRGB_8u_C2C3R(src.at(0, 0), src.step(), dst.at(0, 0), dst.step(), {width, l.height}), ippStsNoErr);
        expectRgbOfRule(src, dst, width, l.height);
        for (int y = 0; y < dst.plane.height; ++y)
            for (int i = 0; i < dst.plane.step; ++i) {
                const bool inView = y >= l.top && y < l.top + l.height && i >= 3 * l.left && i < 3 * (l.left + width);
                if (!inView) {
                    ASSERT_EQ(dst.plane.bytes[std::size_t(dst.plane.step) * y + i], 0xA5) << "byte " << i << " of row " << y;
                }
            }
    }
}

// `bytes` of memory whose last byte lies just before a page that faults:
// a row that loads past its end ends the program. (Padding cannot show it:
// reads of a pad go unnoticed.)
class BytesBeforeAFault
{
public:
    explicit BytesBeforeAFault(std::size_t i_bytes)
    {
        const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE)), span = (i_bytes + page - 1) / page * page;
        m_length = span + page;
        void* map = mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED)
            return;
        m_map = static_cast<Ipp8u*>(map);
        if (mprotect(m_map + span, page, PROT_NONE) == 0)
            m_data = m_map + span - i_bytes;
    }
    BytesBeforeAFault(const BytesBeforeAFault&) = delete;
    BytesBeforeAFault& operator=(const BytesBeforeAFault&) = delete;
    ~BytesBeforeAFault()
    {
        if (m_map)
            munmap(m_map, m_length);
    }
    Ipp8u* data() const { return m_data; }

private:
    Ipp8u* m_map = nullptr;
    Ipp8u* m_data = nullptr;
    std::size_t m_length = 0;
};

// Rows without padding whose last one ends at a faulting page, for the
// source and the destination, at every width up to 67.
TEST(KitYuv422, ToRgbReadsAndWritesOnlyInsideTheCallersBuffers)
{
    const int height = 2;
    for (int width = 1; width <= 67; ++width) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        BytesBeforeAFault src(std::size_t(2 * width * height)), dst(std::size_t(3 * width * height));
        ASSERT_NE(src.data(), nullptr);
        ASSERT_NE(dst.data(), nullptr);
        for (int i = 0; i < 2 * width * height; ++i)
            src.data()[i] = byteAt(i, width, 2);
        ASSERT_EQ(ippiYUV422ToRGB_8u_C2C3R(src.data(), 2 * width, dst.data(), 3 * width, {width, height}), ippStsNoErr);
        const Ipp8u* last = src.data() + 2 * width * (height - 1);
        float Y, U, V;
        yuvOf(last, width - 1, width, Y, U, V);
        EXPECT_EQ(dst.data()[3 * width * height - 1], rule(Y + 2.032f * (U - 128.0f)));
    }
}

TEST(KitYuv422, TiesRoundToEvenAndResultsSaturate)
{
    // Y 100, V 128 + 25: 1.140 * 25 is a tie in single precision or next to
    // one; the rule decides, and the extremes saturate.
    const Ipp8u packed[] = {100, 128, 0, 153, 255, 255, 255, 255, 0, 0, 0, 0};
    Ipp8u rgb[18];
    ASSERT_EQ(ippiYUV422ToRGB_8u_C2C3R(packed, 12, rgb, 18, {6, 1}), ippStsNoErr);
    EXPECT_EQ(rgb[0], rule(100.0f + 1.140f * 25.0f));
    EXPECT_EQ(rgb[3], rule(0.0f + 1.140f * 25.0f));
    EXPECT_EQ(rgb[6 + 0], 255);
    EXPECT_EQ(rgb[6 + 2], 255);
    EXPECT_EQ(rgb[12 + 0], 0);
    EXPECT_EQ(rgb[12 + 2], 0);
}

TEST(KitYuv422, SplitAndPackAreExactByteMoves)
{
    forEachLayout([](const Layout& l) {
        const int half = l.width / 2;
        View src(l.width, l.height, 2, l), y(l.width, l.height, 1, l), u(std::max(half, 1), l.height, 1, l),
            v(std::max(half, 1), l.height, 1, l), back(l.width, l.height, 2, l);
        for (int r = 0; r < l.height; ++r)
            for (int i = 0; i < 2 * l.width; ++i)
                src.at(0, r)[i] = byteAt(i, r, 1);
        Ipp8u* planes[3] = {y.at(0, 0), u.at(0, 0), v.at(0, 0)};
        int steps[3] = {y.step(), u.step(), v.step()};
        ASSERT_EQ(ippiYCbCr422_8u_C2P3R(src.at(0, 0), src.step(), planes, steps, {l.width, l.height}), ippStsNoErr);
        for (int r = 0; r < l.height; ++r) {
            for (int x = 0; x < l.width; ++x)
                ASSERT_EQ(y.at(x, r)[0], src.at(0, r)[2 * x]);
            for (int i = 0; i < half; ++i) {
                ASSERT_EQ(u.at(i, r)[0], src.at(0, r)[4 * i + 1]);
                ASSERT_EQ(v.at(i, r)[0], src.at(0, r)[4 * i + 3]);
            }
            if (half == 0) {
                EXPECT_EQ(u.at(0, r)[0], 0xA5); // the odd pixel's U is dropped
            }
        }
        const Ipp8u* constPlanes[3] = {y.at(0, 0), u.at(0, 0), v.at(0, 0)};
        ASSERT_EQ(ippiYCbCr422_8u_P3C2R(constPlanes, steps, back.at(0, 0), back.step(), {l.width, l.height}), ippStsNoErr);
        for (int r = 0; r < l.height; ++r)
            for (int i = 0; i < 2 * l.width; ++i) {
                const bool lostU = l.width % 2 && i == 2 * l.width - 1;
                ASSERT_EQ(back.at(0, r)[i], lostU ? 128 : src.at(0, r)[i]) << i << ", " << r;
            }
        EXPECT_TRUE(back.plane.padIntact());
        EXPECT_TRUE(y.plane.padIntact());
    });
}

// The pack and the split back at every width up to 67 and at 130: none to
// four vector steps with every length of the scalar rest, once in planes
// that end where the pixels end (a load past them leaves the buffer) and
// once in views with padding on every side (a store past them changes the
// padding).
TEST(KitYuv422, PackAndSplitOfEveryWidthAreTheByteRule)
{
    std::vector<int> widths;
    for (int w = 1; w <= 67; ++w)
        widths.push_back(w);
    widths.push_back(130);
    for (const Layout& l : {Layout{0, 3, 0, 0, 0}, Layout{0, 3, 7, 3, 1}})
        for (int width : widths) {
            SCOPED_TRACE(testing::Message() << "width " << width << " pad " << l.pad);
            const int half = width / 2;
            View y(width, l.height, 1, l), u(std::max(half, 1), l.height, 1, l), v(std::max(half, 1), l.height, 1, l),
                packed(width, l.height, 2, l);
            for (int r = 0; r < l.height; ++r) {
                for (int x = 0; x < width; ++x)
                    y.at(x, r)[0] = byteAt(x, r, 0);
                for (int i = 0; i < half; ++i) {
                    u.at(i, r)[0] = byteAt(i, r, 1);
                    v.at(i, r)[0] = byteAt(i, r, 2);
                }
            }
            const Ipp8u* planes[3] = {y.at(0, 0), u.at(0, 0), v.at(0, 0)};
            int steps[3] = {y.step(), u.step(), v.step()};
            ASSERT_EQ(ippiYCbCr422_8u_P3C2R(planes, steps, packed.at(0, 0), packed.step(), {width, l.height}), ippStsNoErr);
            for (int r = 0; r < l.height; ++r) {
                const Ipp8u* d = packed.at(0, r);
                for (int x = 0; x < width; ++x) {
                    ASSERT_EQ(d[2 * x], byteAt(x, r, 0)) << "Y of pixel " << x << ", row " << r;
                    const bool lastOdd = width % 2 && x == width - 1;
                    const Ipp8u chroma = lastOdd ? Ipp8u(128) : byteAt(x / 2, r, x % 2 ? 2 : 1);
                    ASSERT_EQ(d[2 * x + 1], chroma) << "chroma of pixel " << x << ", row " << r;
                }
            }
            EXPECT_TRUE(packed.plane.padIntact());
            // And split back into planes of their own: the same planes.
            View y2(width, l.height, 1, l), u2(std::max(half, 1), l.height, 1, l), v2(std::max(half, 1), l.height, 1, l);
            Ipp8u* back[3] = {y2.at(0, 0), u2.at(0, 0), v2.at(0, 0)};
            int backSteps[3] = {y2.step(), u2.step(), v2.step()};
            ASSERT_EQ(ippiYCbCr422_8u_C2P3R(packed.at(0, 0), packed.step(), back, backSteps, {width, l.height}), ippStsNoErr);
            for (int r = 0; r < l.height; ++r) {
                ASSERT_TRUE(std::equal(y.at(0, r), y.at(width, r), y2.at(0, r))) << "Y of row " << r;
                ASSERT_TRUE(std::equal(u.at(0, r), u.at(half, r), u2.at(0, r))) << "U of row " << r;
                ASSERT_TRUE(std::equal(v.at(0, r), v.at(half, r), v2.at(0, r))) << "V of row " << r;
            }
            EXPECT_TRUE(y2.plane.padIntact());
            EXPECT_TRUE(u2.plane.padIntact());
            EXPECT_TRUE(v2.plane.padIntact());
        }
}

// The split's rows in every instruction set this processor runs, with and
// without bypassing the cache: Y and chroma outputs at offsets that meet
// each form's store boundaries together, apart or never (an odd Y
// address), every tail after the last whole step. The row must bypass the
// cache exactly where some plane has a whole 64-byte line among its
// aligned vector stores (it streams only such lines); every byte must be
// the rule's, with none written beside the rows.
TEST(KitYuv422, SplitRowsOfEveryIsaWithAndWithoutStreamingAreTheByteRule)
{
    using ippkit::Isa;
    constexpr std::ptrdiff_t kMaxPairs = 64 + 2 * 64 + 40;
    std::vector<Ipp8u> src(4 * kMaxPairs);
    for (std::size_t i = 0; i < src.size(); ++i)
        src[i] = byteAt(int(i), 0, 3);
    const bool permutes = ippkit::hasAvx512vbmi();
    struct Form
    {
        Isa isa;
        std::ptrdiff_t step; // pairs of one vector step of the widest row
        bool (*row)(const Ipp8u*, Ipp8u*, Ipp8u*, Ipp8u*, std::ptrdiff_t, bool);
    };
    const Form forms[] = {{Isa::Baseline, 0, ippkit::splitRow<Isa::Baseline>},
                          {Isa::Avx2, 16, ippkit::splitRow<Isa::Avx2>},
                          {Isa::Avx512, permutes ? 32 : 16, ippkit::splitRow<Isa::Avx512>}};
    struct Offsets
    {
        int y, u, v;
    };
    const Offsets offsets[] = {{0, 0, 0}, {0, 32, 16}, {2, 31, 63}, {4, 14, 46}, {34, 15, 47}, {62, 1, 33},
                               {32, 16, 48}, {0, 8, 0}, {6, 3, 3}, {1, 0, 0}, {2, 33, 33}, {32, 16, 16}};
    alignas(64) static Ipp8u y[64 + 2 * kMaxPairs + 64], u[64 + kMaxPairs + 64], v[64 + kMaxPairs + 64];
    const auto untouched = [](const Ipp8u* from, const Ipp8u* to) { return std::all_of(from, to, [](Ipp8u b) { return b == 0xA5; }); };
    for (const Form& f : forms) {
        if (f.isa > ippkit::widestIsa())
            continue;
        for (bool stream : {false, true})
            for (const Offsets& o : offsets)
                for (std::ptrdiff_t pairs = 0; pairs <= kMaxPairs; ++pairs) {
                    SCOPED_TRACE(testing::Message() << "isa " << int(f.isa) << " stream " << stream << " offsets " << o.y << ", "
                                                    << o.u << ", " << o.v << " pairs " << pairs);
                    for (Ipp8u* p : {std::begin(y), std::begin(u), std::begin(v)})
                        std::fill(p, p + (p == y ? sizeof y : sizeof u), Ipp8u(0xA5));
                    Ipp8u *dy = y + o.y, *du = u + o.u, *dv = v + o.v;
                    const bool streamed = f.row(src.data(), dy, du, dv, pairs, stream);
                    bool canStream = false;
                    if (stream && f.isa != Isa::Baseline) {
                        // Some plane has a whole 64-byte line among the
                        // steps' stores, which meet their own alignment.
                        const int step = int(f.step), from = o.y % 2 ? 0 : (2 * step - o.y % (2 * step)) % (2 * step) / 2;
                        const auto wholeLine = [](int start, int end, int storeBytes) {
                            return start % storeBytes == 0 && (start + 63) / 64 * 64 + 64 <= end;
                        };
                        if (from <= pairs) {
                            const int to = from + int(pairs - from) / step * step;
                            canStream = wholeLine(o.y + 2 * from, o.y + 2 * to, 2 * step) ||
                                        wholeLine(o.u + from, o.u + to, step) || wholeLine(o.v + from, o.v + to, step);
                        }
                    }
                    ASSERT_EQ(streamed, canStream);
                    for (std::ptrdiff_t i = 0; i < pairs; ++i) {
                        const Ipp8u got[4] = {dy[2 * i], du[i], dy[2 * i + 1], dv[i]};
                        ASSERT_TRUE(std::equal(got, got + 4, src.data() + 4 * i)) << "pair " << i;
                    }
                    ASSERT_TRUE(untouched(y, dy) && untouched(dy + 2 * pairs, std::end(y)));
                    ASSERT_TRUE(untouched(u, du) && untouched(du + pairs, std::end(u)));
                    ASSERT_TRUE(untouched(v, dv) && untouched(dv + pairs, std::end(v)));
                }
    }
#ifdef __x86_64__
    _mm_sfence();
#endif
}

// Where a split row streams, for steps of 32 pairs: the steps start at
// the first pair whose Y store meets its alignment (at once for an odd Y
// row) and run over the row's whole steps; each plane streams only the
// 64-byte lines those steps fill whole, none where its stores are off
// their own alignment (32 bytes of chroma).
TEST(KitYuv422, SplitStreamsOnlyWholeLinesOfEachPlane)
{
    struct Lines
    {
        int lo, hi; // from the plane's buffer; lo == hi: none
    };
    struct Row
    {
        const char* name;
        int y, u, v;
        std::ptrdiff_t pairs, from, to;
        Lines ly, lu, lv;
    };
    const Row rows[] = {
        {"all on a line", 0, 0, 0, 200, 0, 192, {0, 384}, {0, 192}, {0, 192}},
        {"chroma half a line in", 0, 32, 32, 200, 0, 192, {0, 384}, {64, 192}, {64, 192}},
        {"chroma half a line in, one step of lines", 0, 32, 32, 64, 0, 64, {0, 128}, {0, 0}, {0, 0}},
        {"meeting lines after 31 pairs", 2, 33, 33, 100, 31, 95, {64, 192}, {64, 128}, {64, 128}},
        {"Y a quarter line in", 16, 8, 8, 300, 24, 280, {64, 576}, {64, 256}, {64, 256}},
        {"U off its stores' alignment", 0, 16, 0, 300, 0, 288, {0, 576}, {0, 0}, {0, 256}},
        {"odd Y", 1, 0, 0, 300, 0, 288, {0, 0}, {0, 256}, {0, 256}},
        {"shorter than a step", 0, 0, 0, 31, 0, 0, {0, 0}, {0, 0}, {0, 0}},
    };
    alignas(64) static Ipp8u y[1024], u[512], v[512];
    const auto check = [](const ippkit::StreamLines& got, const Ipp8u* base, Lines want) {
        const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(base);
        EXPECT_EQ(got.any() ? int(got.lo - b) : 0, want.lo);
        EXPECT_EQ(got.any() ? int(got.hi - b) : 0, want.hi);
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const ippkit::SplitStreams lines = ippkit::splitStreams(y + r.y, u + r.u, v + r.v, r.pairs, 32);
        EXPECT_EQ(lines.from, r.from);
        EXPECT_EQ(lines.to, r.to);
        SCOPED_TRACE("Y");
        check(lines.y, y, r.ly);
        SCOPED_TRACE("U");
        check(lines.u, u, r.lu);
        SCOPED_TRACE("V");
        check(lines.v, v, r.lv);
    }
}

// The pack's rows in every instruction set this processor runs, with and
// without bypassing the cache: outputs starting at every four-byte offset
// within a 64-byte line (every head before the first boundary) and off the
// four-byte grid (no bypass), every tail after the last whole step of the
// widest rows. The row says when it bypassed the cache; it must where it
// can, and every byte must be the rule's, with none written beside the row.
TEST(KitYuv422, PackRowsOfEveryIsaWithAndWithoutStreamingAreTheByteRule)
{
    using ippkit::Isa;
    constexpr std::ptrdiff_t kMaxPairs = 16 + 2 * 64 + 64;
    std::vector<Ipp8u> y(2 * kMaxPairs), u(kMaxPairs), v(kMaxPairs);
    for (std::ptrdiff_t i = 0; i < kMaxPairs; ++i) {
        y[2 * i] = byteAt(int(2 * i), 0, 0);
        y[2 * i + 1] = byteAt(int(2 * i + 1), 0, 0);
        u[i] = byteAt(int(i), 0, 1);
        v[i] = byteAt(int(i), 0, 2);
    }
    struct Form
    {
        Isa isa;
        std::ptrdiff_t step; // pairs of one vector step of the row
        bool (*row)(const Ipp8u*, const Ipp8u*, const Ipp8u*, Ipp8u*, std::ptrdiff_t, bool);
    };
    const Form forms[] = {{Isa::Baseline, 0, ippkit::packRow<Isa::Baseline>},
                          {Isa::Avx2, 32, ippkit::packRow<Isa::Avx2>},
                          {Isa::Avx512, ippkit::hasAvx512vbmi() ? 64 : 32, ippkit::packRow<Isa::Avx512>}};
    alignas(64) static Ipp8u out[64 + 4 * kMaxPairs + 64];
    for (const Form& f : forms) {
        if (f.isa > ippkit::widestIsa())
            continue;
        for (bool stream : {false, true})
            for (int offset : {0, 2, 4, 8, 12, 20, 32, 44, 60, 62})
                for (std::ptrdiff_t pairs = 0; pairs <= kMaxPairs; ++pairs) {
                    SCOPED_TRACE(testing::Message() << "isa " << int(f.isa) << " stream " << stream << " offset " << offset
                                                    << " pairs " << pairs);
                    std::fill(std::begin(out), std::end(out), Ipp8u(0xA5));
                    Ipp8u* d = out + offset;
                    const bool streamed = f.row(y.data(), u.data(), v.data(), d, pairs, stream);
                    const bool canStream = stream && f.isa != Isa::Baseline && offset % 4 == 0 && pairs >= 16 + f.step;
                    ASSERT_EQ(streamed, canStream);
                    for (std::ptrdiff_t i = 0; i < pairs; ++i) {
                        const Ipp8u want[4] = {y[2 * i], u[i], y[2 * i + 1], v[i]};
                        ASSERT_TRUE(std::equal(want, want + 4, d + 4 * i)) << "pair " << i;
                    }
                    ASSERT_TRUE(std::all_of(out, d, [](Ipp8u b) { return b == 0xA5; }));
                    ASSERT_TRUE(std::all_of(d + 4 * pairs, std::end(out), [](Ipp8u b) { return b == 0xA5; }));
                }
    }
#ifdef __x86_64__
    _mm_sfence();
#endif
}

// A frame too large to keep in the cache beside its planes, so that the
// entry point bypasses the cache: an odd width (its last pixel's U of 128),
// an output step that moves each row's start by four bytes within a cache
// line and planes with steps of their own. The same bytes as the rule,
// and the same planes split back.
TEST(KitYuv422, APackAndSplitTooLargeForTheCacheAreTheByteRule)
{
    const int width = 3841, half = width / 2;
    const int height = int(ippkit::lastLevelCacheBytes() / (2 * 4 * std::size_t(width))) + 5;
    ASSERT_TRUE(ippkit::packStreams({width, height}));
    Plane<Ipp8u> y(width, height, 1, 3), u(half, height, 1, 5), v(half, height, 1, 0), packed(width, height, 2, 2 + 64);
    for (int r = 0; r < height; ++r) {
        for (int x = 0; x < width; ++x)
            y.row(r)[x] = byteAt(x, r, 0);
        for (int i = 0; i < half; ++i) {
            u.row(r)[i] = byteAt(i, r, 1);
            v.row(r)[i] = byteAt(i, r, 2);
        }
    }
    const Ipp8u* planes[3] = {y.data(), u.data(), v.data()};
    int steps[3] = {y.step, u.step, v.step};
    ASSERT_EQ(ippiYCbCr422_8u_P3C2R(planes, steps, packed.data(), packed.step, {width, height}), ippStsNoErr);
    for (int r = 0; r < height; ++r) {
        const Ipp8u* d = packed.row(r);
        for (int x = 0; x < width; ++x) {
            ASSERT_EQ(d[2 * x], byteAt(x, r, 0)) << "Y of pixel " << x << ", row " << r;
            const Ipp8u chroma = x == width - 1 ? Ipp8u(128) : byteAt(x / 2, r, x % 2 ? 2 : 1);
            ASSERT_EQ(d[2 * x + 1], chroma) << "chroma of pixel " << x << ", row " << r;
        }
    }
    EXPECT_TRUE(packed.padIntact());
    // Split back, bypassing the cache as well, into planes whose rows meet
    // the stores' boundaries in turn: the planes packed.
    Plane<Ipp8u> y2(width, height, 1, 1), u2(half, height, 1, 0), v2(half, height, 1, 32);
    Ipp8u* back[3] = {y2.data(), u2.data(), v2.data()};
    int backSteps[3] = {y2.step, u2.step, v2.step};
    ASSERT_EQ(ippiYCbCr422_8u_C2P3R(packed.data(), packed.step, back, backSteps, {width, height}), ippStsNoErr);
    for (int r = 0; r < height; ++r) {
        ASSERT_TRUE(std::equal(y.row(r), y.row(r) + width, y2.row(r))) << "Y of row " << r;
        ASSERT_TRUE(std::equal(u.row(r), u.row(r) + half, u2.row(r))) << "U of row " << r;
        ASSERT_TRUE(std::equal(v.row(r), v.row(r) + half, v2.row(r))) << "V of row " << r;
    }
    EXPECT_TRUE(y2.padIntact() && u2.padIntact() && v2.padIntact());
}

TEST(KitYuv422, BadArgumentsWriteNothing)
{
    Plane<Ipp8u> src(8, 2, 2), rgb(8, 2, 3), y(8, 2, 1), u(4, 2, 1), v(4, 2, 1), packed(8, 2, 2);
    Ipp8u* planes[3] = {y.data(), u.data(), v.data()};
    int steps[3] = {y.step, u.step, v.step};
    const Ipp8u* constPlanes[3] = {y.data(), u.data(), v.data()};
    Ipp8u* nullPlanes[3] = {y.data(), nullptr, v.data()};
    const Ipp8u* nullConstPlanes[3] = {y.data(), u.data(), nullptr};
    int shortSteps[3] = {y.step, 3, v.step};
    struct Case
    {
        const char* name;
        IppStatus got, expected;
    };
    const IppiSize roi{8, 2};
    const Case cases[] = {
        {"rgb null", ippiYUV422ToRGB_8u_C2C3R(nullptr, src.step, rgb.data(), rgb.step, roi), ippStsNullPtrErr},
        {"rgb size", ippiYUV422ToRGB_8u_C2C3R(src.data(), src.step, rgb.data(), rgb.step, {0, 2}), ippStsSizeErr},
        {"rgb step", ippiYUV422ToRGB_8u_C2C3R(src.data(), 15, rgb.data(), rgb.step, roi), ippStsStepErr},
        {"rgb dst step", ippiYUV422ToRGB_8u_C2C3R(src.data(), src.step, rgb.data(), 23, roi), ippStsStepErr},
        {"split null", ippiYCbCr422_8u_C2P3R(src.data(), src.step, nullPlanes, steps, roi), ippStsNullPtrErr},
        {"split steps null", ippiYCbCr422_8u_C2P3R(src.data(), src.step, planes, nullptr, roi), ippStsNullPtrErr},
        {"split size", ippiYCbCr422_8u_C2P3R(src.data(), src.step, planes, steps, {8, -1}), ippStsSizeErr},
        {"split step", ippiYCbCr422_8u_C2P3R(src.data(), src.step, planes, shortSteps, roi), ippStsStepErr},
        {"pack null", ippiYCbCr422_8u_P3C2R(nullConstPlanes, steps, packed.data(), packed.step, roi), ippStsNullPtrErr},
        {"pack size", ippiYCbCr422_8u_P3C2R(constPlanes, steps, packed.data(), packed.step, {0, 0}), ippStsSizeErr},
        {"pack step", ippiYCbCr422_8u_P3C2R(constPlanes, shortSteps, packed.data(), packed.step, roi), ippStsStepErr},
        {"pack dst step", ippiYCbCr422_8u_P3C2R(constPlanes, steps, packed.data(), 15, roi), ippStsStepErr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected) << c.name;
        EXPECT_NE(std::string(ippGetStatusString(c.got)), "Unknown status") << c.name;
    }
    for (const Plane<Ipp8u>* p : {&rgb, &y, &u, &v, &packed})
        EXPECT_TRUE(std::all_of(p->bytes.begin(), p->bytes.end(), [](unsigned char b) { return b == 0xA5; }));
}

} // namespace

namespace {

// Bit for bit what the entry points gave when their loops were last
// rewritten: a whole frame and every narrow width in padded views.
TEST(KitYuv422, FrameAndNarrowWidthDigestsStayTheSame)
{
    const std::uint64_t got = kitdigest::frameAndWidths(2, 3, [](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi) {
        ASSERT_EQ(ippiYUV422ToRGB_8u_C2C3R(s, ss, d, ds, roi), ippStsNoErr);
    });
    EXPECT_EQ(got, 0x27e8bdba748f41e5ull);
}

} // namespace

namespace {

// Every (Y, U, V) triple: row U * 256 + V, pair i with Y0 = i and Y1 = 255 - i.
TEST(KitYuv422, EveryTripleFollowsTheRule)
{
    Plane<Ipp8u> src(512, 65536, 2, 0), dst(512, 65536, 3, 0);
    for (int r = 0; r < 65536; ++r)
        for (int i = 0; i < 256; ++i) {
            Ipp8u* p = src.row(r) + 4 * i;
            p[0] = Ipp8u(i);
            p[1] = Ipp8u(r >> 8);
            p[2] = Ipp8u(255 - i);
            p[3] = Ipp8u(r & 255);
        }
    ASSERT_EQ(ippiYUV422ToRGB_8u_C2C3R(src.data(), src.step, dst.data(), dst.step, src.roi()), ippStsNoErr);
    for (int r = 0; r < 65536; ++r) {
        const float du = float(r >> 8) - 128.0f, dv = float(r & 255) - 128.0f;
        for (int x = 0; x < 512; ++x) {
            const float Y = src.row(r)[2 * x];
            const Ipp8u* rgb = dst.row(r) + 3 * x;
            const bool same = rgb[0] == rule(Y + 1.140f * dv) && rgb[1] == rule(Y - 0.394f * du - 0.581f * dv) && rgb[2] == rule(Y + 2.032f * du);
            ASSERT_TRUE(same) << "Y " << Y << " U " << (r >> 8) << " V " << (r & 255);
        }
    }
}

} // namespace
