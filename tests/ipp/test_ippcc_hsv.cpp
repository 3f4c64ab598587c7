// RGB to HSV against OpenCV's full-byte hue rule, bit for bit: every one of
// the 2^24 colours, every width around the 16-pixel blocks, in place, and
// the bytes it must leave alone (row padding, the fourth channel).
#include <ipp/ippcc.h>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <string>

namespace {

// Every colour once: rows of 4096 pixels, 4096 rows.
cv::Mat everyColour(int channels)
{
    cv::Mat img(4096, 4096, CV_8UC(channels));
    for (int y = 0; y < img.rows; ++y) {
        Ipp8u* row = img.ptr(y);
        for (int x = 0; x < img.cols; ++x) {
            const std::uint32_t c = std::uint32_t(y) * 4096u + std::uint32_t(x);
            row[channels * x] = Ipp8u(c >> 16);
            row[channels * x + 1] = Ipp8u(c >> 8);
            row[channels * x + 2] = Ipp8u(c);
            if (channels == 4)
                row[channels * x + 3] = Ipp8u(c * 7u + 1u);
        }
    }
    return img;
}

IppiSize sizeOf(const cv::Mat& m) { return {m.cols, m.rows}; }

// The first pixel that differs, as "x,y: ours h s v, OpenCV's h s v"; empty when none.
std::string firstDifference(const cv::Mat& ours, const cv::Mat& want, int channels)
{
    for (int y = 0; y < want.rows; ++y)
        for (int x = 0; x < want.cols; ++x)
            for (int c = 0; c < channels; ++c)
                if (ours.ptr(y)[ours.channels() * x + c] != want.ptr(y)[want.channels() * x + c]) {
                    std::string text = std::to_string(x) + "," + std::to_string(y) + " channel " + std::to_string(c) + ": ";
                    for (int k = 0; k < channels; ++k)
                        text += std::to_string(ours.ptr(y)[ours.channels() * x + k]) + " ";
                    text += "against";
                    for (int k = 0; k < channels; ++k)
                        text += " " + std::to_string(want.ptr(y)[want.channels() * x + k]);
                    return text;
                }
    return {};
}

} // namespace

TEST(KitHsv, EveryColourGetsOpenCVsHueSaturationAndValue)
{
    const cv::Mat rgb = everyColour(3);
    cv::Mat want;
    cv::cvtColor(rgb, want, cv::COLOR_RGB2HSV_FULL);
    {
        SCOPED_TRACE("three channels");
        cv::Mat hsv(rgb.size(), CV_8UC3, cv::Scalar::all(0));
        ASSERT_EQ(ippiRGBToHSV_8u_C3R(rgb.data, int(rgb.step), hsv.data, int(hsv.step), sizeOf(rgb)), ippStsNoErr);
        EXPECT_EQ(firstDifference(hsv, want, 3), "");
    }
    {
        SCOPED_TRACE("four channels, the fourth left as it was");
        const cv::Mat rgba = everyColour(4);
        cv::Mat hsv(rgba.size(), CV_8UC4, cv::Scalar::all(0x5A));
        ASSERT_EQ(ippiRGBToHSV_8u_AC4R(rgba.data, int(rgba.step), hsv.data, int(hsv.step), sizeOf(rgba)), ippStsNoErr);
        EXPECT_EQ(firstDifference(hsv, want, 3), "");
        cv::Mat alpha;
        cv::extractChannel(hsv, alpha, 3);
        EXPECT_EQ(cv::countNonZero(alpha != 0x5A), 0);
    }
}

// Widths short of, at and past the blocks, rows at padded steps: nothing
// past a row's last pixel is written; the conversion may run in place.
TEST(KitHsv, EveryWidthConvertsItsPixelsOnlyAndMayRunInPlace)
{
    const cv::Mat colours = everyColour(4);
    for (int channels : {3, 4})
        for (int width : {1, 2, 15, 16, 17, 31, 32, 33, 100}) {
            SCOPED_TRACE(std::to_string(channels) + " channels, width " + std::to_string(width));
            const int rows = 5, pad = 13;
            // Source pixels from the colour table, taken from far apart rows.
            cv::Mat src(rows, width, CV_8UC(channels));
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < width; ++x)
                    for (int c = 0; c < channels; ++c)
                        src.ptr(y)[channels * x + c] = colours.ptr(y * 811 + 7)[4 * (x * 37 % 4096) + c];
            cv::Mat rgb;
            if (channels == 4)
                cv::cvtColor(src, rgb, cv::COLOR_RGBA2RGB);
            else
                rgb = src;
            cv::Mat want;
            cv::cvtColor(rgb, want, cv::COLOR_RGB2HSV_FULL);

            cv::Mat padded(rows, width * channels + pad, CV_8UC1, cv::Scalar::all(0xA5));
            cv::Mat out = padded(cv::Rect(0, 0, width * channels, rows)).reshape(channels);
            const IppiSize roi{width, rows};
            const IppStatus st = channels == 3 ? ippiRGBToHSV_8u_C3R(src.data, int(src.step), out.data, int(out.step), roi)
                                               : ippiRGBToHSV_8u_AC4R(src.data, int(src.step), out.data, int(out.step), roi);
            ASSERT_EQ(st, ippStsNoErr);
            EXPECT_EQ(firstDifference(out, want, 3), "");
            for (int y = 0; y < rows; ++y)
                for (int i = width * channels; i < width * channels + pad; ++i)
                    ASSERT_EQ(padded.ptr(y)[i], 0xA5) << "padding byte " << i << " of row " << y;
            if (channels == 4) {
                for (int y = 0; y < rows; ++y)
                    for (int x = 0; x < width; ++x)
                        ASSERT_EQ(out.ptr(y)[4 * x + 3], 0xA5) << "fourth byte of " << x << "," << y;
            }

            cv::Mat inPlace = src.clone();
            const IppStatus st2 = channels == 3
                                      ? ippiRGBToHSV_8u_C3R(inPlace.data, int(inPlace.step), inPlace.data, int(inPlace.step), roi)
                                      : ippiRGBToHSV_8u_AC4R(inPlace.data, int(inPlace.step), inPlace.data, int(inPlace.step), roi);
            ASSERT_EQ(st2, ippStsNoErr);
            EXPECT_EQ(firstDifference(inPlace, want, 3), "") << "in place";
        }
}
