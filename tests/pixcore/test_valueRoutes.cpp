// Conversions between value types whose full ranges map without a scale of
// their own (the sign flips between unsigned and signed forms, integers and
// doubles onto floats, floats onto doubles, 32-bit integers onto bytes):
// every pixel against the rule written out here, over every 8- and 16-bit
// value or the corners of the wider types, on the full ranges and on inner
// ones, for whole images, rows of every tail length and padded views.
#include "test_convertSupport.h"

#include "basecore/cRect.h"

#include "pixcore/cImageTypeFactory.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <type_traits>
#include <vector>

using namespace convtest;

namespace {

// Clamp to in (upper bound first; a NaN passes), map in double, then store:
// integers saturate, a NaN gives 0, halves round up (qRound64); singles keep
// NaN and infinities and saturate finite values at the largest single.
template <typename D>
D rule(double v, const cRange<double>& in, const cRange<double>& out)
{
    v = v > in.getMax() ? in.getMax() : v;
    v = v < in.getMin() ? in.getMin() : v;
    const double y = (v - in.getMin()) * ((out.getMax() - out.getMin()) / (in.getMax() - in.getMin())) + out.getMin();
    if constexpr (std::is_same<D, double>::value) {
        return y;
    } else if constexpr (std::is_same<D, float>::value) {
        if (!std::isinf(y) && y > double(FLT_MAX))
            return FLT_MAX;
        if (!std::isinf(y) && y < -double(FLT_MAX))
            return -FLT_MAX;
        return float(y);
    } else {
        if (std::isnan(y))
            return 0;
        if (y <= double(std::numeric_limits<D>::min()))
            return std::numeric_limits<D>::min();
        if (y >= double(std::numeric_limits<D>::max()))
            return std::numeric_limits<D>::max();
        return D(qRound64(y));
    }
}

// Every value of a type of up to 16 bits; the ends, 0, +-1, the values where
// a single's rounding or the byte scale's halves fall, and the floating
// specials of the wider types.
template <typename S>
std::vector<S> valuesOf()
{
    std::vector<S> v;
    if constexpr (std::is_integral<S>::value && sizeof(S) <= 2) {
        for (long long i = std::numeric_limits<S>::min(); i <= std::numeric_limits<S>::max(); ++i)
            v.push_back(S(i));
    } else if constexpr (std::is_same<S, int>::value) {
        const int m = std::numeric_limits<int>::min(), M = std::numeric_limits<int>::max();
        v = {m, m + 1, M, M - 1, 0, 1, -1, 2, -2, 16777216, 16777217, 16777218, 16777219, -16777217, -16777219,
             M - 63, M - 64, M - 127, M - 128, m + 64, m + 65, 8421504, 8421505, -8421504, -8421505, 123456789,
             -123456789, 1 << 30, -(1 << 30), 3, 5, 7, 9};
        // Around the byte scale's halves: (v + 2^31) * 255 / (2^32 - 1) = k + 0.5.
        for (int k : {0, 1, 127, 253, 254}) {
            const long long edge = (long long)(std::ceil((k + 0.5) * 4294967295.0 / 255.0)) - 2147483648LL;
            for (long long e = edge - 2; e <= edge + 2; ++e)
                v.push_back(int(e));
        }
    } else {
        const S inf = std::numeric_limits<S>::infinity(), nan = std::numeric_limits<S>::quiet_NaN();
        const S big = std::numeric_limits<S>::max(), tiny = std::numeric_limits<S>::denorm_min();
        v = {S(0), S(-0.0), S(1), S(-1), S(0.5), S(-0.5), big, -big, inf, -inf, nan, -nan, tiny, -tiny,
             std::numeric_limits<S>::min(), S(1e-30), S(3.25), S(-7.75), S(1e30), S(-1e30), S(16777217), S(1e20)};
        if constexpr (std::is_same<S, double>::value) {
            // Past the largest single by less and by more than half its last
            // step; halfway between two singles; a single's denormals.
            const double f = double(FLT_MAX);
            for (double d : {f * (1 + 0x1p-25), f * (1 + 0x1p-23), -f * (1 + 0x1p-25), -f * (1 + 0x1p-23), 1 + 0x1p-24,
                             1 + 0x1.8p-24, 0x1p-149, 0x1p-150, 1e300, -1e300, 1e39, -1e39})
                v.push_back(d);
        }
    }
    return v;
}

template <typename T>
bool sameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

struct Route
{
    const char* name;
    cImgType::ImageTypes from, to;
    void (*check)(const Route&);
};

// Every pixel of the conversion of src against the rule.
template <typename S, typename D>
void expectRule(const cImg& src, cImgType::ImageTypes to, const cMapObj* params, const cRange<double>& in,
                const cRange<double>& out)
{
    cImg dst;
    ASSERT_TRUE(src.convertTo(to, dst, params));
    ASSERT_EQ(dst.getWidth(), src.getWidth());
    ASSERT_EQ(dst.getHeight(), src.getHeight());
    ASSERT_EQ(dst.getNumChannels(), src.getNumChannels());
    int wrong = 0;
    for (unsigned int y = 0; y < src.getHeight(); ++y)
        for (unsigned int x = 0; x < src.getWidth(); ++x)
            for (unsigned int c = 0; c < src.getNumChannels(); ++c) {
                const S v = px<S>(src, x, y, c);
                const D want = rule<D>(double(v), in, out), got = px<D>(dst, x, y, c);
                if (!sameBits(got, want) && ++wrong <= 3)
                    ADD_FAILURE() << "value " << double(v) << " at " << x << "," << y << "," << c << " gives "
                                  << double(got) << ", want " << double(want);
            }
    ASSERT_EQ(wrong, 0);
}

template <typename S, typename D>
void checkRoute(const Route& r)
{
    const std::unique_ptr<cImgType> from(cImageTypeFactory::create(r.from, 1)), to(cImageTypeFactory::create(r.to, 1));
    const bool floating = r.to == cImgType::Float32 || r.to == cImgType::Float64;
    const cRange<double> full = from->getRange(), fullOut = floating ? full : to->getRange();
    // An inner range of each: the rule with a clamp, an offset and a scale.
    const double span = full.getMax() - full.getMin(), outSpan = fullOut.getMax() - fullOut.getMin();
    const cRange<double> inner(std::floor(full.getMin() + span * 0.1), std::floor(full.getMin() + span * 0.6));
    const cRange<double> innerOut(fullOut.getMin() + outSpan * 0.25, fullOut.getMin() + outSpan * 0.5);
    // Small ranges with halves in them: the floating types' own spans are so
    // wide that their inner ranges leave little but 0 (or, for doubles, no
    // finite span at all).
    const cRange<double> small(-100.5, 200.25), smallOut(-3.0, 1000.0);
    struct Case
    {
        const char* name;
        bool params;
        cRange<double> in, out;
    };
    const Case cases[] = {{"full ranges", false, full, fullOut},
                          {"inner ranges", true, inner, innerOut},
                          {"small ranges", true, small, smallOut},
                          // Exact halves: they round up, not to even.
                          {"halves", true, cRange<double>(0.0, 20.0), cRange<double>(0.0, 10.0)},
                          // Values past the largest single; an unbounded output
                          // range, the one way to an infinite result.
                          {"up to 1e300", true, cRange<double>(0.0, 1e300), cRange<double>(0.0, 1e300)},
                          {"unbounded", true, cRange<double>(0.0, 1.0), cRange<double>(0.0, HUGE_VAL)}};
    const std::vector<S> values = valuesOf<S>();
    const auto at = [&](std::size_t i) { return values[i % values.size()]; };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const bool full_ = !k.params;
        const cMapObj given = bothRanges(k.in.getMin(), k.in.getMax(), k.out.getMin(), k.out.getMax());
        const cMapObj* params = k.params ? &given : nullptr;
        cRange<double> in = k.in, out = k.out;
        // A span that does not come out above 0 counts as unset: the full
        // ranges are taken.
        if (!(in.getMax() - in.getMin() > 0.0))
            in = full;
        if (!(out.getMax() - out.getMin() > 0.0))
            out = fullOut;
        // Every value in one continuous image, one and two channels.
        for (unsigned int channels : {1u, 2u}) {
            const unsigned int width = values.size() >= 4096 ? 256u : unsigned(values.size());
            const unsigned int height = unsigned((values.size() + width * channels - 1) / (width * channels));
            const cImg all = makeImg<S>(r.from, width, height, channels, [&](unsigned x, unsigned y, unsigned c) {
                return at((std::size_t(y) * width + x) * channels + c);
            });
            expectRule<S, D>(all, r.to, params, in, out);
            if (full_) {
                cImg dst;
                ASSERT_TRUE(all.convertTo(r.to, dst, params));
                EXPECT_EQ(dst.getImgType()->getRange(), out);
            }
        }
        // Rows of every tail length, whole and as a view inside padding.
        for (unsigned int width = 1; width <= 67; ++width) {
            SCOPED_TRACE(width);
            const cImg big = makeImg<S>(r.from, width + 3, 4, 1, [&](unsigned x, unsigned y, unsigned) {
                return at(std::size_t(y) * 131 + x * 7 + width);
            });
            const cImg view(big, false, cRect<int>(2, 1, int(width), 3));
            expectRule<S, D>(big, r.to, params, in, out);
            expectRule<S, D>(view, r.to, params, in, out);
        }
    }
}

// Names the rows in the test list.
void PrintTo(const Route& r, std::ostream* os)
{
    *os << r.name;
}

class ValueRoutes : public ::testing::TestWithParam<Route>
{
};

TEST_P(ValueRoutes, EveryPixelFollowsTheRule)
{
    GetParam().check(GetParam());
}

const Route kRoutes[] = {
    {"UInt8ToSInt8", cImgType::UInt8, cImgType::SInt8, checkRoute<unsigned char, signed char>},
    {"SInt8ToUInt8", cImgType::SInt8, cImgType::UInt8, checkRoute<signed char, unsigned char>},
    {"UInt16ToSInt16", cImgType::UInt16, cImgType::SInt16, checkRoute<unsigned short, short>},
    {"SInt16ToUInt16", cImgType::SInt16, cImgType::UInt16, checkRoute<short, unsigned short>},
    {"SInt32ToFloat32", cImgType::SInt32, cImgType::Float32, checkRoute<int, float>},
    {"SInt16ToFloat32", cImgType::SInt16, cImgType::Float32, checkRoute<short, float>},
    {"SInt32ToUInt8", cImgType::SInt32, cImgType::UInt8, checkRoute<int, unsigned char>},
    {"Float32ToFloat64", cImgType::Float32, cImgType::Float64, checkRoute<float, double>},
    {"Float64ToFloat32", cImgType::Float64, cImgType::Float32, checkRoute<double, float>},
};

INSTANTIATE_TEST_SUITE_P(Routes, ValueRoutes, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<Route>& info) { return std::string(info.param.name); });

} // namespace
