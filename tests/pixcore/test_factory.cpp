// The pixel type factory: what each creator makes, and registration.
#include "pixcore/cImageTypeFactory.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

// Each row creates one type and compares its id, layout and two ranges with expected values. The
// channel count asked for is only a request: 0 becomes 1 for UInt8, while the RGB types keep their
// own 3 or 4 channels whether 1 or 5 are asked for.
TEST(ImageTypeFactory, EachCreatorMakesItsLayoutAndRanges)
{
    // The largest finite float and double, written out because the ranges below are compared for
    // exact equality.
    const double fmax = 3.4028234663852886e38, dmax = 1.7976931348623157e308;
    struct Row
    {
        const char* name;
        cImgType::ImageTypes id;
        // Sizes are in bytes, and pixelSize is channels times channelSize: UInt16 with 3 channels
        // gives 3 * 2 = 6.
        unsigned int asked, channels, channelSize, pixelSize;
        // max is the widest range the type can hold and range is the one it starts with; in these
        // rows they differ only for the two float types.
        cRange<double> max, range;
    };
    const Row rows[] = {
        {"UInt8 with 0 channels", cImgType::UInt8, 0, 1, 1, 1, {0, 255}, {0, 255}},
        {"UInt16 with 3 channels", cImgType::UInt16, 3, 3, 2, 6, {0, 65535}, {0, 65535}},
        {"UInt32", cImgType::UInt32, 2, 2, 4, 8, {0, 4294967295.0}, {0, 4294967295.0}},
        {"SInt8", cImgType::SInt8, 1, 1, 1, 1, {-128, 127}, {-128, 127}},
        {"SInt16", cImgType::SInt16, 1, 1, 2, 2, {-32768, 32767}, {-32768, 32767}},
        {"SInt32", cImgType::SInt32, 1, 1, 4, 4, {-2147483648.0, 2147483647.0}, {-2147483648.0, 2147483647.0}},
        {"SInt64 up to 2^63", cImgType::SInt64, 1, 1, 8, 8, {-9223372036854775808.0, 9223372036854775808.0},
         {-9223372036854775808.0, 9223372036854775808.0}},
        {"Float32 starts on [-1, 1]", cImgType::Float32, 1, 1, 4, 4, {-fmax, fmax}, {-1, 1}},
        {"Float64 starts on [-1, 1]", cImgType::Float64, 2, 2, 8, 16, {-dmax, dmax}, {-1, 1}},
        {"RGB24 with 5 channels", cImgType::RGB24, 5, 3, 1, 3, {0, 255}, {0, 255}},
        {"RGB24 with 1 channel", cImgType::RGB24, 1, 3, 1, 3, {0, 255}, {0, 255}},
        {"RGB32", cImgType::RGB32, 1, 4, 1, 4, {0, 255}, {0, 255}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // create returns a raw pointer that the caller must delete, so it goes straight into a
        // unique_ptr.
        std::unique_ptr<cImgType> t(cImageTypeFactory::create(r.id, r.asked));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->getTypeId(), r.id);
        EXPECT_EQ(t->getNumChannels(), r.channels);
        EXPECT_EQ(t->getChannelPixelSize(), r.channelSize);
        EXPECT_EQ(t->getPixelSize(), r.pixelSize);
        EXPECT_EQ(t->getMaxRange(), r.max);
        EXPECT_EQ(t->getRange(), r.range);
    }
}

TEST(ImageTypeFactory, IdsWithoutACreatorGiveNull)
{
    EXPECT_EQ(cImageTypeFactory::create(cImgType::Invalid, 1), nullptr);
    EXPECT_EQ(cImageTypeFactory::create(static_cast<cImgType::ImageTypes>(15), 1), nullptr);
}

// Registration is tested on an id of its own, put back as it was.
class FactoryRegistration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The registry is shared by the whole process. Taking the entry out lets a test start with
        // no creator for this id, whatever was registered before.
        auto& reg = cImageTypeFactory::getRegistry();
        had = reg.contains(id);
        if (had)
            saved = reg.take(id);
    }
    void TearDown() override
    {
        auto& reg = cImageTypeFactory::getRegistry();
        // The lambdas registered by a test refer to its local counters, so they must leave the
        // registry before anything else can call them.
        reg.remove(id);
        if (had)
            reg.insert(id, saved);
    }
    const cImgType::ImageTypes id = cImgType::Gradient16;
    bool had = false;
    cImageTypeFactory::Creator saved;
};

TEST_F(FactoryRegistration, TheFirstCreatorStays)
{
    int firstCalls = 0, secondCalls = 0;
    // The creators return null, so the result of create below needs no delete; only the counters
    // matter.
    EXPECT_TRUE(cImageTypeFactory::registerType(id, [&](unsigned int) { ++firstCalls; return nullptr; }));
    EXPECT_FALSE(cImageTypeFactory::registerType(id, [&](unsigned int) { ++secondCalls; return nullptr; }));
    cImageTypeFactory::create(id, 2);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
}

TEST_F(FactoryRegistration, AnEmptyCreatorIsNotStored)
{
    // The result is true although nothing is stored, so true alone does not prove that the id has
    // a creator.
    EXPECT_TRUE(cImageTypeFactory::registerType(id, cImageTypeFactory::Creator()));
    EXPECT_FALSE(cImageTypeFactory::getRegistry().contains(id));
    EXPECT_EQ(cImageTypeFactory::create(id, 1), nullptr);
}

} // namespace
