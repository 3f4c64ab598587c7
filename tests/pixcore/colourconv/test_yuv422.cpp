// The packed YUV 4:2:2 functors and stations: frame sizes, the round trip
// through planes, views, the plane checks in their order, and what the
// split station sends.
#include "pixcore/cConvertYUVToRGBFunctor.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"
#include "pixcore/cYUV422PixelToPlanarFunctor.h"
#include "pixcore/cYUV422PlanarToPixelFunctor.h"

#include "stations/colour/cConvertYUVToRGBStation.h"
#include "stations/colour/cYUV422PixelToPlanarStation.h"
#include "stations/colour/cYUV422PlanarToPixelStation.h"

#include "filter/filterImages.h"
#include "functor/testStations.h"
#include "pixTestSupport.h"

#include "basecore/cRect.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cStation.h"

#include <ipp/ippcc.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace filtertest;
using namespace pixtest;

namespace {

// Feeds repeatable pseudo-random byte images through the 4:2:2 conversions and compares sizes,
// pixels and error texts. bytes() hashes the coordinates, so the same size and seed give the same
// image again and the expected values can be read from the input itself. The functor tests call
// the conversions directly; the station tests send such images from feeders, run the graph and
// then look at recorders or send hooks. In both, a frame of height h is a one-channel image of 2h
// rows, because a pixel takes two bytes.
cImg bytes(int i_width, int i_height, unsigned i_seed)
{
    return makeImage(cImgType::UInt8, i_width, i_height, [i_seed](int x, int y, int) {
        return double((unsigned(x * 7919 + y * 104729) * 2654435761u + i_seed) >> 24);
    });
}

// Uses EXPECT, so one call reports a wrong type, width and height together and the calling test
// goes on.
void expectSize(const cImg& i_image, cImgType::ImageTypes i_type, unsigned i_width, unsigned i_height)
{
    EXPECT_EQ(i_image.getImgType()->getTypeId(), i_type);
    EXPECT_EQ(i_image.getWidth(), i_width);
    EXPECT_EQ(i_image.getHeight(), i_height);
}

TEST(Yuv422Functors, FramesAreHalfTheImageHighAndPlanesGoBackByteForByte)
{
    const cImg packed = bytes(640, 960, 1);
    const cConvertYUVToRGBFunctor toRgb;
    const cImg rgb = toRgb(packed);
    expectSize(rgb, cImgType::RGB24, 640, 480);
    // Same width and seed, so its first 960 rows equal those of packed; 961 / 2 truncates to 480
    // frame rows.
    cImg taller = bytes(640, 961, 1);
    EXPECT_TRUE(equalPixels(toRgb(taller), rgb)); // the last row plays no part

    // The kit on the frame as one packed block gives the same pixels.
    cImg direct(cImgType::RGB24, 640, 480, 3);
    // The step 1280 is 640 pixels of two bytes, which is two image rows of 640. It fits only while
    // the rows of packed follow each other without padding.
    ippiYUV422ToRGB_8u_C2C3R(packed.getConstPixel<Ipp8u>(0, 0), 1280, direct.getPixel<Ipp8u>(0, 0),
                             int(direct.getYPitch()), {640, 480});
    EXPECT_TRUE(equalPixels(rgb, direct));

    cImg y, u, v;
    // Two neighbouring pixels share one U and one V, so those planes are 320 wide but keep all 480
    // rows.
    cYUV422PixelToPlanarFunctor()(packed, y, u, v);
    expectSize(y, cImgType::UInt8, 640, 480);
    expectSize(u, cImgType::UInt8, 320, 480);
    expectSize(v, cImgType::UInt8, 320, 480);
    // Frame row r is image rows 2r and 2r + 1: Y0 U Y1 V.
    EXPECT_EQ(at(y, 1, 0), at(packed, 2, 0));
    // Frame row 1 starts at image row 2, and U is byte 1 of each group of four.
    EXPECT_EQ(at(u, 0, 1), at(packed, 1, 2));
    // V sample 200 is byte 4 * 200 + 3 = 803 of frame row 3. That is past the 640 bytes of image
    // row 6, so it lies in row 7 at 803 - 640 = 163.
    EXPECT_EQ(at(v, 200, 3), at(packed, 803 - 640, 7));
    // Splitting and packing only move bytes, with no colour arithmetic, so the comparison can be
    // exact.
    const cImg back = cYUV422PlanarToPixelFunctor()(y, u, v);
    expectSize(back, cImgType::UInt8, 640, 960);
    EXPECT_TRUE(equalPixels(back, packed));
}

TEST(Yuv422Functors, AViewGivesTheResultOfItsPackedCopy)
{
    const cImg parent = bytes(50, 21, 7);
    // 40 x 18 pixels starting at (3, 1), which is 9 frame rows of 80 bytes. Each frame row is in
    // two pieces here, since the parent's remaining columns lie between two image rows.
    const cImg view(parent, false, cRect<int>(3, 1, 40, 18));
    // Without this the view might be laid out like its copy, and the comparisons below would show
    // nothing about gaps between rows.
    ASSERT_FALSE(view.isCompact());
    const cImg copy = view.clone();
    EXPECT_TRUE(equalPixels(cConvertYUVToRGBFunctor()(view), cConvertYUVToRGBFunctor()(copy)));
    cImg y1, u1, v1, y2, u2, v2;
    cYUV422PixelToPlanarFunctor()(view, y1, u1, v1);
    cYUV422PixelToPlanarFunctor()(copy, y2, u2, v2);
    EXPECT_TRUE(equalPixels(y1, y2));
    EXPECT_TRUE(equalPixels(u1, u2));
    EXPECT_TRUE(equalPixels(v1, v2));
    // Planes that are views pack as their copies do.
    const cImg yView(bytes(60, 12, 2), false, cRect<int>(4, 2, 40, 9));
    // Half the width of yView and the same height, as the plane checks demand; it serves as both U
    // and V.
    const cImg uView(bytes(30, 12, 3), false, cRect<int>(1, 1, 20, 9));
    EXPECT_TRUE(equalPixels(cYUV422PlanarToPixelFunctor()(yView, uView, uView),
                            cYUV422PlanarToPixelFunctor()(yView.clone(), uView.clone(), uView.clone())));
}

TEST(Yuv422Functors, PlanesAreCheckedInOrderWithTheirTexts)
{
    const std::string where = "cYUV422PlanarToPixelFunctor::operator ()";
    const cImg y = bytes(640, 240, 1), u = bytes(320, 240, 2);
    // Three planes and the end of the message they must cause; the part in front is the same for
    // every case.
    struct Case
    {
        cImg y, u, v;
        std::string text;
    };
    // Several cases hold more than one fault, and the expected text shows which is found first.
    // With U 321 x 240 and V 321 x 241 the width of U is reported; with U correct, the width of V
    // comes before its height; with both planes only too high, U comes before V.
    const Case cases[] = {
        {cImg(), u, u, ": Invalid image."},
        {flat(cImgType::UInt16, 640, 240, 0), u, u, ": Unsupported image format (UInt16) or channel count (1)."},
        {y, cImg(), u, ": Invalid image."},
        {y, u, flat(cImgType::RGB24, 320, 240, 0), ": Unsupported image format (RGB24) or channel count (3)."},
        {y, bytes(321, 240, 0), bytes(321, 241, 0), ": U has wrong width."},
        {y, u, bytes(321, 241, 0), ": V has wrong with."},
        {y, bytes(320, 241, 0), bytes(320, 242, 0), ": U has wrong height."},
        {y, u, bytes(320, 239, 0), ": V has wrong height."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageOf([&] { cYUV422PlanarToPixelFunctor()(c.y, c.u, c.v); }), where + c.text);
    // The same y and u are accepted once V fits too, so the refusals above come from the plane
    // that was swapped. 240 plane rows become 480 image rows.
    expectSize(cYUV422PlanarToPixelFunctor()(y, u, u), cImgType::UInt8, 640, 480);
}

TEST(Yuv422Functors, RefuseInvalidAndUnsupportedImagesByName)
{
    // The two functors differ in their arguments, so each is wrapped to take just the image. The
    // planes are thrown away, as only the exception matters.
    const std::function<void(const cImg&)> calls[] = {
        [](const cImg& i) { cConvertYUVToRGBFunctor()(i); },
        [](const cImg& i) {
            cImg y, u, v;
            cYUV422PixelToPlanarFunctor()(i, y, u, v);
        },
    };
    // Must stay in the order of calls, since one index picks both the call and the name expected
    // in its message.
    const char* names[] = {"cConvertYUVToRGBFunctor", "cYUV422PixelToPlanarFunctor"};
    for (int i = 0; i < 2; ++i) {
        const std::string where = std::string(names[i]) + "::operator ()";
        EXPECT_EQ(messageOf([&] { calls[i](cImg()); }), where + ": Invalid image.");
        EXPECT_EQ(messageOf([&] { calls[i](flat(cImgType::RGB24, 4, 4, 0)); }),
                  where + ": Unsupported image format (RGB24) or channel count (3).");
    }
}

// Gives each test a graph of its own with one image feeder "f" in it; the tests add the station
// they need and join it by port names.
class Yuv422Station : public ::testing::Test
{
protected:
    Yuv422Station()
    {
        // The constructor runs anew for each test, so the same names come up for registration
        // again and again.
        registerOnce<Feeder<cImg>>("pixtest/imageFeeder");
        registerOnce<Recorder<cImg>>("pixtest/imageRecorder");
        feeder = world.add<Feeder<cImg>>("pixtest/imageFeeder", "f");
    }
    // Declared before world, so it is built first and destroyed last, and is there for the whole
    // life of the graph.
    TraceLines lines;
    StationWorld world;
    Feeder<cImg>* feeder = nullptr;
};

TEST_F(Yuv422Station, TheSplitSendsYUAndVInOrderWithTheInputsStampUnconnected)
{
    cStation* split = world.add("ipp/image/colorConversion/YUV422PixelToPlanar", "split");
    ASSERT_TRUE(world.join("f.o1", "split.img"));
    // The hooks keep a reference to this list, so it has to outlive the runs of the graph below.
    QStringList sent;
    for (const char* name : {"Y", "U", "V"})
        static_cast<cOPort<cImg>*>(split->getOutport(QLatin1String(name)))->setSendHook([&sent](cImg i_image, QString i_path) {
            sent.append(i_path.section(QLatin1Char('.'), -1) + QString::number(i_image.getWidth()));
        });
    // 8 x 6 bytes are a frame of 8 x 3, so Y is 8 wide and U and V are 4.
    feeder->send(feeder->o1, bytes(8, 6, 1), 4);
    world.run();
    EXPECT_EQ(sent.size(), 3);
    // value() gives an empty string past the end of the list, so too few sends fail these checks
    // instead of reading out of range.
    EXPECT_TRUE(sent.value(0).startsWith(QLatin1Char('Y')) && sent.value(0).endsWith(QLatin1String("8")));
    EXPECT_TRUE(sent.value(1).startsWith(QLatin1Char('U')) && sent.value(1).endsWith(QLatin1String("4")));
    EXPECT_TRUE(sent.value(2).startsWith(QLatin1Char('V')) && sent.value(2).endsWith(QLatin1String("4")));

    // Connected, every plane carries the input's stamp.
    auto* v = world.add<Recorder<cImg>>("pixtest/imageRecorder", "v");
    ASSERT_TRUE(world.join("split.V", "v.in"));
    feeder->send(feeder->o1, bytes(8, 6, 1), 9);
    world.run();
    // The recorder was joined after the first run, so it holds the second image's plane alone. The
    // assertion also guards first() against an empty list.
    ASSERT_EQ(v->items().size(), 1);
    EXPECT_EQ(v->items().first().stamp, 9);
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
}

TEST_F(Yuv422Station, PlanesPackIntoOneFrameWithTheGroupsStamp)
{
    world.add("ipp/image/colorConversion/YUV422PlanarToPixel", "pack");
    auto* out = world.add<Recorder<cImg>>("pixtest/imageRecorder", "out");
    // Each plane has an input of its own, so each gets its own feeder.
    auto* second = world.add<Feeder<cImg>>("pixtest/imageFeeder", "g");
    auto* third = world.add<Feeder<cImg>>("pixtest/imageFeeder", "h");
    ASSERT_TRUE(world.join("f.o1", "pack.Y"));
    ASSERT_TRUE(world.join("g.o1", "pack.U"));
    ASSERT_TRUE(world.join("h.o1", "pack.V"));
    ASSERT_TRUE(world.join("pack.YUV422", "out.in"));
    const cImg packed = bytes(16, 8, 5);
    cImg y, u, v;
    // Planes split from a known frame give the exact answer for the station: packed itself.
    cYUV422PixelToPlanarFunctor()(packed, y, u, v);
    // All three planes carry stamp 6, which makes them one set for the station and is the stamp
    // looked for on the result.
    feeder->send(feeder->o1, y, 6);
    second->send(second->o1, u, 6);
    third->send(third->o1, v, 6);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items().first().stamp, 6);
    EXPECT_TRUE(equalPixels(out->items().first().value, packed));
}

// Receivers that let go of each result before the next frame get every
// result in the pixels of the last ones: a result made before its buffer lets
// go of the last one would need a second frame's pixels, in turn. (U and V
// have one size: they may trade their pixels.)
TEST_F(Yuv422Station, EachResultGoesIntoThePixelsOfTheLastOnesWhenItsReceiverLetGoOfThose)
{
    world.add("ipp/image/colorConversion/YUV422PixelToPlanar", "split");
    world.add("ipp/image/colorConversion/YUV422PlanarToPixel", "pack");
    ASSERT_TRUE(world.join("f.o1", "split.img"));
    QList<Recorder<cImg>*> outs;
    for (const char* name : {"Y", "U", "V"}) {
        const QByteArray recorder = QByteArray("r") + name;
        outs.append(world.add<Recorder<cImg>>("pixtest/imageRecorder", recorder.constData()));
        ASSERT_TRUE(world.join((QByteArray("split.") + name).constData(), (recorder + ".in").constData()));
        // Each plane goes to its recorder and to the pack station, so its pixels have two
        // receivers that must let go of them.
        ASSERT_TRUE(world.join((QByteArray("split.") + name).constData(), (QByteArray("pack.") + name).constData()));
    }
    outs.append(world.add<Recorder<cImg>>("pixtest/imageRecorder", "packed"));
    ASSERT_TRUE(world.join("pack.YUV422", "packed.in"));
    // Sets keep an address once, so their sizes count the different pixel buffers seen over all
    // frames.
    std::set<const unsigned char*> planePixels, packedPixels;
    for (int frame = 0; frame < 12; ++frame) {
        const cImg packed = bytes(16, 8, unsigned(frame));
        feeder->send(feeder->o1, packed, frame);
        world.run();
        // Outputs 0 to 2 are the planes Y, U and V; output 3 is the packed frame.
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(outs[i]->items().size(), 1) << frame << " " << i;
            // Lives until the end of this pass. Together with the clear() below, that drops the
            // references held here before the next frame is sent; keeping either would force a new
            // buffer.
            const cImg result = outs[i]->items().first().value;
            (i < 3 ? planePixels : packedPixels).insert(result.getConstPixel<unsigned char>(0, 0));
            if (i == 3) {
                EXPECT_TRUE(equalPixels(result, packed)) << frame;
            }
            outs[i]->clear();
        }
    }
    // 12 frames of three planes add 36 addresses, of which just three may differ; the 12 packed
    // frames must share a single one.
    EXPECT_EQ(planePixels.size(), 3u);
    EXPECT_EQ(packedPixels.size(), 1u);
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
}

} // namespace
