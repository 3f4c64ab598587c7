// One-sided thresholds and Otsu's level of the kit: every entry point over
// every comparison code against a scalar rule on padded planes (refused
// modes write nothing, AC4 keeps alpha, NaN is copied), and Otsu's level
// against OpenCV's on a table of histograms.
#include "kitFill.h"
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using kitfill::fillSmall;
using kitplane::Plane;

// The five named codes plus 7, which is none of them. Only ippCmpLess and ippCmpGreater are
// expected to run; the other four entries must be refused.
const IppCmpOp kModes[] = {ippCmpLess, ippCmpLessEq, ippCmpEq, ippCmpGreaterEq, ippCmpGreater, IppCmpOp(7)};

// Holds a whole check behind std::function<void()>, so that instances of thresholdCase with
// different sample types and channel counts fit one parameter type. The name becomes part of the
// test's name, so it has to be unique in the suite and made of letters, digits and underscores.
struct Case
{
    std::string name;
    std::function<void()> check;
};

class IppiThresholdCmp : public ::testing::TestWithParam<Case>
{
};

TEST_P(IppiThresholdCmp, EveryModeFollowsTheRuleOrIsRefused)
{
    GetParam().check();
}

// Floats are compared by their bytes because NaN never equals itself under ==. The same comparison
// also tells -0.0 from 0.0, which == would not.
template <typename T>
bool sameValue(T a, T b)
{
    if constexpr (std::is_floating_point<T>::value)
        return std::memcmp(&a, &b, sizeof(T)) == 0; // NaN stays the same NaN
    else
        return a == b;
}

// Channels C of which the first U are thresholded; `run` gets the
// threshold and value arrays (U elements).
template <typename T, int C, int U>
Case thresholdCase(const char* i_name, bool i_withValue,
                   std::function<IppStatus(const T*, int, T*, int, IppiSize, const T*, const T*, IppCmpOp)> i_run)
{
    // Captures by copy: the check runs long after this function has returned, when its parameters
    // are gone.
    return {i_name, [=] {
                T thresholds[3], values[3];
                for (int c = 0; c < 3; ++c) {
                    // Thresholds are 8, 11, 14 and values 100, 101, 102. They differ per channel,
                    // so a channel that used its neighbour's entry would give a wrong sample.
                    thresholds[c] = T(8 + 3 * c);
                    values[c] = T(100 + c);
                }
                for (IppCmpOp mode : kModes) {
                    SCOPED_TRACE(int(mode));
                    // New planes for each mode, so that one mode's output can't pass for the next
                    // one's. A width of 31 is no multiple of a vector step and leaves a tail in
                    // each row.
                    Plane<T> s(31, 4, C), d(31, 4, C, 12);
                    fillSmall(s, 3, 24);
                    // NaN of either sign, in the first channel, which is thresholded in all forms.
                    // Both v < t and v > t are false for it, so the rule below expects it copied
                    // with its sign bit kept.
                    if constexpr (std::is_floating_point<T>::value) {
                        s.at(0, 1, 0) = std::numeric_limits<T>::quiet_NaN();
                        s.at(5, 2, 0) = -std::numeric_limits<T>::quiet_NaN();
                    }
                    fillSmall(d, 4, 200);
                    // Taken before the call: a refused mode is compared with it as a whole, and an
                    // accepted one takes the expected alpha from it.
                    const Plane<T> before = d;
                    const IppStatus st = i_run(s.data(), s.step, d.data(), d.step, s.roi(), thresholds, values, mode);
                    if (mode != ippCmpLess && mode != ippCmpGreater) {
                        EXPECT_EQ(st, ippStsNotSupportedModeErr);
                        // Compares the whole storage rather than only the samples, so a partial
                        // write before the refusal shows too.
                        EXPECT_EQ(d.bytes, before.bytes);
                        continue;
                    }
                    ASSERT_EQ(st, ippStsNoErr);
                    for (int y = 0; y < 4; ++y)
                        for (int x = 0; x < 31; ++x)
                            for (int c = 0; c < C; ++c) {
                                // The cast only allows at() to be called on the const snapshot;
                                // the sample is read, not written.
                                T want = const_cast<Plane<T>&>(before).at(x, y, c); // alpha: untouched
                                if (c < U) {
                                    const T v = s.at(x, y, c);
                                    // Both comparisons are strict, so a sample equal to its
                                    // threshold is kept. With threshold 8 and ippCmpLess, 5
                                    // becomes 8, or 100 in the forms with a value, while 8 and 20
                                    // stay; with ippCmpGreater, 20 is replaced and 5 stays.
                                    const bool hit = mode == ippCmpLess ? v < thresholds[c] : v > thresholds[c];
                                    want = hit ? (i_withValue ? values[c] : thresholds[c]) : v;
                                }
                                ASSERT_TRUE(sameValue(d.at(x, y, c), want)) << x << "," << y << "," << c;
                            }
                    EXPECT_TRUE(d.padIntact());
                }
                // Each call has one bad argument and is valid otherwise, so the status can be put
                // down to that argument: no source, a height of 0, and a step of 1 byte for rows
                // of at least 3.
                Plane<T> s(3, 2, C), d(3, 2, C);
                EXPECT_EQ(i_run(nullptr, s.step, d.data(), d.step, s.roi(), thresholds, values, ippCmpLess), ippStsNullPtrErr);
                EXPECT_EQ(i_run(s.data(), s.step, d.data(), d.step, IppiSize{3, 0}, thresholds, values, ippCmpLess), ippStsSizeErr);
                EXPECT_EQ(i_run(s.data(), 1, d.data(), d.step, s.roi(), thresholds, values, ippCmpLess), ippStsStepErr);
            }};
}

// These four wrap entry points of different shapes in the one signature thresholdCase calls. The
// single-channel forms take their threshold by value, hence *t, the first element; the forms
// without a value leave that parameter unnamed.
#define TRUNC1(F, T) [](const T* s, int ss, T* d, int ds, IppiSize r, const T* t, const T*, IppCmpOp m) { return F(s, ss, d, ds, r, *t, m); }
#define VAL1(F, T) [](const T* s, int ss, T* d, int ds, IppiSize r, const T* t, const T* v, IppCmpOp m) { return F(s, ss, d, ds, r, *t, *v, m); }
// The C3 and AC4 forms take the arrays themselves and read a threshold per colour channel.
#define TRUNC3(F) [](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r, const Ipp8u* t, const Ipp8u*, IppCmpOp m) { return F(s, ss, d, ds, r, t, m); }
#define VAL3(F) [](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r, const Ipp8u* t, const Ipp8u* v, IppCmpOp m) { return F(s, ss, d, ds, r, t, v, m); }

// The template arguments are the sample type, the channels in a pixel and how many of them are
// thresholded: 4, 3 for AC4 leaves the fourth to the alpha check. The flag must agree with the
// wrapper, true for VAL and false for TRUNC, since it picks the expected replacement.
INSTANTIATE_TEST_SUITE_P(
    Variants, IppiThresholdCmp,
    ::testing::Values(
        thresholdCase<Ipp8u, 1, 1>("Threshold_8u_C1R", false, TRUNC1(ippiThreshold_8u_C1R, Ipp8u)),
        thresholdCase<Ipp16u, 1, 1>("Threshold_16u_C1R", false, TRUNC1(ippiThreshold_16u_C1R, Ipp16u)),
        thresholdCase<Ipp16s, 1, 1>("Threshold_16s_C1R", false, TRUNC1(ippiThreshold_16s_C1R, Ipp16s)),
        thresholdCase<Ipp32f, 1, 1>("Threshold_32f_C1R", false, TRUNC1(ippiThreshold_32f_C1R, Ipp32f)),
        thresholdCase<Ipp8u, 3, 3>("Threshold_8u_C3R", false, TRUNC3(ippiThreshold_8u_C3R)),
        thresholdCase<Ipp8u, 4, 3>("Threshold_8u_AC4R", false, TRUNC3(ippiThreshold_8u_AC4R)),
        thresholdCase<Ipp8u, 1, 1>("Threshold_Val_8u_C1R", true, VAL1(ippiThreshold_Val_8u_C1R, Ipp8u)),
        thresholdCase<Ipp16u, 1, 1>("Threshold_Val_16u_C1R", true, VAL1(ippiThreshold_Val_16u_C1R, Ipp16u)),
        thresholdCase<Ipp16s, 1, 1>("Threshold_Val_16s_C1R", true, VAL1(ippiThreshold_Val_16s_C1R, Ipp16s)),
        thresholdCase<Ipp32f, 1, 1>("Threshold_Val_32f_C1R", true, VAL1(ippiThreshold_Val_32f_C1R, Ipp32f)),
        thresholdCase<Ipp8u, 3, 3>("Threshold_Val_8u_C3R", true, VAL3(ippiThreshold_Val_8u_C3R)),
        thresholdCase<Ipp8u, 4, 3>("Threshold_Val_8u_AC4R", true, VAL3(ippiThreshold_Val_8u_AC4R))),
    [](const ::testing::TestParamInfo<Case>& i_info) { return i_info.param.name; });

TEST(IppiThresholdLTValGTVal16s, BelowTheLowerAndAboveTheUpperLevel)
{
    Plane<Ipp16s> s(40, 3, 1), d(40, 3, 1);
    fillSmall(s, 8, 400, -200);
    ASSERT_EQ(ippiThreshold_LTValGTVal_16s_C1R(s.data(), s.step, d.data(), d.step, s.roi(), -50, -1000, 70, 2000), ippStsNoErr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 40; ++x) {
            const Ipp16s v = s.at(x, y, 0);
            // The levels themselves pass through: -51 gives -1000, -50 and 70 stay, 71 gives 2000.
            EXPECT_EQ(d.at(x, y, 0), v < -50 ? -1000 : v > 70 ? 2000 : v);
        }
    EXPECT_TRUE(d.padIntact());
}

// ---- Otsu ----

struct OtsuRow
{
    const char* name;
    std::vector<int> counts; // value v appears counts[v] times
};

// Lists each value as often as it is counted, fills up the last row, then scatters the samples
// over the plane. Counts must not be negative, as they are cast to size_t.
Plane<Ipp8u> imageOf(const std::vector<int>& i_counts, int i_width)
{
    std::vector<Ipp8u> values;
    for (size_t v = 0; v < i_counts.size(); ++v)
        values.insert(values.end(), size_t(i_counts[v]), Ipp8u(v));
    // 200 samples at width 17 grow to 204, which is 12 full rows, so the picture's histogram can
    // differ slightly from the table's. The comparison still holds, since both libraries read the
    // same picture.
    while (values.size() % size_t(i_width) != 0)
        values.push_back(values.back()); // adds to the last value's count
    Plane<Ipp8u> p(i_width, int(values.size()) / i_width, 1, 5);
    // Stepping by the prime 7919 modulo the size reaches every index exactly once, unless the size
    // is a multiple of 7919, so the counts survive the scattering.
    for (size_t i = 0; i < values.size(); ++i)
        p.at(int(i % size_t(i_width)), int(i / size_t(i_width)), 0) = values[(i * 7919) % values.size()];
    return p;
}

// Pairs are (value, count), with values from 0 to 255. A value given twice adds up.
std::vector<int> histogram(std::initializer_list<std::pair<int, int>> i_pairs)
{
    std::vector<int> h(256, 0);
    for (auto p : i_pairs)
        h[size_t(p.first)] += p.second;
    return h;
}

TEST(IppiOtsu, TheLevelOpenCvFindsAndOneValueGivesItself)
{
    std::vector<int> ramp(256, 3);
    std::vector<int> gauss(256, 0);
    // Two bells peaking at 60 and 190. Each term is truncated to int on its own, so the far tails
    // drop to 0: at v = 60 the count is 400 + 0.
    for (int v = 0; v < 256; ++v)
        gauss[size_t(v)] = int(400 * std::exp(-std::pow((v - 60) / 15.0, 2))) + int(250 * std::exp(-std::pow((v - 190) / 25.0, 2)));
    // In the tie row each level from 0 to 9 parts the samples into the same two groups, so the
    // result depends on which of the equal levels is taken.
    const OtsuRow rows[] = {
        {"two modes", gauss},
        {"two values", histogram({{20, 100}, {200, 100}})},
        {"two values, ties: the smallest level", histogram({{0, 50}, {10, 50}})},
        {"uneven pair", histogram({{3, 900}, {250, 4}})},
        {"ramp", ramp},
        {"three values", histogram({{10, 30}, {11, 30}, {240, 1}})},
    };
    for (const OtsuRow& r : rows) {
        SCOPED_TRACE(r.name);
        Plane<Ipp8u> img = imageOf(r.counts, 17);
        Ipp8u level = 77;
        ASSERT_EQ(ippiComputeThreshold_Otsu_8u_C1R(img.data(), img.step, img.roi(), &level), ippStsNoErr);
        // Wraps the plane's own memory and step without copying, so both functions see the same
        // pixels; img must outlive m.
        const cv::Mat m(img.height, img.width, CV_8UC1, img.data(), size_t(img.step));
        cv::Mat out;
        // With THRESH_OTSU the threshold passed in, 0, is ignored and the computed level is the
        // return value. The thresholded picture is not used.
        const double cvLevel = cv::threshold(m, out, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
        EXPECT_EQ(int(level), int(cvLevel));
    }
    // With a single value no level leaves samples on both sides, so there is no best split to
    // compare; the value itself is expected, at both ends of the range too.
    for (int v : {0, 93, 255}) {
        SCOPED_TRACE(v);
        Plane<Ipp8u> img(9, 4, 1);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x)
                img.at(x, y, 0) = Ipp8u(v);
        // Starts at 1, which is none of the expected levels, so a call that returned success
        // without writing would fail.
        Ipp8u level = 1;
        ASSERT_EQ(ippiComputeThreshold_Otsu_8u_C1R(img.data(), img.step, img.roi(), &level), ippStsNoErr);
        EXPECT_EQ(int(level), v);
    }
    Plane<Ipp8u> img(4, 4, 1);
    Ipp8u level = 0;
    EXPECT_EQ(ippiComputeThreshold_Otsu_8u_C1R(img.data(), img.step, img.roi(), nullptr), ippStsNullPtrErr);
    // A step of 3 bytes is one short of the 4-sample row.
    EXPECT_EQ(ippiComputeThreshold_Otsu_8u_C1R(img.data(), 3, img.roi(), &level), ippStsStepErr);
    // The refused-mode status has a text of its own, not the general error's.
    EXPECT_STRNE(ippGetStatusString(ippStsNotSupportedModeErr), ippGetStatusString(ippStsErr));
}

} // namespace
