// The kit primitives behind the colour, gradient and complex views.
#include <ipp/ippcc.h>
#include <ipp/ippcore.h>
#include <ipp/ippi.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The upper bound of a uniform fill is exclusive, so 256 is needed to reach byte 255. A fixed seed
// gives the same pixels on each run.
cv::Mat randomBytes(int rows, int cols, int type, unsigned seed)
{
    cv::Mat m(rows, cols, type);
    cv::RNG rng(seed);
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

// IppiSize takes the width first, whereas cv::Mat is built with rows first; the swap happens here
// once for all calls.
IppiSize sizeOf(const cv::Mat& m) { return IppiSize{m.cols, m.rows}; }

TEST(ColourKitHsv, ThreeChannelFormsAreOpenCVsFullByteHue)
{
    const cv::Mat rgb = randomBytes(7, 33, CV_8UC3, 1);
    cv::Mat hsv(rgb.size(), CV_8UC3), back(rgb.size(), CV_8UC3), hsvRef, backRef;
    // Steps are in bytes, here 33 * 3 = 99 per row. Both directions must match OpenCV byte for
    // byte, and the return trip starts from the HSV image just shown to equal the reference.
    ASSERT_EQ(ippiRGBToHSV_8u_C3R(rgb.data, int(rgb.step), hsv.data, int(hsv.step), sizeOf(rgb)), ippStsNoErr);
    cv::cvtColor(rgb, hsvRef, cv::COLOR_RGB2HSV_FULL);
    EXPECT_EQ(cv::norm(hsv, hsvRef, cv::NORM_INF), 0.0);
    ASSERT_EQ(ippiHSVToRGB_8u_C3R(hsv.data, int(hsv.step), back.data, int(back.step), sizeOf(hsv)), ippStsNoErr);
    cv::cvtColor(hsvRef, backRef, cv::COLOR_HSV2RGB_FULL);
    EXPECT_EQ(cv::norm(back, backRef, cv::NORM_INF), 0.0);
}

TEST(ColourKitHsv, FourChannelFormsLeaveAlpha)
{
    // Wide enough for several strips of the four-channel path.
    const cv::Mat rgba = randomBytes(9, 3000, CV_8UC4, 2);
    // Alpha starts at 77, so a conversion that copies the source alpha or clears it is caught by
    // the per-pixel check below.
    cv::Mat out(rgba.size(), CV_8UC4, cv::Scalar(0, 0, 0, 77));
    ASSERT_EQ(ippiRGBToHSV_8u_AC4R(rgba.data, int(rgba.step), out.data, int(out.step), sizeOf(rgba)), ippStsNoErr);
    cv::Mat rgb, ref;
    // OpenCV's HSV conversion yields three channels, so the reference drops alpha first and the
    // colour channels are compared one by one.
    cv::cvtColor(rgba, rgb, cv::COLOR_RGBA2RGB);
    cv::cvtColor(rgb, ref, cv::COLOR_RGB2HSV_FULL);
    for (int y = 0; y < out.rows; ++y)
        for (int x = 0; x < out.cols; ++x) {
            const cv::Vec4b o = out.at<cv::Vec4b>(y, x);
            const cv::Vec3b r = ref.at<cv::Vec3b>(y, x);
            ASSERT_EQ(o[0], r[0]);
            ASSERT_EQ(o[1], r[1]);
            ASSERT_EQ(o[2], r[2]);
            ASSERT_EQ(o[3], 77);
        }
    // The input carries alpha 77 and this target 5; finding 5 afterwards means alpha was neither
    // copied nor written.
    cv::Mat back(rgba.size(), CV_8UC4, cv::Scalar(0, 0, 0, 5));
    ASSERT_EQ(ippiHSVToRGB_8u_AC4R(out.data, int(out.step), back.data, int(back.step), sizeOf(out)), ippStsNoErr);
    cv::Mat backRef;
    cv::cvtColor(ref, backRef, cv::COLOR_HSV2RGB_FULL);
    EXPECT_EQ(back.at<cv::Vec4b>(3, 100)[3], 5);
    EXPECT_EQ(back.at<cv::Vec4b>(3, 100)[0], backRef.at<cv::Vec3b>(3, 100)[0]);
    // The very last pixel is sampled because it belongs to the end of the last strip in the last
    // row.
    EXPECT_EQ(back.at<cv::Vec4b>(8, 2999)[2], backRef.at<cv::Vec3b>(8, 2999)[2]);
}

TEST(ColourKitHsv, RefusesNullPointersAndShortSteps)
{
    Ipp8u buf[12] = {};
    // Each call breaks one rule: a null source, a step of 11 where 4 pixels of 3 bytes need 12,
    // and a width of zero.
    EXPECT_EQ(ippiRGBToHSV_8u_C3R(nullptr, 12, buf, 12, IppiSize{4, 1}), ippStsNullPtrErr);
    EXPECT_EQ(ippiRGBToHSV_8u_C3R(buf, 11, buf, 12, IppiSize{4, 1}), ippStsStepErr);
    EXPECT_EQ(ippiHSVToRGB_8u_AC4R(buf, 12, buf, 12, IppiSize{0, 1}), ippStsSizeErr);
}

TEST(ColourKitChannels, CopiesOneChannelOutAndIn)
{
    struct Row { const char* name; int channels; int channel; };
    const Row rows[] = {{"C3 first", 3, 0}, {"C3 last", 3, 2}, {"C4 alpha", 4, 3}, {"C4 green", 4, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const cv::Mat src = randomBytes(5, 17, CV_8UC(r.channels), 3);
        cv::Mat plane(5, 17, CV_8UC1, cv::Scalar(0));
        // The channel is picked by moving the source pointer: from src.data + 2 the copy takes
        // bytes 2, 5, 8 and so on. Step and size stay those of the whole image.
        const IppStatus out = r.channels == 3
            ? ippiCopy_8u_C3C1R(src.data + r.channel, int(src.step), plane.data, int(plane.step), sizeOf(src))
            : ippiCopy_8u_C4C1R(src.data + r.channel, int(src.step), plane.data, int(plane.step), sizeOf(src));
        ASSERT_EQ(out, ippStsNoErr);
        cv::Mat ref;
        cv::extractChannel(src, ref, r.channel);
        EXPECT_EQ(cv::norm(plane, ref, cv::NORM_INF), 0.0);

        // Every width to 67 meets each tail of the vector rows; the region
        // sits in rows two pixels wider, which stay as they were.
        for (int width = 1; width <= 67; ++width) {
            SCOPED_TRACE(width);
            // All channels start at 9, including the two guard pixels at the end of each row, so a
            // stray write shows up as a changed value.
            cv::Mat wide(5, width + 2, CV_8UC(r.channels), cv::Scalar::all(9));
            // dst is a view into wide and keeps its step of (width + 2) * channels bytes. With
            // channel 3 of 4 the pointer starts on a pixel's last byte, so writing whole four-byte
            // groups from there would spill into the next pixel.
            cv::Mat dst = wide(cv::Rect(0, 0, width, 5));
            const cv::Mat value = randomBytes(5, width, CV_8UC1, 4);
            const IppStatus in = r.channels == 3
                ? ippiCopy_8u_C1C3R(value.data, int(value.step), dst.data + r.channel, int(dst.step), sizeOf(value))
                : ippiCopy_8u_C1C4R(value.data, int(value.step), dst.data + r.channel, int(dst.step), sizeOf(value));
            ASSERT_EQ(in, ippStsNoErr);
            std::vector<cv::Mat> planes;
            // The split must come after the copy because it makes separate planes that would not
            // show later writes to wide.
            cv::split(wide, planes);
            for (int c = 0; c < r.channels; ++c) {
                const cv::Mat inside = planes[c](cv::Rect(0, 0, width, 5));
                if (c == r.channel)
                    ASSERT_EQ(cv::norm(inside, value, cv::NORM_INF), 0.0);
                else
                    ASSERT_EQ(cv::countNonZero(inside != 9), 0) << "channel " << c;
                // Columns width and width + 1 are the guard pixels, and they must still hold 9 in
                // every channel, the written one included.
                ASSERT_EQ(cv::countNonZero(planes[c](cv::Rect(width, 0, 2, 5)) != 9), 0) << "beyond, channel " << c;
            }
        }
    }
}

TEST(ColourKitChannels, SetWritesTheRegionOnlyAndKeepsPadding)
{
    std::vector<Ipp8u> buf(3 * 20, 1);
    const Ipp8u colour[3] = {10, 20, 30};
    // A 4 x 3 region inside rows of 20 bytes.
    ASSERT_EQ(ippiSet_8u_C3R(colour, buf.data(), 20, IppiSize{4, 3}), ippStsNoErr);
    // Four pixels of three bytes cover bytes 0 to 11 of a row and repeat the colour by x % 3.
    // Bytes 12 to 19 are padding and must keep the initial 1.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(buf[y * 20 + x], x < 12 ? colour[x % 3] : 1) << x << "," << y;
    // Here the step equals the row, 2 * 4 = 8 bytes, so there is no padding and the whole buffer
    // can be checked as one run of i % 4.
    std::vector<Ipp8u> four(4 * 2 * 2, 0);
    const Ipp8u rgba[4] = {1, 2, 3, 4};
    ASSERT_EQ(ippiSet_8u_C4R(rgba, four.data(), 8, IppiSize{2, 2}), ippStsNoErr);
    for (std::size_t i = 0; i < four.size(); ++i)
        EXPECT_EQ(four[i], rgba[i % 4]);
    // A step of 7 is one byte less than the two pixels need.
    EXPECT_EQ(ippiSet_8u_C4R(rgba, four.data(), 7, IppiSize{2, 2}), ippStsStepErr);
}

TEST(ColourKitArith, SignedMultiplyScalesRoundsAndSaturates)
{
    // The result is value * c divided by 2 to the power sf, rounded and then clamped to 16 bits.
    // 100 * 3 / 4 gives 75, 5 / 2 = 2.5 goes to the even 2, and 20000 * 2 = 40000 stops at 32767.
    struct Row { const char* name; Ipp16s value; Ipp16s c; int sf; Ipp16s expected; };
    const Row rows[] = {
        {"halved, ties to even", 5, 1, 1, 2},   {"negative halved", -5, 1, 1, -2},
        {"upper saturation", 20000, 2, 0, 32767}, {"lower saturation", -20000, 2, 0, -32768},
        {"three quarters", 100, 3, 2, 75},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Ipp16s v[2] = {r.value, r.value};
        // The step of 4 bytes is one row of two 16-bit values; both are checked so that the second
        // sample is covered as well.
        ASSERT_EQ(ippiMulC_16s_C1IRSfs(r.c, v, 4, IppiSize{2, 1}, r.sf), ippStsNoErr);
        EXPECT_EQ(v[0], r.expected);
        EXPECT_EQ(v[1], r.expected);
    }
}

TEST(ColourKitArith, MultiplyIntoADestinationIsTheInPlaceRule)
{
    const cv::Mat src = randomBytes(4, 301, CV_8UC1, 11);
    // The shifts span heavy to light saturation. With factor 133 and no shift each value from 2 up
    // clamps to 255, while shift 7 scales by about 1.04 and leaves most values distinct.
    for (int sf : {0, 1, 6, 7}) {
        SCOPED_TRACE(sf);
        // The in-place call overwrites its operand, so it works on a clone and src stays intact
        // for the second form.
        cv::Mat inPlace = src.clone();
        cv::Mat dst(src.size(), CV_8UC1, cv::Scalar(3));
        ASSERT_EQ(ippiMulC_8u_C1IRSfs(133, inPlace.data, int(inPlace.step), sizeOf(src), sf), ippStsNoErr);
        ASSERT_EQ(ippiMulC_8u_C1RSfs(src.data, int(src.step), 133, dst.data, int(dst.step), sizeOf(src), sf), ippStsNoErr);
        EXPECT_EQ(cv::norm(dst, inPlace, cv::NORM_INF), 0.0);
    }
    // The source step of 300 is also too short for 301 columns, so this fixes the order of the
    // checks: the null pointer is reported before the step.
    EXPECT_EQ(ippiMulC_8u_C1RSfs(src.data, 300, 2, nullptr, 301, sizeOf(src), 0), ippStsNullPtrErr);
}

TEST(ColourKitComplex, LogarithmWarnsForZeroAndNegativeArguments)
{
    // One status covers the whole region. A zero and a negative argument give different warnings,
    // and the negative one is reported when both occur, even if the zero comes first.
    struct Row { const char* name; float a, b; IppStatus status; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {
        {"positive", 1.0f, 2.0f, ippStsNoErr},
        {"zero", 0.0f, 2.0f, ippStsLnZeroArg},
        {"negative", -1.0f, 2.0f, ippStsLnNegArg},
        {"both: the negative wins", 0.0f, -3.0f, ippStsLnNegArg},
        {"NaN is no warning", nan, 1.0f, ippStsNoErr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        float v[2] = {r.a, r.b};
        EXPECT_EQ(ippiLn_32f_C1IR(v, 8, IppiSize{2, 1}), r.status);
        // Every value is written, warnings or not.
        const float ea = std::log(r.a), eb = std::log(r.b);
        // log(0) is minus infinity and compares equal normally, but log(-1) is NaN, which is
        // unequal to itself and needs the second test.
        EXPECT_TRUE(v[0] == ea || (std::isnan(v[0]) && std::isnan(ea)));
        EXPECT_TRUE(v[1] == eb || (std::isnan(v[1]) && std::isnan(eb)));
    }
    // IPP marks warnings with positive codes and errors with negative ones; the logarithm has
    // still done its work when it returns this code.
    EXPECT_GT(ippStsLnZeroArg, 0);
    EXPECT_STRNE(ippGetStatusString(ippStsLnZeroArg), "Unknown status");
    EXPECT_STRNE(ippGetStatusString(ippStsLnNegArg), "Unknown status");
}

TEST(ColourKitComplex, MagnitudeAndPhaseAreTheSinglePrecisionFormulas)
{
    // The points include both zero parts, the negative real axis and the negative imaginary axis,
    // where atan2 depends on signs and not on a quotient.
    const Ipp32fc z[5] = {{3.0f, 4.0f}, {0.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, -2.0f}, {1e-3f, 7.5f}};
    float mag[5], phase[5];
    // Steps are bytes per row: five complex values of 8 bytes make 40, and five floats make 20.
    // The later call with 39 is refused for that reason.
    ASSERT_EQ(ippiMagnitude_32fc32f_C1R(z, 40, mag, 20, IppiSize{5, 1}), ippStsNoErr);
    ASSERT_EQ(ippiPhase_32fc32f_C1R(z, 40, phase, 20, IppiSize{5, 1}), ippStsNoErr);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Equality without a tolerance ties the result to this float formula; a computation in
        // double or by hypot could differ in the last bit.
        EXPECT_EQ(mag[i], std::sqrt(z[i].re * z[i].re + z[i].im * z[i].im));
        EXPECT_EQ(phase[i], std::atan2(z[i].im, z[i].re));
    }
    EXPECT_EQ(mag[0], 5.0f);
    EXPECT_EQ(ippiMagnitude_32fc32f_C1R(z, 39, mag, 20, IppiSize{5, 1}), ippStsStepErr);
}

TEST(ColourKitComplex, WholeRowsGiveTheScalarFormulaBitForBit)
{
    // Rows long enough for the vector path, with odd tails, extremes and NaN.
    const int w = 1003, h = 3;
    std::vector<Ipp32fc> z(std::size_t(w) * h);
    cv::RNG rng(7);
    for (std::size_t i = 0; i < z.size(); ++i) {
        // Every fifth real part is at most about 1e-24, whose square underflows to zero in float,
        // so the magnitude there is just the absolute imaginary part.
        z[i].re = float(rng.uniform(-1e6, 1e6)) * (i % 5 == 0 ? 1e-30f : 1.0f);
        z[i].im = float(rng.uniform(-1e6, 1e6));
    }
    z[3].re = std::numeric_limits<float>::quiet_NaN();
    z[8].im = std::numeric_limits<float>::infinity();
    // The square of 3e38 exceeds the float range, so the expected magnitude is infinity. A version
    // that rescales to avoid overflow would return about 3e38 and fail.
    z[13].re = 3e38f;
    std::vector<float> mag(z.size());
    ASSERT_EQ(ippiMagnitude_32fc32f_C1R(z.data(), w * 8, mag.data(), w * 4, IppiSize{w, h}), ippStsNoErr);
    for (std::size_t i = 0; i < z.size(); ++i) {
        const float expected = std::sqrt(z[i].re * z[i].re + z[i].im * z[i].im);
        if (std::isnan(expected))
            ASSERT_TRUE(std::isnan(mag[i])) << i;
        else
            ASSERT_EQ(mag[i], expected) << i;
    }
}

TEST(ColourKitReduceBits, FullLevelsRoundHalvesUpAndClamp)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The expected byte is v * 255 + 0.5 cut to an integer and clamped. For 0.5 that is 127.5 +
    // 0.5 = 128, and for 0.49 / 255 it is 0.99, hence 0.
    struct Row { const char* name; float v; Ipp8u expected; };
    const Row rows[] = {
        {"zero", 0.0f, 0}, {"one", 1.0f, 255}, {"two steps", 2.0f / 255.0f, 2},
        {"just below half a step", 0.49f / 255.0f, 0}, {"middle", 0.5f, 128}, {"below zero", -0.3f, 0},
        {"above one", 1.7f, 255}, {"NaN", nan, 0},
    };
    int size = -1;
    ASSERT_EQ(ippiReduceBitsGetBufferSize(ippC1, IppiSize{8, 1}, 0, ippDitherNone, &size), ippStsNoErr);
    EXPECT_GE(size, 0);
    float src[8];
    for (int i = 0; i < 8; ++i)
        src[i] = rows[i].v;
    Ipp8u dst[8] = {};
    // The reported size may be zero, and an empty vector may hand out a null pointer; the extra
    // byte guarantees a real address.
    std::vector<Ipp8u> buffer(size_t(size) + 1);
    ASSERT_EQ(ippiReduceBits_32f8u_C1R(src, 32, dst, 8, IppiSize{8, 1}, 0, ippDitherNone, 255, buffer.data()),
              ippStsNoErr);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dst[i], rows[i].expected) << rows[i].name;
}

TEST(ColourKitReduceBits, WholeRowsMatchTheRuleForEveryValue)
{
    // Long rows take the vector path: every value, the halves and the
    // out-of-range ones, must give the same byte as the rule.
    const int w = 1021;
    std::vector<float> src(std::size_t(w) * 2);
    // The values run from -60 steps to far above 255 in units of 1 / 255, and every third one is
    // moved by half a step onto a rounding boundary. In-range values lie at indices 60 to 315, all
    // in the first row.
    for (std::size_t i = 0; i < src.size(); ++i)
        src[i] = float(int(i) - 60) / 255.0f + (i % 3 == 0 ? 0.5f / 255.0f : 0.0f);
    src[17] = std::numeric_limits<float>::quiet_NaN();
    // Neighbours of this index are negative and give 0, so the 255 expected here can only come
    // from the infinity.
    src[18] = std::numeric_limits<float>::infinity();
    src[19] = -std::numeric_limits<float>::infinity();
    std::vector<Ipp8u> dst(src.size());
    ASSERT_EQ(ippiReduceBits_32f8u_C1R(src.data(), w * 4, dst.data(), w, IppiSize{w, 2}, 0, ippDitherNone, 255, nullptr),
              ippStsNoErr);
    for (std::size_t i = 0; i < src.size(); ++i) {
        const float scaled = src[i] * 255.0f + 0.5f;
        // The negated comparison sends NaN to 0 together with everything below 1. Both bounds are
        // tested before the cast, since converting NaN or an infinity to int is undefined.
        const int expected = !(scaled >= 1.0f) ? 0 : scaled >= 255.0f ? 255 : int(scaled);
        ASSERT_EQ(int(dst[i]), expected) << i;
    }
    EXPECT_EQ(dst[17], 0);
    EXPECT_EQ(dst[18], 255);
    EXPECT_EQ(dst[19], 0);
}

TEST(ColourKitReduceBits, FewerLevelsAndRefusedModes)
{
    const float src[4] = {0.0f, 0.2f, 0.3f, 1.0f};
    Ipp8u dst[4] = {};
    // Two levels: 0 or 255; three: 0, 128 (127.5 halves up), 255.
    ASSERT_EQ(ippiReduceBits_32f8u_C1R(src, 16, dst, 4, IppiSize{4, 1}, 0, ippDitherNone, 2, nullptr), ippStsNoErr);
    EXPECT_EQ(dst[0], 0);
    EXPECT_EQ(dst[1], 0);
    EXPECT_EQ(dst[3], 255);
    ASSERT_EQ(ippiReduceBits_32f8u_C1R(src, 16, dst, 4, IppiSize{4, 1}, 0, ippDitherNone, 3, nullptr), ippStsNoErr);
    // Three levels lie at 0, 127.5 and 255. The input 0.3 gives 0.3 * 2 + 0.5 = 1.1, so level 1,
    // whose byte rounds up to 128.
    EXPECT_EQ(dst[2], 128);
    // Starting from a valid call, each of these changes one argument: a noise amount of 5, a
    // dither mode other than none, and a single level.
    EXPECT_EQ(ippiReduceBits_32f8u_C1R(src, 16, dst, 4, IppiSize{4, 1}, 5, ippDitherNone, 255, nullptr), ippStsBadArgErr);
    EXPECT_EQ(ippiReduceBits_32f8u_C1R(src, 16, dst, 4, IppiSize{4, 1}, 0, ippDitherFS, 255, nullptr), ippStsBadArgErr);
    EXPECT_EQ(ippiReduceBits_32f8u_C1R(src, 16, dst, 4, IppiSize{4, 1}, 0, ippDitherNone, 1, nullptr), ippStsBadArgErr);
}

} // namespace
