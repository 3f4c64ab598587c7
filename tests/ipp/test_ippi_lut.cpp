// Look-up tables of every data type and interpolation against the level
// rule written out here, hand-computed ties and ends, and the refusals that
// write nothing; the float-to-int32 vector conversion beside them.
#include "kitFill.h"
#include "kitPlane.h"
#include "lutCheck.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using kitplane::Plane;

namespace {

// The rule: v below the first level, at or above the last, or NaN keeps
// its value; otherwise the interval's value by the interpolation.
double ruleValue(int mode, const std::vector<double>& lv, const std::vector<double>& vl, double x)
{
    const int n = int(lv.size());
    if (!(x >= lv.front() && x < lv.back()))
        return x;
    // The last level at or below x.
    const int k = int(std::upper_bound(lv.begin(), lv.end(), x) - lv.begin()) - 1;
    if (mode == ippNearest)
        return vl[std::size_t(k)];
    if (mode == ippLinear)
        return vl[std::size_t(k)] + (x - lv[std::size_t(k)]) * (vl[std::size_t(k + 1)] - vl[std::size_t(k)])
                                        / (lv[std::size_t(k + 1)] - lv[std::size_t(k)]);
    // Cubic: Lagrange's polynomial over four levels around k, kept inside.
    const int m = std::min(n, 4);
    const int first = std::clamp(k - 1, 0, n - m);
    double sum = 0;
    for (int i = first; i < first + m; ++i) {
        double term = vl[std::size_t(i)];
        for (int j = first; j < first + m; ++j)
            if (j != i)
                term *= (x - lv[std::size_t(j)]) / (lv[std::size_t(i)] - lv[std::size_t(j)]);
        sum += term;
    }
    return sum;
}

template <typename T>
T ruleResult(int mode, const std::vector<double>& lv, const std::vector<double>& vl, T v)
{
    const double r = ruleValue(mode, lv, vl, double(v));
    if constexpr (std::is_floating_point<T>::value) {
        return std::isnan(double(v)) ? v : static_cast<T>(r);
    } else {
        const double n = std::nearbyint(r);
        return n <= double(std::numeric_limits<T>::lowest()) ? std::numeric_limits<T>::lowest()
             : n >= double(std::numeric_limits<T>::max())    ? std::numeric_limits<T>::max()
                                                              : static_cast<T>(n);
    }
}

template <typename T> constexpr IppDataType typeOf();
template <> constexpr IppDataType typeOf<Ipp8u>() { return ipp8u; }
template <> constexpr IppDataType typeOf<Ipp16u>() { return ipp16u; }
template <> constexpr IppDataType typeOf<Ipp16s>() { return ipp16s; }
template <> constexpr IppDataType typeOf<Ipp32f>() { return ipp32f; }

IppChannels channelsOf(int n) { return n == 1 ? ippC1 : n == 3 ? ippC3 : ippC4; }

// One channel's table as the kit takes it: 32-bit integers, or floats.
template <typename T>
using Entry = std::conditional_t<std::is_floating_point<T>::value, Ipp32f, Ipp32s>;

template <typename T>
struct Table
{
    std::vector<std::vector<Entry<T>>> levels, values;
};

// A specification buffer of the reported size, filled by the type's Init.
template <typename T>
IppStatus makeSpec(int mode, int channels, const Table<T>& t, std::vector<unsigned char>& spec)
{
    std::vector<int> counts;
    std::vector<const Entry<T>*> lv, vl;
    for (int c = 0; c < channels; ++c) {
        counts.push_back(int(t.levels[std::size_t(c)].size()));
        lv.push_back(t.levels[std::size_t(c)].data());
        vl.push_back(t.values[std::size_t(c)].data());
    }
    int size = 0;
    const IppiSize roi{8, 8};
    const auto interpolation = IppiInterpolationType(mode);
    if (IppStatus st = ippiLUT_GetSize(interpolation, typeOf<T>(), channelsOf(channels), roi, counts.data(), &size))
        return st;
    spec.assign(std::size_t(size), 0);
    auto* s = reinterpret_cast<IppiLUT_Spec*>(spec.data());
    if constexpr (std::is_same<T, Ipp8u>::value)
        return ippiLUT_Init_8u(interpolation, channelsOf(channels), roi, vl.data(), lv.data(), counts.data(), s);
    else if constexpr (std::is_same<T, Ipp16u>::value)
        return ippiLUT_Init_16u(interpolation, channelsOf(channels), roi, vl.data(), lv.data(), counts.data(), s);
    else if constexpr (std::is_same<T, Ipp16s>::value)
        return ippiLUT_Init_16s(interpolation, channelsOf(channels), roi, vl.data(), lv.data(), counts.data(), s);
    else
        return ippiLUT_Init_32f(interpolation, channelsOf(channels), roi, vl.data(), lv.data(), counts.data(), s);
}

// The new-image form (src != dst) or the in-place form of T and channels.
template <typename T>
IppStatus apply(int channels, const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, std::vector<unsigned char>& spec)
{
    auto* s = reinterpret_cast<IppiLUT_Spec*>(spec.data());
    const bool inPlace = src == dst;
    if constexpr (std::is_same<T, Ipp8u>::value) {
        if (channels == 1)
            return inPlace ? ippiLUT_8u_C1IR(dst, dstStep, roi, s) : ippiLUT_8u_C1R(src, srcStep, dst, dstStep, roi, s);
        if (channels == 3)
            return inPlace ? ippiLUT_8u_C3IR(dst, dstStep, roi, s) : ippiLUT_8u_C3R(src, srcStep, dst, dstStep, roi, s);
        return inPlace ? ippiLUT_8u_C4IR(dst, dstStep, roi, s) : ippiLUT_8u_C4R(src, srcStep, dst, dstStep, roi, s);
    } else if constexpr (std::is_same<T, Ipp16u>::value) {
        return inPlace ? ippiLUT_16u_C1IR(dst, dstStep, roi, s) : ippiLUT_16u_C1R(src, srcStep, dst, dstStep, roi, s);
    } else if constexpr (std::is_same<T, Ipp16s>::value) {
        return inPlace ? ippiLUT_16s_C1IR(dst, dstStep, roi, s) : ippiLUT_16s_C1R(src, srcStep, dst, dstStep, roi, s);
    } else {
        return inPlace ? ippiLUT_32f_C1IR(dst, dstStep, roi, s) : ippiLUT_32f_C1R(src, srcStep, dst, dstStep, roi, s);
    }
}

std::vector<double> asDouble(const std::vector<Ipp32s>& v) { return std::vector<double>(v.begin(), v.end()); }
std::vector<double> asDouble(const std::vector<Ipp32f>& v) { return std::vector<double>(v.begin(), v.end()); }

// Random rising levels that start below the type's values and end inside
// them (so both ends of the rule show), values reaching past the type.
template <typename T>
Table<T> randomTable(int channels, int count, std::mt19937& gen)
{
    Table<T> t;
    const double lo = std::is_same<T, Ipp8u>::value ? 0 : std::is_same<T, Ipp16u>::value ? 0 : -30000;
    const double hi = std::is_same<T, Ipp8u>::value ? 255 : std::is_same<T, Ipp16u>::value ? 65535 : 30000;
    for (int c = 0; c < channels; ++c) {
        std::vector<double> picks;
        std::uniform_real_distribution<double> where(lo - 20, hi - 20);
        while (int(picks.size()) < count) {
            const double p = std::is_floating_point<T>::value ? where(gen) : std::floor(where(gen));
            if (std::find(picks.begin(), picks.end(), p) == picks.end())
                picks.push_back(p);
        }
        std::sort(picks.begin(), picks.end());
        std::uniform_real_distribution<double> value(lo - (hi - lo) / 4, hi + (hi - lo) / 4);
        std::vector<Entry<T>> lv, vl;
        for (double p : picks) {
            lv.push_back(Entry<T>(p));
            vl.push_back(std::is_floating_point<T>::value ? Entry<T>(value(gen)) : Entry<T>(std::floor(value(gen))));
        }
        t.levels.push_back(lv);
        t.values.push_back(vl);
    }
    return t;
}

template <typename T>
void fillAcross(Plane<T>& p, const Table<T>& t, std::mt19937& gen)
{
    const double lo = double(t.levels[0].front()) - 50, hi = double(t.levels[0].back()) + 50;
    std::uniform_real_distribution<double> any(lo, hi);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < p.channels; ++c) {
                double v = any(gen);
                // Exactly on levels now and then, the last one included.
                if (gen() % 5 == 0)
                    v = double(t.levels[std::size_t(c)][gen() % t.levels[std::size_t(c)].size()]);
                if constexpr (!std::is_floating_point<T>::value)
                    v = std::clamp(std::floor(v), double(std::numeric_limits<T>::lowest()), double(std::numeric_limits<T>::max()));
                p.at(x, y, c) = T(v);
            }
}

struct Form
{
    const char* name;
    int mode;
    int count;
    bool inPlace;
};

const Form kForms[] = {
    {"nearest", ippNearest, 17, false},        {"nearest in place", ippNearest, 17, true},
    {"linear", ippLinear, 17, false},          {"linear in place", ippLinear, 17, true},
    {"cubic", ippCubic, 17, false},            {"cubic in place", ippCubic, 17, true},
    {"cubic through three levels", ippCubic, 3, false}, {"cubic through two levels", ippCubic, 2, false},
    {"linear over many levels", ippLinear, 200, false},
};

template <typename T>
void checkEveryForm(int channels)
{
    std::mt19937 gen(11 + channels);
    for (const Form& f : kForms) {
        SCOPED_TRACE(f.name);
        const Table<T> t = randomTable<T>(channels, f.count, gen);
        std::vector<unsigned char> spec;
        ASSERT_EQ(makeSpec<T>(f.mode, channels, t, spec), ippStsNoErr);
        Plane<T> src(29, 7, channels), dst(29, 7, channels, 12);
        fillAcross(src, t, gen);
        const Plane<T> before = src;
        Plane<T>& out = f.inPlace ? src : dst;
        ASSERT_EQ(apply<T>(channels, src.data(), src.step, out.data(), out.step, src.roi(), spec), ippStsNoErr);
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x)
                for (int c = 0; c < channels; ++c) {
                    const T in = const_cast<Plane<T>&>(before).at(x, y, c);
                    const T want = ruleResult<T>(f.mode, asDouble(t.levels[std::size_t(c)]), asDouble(t.values[std::size_t(c)]), in);
                    ASSERT_EQ(out.at(x, y, c), want) << "pixel " << x << ", " << y << " channel " << c << " value " << double(in);
                }
        EXPECT_TRUE(out.padIntact());
        if (!f.inPlace) {
            EXPECT_EQ(src.bytes, before.bytes) << "the source stays";
        }
    }
}

TEST(LutKit, BytesOfOneThreeAndFourChannelsFollowTheRule)
{
    for (int channels : {1, 3, 4}) {
        SCOPED_TRACE(channels);
        checkEveryForm<Ipp8u>(channels);
    }
}

TEST(LutKit, SixteenBitTypesFollowTheRule)
{
    checkEveryForm<Ipp16u>(1);
    checkEveryForm<Ipp16s>(1);
}

TEST(LutKit, FloatsFollowTheRuleAndKeepNaN)
{
    checkEveryForm<Ipp32f>(1);
    Table<Ipp32f> t{{{0.f, 1.f, 2.f, 3.f}}, {{5.f, 6.f, 7.f, 8.f}}};
    std::vector<unsigned char> spec;
    ASSERT_EQ(makeSpec<Ipp32f>(ippLinear, 1, t, spec), ippStsNoErr);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    float px[4] = {nan, inf, -inf, 0.5f};
    ASSERT_EQ(ippiLUT_32f_C1IR(px, 16, IppiSize{4, 1}, reinterpret_cast<IppiLUT_Spec*>(spec.data())), ippStsNoErr);
    EXPECT_TRUE(std::isnan(px[0]));
    EXPECT_EQ(px[1], inf);
    EXPECT_EQ(px[2], -inf);
    EXPECT_EQ(px[3], 5.5f);
}

// Levels may start at -inf or end at +inf: every sample in the first
// interval takes its value. Fewer samples than a vector block take the
// one-by-one path on every processor.
TEST(LutKit, FloatLevelsReachingInfinityKeepEverySampleInItsInterval)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { const char* name; std::vector<Ipp32f> levels; std::vector<float> in, want; };
    const Case cases[] = {
        {"first level -inf", {-inf, 0.f, 10.f, 20.f}, {-5.f, -inf, 0.f, 15.f, 25.f}, {1.f, 1.f, 2.f, 3.f, 25.f}},
        {"last level +inf", {0.f, 10.f, 20.f, inf}, {-5.f, 0.f, 15.f, 25.f, inf}, {-5.f, 1.f, 2.f, 3.f, inf}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table<Ipp32f> t{{c.levels}, {{1.f, 2.f, 3.f, 4.f}}};
        std::vector<unsigned char> spec;
        ASSERT_EQ(makeSpec<Ipp32f>(ippNearest, 1, t, spec), ippStsNoErr);
        std::vector<float> px = c.in;
        const int width = int(px.size());
        ASSERT_EQ(ippiLUT_32f_C1IR(px.data(), width * 4, IppiSize{width, 1}, reinterpret_cast<IppiLUT_Spec*>(spec.data())),
                  ippStsNoErr);
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(px[std::size_t(x)], c.want[std::size_t(x)]) << "sample " << c.in[std::size_t(x)];
    }
}

// Rows of one table over bytes go 64 bytes at a time, then 32, then one by
// one: every width up to 67 pixels and some past 96 bytes, of one, three
// and four channels, reach each of them and their seams, in padded rows
// and in continuous images (one run), new and in place.
TEST(LutKit, ByteRowsOfEveryWidthFollowTheTable)
{
    std::mt19937 gen(29);
    std::vector<Ipp32s> levels(256), values(256);
    for (int v = 0; v < 256; ++v) {
        levels[std::size_t(v)] = v;
        values[std::size_t(v)] = v;
    }
    std::shuffle(values.begin(), values.end(), gen);
    std::vector<int> widths;
    for (int w = 1; w <= 67; ++w)
        widths.push_back(w);
    for (int w : {95, 96, 97, 127, 128, 129, 161})
        widths.push_back(w);
    for (int channels : {1, 3, 4}) {
        const Table<Ipp8u> t{std::vector<std::vector<Ipp32s>>(std::size_t(channels), levels),
                             std::vector<std::vector<Ipp32s>>(std::size_t(channels), values)};
        std::vector<unsigned char> spec;
        ASSERT_EQ(makeSpec<Ipp8u>(ippNearest, channels, t, spec), ippStsNoErr);
        for (int width : widths)
            for (int pad : {0, 8})
                for (bool inPlace : {false, true}) {
                    SCOPED_TRACE(testing::Message() << channels << " channels, width " << width << ", pad " << pad
                                                    << (inPlace ? ", in place" : ""));
                    Plane<Ipp8u> src(width, 3, channels, pad), dst(width, 3, channels, pad);
                    kitfill::fillBits(src, std::uint32_t(gen()));
                    const Plane<Ipp8u> before = src;
                    Plane<Ipp8u>& out = inPlace ? src : dst;
                    ASSERT_EQ(apply<Ipp8u>(channels, src.data(), src.step, out.data(), out.step, src.roi(), spec), ippStsNoErr);
                    for (int y = 0; y < src.height; ++y)
                        for (int x = 0; x < width * channels; ++x) {
                            const Ipp8u in = before.bytes[std::size_t(before.step) * std::size_t(y) + std::size_t(x)];
                            ASSERT_EQ(out.row(y)[x], in == 255 ? 255 : values[in]) << "byte " << x << " of row " << y;
                        }
                    EXPECT_TRUE(out.padIntact());
                }
    }
}

// Sixteen-bit rows go eight pixels at a time, the rest one by one: widths
// up to 19 and around 32 reach the groups and their seams, padded and
// continuous, new and in place; want(v) is the pixel v becomes.
template <typename T, typename Want>
void checkSixteenBitRowsOf(const Table<T>& t, Want want, std::mt19937& gen, int mode = ippNearest)
{
    std::vector<unsigned char> spec;
    ASSERT_EQ(makeSpec<T>(mode, 1, t, spec), ippStsNoErr);
    const auto run = [&spec](const T* src, int srcStep, T* dst, int dstStep, IppiSize roi) {
        return apply<T>(1, src, srcStep, dst, dstStep, roi, spec);
    };
    lutcheck::checkRowsOfWidths<T>(lutcheck::widthsUpTo(19, {31, 32, 33, 47}), {0, 8}, gen, run, want);
}

// Through a shuffled table of every value (the top value keeps its own),
// so that a pixel read from its neighbour or a signed index off by its
// sign shows.
template <typename T>
void checkSixteenBitRows()
{
    std::mt19937 gen(31);
    constexpr int lowest = std::numeric_limits<T>::lowest();
    std::vector<Ipp32s> levels(65536), values(65536);
    for (int i = 0; i < 65536; ++i) {
        levels[std::size_t(i)] = lowest + i;
        values[std::size_t(i)] = lowest + i;
    }
    std::shuffle(values.begin(), values.end(), gen);
    const Table<T> t{{levels}, {values}};
    checkSixteenBitRowsOf(
        t,
        [&](T in) { return in == std::numeric_limits<T>::max() ? in : T(values[std::size_t(int(in) - lowest)]); }, gen);
}

TEST(LutKit, SixteenBitRowsOfEveryWidthFollowTheTable)
{
    checkSixteenBitRows<Ipp16u>();
    checkSixteenBitRows<Ipp16s>();
}

// Nearest levels on a grid of 2^s spanning every value make a table that
// is constant over aligned blocks, kept one entry a block. Grids from 2 to
// 4096, one grid level moved by one (no such blocks), and a single
// interval (one value everywhere), for both signs, against the rule.
template <typename T>
void checkBlockTables()
{
    std::mt19937 gen(37);
    constexpr int lowest = std::numeric_limits<T>::lowest();
    struct Grid { const char* name; int shift; int moved; };
    const Grid grids[] = {{"grid of 2", 1, -1},     {"grid of 16", 4, -1},  {"grid of 256", 8, -1},
                          {"grid of 4096", 12, -1}, {"grid of 16 with a level moved", 4, 5}, {"one interval", 16, -1}};
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.name);
        std::vector<Ipp32s> levels, values;
        std::uniform_int_distribution<int> value(lowest - 100, lowest + 65635);
        for (long long v = lowest; v <= lowest + 65536LL; v += 1LL << g.shift) {
            levels.push_back(Ipp32s(v));
            values.push_back(value(gen));
        }
        if (g.moved >= 0)
            levels[std::size_t(g.moved)] += 1;
        const Table<T> t{{levels}, {values}};
        const std::vector<double> lv = asDouble(levels), vl = asDouble(values);
        checkSixteenBitRowsOf(t, [&](T in) { return ruleResult<T>(ippNearest, lv, vl, in); }, gen);
    }
}

TEST(LutKit, SixteenBitTablesOfEqualBlocksFollowTheRule)
{
    checkBlockTables<Ipp16u>();
    checkBlockTables<Ipp16s>();
}

// Every 16-bit value once, in a 256 x 256 image (row y holds 256 y ..
// 256 y + 255 from the lowest on), new and in place, against the rule.
template <typename T>
void checkEveryValue(int mode, const Table<T>& t)
{
    std::vector<unsigned char> spec;
    ASSERT_EQ(makeSpec<T>(mode, 1, t, spec), ippStsNoErr);
    const std::vector<double> lv = asDouble(t.levels[0]), vl = asDouble(t.values[0]);
    lutcheck::checkEveryValue<T>([&spec](const T* src, int srcStep, T* dst, int dstStep,
                                         IppiSize roi) { return apply<T>(1, src, srcStep, dst, dstStep, roi, spec); },
                                 [&](T in) { return ruleResult<T>(mode, lv, vl, in); });
}

// Linear levels on a grid of 2^s are a line over every aligned block of
// 2^s values, and so are the values kept outside the levels; the rows
// compute such tables from one packed line a block. Every row is checked
// at every value and over rows of every width around the vector steps:
// grids of 16 to 4096 and wider (blocks inside an interval), rises that
// end in ties of both parities, values past both ends of the type (the
// lines saturate), the widest rise a line holds and the first it does
// not, levels inside the values and reaching past them, and grids the
// lines cannot hold (finer than 16, a level off the grid, an odd rise
// over a block half an interval long), which keep the whole table.
template <typename T>
void checkLineTables()
{
    std::mt19937 gen(41);
    constexpr long long lowest = std::numeric_limits<T>::lowest();
    struct Grid
    {
        const char* name;
        int step;             // between levels
        long long first, end; // levels first, first + step, ... up to end, from the lowest
        int riseLo, riseHi;   // each rise drawn from this range, times riseStep; or the two in turns
        int riseStep;
        bool inTurns;
        long long start;      // the first level's value, from the lowest
        int moved;            // a level moved by one, or -1
    };
    const Grid grids[] = {
        {"grid of 16 over every value, falling past the top", 16, 0, 65536, -16, -16, 1, false, 65536, -1},
        {"grid of 16, random rises", 16, 0, 65536, -300, 300, 1, false, 30000, -1},
        {"grid of 16, odd rises that tie", 16, 0, 65536, 7, -5, 1, true, 30001, -1},
        {"grid of 32 inside the values", 32, 1024, 60000, -2000, 2000, 1, false, 1000, -1},
        {"grid of 256 reaching past both ends", 256, -512, 66048, -4000, 4000, 1, false, 20000, -1},
        {"grid of 4096", 4096, 0, 65536, -8000, 8000, 1, false, 32768, -1},
        {"grid of 8192: blocks of 4096 inside, even rises", 8192, 0, 65536, -2000, 2000, 2, false, 32768, -1},
        {"grid of 8192: an odd rise keeps the whole table", 8192, 0, 65536, 1001, 1001, 1, false, 0, -1},
        {"grid of 16, the widest rises a line holds", 16, 0, 65536, 8191, -8192, 1, true, 32768, -1},
        {"grid of 16, rises past what a line holds", 16, 0, 65536, 8192, -8192, 1, true, 32768, -1},
        {"grid of 16, values far past the type", 16, 0, 65536, -16, -16, 1, false, 150000, -1},
        {"grid of 8 keeps the whole table", 8, 0, 65536, -100, 100, 1, false, 30000, -1},
        {"grid of 16 with a level moved", 16, 0, 65536, -100, 100, 1, false, 30000, 7},
    };
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.name);
        std::vector<Ipp32s> levels, values;
        std::uniform_int_distribution<int> rise(std::min(g.riseLo, g.riseHi), std::max(g.riseLo, g.riseHi));
        long long value = lowest + g.start;
        for (long long v = g.first; v <= g.end; v += g.step) {
            levels.push_back(Ipp32s(lowest + v));
            values.push_back(Ipp32s(value));
            value += g.inTurns ? (levels.size() % 2 ? g.riseLo : g.riseHi) : g.riseStep * rise(gen);
        }
        if (g.moved >= 0)
            levels[std::size_t(g.moved)] += 1;
        const Table<T> t{{levels}, {values}};
        checkEveryValue<T>(ippLinear, t);
        const std::vector<double> lv = asDouble(levels), vl = asDouble(values);
        checkSixteenBitRowsOf(t, [&](T in) { return ruleResult<T>(ippLinear, lv, vl, in); }, gen, ippLinear);
    }
}

TEST(LutKit, SixteenBitLinearTablesOnGridsFollowTheRule)
{
    checkLineTables<Ipp16u>();
    checkLineTables<Ipp16s>();
}

// Frames larger than any cache (two planes of 32 MB), rows two bytes
// longer than their pixels, so that every row starts at another place
// against the vector steps: the whole table, equal blocks and lines, new
// and in place, both signs, against the rule at every pixel.
TEST(LutKit, SixteenBitFramesPastTheCacheFollowTheRuleInEveryRow)
{
    struct Row { const char* name; bool isSigned; int mode; int step; bool inPlace; };
    const Row rows[] = {
        {"whole table, 16u", false, ippLinear, 1, false},
        {"equal blocks, 16s in place", true, ippNearest, 16, true},
        {"lines, 16u in place", false, ippLinear, 16, true},
        {"lines, 16s", true, ippLinear, 256, false},
    };
    const auto check = [](const Row& r, auto type) {
        using T = decltype(type);
        constexpr int lowest = std::numeric_limits<T>::lowest();
        std::mt19937 gen(43);
        std::uniform_int_distribution<int> value(lowest - 40, lowest + 65575);
        std::vector<Ipp32s> levels, values;
        // At most 65536 levels: a grid of one stops at the top value.
        for (long long v = lowest; v <= lowest + 65536LL - (r.step == 1); v += r.step) {
            levels.push_back(Ipp32s(v));
            values.push_back(r.step == 1 ? value(gen) : Ipp32s(values.empty() ? 40000 + lowest : values.back() + int(gen() % 201) - 100));
        }
        const Table<T> t{{levels}, {values}};
        std::vector<T> want(65536);
        const std::vector<double> lv = asDouble(levels), vl = asDouble(values);
        for (int i = 0; i < 65536; ++i)
            want[std::size_t(i)] = ruleResult<T>(r.mode, lv, vl, T(lowest + i));
        std::vector<unsigned char> spec;
        ASSERT_EQ(makeSpec<T>(r.mode, 1, t, spec), ippStsNoErr);
        Plane<T> src(4099, 4100, 1, 2);
        kitfill::fillBits(src, 7u);
        const Plane<T> before = src;
        std::unique_ptr<Plane<T>> dst;
        if (!r.inPlace)
            dst = std::make_unique<Plane<T>>(4099, 4100, 1, 2);
        Plane<T>& out = r.inPlace ? src : *dst;
        ASSERT_EQ(apply<T>(1, src.data(), src.step, out.data(), out.step, src.roi(), spec), ippStsNoErr);
        EXPECT_EQ(lutcheck::wrongLookups(before, out, want), 0);
        EXPECT_TRUE(out.padIntact());
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.isSigned)
            check(r, Ipp16s());
        else
            check(r, Ipp16u());
    }
}

// Float rows go 16 samples at a time, the rest one by one: widths up to
// 40 and past 64 reach the blocks and their seams, padded and continuous,
// new and in place. Levels packed into a few buckets make the vector
// search climb several intervals, and NaN, infinities and samples outside
// the levels sit among the others.
TEST(LutKit, FloatRowsOfEveryWidthFollowTheRule)
{
    std::mt19937 gen(41);
    std::vector<Ipp32f> packed;
    for (int k = 0; k < 60; ++k)
        packed.push_back(float(k) / 64);
    for (float far : {3.f, 700.f, 1000.f})
        packed.push_back(far);
    std::vector<Ipp32f> packedValues;
    for (std::size_t k = 0; k < packed.size(); ++k)
        packedValues.push_back(float(gen() % 2000) - 1000.f);
    const Table<Ipp32f> clustered{{packed}, {packedValues}};
    const Table<Ipp32f> spread = randomTable<Ipp32f>(1, 200, gen), few = randomTable<Ipp32f>(1, 2, gen);
    Table<Ipp32f> whole{{{}}, {{}}};
    for (int k = 0; k < 37; ++k) {
        whole.levels[0].push_back(float(k) * 0.7f);
        whole.values[0].push_back(float(gen() % 500));
    }
    // Up to 256 levels are searched in the lanes, at every depth of the
    // search; evenly spaced levels one power of two apart divide by a
    // product; levels 0, 1, 2, ... need no search.
    const auto evenly = [&](int count, float from, float step) {
        Table<Ipp32f> t{{{}}, {{}}};
        for (int k = 0; k < count; ++k) {
            t.levels[0].push_back(from + float(k) * step);
            t.values[0].push_back(float(gen() % 4000) / 8 - 250);
        }
        return t;
    };
    const Table<Ipp32f> bytes = evenly(256, 0, 1), halves = evenly(129, -20, 0.5f), quarterSteps = evenly(3, 1, 0.25f),
                        threes = evenly(40, -7, 3), firstTen = evenly(10, 0, 1);
    const Table<Ipp32f> full = randomTable<Ipp32f>(1, 256, gen), past = randomTable<Ipp32f>(1, 257, gen);
    const Table<Ipp32f> sixteen = randomTable<Ipp32f>(1, 16, gen), five = randomTable<Ipp32f>(1, 5, gen),
                        thirtyThree = randomTable<Ipp32f>(1, 33, gen);
    struct Case { const char* name; const Table<Ipp32f>* table; bool nearLevels; };
    const Case tables[] = {{"levels packed near 0", &clustered, false},
                           {"200 spread levels", &spread, false},
                           {"two levels", &few, false},
                           {"samples a step either side of even levels", &whole, true},
                           {"256 levels one apart", &bytes, true},
                           {"129 levels a half apart", &halves, true},
                           {"3 levels a quarter apart", &quarterSteps, true},
                           {"40 levels three apart", &threes, true},
                           {"levels 0 .. 9", &firstTen, true},
                           {"256 spread levels", &full, true},
                           {"257 spread levels", &past, true},
                           {"16 spread levels", &sixteen, true},
                           {"5 spread levels", &five, true},
                           {"33 spread levels", &thirtyThree, false}};
    std::vector<int> widths;
    for (int w = 1; w <= 40; ++w)
        widths.push_back(w);
    for (int w : {47, 48, 49, 63, 64, 65, 97})
        widths.push_back(w);
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), -0.f};
    for (const Case& c : tables)
        for (int mode : {ippNearest, ippLinear, ippCubic}) {
            std::vector<unsigned char> spec;
            ASSERT_EQ(makeSpec<Ipp32f>(mode, 1, *c.table, spec), ippStsNoErr);
            const std::vector<double> lv = asDouble(c.table->levels[0]), vl = asDouble(c.table->values[0]);
            for (int width : widths)
                for (int pad : {0, 8})
                    for (bool inPlace : {false, true}) {
                        SCOPED_TRACE(testing::Message() << c.name << ", mode " << mode << ", width " << width << ", pad "
                                                        << pad << (inPlace ? ", in place" : ""));
                        Plane<Ipp32f> src(width, 3, 1, pad), dst(width, 3, 1, pad);
                        fillAcross(src, *c.table, gen);
                        // A sample one step below a level may round into the bucket above it.
                        if (c.nearLevels)
                            for (int y = 0; y < src.height; ++y)
                                for (int x = 0; x < width; ++x) {
                                    const float level = c.table->levels[0][gen() % c.table->levels[0].size()];
                                    src.at(x, y, 0) = std::nextafter(level, gen() % 4 == 0 ? INFINITY : -INFINITY);
                                }
                        src.at(int(gen() % unsigned(width)), 1, 0) = odd[gen() % 4];
                        const Plane<Ipp32f> before = src;
                        Plane<Ipp32f>& out = inPlace ? src : dst;
                        ASSERT_EQ(apply<Ipp32f>(1, src.data(), src.step, out.data(), out.step, src.roi(), spec), ippStsNoErr);
                        for (int y = 0; y < src.height; ++y)
                            for (int x = 0; x < width; ++x) {
                                const float in = const_cast<Plane<Ipp32f>&>(before).at(x, y, 0);
                                const float want = ruleResult<Ipp32f>(mode, lv, vl, in), got = out.at(x, y, 0);
                                ASSERT_TRUE(std::memcmp(&got, &want, sizeof(float)) == 0 || (std::isnan(got) && std::isnan(want)))
                                    << "sample " << x << " of row " << y << ": " << in << " gave " << got << ", not " << want;
                            }
                        EXPECT_TRUE(out.padIntact());
                    }
        }
}

// Over levels 0 .. n - 1 a line's point a tiny sample past level 0 may
// lie a hair past a float midpoint: the double arithmetic rounds it onto
// the midpoint and then to even, one rounding to float would go up. Such a
// sample among samples of later intervals, in a whole vector block, keeps
// the double result.
// n float levels levelAt(k, n), values at random.
template <typename F>
Table<Ipp32f> levelTable(int n, F levelAt, std::mt19937& gen)
{
    Table<Ipp32f> t{{{}}, {{}}};
    for (int k = 0; k < n; ++k) {
        t.levels[0].push_back(levelAt(k, n));
        t.values[0].push_back(float(int(gen() % 40000) - 20000) / 16);
    }
    return t;
}

// Levels spread as a gamma curve's samples, closer towards the top.
float gammaLevel(int k, int n) { return float(255 * std::sqrt(double(k) / (n - 1))); }

// Every level of t and the floats either side of it (two steps each way),
// in shuffled order and repeated to a frame of 2^16 samples (the least for
// which the rows past 256 levels make their tables), then NaN, infinities
// and -0 among them, nearest and linear, into another image and in place,
// against the rule.
void checkSamplesBesideLevels(const Table<Ipp32f>& t, std::mt19937& gen)
{
    for (int mode : {ippNearest, ippLinear}) {
        SCOPED_TRACE(testing::Message() << t.levels[0].size() << " levels, mode " << mode);
        std::vector<unsigned char> spec;
        ASSERT_EQ(makeSpec<Ipp32f>(mode, 1, t, spec), ippStsNoErr);
        std::vector<float> samples;
        for (float level : t.levels[0]) {
            float below = level, above = level;
            samples.push_back(level);
            for (int step = 0; step < 2; ++step) {
                below = std::nextafter(below, -std::numeric_limits<float>::infinity());
                above = std::nextafter(above, std::numeric_limits<float>::infinity());
                samples.push_back(below);
                samples.push_back(above);
            }
        }
        std::shuffle(samples.begin(), samples.end(), gen);
        for (std::size_t i = 0; samples.size() < 65536 + 61; ++i)
            samples.push_back(samples[i]);
        const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), -0.f};
        for (std::size_t i = 0; i < 4; ++i)
            samples[(i * 977 + 5) % samples.size()] = odd[i];
        const std::vector<double> lv = asDouble(t.levels[0]), vl = asDouble(t.values[0]);
        for (bool inPlace : {false, true}) {
            SCOPED_TRACE(inPlace ? "in place" : "into another image");
            std::vector<float> in = samples, out(samples.size());
            float* result = inPlace ? in.data() : out.data();
            const IppiSize roi{int(samples.size()), 1};
            const int step = int(samples.size() * sizeof(float));
            ASSERT_EQ(apply<Ipp32f>(1, in.data(), step, result, step, roi, spec), ippStsNoErr);
            int wrong = 0;
            for (std::size_t i = 0; i < samples.size(); ++i) {
                const float want = ruleResult<Ipp32f>(mode, lv, vl, samples[i]);
                const bool same = std::memcmp(&result[i], &want, 4) == 0 || (std::isnan(result[i]) && std::isnan(want));
                if (!same && ++wrong <= 5)
                    ADD_FAILURE() << "sample " << i << ", " << samples[i] << ", gives " << result[i] << ", not " << want;
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// Past 256 levels the rows start from a sample's bucket, whose float
// product may round it into the next bucket, past a level on the bucket's
// edge, and step up over at most two levels: levels a third apart, levels
// at uneven places, levels on the edges of 4096 even parts of their span
// (the buckets of up to 2048 levels), gamma-like spread up to the kit's
// 65,536 levels, hundreds of levels packed into one bucket, and infinite
// ends.
TEST(LutKit, FloatSamplesBesideLevelsPastTwoHundredFiftySixLevelsFindTheirIntervals)
{
    std::mt19937 gen(47);
    Table<Ipp32f> thirds{{{}}, {{}}}, edges{{{}}, {{}}};
    for (int k = 0; k < 300; ++k) {
        thirds.levels[0].push_back(float(k) / 3);
        thirds.values[0].push_back(float(gen() % 1000) / 4);
    }
    const double lo = -32.25, hi = 227.75;
    for (int part = 0; part < 4096; part += 13)
        edges.levels[0].push_back(float(lo + part * ((hi - lo) / 4096)));
    edges.levels[0].push_back(float(hi));
    for (std::size_t k = 0; k < edges.levels[0].size(); ++k)
        edges.values[0].push_back(float(gen() % 1000) / 4);
    const Table<Ipp32f> uneven = randomTable<Ipp32f>(1, 700, gen);
    const auto table = [&](int n, auto levelAt) { return levelTable(n, levelAt, gen); };
    // 300 levels spread over 0 .. 200, the other 300 a 2^-16 apart above it.
    const auto packed = [](int k, int) { return k < 300 ? float(k) * 200 / 300 : 200.f + float(k - 299) * 0x1p-16f; };
    const Table<Ipp32f> gamma1024 = table(1024, gammaLevel), gammaAll = table(65536, gammaLevel), crowded = table(600, packed);
    // Infinite ends make the buckets' scale 0 or NaN: every sample starts
    // from the first interval.
    Table<Ipp32f> infinite = table(300, [](int k, int n) { return float(k - n / 2); });
    infinite.levels[0].front() = -std::numeric_limits<float>::infinity();
    infinite.levels[0].back() = std::numeric_limits<float>::infinity();
    for (const Table<Ipp32f>* t :
         std::initializer_list<const Table<Ipp32f>*>{&thirds, &edges, &uneven, &gamma1024, &gammaAll, &crowded, &infinite})
        checkSamplesBesideLevels(*t, gen);
}

// From 17 levels (lines) or 33 (nearest) to 256 the rows take each
// sample's interval from one of 256 even buckets over the span and a step
// up over each level inside it (up to three), 64 samples at a time: levels
// on bucket edges, buckets holding one, two, three and more levels, both
// table halves, gamma-like spread, negative and tiny spans.
TEST(LutKit, FloatSamplesBesideUpToTwoHundredFiftySixSpreadLevelsFindTheirIntervals)
{
    std::mt19937 gen(53);
    const auto table = [&](int n, auto levelAt) { return levelTable(n, levelAt, gen); };
    const auto onEdges = [](int k, int n) { return float(-40 + k * (300.0 / 256) * (256.0 / (n - 1))); };
    // Levels spread evenly up to 250, the last 4 per + 1 packed into the
    // buckets above it: per levels to a bucket.
    const auto crowded = [](int per) {
        return [per](int k, int n) {
            const int spread = n - 1 - 4 * per;
            return k <= spread ? float(k) * 250 / spread : float(250 + double(k - spread) * 6 / (4 * per + 1));
        };
    };
    const auto tiny = [](int k, int) { return 1.f + float(k) * 0x1p-20f; };
    // One level inside each odd bucket and one a float past each even
    // bucket's start: the float product puts some samples at or just past
    // such a level into the bucket below, whose one step falls short.
    Table<Ipp32f> pastEdges{{{0.3f}}, {{7.f}}};
    const double first = double(0.3f), span = double(200.7f) - first;
    for (int j = 2; j < 256; j += 2) {
        pastEdges.levels[0].push_back(float(first + span * (j - 0.5) / 256));
        float past = float(first + span * j / 256);
        while (double(past) <= first + span * j / 256)
            past = std::nextafter(past, INFINITY);
        pastEdges.levels[0].push_back(past);
    }
    pastEdges.levels[0].push_back(200.7f);
    for (std::size_t k = 1; k < pastEdges.levels[0].size(); ++k)
        pastEdges.values[0].push_back(float(int(gen() % 40000) - 20000) / 16);
    struct Case { const char* name; Table<Ipp32f> t; };
    const Case cases[] = {{"256 gamma levels", table(256, gammaLevel)},
                          {"200 gamma levels", table(200, gammaLevel)},
                          {"65 gamma levels", table(65, gammaLevel)},
                          {"33 gamma levels", table(33, gammaLevel)},
                          {"20 gamma levels", table(20, gammaLevel)},
                          {"129 levels on bucket edges", table(129, onEdges)},
                          {"100 levels, up to two inside a bucket", table(100, crowded(3))},
                          {"150 levels, up to three inside a bucket", table(150, crowded(4))},
                          {"150 levels, more inside a bucket than the steps take", table(150, crowded(6))},
                          {"random 256 levels", randomTable<Ipp32f>(1, 256, gen)},
                          {"random 97 levels", randomTable<Ipp32f>(1, 97, gen)},
                          {"180 levels 2^-20 apart", table(180, tiny)},
                          {"levels a float past bucket edges", pastEdges}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        checkSamplesBesideLevels(c.t, gen);
    }
}

// The float bits a row must keep or give: NaN keeps its payload and sign
// (a quiet one and a signalling one), and infinities, zeros of both signs
// and subnormals are samples like any other.
float floatOfBits(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Every row form of the float tables (searched in the lanes, byte planes
// over spread levels and over 0 .. n - 1, a record a bucket past 256
// levels, cubic through the plain loop) on rows whose steps put every
// other row off the element grid and on rows of whole elements, new and in
// place: each result bit for bit the rule's, NaN payloads kept.
TEST(LutKit, FloatRowsOffTheElementGridKeepNaNPayloadsAndFollowTheRule)
{
    std::mt19937 gen(71);
    // Levels across 0, so that subnormal samples and zeros fall inside.
    const auto across = [&](int n) {
        return levelTable(n, [](int k, int count) { return float(-3 + k * (7.0 / (count - 1))); }, gen);
    };
    const auto unit = [&](int n) { return levelTable(n, [](int k, int) { return float(k); }, gen); };
    const auto gamma = [&](int n) { return levelTable(n, gammaLevel, gen); };
    struct Case { const char* name; Table<Ipp32f> t; int mode; };
    const Case cases[] = {{"12 levels across 0, searched", across(12), ippLinear},
                          {"20 levels across 0, searched", across(20), ippNearest},
                          {"100 levels across 0, byte planes", across(100), ippLinear},
                          {"200 gamma levels, byte planes", gamma(200), ippNearest},
                          {"levels 0 .. 199, byte planes", unit(200), ippLinear},
                          {"600 levels across 0, records", across(600), ippLinear},
                          {"5000 gamma levels, records", gamma(5000), ippNearest},
                          {"40 levels across 0, cubic", across(40), ippCubic}};
    const std::uint32_t odd[] = {0x7fc12345u, 0xffd00001u, 0x7f800123u, 0x7f800000u, 0xff800000u, 0x80000000u,
                                 0x00000000u, 0x00000001u, 0x80000001u, 0x007fffffu, 0x807ffff0u, 0x00400000u};
    for (const Case& c : cases) {
        std::vector<unsigned char> spec;
        ASSERT_EQ(makeSpec<Ipp32f>(c.mode, 1, c.t, spec), ippStsNoErr);
        const std::vector<double> lv = asDouble(c.t.levels[0]), vl = asDouble(c.t.values[0]);
        for (int width : {1, 7, 16, 63, 64, 65, 130})
            for (int pad : {2, 6, 8})
                for (bool inPlace : {false, true}) {
                    SCOPED_TRACE(testing::Message() << c.name << ", width " << width << ", pad " << pad << (inPlace ? ", in place" : ""));
                    Plane<Ipp32f> src(width, 4, 1, pad), dst(width, 4, 1, pad);
                    std::uniform_real_distribution<double> any(lv.front() - 1, lv.back() + 1);
                    for (int y = 0; y < src.height; ++y)
                        for (int x = 0; x < width; ++x) {
                            const unsigned pick = gen() % 8;
                            const float level = c.t.levels[0][gen() % c.t.levels[0].size()];
                            const float v = pick == 0   ? floatOfBits(odd[gen() % 12])
                                          : pick == 1 ? level
                                          : pick == 2 ? std::nextafter(level, gen() % 2 ? INFINITY : -INFINITY)
                                                      : float(any(gen));
                            src.set(x, y, 0, v);
                        }
                    const Plane<Ipp32f> before = src;
                    Plane<Ipp32f>& out = inPlace ? src : dst;
                    ASSERT_EQ(apply<Ipp32f>(1, src.data(), src.step, out.data(), out.step, src.roi(), spec), ippStsNoErr);
                    int wrong = 0;
                    for (int y = 0; y < src.height; ++y)
                        for (int x = 0; x < width; ++x) {
                            const float in = before.get(x, y, 0), got = out.get(x, y, 0);
                            const float want = std::isnan(in) ? in : ruleResult<Ipp32f>(c.mode, lv, vl, in);
                            if (std::memcmp(&got, &want, 4) != 0 && ++wrong <= 3) {
                                std::uint32_t a, b, i;
                                std::memcpy(&a, &got, 4);
                                std::memcpy(&b, &want, 4);
                                std::memcpy(&i, &in, 4);
                                ADD_FAILURE() << "sample " << x << " of row " << y << ", bits " << std::hex << i << ", gave " << a
                                              << ", not " << b;
                            }
                        }
                    EXPECT_EQ(wrong, 0);
                    EXPECT_TRUE(out.padIntact());
                    if (!inPlace) {
                        EXPECT_EQ(src.bytes, before.bytes) << "the source stays";
                    }
                }
    }
}

// With 4 levels (searched in the lanes) and 200 (values from the byte
// planes); then 200 levels whose values' lines are not exact in one
// rounding, on samples from 1 up.
TEST(LutKit, FloatLinesOverUnitLevelsRoundTwiceLikeTheDoubleRule)
{
    struct Case { float first, second, sample; };
    const Case cases[] = {{1, 60, 0x1.15b1e6p-30f}, {2, 61, 0x1.15b1e6p-29f}, {4, 63, 0x1.15b1e6p-28f}};
    for (int count : {4, 200})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << count << " levels, " << c.first << " to " << c.second);
            Table<Ipp32f> t{{{0.f, 1.f, 2.f, 3.f}}, {{c.first, c.second, 5.f, 9.f}}};
            for (int k = 4; k < count; ++k) {
                t.levels[0].push_back(float(k));
                t.values[0].push_back(float((5 + 4 * k) % 97));
            }
            std::vector<unsigned char> spec;
            ASSERT_EQ(makeSpec<Ipp32f>(ippLinear, 1, t, spec), ippStsNoErr);
            const std::vector<double> lv = asDouble(t.levels[0]), vl = asDouble(t.values[0]);
            std::vector<float> in(128), out(128);
            for (std::size_t x = 0; x < in.size(); ++x)
                in[x] = 1.f + float(x % 16) / 8;
            in[5] = c.sample;
            ASSERT_EQ(ippiLUT_32f_C1R(in.data(), 512, out.data(), 512, IppiSize{128, 1}, reinterpret_cast<IppiLUT_Spec*>(spec.data())),
                      ippStsNoErr);
            EXPECT_EQ(out[5], c.first);
            for (std::size_t x = 0; x < in.size(); ++x)
                EXPECT_EQ(out[x], ruleResult<Ipp32f>(ippLinear, lv, vl, in[x])) << "sample " << x << ": " << in[x];
        }
    std::mt19937 gen(83);
    // Values a walk of steps of 2^-10 up to 2^11 away (every rise a float,
    // a line's point may need more bits than the values), and sevenths (rises
    // that are no floats).
    for (bool walk : {true, false}) {
        SCOPED_TRACE(walk ? "a walk" : "sevenths");
        Table<Ipp32f> fine{{{}}, {{}}};
        double value = 3000;
        for (int k = 0; k < 200; ++k) {
            fine.levels[0].push_back(float(k));
            fine.values[0].push_back(walk ? float(value) : float(gen() % 1000000) / 7);
            value += std::ldexp(double(int(gen() % (1u << 22)) - (1 << 21)), -10);
        }
        std::vector<unsigned char> spec;
        ASSERT_EQ(makeSpec<Ipp32f>(ippLinear, 1, fine, spec), ippStsNoErr);
        const std::vector<double> lv = asDouble(fine.levels[0]), vl = asDouble(fine.values[0]);
        std::uniform_real_distribution<double> across(1, 199);
        std::vector<float> in(4096), out(4096);
        for (float& v : in)
            v = float(across(gen));
        ASSERT_EQ(ippiLUT_32f_C1R(in.data(), 4 * 4096, out.data(), 4 * 4096, IppiSize{4096, 1},
                                  reinterpret_cast<IppiLUT_Spec*>(spec.data())),
                  ippStsNoErr);
        int wrong = 0;
        for (std::size_t x = 0; x < in.size(); ++x)
            if (out[x] != ruleResult<Ipp32f>(ippLinear, lv, vl, in[x]) && ++wrong <= 3)
                ADD_FAILURE() << "sample " << in[x] << " gives " << out[x];
    }
}

TEST(LutKit, HandComputedTiesAndEnds)
{
    // Linear between (0, 0) and (2, 1) meets 0.5 at 1: ties go to even; the
    // cubic through x^3 at 0 .. 3 is x^3 itself, also in the last interval,
    // where its window cannot move on; three levels give the parabola.
    struct Row { const char* name; int mode; std::vector<Ipp32s> levels, values; int in, want; };
    const Row rows[] = {
        {"linear tie to even below", ippLinear, {0, 2, 4}, {0, 1, 2}, 1, 0},
        {"linear tie to even above", ippLinear, {0, 2, 4}, {0, 1, 2}, 3, 2},
        {"linear saturates", ippLinear, {0, 10}, {0, 1000}, 5, 255},
        {"cubic inside", ippCubic, {0, 1, 2, 3, 4}, {0, 1, 8, 27, 64}, 2, 8},
        {"nearest at a level", ippNearest, {0, 1, 2, 3}, {9, 8, 7, 6}, 2, 7},
        {"at the last level unchanged", ippCubic, {0, 1, 2, 3}, {0, 1, 8, 27}, 3, 3},
        {"below the first level unchanged", ippLinear, {5, 9}, {0, 100}, 4, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Table<Ipp8u> t{{r.levels}, {r.values}};
        std::vector<unsigned char> spec;
        ASSERT_EQ(makeSpec<Ipp8u>(r.mode, 1, t, spec), ippStsNoErr);
        Ipp8u v = Ipp8u(r.in), out = 0;
        ASSERT_EQ(ippiLUT_8u_C1R(&v, 1, &out, 1, IppiSize{1, 1}, reinterpret_cast<IppiLUT_Spec*>(spec.data())), ippStsNoErr);
        EXPECT_EQ(out, r.want);
    }
    // Floats: x^3 at levels 0 .. 4 and a stray value at 5, which only
    // windows reaching level 5 see; the parabola of three levels at 1.5.
    struct FloatRow { const char* name; std::vector<Ipp32f> levels, values; float in, want; };
    const std::vector<Ipp32f> six = {0, 1, 2, 3, 4, 5}, cubes = {0, 1, 8, 27, 64, -1000};
    const FloatRow frows[] = {
        {"window 1 .. 4 around 2.5", six, cubes, 2.5f, 15.625f},
        {"window kept at 0 .. 3 in the first interval", six, cubes, 0.5f, 0.125f},
        {"x^3 through four levels in their last interval", {0, 1, 2, 3}, {0, 1, 8, 27}, 2.5f, 15.625f},
        {"parabola of three levels", {0, 1, 2}, {0, 1, 4}, 1.5f, 2.25f},
    };
    for (const FloatRow& r : frows) {
        SCOPED_TRACE(r.name);
        Table<Ipp32f> t{{r.levels}, {r.values}};
        std::vector<unsigned char> spec;
        ASSERT_EQ(makeSpec<Ipp32f>(ippCubic, 1, t, spec), ippStsNoErr);
        float v = r.in;
        ASSERT_EQ(ippiLUT_32f_C1IR(&v, 4, IppiSize{1, 1}, reinterpret_cast<IppiLUT_Spec*>(spec.data())), ippStsNoErr);
        EXPECT_FLOAT_EQ(v, r.want);
    }
}

TEST(LutKit, RefusesBadLevelsInterpolationsAndChannels)
{
    const IppiSize roi{4, 4};
    int size = 0;
    int two[1] = {2}, many8[1] = {257}, many16[1] = {65537}, one[1] = {1};
    struct Row { const char* name; IppiInterpolationType mode; IppDataType type; IppChannels ch; int* counts; IppStatus want; };
    const Row rows[] = {
        {"interpolation 3 is none", IppiInterpolationType(3), ipp8u, ippC1, two, ippStsBadArgErr},
        {"one level", ippNearest, ipp16u, ippC1, one, ippStsBadArgErr},
        {"257 levels of bytes", ippLinear, ipp8u, ippC1, many8, ippStsBadArgErr},
        {"65537 levels of 16 bits", ippLinear, ipp16s, ippC1, many16, ippStsBadArgErr},
        {"65537 levels of floats", ippCubic, ipp32f, ippC1, many16, ippStsBadArgErr},
        {"16 bits take one channel", ippNearest, ipp16u, ippC3, two, ippStsBadArgErr},
        {"floats take one channel", ippNearest, ipp32f, ippC4, two, ippStsBadArgErr},
        {"no such data type", ippNearest, IppDataType(2), ippC1, two, ippStsBadArgErr},
        {"65536 levels of 16 bits", ippCubic, ipp16u, ippC1, nullptr, ippStsNoErr},
    };
    int full[1] = {65536};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ippiLUT_GetSize(r.mode, r.type, r.ch, roi, r.counts ? r.counts : full, &size), r.want);
    }

    // Init refuses levels that do not rise (NaN among float levels
    // included) and writes nothing into the specification.
    std::vector<unsigned char> spec;
    EXPECT_EQ(makeSpec<Ipp16u>(ippLinear, 1, Table<Ipp16u>{{{0, 5, 5}}, {{1, 2, 3}}}, spec), ippStsBadArgErr);
    EXPECT_EQ(std::count(spec.begin(), spec.end(), 0), std::ptrdiff_t(spec.size()));
    EXPECT_EQ(makeSpec<Ipp16s>(ippCubic, 1, Table<Ipp16s>{{{3, 2}}, {{1, 2}}}, spec), ippStsBadArgErr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(makeSpec<Ipp32f>(ippNearest, 1, Table<Ipp32f>{{{0.f, nan, 2.f}}, {{1.f, 2.f, 3.f}}}, spec), ippStsBadArgErr);
}

TEST(LutKit, BadStepsAndForeignSpecificationsWriteNothing)
{
    std::vector<unsigned char> spec8, spec16, spec32;
    ASSERT_EQ(makeSpec<Ipp8u>(ippLinear, 1, Table<Ipp8u>{{{0, 255}}, {{255, 0}}}, spec8), ippStsNoErr);
    ASSERT_EQ(makeSpec<Ipp16u>(ippLinear, 1, Table<Ipp16u>{{{0, 60000}}, {{60000, 0}}}, spec16), ippStsNoErr);
    ASSERT_EQ(makeSpec<Ipp32f>(ippLinear, 1, Table<Ipp32f>{{{0.f, 9.f}}, {{9.f, 0.f}}}, spec32), ippStsNoErr);
    Plane<Ipp8u> p8(4, 2, 1);
    Plane<Ipp16u> p16(4, 2, 1);
    Plane<Ipp32f> p32(4, 2, 1);
    kitfill::fillSmall(p8, 1, 9);
    kitfill::fillSmall(p16, 2, 9);
    kitfill::fillSmall(p32, 3, 9);
    const auto b8 = p8.bytes, b16 = p16.bytes, b32 = p32.bytes;
    auto s = [](std::vector<unsigned char>& v) { return reinterpret_cast<IppiLUT_Spec*>(v.data()); };
    struct Row { const char* name; IppStatus got, want; };
    const Row rows[] = {
        {"8u step too small", ippiLUT_8u_C1IR(p8.data(), 3, p8.roi(), s(spec8)), ippStsStepErr},
        {"8u destination step too small", ippiLUT_8u_C1R(p8.data(), p8.step, p8.data(), 3, p8.roi(), s(spec8)), ippStsStepErr},
        {"a one-channel table on four channels", ippiLUT_8u_C4IR(p8.data(), p8.step, IppiSize{1, 2}, s(spec8)), ippStsContextMatchErr},
        {"16u step too small", ippiLUT_16u_C1IR(p16.data(), 7, p16.roi(), s(spec16)), ippStsStepErr},
        {"a 16u table on 16s", ippiLUT_16s_C1IR(reinterpret_cast<Ipp16s*>(p16.data()), p16.step, p16.roi(), s(spec16)),
         ippStsContextMatchErr},
        {"a byte table on floats", ippiLUT_32f_C1IR(p32.data(), p32.step, p32.roi(), s(spec8)), ippStsContextMatchErr},
        {"32f step too small", ippiLUT_32f_C1R(p32.data(), 15, p32.data(), p32.step, p32.roi(), s(spec32)), ippStsStepErr},
        {"no specification", ippiLUT_32f_C1IR(p32.data(), p32.step, p32.roi(), nullptr), ippStsNullPtrErr},
        {"empty region", ippiLUT_16u_C1IR(p16.data(), p16.step, IppiSize{0, 2}, s(spec16)), ippStsSizeErr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.got, r.want);
    }
    EXPECT_EQ(p8.bytes, b8);
    EXPECT_EQ(p16.bytes, b16);
    EXPECT_EQ(p32.bytes, b32);

    // A specification moved to another alignment is refused, not misread.
    std::vector<unsigned char> moved(spec16.size() + 1);
    std::memcpy(moved.data() + 1, spec16.data(), spec16.size());
    EXPECT_EQ(ippiLUT_16u_C1IR(p16.data(), p16.step, p16.roi(), reinterpret_cast<IppiLUT_Spec*>(moved.data() + 1)),
              ippStsContextMatchErr);
    EXPECT_EQ(p16.bytes, b16);
}

// Init aligns its tables inside the caller's buffer, wherever that starts,
// within the size GetSize reported: every byte past it stays as it was, at
// each of 64 start offsets, for tables of each layout (dense, packed
// lines, nodes, pairs, float levels with and without interval records).
TEST(LutKit, InitWritesOnlyInsideTheReportedSizeAtEveryBufferOffset)
{
    std::mt19937 gen(67);
    const auto floats = [&](int n) {
        Table<Ipp32f> t{{{}}, {{}}};
        for (int k = 0; k < n; ++k) {
            t.levels[0].push_back(float(k) * 0.25f);
            t.values[0].push_back(float(gen() % 1000));
        }
        return t;
    };
    Table<Ipp16u> grid{{{}}, {{}}};
    for (int v = 0; v <= 65536; v += 16) {
        grid.levels[0].push_back(v);
        grid.values[0].push_back(65536 - v);
    }
    Table<Ipp16u> curve{{{}}, {{}}};
    for (int v = 0; v <= 65536; v += 16) {
        curve.levels[0].push_back(v);
        curve.values[0].push_back(int(std::lround(65535 * std::pow(v / 65536.0, 1 / 2.2))));
    }
    // Integer tables hold 32-bit levels and values whatever their type.
    const Table<Ipp16u> bytes{{{0, 255}}, {{255, 0}}};
    const Table<Ipp32f> two = floats(2), searched = floats(256), records = floats(257), many = floats(4097);
    struct Row { const char* name; IppDataType type; int mode; const void* table; };
    const Row rows[] = {{"8u", ipp8u, ippLinear, &bytes},
                        {"16u packed lines", ipp16u, ippLinear, &grid},
                        {"16u nodes", ipp16u, ippLinear, &curve},
                        {"16u blocks", ipp16u, ippNearest, &grid},
                        {"16u cubic as pairs", ipp16u, ippCubic, &grid},
                        {"32f two levels", ipp32f, ippLinear, &two},
                        {"32f 256 levels", ipp32f, ippNearest, &searched},
                        {"32f 257 levels", ipp32f, ippLinear, &records},
                        {"32f 4097 levels", ipp32f, ippCubic, &many}};
    const auto init = [](const Row& r, IppiLUT_Spec* spec, int* size) {
        const IppiSize roi{8, 8};
        const auto mode = IppiInterpolationType(r.mode);
        if (r.type == ipp32f) {
            const auto& t = *static_cast<const Table<Ipp32f>*>(r.table);
            int count = int(t.levels[0].size());
            const Ipp32f* lv[1] = {t.levels[0].data()};
            const Ipp32f* vl[1] = {t.values[0].data()};
            if (spec == nullptr)
                return ippiLUT_GetSize(mode, ipp32f, ippC1, roi, &count, size);
            return ippiLUT_Init_32f(mode, ippC1, roi, vl, lv, &count, spec);
        }
        const auto& t = *static_cast<const Table<Ipp16u>*>(r.table);
        int count = int(t.levels[0].size());
        const Ipp32s* lv[1] = {t.levels[0].data()};
        const Ipp32s* vl[1] = {t.values[0].data()};
        if (spec == nullptr)
            return ippiLUT_GetSize(mode, r.type, ippC1, roi, &count, size);
        return r.type == ipp8u ? ippiLUT_Init_8u(mode, ippC1, roi, vl, lv, &count, spec)
                               : ippiLUT_Init_16u(mode, ippC1, roi, vl, lv, &count, spec);
    };
    for (const Row& r : rows) {
        int size = 0;
        ASSERT_EQ(init(r, nullptr, &size), ippStsNoErr) << r.name;
        for (int offset = 0; offset < 64; ++offset) {
            SCOPED_TRACE(testing::Message() << r.name << ", offset " << offset);
            std::vector<unsigned char> buffer(std::size_t(size) + 128, 0xA5);
            ASSERT_EQ(init(r, reinterpret_cast<IppiLUT_Spec*>(buffer.data() + offset), nullptr), ippStsNoErr);
            const auto past = std::find_if(buffer.begin() + offset + size, buffer.end(), [](unsigned char b) { return b != 0xA5; });
            EXPECT_TRUE(past == buffer.end()) << "byte " << (past - buffer.begin() - offset) << " of " << size << " written";
            EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + offset, [](unsigned char b) { return b == 0xA5; }));
        }
    }
}

TEST(SignalConvert, FloatsBecomeScaledSaturatedInt32ByTheRoundMode)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row { const char* name; float in; IppRoundMode mode; int scale; Ipp32s want; };
    const Row rows[] = {
        {"nearest tie to even down", 2.5f, ippRndNear, 0, 2},
        {"nearest tie to even up", 3.5f, ippRndNear, 0, 4},
        {"mode 16 is nearest", 2.5f, IppRoundMode(16), 0, 2},
        {"mode 16 negative tie", -2.5f, IppRoundMode(16), 0, -2},
        {"toward zero", -2.7f, ippRndZero, 0, -2},
        {"financial tie away from zero", -2.5f, ippRndFinancial, 0, -3},
        {"scale factor halves", 7.0f, ippRndNear, 1, 4},
        {"negative scale factor doubles", 1.25f, ippRndNear, -2, 5},
        {"saturates high", 3e9f, ippRndNear, 0, std::numeric_limits<Ipp32s>::max()},
        {"saturates low", -3e9f, ippRndZero, 0, std::numeric_limits<Ipp32s>::min()},
        {"NaN gives 0", nan, ippRndNear, 0, 0},
        {"level 65535 exact", 65535.0f, IppRoundMode(16), 0, 65535},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Ipp32s out = 12345;
        ASSERT_EQ(ippsConvert_32f32s_Sfs(&r.in, &out, 1, r.mode, r.scale), ippStsNoErr);
        EXPECT_EQ(out, r.want);
    }
    const float src[2] = {1.f, 2.f};
    Ipp32s dst[2] = {7, 7};
    EXPECT_EQ(ippsConvert_32f32s_Sfs(src, dst, 2, IppRoundMode(3), 0), ippStsBadArgErr);
    EXPECT_EQ(ippsConvert_32f32s_Sfs(src, dst, 0, ippRndNear, 0), ippStsSizeErr);
    EXPECT_EQ(ippsConvert_32f32s_Sfs(nullptr, dst, 2, ippRndNear, 0), ippStsNullPtrErr);
    EXPECT_EQ(dst[0], 7);
    EXPECT_EQ(dst[1], 7);
}

} // namespace
