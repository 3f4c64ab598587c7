// Distance maps: the chamfer functor's mask and output keys with its fixed
// L1 metrics, the exact transform, refusals, and the stations.
#include "pixcore/cDistanceTransformFunctor.h"
#include "pixcore/cTrueDistanceTransformFunctor.h"

#include "stations/edges/cDistanceTransformStation.h"
#include "stations/edges/cTrueDistanceTransformStation.h"

#include "edgeImages.h"
#include "functor/stationParams.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>

using namespace edgetest;
using namespace filtertest;
using namespace pixtest;

namespace {

cImg centreZero() { return makeImage(cImgType::UInt8, 7, 7, [](int x, int y, int) { return x == 3 && y == 3 ? 0 : 200; }); }

TEST(DistanceTransformFunctor, EveryMaskAndOutputMeasuresTheCityBlockDistance)
{
    struct Row
    {
        const char* mask;
        const char* output;
        cImgType::ImageTypes type;
    };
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
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(at(out, x, y), std::abs(x - 3) + std::abs(y - 3)) << x << "," << y;
    }
}

TEST(DistanceTransformFunctor, BytesSaturateAndAnImageWithoutZeroIsAllMaximum)
{
    cDistanceTransformFunctor bytes;
    bytes.outputType = QStringLiteral("UInt8");
    const cImg wide = makeImage(cImgType::UInt8, 300, 1, [](int x, int, int) { return x == 0 ? 0 : 1; });
    const cImg out = bytes(wide);
    EXPECT_EQ(at(out, 100, 0), 100);
    EXPECT_EQ(at(out, 299, 0), 255);
    cDistanceTransformFunctor floats;
    EXPECT_EQ(at(floats(flat(cImgType::UInt8, 4, 3, 1)), 2, 1), FLT_MAX);
    EXPECT_EQ(at(cTrueDistanceTransformFunctor()(flat(cImgType::UInt8, 4, 3, 1)), 2, 1), FLT_MAX);
}

TEST(TrueDistanceTransformFunctor, GivesTheExactEuclideanDistance)
{
    cTrueDistanceTransformFunctor exact;
    const cImg out = exact(centreZero());
    EXPECT_EQ(out.getImgType()->getTypeId(), cImgType::Float32);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(at(out, x, y), std::sqrt(float((x - 3) * (x - 3) + (y - 3) * (y - 3)))) << x << "," << y;
    EXPECT_GT(exact.getKeptSize(), 0);
}

TEST(DistanceFunctors, RefuseFloatImagesByName)
{
    const cImg floats = flat(cImgType::Float32, 4, 4, 1);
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
    param<QString>("outputType") = QStringLiteral("UInt16");
    feeder->send(feeder->o1, centreZero(), 3);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items().first().stamp, 3);
    EXPECT_EQ(out->items().first().value.getImgType()->getTypeId(), cImgType::UInt16);
    EXPECT_EQ(at(out->items().first().value, 0, 0), 6);
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
}

} // namespace
