// Image gradients: the functor's outputs per input type, keys and refusals;
// the four-output station sending only what is taken; the colour gradient.
#include "pixcore/cGradientColorToGrayFunctor.h"
#include "pixcore/cGradientFunctor.h"

#include "stations/edges/cGradientColorToGrayStation.h"
#include "stations/edges/cGradientStation.h"

#include "edgeImages.h"
#include "functor/stationParams.h"

#include "flowcore/cOPortBase.h"

#include <gtest/gtest.h>

using namespace edgetest;
using namespace filtertest;
using namespace pixtest;

namespace {

// Checks gradients on images whose slopes are known in advance, so expected sums can be worked out
// by hand. The gradient functor takes four output pointers and a null one means that output is not
// wanted; the station tests rely on the same idea through joined and unjoined ports. The colour
// functor instead folds three channels into one byte image by a norm. Expected station output
// comes from calling the functor on the same image.
typedef QList<QPair<cImgType::ImageTypes, unsigned>> Kinds;

// The slopes are 3 along x and 2 along y in every channel, as the channel adds only a constant.
// The largest value is 24 + 12 + 10 = 46, so the ramp fits all the pixel types used.
cImg ramp(cImgType::ImageTypes i_type)
{
    return makeImage(i_type, 9, 7, [](int x, int y, int c) { return 3 * x + 2 * y + c * 5; });
}

TEST(GradientFunctor, OutputsTakeTheirTypesFromTheInputAndAbsentOnesStayUnmade)
{
    struct Row
    {
        const char* name;
        cImgType::ImageTypes input;
        cImgType::ImageTypes sums;
    };
    // A 3x3 Sobel sum of bytes reaches at most 4 * 255 = 1020 and fits SInt16. Sums of 16-bit
    // pixels can reach 4 * 65535 = 262140, which does not, and they come out as Float32.
    const Row rows[] = {{"UInt8", cImgType::UInt8, cImgType::SInt16},
                        {"UInt16", cImgType::UInt16, cImgType::Float32},
                        {"SInt16", cImgType::SInt16, cImgType::Float32},
                        {"Float32", cImgType::Float32, cImgType::Float32},
                        {"RGB24", cImgType::RGB24, cImgType::SInt16}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cGradientFunctor gradient;
        cImg dx, dy, magnitude, angle;
        gradient(ramp(row.input), &dx, &dy, &magnitude, &angle);
        for (const cImg* out : {&dx, &dy, &magnitude})
            EXPECT_EQ(out->getImgType()->getTypeId(), row.sums);
        EXPECT_EQ(angle.getImgType()->getTypeId(), cImgType::Float32);
        EXPECT_EQ(dx.getWidth(), 9u);
        EXPECT_EQ(dx.getHeight(), 7u);
        // Inside: Sobel of 3x + 2y, the same for every colour channel.
        EXPECT_EQ(at(dx, 4, 3), 24);
        // The weights add up to 4 and span two pixels, so the x sum is 4 * 2 * 3 = 24 and the y
        // sum 4 * 2 * 2 = 16.
        EXPECT_EQ(at(dy, 4, 3), 16);
        // The default norm adds the two sums, 24 + 16 = 40; the Euclidean one would give about
        // 28.8.
        EXPECT_EQ(at(magnitude, 4, 3), 40);
        cImg onlyMagnitude;
        // Leaving out the other three outputs must not change the one that is asked for.
        gradient(ramp(row.input), nullptr, nullptr, &onlyMagnitude, nullptr);
        EXPECT_TRUE(equalPixels(onlyMagnitude, magnitude));
    }
}

TEST(GradientFunctor, KeysFallBackAndTheConstantBorderIsZeroForEveryChannel)
{
    // A uniform image has a gradient only where the zero border meets it.
    const cImg bright = makeImage(cImgType::RGB24, 6, 5, [](int, int, int) { return 100; });
    // The first functor keeps its default border, which is the constant one.
    cGradientFunctor constant, replicate, unknown;
    replicate.borderType = QStringLiteral("BorderRepl");
    unknown.gradientType = QStringLiteral("GradientRoberts");
    cImg c, r;
    constant(bright, nullptr, nullptr, &c, nullptr);
    replicate(bright, nullptr, nullptr, &r, nullptr);
    // At column 0 the left neighbours are 0 and the right ones 100, so the x sum is 4 * 100 = 400.
    // The rows above and below are alike, so y adds nothing.
    EXPECT_EQ(at(c, 0, 2), 400);
    EXPECT_EQ(at(c, 3, 2), 0);
    EXPECT_EQ(at(r, 0, 2), 0);

    cImg sobel, fallback;
    cGradientFunctor plain;
    plain(ramp(cImgType::UInt8), &sobel, nullptr, nullptr, nullptr);
    // The unknown operator is compared with an untouched functor, so the fallback is also the
    // default, Sobel.
    unknown(ramp(cImgType::UInt8), &fallback, nullptr, nullptr, nullptr);
    EXPECT_TRUE(equalPixels(sobel, fallback));

    cImg out;
    EXPECT_EQ(messageOf([&] { plain(cImg(cImgType::RGB32, 4, 4, 4), &out, nullptr, nullptr, nullptr); }),
              "cGradientFunctor::operator (): Unsupported image format (RGB32) or channel count (4).");
    EXPECT_EQ(messageOf([&] { cGradientColorToGrayFunctor()(cImg(cImgType::RGB32, 4, 4, 4)); }),
              "cGradientColorToGrayFunctor::operator (): Unsupported image format (RGB32) or channel count (4).");
    // Both keys are valid on their own, but Scharr has no 5x5 form. The pair is not replaced by a
    // fallback: the library's status ends up in the message. This comes last because it changes
    // the functor used above.
    plain.maskSize = QStringLiteral("MaskSize5x5");
    plain.gradientType = QStringLiteral("GradientScharr");
    EXPECT_EQ(messageOf([&] { plain(ramp(cImgType::UInt8), &out, nullptr, nullptr, nullptr); }),
              "cGradientFunctor::operator (): ippStsMaskSizeErr: Invalid mask size");
}

TEST(GradientColorToGrayFunctor, TheNormKeyChoosesTheImageNorm)
{
    // Channel 0 rises by 24 per pixel along x, channel 1 by 10 along y, and channel 2 is flat.
    const cImg image = makeImage(cImgType::RGB24, 5, 4, [](int x, int y, int c) { return c == 0 ? x * 24 : c == 1 ? y * 10 : 7; });
    struct Row
    {
        const char* key;
        int inside;
    };
    // From the slopes 24 and 10 the norms give the larger one, 24, the sum, 34, and the root of
    // 576 + 100 = 676, which is 26. An unknown key counts as NormL1.
    const Row rows[] = {{"NormInf", 24}, {"NormL1", 34}, {"NormL2", 26}, {"unknown", 34}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        cGradientColorToGrayFunctor gray;
        gray.norm = QLatin1String(row.key);
        const cImg out = gray(image);
        EXPECT_EQ(out.getImgType()->getTypeId(), cImgType::UInt8);
        // Pixel (2, 1) has neighbours on all sides, so the border plays no part in the value.
        EXPECT_EQ(at(out, 2, 1), row.inside);
    }
}

class GradientStations : public StationFixture
{
};

TEST_F(GradientStations, RegisterTheirPortsParametersAndChoices)
{
    cGradientStation gradient;
    auto* in = dynamic_cast<cIPort<cImg>*>(gradient.getInport(QStringLiteral("img")));
    ASSERT_NE(in, nullptr);
    // The list is compared in order, and a type counts only together with its number of channels.
    EXPECT_EQ(in->getSupportedTypes(), (Kinds{{cImgType::UInt8, 1}, {cImgType::UInt16, 1}, {cImgType::SInt16, 1},
                                               {cImgType::Float32, 1}, {cImgType::RGB24, 3}}));
    for (const char* name : {"dx", "dy", "magnitude", "angle"}) {
        cOPortBase* out = gradient.getOutport(QLatin1String(name));
        ASSERT_NE(dynamic_cast<cOPort<cImg>*>(out), nullptr) << name;
        EXPECT_EQ(out->getMaxBufferCount(), 5);
    }
    const Param thread = {"threadGroup", "uint32", "0U", {}};
    // The border starts as BorderConst here, unlike the edge station, which starts with
    // BorderRepl.
    expectParams(&gradient, {thread,
                             {"gradientType", "QString", "GradientSobel", {"GradientSobel", "GradientScharr", "GradientPrewitt"}},
                             {"norm", "QString", "NormL1", {"NormL1", "NormL2"}},
                             {"maskSize", "QString", "MaskSize3x3", {"MaskSize3x3", "MaskSize5x5"}},
                             {"borderType", "QString", "BorderConst", {"BorderConst", "BorderRepl"}}});
    cStation* gray = add("ipp/image/computerVision/gradientColorToGray");
    ASSERT_NE(dynamic_cast<cGradientColorToGrayStation*>(gray), nullptr);
    EXPECT_EQ(dynamic_cast<cIPort<cImg>*>(gray->getInport(QStringLiteral("img")))->getSupportedTypes(), (Kinds{{cImgType::RGB24, 3}}));
    expectParams(gray, {thread, {"norm", "QString", "NormL1", {"NormInf", "NormL1", "NormL2"}}});
}

TEST_F(GradientStations, OnlyTheTakenOutputIsComputedAndSent)
{
    add("ipp/image/computerVision/imageGradient");
    // Joining just this port leaves dx, dy and angle without a taker.
    Recorder<cImg>* magnitude = record("magnitude");
    cImg image = ramp(cImgType::UInt8);
    image.setName(QStringLiteral("frame"));
    feeder->send(feeder->o1, image, 4);
    world.run();
    ASSERT_EQ(magnitude->items().size(), 1);
    EXPECT_EQ(magnitude->items().first().stamp, 4);
    const cImg out = magnitude->items().first().value;
    EXPECT_EQ(out.getName(), QStringLiteral("frame"));
    cImg expected;
    // A functor with untouched settings gives the expected map, so this also ties the station's
    // defaults to the functor's.
    cGradientFunctor()(image, nullptr, nullptr, &expected, nullptr);
    EXPECT_TRUE(equalPixels(out, expected));
    // This has to be checked before the next send, which causes an error on purpose.
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();

    // An invalid input reaches the functor, which names it.
    feeder->send(feeder->o1, cImg(), 5);
    world.run();
    // The failed frame sends nothing, so the count stays at the one item from the first run.
    EXPECT_EQ(magnitude->items().size(), 1);
    EXPECT_TRUE(lines.errors().join('\n').contains(QStringLiteral("cGradientFunctor::operator (): Invalid image.")));
}

} // namespace
