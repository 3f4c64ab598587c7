// The scaler to multiples of 8: sizes that fit pass shared, others shrink to
// the largest multiple of 8 with stamp and frame index, and sides below 8
// are dropped with a line.

#include "kvarscope/ImageScaler8Station.h"

#include "stationPorts.h"
#include "testStations.h"
#include "traceCapture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace pixtest;

namespace {

class ImageScaler8 : public ::testing::Test
{
protected:
    // The feeder and recorder types have to be registered before the world can add them by name.
    // The fixture is built anew for each test, hence registerOnce. Both ports of the scaler are
    // called img, so the place in join tells output from input.
    ImageScaler8()
    {
        registerOnce<Feeder<cImg>>("kvartest/imgFeeder");
        registerOnce<Recorder<cImg>>("kvartest/imgRecorder");
        feeder = world.add<Feeder<cImg>>("kvartest/imgFeeder", "fi");
        station = world.add<ImageScaler8Station>("KVAR/ImageScaler8Station", "scale");
        out = world.add<Recorder<cImg>>("kvartest/imgRecorder", "out");
        EXPECT_TRUE(world.join("fi.o1", "scale.img"));
        EXPECT_TRUE(world.join("scale.img", "out.in"));
    }

    // A constant value of 100 survives any averaging, so a scaled image can be checked at a single
    // pixel. Filling line by line makes no assumption about the distance between lines.
    static cImg image(unsigned w, unsigned h, unsigned frame)
    {
        cImg img(cImgType::UInt8, w, h, 1);
        for (unsigned y = 0; y < h; ++y)
            std::memset(img.getLine<uint8_t>(y), 100, w);
        img.setFrameIndex(frame);
        return img;
    }

    // Declared before the world, so it is built first and destroyed last and outlives the
    // stations.
    orvtest::TraceCapture trace{orvtest::TraceCapture::DropHeldBack};
    StationWorld world;
    Feeder<cImg>* feeder = nullptr;
    ImageScaler8Station* station = nullptr;
    Recorder<cImg>* out = nullptr;
};

TEST_F(ImageScaler8, PortsAreOneImageInAndOut)
{
    EXPECT_EQ(kvartest::inNames(station), QStringList{"img"});
    EXPECT_EQ(kvartest::outNames(station), QStringList{"img"});
}

TEST_F(ImageScaler8, SidesBecomeTheLargestMultipleOfEight)
{
    struct Row
    {
        unsigned w, h, outW, outH;
    };
    // Width and height are cut independently: 487 = 60 * 8 + 7 becomes 480 while the width of 640
    // stays. 15 x 9 reaches the smallest size that still passes, 8 x 8.
    const Row rows[] = {{641, 480, 640, 480}, {640, 487, 640, 480}, {15, 9, 8, 8}};
    qint64 stamp = 10;
    for (const Row& row : rows) {
        const int before = out->items().size();
        // The frame index is the stamp plus 3, such as 13 for stamp 10, so a station that mixed up
        // the two would fail.
        feeder->send(feeder->o1, image(row.w, row.h, unsigned(stamp) + 3), stamp);
        world.run();
        ASSERT_EQ(out->items().size(), before + 1) << row.w << " x " << row.h;
        const auto item = out->items().last();
        EXPECT_EQ(item.value.getWidth(), row.outW);
        EXPECT_EQ(item.value.getHeight(), row.outH);
        EXPECT_EQ(item.value.getFrameIndex(), unsigned(stamp) + 3);
        EXPECT_EQ(item.stamp, stamp);
        EXPECT_EQ(*item.value.getConstPixel<uint8_t>(row.outW / 2, row.outH / 2), 100);
        ++stamp;
    }
}

TEST_F(ImageScaler8, FittingImagesPassShared)
{
    const cImg in = image(640, 480, 7);
    feeder->send(feeder->o1, in, 5);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    // The pointers are compared, not the pixels: equal addresses show that the image was passed on
    // without a copy.
    EXPECT_EQ(out->items()[0].value.getConstLine<uint8_t>(0), in.getConstLine<uint8_t>(0));
    EXPECT_EQ(out->items()[0].stamp, 5);
}

TEST_F(ImageScaler8, ImagesBelowEightAreDropped)
{
    feeder->send(feeder->o1, image(7, 7, 1), 1);
    // One side below 8 is enough to drop the image, even with a width of 100.
    feeder->send(feeder->o1, image(100, 5, 2), 2);
    world.run();
    EXPECT_TRUE(out->items().isEmpty());
    EXPECT_EQ(trace.countContaining(cTracer::cerr,
                                    QStringLiteral("ImageScaler8Station: image smaller than 8 x 8 dropped: 7 x 7")),
              1);
    EXPECT_EQ(trace.countContaining(cTracer::cerr,
                                    QStringLiteral("ImageScaler8Station: image smaller than 8 x 8 dropped: 100 x 5")),
              1);
    // Dropped images still finish their stamps downstream, in order, so a receiver is not left
    // waiting for 1 and 2.
    EXPECT_EQ(out->finished(), (QList<qint64>{1, 2}));
}

} // namespace
