// The data-exchange stations and their functors: borders, region and masked
// copies, channel and HSV component extraction, transposition and the
// union of two images on one canvas.

#include "pixcore/cBorderFunctor.h"
#include "pixcore/cExtractChannelFunctor.h"
#include "pixcore/cExtractHueFunctor.h"
#include "pixcore/cExtractSaturationFunctor.h"
#include "pixcore/cExtractValueFunctor.h"
#include "pixcore/cImgCopyFunctor.h"
#include "pixcore/cImgTransposeFunctor.h"

#include "exchangeTest.h"

#include "basecore/c2DPoint.h"

#include <set>

using namespace exchangetest;

namespace {

// A 10 x 5 source with left 2, top 1, right 3 and the bottom width left alone gives 15 x 6, with
// source pixel (0, 0) at (2, 1).
TEST(BorderFunctor, TheSourceSitsAtLeftTopInsideZerosOrRepeatedEdges)
{
    // Values run from 1 to 50, all different and none of them 0, so a zero in the output can only
    // be border.
    const cImg source = makeImage(cImgType::UInt8, 10, 5, [](int x, int y, int) { return 1 + x + 10 * y; });
    const struct
    {
        const char* name;
        const char* mode;
        // Says what to expect, not what to set: the unknown mode "Mirror" is expected to act like
        // the constant border.
        bool replicate;
    } rows[] = {{"ConstBorder", "ConstBorder", false}, {"ReplicateBorder", "ReplicateBorder", true}, {"other text", "Mirror", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        cBorderFunctor f;
        f.left = 2;
        f.top = 1;
        f.right = 3;
        f.borderMode = QLatin1String(row.mode);
        const cImg out = f(source);
        ASSERT_EQ(out.getSize(), QSize(15, 6));
        EXPECT_EQ(at(out, 2, 1), at(source, 0, 0));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 15; ++x) {
                // Nearest source pixel: x = 14 gives 12, clamped to 9, and y = 0 gives -1, clamped
                // to 0. Inside the source the clamp changes nothing, so the same coordinates serve
                // both cases below.
                const int sx = std::min(std::max(x - 2, 0), 9), sy = std::min(std::max(y - 1, 0), 4);
                // There is no lower limit to test, as the bottom width is 0 and the source reaches
                // the last row. Column 12 is the first one of the right border.
                const bool inside = x >= 2 && x < 12 && y >= 1;
                // The source pixel is expected when the place is inside or the edges are repeated,
                // otherwise 0.
                EXPECT_EQ(at(out, x, y), inside || row.replicate ? at(source, sx, sy) : 0) << x << "," << y;
            }
    }
    // All widths zero: a copy, in every accepted kind.
    for (cImgType::ImageTypes type : {cImgType::UInt16, cImgType::SInt16, cImgType::SInt32, cImgType::Float32, cImgType::RGB24, cImgType::RGB32}) {
        // The loop names six kinds; UInt8 has been covered above.
        const cImg image = noise(type, 7, 4);
        const cImg out = cBorderFunctor()(image);
        ASSERT_EQ(out.getSize(), image.getSize());
        EXPECT_EQ(out.getImgType()->getTypeId(), type);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 7; ++x)
                for (int c = 0; c < channelsOf(image); ++c)
                    EXPECT_EQ(at(out, x, y, c), at(image, x, y, c));
    }
}

TEST(BorderFunctor, ANegativeWidthIsRefusedBeforeAnyImageIsMade)
{
    // Each pass makes a new functor and sets a single width to -1, so none of the four checks can
    // hide behind another.
    for (int side = 0; side < 4; ++side) {
        cBorderFunctor f;
        int* widths[] = {&f.left, &f.top, &f.bottom, &f.right};
        *widths[side] = -1;
        EXPECT_EQ(messageOf([&] { f(noise(cImgType::UInt8, 4, 4)); }), "cBorderFunctor::operator (): Border widths must not be negative.");
    }
    // The widths are left at their defaults, so the refusal comes from the pixel type alone.
    EXPECT_EQ(messageOf([] { cBorderFunctor()(noise(cImgType::Float64, 4, 4)); }),
              "cBorderFunctor::operator (): Unsupported image format (Float64) or channel count (1).");
}

// A region that sticks out is cut to the image: (90, 95) with 20 x 20 leaves 10 x 5. A region with
// nothing inside the image, like the default one, gives the whole image and not an empty one or an
// error.
TEST(ImgCopyFunctor, TheRegionInsideTheImageOrTheWholeImage)
{
    const cImg image = noise(cImgType::UInt8, 100, 100);
    const struct
    {
        const char* name;
        cRect<int> roi;
        QRect expected;
    } rows[] = {
        {"default", cRect<int>(), QRect(0, 0, 100, 100)},
        {"inside", cRect<int>(10, 10, 20, 20), QRect(10, 10, 20, 20)},
        {"past the border", cRect<int>(90, 95, 20, 20), QRect(90, 95, 10, 5)},
        {"outside", cRect<int>(200, 0, 5, 5), QRect(0, 0, 100, 100)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        cImgCopyFunctor f;
        f.roi = row.roi;
        const cImg out = f(image);
        ASSERT_EQ(out.getSize(), row.expected.size());
        // The output starts at 0, so the origin of the expected region is added to find the source
        // pixel. For the two whole-image rows that origin is (0, 0).
        for (int y = 0; y < out.getSize().height(); ++y)
            for (int x = 0; x < out.getSize().width(); ++x)
                EXPECT_EQ(at(out, x, y), at(image, x + row.expected.x(), y + row.expected.y()));
    }
}

// Runs the plain and the masked copy over the same region for one-channel, multi-channel and
// packed kinds, and expects type, channel count and size to be kept.
TEST(ImgCopyFunctor, EveryKindKeepsItsChannelsPlainAndMasked)
{
    const struct
    {
        const char* name;
        cImgType::ImageTypes type;
        unsigned channels;
    } rows[] = {
        {"UInt8", cImgType::UInt8, 1},     {"UInt16", cImgType::UInt16, 1},   {"SInt32", cImgType::SInt32, 1},
        {"RGB24", cImgType::RGB24, 1},     {"RGB32", cImgType::RGB32, 1},     {"UInt8 x 3", cImgType::UInt8, 3},
        {"UInt16 x 2", cImgType::UInt16, 2}, {"Float32 x 4", cImgType::Float32, 4}, {"Float64", cImgType::Float64, 1},
        {"Gradient16", cImgType::Gradient16, 1},
    };
    // Sets every third diagonal, so set and clear pixels alternate along rows as well as columns.
    const cImg mask = makeImage(cImgType::UInt8, 12, 8, [](int x, int y, int) { return (x + y) % 3 == 0 ? 255 : 0; });
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rule gives 1 to 97, which fits all the types in the table and is never 0. A zero in
        // the masked copy therefore comes from the mask.
        const cImg image = makeImage(row.type, 12, 8, [](int x, int y, int c) { return 1 + (x * 7 + y * 13 + c * 5) % 97; }, row.channels);
        cImgCopyFunctor f;
        f.roi = cRect<int>(3, 2, 6, 5);
        const cImg plain = f(image), masked = f(image, mask);
        for (const cImg* out : {&plain, &masked}) {
            ASSERT_EQ(out->getImgType()->getTypeId(), row.type);
            ASSERT_EQ(out->getNumChannels(), image.getNumChannels());
            ASSERT_EQ(out->getSize(), QSize(6, 5));
        }
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                for (int c = 0; c < channelsOf(image); ++c) {
                    const double v = at(image, x + 3, y + 2, c);
                    EXPECT_EQ(at(plain, x, y, c), v);
                    // The mask is laid over the source, so it is read at the shifted position too.
                    // Output (0, 0) looks at mask (3, 2), where 5 % 3 is not 0, and becomes 0;
                    // output (1, 0) looks at mask (4, 2), where 6 % 3 is 0, and keeps its value.
                    EXPECT_EQ(at(masked, x, y, c), at(mask, x + 3, y + 2) ? v : 0) << x << "," << y << "," << c;
                }
    }
}

TEST(ImgCopyFunctor, AMaskOfAnotherSizeOrTypeIsRefused)
{
    const std::string text =
        "cImgCopyFunctor::operator (): Invalid mask. Mask needs to be of type UInt8 and must have same size as input image.";
    const cImg image = noise(cImgType::UInt8, 10, 6);
    // The masks fail on width, on height, on type and on being empty, one reason each, and all
    // give the same text.
    for (const cImg& mask : {flat(cImgType::UInt8, 9, 6, 1), flat(cImgType::UInt8, 10, 7, 1), flat(cImgType::UInt16, 10, 6, 1), cImg()})
        EXPECT_EQ(messageOf([&] { cImgCopyFunctor()(image, mask); }), text);
    EXPECT_EQ(messageOf([] { cImgCopyFunctor()(cImg()); }), "cImgCopyFunctor::operator (): Invalid image.");
}

// Each functor keeps its converted image in hsv and returns one channel of it. The first half
// compares the parts with that image, the second half follows when it is reused and when it is
// replaced.
TEST(ExtractFunctors, HsvComponentsMatchTheConversionAndTheCacheFollowsTheKind)
{
    // The three channels are offset by 90, so they differ within a pixel and there is hue and
    // saturation to extract.
    const cImg rgb = makeImage(cImgType::RGB24, 9, 5, [](int x, int y, int c) { return (x * 31 + y * 17 + c * 90) % 256; });
    cExtractHueFunctor hue;
    cExtractSaturationFunctor saturation;
    cExtractValueFunctor value;
    const cImg parts[] = {hue(rgb), saturation(rgb), value(rgb)};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        ASSERT_EQ(parts[c].getImgType()->getTypeId(), cImgType::UInt8);
        ASSERT_EQ(parts[c].getSize(), QSize(9, 5));
    }
    // Each part is its channel of the conversion the functor keeps.
    EXPECT_TRUE(hue.hsv.isValid());
    // Part c must be channel c of its own functor's conversion: 0 is hue, 1 is saturation and 2 is
    // value.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(at(parts[c], x, y), at(c == 0 ? hue.hsv : c == 1 ? saturation.hsv : value.hsv, x, y, c));
    // Max of the channels is the value.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(at(parts[2], x, y), std::max({at(rgb, x, y, 0), at(rgb, x, y, 1), at(rgb, x, y, 2)}));

    // The address is taken before the next call, and an equal address afterwards shows that the
    // conversion went into the same pixels. That call uses the same size as well as the same type.
    const unsigned char* cached = hue.hsv.getConstPixelPrivate(0, 0);
    hue(noise(cImgType::RGB24, 9, 5));
    EXPECT_EQ(hue.hsv.getConstPixelPrivate(0, 0), cached) << "same kind: the cached image stays";
    // The colours are those of rgb and the fourth byte is a constant 7. The hue has to come out
    // equal to the three-channel one, so the fourth byte must have no influence.
    const cImg four = makeImage(cImgType::RGB32, 9, 5, [&](int x, int y, int c) { return c < 3 ? at(rgb, x, y, c) : 7; });
    const cImg hue4 = hue(four);
    EXPECT_EQ(hue.hsv.getImgType()->getTypeId(), cImgType::RGB32) << "another kind replaces it";
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(at(hue4, x, y), at(parts[0], x, y));

    // This functor has already converted an RGB24 image; the kept conversion must not let an
    // unsupported one through.
    EXPECT_EQ(messageOf([&] { saturation(noise(cImgType::UInt8, 3, 3)); }),
              "cExtractSaturationFunctor::operator (): Unsupported image format (UInt8) or channel count (1).");
    EXPECT_EQ(messageOf([&] { value(cImg()); }), "cExtractValueFunctor::operator (): Invalid image.");
}

// Width and height differ, so the size check alone tells a transposed result from a copy.
TEST(TransposeFunctor, PixelXYIsTheInputsYX)
{
    const cImg image = noise(cImgType::RGB32, 640, 480);
    const cImg out = cImgTransposeFunctor()(image);
    ASSERT_EQ(out.getImgType()->getTypeId(), cImgType::RGB32);
    ASSERT_EQ(out.getSize(), QSize(480, 640));
    // Samples the pixels in steps of 7 and 5. The indices are swapped in the input, so y may run
    // up to 639 there, which is its width. ASSERT stops at the first wrong element instead of
    // listing thousands.
    for (int y = 0; y < 640; y += 7)
        for (int x = 0; x < 480; x += 5)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(at(out, x, y, c), at(image, y, x, c)) << x << "," << y;
    EXPECT_EQ(messageOf([] { cImgTransposeFunctor()(noise(cImgType::Float64, 3, 3)); }),
              "cImgTransposeFunctor::operator (): Unsupported image format (Float64) or channel count (1).");
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ExchangeStation : public StationTest
{
};

// Uses the same widths as the functor test, so the size is again 15 x 6. The stamp and the name of
// the input have to arrive with the result.
TEST_F(ExchangeStation, BorderSendsWithTheInputsStampAndNames)
{
    auto out = station("ipp/image/dataExchange/border").first();
    param<int>("left") = 2;
    param<int>("top") = 1;
    param<int>("right") = 3;
    cImg image = noise(cImgType::UInt8, 10, 5);
    image.setName(QStringLiteral("frame"));
    send(image, 11);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items().first().stamp, 11);
    EXPECT_EQ(out->items().first().value.getSize(), QSize(15, 6));
    EXPECT_EQ(out->items().first().value.getName(), QStringLiteral("frame"));
    // The parameter is changed on the running station. The next frame must fail with the functor's
    // message and send nothing, so the recorder stays at one item.
    param<int>("bottom") = -4;
    send(image, 12);
    world.run();
    EXPECT_EQ(out->items().size(), 1);
    EXPECT_TRUE(errors().contains(QStringLiteral("Border widths must not be negative."))) << errors().toStdString();
}

// Joins the img input alone. The mask is not required, so the station has to run without waiting
// for it and without reporting an error.
TEST_F(ExchangeStation, CopyUsesTheMaskOnlyWhenOneIsConnected)
{
    auto out = station("ipp/image/dataExchange/copy").first();
    param<cRect<int>>("roi") = cRect<int>(1, 1, 3, 2);
    const cImg image = flat(cImgType::UInt8, 6, 4, 9);
    send(image, 1);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items().first().stamp, 1);
    EXPECT_EQ(out->items().first().value.getSize(), QSize(3, 2));
    // The last pixel of the 3 x 2 region.
    EXPECT_EQ(at(out->items().first().value, 2, 1), 9);
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
}

// Groups the tests that join the mask input as well as the image.
class MaskedCopyStation : public StationTest
{
};

// A receiver that lets go of each copy before the next frame gets every copy
// in the same pixels, still in cache, in the plain and in the masked form: a
// result made before its buffer lets go of the last one would need a second
// frame's pixels, in turn.
TEST_F(MaskedCopyStation, ACopyGoesIntoThePixelsOfTheLastOneWhenItsReceiverLetGoOfThat)
{
    auto out = station("ipp/image/dataExchange/copy", {"img", "mask"}).first();
    param<cRect<int>>("roi") = cRect<int>(2, 1, 40, 30);
    const cImg image = noise(cImgType::UInt8, 64, 48);
    // Keeps the odd columns. A mask value of 1 is enough to count as set; it does not have to be
    // 255.
    const cImg mask = makeImage(cImgType::UInt8, 64, 48, [](int x, int, int) { return x % 2; });
    for (const bool masked : {false, true}) {
        SCOPED_TRACE(masked ? "masked" : "plain");
        // Collects the address of the first pixel of each copy. It is new for each form, so the
        // plain and the masked copies are not compared with each other.
        std::set<const unsigned char*> pixels;
        for (int frame = 0; frame < 12; ++frame) {
            // The plain frames use stamps 0 to 11 and the masked ones 100 to 111, so stamps keep
            // rising over both forms.
            const qint64 stamp = (masked ? 100 : 0) + frame;
            if (masked)
                send(image, mask, stamp);
            else
                send(image, cImg(), stamp);
            world.run();
            ASSERT_EQ(out->items().size(), 1) << frame;
            // This handle lives to the end of the loop body. Keeping it longer would hold the
            // pixels and force the next frame into others.
            const cImg copied = out->items().first().value;
            EXPECT_EQ(copied.getSize(), QSize(40, 30));
            // The region starts at (2, 1), so this is image pixel (3, 1). Column 3 is odd and is
            // kept by the mask, so the value is the same in both forms.
            EXPECT_EQ(at(copied, 1, 0), at(image, 3, 1));
            // This one comes from column 2, which the mask clears.
            EXPECT_EQ(at(copied, 0, 0), masked ? 0 : at(image, 2, 1));
            pixels.insert(copied.getConstPixel<unsigned char>(0, 0));
            // Drops the recorder's hold on the copy. Together with the end of copied it frees the
            // pixels before the next frame, and it brings the item count back to 0 for the check
            // above.
            out->clear();
        }
        // Twelve frames, one address.
        EXPECT_EQ(pixels.size(), 1u);
    }
}

TEST_F(MaskedCopyStation, AConnectedMaskCutsThePixelsAndABadOneIsReported)
{
    auto out = station("ipp/image/dataExchange/copy", {"img", "mask"}).first();
    const cImg image = flat(cImgType::UInt8, 6, 4, 9);
    const cImg mask = makeImage(cImgType::UInt8, 6, 4, [](int x, int, int) { return x % 2; });
    send(image, mask, 1);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    const cImg copied = out->items().first().value;
    // No region is set, so the whole image is copied and output columns match mask columns: 9 in
    // the odd ones, 0 in the even ones.
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(at(copied, x, 2), x % 2 ? 9 : 0);
    // The mask is one column too narrow. The frame is dropped and reported, and the first result
    // stays the only one.
    send(image, flat(cImgType::UInt8, 5, 4, 1), 2);
    world.run();
    EXPECT_EQ(out->items().size(), 1);
    EXPECT_TRUE(errors().contains(QStringLiteral("Invalid mask."))) << errors().toStdString();
}

// Sends two kinds through one station with the same channel number: bytes come out as UInt8,
// gradient components as SInt16.
TEST_F(ExchangeStation, ExtractChannelSendsTheGreenBytesWithTheColourRange)
{
    auto out = station("ipp/image/dataExchange/extractChannel").first();
    param<unsigned>("channelID") = 1;
    const cImg rgb = noise(cImgType::RGB24, 5, 4);
    send(rgb, 1);
    // The two components are told apart by sign: the first holds x and the second -100 - y, which
    // also needs the signed output type.
    const cImg gradient = makeImage(cImgType::Gradient16, 5, 4, [](int x, int y, int c) { return c == 0 ? x : -100 - y; });
    send(gradient, 2);
    world.run();
    ASSERT_EQ(out->items().size(), 2);
    const cImg green = out->items()[0].value, second = out->items()[1].value;
    EXPECT_EQ(green.getImgType()->getTypeId(), cImgType::UInt8);
    // The one-channel result must report the range of the colour image it was taken from.
    EXPECT_EQ(green.getImgType()->getRange(), rgb.getImgType()->getRange());
    EXPECT_EQ(second.getImgType()->getTypeId(), cImgType::SInt16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(at(green, x, y), at(rgb, x, y, 1));
            EXPECT_EQ(at(second, x, y), -100 - y);
        }
    // A gradient has components 0 and 1, so there is no channel 2. Nothing is sent for this frame,
    // and no error is reported either.
    param<unsigned>("channelID") = 2;
    send(gradient, 3);
    world.run();
    EXPECT_EQ(out->items().size(), 2);
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
}

TEST_F(ExchangeStation, UnionPaintsTheBackgroundOfEveryOneChannelType)
{
    auto out = station("img/union", {"img1", "img2"}).first();
    // The parameter is a byte whatever the image type is; the value 7 has to arrive as 7 in the
    // wider types and in floats.
    param<unsigned char>("background") = 7;
    const cImgType::ImageTypes types[] = {cImgType::UInt8, cImgType::UInt16, cImgType::SInt16, cImgType::Float32};
    int stamp = 0;
    for (cImgType::ImageTypes type : types) {
        SCOPED_TRACE(int(type));
        // Twice: the second canvas comes from the pool holding the first's pixels.
        for (int round = 0; round < 2; ++round) {
            // By default the images are put side by side: 10 + 6 gives a width of 16, and the
            // taller one gives a height of 8.
            send(flat(type, 10, 5, 1), flat(type, 6, 8, 2), ++stamp);
            world.run();
            // The stamp rises by one for each pair and the recorder is never cleared, so it also
            // tells how many results there should be.
            ASSERT_EQ(out->items().size(), std::size_t(stamp));
            const cImg canvas = out->items().back().value;
            ASSERT_EQ(canvas.getSize(), QSize(16, 8));
            // (9, 4) is the last pixel of the first image, (9, 5) lies right below it on bare
            // canvas, and (10, 7) is in the bottom row of the second image.
            EXPECT_EQ(at(canvas, 9, 4), 1);
            EXPECT_EQ(at(canvas, 9, 5), 7) << "under the first image";
            EXPECT_EQ(at(canvas, 10, 7), 2);
        }
    }
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
}

// Placements that cover a 10 x 10 canvas and ones that leave a row, a
// column or a corner of it bare: every pixel is the second image's, else
// the first's, else the background, also on a pooled canvas that held
// another frame's pixels.
TEST_F(ExchangeStation, UnionShowsTheBackgroundExactlyWhereNoImageLies)
{
    auto out = station("img/union", {"img1", "img2"}).first();
    param<unsigned char>("background") = 7;
    // Positions count once beside is off; the canvas then takes its size from rect.
    param<bool>("beside") = false;
    param<cRect<int>>("rect") = cRect<int>(0, 0, 10, 10);
    const struct
    {
        const char* name;
        QSize first, second;
        c2DPoint<int> at1, at2;
    } rows[] = {
        {"one covers all", {10, 10}, {3, 3}, {0, 0}, {4, 4}},
        {"split in rows", {10, 6}, {10, 4}, {0, 0}, {0, 6}},
        {"split in rows, overlapping", {10, 7}, {10, 5}, {0, 0}, {0, 5}},
        {"split in columns", {4, 10}, {6, 10}, {0, 0}, {4, 0}},
        {"clipped past every edge", {12, 8}, {12, 5}, {-1, -2}, {-2, 6}},
        {"a bare row", {10, 5}, {10, 4}, {0, 0}, {0, 6}},
        {"a bare column", {4, 10}, {5, 10}, {0, 0}, {5, 0}},
        {"a bare corner", {10, 9}, {9, 1}, {0, 0}, {0, 9}},
        {"bare on the left", {9, 10}, {9, 10}, {1, 0}, {1, 0}},
    };
    int stamp = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        param<c2DPoint<int>>("pos1") = row.at1;
        param<c2DPoint<int>>("pos2") = row.at2;
        for (int round = 0; round < 2; ++round) {
            // The images hold 1 and 2 in the first round and 3 and 4 in the second. Pixels left
            // over from the round before are therefore neither a value wanted now nor the
            // background 7.
            const cImg first = flat(cImgType::UInt8, row.first.width(), row.first.height(), 1 + 2 * round);
            send(first, flat(cImgType::UInt8, row.second.width(), row.second.height(), 2 + 2 * round), ++stamp);
            world.run();
            ASSERT_EQ(out->items().size(), std::size_t(stamp));
            const cImg canvas = out->items().back().value;
            // Start included, end excluded. In the clipped row the first image, 12 x 8 at (-1,
            // -2), covers canvas rows 0 to 5, and the second, 12 x 5 at (-2, 6), covers rows 6 to
            // 9, so nothing stays bare.
            const auto inside = [](c2DPoint<int> at, QSize size, int x, int y) {
                return x >= at.getX() && x < at.getX() + size.width() && y >= at.getY() && y < at.getY() + size.height();
            };
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x) {
                    // The second image is asked first because it lies on top. In the overlapping
                    // split, rows 5 and 6 belong to both and must show the second. In the bare
                    // corner case just pixel (9, 9) is left for the background.
                    const int want = inside(row.at2, row.second, x, y)  ? 2 + 2 * round
                                     : inside(row.at1, row.first, x, y) ? 1 + 2 * round
                                                                        : 7;
                    ASSERT_EQ(at(canvas, x, y), want) << x << "," << y << " round " << round;
                }
        }
    }
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
}

TEST_F(ExchangeStation, UnionPutsBothImagesOnTheBackgroundBesideOrAtTheirPositions)
{
    auto out = station("img/union", {"img1", "img2"}).first();
    param<unsigned char>("background") = 7;
    send(flat(cImgType::UInt8, 100, 50, 1), flat(cImgType::UInt8, 60, 80, 2), 1);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    const cImg beside = out->items().first().value;
    // 100 + 60 wide and the larger of 50 and 80 high.
    ASSERT_EQ(beside.getSize(), QSize(160, 80));
    EXPECT_EQ(at(beside, 99, 49), 1);
    EXPECT_EQ(at(beside, 99, 50), 7) << "under the first image";
    EXPECT_EQ(at(beside, 100, 79), 2);

    param<bool>("beside") = false;
    // The canvas takes its size, 200 x 100, from rect, but the 5, 5 does not move the images: the
    // first one still reaches to column 99 and row 99.
    param<cRect<int>>("rect") = cRect<int>(5, 5, 200, 100);
    param<c2DPoint<int>>("pos2") = c2DPoint<int>(150, 50);
    send(flat(cImgType::UInt8, 100, 100, 1), flat(cImgType::UInt8, 100, 100, 2), 2);
    world.run();
    ASSERT_EQ(out->items().size(), 2);
    const cImg placed = out->items()[1].value;
    ASSERT_EQ(placed.getSize(), QSize(200, 100));
    // The first image was given no position and lies at (0, 0), so it ends at (99, 99).
    EXPECT_EQ(at(placed, 99, 49), 1);
    EXPECT_EQ(at(placed, 99, 99), 1);
    EXPECT_EQ(at(placed, 150, 50), 2) << "the second covers the first";
    EXPECT_EQ(at(placed, 199, 99), 2) << "clipped at the canvas";
    // Between the end of the first image at column 99 and the start of the second at column 150.
    EXPECT_EQ(at(placed, 120, 20), 7);

    // A canvas without pixels is not sent; other types are refused by name.
    param<cRect<int>>("rect") = cRect<int>(0, 0, 0, 10);
    // The canvas is 0 wide, so this pair gives no result. The setting stays for the next pair,
    // whose differing types must be reported all the same.
    send(flat(cImgType::UInt8, 4, 4, 1), flat(cImgType::UInt8, 4, 4, 2), 3);
    send(flat(cImgType::UInt8, 4, 4, 1), flat(cImgType::UInt16, 4, 4, 2), 4);
    world.run();
    // Still the two results from above: neither of the last two pairs was sent.
    EXPECT_EQ(out->items().size(), 2);
    EXPECT_TRUE(errors().contains(QStringLiteral("cImgUnionStation::process: Image types must be equal."))) << errors().toStdString();
}

} // namespace
