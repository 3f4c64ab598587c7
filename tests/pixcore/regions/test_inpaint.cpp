// Inpainting: the functor's masks (zeros, a hole, a short or colour mask),
// its two methods by key, and the stations' ports, parameters and results,
// the sample station's text on both outputs.

#include "pixcore/cInpaintFunctor.h"

#include "stations/regions/InPaintTest.h"
#include "stations/regions/cInpaintStation.h"

#include "regionWorld.h"

#include <QColor>
#include <QImage>

using namespace filtertest;
using namespace regiontest;

namespace {

// A gradient with a vertical band of noise, and a mask over a square of it.
cImg scene(cImgType::ImageTypes i_type)
{
    // The remainder by 256 keeps the sum within a byte, and c shifts each channel by 50. The x % 3
    // term adds a stripe that repeats every three columns: at y = 0 and c = 0 the first values are
    // 0, 39, 78 and 27.
    return makeImage(i_type, 24, 18, [](int x, int y, int c) { return double((x * 9 + y * 4 + c * 50 + (x % 3) * 30) % 256); });
}

cImg holeMask(int i_width, int i_height)
{
    // The hole is 5 wide and 4 high, x 8 to 12 and y 6 to 9. Its place does not depend on the
    // mask's size, so masks of other sizes mark the same pixels as long as they reach that far.
    return makeImage(cImgType::UInt8, i_width, i_height,
                     [](int x, int y, int) { return x >= 8 && x < 13 && y >= 6 && y < 10 ? 255.0 : 0.0; });
}

TEST(InpaintFunctor, AZeroMaskGivesTheSourceAndAFlatHoleComesBackFlat)
{
    for (cImgType::ImageTypes type : {cImgType::UInt8, cImgType::RGB24}) {
        cInpaintFunctor f;
        const cImg source = scene(type);
        // Zero in the mask means keep, so with nothing marked the result must equal the source in
        // every pixel, for one channel and for three.
        EXPECT_TRUE(equalPixels(f(source, flat(cImgType::UInt8, 24, 18, 0)), source));
    }
    for (const char* mode : {"Telea", "NavierStokes"}) {
        SCOPED_TRACE(mode);
        cInpaintFunctor f;
        f.mode = QLatin1String(mode);
        f.radius = 3;
        const cImg hole = makeImage(cImgType::UInt8, 9, 9, [](int x, int y, int) { return x == 4 && y == 4 ? 0.0 : 100.0; });
        // A mask value of 1 is enough to mark a pixel; it need not be 255 as in holeMask.
        const cImg mask = makeImage(cImgType::UInt8, 9, 9, [](int x, int y, int) { return x == 4 && y == 4 ? 1.0 : 0.0; });
        const cImg out = f(hole, mask);
        // The pixels around the hole all hold 100, so either method can only arrive at 100 for the
        // middle one, which was 0 in the source.
        EXPECT_EQ(at(out, 4, 4), 100.0);
        EXPECT_EQ(at(out, 0, 0), 100.0);
    }
}

TEST(InpaintFunctor, NavierStokesAndUnknownKeysShareOneMethodTeleaTheOther)
{
    const cImg source = scene(cImgType::UInt8);
    const cImg mask = holeMask(24, 18);
    // Each run builds a fresh functor, so nothing but the key differs between the three results.
    auto run = [&](const char* i_mode) {
        cInpaintFunctor f;
        f.mode = QLatin1String(i_mode);
        f.radius = 4;
        return f(source, mask);
    };
    const cImg telea = run("Telea"), ns = run("NavierStokes"), other = run("Poisson");
    // An unknown key does not fall back to Telea, the station's default, but takes the
    // NavierStokes path.
    EXPECT_TRUE(equalPixels(ns, other));
    // These two checks rule out that the key is ignored and that the hole is simply left as it
    // was.
    EXPECT_FALSE(equalPixels(telea, ns));
    EXPECT_FALSE(equalPixels(telea, source));
    // Outside the mask nothing changes.
    EXPECT_EQ(at(telea, 2, 2), at(source, 2, 2));
}

TEST(InpaintFunctor, RefusesMasksOfAnotherKindOrSmallerThanTheSource)
{
    cInpaintFunctor f;
    const cImg source = scene(cImgType::RGB24);
    const std::string where = "cInpaintFunctor::operator (): ";
    // One row short here and one column short in the next check, so each dimension is shown to be
    // tested by itself.
    EXPECT_EQ(messageOf([&] { f(source, holeMask(24, 17)); }), where + "Image sizes must be equal.");
    EXPECT_EQ(messageOf([&] { f(source, holeMask(23, 18)); }), where + "Image sizes must be equal.");
    EXPECT_EQ(messageOf([&] { f(source, scene(cImgType::RGB24)); }),
              where + "Unsupported image format (RGB24) or channel count (3).");
    // An empty mask is reported by format, as UInt8 with one channel, while an empty source below
    // is called an invalid image. The station test further down looks for this same text when no
    // mask arrives.
    EXPECT_EQ(messageOf([&] { f(source, cImg()); }), where + "Unsupported image format (UInt8) or channel count (1).");
    EXPECT_EQ(messageOf([&] { f(cImg(), holeMask(24, 18)); }), where + "Invalid image.");
    EXPECT_EQ(messageOf([&] { f(flat(cImgType::Float32, 4, 4, 0), holeMask(4, 4)); }),
              where + "Unsupported image format (Float32) or channel count (1).");
    // A larger mask is read over the source's size.
    const cImg big = holeMask(30, 20);
    // The result takes its size from the source, 24 by 18, and not from the 30 by 20 mask.
    EXPECT_EQ(f(source, big).getSize(), source.getSize());
}

class InpaintStations : public RegionWorld
{
};

TEST_F(InpaintStations, RegistrationsPortsAndParameters)
{
    const Kinds kinds = {{cImgType::UInt8, 1}, {cImgType::RGB24, 3}};
    const Param thread = {"threadGroup", "uint32", "0U", {}};
    cStation* inpaint = world.add("ipp/image/computerVision/inpainting", "a");
    ASSERT_NE(dynamic_cast<cInpaintStation*>(inpaint), nullptr);
    for (const char* name : {"img", "mask"}) {
        auto* in = dynamic_cast<cIPort<cImg>*>(inpaint->getInport(QLatin1String(name)));
        ASSERT_NE(in, nullptr) << name;
        // Both inputs list the same kinds, RGB24 included, although the functor itself takes a
        // mask of one channel only.
        EXPECT_EQ(in->getSupportedTypes(), kinds);
        // The mask input is optional to the station, so a set without a mask is not held back; it
        // is the functor that refuses it.
        EXPECT_EQ(isRequired(in), QByteArray(name) == "img");
    }
    EXPECT_EQ(inpaint->getOutport(QStringLiteral("img"))->getMaxBufferCount(), 5);
    expectParams(inpaint, {thread, {"mode", "QString", "Telea", {"Telea", "NavierStokes"}}, {"radius", "float32", "1.00000f", {}}});

    cStation* sample = world.add("ipp/image/computerVision/inpaintingSample", "b");
    ASSERT_NE(dynamic_cast<InPaintTest*>(sample), nullptr);
    ASSERT_NE(dynamic_cast<cIPort<cImg>*>(sample->getInport(QStringLiteral("img"))), nullptr);
    for (const char* name : {"mask", "img"}) {
        ASSERT_NE(dynamic_cast<cOPort<cImg>*>(sample->getOutport(QLatin1String(name))), nullptr) << name;
        EXPECT_EQ(sample->getOutport(QLatin1String(name))->getMaxBufferCount(), 5);
    }
    expectParams(sample, {thread, {"pos", "c2DIntPoint", "0, 0", {}}});
}

TEST_F(InpaintStations, ThePairIsRestoredWithItsStampAndNoAttributesAndASetWithoutMaskFails)
{
    // The feeder's outputs are joined to the inputs in the order listed: o1 to img and o2 to mask.
    station("ipp/image/computerVision/inpainting", {"img", "mask"});
    Recorder<cImg>* out = record("img");
    param<float>("radius") = 4;
    cImg source = scene(cImgType::UInt8);
    source.setName(QStringLiteral("frame"));
    feeder->send(feeder->o1, source, 3);
    feeder->send(feeder->o2, holeMask(24, 18), 3);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items()[0].stamp, 3);
    // The name set on the source does not reach the result, unlike in the flood-fill station,
    // which keeps it.
    EXPECT_TRUE(out->items()[0].value.getName().isEmpty());
    // The reference result uses the functor's own default mode, so the comparison also requires
    // the station's default to choose the same method.
    cInpaintFunctor f;
    f.radius = 4;
    EXPECT_TRUE(equalPixels(out->items()[0].value, f(source, holeMask(24, 18))));
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();

    feeder->send(feeder->o1, source, 4);
    // Finishing stamp 4 on the mask side completes the set without a mask. The station then runs,
    // fails and sends nothing, so the recorder still holds the one result of stamp 3.
    feeder->o2.sendFinish(cBufferStamp(4, 0));
    world.run();
    EXPECT_EQ(out->items().size(), 1);
    EXPECT_TRUE(errors().contains(QStringLiteral("Unsupported image format (UInt8) or channel count (1)."))) << errors().toStdString();
}

TEST_F(InpaintStations, TheSampleDrawsTheSameRedTextOnBothOutputs)
{
    station("ipp/image/computerVision/inpaintingSample", {"img"});
    Recorder<cImg>* img = record("img");
    Recorder<cImg>* mask = record("mask");
    param<c2DPoint<int>>("pos") = c2DPoint<int>(20, 60);
    // The background is black, so any colour found later comes from the drawn text.
    feeder->send(feeder->o1, flat(cImgType::RGB24, 140, 80, 0), 9);
    world.run();
    ASSERT_EQ(img->items().size(), 1);
    ASSERT_EQ(mask->items().size(), 1);
    EXPECT_EQ(img->items()[0].stamp, 9);
    const QImage a = img->items()[0].value.toQImage(), b = mask->items()[0].value.toQImage();
    ASSERT_EQ(a.size(), QSize(140, 80));
    ASSERT_EQ(b.size(), QSize(140, 80));
    int red = 0, differ = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 140; ++x) {
            const QColor ca(a.pixel(x, y)), cb(b.pixel(x, y));
            // Each comparison adds 0 or 1. The thresholds count clearly red pixels and pass over
            // dark ones at the edges of the letters.
            red += cb.red() > 128 && cb.green() < 64;
            differ += ca.rgb() != cb.rgb();
            // Neither the black background nor red text has any blue, whatever the blend between
            // them.
            EXPECT_EQ(cb.blue(), 0);
        }
    // More than 100 red pixels shows that text was really drawn; otherwise two black images would
    // also pass the equality check below.
    EXPECT_GT(red, 100);
    EXPECT_EQ(differ, 0);
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
}

} // namespace
