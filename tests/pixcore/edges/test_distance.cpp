// Distance maps: the chamfer functor's mask and output keys with its fixed
// L1 metrics, the exact transform, fast marching, refusals, and the stations.
#include "pixcore/cDistanceTransformFunctor.h"
#include "pixcore/cFastMarchingFunctor.h"
#include "pixcore/cTrueDistanceTransformFunctor.h"

#include "stations/edges/cDistanceTransformStation.h"
#include "stations/edges/cFastMarchingStation.h"
#include "stations/edges/cTrueDistanceTransformStation.h"

#include "edgeImages.h"
#include "functor/stationParams.h"

#include <gtest/gtest.h>

#include <QPoint>

#include <cfloat>
#include <cmath>
#include <cstdlib>

using namespace edgetest;
using namespace filtertest;
using namespace pixtest;

namespace {

// Measures distances to the nearest zero pixel with three functors and checks them against values
// worked out by hand. The shared image is 7 x 7 with one zero at (3, 3), so the expected value at
// a pixel follows from its offset to the centre. City-block, Euclidean and marching results differ
// on the diagonals, which tells the methods apart. The station tests send the same image through a
// graph and look for the parameters' effect in the map.
cImg centreZero() { return makeImage(cImgType::UInt8, 7, 7, [](int x, int y, int) { return x == 3 && y == 3 ? 0 : 200; }); }

TEST(DistanceTransformFunctor, EveryMaskAndOutputMeasuresTheCityBlockDistance)
{
    struct Row
    {
        const char* mask;
        const char* output;
        cImgType::ImageTypes type;
    };
    // The last row gives unknown keys for both settings and expects Float32 output with the same
    // distances as the known ones.
    const Row rows[] = {{"MaskSize3x3", "Float32", cImgType::Float32}, {"MaskSize5x5", "Float32", cImgType::Float32},
                        {"MaskSize3x3", "UInt16", cImgType::UInt16},   {"MaskSize5x5", "UInt8", cImgType::UInt8},
                        {"unknown", "unknown", cImgType::Float32}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.mask) + " " + row.output);
        cDistanceTransformFunctor distance;
        distance.maskSize = QLatin1String(row.mask);
        distance.outputType = QLatin1String(row.output);
        const cImg out = distance(centreZero());
        EXPECT_EQ(out.getImgType()->getTypeId(), row.type);
        // The farthest pixels are the corners at 3 + 3 = 6, so the values fit even the byte output
        // and one formula serves all types.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(at(out, x, y), std::abs(x - 3) + std::abs(y - 3)) << x << "," << y;
    }
}

TEST(DistanceTransformFunctor, BytesSaturateAndAnImageWithoutZeroIsAllMaximum)
{
    cDistanceTransformFunctor bytes;
    bytes.outputType = QStringLiteral("UInt8");
    // With the only zero at x = 0 in a single row, the distance at a pixel is simply its x.
    const cImg wide = makeImage(cImgType::UInt8, 300, 1, [](int x, int, int) { return x == 0 ? 0 : 1; });
    const cImg out = bytes(wide);
    EXPECT_EQ(at(out, 100, 0), 100);
    // The distance 299 does not fit a byte and must stop at 255; wrapping round would give 299 -
    // 256 = 43.
    EXPECT_EQ(at(out, 299, 0), 255);
    cDistanceTransformFunctor floats;
    // Without a zero there is nothing to measure to, and both functors answer with the largest
    // float instead of throwing.
    EXPECT_EQ(at(floats(flat(cImgType::UInt8, 4, 3, 1)), 2, 1), FLT_MAX);
    EXPECT_EQ(at(cTrueDistanceTransformFunctor()(flat(cImgType::UInt8, 4, 3, 1)), 2, 1), FLT_MAX);
}

TEST(TrueDistanceTransformFunctor, GivesTheExactEuclideanDistance)
{
    cTrueDistanceTransformFunctor exact;
    const cImg out = exact(centreZero());
    EXPECT_EQ(out.getImgType()->getTypeId(), cImgType::Float32);
    // At the corner this is the root of 9 + 9 = 18, about 4.24, where the city-block distance is
    // 6. The sums are small whole numbers, exact in float, so the root is the only rounding and no
    // tolerance is needed.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(at(out, x, y), std::sqrt(float((x - 3) * (x - 3) + (y - 3) * (y - 3)))) << x << "," << y;
    // The working memory stays with the functor after the call.
    EXPECT_GT(exact.getKeptSize(), 0);
}

TEST(FastMarchingFunctor, GivesTheArrivalTimesClampedByTheRadius)
{
    // A diagonal neighbour is reached from two sides that both have time 1, so its time t solves
    // (t - 1)^2 + (t - 1)^2 = 1. That gives 1 + 0.7071 = 1.7071, between the Euclidean 1.4142 and
    // the city-block 2.
    const float diagonal = float(1.0 + std::sqrt(2.0) / 2.0);
    struct Row
    {
        float radius;
        float side, corner, straightTwo;
    };
    // A zero radius leaves the times unclamped.
    const Row rows[] = {{0.0f, 1.0f, diagonal, 2.0f}, {1.5f, 1.0f, 1.5f, 1.5f}};
    // With radius 1.5 the side time 1 stays as it is, while the diagonal 1.7071 and the two-step
    // time 2 are both cut to 1.5.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.radius);
        cFastMarchingFunctor marching;
        marching.radius = row.radius;
        const cImg out = marching(centreZero());
        EXPECT_EQ(out.getImgType()->getTypeId(), cImgType::Float32);
        EXPECT_EQ(out.getNumChannels(), 1);
        EXPECT_EQ(at(out, 3, 3), 0.0f);
        // The same time is expected in all four directions, so a sweep that favours one side would
        // show.
        for (const QPoint p : {QPoint(3, 2), QPoint(2, 3), QPoint(4, 3), QPoint(3, 4)})
            EXPECT_FLOAT_EQ(at(out, p.x(), p.y()), row.side) << p.x() << "," << p.y();
        for (const QPoint p : {QPoint(2, 2), QPoint(4, 2), QPoint(2, 4), QPoint(4, 4)})
            EXPECT_FLOAT_EQ(at(out, p.x(), p.y()), row.corner) << p.x() << "," << p.y();
        for (const QPoint p : {QPoint(3, 1), QPoint(1, 3), QPoint(5, 3), QPoint(3, 5)})
            EXPECT_FLOAT_EQ(at(out, p.x(), p.y()), row.straightTwo) << p.x() << "," << p.y();
    }
}

// The memory only has to be large enough here: unlike the edge functor's, it is not remade when a
// smaller image follows.
TEST(FastMarchingFunctor, KeepsItsGrownBufferForASmallerImage)
{
    cFastMarchingFunctor marching;
    marching(makeImage(cImgType::UInt8, 40, 30, [](int x, int, int) { return x == 0 ? 0 : 1; }));
    const int grown = marching.getKeptSize();
    EXPECT_GT(grown, 0);
    const cImg small = marching(centreZero());
    EXPECT_EQ(marching.getKeptSize(), grown);
    // Pixel (3, 0) lies three steps from the zero, so 1 is the clamp of the default radius. It
    // also shows that the larger image's times do not leak into this result.
    EXPECT_FLOAT_EQ(at(small, 3, 0), 1.0f);
}

TEST(DistanceFunctors, RefuseFloatImagesByName)
{
    // One channel is the accepted count, so it is the pixel type alone that gets these images
    // refused.
    const cImg floats = flat(cImgType::Float32, 4, 4, 1);
    EXPECT_EQ(messageOf([&] { cFastMarchingFunctor()(floats); }),
              "cFastMarchingFunctor::operator (): Unsupported image format (Float32) or channel count (1).");
    EXPECT_EQ(messageOf([&] { cFastMarchingFunctor()(cImg()); }), "cFastMarchingFunctor::operator (): Invalid image.");
    EXPECT_EQ(messageOf([&] { cDistanceTransformFunctor()(floats); }),
              "cDistanceTransformFunctor::operator (): Unsupported image format (Float32) or channel count (1).");
    EXPECT_EQ(messageOf([&] { cTrueDistanceTransformFunctor()(floats); }),
              "cTrueDistanceTransformFunctor::operator (): Unsupported image format (Float32) or channel count (1).");
    EXPECT_EQ(messageOf([&] { cTrueDistanceTransformFunctor()(cImg()); }), "cTrueDistanceTransformFunctor::operator (): Invalid image.");
}

class DistanceStations : public StationFixture
{
};

TEST_F(DistanceStations, RegisterTheirParametersAndSendTheMapWithTheInputsStamp)
{
    const Param thread = {"threadGroup", "uint32", "0U", {}};
    // This station is built directly, outside the graph, because only its ports and parameters are
    // looked at and nothing is run.
    cTrueDistanceTransformStation exact;
    expectParams(&exact, {thread});
    EXPECT_EQ(dynamic_cast<cIPort<cImg>*>(exact.getInport(QStringLiteral("img")))->getSupportedTypes(),
              (QList<QPair<cImgType::ImageTypes, unsigned>>{{cImgType::UInt8, 1}}));

    cStation* station = add("ipp/image/computerVision/distanceTransformation/distanceTransform");
    ASSERT_NE(dynamic_cast<cDistanceTransformStation*>(station), nullptr);
    expectParams(station, {thread,
                           {"maskSize", "QString", "MaskSize3x3", {"MaskSize3x3", "MaskSize5x5"}},
                           {"outputType", "QString", "Float32", {"UInt8", "UInt16", "Float32"}}});
    Recorder<cImg>* out = record();
    // UInt16 differs from the default Float32, so the type check below shows that the parameter
    // reaches the functor.
    param<QString>("outputType") = QStringLiteral("UInt16");
    feeder->send(feeder->o1, centreZero(), 3);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items().first().stamp, 3);
    EXPECT_EQ(out->items().first().value.getImgType()->getTypeId(), cImgType::UInt16);
    // The corner is 3 + 3 = 6 steps from the zero.
    EXPECT_EQ(at(out->items().first().value, 0, 0), 6);
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
}

TEST_F(DistanceStations, FastMarchingRegistersItsRadiusAndSendsTheClampedTimes)
{
    cStation* station = add("ipp/image/computerVision/distanceTransformation/fastMarching");
    ASSERT_NE(dynamic_cast<cFastMarchingStation*>(station), nullptr);
    expectParams(station, {{"threadGroup", "uint32", "0U", {}}, {"radius", "float32", "1.00000f", {}}});
    EXPECT_EQ(dynamic_cast<cIPort<cImg>*>(station->getInport(QStringLiteral("img")))->getSupportedTypes(),
              (QList<QPair<cImgType::ImageTypes, unsigned>>{{cImgType::UInt8, 1}}));
    Recorder<cImg>* out = record();
    // The value must differ from the default 1: the corner then reads 1.5, where an ignored
    // parameter would leave 1.
    param<float>("radius") = 1.5f;
    feeder->send(feeder->o1, centreZero(), 7);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items().first().stamp, 7);
    const cImg map = out->items().first().value;
    EXPECT_EQ(map.getImgType()->getTypeId(), cImgType::Float32);
    // One step from the zero the time is 1, under the clamp, so this pixel shows that the map is
    // not just filled with the radius.
    EXPECT_FLOAT_EQ(at(map, 3, 2), 1.0f);
    EXPECT_FLOAT_EQ(at(map, 0, 0), 1.5f);
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
}

} // namespace
