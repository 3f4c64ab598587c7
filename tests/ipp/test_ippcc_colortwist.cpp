// The colour twist against the rule written here (single precision, in
// order, ties to even, saturated, NaN as 0) over both forms, odd widths and
// padded steps; where OpenCV's transform differs; and the vector copy.
#include "kitDigest.h"
#include "kitPlane.h"

#include <ipp/ippcc.h>
#include "colortwist.h"
#include <ipp/ipps.h>

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using kitplane::Plane;

namespace {

Ipp8u rule(float v)
{
    if (!(v > 0.0f))
        return 0;
    return Ipp8u(std::nearbyint(std::min(v, 255.0f)));
}

volatile float g_keep; // keeps each product and sum a rounded float

float channelRule(const float t[4], float r, float g, float b)
{
    float s = t[0] * r;
    g_keep = s;
    s = s + t[1] * g;
    g_keep = s;
    s = s + t[2] * b;
    g_keep = s;
    return s + t[3];
}

const Ipp32f kTwist[3][4] = {{0.299f, 0.587f, 0.114f, 0.5f}, {-0.5f, 1.25f, 0.0f, 12.0f}, {2.0f, -1.0f, 0.75f, -40.0f}};

template <int C>
void checkForm(IppStatus (*i_call)(const Ipp8u*, int, Ipp8u*, int, IppiSize, const Ipp32f[3][4]))
{
    for (int width : {1, 3, 17, 64}) {
        SCOPED_TRACE(width);
        Plane<Ipp8u> src(width, 4, C, 5), dst(width, 4, C, 7);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < C; ++c)
                    src.at(x, y, c) = Ipp8u((x * 37 + y * 101 + c * 73) * 2654435761u >> 24);
        ASSERT_EQ(i_call(src.data(), src.step, dst.data(), dst.step, src.roi(), kTwist), ippStsNoErr);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < width; ++x) {
                const float r = src.at(x, y, 0), g = src.at(x, y, 1), b = src.at(x, y, 2);
                for (int i = 0; i < 3; ++i)
                    ASSERT_EQ(dst.at(x, y, i), rule(channelRule(kTwist[i], r, g, b))) << x << ", " << y << ", " << i;
                if (C == 4) {
                    ASSERT_EQ(dst.at(x, y, 3), 0xA5); // alpha unwritten
                }
            }
        EXPECT_TRUE(dst.padIntact());
    }
    Plane<Ipp8u> src(4, 2, C), dst(4, 2, C);
    EXPECT_EQ(i_call(nullptr, src.step, dst.data(), dst.step, src.roi(), kTwist), ippStsNullPtrErr);
    EXPECT_EQ(i_call(src.data(), src.step, dst.data(), dst.step, src.roi(), nullptr), ippStsNullPtrErr);
    EXPECT_EQ(i_call(src.data(), src.step, dst.data(), dst.step, {4, 0}, kTwist), ippStsSizeErr);
    EXPECT_EQ(i_call(src.data(), 4 * C - 1, dst.data(), dst.step, src.roi(), kTwist), ippStsStepErr);
    EXPECT_TRUE(std::all_of(dst.bytes.begin(), dst.bytes.end(), [](unsigned char v) { return v == 0xA5; }));
}

TEST(KitColorTwist, BothFormsFollowTheRule)
{
    checkForm<3>(ippiColorTwist32f_8u_C3R);
    checkForm<4>(ippiColorTwist32f_8u_AC4R);
}

TEST(KitColorTwist, TiesGoToEvenAndNaNToZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Ipp32f twist[3][4] = {{0.5f, 0, 0, 0}, {0, 0, 0, nan}, {0, 0, 0, 1000.0f}};
    const Ipp8u src[6] = {5, 0, 0, 7, 0, 0};
    Ipp8u dst[6];
    ASSERT_EQ(ippiColorTwist32f_8u_C3R(src, 6, dst, 6, {2, 1}, twist), ippStsNoErr);
    EXPECT_EQ(dst[0], 2); // 2.5
    EXPECT_EQ(dst[3], 4); // 3.5
    EXPECT_EQ(dst[1], 0);
    EXPECT_EQ(dst[2], 255);
}

TEST(KitColorTwist, OpenCVsTransformMayDifferOnlyAtHalves)
{
    // cv::transform on 8 bits may round its sums in fixed point; where the
    // exact sum lies off a half the two agree, at halves they may not.
    cv::Mat src(1, 256, CV_8UC3), ours(1, 256, CV_8UC3), theirs;
    for (int x = 0; x < 256; ++x)
        src.at<cv::Vec3b>(0, x) = cv::Vec3b(Ipp8u(x), Ipp8u(255 - x), Ipp8u(x / 2));
    const Ipp32f halves[3][4] = {{0.5f, 0, 0, 0}, {0.25f, 0.25f, 0, 0.5f}, {1, 0, 0, 0}};
    ASSERT_EQ(ippiColorTwist32f_8u_C3R(src.data, int(src.step), ours.data, int(ours.step), {256, 1}, halves), ippStsNoErr);
    cv::transform(src, theirs, cv::Mat(3, 4, CV_32F, const_cast<Ipp32f*>(&halves[0][0])));
    for (int x = 0; x < 256; ++x) {
        const cv::Vec3b a = ours.at<cv::Vec3b>(0, x), b = theirs.at<cv::Vec3b>(0, x);
        EXPECT_EQ(a[2], b[2]) << x; // integral: always the same
        EXPECT_LE(std::abs(int(a[0]) - int(b[0])), 1) << x;
        if (x % 2 == 0) {
            EXPECT_EQ(a[0], b[0]) << x; // no half
        }
    }
    // The test records the rule, not OpenCV's rounding: odd x / 2 are halves.
    EXPECT_EQ(ours.at<cv::Vec3b>(0, 5)[0], 2);
    EXPECT_EQ(ours.at<cv::Vec3b>(0, 7)[0], 4);
}

TEST(KitCopy, CopiesFloatsAndChecksItsArguments)
{
    const Ipp32f src[5] = {1, -2, 3.5f, 0, 7};
    Ipp32f dst[5] = {9, 9, 9, 9, 9};
    ASSERT_EQ(ippsCopy_32f(src, dst, 4), ippStsNoErr);
    EXPECT_TRUE(std::equal(src, src + 4, dst));
    EXPECT_EQ(dst[4], 9);
    EXPECT_EQ(ippsCopy_32f(nullptr, dst, 4), ippStsNullPtrErr);
    EXPECT_EQ(ippsCopy_32f(src, dst, 0), ippStsSizeErr);
}

} // namespace

namespace {

// Bit for bit what the entry points gave when their loops were last
// rewritten, for a colour matrix, one of halves (ties) and one that
// overflows and gives NaN: a whole frame and every narrow width.
TEST(KitColorTwist, FrameAndNarrowWidthDigestsStayTheSame)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    static const Ipp32f kColour[3][4] = {{0.299f, 0.587f, 0.114f, 0}, {-0.169f, -0.331f, 0.5f, 128}, {0.5f, -0.419f, -0.081f, 128}};
    static const Ipp32f kHalves[3][4] = {{0.5f, 0, 0, 0}, {0.25f, 0.25f, 0, 0.5f}, {0.5f, 0.5f, 0.5f, -0.5f}};
    const Ipp32f wild[3][4] = {{1e30f, 0, 0, 0}, {0, 0, 0, nan}, {-3.5f, 7.25f, 1.0f / 3, -1e9f}};
    using Form = IppStatus (*)(const Ipp8u*, int, Ipp8u*, int, IppiSize, const Ipp32f[3][4]);
    struct Row
    {
        const char* name;
        Form form;
        int channels;
        const Ipp32f (*twist)[4];
        std::uint64_t expected;
    };
    const Row rows[] = {
        {"C3 colour", ippiColorTwist32f_8u_C3R, 3, kColour, 0xa00b0dcd8ebc0907ull},
        {"C3 halves", ippiColorTwist32f_8u_C3R, 3, kHalves, 0x7f6cced471dcc797ull},
        {"C3 wild", ippiColorTwist32f_8u_C3R, 3, wild, 0x4fa8c82fe71b92e6ull},
        {"AC4 colour", ippiColorTwist32f_8u_AC4R, 4, kColour, 0x10fa4cc9a841f55cull},
        {"AC4 halves", ippiColorTwist32f_8u_AC4R, 4, kHalves, 0x1e99cf0cbbd227e3ull},
        {"AC4 wild", ippiColorTwist32f_8u_AC4R, 4, wild, 0x86f6eceb8a0fbcb3ull},
    };
    for (const Row& r : rows) {
        const std::uint64_t got = kitdigest::frameAndWidths(r.channels, r.channels, [&](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi) {
            ASSERT_EQ(r.form(s, ss, d, ds, roi, r.twist), ippStsNoErr);
        });
        EXPECT_EQ(got, r.expected) << r.name << std::hex << " 0x" << got;
    }
}

} // namespace

namespace {

// Each vector row on its own, whichever the dispatch picks here: the pixels
// it reports done follow the rule, the rest of the row is left alone.
TEST(KitColorTwist, EveryVectorRowFollowsTheRule)
{
    using Row = std::ptrdiff_t (*)(const Ipp8u*, Ipp8u*, std::ptrdiff_t, const float[3][4]);
    struct Path
    {
        const char* name;
        bool present;
        Row row;
        int block;
        int margin; // pixels a row leaves to the tail for its loads' sake
    };
    // The AVX-512 row ends each row under masks: it does every pixel.
    const Path paths[] = {{"AVX2", ippkit::hasAvx2(), ippkit::colorTwist3Avx2, 32, 2},
                          {"AVX-512", ippkit::hasAvx512bw(), ippkit::colorTwist3Avx512, 1, 0},
                          {"AVX-512 VBMI", ippkit::hasAvx512bw() && ippkit::hasAvx512vbmi(), ippkit::colorTwist3Vbmi, 1, 0}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Ipp32f halves[3][4] = {{0.5f, 0, 0, 0}, {0.25f, 0.25f, 0, 0.5f}, {0.5f, 0.5f, 0.5f, -0.5f}};
    const Ipp32f wild[3][4] = {{1e30f, 0, 0, 0}, {0, 0, 0, nan}, {-3.5f, 7.25f, 1.0f / 3, -1e9f}};
    // Sums far past both ends, all short of 2^31, and sums that pass it by
    // little: their conversion overflows unless the top is held.
    const Ipp32f large[3][4] = {{1e6f, -1e6f, 1e6f, -2e8f}, {-1e6f, 1e6f, 1e6f, 2e8f}, {3e6f, 0, 0, -1e8f}};
    const Ipp32f beyond[3][4] = {{1e7f, 0, 0, 0}, {0, 9e6f, 0, 0}, {0, 0, -1e7f, 255}};
    // Every width to 67 meets each tail length; a pad after the row shows a
    // store past its end.
    std::vector<int> widths;
    for (int w = 1; w <= 67; ++w)
        widths.push_back(w);
    for (int w : {127, 128, 129, 130, 3840})
        widths.push_back(w);
    for (const Path& p : paths) {
        if (!p.present)
            continue;
        for (const Ipp32f(*twist)[4] : {kTwist, halves, wild, large, beyond})
            for (int width : widths) {
                SCOPED_TRACE(testing::Message() << p.name << " width " << width);
                Plane<Ipp8u> src(width, 1, 3, 0), dst(width, 1, 3, 5);
                kitfill::fillBits(src, std::uint32_t(width));
                const std::ptrdiff_t done = p.row(src.data(), dst.data(), width, twist);
                EXPECT_EQ(done, (width - p.margin) / p.block * p.block);
                for (int x = 0; x < width; ++x)
                    for (int i = 0; i < 3; ++i) {
                        const Ipp8u expected = x < done ? rule(channelRule(twist[i], src.at(x, 0, 0), src.at(x, 0, 1), src.at(x, 0, 2))) : 0xA5;
                        ASSERT_EQ(dst.at(x, 0, i), expected) << x << ", " << i;
                    }
                ASSERT_TRUE(dst.padIntact());
            }
    }
}

} // namespace
