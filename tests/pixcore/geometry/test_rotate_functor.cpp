// The rotation functor: the turn about the centre within the source size,
// the enlarged box holding the whole image, black and opaque outside, and
// the refused angles and kinds.

#include "geometryImages.h"

#include "pixcore/cImg.h"

#include "filter/filterImages.h"
#include "geometry/cImgRotate.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace filtertest;
using namespace geometrytest;

namespace {

cImg numbered(cImgType::ImageTypes i_type, int i_w, int i_h)
{
    return imageOf(i_type, i_w, i_h, [](int x, int y, int c) { return (x * 3 + y * 7 + c * 11) % 250 + 1; });
}

TEST(RotateFunctor, AQuarterTurnMovesWholePixels)
{
    const cImg src = numbered(cImgType::UInt8, 640, 480);
    cImgRotateFunctor rotate;
    EXPECT_TRUE(samePixels(rotate(src), src));

    // Enlarged: 480 x 640 holding every pixel, (x, y) at (y, 639 - x).
    rotate.angle = 90.0;
    const cImg turned = rotate(src);
    ASSERT_EQ(turned.getSize(), QSize(480, 640));
    int bad = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            bad += at(turned, y, 639 - x) != at(src, x, y);
    EXPECT_EQ(bad, 0);

    // Within the source size, about (320, 240): (x, y) goes to
    // (y + 80, 560 - x); the columns left of 80 and from 560 on are black.
    rotate.enlarge = false;
    const cImg inside = rotate(src);
    ASSERT_EQ(inside.getSize(), QSize(640, 480));
    bad = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            bad += at(inside, x, y) != (x >= 80 && x < 560 ? at(src, 560 - y, x - 80) : 0.0);
    EXPECT_EQ(bad, 0);

    // An odd size turns about (2, 2).
    const cImg five = numbered(cImgType::Float32, 5, 5);
    const cImg fiveTurned = rotate(five);
    bad = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            bad += at(fiveTurned, y, 4 - x) != at(five, x, y);
    EXPECT_EQ(bad, 0);
}

TEST(RotateFunctor, TheEnlargedBoxOfAnEighthTurnHasBlackOpaqueCorners)
{
    cImgRotateFunctor rotate;
    rotate.angle = 45.0;
    for (const char* method : {"Nearest", "Linear", "Cubic", "Unknown"}) {
        SCOPED_TRACE(method);
        rotate.interpolation = QLatin1String(method);
        const cImg out = rotate(flat(cImgType::RGB32, 100, 100, 200));
        ASSERT_EQ(out.getSize(), QSize(141, 141));
        EXPECT_EQ(out.getNumChannels(), 4u);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(at(out, 0, 0, c), 0.0);
        EXPECT_EQ(at(out, 0, 0, 3), 255.0);
        EXPECT_EQ(at(out, 140, 140, 3), 255.0);
        EXPECT_EQ(at(out, 70, 70, 1), 200.0);
    }
    // A key outside the list works as Linear.
    const cImg src = numbered(cImgType::UInt16, 31, 17);
    cImgRotateFunctor linear, unknown;
    linear.angle = unknown.angle = 17.0;
    linear.interpolation = QStringLiteral("Linear");
    unknown.interpolation = QStringLiteral("Bilinear");
    EXPECT_TRUE(samePixels(unknown(src), linear(src)));
}

TEST(RotateFunctor, RefusedAnglesAndKinds)
{
    cImgRotateFunctor rotate;
    for (double angle : {std::nan(""), double(INFINITY), -double(INFINITY)})
        for (bool enlarge : {true, false}) {
            rotate.angle = angle;
            rotate.enlarge = enlarge;
            EXPECT_EQ(messageOf([&] { rotate(flat(cImgType::UInt8, 8, 8, 1)); }),
                      "checkIPPStatus: ippStsCoeffErr: Invalid transformation coefficients");
        }
    rotate.angle = 10;
    EXPECT_EQ(messageOf([&] { rotate(cImg()); }), "cImgRotateFunctor::operator (): Invalid image.");
    for (cImgType::ImageTypes type : {cImgType::SInt16, cImgType::Float64})
        EXPECT_EQ(messageOf([&] { rotate(cImg(type, 4, 4, 1)); }),
                  QStringLiteral("cImgRotateFunctor::operator (): Unsupported image format (%1) or channel count (1).")
                      .arg(cImg(type, 4, 4, 1).getImgType()->getName())
                      .toStdString());
}

} // namespace
