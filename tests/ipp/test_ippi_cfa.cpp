// The kit's bilinear demosaicing against cv::cvtColor's Bayer-to-RGB, bit
// for bit: every grid, every width from 1 past two vector blocks of each
// instruction set, odd and even heights, regions that start inside the
// image on either parity, bytes and 16-bit samples up to the top value.
// Run once per instruction set the dispatch may pick (ORV_IPP_TARGET).
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kitplane::Plane;

const IppiBayerGrid kGrids[] = {ippiBayerBGGR, ippiBayerRGGB, ippiBayerGBRG, ippiBayerGRBG};
const char* const kGridNames[] = {"BGGR", "RGGB", "GBRG", "GRBG"};

// Red 0, green 1, blue 2 at (x, y) of each grid.
int colourAt(int i_grid, int i_x, int i_y)
{
    static const int kRows[4][2][2] = {{{2, 1}, {1, 0}}, {{0, 1}, {1, 2}}, {{1, 2}, {0, 1}}, {{1, 0}, {2, 1}}};
    return kRows[i_grid][i_y & 1][i_x & 1];
}

// OpenCV's conversion of the mosaic whose pixel (0, 0) is at (x, y) of a
// mosaic of grid g: named by its second row's second and third colours.
int openCvCode(int i_grid, int i_x, int i_y)
{
    const int a = colourAt(i_grid, i_x + 1, i_y + 1), b = colourAt(i_grid, i_x + 2, i_y + 1);
    if (a == 0)
        return cv::COLOR_BayerRG2RGB;
    if (a == 2)
        return cv::COLOR_BayerBG2RGB;
    return b == 0 ? cv::COLOR_BayerGR2RGB : cv::COLOR_BayerGB2RGB;
}

template <typename T>
cv::Mat matOf(Plane<T>& p, int x, int y, int w, int h)
{
    const int depth = sizeof(T) == 1 ? CV_8U : CV_16U;
    return cv::Mat(p.height, p.width, CV_MAKETYPE(depth, p.channels), p.data(), std::size_t(p.step))(cv::Rect(x, y, w, h));
}

// Random samples; 16-bit ones also in runs of the top value (whose sums
// leave 16 bits) and of values just below it.
template <typename T>
void fillMosaic(Plane<T>& p, unsigned seed)
{
    cv::RNG rng(seed);
    const int top = sizeof(T) == 1 ? 255 : 65535;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const int kind = rng.uniform(0, 8);
            p.at(x, y, 0) = T(kind == 0 ? top : kind == 1 ? top - rng.uniform(0, 3) : rng.uniform(0, top + 1));
        }
}

template <typename T>
using Bilinear = IppStatus (*)(const T*, IppiRect, IppiSize, int, T*, int, IppiBayerGrid, int);

// The region (x, y, w, h) of src converted by the kit and by OpenCV; the
// destination's pads stay.
template <typename T>
void expectOpenCvs(Bilinear<T> i_kit, Plane<T>& i_src, IppiRect i_roi, int i_grid)
{
    Plane<T> dst(i_roi.width, i_roi.height, 3, 6);
    ASSERT_EQ(i_kit(i_src.data(), i_roi, i_src.roi(), i_src.step, dst.data(), dst.step, kGrids[i_grid], 0), ippStsNoErr);
    cv::Mat expected;
    cv::cvtColor(matOf(i_src, i_roi.x, i_roi.y, i_roi.width, i_roi.height), expected, openCvCode(i_grid, i_roi.x, i_roi.y));
    const cv::Mat ours = matOf(dst, 0, 0, i_roi.width, i_roi.height);
    for (int y = 0; y < i_roi.height; ++y)
        for (int x = 0; x < i_roi.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const int e = int(expected.ptr<T>(y)[3 * x + c]), o = int(ours.ptr<T>(y)[3 * x + c]);
                ASSERT_EQ(o, e) << "pixel " << x << ", " << y << ", channel " << c;
            }
    EXPECT_TRUE(dst.padIntact());
}

template <typename T>
void everyGridWidthAndHeight(Bilinear<T> i_kit)
{
    std::vector<int> widths;
    for (int w = 1; w <= 70; ++w)
        widths.push_back(w);
    for (int w : {97, 129, 130, 131, 200, 3840})
        widths.push_back(w);
    for (int g = 0; g < 4; ++g)
        for (int w : widths)
            for (int h : {1, 2, 3, 4, 5, 8}) {
                SCOPED_TRACE(std::string(kGridNames[g]) + " " + std::to_string(w) + " x " + std::to_string(h));
                Plane<T> src(w, h, 1, 2 * int(sizeof(T)));
                fillMosaic(src, unsigned(1000 * g + 10 * w + h));
                expectOpenCvs(i_kit, src, {0, 0, w, h}, g);
            }
}

TEST(IppiCfaToRgb, EveryGridWidthAndHeightIsOpenCvsBilinearConversion)
{
    {
        SCOPED_TRACE("8u");
        everyGridWidthAndHeight<Ipp8u>(ippiCFAToRGB_8u_C1C3R);
    }
    {
        SCOPED_TRACE("16u");
        everyGridWidthAndHeight<Ipp16u>(ippiCFAToRGB_16u_C1C3R);
    }
}

// A region starting at odd or even columns and rows of the image is
// converted as a mosaic of its own, with the grid the image has there, and
// reads nothing outside it.
template <typename T>
void regionsInsideTheImage(Bilinear<T> i_kit)
{
    const IppiRect regions[] = {{1, 0, 70, 6}, {0, 1, 69, 5}, {1, 1, 66, 7}, {3, 2, 35, 4}, {2, 5, 131, 3}, {5, 3, 3, 3}, {7, 1, 2, 6}};
    for (int g = 0; g < 4; ++g)
        for (const IppiRect& r : regions) {
            SCOPED_TRACE(std::string(kGridNames[g]) + " at " + std::to_string(r.x) + ", " + std::to_string(r.y) + ", "
                         + std::to_string(r.width) + " x " + std::to_string(r.height));
            Plane<T> src(r.x + r.width + 3, r.y + r.height + 2, 1);
            fillMosaic(src, unsigned(77 * g + r.x + 13 * r.y));
            // Samples around the region would change any result that read them.
            const T far = T(sizeof(T) == 1 ? 255 : 65535);
            for (int y = 0; y < src.height; ++y)
                for (int x = 0; x < src.width; ++x)
                    if (x < r.x || y < r.y || x >= r.x + r.width || y >= r.y + r.height)
                        src.at(x, y, 0) = far;
            expectOpenCvs(i_kit, src, r, g);
        }
}

TEST(IppiCfaToRgb, RegionsAreMosaicsOfTheirOwnWithTheImagesGridThere)
{
    {
        SCOPED_TRACE("8u");
        regionsInsideTheImage<Ipp8u>(ippiCFAToRGB_8u_C1C3R);
    }
    {
        SCOPED_TRACE("16u");
        regionsInsideTheImage<Ipp16u>(ippiCFAToRGB_16u_C1C3R);
    }
}

} // namespace
