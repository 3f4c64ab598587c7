// The kit's statistics: block extremes, pixel-wise extremes of two images,
// mean and deviation, counts in a range, norms and 3 x 3 peaks, every entry
// point against a plain double loop on padded planes (the pad stays
// untouched), masks with and without set bytes, channels of interest, NaN,
// and the arguments each family refuses without writing anything.
#include "kitFill.h"
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using kitfill::fillBits;
using kitfill::fillSmall;
using kitplane::Plane;

// One row of the parameterised suite: the name gtest shows and a check that runs the whole
// comparison. The check must return void, because the ASSERT macros inside it expand to a plain
// return, so a fatal failure ends that check and leaves the other cases to run.
struct Case
{
    std::string name;
    std::function<void()> check;
};

// gtest calls this once per parameter to build the test's name. Such names must be unique within
// the suite and consist of letters, digits and underscores, so a new Case needs a name of that
// form.
std::string caseName(const ::testing::TestParamInfo<Case>& i_info)
{
    return i_info.param.name;
}

// 33, 100 and 300 wide rows take whole vector steps of the hand-written
// rows (300: two of the 128-byte steps, four of the 64-byte ones) and leave
// a few samples to the scalar loop.
const IppiSize kSizes[] = {{10, 7}, {1, 1}, {33, 3}, {4, 9}, {100, 2}, {300, 2}};

// ---- block extremes ----

template <typename T>
using BlockFn = IppStatus (*)(const T*, int, IppiSize, T*, int, T*, int, IppiSize, T*, T*);

// Builds the check for one block-extremes entry point. For each pair of image and block size it
// calls the function, recomputes the minimum and maximum of each block with plain loops, folds
// those into image-wide extremes, and calls the function again without a min image.
template <typename T>
Case blockCase(const char* i_name, BlockFn<T> i_fn)
{
    return {i_name, [=] {
                // Widths 1 to 8 take the vector reduce over whole blocks, the
                // others one block at a time; 203 is divided by none of them,
                // so each leaves a narrower right block.
                const IppiSize blocks[] = {{3, 3}, {1, 1}, {4, 2}, {50, 50}, {2, 3}, {5, 1}, {7, 4}, {8, 2}, {16, 3}};
                std::vector<IppiSize> sizes(std::begin(kSizes), std::end(kSizes));
                sizes.push_back({203, 5});
                for (IppiSize size : sizes)
                    for (IppiSize block : blocks) {
                        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " by "
                                     + std::to_string(block.width) + "x" + std::to_string(block.height));
                        Plane<T> src(size.width, size.height, 1);
                        fillBits(src, 5);
                        if constexpr (std::is_floating_point<T>::value)
                            src.at(0, 0, 0) = std::numeric_limits<T>::quiet_NaN();
                        // Both counts round up, so a remainder gets a block of its own: 10 columns
                        // in blocks of 3 give (10 + 2) / 3 = 4, and the last block is one column
                        // wide. The loops below clip with std::min for the same reason, otherwise
                        // they would read past the image.
                        const int cols = (size.width + block.width - 1) / block.width;
                        const int rows = (size.height + block.height - 1) / block.height;
                        Plane<T> mn(cols, rows, 1), mx(cols, rows, 1);
                        T gmn = 0, gmx = 0;
                        ASSERT_EQ(i_fn(src.data(), src.step, src.roi(), mn.data(), mn.step, mx.data(), mx.step, block, &gmn, &gmx),
                                  ippStsNoErr);
                        // The reference works in double, which holds every value of the four
                        // sample types tested here exactly, so the comparisons below can ask for
                        // equality. Starting from +infinity and -infinity also leaves low above
                        // high when no sample was folded.
                        double allLow = INFINITY, allHigh = -INFINITY;
                        for (int by = 0; by < rows; ++by)
                            for (int bx = 0; bx < cols; ++bx) {
                                double low = INFINITY, high = -INFINITY;
                                for (int y = by * block.height; y < std::min(size.height, (by + 1) * block.height); ++y)
                                    for (int x = bx * block.width; x < std::min(size.width, (bx + 1) * block.width); ++x) {
                                        const double v = double(src.at(x, y, 0));
                                        // A NaN is skipped, so it neither becomes an extreme nor
                                        // hides the other samples of its block. For the integer
                                        // types this test is never true.
                                        if (std::isnan(v))
                                            continue;
                                        low = std::min(low, v);
                                        high = std::max(high, v);
                                    }
                                // This comes before the NaN-only exit below. Such a block still
                                // holds the infinite starting values, which change nothing in the
                                // image-wide extremes.
                                allLow = std::min(allLow, low);
                                allHigh = std::max(allHigh, high);
                                // Reached when each sample of the block was NaN, as with the 1 x 1
                                // image or with 1 x 1 blocks at the top left corner. Both results
                                // must then be NaN, which has to be asked with isnan because NaN
                                // compares unequal to itself.
                                if (low > high) { // NaN only
                                    EXPECT_TRUE(std::isnan(double(mn.at(bx, by, 0))));
                                    EXPECT_TRUE(std::isnan(double(mx.at(bx, by, 0))));
                                    continue;
                                }
                                EXPECT_EQ(double(mn.at(bx, by, 0)), low) << bx << "," << by;
                                EXPECT_EQ(double(mx.at(bx, by, 0)), high) << bx << "," << by;
                            }
                        // The image-wide extremes are numbers as soon as one block held a number.
                        // In the 1 x 1 float image the only sample is NaN, so allLow stays
                        // +infinity, allHigh stays -infinity, and the other branch expects NaN.
                        if (allLow <= allHigh) {
                            EXPECT_EQ(double(gmn), allLow);
                            EXPECT_EQ(double(gmx), allHigh);
                        } else {
                            EXPECT_TRUE(std::isnan(double(gmn)));
                        }
                        EXPECT_TRUE(mn.padIntact() && mx.padIntact());

                        // Without a min image the max image and the extremes stay the same.
                        Plane<T> mx2(cols, rows, 1);
                        T g2mn = 0, g2mx = 0;
                        ASSERT_EQ(i_fn(src.data(), src.step, src.roi(), nullptr, 0, mx2.data(), mx2.step, block, &g2mn, &g2mx),
                                  ippStsNoErr);
                        // Compares the whole storage of the two max images, not just their pixels,
                        // so both have to be built with the same size arguments.
                        EXPECT_EQ(mx2.bytes, mx.bytes);
                        // A byte comparison, because in the 1 x 1 float image both values are NaN
                        // and EXPECT_EQ would report them as different.
                        EXPECT_EQ(std::memcmp(&g2mx, &gmx, sizeof(T)), 0);
                    }
            }};
}

// ---- pixel-wise extremes ----

template <typename T>
using EveryFn = IppStatus (*)(const T*, int, T*, int, IppiSize);

// Builds the check for one in-place function, where d is both second operand and destination. The
// expected value is therefore computed from a copy of d taken before the call. i_max selects which
// of the two comparisons the reference uses.
template <typename T, int C>
Case everyCase(const char* i_name, EveryFn<T> i_fn, bool i_max)
{
    return {i_name, [=] {
                for (IppiSize size : kSizes) {
                    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
                    Plane<T> a(size.width, size.height, C), d(size.width, size.height, C, 5);
                    fillBits(a, 1);
                    fillBits(d, 2);
                    if constexpr (std::is_floating_point<T>::value) {
                        // The two NaNs cover both operands: (0, 0) has one in the source, (1, 0)
                        // one in the destination. The second needs a column 1, hence the width
                        // test for the 1 x 1 image.
                        a.at(0, 0, 0) = std::numeric_limits<T>::quiet_NaN();
                        if (size.width > 1)
                            d.at(1, 0, 0) = std::numeric_limits<T>::quiet_NaN();
                    }
                    // Has to be taken before the call, which overwrites d. Without the copy the
                    // reference would compare the source with results instead of with the old
                    // destination.
                    Plane<T> before = d;
                    ASSERT_EQ(i_fn(a.data(), a.step, d.data(), d.step, a.roi()), ippStsNoErr);
                    for (int y = 0; y < size.height; ++y)
                        for (int x = 0; x < size.width; ++x)
                            for (int c = 0; c < C; ++c) {
                                const T s = a.get(x, y, c), o = before.get(x, y, c);
                                // The source wins only when it is strictly beyond the old
                                // destination. On a tie, or when either side is NaN, the
                                // comparison is false and the old value stays: a NaN in the source
                                // is dropped, a NaN in the destination survives.
                                const T want = (i_max ? s > o : s < o) ? s : o;
                                const T got = d.get(x, y, c);
                                // Bytes are compared so that a kept NaN matches itself and +0 does
                                // not pass for -0.
                                EXPECT_EQ(std::memcmp(&got, &want, sizeof(T)), 0) << x << "," << y << "," << c;
                            }
                    EXPECT_TRUE(d.padIntact());
                }
            }};
}

// ---- mean and deviation ----

template <typename T, int C>
void referenceMoments(Plane<T>& p, const Plane<Ipp8u>* m, int c, double& mean, double& sd)
{
    // Two passes, first the mean, then the squared distances from it. This avoids subtracting two
    // large, nearly equal numbers, so the reference is less sensitive to rounding than a formula
    // built from the sum and the sum of squares.
    double sum = 0, n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (!m || const_cast<Plane<Ipp8u>*>(m)->at(x, y, 0)) {
                sum += double(p.at(x, y, c));
                ++n;
            }
    // With a mask that selects nothing n is 0, and mean and deviation are defined as 0 instead of
    // the NaN that 0 / 0 would give. The const_cast in the loops only serves to call at; the mask
    // is read, never written.
    mean = n ? sum / n : 0;
    double sq = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (!m || const_cast<Plane<Ipp8u>*>(m)->at(x, y, 0))
                sq += (double(p.at(x, y, c)) - mean) * (double(p.at(x, y, c)) - mean);
    // Divides by n and not by n - 1, so this is the deviation of the whole population: a single
    // pixel gives 0.
    sd = n ? std::sqrt(sq / n) : 0;
}

// run(src, step, mask or null, maskStep, roi, coi, mean, sd)
template <typename T, int C>
Case momentsCase(const char* i_name, std::function<IppStatus(const T*, int, const Ipp8u*, int, IppiSize, int, Ipp64f*, Ipp64f*)> i_run,
                 bool i_masked)
{
    // Runs one entry point for each channel against referenceMoments. The runner takes the widest
    // argument list of the family; adapters such as moments and maskedMoments drop what a given
    // function does not accept. For one-channel functions the channel loop runs once and its coi
    // goes unused.
    return {i_name, [=] {
                for (IppiSize size : kSizes) {
                    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
                    Plane<T> p(size.width, size.height, C);
                    fillSmall(p, 3, 200);
                    Plane<Ipp8u> mask(size.width, size.height, 1, 3);
                    fillSmall(mask, 4, 3); // a third of the bytes 0
                    // The channel of interest counts from 1 in the call and from 0 in the
                    // reference, hence coi - 1.
                    for (int coi = 1; coi <= C; ++coi) {
                        // The outputs start at -1, a deviation no correct call can produce, so a
                        // function that reports success without storing its result is noticed.
                        double mean = -1, sd = -1, wantMean = 0, wantSd = 0;
                        referenceMoments<T, C>(p, i_masked ? &mask : nullptr, coi - 1, wantMean, wantSd);
                        ASSERT_EQ(i_run(p.data(), p.step, i_masked ? mask.data() : nullptr, mask.step, p.roi(), coi, &mean, &sd),
                                  ippStsNoErr);
                        // The tolerance is relative for large values and stays at about 1e-9 near
                        // 0, where a purely relative bound would shrink to nothing.
                        EXPECT_NEAR(mean, wantMean, 1e-9 * (1 + std::fabs(wantMean))) << coi;
                        EXPECT_NEAR(sd, wantSd, 1e-9 * (1 + wantSd)) << coi;
                    }
                    if (i_masked) {
                        // A mask without a set byte is valid input: the call has to succeed and
                        // store 0 for both results, replacing the -1 they start with.
                        Plane<Ipp8u> none(size.width, size.height, 1);
                        fillSmall(none, 0, 1);
                        double mean = -1, sd = -1;
                        ASSERT_EQ(i_run(p.data(), p.step, none.data(), none.step, p.roi(), 1, &mean, &sd), ippStsNoErr);
                        EXPECT_EQ(mean, 0.0);
                        EXPECT_EQ(sd, 0.0);
                    }
                    // Only the three-channel functions receive coi here. The values just outside 1
                    // to 3 must be refused with ippStsCOIErr, and the mean must keep its -1.
                    if (C == 3)
                        for (int coi : {0, 4}) {
                            double mean = -1, sd = -1;
                            EXPECT_EQ(i_run(p.data(), p.step, i_masked ? mask.data() : nullptr, mask.step, p.roi(), coi, &mean, &sd),
                                      ippStsCOIErr);
                            EXPECT_EQ(mean, -1.0);
                        }
                }
            }};
}

// ---- norms ----

enum Kind { Inf, L1, L2 };

// Reference for all three norms, of one image or of the difference of two: b null means the plain
// norm, m null means all pixels count. For Inf a NaN leaves acc as it is, since std::max(acc, v)
// returns acc when the comparison is false; in L1 and L2 it would turn the sum into NaN.
template <typename T>
double referenceNorm(Kind k, Plane<T>& a, Plane<T>* b, Plane<Ipp8u>* m, int c)
{
    double acc = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (m && !m->at(x, y, 0))
                continue;
            // Both samples are widened before the subtraction, so a difference cannot wrap: for
            // bytes 3 - 250 gives -247 and counts as 247.
            const double v = std::fabs(double(a.get(x, y, c)) - (b ? double(b->get(x, y, c)) : 0.0));
            acc = k == Inf ? std::max(acc, v) : k == L1 ? acc + v : acc + v * v;
        }
    return k == L2 ? std::sqrt(acc) : acc;
}

// run(src, step, second or null, its step, mask or null, its step, roi, values)
template <typename T, int C>
Case normCase(std::string i_name, Kind i_kind, bool i_diff, bool i_masked, int i_coi,
              std::function<IppStatus(const T*, int, const T*, int, const Ipp8u*, int, IppiSize, Ipp64f*)> i_run)
{
    // Runs one norm function and compares each value it returns with referenceNorm. i_diff and
    // i_masked decide whether the second image and the mask are handed over or replaced by null.
    // i_coi is 0 for functions that return a value per channel, otherwise the 1-based channel to
    // measure.
    return {i_name, [=] {
                for (IppiSize size : kSizes) {
                    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
                    Plane<T> a(size.width, size.height, C), b(size.width, size.height, C, 6);
                    fillBits(a, 8);
                    fillBits(b, 9);
                    Plane<Ipp8u> mask(size.width, size.height, 1, 1);
                    // The loop below multiplies these small values by 0x83, so 0 stays 0 and 1
                    // becomes 131. Read as a signed byte that is -125, so a row loop that tested
                    // for greater than 0 in signed arithmetic would lose these pixels.
                    fillSmall(mask, 10, 2);
                    // Any byte but 0 is set, the sign bit's too.
                    for (int y = 0; y < size.height; ++y)
                        for (int x = 0; x < size.width; ++x)
                            mask.at(x, y, 0) = Ipp8u(mask.at(x, y, 0) * 0x83);
                    // A function with a channel of interest returns one value, the others one per
                    // channel. The vector has exactly that many entries, so outs has to agree with
                    // what the function writes.
                    const int outs = i_coi ? 1 : C;
                    std::vector<Ipp64f> got(size_t(outs), -1.0);
                    ASSERT_EQ(i_run(a.data(), a.step, i_diff ? b.data() : nullptr, b.step, i_masked ? mask.data() : nullptr,
                                    mask.step, a.roi(), got.data()),
                              ippStsNoErr);
                    for (int o = 0; o < outs; ++o) {
                        // With coi 3 the single value got[0] is compared with channel index 2;
                        // without a coi, value o belongs to channel o.
                        const int c = i_coi ? i_coi - 1 : o;
                        const double want = referenceNorm<T>(i_kind, a, i_diff ? &b : nullptr, i_masked ? &mask : nullptr, c);
                        EXPECT_NEAR(got[size_t(o)], want, 1e-12 * (1 + want)) << c;
                    }
                }
            }};
}

// This and the adapters that follow bring functions with different argument lists to the one
// signature normCase calls. Arguments a function lacks are left unnamed and dropped, so normCase
// can pass the second image, the mask and their steps in the same way for all of them.
template <typename T>
std::function<IppStatus(const T*, int, const T*, int, const Ipp8u*, int, IppiSize, Ipp64f*)>
plain(IppStatus (*f)(const T*, int, IppiSize, Ipp64f*))
{
    return [f](const T* s, int ss, const T*, int, const Ipp8u*, int, IppiSize r, Ipp64f* v) { return f(s, ss, r, v); };
}
// For functions with an extra algorithm hint, which is fixed to ippAlgHintNone.
template <typename T>
std::function<IppStatus(const T*, int, const T*, int, const Ipp8u*, int, IppiSize, Ipp64f*)>
hinted(IppStatus (*f)(const T*, int, IppiSize, Ipp64f*, IppHintAlgorithm))
{
    return [f](const T* s, int ss, const T*, int, const Ipp8u*, int, IppiSize r, Ipp64f* v) { return f(s, ss, r, v, ippAlgHintNone); };
}
template <typename T>
std::function<IppStatus(const T*, int, const T*, int, const Ipp8u*, int, IppiSize, Ipp64f*)>
masked(IppStatus (*f)(const T*, int, const Ipp8u*, int, IppiSize, Ipp64f*))
{
    return [f](const T* s, int ss, const T*, int, const Ipp8u* m, int ms, IppiSize r, Ipp64f* v) { return f(s, ss, m, ms, r, v); };
}
// The channel is bound when the case is built, because normCase's runner has no coi argument. The
// same number must also be given to normCase as i_coi, or the reference would measure another
// channel.
std::function<IppStatus(const Ipp8u*, int, const Ipp8u*, int, const Ipp8u*, int, IppiSize, Ipp64f*)>
ofInterest(IppStatus (*f)(const Ipp8u*, int, const Ipp8u*, int, IppiSize, int, Ipp64f*), int coi)
{
    return [f, coi](const Ipp8u* s, int ss, const Ipp8u*, int, const Ipp8u* m, int ms, IppiSize r, Ipp64f* v) {
        return f(s, ss, m, ms, r, coi, v);
    };
}
template <typename T>
std::function<IppStatus(const T*, int, const T*, int, const Ipp8u*, int, IppiSize, Ipp64f*)>
diff(IppStatus (*f)(const T*, int, const T*, int, IppiSize, Ipp64f*))
{
    return [f](const T* a, int as, const T* b, int bs, const Ipp8u*, int, IppiSize r, Ipp64f* v) { return f(a, as, b, bs, r, v); };
}
// The two-image counterpart of hinted: the second image is passed on, the mask is dropped and the
// hint is fixed.
template <typename T>
std::function<IppStatus(const T*, int, const T*, int, const Ipp8u*, int, IppiSize, Ipp64f*)>
diffHinted(IppStatus (*f)(const T*, int, const T*, int, IppiSize, Ipp64f*, IppHintAlgorithm))
{
    return [f](const T* a, int as, const T* b, int bs, const Ipp8u*, int, IppiSize r, Ipp64f* v) {
        return f(a, as, b, bs, r, v, ippAlgHintNone);
    };
}

// Lists the 17 cases of one norm. K is used three ways, as the Kind enumerator, as text in the
// case name and pasted into the function name, so the enumerators must be spelled as the IPP names
// spell them. The other two parameters pick the adapter for the 32f functions, which take a hint
// for L1 and L2 but not for Inf. Channels 1 and 3 stand for the first and the last one.
#define NORM_KIND_CASES(K, PLAIN32F, DIFF32F)                                                                                       \
    normCase<Ipp8u, 1>(#K "_8u_C1R", K, false, false, 0, plain(ippiNorm_##K##_8u_C1R)),                                           \
        normCase<Ipp16u, 1>(#K "_16u_C1R", K, false, false, 0, plain(ippiNorm_##K##_16u_C1R)),                                    \
        normCase<Ipp16s, 1>(#K "_16s_C1R", K, false, false, 0, plain(ippiNorm_##K##_16s_C1R)),                                    \
        normCase<Ipp32f, 1>(#K "_32f_C1R", K, false, false, 0, PLAIN32F(ippiNorm_##K##_32f_C1R)),                                 \
        normCase<Ipp8u, 3>(#K "_8u_C3R", K, false, false, 0, plain<Ipp8u>(ippiNorm_##K##_8u_C3R)),                                \
        normCase<Ipp8u, 4>(#K "_8u_C4R", K, false, false, 0, plain<Ipp8u>(ippiNorm_##K##_8u_C4R)),                                \
        normCase<Ipp8u, 1>(#K "_8u_C1MR", K, false, true, 0, masked(ippiNorm_##K##_8u_C1MR)),                                     \
        normCase<Ipp16u, 1>(#K "_16u_C1MR", K, false, true, 0, masked(ippiNorm_##K##_16u_C1MR)),                                  \
        normCase<Ipp32f, 1>(#K "_32f_C1MR", K, false, true, 0, masked(ippiNorm_##K##_32f_C1MR)),                                  \
        normCase<Ipp8u, 3>(#K "_8u_C3CMR_coi1", K, false, true, 1, ofInterest(ippiNorm_##K##_8u_C3CMR, 1)),                       \
        normCase<Ipp8u, 3>(#K "_8u_C3CMR_coi3", K, false, true, 3, ofInterest(ippiNorm_##K##_8u_C3CMR, 3)),                       \
        normCase<Ipp8u, 1>("Diff" #K "_8u_C1R", K, true, false, 0, diff(ippiNormDiff_##K##_8u_C1R)),                              \
        normCase<Ipp16u, 1>("Diff" #K "_16u_C1R", K, true, false, 0, diff(ippiNormDiff_##K##_16u_C1R)),                           \
        normCase<Ipp16s, 1>("Diff" #K "_16s_C1R", K, true, false, 0, diff(ippiNormDiff_##K##_16s_C1R)),                           \
        normCase<Ipp32f, 1>("Diff" #K "_32f_C1R", K, true, false, 0, DIFF32F(ippiNormDiff_##K##_32f_C1R)),                        \
        normCase<Ipp8u, 3>("Diff" #K "_8u_C3R", K, true, false, 0, diff<Ipp8u>(ippiNormDiff_##K##_8u_C3R)),                       \
        normCase<Ipp8u, 4>("Diff" #K "_8u_C4R", K, true, false, 0, diff<Ipp8u>(ippiNormDiff_##K##_8u_C4R))

// ---- counts ----

template <typename T, int C>
Case countCase(const char* i_name, std::function<IppStatus(const T*, int, IppiSize, int*, const T*, const T*)> i_run)
{
    // Checks one counting function against a loop with a separate range per channel. Both ends are
    // inclusive: channel 0 counts 3 to 5, channel 1 the single value 0, channel 2 counts 7 to 9.
    // One-channel functions use the first pair only.
    return {i_name, [=] {
                const T lows[3] = {T(3), T(0), T(7)};
                const T highs[3] = {T(5), T(0), T(9)};
                for (IppiSize size : kSizes) {
                    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
                    Plane<T> p(size.width, size.height, C);
                    fillSmall(p, 11, 11);
                    // A NaN fails both comparisons, so it must not be counted whatever the range
                    // is.
                    if constexpr (std::is_floating_point<T>::value)
                        p.at(0, 0, 0) = std::numeric_limits<T>::quiet_NaN();
                    // Room for three counts whatever C is; one-channel functions fill the first
                    // one.
                    int counts[3] = {-1, -1, -1};
                    ASSERT_EQ(i_run(p.data(), p.step, p.roi(), counts, lows, highs), ippStsNoErr);
                    for (int c = 0; c < C; ++c) {
                        int want = 0;
                        for (int y = 0; y < size.height; ++y)
                            for (int x = 0; x < size.width; ++x)
                                want += p.at(x, y, c) >= lows[c] && p.at(x, y, c) <= highs[c];
                        EXPECT_EQ(counts[c], want) << c;
                    }
                }
            }};
}

// ---- peaks ----

template <typename T>
using PeaksFn = IppStatus (*)(const T*, int, IppiSize, T, IppiPoint*, int, int*, IppiNorm, int, Ipp8u*);

template <typename T>
Case peaksCase(const char* i_name, PeaksFn<T> i_fn, IppStatus (*i_size)(int, int*))
{
    // Runs one peak finder over two neighbourhoods, three borders and three list sizes. The
    // expected list is built in row order and cut at maxPeaks, so the test fixes the order of the
    // points as well as the set. The inner area has at most 21 x 9 = 189 pixels, so a list of 1000
    // never fills up.
    return {i_name, [=] {
                for (IppiNorm norm : {ippiNormInf, ippiNormL1})
                    for (int border : {0, 1, 2})
                        for (int maxPeaks : {1, 3, 1000}) {
                            SCOPED_TRACE(std::to_string(int(norm)) + " border " + std::to_string(border) + " max "
                                         + std::to_string(maxPeaks));
                            Plane<T> p(23, 11, 1);
                            fillSmall(p, 12, 6);
                            // A NaN is never a peak and never stops one, in
                            // the vector part of a row and in its rest.
                            if constexpr (std::is_floating_point<T>::value)
                                for (IppiPoint at : {IppiPoint{5, 5}, IppiPoint{12, 3}, IppiPoint{20, 8}, IppiPoint{3, 7}})
                                    p.at(at.x, at.y, 0) = std::numeric_limits<T>::quiet_NaN();
                            int bytes = -1;
                            ASSERT_EQ(i_size(p.width, &bytes), ippStsNoErr);
                            // One byte more than requested, so that data() points at real storage
                            // even if the requested size is 0.
                            std::vector<Ipp8u> buffer(size_t(bytes) + 1);
                            std::vector<IppiPoint> got(size_t(maxPeaks), IppiPoint{-1, -1});
                            int n = -1;
                            ASSERT_EQ(i_fn(p.data(), p.step, p.roi(), T(2), got.data(), maxPeaks, &n, norm, border, buffer.data()),
                                      ippStsNoErr);
                            std::vector<IppiPoint> want;
                            // A 3 x 3 neighbourhood needs one pixel on each side, so border 0 is
                            // treated like border 1. Border 2 leaves x from 2 to 20 and y from 2
                            // to 8, which makes the NaN at (20, 8) the very last pixel examined.
                            const int e = std::max(border, 1);
                            for (int y = e; y < p.height - e; ++y)
                                for (int x = e; x < p.width - e; ++x) {
                                    const T v = p.at(x, y, 0);
                                    // Strictly above the threshold: a pixel equal to 2 is no peak.
                                    // A NaN fails this test as well.
                                    bool peak = v > T(2);
                                    for (int dy = -1; dy <= 1; ++dy)
                                        for (int dx = -1; dx <= 1; ++dx)
                                            if ((dx || dy) && (norm == ippiNormInf || !dx || !dy))
                                                peak = peak && !(v < p.at(x + dx, y + dy, 0));
                                    if (peak && int(want.size()) < maxPeaks)
                                        want.push_back({x, y});
                                }
                            // Has to be fatal, because the loop below indexes both lists up to n.
                            ASSERT_EQ(n, int(want.size()));
                            for (int i = 0; i < n; ++i) {
                                EXPECT_EQ(got[size_t(i)].x, want[size_t(i)].x) << i;
                                EXPECT_EQ(got[size_t(i)].y, want[size_t(i)].y) << i;
                            }
                        }
            }};
}

class IppiStatistics : public ::testing::TestWithParam<Case>
{
};

// The comparison itself lives in the Case; this body just runs it, once for each entry of the
// instantiation further down.
TEST_P(IppiStatistics, EveryEntryPointMatchesThePlainLoop)
{
    GetParam().check();
}

// Adapts a one-channel count, which takes its bounds by value, to the runner that hands over
// arrays of bounds: the first entry of each array is used.
template <typename T, int C>
std::function<IppStatus(const T*, int, IppiSize, int*, const T*, const T*)> count1(IppStatus (*f)(const T*, int, IppiSize, int*, T, T))
{
    return [f](const T* s, int ss, IppiSize r, int* n, const T* lo, const T* hi) { return f(s, ss, r, n, lo[0], hi[0]); };
}

// For the unmasked one-channel functions: mask, mask step and coi are dropped. maskedMoments below
// does the same but passes the mask on.
template <typename T>
std::function<IppStatus(const T*, int, const Ipp8u*, int, IppiSize, int, Ipp64f*, Ipp64f*)>
moments(IppStatus (*f)(const T*, int, IppiSize, Ipp64f*, Ipp64f*))
{
    return [f](const T* s, int ss, const Ipp8u*, int, IppiSize r, int, Ipp64f* m, Ipp64f* d) { return f(s, ss, r, m, d); };
}
template <typename T>
std::function<IppStatus(const T*, int, const Ipp8u*, int, IppiSize, int, Ipp64f*, Ipp64f*)>
maskedMoments(IppStatus (*f)(const T*, int, const Ipp8u*, int, IppiSize, Ipp64f*, Ipp64f*))
{
    return [f](const T* s, int ss, const Ipp8u* k, int ks, IppiSize r, int, Ipp64f* m, Ipp64f* d) { return f(s, ss, k, ks, r, m, d); };
}

// The table of tested functions. A function whose argument list already equals the runner's, such
// as ippiMean_StdDev_8u_C3CMR, is passed as it is; the others go through an adapter or a lambda.
// Each NORM_KIND_CASES expands to a comma-separated run of cases, 51 for the three norms together.
INSTANTIATE_TEST_SUITE_P(
    Families, IppiStatistics,
    ::testing::Values(
        blockCase<Ipp8u>("BlockMinMax_8u", ippiBlockMinMax_8u_C1R), blockCase<Ipp16u>("BlockMinMax_16u", ippiBlockMinMax_16u_C1R),
        blockCase<Ipp16s>("BlockMinMax_16s", ippiBlockMinMax_16s_C1R), blockCase<Ipp32f>("BlockMinMax_32f", ippiBlockMinMax_32f_C1R),
        everyCase<Ipp8u, 1>("MaxEvery_8u_C1IR", ippiMaxEvery_8u_C1IR, true),
        everyCase<Ipp16u, 1>("MaxEvery_16u_C1IR", ippiMaxEvery_16u_C1IR, true),
        everyCase<Ipp16s, 1>("MaxEvery_16s_C1IR", ippiMaxEvery_16s_C1IR, true),
        everyCase<Ipp32f, 1>("MaxEvery_32f_C1IR", ippiMaxEvery_32f_C1IR, true),
        everyCase<Ipp8u, 3>("MaxEvery_8u_C3IR", ippiMaxEvery_8u_C3IR, true),
        everyCase<Ipp8u, 4>("MaxEvery_8u_C4IR", ippiMaxEvery_8u_C4IR, true),
        everyCase<Ipp8u, 1>("MinEvery_8u_C1IR", ippiMinEvery_8u_C1IR, false),
        everyCase<Ipp16u, 1>("MinEvery_16u_C1IR", ippiMinEvery_16u_C1IR, false),
        everyCase<Ipp16s, 1>("MinEvery_16s_C1IR", ippiMinEvery_16s_C1IR, false),
        everyCase<Ipp32f, 1>("MinEvery_32f_C1IR", ippiMinEvery_32f_C1IR, false),
        everyCase<Ipp8u, 3>("MinEvery_8u_C3IR", ippiMinEvery_8u_C3IR, false),
        everyCase<Ipp8u, 4>("MinEvery_8u_C4IR", ippiMinEvery_8u_C4IR, false),
        momentsCase<Ipp8u, 1>("Mean_StdDev_8u_C1R", moments(ippiMean_StdDev_8u_C1R), false),
        momentsCase<Ipp16u, 1>("Mean_StdDev_16u_C1R", moments(ippiMean_StdDev_16u_C1R), false),
        momentsCase<Ipp32f, 1>("Mean_StdDev_32f_C1R", moments(ippiMean_StdDev_32f_C1R), false),
        momentsCase<Ipp8u, 3>("Mean_StdDev_8u_C3CR",
                              [](const Ipp8u* s, int ss, const Ipp8u*, int, IppiSize r, int coi, Ipp64f* m, Ipp64f* d) {
                                  return ippiMean_StdDev_8u_C3CR(s, ss, r, coi, m, d);
                              },
                              false),
        momentsCase<Ipp8u, 1>("Mean_StdDev_8u_C1MR", maskedMoments(ippiMean_StdDev_8u_C1MR), true),
        momentsCase<Ipp16u, 1>("Mean_StdDev_16u_C1MR", maskedMoments(ippiMean_StdDev_16u_C1MR), true),
        momentsCase<Ipp32f, 1>("Mean_StdDev_32f_C1MR", maskedMoments(ippiMean_StdDev_32f_C1MR), true),
        momentsCase<Ipp8u, 3>("Mean_StdDev_8u_C3CMR", ippiMean_StdDev_8u_C3CMR, true),
        countCase<Ipp8u, 1>("CountInRange_8u_C1R", count1<Ipp8u, 1>(ippiCountInRange_8u_C1R)),
        countCase<Ipp32f, 1>("CountInRange_32f_C1R", count1<Ipp32f, 1>(ippiCountInRange_32f_C1R)),
        countCase<Ipp8u, 3>("CountInRange_8u_C3R",
                            [](const Ipp8u* s, int ss, IppiSize r, int* n, const Ipp8u* lo, const Ipp8u* hi) {
                                // The bounds arrive as pointers to const while the function takes
                                // plain arrays, so they are copied into local ones for the call.
                                Ipp8u l[3] = {lo[0], lo[1], lo[2]}, h[3] = {hi[0], hi[1], hi[2]};
                                return ippiCountInRange_8u_C3R(s, ss, r, n, l, h);
                            }),
        NORM_KIND_CASES(Inf, plain, diff), NORM_KIND_CASES(L1, hinted, diffHinted), NORM_KIND_CASES(L2, hinted, diffHinted),
        peaksCase<Ipp32s>("FindPeaks3x3_32s", ippiFindPeaks3x3_32s_C1R, ippiFindPeaks3x3GetBufferSize_32s_C1R),
        peaksCase<Ipp32f>("FindPeaks3x3_32f", ippiFindPeaks3x3_32f_C1R, ippiFindPeaks3x3GetBufferSize_32f_C1R)),
    caseName);

// Block extremes fold in scan order: of equal zeros the first one seen is
// the one reported, in a block and over the image.
TEST(IppiStatisticsValues, BlockExtremesKeepTheFirstOfEqualZeros)
{
    for (const bool negativeFirst : {false, true}) {
        SCOPED_TRACE(negativeFirst ? "-0 first" : "+0 first");
        Plane<Ipp32f> src(70, 2, 1);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 70; ++x)
                src.at(x, y, 0) = 1.0f;
        // Three zeros in an image of ones. The zero at (4, 1) has the sign under test, those at
        // (5, 0) and (40, 0) the opposite one. (4, 1) lies a row below (5, 0), so a fold that went
        // row by row through the block would report the wrong sign.
        src.at(4, 1, 0) = negativeFirst ? -0.0f : 0.0f;
        src.at(5, 0, 0) = negativeFirst ? 0.0f : -0.0f;
        src.at(40, 0, 0) = negativeFirst ? 0.0f : -0.0f;
        // 70 columns in blocks of 3 give 24 blocks, the last one a single column wide; two rows in
        // blocks of height 2 give one row of results.
        Plane<Ipp32f> mn(24, 1, 1), mx(24, 1, 1);
        Ipp32f gmn = 1, gmx = 0;
        ASSERT_EQ(ippiBlockMinMax_32f_C1R(src.data(), src.step, src.roi(), mn.data(), mn.step, mx.data(), mx.step, {3, 2},
                                          &gmn, &gmx),
                  ippStsNoErr);
        // Block 1 holds x = 3 .. 5: column 4's zero is folded first.
        EXPECT_EQ(mn.at(1, 0, 0), 0.0f);
        // The sign has to be asked separately, because -0.0f == 0.0f is true and the comparison
        // above accepts either zero.
        EXPECT_EQ(std::signbit(mn.at(1, 0, 0)), negativeFirst);
        // Block 13 covers x = 39 to 41 and contains just the zero at column 40, so it reports the
        // opposite sign. Over the image, block 1 is folded before block 13, so its zero must
        // remain the minimum.
        EXPECT_EQ(std::signbit(mn.at(13, 0, 0)), !negativeFirst);
        EXPECT_EQ(gmn, 0.0f);
        EXPECT_EQ(std::signbit(gmn), negativeFirst);
        EXPECT_EQ(gmx, 1.0f);
    }
}

// Masked moments over rows longer than one summing run: a row's sum and sum
// of squares pass 2^32, so a 32-bit total that wraps moves the mean or the
// deviation; the masked-out pixels hold the extreme too and must stay out.
template <typename T>
void checkLongMaskedMoments(IppStatus (*i_fn)(const T*, int, const Ipp8u*, int, IppiSize, Ipp64f*, Ipp64f*))
{
    // One row holds 70001 samples of top. For bytes their squares sum to 65025 * 70001, about
    // 4.55e9 and above 2^32 = 4.29e9; for 16-bit samples the plain sum 65535 * 70001, about
    // 4.59e9, is already above it. A shorter row would not reach the limit.
    const int w = 140001, h = 2;
    const T top = std::numeric_limits<T>::max();
    Plane<T> src(w, h, 1);
    Plane<Ipp8u> mask(w, h, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // x % 4: 0 and 1 set, holding top; 2 set, holding 0; 3 not set.
            src.at(x, y, 0) = x % 4 == 2 ? T(0) : top;
            mask.at(x, y, 0) = x % 4 == 3 ? 0 : 1;
        }
    // Of 140001 columns, 35001 have x % 4 == 0 and 35000 each have 1 and 2. That makes 70001 tops
    // and 105001 set pixels a row, times two rows. These counts depend on w and h and must be
    // worked out again if either changes.
    const double tops = 2 * 70001.0, n = 2 * 105001.0, v = double(top);
    const double mean = v * tops / n;
    // Mean of the squares minus the square of the mean; the zeros add nothing to either sum. For
    // bytes the mean is about 170 and the deviation about sqrt(43350 - 28900) = 120.2.
    const double sd = std::sqrt(v * v * tops / n - mean * mean);
    Ipp64f m = -1, d = -1;
    ASSERT_EQ(i_fn(src.data(), src.step, mask.data(), mask.step, src.roi(), &m, &d), ippStsNoErr);
    EXPECT_NEAR(m, mean, 1e-12 * mean);
    EXPECT_NEAR(d, sd, 1e-9 * sd);
}

TEST(IppiStatisticsValues, MaskedMomentsOfLongRowsStayExact)
{
    checkLongMaskedMoments<Ipp8u>(ippiMean_StdDev_8u_C1MR);
    checkLongMaskedMoments<Ipp16u>(ippiMean_StdDev_16u_C1MR);
}

// Whole byte rows of millions of pixels, nearly all 255: the sum of
// squares a vector lane gathers passes 2^32 within a row, so a lane that is
// not emptied in time wraps and the deviation moves.
TEST(IppiStatisticsValues, WholeByteMomentsOfLongRowsStayExact)
{
    // 66052 squares of 255 are enough to pass 2^32. A row has 4000003 * 6 / 7 = 3428574 such
    // samples, so even spread over 16 lanes each lane would receive about 214000 of them.
    const int w = 4000003, h = 2;
    Plane<Ipp8u> src(w, h, 1);
    double tops = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            src.at(x, y, 0) = x % 7 == 3 ? 0 : 255;
            tops += x % 7 == 3 ? 0 : 1;
        }
    const double n = double(w) * h, mean = 255.0 * tops / n;
    // The same formula as in the masked test, with 65025 = 255 * 255. Since 6 of 7 samples are
    // 255, the mean is about 218.6 and the deviation about 89.2.
    const double sd = std::sqrt(65025.0 * tops / n - mean * mean);
    Ipp64f m = -1, d = -1;
    ASSERT_EQ(ippiMean_StdDev_8u_C1R(src.data(), src.step, src.roi(), &m, &d), ippStsNoErr);
    EXPECT_NEAR(m, mean, 1e-12 * mean);
    EXPECT_NEAR(d, sd, 1e-9 * sd);
}

TEST(IppiStatisticsValues, L2IsTheRootOfTheSumOfSquaresAndSumsStayExact)
{
    // 3 and 4 give sqrt(9 + 16) = 5, which tells the root of the sum from the bare sum 25.
    Plane<Ipp8u> p(2, 1, 1);
    p.at(0, 0, 0) = 3;
    p.at(1, 0, 0) = 4;
    Ipp64f v = 0;
    ASSERT_EQ(ippiNorm_L2_8u_C1R(p.data(), p.step, p.roi(), &v), ippStsNoErr);
    EXPECT_EQ(v, 5.0);
    // 2^24 + 1 is no float: a float sum of many ones would stop growing.
    Plane<Ipp32f> ones(4097, 4097, 1, 4);
    fillSmall(ones, 0, 1, 1);
    ASSERT_EQ(ippiNorm_L1_32f_C1R(ones.data(), ones.step, ones.roi(), &v, ippAlgHintNone), ippStsNoErr);
    EXPECT_EQ(v, 4097.0 * 4097.0);
}

// 1024 squares of 16-bit extremes sum past 2^32; the root is exact.
TEST(IppiStatisticsValues, TheFloatInfinityNormPassesOverNaNAsOpenCvDoes)
{
    // NaN and the largest magnitude at the start, in the vector rows' part
    // and in the scalar rest; the mask leaves every third sample out.
    for (int width : {5, 40, 100})
        for (int at : {0, width / 2, width - 1}) {
            SCOPED_TRACE(std::to_string(width) + " wide, NaN at " + std::to_string(at));
            cv::Mat src(2, width, CV_32F), mask(2, width, CV_8U);
            for (int x = 0; x < width; ++x)
                for (int y = 0; y < 2; ++y) {
                    // These values lie between -11.5 and 10.5, so the -30 set below is the single
                    // largest magnitude.
                    src.at<float>(y, x) = float((x * 7 + y * 3) % 23) - 11.5f;
                    // The set bytes run from 0x81 upwards and all have the top bit set; the
                    // largest, 0x80 + 98 = 226 in the 100 wide row, still fits a byte.
                    mask.at<Ipp8u>(y, x) = x % 3 ? Ipp8u(0x80 + x) : 0;
                }
            src.at<float>(1, at) = std::numeric_limits<float>::quiet_NaN();
            // It goes into row 0 and the NaN into row 1, so the two never overwrite each other
            // even when they share a column, as with width 5 and at 2. When its column is
            // divisible by 3 the mask hides it: width 5 with at 4 puts it in column 0, and the
            // masked norm must fall back to the smaller values.
            src.at<float>(0, width - 1 - at) = -30.0f; // the one largest magnitude
            const IppiSize roi{width, 2};
            Ipp64f whole = -1, masked = -1;
            ASSERT_EQ(ippiNorm_Inf_32f_C1R(src.ptr<Ipp32f>(), int(src.step), roi, &whole), ippStsNoErr);
            ASSERT_EQ(ippiNorm_Inf_32f_C1MR(src.ptr<Ipp32f>(), int(src.step), mask.ptr<Ipp8u>(), int(mask.step), roi, &masked), ippStsNoErr);
            // OpenCV serves as the reference here. Both sides pick one existing sample instead of
            // summing, so the results must be equal, not just close.
            EXPECT_EQ(whole, cv::norm(src, cv::NORM_INF));
            EXPECT_EQ(masked, cv::norm(src, cv::NORM_INF, mask));
        }
}

TEST(IppiStatisticsValues, SixteenBitL2SumsSquaresPastThirtyTwoBits)
{
    // 65535 squared is 4294836225, just below 2^32, so the second such square already overflows a
    // 32-bit total; for 32768 the fourth one does.
    const int w = 2048;
    Plane<Ipp16u> high(w, 1, 1), zero(w, 1, 1);
    // The two extremes of the signed type. Their difference is 32767 - (-32768) = 65535, which
    // does not fit 16 signed bits, so it must be formed in something wider before it is squared.
    Plane<Ipp16s> low(w, 1, 1), top(w, 1, 1);
    Plane<Ipp8u> half(w, 1, 1);
    for (int x = 0; x < w; ++x) {
        high.at(x, 0, 0) = 65535;
        zero.at(x, 0, 0) = 0;
        low.at(x, 0, 0) = -32768;
        top.at(x, 0, 0) = 32767;
        half.at(x, 0, 0) = x % 2 ? 0 : 7;
    }
    // w equal samples v give sqrt(w * v * v) = v * sqrt(w), so the expected values are a product
    // of the sample and this root. The mask sets the even columns, half of 2048, hence the factor
    // 32 in the masked row.
    const double root = std::sqrt(double(w)); // 1024 set mask bytes: 32
    struct Row
    {
        const char* name;
        std::function<IppStatus(Ipp64f*)> run;
        double want;
    };
    const Row rows[] = {
        {"16u", [&](Ipp64f* v) { return ippiNorm_L2_16u_C1R(high.data(), high.step, high.roi(), v); }, 65535.0 * root},
        {"16u masked", [&](Ipp64f* v) { return ippiNorm_L2_16u_C1MR(high.data(), high.step, half.data(), half.step, high.roi(), v); }, 65535.0 * 32},
        {"16s", [&](Ipp64f* v) { return ippiNorm_L2_16s_C1R(low.data(), low.step, low.roi(), v); }, 32768.0 * root},
        {"16u difference", [&](Ipp64f* v) { return ippiNormDiff_L2_16u_C1R(high.data(), high.step, zero.data(), zero.step, high.roi(), v); }, 65535.0 * root},
        {"16s difference", [&](Ipp64f* v) { return ippiNormDiff_L2_16s_C1R(top.data(), top.step, low.data(), low.step, low.roi(), v); }, 65535.0 * root},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ipp64f v = 0;
        ASSERT_EQ(row.run(&v), ippStsNoErr);
        // Allows only a few units in the last place, because the expected value is itself rounded:
        // sqrt(2048) is not a whole number.
        EXPECT_DOUBLE_EQ(v, row.want);
    }
}

TEST(IppiStatisticsValues, APeakMustBeAboveTheThresholdAndTheScanStopsWhenTheListIsFull)
{
    Plane<Ipp32f> p(5, 5, 1);
    fillSmall(p, 0, 1);
    p.at(2, 2, 0) = 7;
    IppiPoint points[2] = {{-1, -1}, {-1, -1}};
    int n = -1;
    // The threshold equals the peak's value of 7, and the comparison is strict, so nothing is
    // found and n becomes 0. With 6.5 the same pixel is reported. These calls pass a null work
    // buffer and are expected to succeed.
    ASSERT_EQ(ippiFindPeaks3x3_32f_C1R(p.data(), p.step, p.roi(), 7.0f, points, 2, &n, ippiNormInf, 1, nullptr), ippStsNoErr);
    EXPECT_EQ(n, 0);
    ASSERT_EQ(ippiFindPeaks3x3_32f_C1R(p.data(), p.step, p.roi(), 6.5f, points, 2, &n, ippiNormInf, 1, nullptr), ippStsNoErr);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(points[0].x, 2);
    EXPECT_EQ(points[0].y, 2);
    // A plateau: every pixel equals its neighbours, so each inner one is a peak; two fill the list.
    fillSmall(p, 0, 1, 3);
    ASSERT_EQ(ippiFindPeaks3x3_32f_C1R(p.data(), p.step, p.roi(), 0.0f, points, 2, &n, ippiNormL1, 1, nullptr), ippStsNoErr);
    // The inner area is 3 x 3, so nine pixels qualify but the list has room for two. The scan goes
    // along the row, so they are (1, 1) and (2, 1), and a full list is reported as success.
    ASSERT_EQ(n, 2);
    EXPECT_EQ(points[1].x, 2);
    EXPECT_EQ(points[1].y, 1);
    // A diagonal neighbour counts for the 8-neighbourhood only.
    fillSmall(p, 0, 1);
    p.at(2, 2, 0) = 5;
    p.at(3, 3, 0) = 6;
    ASSERT_EQ(ippiFindPeaks3x3_32f_C1R(p.data(), p.step, p.roi(), 1.0f, points, 2, &n, ippiNormInf, 1, nullptr), ippStsNoErr);
    // The 5 at (2, 2) touches the 6 at (3, 3) only across a corner. With eight neighbours the 6
    // rules it out and one peak is left; with four, both are peaks.
    EXPECT_EQ(n, 1);
    ASSERT_EQ(ippiFindPeaks3x3_32f_C1R(p.data(), p.step, p.roi(), 1.0f, points, 2, &n, ippiNormL1, 1, nullptr), ippStsNoErr);
    EXPECT_EQ(n, 2);
}

// Each refusal leaves every output as it was.
TEST(IppiStatisticsRefusals, BadArgumentsWriteNothing)
{
    // With three channels a row takes 6 * 3 = 18 bytes, so the step of 17 used in the table is one
    // too short; for the one-channel mask 5 is one too short. q serves both as in-place
    // destination and as block min image.
    Plane<Ipp8u> p(6, 4, 3), q(6, 4, 3), m(6, 4, 1);
    fillSmall(p, 1, 9);
    fillSmall(q, 2, 9);
    fillSmall(m, 3, 2);
    const std::vector<unsigned char> qBefore = q.bytes;
    // The marks are values that the checks after each call compare against. They are set once and
    // not restored between rows, so an output written by one row also shows up as a failure in the
    // rows after it.
    Ipp64f v[4] = {-1, -1, -1, -1}, sd = -1;
    int counts[3] = {-1, -1, -1};
    Ipp8u lo[3] = {0, 0, 0}, hi[3] = {9, 9, 9};
    Ipp8u g1 = 77, g2 = 77;
    IppiPoint points[2] = {{-1, -1}, {-1, -1}};
    int n = -1;
    // Needs no fill, since the calls that receive it are expected to be refused.
    Plane<Ipp32s> peaks(6, 4, 1);
    // The lambdas capture by reference, so all rows act on the same outputs the loop inspects. A
    // new row that writes to a new output needs its own mark and its own check in the loop. In the
    // short-step block row, 6 columns in blocks of 3 need 2 result bytes a row, and the step is 1.
    const struct
    {
        const char* name;
        IppStatus expected;
        std::function<IppStatus()> call;
    } rows[] = {
        {"block null source", ippStsNullPtrErr, [&] { return ippiBlockMinMax_8u_C1R(nullptr, 6, {6, 4}, q.data(), q.step, nullptr, 0, {3, 3}, &g1, &g2); }},
        {"block null extreme", ippStsNullPtrErr, [&] { return ippiBlockMinMax_8u_C1R(p.data(), p.step, {6, 4}, q.data(), q.step, nullptr, 0, {3, 3}, nullptr, &g2); }},
        {"block of 0 x 3", ippStsSizeErr, [&] { return ippiBlockMinMax_8u_C1R(p.data(), p.step, {6, 4}, q.data(), q.step, nullptr, 0, {0, 3}, &g1, &g2); }},
        {"block short step", ippStsStepErr, [&] { return ippiBlockMinMax_8u_C1R(p.data(), p.step, {6, 4}, q.data(), 1, nullptr, 0, {3, 3}, &g1, &g2); }},
        {"every empty", ippStsSizeErr, [&] { return ippiMaxEvery_8u_C3IR(p.data(), p.step, q.data(), q.step, {0, 4}); }},
        {"every short step", ippStsStepErr, [&] { return ippiMinEvery_8u_C3IR(p.data(), 17, q.data(), q.step, {6, 4}); }},
        {"every null", ippStsNullPtrErr, [&] { return ippiMaxEvery_8u_C1IR(nullptr, 6, q.data(), q.step, {6, 4}); }},
        {"mean null mask", ippStsNullPtrErr, [&] { return ippiMean_StdDev_8u_C1MR(p.data(), p.step, nullptr, 6, {6, 4}, v, &sd); }},
        {"mean short mask step", ippStsStepErr, [&] { return ippiMean_StdDev_8u_C3CMR(p.data(), p.step, m.data(), 5, {6, 4}, 1, v, &sd); }},
        {"mean null result", ippStsNullPtrErr, [&] { return ippiMean_StdDev_8u_C1R(p.data(), p.step, {6, 4}, v, nullptr); }},
        {"count short step", ippStsStepErr, [&] { return ippiCountInRange_8u_C3R(p.data(), 17, {6, 4}, counts, lo, hi); }},
        {"count null counts", ippStsNullPtrErr, [&] { return ippiCountInRange_8u_C1R(p.data(), p.step, {6, 4}, nullptr, 0, 9); }},
        {"norm empty", ippStsSizeErr, [&] { return ippiNorm_L1_8u_C3R(p.data(), p.step, {6, 0}, v); }},
        {"norm coi 0", ippStsCOIErr, [&] { return ippiNorm_L2_8u_C3CMR(p.data(), p.step, m.data(), m.step, {6, 4}, 0, v); }},
        {"norm coi 4", ippStsCOIErr, [&] { return ippiNorm_Inf_8u_C3CMR(p.data(), p.step, m.data(), m.step, {6, 4}, 4, v); }},
        {"norm null mask", ippStsNullPtrErr, [&] { return ippiNorm_Inf_8u_C1MR(p.data(), p.step, nullptr, 6, {6, 4}, v); }},
        {"normDiff null second", ippStsNullPtrErr, [&] { return ippiNormDiff_L1_8u_C4R(p.data(), p.step, nullptr, 24, {6, 4}, v); }},
        {"normDiff short step", ippStsStepErr, [&] { return ippiNormDiff_Inf_8u_C1R(p.data(), p.step, q.data(), 5, {6, 4}, v); }},
        {"peaks no room", ippStsBadArgErr, [&] { return ippiFindPeaks3x3_32s_C1R(peaks.data(), peaks.step, {6, 4}, 0, points, 0, &n, ippiNormInf, 1, nullptr); }},
        {"peaks unknown norm", ippStsNotSupportedModeErr, [&] { return ippiFindPeaks3x3_32s_C1R(peaks.data(), peaks.step, {6, 4}, 0, points, 2, &n, IppiNorm(2), 1, nullptr); }},
        {"peaks negative border", ippStsBadArgErr, [&] { return ippiFindPeaks3x3_32s_C1R(peaks.data(), peaks.step, {6, 4}, 0, points, 2, &n, ippiNormL1, -1, nullptr); }},
        {"peaks null count", ippStsNullPtrErr, [&] { return ippiFindPeaks3x3_32s_C1R(peaks.data(), peaks.step, {6, 4}, 0, points, 2, nullptr, ippiNormL1, 1, nullptr); }},
        {"peaks buffer of no width", ippStsSizeErr, [&] { return ippiFindPeaks3x3GetBufferSize_32f_C1R(0, &n); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The call has to come before the checks on the outputs. Expectations are used instead of
        // assertions, so one wrong status does not hide the rows that follow.
        EXPECT_EQ(row.call(), row.expected);
        EXPECT_EQ(q.bytes, qBefore);
        EXPECT_EQ(v[0], -1.0);
        EXPECT_EQ(sd, -1.0);
        EXPECT_EQ(counts[0], -1);
        EXPECT_EQ(g1, 77);
        EXPECT_EQ(n, -1);
        EXPECT_EQ(points[0].x, -1);
    }
}

} // namespace
