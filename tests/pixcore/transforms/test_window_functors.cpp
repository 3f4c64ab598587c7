// The window functors in every accepted type: type and size kept, the
// weights of the formulas at the ends and the middle, the in-place forms
// equal to the copying ones, and each failure with its own text.
#include "pixcore/cImg.h"
#include "pixcore/cWinBartlettFunctor.h"
#include "pixcore/cWinHammingFunctor.h"

#include "filter/filterImages.h"

#include <ipp/ippcore.h>

#include <QSize>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace filtertest;

namespace {

double bartlett(int n, int len)
{
    return 1.0 - std::fabs(2.0 * n / (len - 1) - 1.0);
}

double hamming(int n, int len)
{
    return 0.54 - 0.46 * std::cos(2.0 * M_PI * n / (len - 1));
}

template <typename F>
void checkWindow(double (*weight)(int, int))
{
    for (cImgType::ImageTypes type : {cImgType::UInt8, cImgType::UInt16, cImgType::Float32}) {
        SCOPED_TRACE(int(type));
        const cImg input = makeImage(type, 320, 240, [](int x, int y, int) { return 100 + (x * 7 + y * 3) % 150; });
        F functor;
        const cImg result = functor(input);
        EXPECT_EQ(result.getImgType()->getTypeId(), type);
        EXPECT_EQ(result.getNumChannels(), 1u);
        EXPECT_EQ(result.getSize(), input.getSize());
        // The image itself is left alone; the in-place form gives the same pixels.
        cImg inPlace = input;
        functor(inPlace);
        EXPECT_TRUE(equalPixels(inPlace, result));
        EXPECT_FALSE(equalPixels(input, result));
        for (int y : {0, 119, 239})
            for (int x : {0, 160, 319}) {
                const float w = float(weight(y, 240)) * float(weight(x, 320));
                const double v = at(input, x, y) * w;
                EXPECT_NEAR(at(result, x, y), type == cImgType::Float32 ? v : std::nearbyint(v), 1e-4) << x << "," << y;
            }
    }
}

TEST(WindowFunctors, BartlettWeighsEveryTypeAndKeepsIt)
{
    checkWindow<cWinBartlettFunctor>(bartlett);
}

TEST(WindowFunctors, HammingWeighsEveryTypeAndKeepsIt)
{
    checkWindow<cWinHammingFunctor>(hamming);
}

TEST(WindowFunctors, EachFailureHasItsText)
{
    const std::string sizeText = ippGetStatusString(ippStsSizeErr);
    // Too narrow for a window: the kit refuses it.
    const cImg narrow(cImgType::UInt8, 2, 5, 1);
    cImg narrowCopy = narrow;
    cWinBartlettFunctor bartlett;
    cWinHammingFunctor hamming;
    EXPECT_EQ(messageOf([&] { bartlett(narrow); }), "checkIPPStatus: " + sizeText);
    EXPECT_EQ(messageOf([&] { bartlett(narrowCopy); }), "cWinBartlettFunctor::operator (): " + sizeText);
    EXPECT_EQ(messageOf([&] { hamming(narrow); }), "cWinHammingFunctor::operator (): WinHamming image could not be created.");
    EXPECT_EQ(messageOf([&] { hamming(narrowCopy); }), "cWinHammingFunctor::operator (): WinHamming image could not be created.");
    EXPECT_EQ(messageOf([&] { hamming(cImg(cImgType::RGB24, 8, 8, 3)); }),
              "cWinHammingFunctor::operator (): Unsupported image format (RGB24) or channel count (3).");
    EXPECT_EQ(messageOf([&] { bartlett(cImg(cImgType::SInt16, 8, 8, 1)); }),
              "cWinBartlettFunctor::operator (): Unsupported image format (SInt16) or channel count (1).");
    EXPECT_EQ(messageOf([&] { bartlett(cImg()); }), "cWinBartlettFunctor::operator (): Invalid image.");
}

} // namespace
