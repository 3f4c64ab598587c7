// The kit's orthonormal cosine transforms against a direct double-precision
// sum, odd sizes included; forward then inverse as the identity; cv::dct on
// the even sizes it takes; the arguments refused.
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using kitplane::Plane;

// Holds everything one transform size needs, with the direction fixed at compile time. The
// constructor asks for the three byte counts, allocates, then initialises the specification; run()
// only passes the stored bytes on. run() takes no size, as the size went into the specification,
// so both planes must have the dimensions given at construction.
template <bool Forward>
struct Dct
{
    std::vector<Ipp8u> spec, init, buffer;

    explicit Dct(IppiSize size)
    {
        int specSize = 0, initSize = 0, bufSize = 0;
        const IppStatus st = Forward ? ippiDCTFwdGetSize_32f(size, &specSize, &initSize, &bufSize)
                                     : ippiDCTInvGetSize_32f(size, &specSize, &initSize, &bufSize);
        // EXPECT rather than ASSERT, because ASSERT returns from the function with a value, which
        // a constructor can't do. A failure here is recorded and construction goes on.
        EXPECT_EQ(st, ippStsNoErr);
        EXPECT_GT(specSize, 0);
        spec.resize(specSize);
        // An initSize of zero would leave the vector empty, and data() of an empty vector may be
        // null. One byte keeps the pointer valid.
        init.resize(std::max(initSize, 1));
        buffer.resize(bufSize);
        EXPECT_EQ(Forward ? ippiDCTFwdInit_32f(reinterpret_cast<IppiDCTFwdSpec_32f*>(spec.data()), size, init.data())
                          : ippiDCTInvInit_32f(reinterpret_cast<IppiDCTInvSpec_32f*>(spec.data()), size, init.data()),
                  ippStsNoErr);
    }
    IppStatus run(Plane<float>& src, Plane<float>& dst)
    {
        if (Forward)
            return ippiDCTFwd_32f_C1R(src.data(), src.step, dst.data(), dst.step,
                                      reinterpret_cast<const IppiDCTFwdSpec_32f*>(spec.data()), buffer.data());
        return ippiDCTInv_32f_C1R(src.data(), src.step, dst.data(), dst.step,
                                  reinterpret_cast<const IppiDCTInvSpec_32f*>(spec.data()), buffer.data());
    }
};

Plane<float> noise(int w, int h)
{
    Plane<float> p(w, h, 1);
    // The seed comes from the size, so a given size gets the same samples on every run: 7 by 5
    // seeds with 222.
    std::mt19937 gen(unsigned(w * 31 + h));
    std::uniform_real_distribution<float> d(-100.0f, 100.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.at(x, y, 0) = d(gen);
    return p;
}

// The weight that gives each cosine row unit length. Over n samples the squared cosines add up to
// n for k = 0 and to n / 2 otherwise, hence sqrt(1/n) and sqrt(2/n); for n = 8 these are about
// 0.354 and 0.5.
double c(int k, int n)
{
    return std::sqrt((k == 0 ? 1.0 : 2.0) / n);
}

struct Size
{
    const char* name;
    int w, h;
};

// The single row and column, and the sizes with short halves, reach the
// ends of the reordering and of the mirrored rows and columns.
const Size kSizes[] = {{"one pixel", 1, 1},  {"odd both", 7, 5},         {"block", 8, 8},
                       {"odd and prime", 33, 17}, {"single row", 9, 1}, {"single column", 1, 6},
                       {"two by three", 2, 3},    {"even wide odd high", 24, 7}, {"wide odd", 45, 4}};

// The orthonormal sum of the direction: forward sums over the samples,
// inverse over the coefficients.
std::vector<double> direct(bool forward, Plane<float>& src, int w, int h)
{
    std::vector<double> out(size_t(w) * h);
    for (int b = 0; b < h; ++b)
        for (int a = 0; a < w; ++a) {
            double sum = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Forward: (a, b) is the frequency, (x, y) the sample; inverse the other way.
                    const int u = forward ? a : x, v = forward ? b : y, px = forward ? x : a, py = forward ? y : b;
                    // The weights belong to the frequency, so in the inverse they change from term
                    // to term and must stay inside the sum. For a 2 by 1 row {3, 1}, forward gives
                    // about {2.828, 1.414}; the inverse at x = 0 then gives 2.828 * 0.707 + 1.414
                    // * 0.707 = 3.
                    sum += src.at(x, y, 0) * c(u, w) * c(v, h) * std::cos((2 * px + 1) * u * M_PI / (2.0 * w))
                           * std::cos((2 * py + 1) * v * M_PI / (2.0 * h));
                }
            out[size_t(b) * w + a] = sum;
        }
    return out;
}

double largestOf(const std::vector<double>& v)
{
    double largest = 0;
    for (double d : v)
        largest = std::max(largest, std::fabs(d));
    return largest;
}

TEST(KitDct, BothDirectionsAreTheOrthonormalSumsOfEverySize)
{
    for (const bool forward : {true, false})
        for (const Size& s : kSizes) {
            SCOPED_TRACE(std::string(forward ? "forward " : "inverse ") + s.name);
            Plane<float> src = noise(s.w, s.h), dst(s.w, s.h, 1);
            // The direction is a template argument, so the run-time flag has to branch to two
            // separate types.
            if (forward) {
                Dct<true> dct({s.w, s.h});
                ASSERT_EQ(dct.run(src, dst), ippStsNoErr);
            } else {
                Dct<false> dct({s.w, s.h});
                ASSERT_EQ(dct.run(src, dst), ippStsNoErr);
            }
            const std::vector<double> want = direct(forward, src, s.w, s.h);
            const double largest = largestOf(want);
            for (int v = 0; v < s.h; ++v)
                for (int u = 0; u < s.w; ++u)
                    ASSERT_NEAR(dst.at(u, v, 0), want[size_t(v) * s.w + u], 1e-5 * largest) << v << "," << u;
            EXPECT_TRUE(dst.padIntact());
        }
}

TEST(KitDct, InverseUndoesTheForward)
{
    for (const Size& s : kSizes) {
        SCOPED_TRACE(s.name);
        Plane<float> src = noise(s.w, s.h), mid(s.w, s.h, 1), back(s.w, s.h, 1);
        Dct<true> fwd({s.w, s.h});
        Dct<false> inv({s.w, s.h});
        ASSERT_EQ(fwd.run(src, mid), ippStsNoErr);
        ASSERT_EQ(inv.run(mid, back), ippStsNoErr);
        // Orthonormal transforms need no scale factor between them, so the samples come back
        // directly. The bound is absolute, 0.001, with 100 being the limit of the noise.
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
                ASSERT_NEAR(back.at(x, y, 0), src.at(x, y, 0), 1e-5 * 100) << y << "," << x;
        EXPECT_TRUE(back.padIntact());
    }
}

TEST(KitDct, EvenSizesAgreeWithOpenCv)
{
    // The direct sum costs (w * h) squared terms, nearly 5.9 billion for 320 by 240, so OpenCV is
    // the reference for the larger sizes.
    for (const Size& s : {Size{"block", 8, 8}, Size{"even", 100, 60}, Size{"frame", 320, 240}}) {
        SCOPED_TRACE(s.name);
        Plane<float> src = noise(s.w, s.h), fwd(s.w, s.h, 1), inv(s.w, s.h, 1);
        Dct<true> f({s.w, s.h});
        Dct<false> i({s.w, s.h});
        ASSERT_EQ(f.run(src, fwd), ippStsNoErr);
        // The inverse gets the noise itself, not the forward result, so each direction is compared
        // with its peer independently.
        ASSERT_EQ(i.run(src, inv), ippStsNoErr);
        // This Mat wraps the plane's memory without copying, with the step in bytes, so src must
        // outlive it.
        cv::Mat in(s.h, s.w, CV_32F, src.data(), size_t(src.step)), peerFwd, peerInv;
        cv::dct(in, peerFwd);
        cv::dct(in, peerInv, cv::DCT_INVERSE);
        const double scale = cv::norm(peerFwd, cv::NORM_INF);
        EXPECT_LE(cv::norm(cv::Mat(s.h, s.w, CV_32F, fwd.data(), size_t(fwd.step)), peerFwd, cv::NORM_INF), 1e-5 * scale);
        EXPECT_LE(cv::norm(cv::Mat(s.h, s.w, CV_32F, inv.data(), size_t(inv.step)), peerInv, cv::NORM_INF),
                  1e-5 * cv::norm(peerInv, cv::NORM_INF));
    }
}

TEST(KitDct, TheSameSizeGivesTheSameBitsOnAnyBufferAndStep)
{
    // The work buffer's start moves within its memory and the images get
    // wider rows: the vector rows and the plan must not care.
    for (const Size& s : {Size{"odd", 37, 19}, Size{"even", 64, 20}}) {
        SCOPED_TRACE(s.name);
        Plane<float> src = noise(s.w, s.h);
        Plane<float> wide(s.w, s.h, 1, 40);
        // Copied pixel by pixel because the two planes have different row steps.
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
                wide.at(x, y, 0) = src.at(x, y, 0);
        Dct<true> fwd({s.w, s.h}), shiftedFwd({s.w, s.h});
        Dct<false> inv({s.w, s.h}), shiftedInv({s.w, s.h});
        // Inserting 20 bytes in front lengthens the buffer, so the full requested size still
        // follows the shifted start. As 20 is not a multiple of 16, the start's alignment changes
        // too. The insertion may reallocate, so the pointer is taken only afterwards.
        for (auto* d : {&shiftedFwd.buffer, &shiftedInv.buffer})
            d->insert(d->begin(), 20, 0);
        Plane<float> a(s.w, s.h, 1), b(s.w, s.h, 1, 24), backA(s.w, s.h, 1), backB(s.w, s.h, 1, 12);
        ASSERT_EQ(fwd.run(src, a), ippStsNoErr);
        // Called directly because run() passes the buffer's own start and has no way to give an
        // offset.
        ASSERT_EQ(ippiDCTFwd_32f_C1R(wide.data(), wide.step, b.data(), b.step,
                                     reinterpret_cast<const IppiDCTFwdSpec_32f*>(shiftedFwd.spec.data()),
                                     shiftedFwd.buffer.data() + 20),
                  ippStsNoErr);
        ASSERT_EQ(inv.run(a, backA), ippStsNoErr);
        ASSERT_EQ(ippiDCTInv_32f_C1R(b.data(), b.step, backB.data(), backB.step,
                                     reinterpret_cast<const IppiDCTInvSpec_32f*>(shiftedInv.spec.data()),
                                     shiftedInv.buffer.data() + 20),
                  ippStsNoErr);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                // Exact equality, without tolerance. The second inverse reads b, so a difference
                // in one coefficient can also show up in many pixels of backB.
                ASSERT_EQ(a.at(x, y, 0), b.at(x, y, 0)) << y << "," << x;
                ASSERT_EQ(backA.at(x, y, 0), backB.at(x, y, 0)) << y << "," << x;
            }
        EXPECT_TRUE(b.padIntact());
        EXPECT_TRUE(backB.padIntact());
    }
}

TEST(KitDct, RefusesSizesPointersAndForeignSpecifications)
{
    int spec = 0, init = 0, buf = 0;
    EXPECT_EQ(ippiDCTFwdGetSize_32f({0, 4}, &spec, &init, &buf), ippStsSizeErr);
    EXPECT_EQ(ippiDCTInvGetSize_32f({4, -1}, &spec, &init, &buf), ippStsSizeErr);
    EXPECT_EQ(ippiDCTFwdGetSize_32f({4, 4}, nullptr, &init, &buf), ippStsNullPtrErr);
    // The size is valid here, so only the null pointers can cause the refusal.
    EXPECT_EQ(ippiDCTFwdInit_32f(nullptr, {4, 4}, nullptr), ippStsNullPtrErr);
    Dct<true> fwd({4, 4});
    Plane<float> src(4, 4, 1), dst(4, 4, 1);
    // A forward specification handed to the inverse.
    EXPECT_EQ(ippiDCTInv_32f_C1R(src.data(), src.step, dst.data(), dst.step,
                                 reinterpret_cast<const IppiDCTInvSpec_32f*>(fwd.spec.data()), fwd.buffer.data()),
              ippStsContextMatchErr);
    // A row of four floats takes 16 bytes, so a source step of 8 is too short; the other arguments
    // are valid.
    EXPECT_EQ(ippiDCTFwd_32f_C1R(src.data(), 8, dst.data(), dst.step, reinterpret_cast<const IppiDCTFwdSpec_32f*>(fwd.spec.data()),
                                 fwd.buffer.data()),
              ippStsStepErr);
    EXPECT_TRUE(dst.padIntact());
}

} // namespace
