// The colour twist functor and station: the matrix rule, the 3 x 4 check,
// and the optional "twist" input that replaces the parameter's matrix.
#include "pixcore/cColorTwistFunctor.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include "stations/colour/cColorTwistStation.h"

#include "filter/filterImages.h"
#include "functor/testStations.h"
#include "pixTestSupport.h"

#include "basecore/cMatrix.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cStation.h"

#include <gtest/gtest.h>

using namespace filtertest;
using namespace pixtest;

namespace {

// Matrices written out as number lists are applied to small colour images, first by the functor
// alone and then by a station between a feeder and a recorder. The functor tests pin how rows and
// columns map to channels, the clamping, the alpha value and the error texts. The station tests
// share a fixture that wires the image path; one of them also connects the matrix input and
// follows a wrong matrix to the error trace and into the parameter.
cMatrix<float> matrixOf(unsigned i_rows, unsigned i_columns, std::initializer_list<float> i_values)
{
    cMatrix<float> m(i_rows, i_columns, nullptr);
    unsigned i = 0;
    for (float v : i_values) {
        // Values fill row by row: with 4 columns the fifth value, i = 4, lands at (1, 0). The list
        // may not hold more than rows times columns values, as nothing here checks it.
        m(i / i_columns, i % i_columns) = v;
        ++i;
    }
    return m;
}

// The fourth RGB32 channel varies as well, 75 at (0, 0), so an output alpha of 255 can't come from
// copying the input.
cImg colours(cImgType::ImageTypes i_type)
{
    return makeImage(i_type, 5, 3, [](int x, int y, int c) { return (x * 40 + y * 70 + c * 25) % 256; });
}

TEST(ColorTwistFunctor, TheDefaultZeroMatrixGivesBlackAndOpaqueAlpha)
{
    const cColorTwistFunctor f;
    EXPECT_EQ(f.twist.getRowCount(), 3u);
    EXPECT_EQ(f.twist.getColumnCount(), 4u);
    for (cImgType::ImageTypes type : {cImgType::RGB24, cImgType::RGB32}) {
        const cImg out = f(colours(type));
        EXPECT_EQ(out.getImgType()->getTypeId(), type);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                for (int c = 0; c < int(out.getNumChannels()); ++c)
                    ASSERT_EQ(at(out, x, y, c), c == 3 ? 255 : 0) << x << ", " << y << ", " << c;
    }
}

TEST(ColorTwistFunctor, RowsGiveTheChannelsFromRedGreenBlueAndConstant)
{
    cColorTwistFunctor f;
    // Red takes the input's blue, green is green + 10, and blue is red - 5. Both ends clamp: green
    // 255 at (4, 1) gives 265 and stays 255, and red 0 at (0, 0) gives -5 and becomes 0.
    f.twist = matrixOf(3, 4, {0, 0, 1, 0, 0, 1, 0, 10, 1, 0, 0, -5});
    const cImg in = colours(cImgType::RGB32);
    const cImg out = f(in);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(at(out, x, y, 0), at(in, x, y, 2));
            EXPECT_EQ(at(out, x, y, 1), std::min(255.0, at(in, x, y, 1) + 10));
            EXPECT_EQ(at(out, x, y, 2), std::max(0.0, at(in, x, y, 0) - 5));
            EXPECT_EQ(at(out, x, y, 3), 255);
        }
}

TEST(ColorTwistFunctor, ChecksImageKindAndMatrixShape)
{
    const std::string where = "cColorTwistFunctor::operator ()";
    cColorTwistFunctor f;
    EXPECT_EQ(messageOf([&] { f(cImg()); }), where + ": Invalid image.");
    EXPECT_EQ(messageOf([&] { f(flat(cImgType::UInt8, 3, 3, 0)); }),
              where + ": Unsupported image format (UInt8) or channel count (1).");
    // The image below is of an accepted kind, so only the matrix shape can be refused.
    f.twist = cMatrix<float>(3, 3, nullptr);
    EXPECT_EQ(messageOf([&] { f(colours(cImgType::RGB24)); }), where + ": Color twist matrix must be 3x4");
}

// Wires feeder, twist station and recorder for each test and leaves the station's matrix input
// open.
class ColorTwistStation : public ::testing::Test
{
protected:
    ColorTwistStation()
    {
        // The types have to be registered before world.add can create them by path. This
        // constructor runs once per test, hence registerOnce.
        registerOnce<Feeder<cImg>>("pixtest/imageFeeder");
        registerOnce<Feeder<cMatrix<float>>>("pixtest/matrixFeeder");
        registerOnce<Recorder<cImg>>("pixtest/imageRecorder");
        images = world.add<Feeder<cImg>>("pixtest/imageFeeder", "f");
        station = world.add("ipp/image/colorConversion/colorTwist", "twist");
        out = world.add<Recorder<cImg>>("pixtest/imageRecorder", "out");
        // ASSERT can't be used in a constructor, so a failed join is reported and the test still
        // runs.
        EXPECT_TRUE(world.join("f.o1", "twist.img"));
        EXPECT_TRUE(world.join("twist.img", "out.in"));
    }
    // Gives a reference into the station's own parameter, so it shows the present matrix and is
    // valid only as long as the station.
    const cMatrix<float>& parameter() const
    {
        return *station->getParams().getSubObject(QStringLiteral("twist"))->getValuePtr<cMatrix<float>>();
    }

    // Declared before the world, so it is built first and destroyed last.
    TraceLines lines;
    StationWorld world;
    Feeder<cImg>* images = nullptr;
    cStation* station = nullptr;
    Recorder<cImg>* out = nullptr;
};

TEST_F(ColorTwistStation, UnconnectedTwistUsesTheParametersMatrix)
{
    *station->getParams().getSubObject(QStringLiteral("twist"))->getValuePtr<cMatrix<float>>() =
        matrixOf(3, 4, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0});
    cImg in = colours(cImgType::RGB24);
    in.setName(QStringLiteral("frame"));
    images->send(images->o1, in, 3);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items().first().stamp, 3);
    EXPECT_EQ(out->items().first().value.getName(), QStringLiteral("frame"));
    // The identity matrix with zero constants has to return each RGB24 byte unchanged.
    EXPECT_TRUE(equalPixels(out->items().first().value, in));
}

TEST_F(ColorTwistStation, AReceivedWrongMatrixFailsAndShowsAsTheParameter)
{
    auto* matrices = world.add<Feeder<cMatrix<float>>>("pixtest/matrixFeeder", "m");
    ASSERT_TRUE(world.join("m.o1", "twist.twist"));
    // A 2 x 4 matrix has the right column count, so the row count alone makes it wrong.
    const cMatrix<float> wrong = matrixOf(2, 4, {1, 2, 3, 4, 5, 6, 7, 8});
    matrices->send(matrices->o1, wrong, 1);
    images->send(images->o1, colours(cImgType::RGB24), 1);
    world.run();
    EXPECT_TRUE(out->items().isEmpty());
    EXPECT_TRUE(lines.errors().join('\n').contains(QStringLiteral("Color twist matrix must be 3x4")))
        << lines.errors().join('\n').toStdString();
    // The received matrix is in the parameter although the conversion failed, so it is stored
    // there before the shape is checked.
    EXPECT_TRUE(parameter() == wrong);
}

} // namespace
