// Stations that make a new image per frame take their output buffer first:
// the image it still carried goes back to the pool before the result is
// made, so a receiver that lets go of each result gets every one in the same
// pixels, still in cache. Made before the buffer, a result would need a
// second frame's pixels, in turn with the first.
#include "exchangeTest.h"

#include <set>

using namespace exchangetest;

namespace {

struct ResultRow
{
    const char* path;
    cImgType::ImageTypes type;
    unsigned channels;
};

void PrintTo(const ResultRow& i_row, std::ostream* o_out)
{
    *o_out << i_row.path;
}

class ResultPixels : public StationTest, public ::testing::WithParamInterface<ResultRow>
{
};

TEST_P(ResultPixels, EveryResultGoesIntoThePixelsOfTheLastOneWhenItsReceiverLetGoOfThat)
{
    const ResultRow& row = GetParam();
    auto out = station(row.path).first();
    const cImg image = noise(row.type, 40, 30, row.channels);
    std::set<const unsigned char*> pixels;
    cImg first;
    for (int frame = 0; frame < 8; ++frame) {
        send(image, frame);
        world.run();
        ASSERT_EQ(out->items().size(), 1) << frame << " " << errors().toStdString();
        const cImg made = out->items().first().value;
        ASSERT_TRUE(made.isValid()) << frame;
        EXPECT_EQ(made.getSize(), image.getSize());
        pixels.insert(made.getConstPixelPrivate(0, 0));
        if (frame == 0) {
            first = made.clone();
        } else {
            // The reused pixels are written whole again.
            for (int y = 0; y < 30; y += 7)
                for (int x = 0; x < 40; x += 3)
                    ASSERT_EQ(at(made, x, y), at(first, x, y)) << frame << " at " << x << ", " << y;
        }
        out->clear();
    }
    EXPECT_EQ(pixels.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    MadeStations, ResultPixels,
    ::testing::Values(ResultRow{"ipp/image/arithmetic/subtractConstant", cImgType::UInt8, 1},
                      ResultRow{"ipp/image/arithmetic/subtractConstantRGB", cImgType::RGB24, 3},
                      ResultRow{"ipp/image/thresholdCompare/compareConstant", cImgType::UInt8, 1},
                      ResultRow{"ipp/image/colorConversion/colorTwist", cImgType::RGB24, 3},
                      ResultRow{"ipp/image/intensityTransform/colormap", cImgType::UInt8, 1},
                      ResultRow{"ipp/image/computerVision/floodFill", cImgType::UInt8, 1}));

} // namespace
