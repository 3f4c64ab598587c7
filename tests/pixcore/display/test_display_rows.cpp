// The display rows of the one-value types against their per-pixel rules,
// over every tail length of the vector rows (widths 1..67), the shown
// channel of a two-channel image, and ranges that reach each lane path: the
// UInt16 shifts below 16 and from 16 to 24; SInt16 spans whose
// halves need patches or the table; floating values with NaN and infinities.
#include "displayTestSupport.h"

#include <ipp/ippi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

using namespace disptest;

namespace {

// The display multiplier: m = trunc(2^k * s) with 2^k the smallest power of
// two that lifts s to threshold, k at most 31; a scale that is no finite
// positive number or exceeds top gives top with k = 0.
void multiplierOf(double s, double threshold, unsigned int top, unsigned int& m, int& k)
{
    k = 0;
    if (!(s > 0.0) || !std::isfinite(s) || s >= double(top)) {
        m = top;
        return;
    }
    double c = 1.0;
    while (c * s < threshold && k < 31) {
        c *= 2.0;
        ++k;
    }
    m = c * s >= double(top) ? top : unsigned(std::trunc(c * s));
}

// The bytes of the kit's separate steps for one value.
unsigned char unsigned8Rule(unsigned char v, const cRange<double>& r)
{
    unsigned int m = 0;
    int k = 0;
    multiplierOf(255.0 / (r.getMax() - r.getMin()), 128, 255, m, k);
    Ipp8u d = 0;
    ippiSubC_8u_C1RSfs(&v, 1, Ipp8u(std::trunc(r.getMin())), &d, 1, {1, 1}, 0);
    ippiMulC_8u_C1IRSfs(Ipp8u(m), &d, 1, {1, 1}, k);
    return d;
}

unsigned char unsigned16Rule(unsigned short v, const cRange<double>& r)
{
    unsigned int m = 0;
    int k = 0;
    multiplierOf(255.0 / (r.getMax() - r.getMin()), 32768, 65535, m, k);
    Ipp16u w = 0;
    ippiSubC_16u_C1RSfs(&v, 2, Ipp16u(std::trunc(r.getMin())), &w, 2, {1, 1}, 0);
    ippiMulC_16u_C1IRSfs(Ipp16u(m), &w, 2, {1, 1}, k);
    Ipp8u d = 0;
    ippiConvert_16u8u_C1R(&w, 2, &d, 1, {1, 1});
    return d;
}

unsigned char float32Rule(float v, const cRange<double>& r)
{
    float w = 0;
    ippiSubC_32f_C1R(&v, 4, float(r.getMin()), &w, 4, {1, 1});
    ippiMulC_32f_C1IR(float(255.0 / (r.getMax() - r.getMin())), &w, 4, {1, 1});
    Ipp8u d = 0;
    ippiConvert_32f8u_C1R(&w, 4, &d, 1, {1, 1}, ippRndNear);
    return d;
}

// At or below the truncated minimum 0, at or above the truncated maximum
// 255, between them qRound((v - min) / ((max - min) / 255)).
unsigned char signed16Rule(short v, const cRange<double>& r)
{
    const short lo = short(std::trunc(r.getMin())), hi = short(std::trunc(r.getMax()));
    if (v <= lo)
        return 0;
    if (v >= hi)
        return 255;
    const double q = (double(v) - r.getMin()) / ((r.getMax() - r.getMin()) / 255.0);
    return static_cast<unsigned char>(qRound(q < 0.0 ? 0.0 : (q > 255.0 ? 255.0 : q)));
}

// The same rule for any integer type, rounded (qRound) or truncated.
template <typename T>
unsigned char integerRule(T v, const cRange<double>& r, bool round)
{
    const long long lo = (long long)std::trunc(r.getMin()), hi = (long long)std::trunc(r.getMax());
    if ((long long)v <= lo)
        return 0;
    if ((long long)v >= hi)
        return 255;
    const double q = (double(v) - r.getMin()) / ((r.getMax() - r.getMin()) / 255.0);
    const double c = q < 0.0 ? 0.0 : (q > 255.0 ? 255.0 : q);
    return static_cast<unsigned char>(round ? qRound(c) : int(c));
}

// Clamped into the range (NaN as the maximum), scaled, qRound.
unsigned char float64Rule(double v, const cRange<double>& r)
{
    const double c = std::isnan(v) ? r.getMax() : std::min(std::max(v, r.getMin()), r.getMax());
    const double q = (c - r.getMin()) * (255.0 / (r.getMax() - r.getMin()));
    return static_cast<unsigned char>(qRound(q < 0.0 ? 0.0 : (q > 255.0 ? 255.0 : q)));
}

// Random values of T; integers half over the whole type, half around the
// range shown; floating values mostly inside [-2, 2] with a share of NaN,
// infinities and exact halves of the display steps.
template <typename T>
T valueOf(std::mt19937& rng, const cRange<double>& range)
{
    if constexpr (std::is_floating_point<T>::value) {
        const std::uint32_t r = rng();
        switch (r % 16) {
        case 0: return std::numeric_limits<T>::quiet_NaN();
        case 1: return std::numeric_limits<T>::infinity();
        case 2: return -std::numeric_limits<T>::infinity();
        case 3: return T((int(r >> 8) % 512) + 0.5) / T(255);
        default: return T(std::uniform_real_distribution<double>(-2.0, 2.0)(rng));
        }
    } else {
        const long long lowest = std::numeric_limits<T>::lowest(), top = std::numeric_limits<T>::max();
        if (rng() % 2)
            return static_cast<T>(std::uniform_int_distribution<long long>(lowest, top)(rng));
        const long long lo = std::max(lowest, (long long)std::trunc(range.getMin()) - 2);
        const long long hi = std::min(top, (long long)std::trunc(range.getMax()) + 2);
        return static_cast<T>(std::uniform_int_distribution<long long>(lo, hi)(rng));
    }
}

template <typename T, typename Rule>
void checkRows(cImgType::ImageTypes id, const std::vector<cRange<double>>& ranges, Rule rule)
{
    std::mt19937 rng(46);
    for (unsigned int channels : {1u, 2u}) {
        for (const cRange<double>& range : ranges) {
            for (unsigned int width = 1; width <= 67; ++width) {
                SCOPED_TRACE(std::to_string(channels) + " channels, range " + std::to_string(range.getMin()) + " .. "
                             + std::to_string(range.getMax()) + ", width " + std::to_string(width));
                const cImg img = imageFrom<T>(id, width, 3, channels, [&](unsigned, unsigned, unsigned) { return valueOf<T>(rng, range); });
                auto type = typeOf(id, channels);
                type->setRange(range);
                // The type keeps the range inside its values.
                const cRange<double> shownRange = type->getRange();
                if (channels > 1)
                    type->setStyle(type->getStyleList().value(1));
                const QImage shown = type->makeDisplayImage(img);
                ASSERT_FALSE(shown.isNull());
                int wrong = 0;
                for (unsigned int y = 0; y < 3; ++y)
                    for (unsigned int x = 0; x < width; ++x) {
                        const T v = img.getConstLine<T>(y)[x * channels + channels - 1];
                        const int want = rule(v, shownRange), got = shown.constScanLine(int(y))[x];
                        if (want != got && ++wrong <= 3)
                            ADD_FAILURE() << "value " << double(v) << " at " << x << ", " << y << ": " << got
                                          << " instead of " << want;
                    }
            }
        }
    }
}

TEST(DisplayRows, UInt8RowsGiveTheKitStepsBytes)
{
    // k = 0 (a span of one value) and the shifts of the other spans.
    checkRows<unsigned char>(cImgType::UInt8, {{0, 255}, {0, 100}, {37, 38}, {10, 200}, {0, 1}}, unsigned8Rule);
}

TEST(DisplayRows, UInt16RowsGiveTheKitStepsBytes)
{
    // k below 16 and from 16 to 24 (the 16-bit lanes), on both sides of 16.
    checkRows<unsigned short>(cImgType::UInt16,
                              {{0, 65535}, {1000, 2000}, {0, 300}, {40000, 40001}, {123, 60000}, {0, 511}, {0, 512}},
                              unsigned16Rule);
}

TEST(DisplayRows, SInt16RowsGiveThePerPixelRule)
{
    // Spans the single-precision lanes meet exactly, spans where they miss
    // one, four or seven values (patched) and 11 or 16 (the table), the
    // fixed-point lanes taking those they meet exactly first, spans
    // of at most 256 values (looked up in byte lanes where it can), the
    // whole scale, and spans of one and two values; two spans one after the
    // other with the same truncated bounds (a plan kept for the first must
    // not serve the second).
    const std::vector<cRange<double>> ranges = {
        {-100, 100}, {-32768, 32767},    {-1000.5, 999.25}, {-1834, -330},   {-1441.2, 1244.8}, {-1441.7, 1244.3},
        {-4972.8, -4360.8}, {0, 1},      {5, 7},            {-7, 40},        {-26565.5, 3299.5}, {18061, 23071},
        {6093.5, 6318.5},
        // Spans of 128, 129, 256 and 257 values (the byte lanes' halves and
        // their limit) and two with the same truncated bounds.
        {-64, 63.5},        {-64, 64},   {0, 255},          {0, 256},        {-300.5, -45.25}, {32511, 32767},
        {-64.2, 63.9},      {-64.7, 63.4}};
    checkRows<short>(cImgType::SInt16, ranges, signed16Rule);
    // Every value from two below a range to two above it in one row, so that
    // each patched value is met.
    for (const cRange<double>& range : ranges) {
        SCOPED_TRACE("every value of " + std::to_string(range.getMin()) + " .. " + std::to_string(range.getMax()));
        const long long first = std::max(-32768LL, (long long)std::trunc(range.getMin()) - 2);
        const long long last = std::min(32767LL, (long long)std::trunc(range.getMax()) + 2);
        const cImg img = imageFrom<short>(cImgType::SInt16, unsigned(last - first + 1), 1, 1,
                                          [&](unsigned x, unsigned, unsigned) { return short(first + x); });
        auto type = typeOf(cImgType::SInt16, 1);
        type->setRange(range);
        const QImage shown = type->makeDisplayImage(img);
        ASSERT_FALSE(shown.isNull());
        int wrong = 0;
        for (long long v = first; v <= last; ++v) {
            const int want = signed16Rule(short(v), type->getRange()), got = shown.constScanLine(0)[v - first];
            if (want != got && ++wrong <= 3)
                ADD_FAILURE() << "value " << v << ": " << got << " instead of " << want;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The values on one range in three layouts, gamma off and on: one row;
// rows of 64 lying end to end (the display then runs them as one); and rows
// of 131 values in a view whose rows are padded, so that neither the
// image's rows nor the shown rows lie end to end.
template <typename T, typename Rule>
void checkValues(cImgType::ImageTypes id, const std::vector<T>& values, const cRange<double>& range, Rule rule)
{
    const unsigned int n = unsigned(values.size());
    auto value = [&](unsigned int x, unsigned int y, unsigned int width) { return values[(y * width + x) % n]; };
    struct Layout
    {
        const char* name;
        unsigned int width;
        bool padded;
    };
    for (const Layout& layout : {Layout{"one row", n, false}, Layout{"end to end", 64, false}, Layout{"padded", 131, true}}) {
        SCOPED_TRACE(std::string(layout.name) + ", range " + std::to_string(range.getMin()) + " .. " +
                     std::to_string(range.getMax()));
        const unsigned int w = layout.width, h = (n + w - 1) / w;
        cImg img;
        auto buffer = std::make_shared<PaddedBuffer>();
        if (layout.padded) {
            img = paddedImage(id, w, h, 1, sizeof(T), (w + 7) * sizeof(T), buffer, 0x5a);
            for (unsigned int y = 0; y < h; ++y)
                for (unsigned int x = 0; x < w; ++x)
                    img.getLine<T>(y)[x] = value(x, y, w);
        } else {
            img = imageFrom<T>(id, w, h, 1, [&](unsigned x, unsigned y, unsigned) { return value(x, y, w); });
        }
        for (double gamma : {1.0, 2.2}) {
            SCOPED_TRACE("gamma " + std::to_string(gamma));
            auto type = typeOf(id, 1);
            type->setRange(range);
            type->setGamma(gamma);
            const QImage shown = type->makeDisplayImage(img);
            ASSERT_FALSE(shown.isNull());
            // With gamma the rule's bytes pass the same gamma step: that of
            // a UInt8 image shown on its whole scale (which shows each byte
            // as it is).
            const cImg ruled = imageFrom<unsigned char>(cImgType::UInt8, w, h, 1, [&](unsigned x, unsigned y, unsigned) {
                return rule(img.getConstLine<T>(y)[x], type->getRange());
            });
            auto bytes = typeOf(cImgType::UInt8, 1);
            bytes->setRange(cRange<double>(0, 255));
            bytes->setGamma(gamma);
            const QImage want = gamma == 1.0 ? QImage() : bytes->makeDisplayImage(ruled);
            int wrong = 0;
            for (unsigned int y = 0; y < h; ++y)
                for (unsigned int x = 0; x < w; ++x) {
                    const T v = img.getConstLine<T>(y)[x];
                    const int expected = gamma == 1.0 ? ruled.getConstLine<unsigned char>(y)[x] : want.constScanLine(int(y))[x];
                    const int got = shown.constScanLine(int(y))[x];
                    if (expected != got && ++wrong <= 3)
                        ADD_FAILURE() << "value " << (long long)v << " at " << x << ", " << y << ": " << got
                                      << " instead of " << expected;
                }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(DisplayRows, SInt8RowsGiveThePerPixelRuleForEveryValue)
{
    // The whole scale, inner spans, spans of one and two values, a span
    // with fractional bounds either side, one at each end of the scale and
    // a reversed one.
    const std::vector<cRange<double>> ranges = {{-128, 127}, {-100, 100}, {0, 1},      {5, 7},       {-7.5, 40.25},
                                                {-1.9, 2.9}, {-128, -120}, {120, 127}, {-64.2, 63.9}, {30, 10}};
    auto rule = [](signed char v, const cRange<double>& r) { return integerRule<signed char>(v, r, true); };
    checkRows<signed char>(cImgType::SInt8, ranges, rule);
    std::vector<signed char> every;
    for (int v = -128; v < 128; ++v)
        every.push_back(static_cast<signed char>(v));
    for (const cRange<double>& range : ranges)
        checkValues<signed char>(cImgType::SInt8, every, range, rule);
}

// The values that decide a 32-bit display: the ends of the type, the
// range's ends and their neighbours, and the values around each of the 255
// points where the rule's byte steps up, plus a few anywhere.
template <typename T>
std::vector<T> edgesOf(const cRange<double>& range, bool round)
{
    const long long lowest = std::numeric_limits<T>::lowest(), top = std::numeric_limits<T>::max();
    std::vector<long long> at = {lowest, lowest + 1, top - 1, top, 0};
    for (const double bound : {range.getMin(), range.getMax()})
        for (int j = -2; j <= 2; ++j)
            at.push_back((long long)std::trunc(bound) + j);
    const double div = (range.getMax() - range.getMin()) / 255.0;
    for (int b = 1; b <= 255; ++b) {
        const long long edge = (long long)std::floor(range.getMin() + (b - (round ? 0.5 : 0.0)) * div);
        for (int j = -1; j <= 1; ++j)
            at.push_back(edge + j);
    }
    std::mt19937 rng(46);
    for (int j = 0; j < 40; ++j)
        at.push_back(std::uniform_int_distribution<long long>(lowest, top)(rng));
    std::vector<T> values;
    for (long long v : at)
        values.push_back(static_cast<T>(std::min(top, std::max(lowest, v))));
    return values;
}

template <typename T>
void checkInt32(cImgType::ImageTypes id, const std::vector<cRange<double>>& ranges, bool round)
{
    auto rule = [round](T v, const cRange<double>& r) { return integerRule<T>(v, r, round); };
    checkRows<T>(id, ranges, rule);
    for (const cRange<double>& range : ranges)
        checkValues<T>(id, edgesOf<T>(range, round), range, rule);
}

TEST(DisplayRows, SInt32RowsGiveTheTruncatingRule)
{
    // Spans whose steps start on exact values (the scale a whole number of
    // values per byte, or the bounds integral with ties at whole steps),
    // fractional bounds, the whole scale and its ends, spans of one, two
    // and three values (the rule itself for the shortest).
    checkInt32<int>(cImgType::SInt32,
                    {{-1e6, 1e6}, {-2147483648.0, 2147483647.0}, {0, 255}, {0, 510}, {100, 100 + 255 * 3}, {-1785, 0},
                     {0, 1}, {5, 7}, {5, 8}, {2.5, 300.75}, {-1000.5, 999.25}, {-2147483648.0, -2147482648.0},
                     {2147483000.0, 2147483647.0}, {-7.9, 1e9 + 0.3}, {-257698038.0, -257268535.0}},
                    false);
}

TEST(DisplayRows, UInt32RowsGiveTheRoundingRule)
{
    checkInt32<unsigned int>(cImgType::UInt32,
                             {{0, 1e6}, {0, 4294967295.0}, {0, 255}, {0, 510}, {1, 256}, {10, 10 + 255 * 4}, {3.5, 1e5},
                              {4294967000.0, 4294967295.0}, {0, 1}, {5, 7}, {0.4, 2.6}, {1932735283.0, 1933164780.0}},
                             true);
}

TEST(DisplayRows, Float32RowsGiveTheKitStepsBytes)
{
    checkRows<float>(cImgType::Float32, {{0, 1}, {-1, 1}, {-2, 0.5}, {0.25, 0.25}}, float32Rule);
}

TEST(DisplayRows, Float64RowsGiveTheClampRule)
{
    // Spans whose bounds are no binary fractions and a tiny one (a huge
    // factor): the lanes leave out the bounds on the scaled value for a span
    // taken whole.
    checkRows<double>(cImgType::Float64,
                      {{0, 1}, {-1, 1}, {-2, 0.5}, {-1e300, 1e300}, {0.1, 0.7}, {-1.5, -1.3}, {0.3, 0.3 + 1e-9}},
                      float64Rule);
}

} // namespace
