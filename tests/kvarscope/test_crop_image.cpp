// The crop station: its parameters, the area of interest placed at the
// anchor of a destination of the chosen size, the two refusals and the
// inactive pass-through.

#include "kvarscope/CropImageStation.h"
#include "kvarscope/kvarscopeLibrary.h"

#include "stationParams.h"
#include "stationPorts.h"
#include "testStations.h"
#include "traceCapture.h"

#include <gtest/gtest.h>

using namespace pixtest;

namespace {

// One crop station between a feeder and a recorder.
struct Rig
{
    // The parameters are given when the station is added, so a test with several parameter sets
    // builds a new rig for each.
    explicit Rig(const char* i_params)
    {
        registerOnce<Feeder<cImg>>("kvartest/imgFeeder");
        registerOnce<Recorder<cImg>>("kvartest/imgRecorder");
        feeder = world.add<Feeder<cImg>>("kvartest/imgFeeder", "fi");
        station = world.add<CropImageStation>("KVAR/CropImage", "crop", i_params);
        out = world.add<Recorder<cImg>>("kvartest/imgRecorder", "out");
        // The station's input and output are both called "img"; the side of the join decides which
        // is meant.
        EXPECT_TRUE(world.join("fi.o1", "crop.img"));
        EXPECT_TRUE(world.join("crop.img", "out.in"));
    }

    void send(const cImg& i_img, qint64 i_stamp)
    {
        feeder->send(feeder->o1, i_img, i_stamp);
        world.run();
    }

    StationWorld world;
    Feeder<cImg>* feeder = nullptr;
    CropImageStation* station = nullptr;
    Recorder<cImg>* out = nullptr;
};

// Pixel (x, y) holds x + 7 y + 1, never 0.
cImg ramp(unsigned w, unsigned h, unsigned frame)
{
    // Since no pixel is 0, a cropped pixel can be told from the zero border. At 60 x 40 the
    // largest value is 59 + 7 * 39 + 1 = 333, which fits 16 bits but not 8. Values may repeat: (7,
    // 0) and (0, 1) both hold 8.
    cImg img(cImgType::UInt16, w, h, 1);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            *img.getPixel<uint16_t>(x, y) = uint16_t(x + 7 * y + 1);
    img.setFrameIndex(frame);
    return img;
}

class CropImage : public ::testing::Test
{
protected:
    // Only lines of the crop station's own error tracer, so output of other tracers does not
    // disturb the counts.
    QStringList errors() const { return trace.textsOf(kvarscope::tracer(kvarscope::ETrace::CropImageError)); }

    orvtest::TraceCapture trace{orvtest::TraceCapture::DropHeldBack};
};

TEST_F(CropImage, PortsAndParameters)
{
    Rig rig("{}");
    const CropImageStation* station = rig.station;
    EXPECT_EQ(kvartest::inNames(station), QStringList{"img"});
    EXPECT_EQ(kvartest::outNames(station), QStringList{"img"});
    expectParams(station, {{"threadGroup", "uint32", "0U", {}},
                           {"Active", "bool", "true", {}},
                           {"SourceAoi", "cIntRect", "0, 0, 0, 0", {}},
                           {"DestSize", "c2DIntPoint", "0, 0", {}},
                           {"DestAnchor", "c2DIntPoint", "0, 0", {}}});
    EXPECT_EQ(station->getParams().getSubObject("SourceAoi")->getComment(),
              "(Sub)image of input which will be cropped and copied into destination image. If aoi is (0,0,0,0) "
              "then the entire image is copied.");
    EXPECT_EQ(station->getParams().getSubObject("DestSize")->getComment(),
              "Size (width x height) of destination image. If size is (0,0) then destination size is set to "
              "SourceAoi.");
    EXPECT_EQ(station->getParams().getSubObject("DestAnchor")->getComment(),
              "Point in destination image where the (sub)image is copied to.");
    EXPECT_TRUE(station->getParams().getSubObject("Active")->getComment().isEmpty());
}

// Parameters and the result they must give for a 60 x 40 source.
struct PlaceRow
{
    const char* params;
    unsigned outW, outH;
    // The destination pixel that holds the AOI's top-left source pixel.
    int anchorX, anchorY;
    // The area really used, after defaults: a SourceAoi of zeros stands here as the whole source,
    // 0, 0, 60, 40.
    int aoiX, aoiY, aoiW, aoiH;
};

// Without a DestSize the output is the anchor plus the area: 5 + 60 by 5 + 40 is 65 x 45. In the
// last row the size is set to 20 x 30, and the 10 x 10 area covers columns 4 to 13 and rows 6 to
// 15.
const PlaceRow kPlaceRows[] = {
    {"{}", 60, 40, 0, 0, 0, 0, 60, 40},
    {"{SourceAoi = cIntRect(10, 10, 30, 20);}", 30, 20, 0, 0, 10, 10, 30, 20},
    {"{DestAnchor = c2DIntPoint(5, 5);}", 65, 45, 5, 5, 0, 0, 60, 40},
    {"{SourceAoi = cIntRect(2, 3, 10, 10); DestSize = c2DIntPoint(20, 30); DestAnchor = c2DIntPoint(4, 6);}", 20, 30, 4, 6, 2, 3, 10, 10},
};

TEST_F(CropImage, TheAreaLandsOnTheAnchorAndTheRestIsZero)
{
    for (const PlaceRow& row : kPlaceRows) {
        SCOPED_TRACE(row.params);
        Rig rig(row.params);
        rig.send(ramp(60, 40, 9), 4);
        // A second image goes through the same station, so that a reused output buffer is seen.
        // The placement is checked on this one, while the first must still show frame 9.
        rig.send(ramp(60, 40, 10), 5);
        ASSERT_EQ(rig.out->items().size(), 2);
        EXPECT_TRUE(errors().isEmpty());
        const auto item = rig.out->items().last();
        const cImg& img = item.value;
        EXPECT_EQ(item.stamp, 5);
        EXPECT_EQ(img.getFrameIndex(), 10u);
        // The reused output never changes an image already sent.
        EXPECT_EQ(rig.out->items().first().value.getFrameIndex(), 9u);
        // The size has to be right before the loops read pixels by the expected width and height.
        ASSERT_EQ(img.getWidth(), row.outW);
        ASSERT_EQ(img.getHeight(), row.outH);
        for (unsigned y = 0; y < row.outH; ++y)
            for (unsigned x = 0; x < row.outW; ++x) {
                // Goes back from the output pixel to its place in the area. The casts come first
                // because unsigned subtraction left of the anchor would wrap instead of going
                // negative. In the last row, output (4, 6) is place (0, 0) and source (2, 3), so 2
                // + 7 * 3 + 1 = 24 is expected; output (3, 6) gives sx = -1 and so 0.
                const int sx = int(x) - row.anchorX;
                const int sy = int(y) - row.anchorY;
                const bool inside = sx >= 0 && sy >= 0 && sx < row.aoiW && sy < row.aoiH;
                const int expected = inside ? (row.aoiX + sx) + 7 * (row.aoiY + sy) + 1 : 0;
                // Stops at the first wrong pixel instead of reporting thousands.
                ASSERT_EQ(*img.getConstPixel<uint16_t>(x, y), expected) << x << "," << y;
            }
    }
}

TEST_F(CropImage, RefusedAreasSendNothing)
{
    struct Row
    {
        const char* params;
        const char* line;
    };
    // The first area ends at column 50 + 20 = 70, past the source's 60. In the second row the
    // whole 60 x 40 source placed at (1, 1) needs 61 x 41, more than the 10 x 10 asked for.
    const Row rows[] = {
        {"{SourceAoi = cIntRect(50, 0, 20, 10);}", "Invalid Source Aoi: Source image must contain Aoi. Source image = 0, 0, 60, 40 Aoi = 50, 0, 20, 10"},
        {"{DestSize = c2DIntPoint(10, 10); DestAnchor = c2DIntPoint(1, 1);}",
         "Invalid Destination Size: Destination image must contain subimage at specified anchor point. "
         "Destination image = 0, 0, 10, 10 Anchor = 1, 1 Aoi = 1, 1, 60, 40"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.params);
        // The capture is shared by both rows; the first row's line would otherwise be counted
        // again.
        trace.clear();
        Rig rig(row.params);
        rig.send(ramp(60, 40, 1), 1);
        EXPECT_TRUE(rig.out->items().isEmpty());
        const QStringList lines = errors();
        // One refused image gives one line, and lines[0] below needs it to exist.
        ASSERT_EQ(lines.size(), 1);
        // Only the start is compared, so the tracer may add text after the message.
        EXPECT_TRUE(lines[0].startsWith(row.line)) << lines[0].toStdString();
    }
}

TEST_F(CropImage, InactiveSendsADeepCopy)
{
    // The area is set on purpose: an inactive station must ignore it and send all 60 x 40 pixels.
    Rig rig("{Active = false; SourceAoi = cIntRect(1, 1, 5, 5);}");
    const cImg in = ramp(60, 40, 3);
    rig.send(in, 8);
    ASSERT_EQ(rig.out->items().size(), 1);
    const cImg img = rig.out->items()[0].value;
    EXPECT_EQ(rig.out->items()[0].stamp, 8);
    EXPECT_EQ(img.getFrameIndex(), 3u);
    EXPECT_EQ(img.getWidth(), 60u);
    // Different line addresses show that the output has pixels of its own; equal values in the
    // last corner, 333, show that they were copied.
    EXPECT_NE(img.getConstLine<uint16_t>(0), in.getConstLine<uint16_t>(0));
    EXPECT_EQ(*img.getConstPixel<uint16_t>(59, 39), *in.getConstPixel<uint16_t>(59, 39));
}

} // namespace
