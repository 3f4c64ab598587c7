// The proximity measures: result sizes per mode, the checks in their order,
// the normalisation keys, the kept work buffer, and the stations' sends.

#include "pixcore/cCrossCorrelationFunctor.h"
#include "pixcore/cSqrDistanceFunctor.h"

#include "exchangeTest.h"

#include <functional>

using namespace exchangetest;

namespace {

// Puts two proximity functors behind one call signature, so that the tables of sizes, refusals and
// normalisation keys run on both. Each call through that signature builds its own functor, sets
// the mode and norm strings and returns the resulting map. The work buffer test keeps one functor
// alive instead, because reuse shows only across calls. The station tests set parameters before
// sending a pair of images, run the world, and then look at the recorded maps and errors.
typedef std::function<cImg(const QString& mode, const QString& norm, const cImg&, const cImg&)> Measure;

// Works for a class with string members mode and norm and a call operator taking image and
// template. The functor is local to the call, so no setting or buffer passes from one case to the
// next.
template <typename F>
Measure measureOf()
{
    return [](const QString& mode, const QString& norm, const cImg& a, const cImg& b) {
        F f;
        f.mode = mode;
        f.norm = norm;
        return f(a, b);
    };
}

struct Functor
{
    // Also the start of the expected error texts, so it must match the class name the functor
    // reports.
    const char* name;
    Measure run;
};

const Functor kFunctors[] = {
    {"cCrossCorrelationFunctor", measureOf<cCrossCorrelationFunctor>()},
    {"cSqrDistanceFunctor", measureOf<cSqrDistanceFunctor>()},
};

TEST(ProximityFunctors, EachModeSizesTheFloatMap)
{
    const struct
    {
        // Full gives image + template - 1, so 100 + 5 - 1 = 104 wide; Same keeps the image size;
        // Valid gives image - template + 1, so 100 - 5 + 1 = 96. Full and Same also accept a
        // template larger than the image, as the 4 x 4 rows show.
        const char* mode;
        QSize image, templ, result;
    } rows[] = {
        {"Full", {100, 80}, {5, 3}, {104, 82}},
        {"Same", {100, 80}, {5, 3}, {100, 80}},
        {"Valid", {100, 80}, {5, 3}, {96, 78}},
        {"Full", {4, 4}, {5, 5}, {8, 8}},
        {"Same", {4, 4}, {5, 5}, {4, 4}},
    };
    for (const Functor& f : kFunctors)
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(f.name) + " " + row.mode);
            for (cImgType::ImageTypes type : {cImgType::UInt8, cImgType::UInt16, cImgType::Float32}) {
                const cImg out = f.run(QLatin1String(row.mode), QStringLiteral("NormNone"),
                                       noise(type, row.image.width(), row.image.height()),
                                       noise(type, row.templ.width(), row.templ.height()));
                EXPECT_EQ(out.getImgType()->getTypeId(), cImgType::Float32);
                EXPECT_EQ(out.getSize(), row.result);
            }
        }
}

TEST(ProximityFunctors, ChecksComeInTheirOrderWithTheirTexts)
{
    const cImg u8 = noise(cImgType::UInt8, 6, 6);
    // Some rows break two rules at once to pin the order. An RGB24 template is unsupported and
    // also differs from the UInt8 image, and the format must be the one reported. In the last row
    // the heights are equal, so a width of 5 against 6 is enough for a refusal.
    const struct
    {
        const char* name;
        const char* mode;
        cImg image, templ;
        const char* words;
    } rows[] = {
        {"invalid image", "Full", cImg(), u8, "Invalid image."},
        {"unsupported image", "Full", noise(cImgType::SInt16, 6, 6), u8, "Unsupported image format (SInt16) or channel count (1)."},
        {"invalid template", "Full", u8, cImg(), "Invalid image."},
        {"template named before the types", "Full", u8, noise(cImgType::RGB24, 3, 3), "Unsupported image format (RGB24) or channel count (3)."},
        {"types differ", "Full", u8, noise(cImgType::UInt16, 3, 3), "Image types must be equal."},
        {"valid with a larger template", "Valid", noise(cImgType::UInt8, 4, 4), noise(cImgType::UInt8, 5, 5),
         "First image must not be smaller than second image."},
        {"valid with a wider template", "Valid", noise(cImgType::UInt8, 5, 3), noise(cImgType::UInt8, 6, 3),
         "First image must not be smaller than second image."},
    };
    for (const Functor& f : kFunctors)
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(f.name) + ": " + row.name);
            EXPECT_EQ(messageOf([&] { f.run(QLatin1String(row.mode), QStringLiteral("NormNone"), row.image, row.templ); }),
                      std::string(f.name) + "::operator (): " + row.words);
        }
}

TEST(ProximityFunctors, AnUnknownNormIsNoneAndAnUnknownModeMakesNoImage)
{
    const cImg image = noise(cImgType::Float32, 12, 9), templ = noise(cImgType::Float32, 4, 3);
    for (const Functor& f : kFunctors) {
        SCOPED_TRACE(f.name);
        const cImg none = f.run(QStringLiteral("Same"), QStringLiteral("NormNone"), image, templ);
        const cImg unknown = f.run(QStringLiteral("Same"), QStringLiteral("NoSuchNorm"), image, templ);
        const cImg normed = f.run(QStringLiteral("Same"), QStringLiteral("Norm"), image, templ);
        // One differing pixel is enough. Without this check the comparison of unknown and none
        // would also pass if the norm were ignored altogether.
        bool differs = false;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 12; ++x) {
                EXPECT_EQ(at(unknown, x, y), at(none, x, y));
                differs = differs || at(normed, x, y) != at(none, x, y);
            }
        EXPECT_TRUE(differs) << "the normalisation reaches the kit";
        // An unknown mode is answered with an invalid image, not with an exception.
        EXPECT_FALSE(f.run(QStringLiteral("Middle"), QStringLiteral("NormNone"), image, templ).isValid());
    }
}

// The work buffer seen from outside.
class Probe : public cCrossCorrelationFunctor
{
public:
    int capacity() const { return workBuffer.capacity(); }
    const void* bytes() { return workBuffer.data(); }
};

TEST(ProximityFunctors, TheWorkBufferGrowsOnceForAStreamOfOneSize)
{
    Probe f;
    // The capacity before any call; the 64 x 48 image is chosen to need more, so growth can be
    // seen.
    EXPECT_EQ(f.capacity(), 256);
    const cImg image = noise(cImgType::UInt16, 64, 48), templ = noise(cImgType::UInt16, 8, 8);
    f(image, templ);
    const int grown = f.capacity();
    // Taken after the first call, when the buffer has grown. The four calls that follow must leave
    // both address and capacity alone, which rules out a new allocation per frame.
    const void* where = f.bytes();
    EXPECT_GT(grown, 256);
    for (int i = 0; i < 4; ++i)
        f(image, templ);
    EXPECT_EQ(f.capacity(), grown);
    EXPECT_EQ(f.bytes(), where);
    // A copy takes the bytes along.
    Probe copy(f);
    // At least the grown capacity is asked of the copy, not exactly the same.
    EXPECT_GE(copy.capacity(), grown);
}

class ProximityStation : public StationTest
{
};

TEST_F(ProximityStation, CrossCorrelationSendsTheMapWithTheGroupsStampOrReportsTheRefusal)
{
    auto cross = station("ipp/image/statistics/proximityMeasures/crossCorrelation", {"img1", "img2"}).first();
    send(noise(cImgType::UInt8, 20, 10), noise(cImgType::UInt8, 5, 3), 7);
    world.run();
    ASSERT_EQ(cross->items().size(), 1);
    EXPECT_EQ(cross->items().first().stamp, 7);
    // The default mode gives the full map: 20 + 5 - 1 = 24 wide and 10 + 3 - 1 = 12 high.
    EXPECT_EQ(cross->items().first().value.getSize(), QSize(24, 12));
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();

    // Changes the live station between two runs, so the next pair, 5 wide against 6, is refused
    // for its width.
    param<QString>("mode") = QStringLiteral("Valid");
    send(noise(cImgType::UInt8, 5, 3), noise(cImgType::UInt8, 6, 3), 8);
    world.run();
    // Still the map of the first pair, since a refusal sends nothing.
    EXPECT_EQ(cross->items().size(), 1);
    EXPECT_TRUE(errors().contains(QStringLiteral("cCrossCorrelationFunctor::operator (): First image must not be smaller than second image.")))
        << errors().toStdString();
}

class SqrDistanceStation : public StationTest
{
};

TEST_F(SqrDistanceStation, AnUnknownModeSendsNothingAndReportsNothing)
{
    auto out = station("ipp/image/statistics/proximityMeasures/sqrDistance", {"img1", "img2"}).first();
    param<QString>("mode") = QStringLiteral("Middle");
    send(noise(cImgType::Float32, 8, 8), noise(cImgType::Float32, 3, 3), 1);
    world.run();
    // The functor's invalid image for an unknown mode stays inside the station, without an item
    // and without an error.
    EXPECT_TRUE(out->items().isEmpty());
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
    // The same station then delivers with a known mode, which shows that the silence came from the
    // mode and not from the wiring.
    param<QString>("mode") = QStringLiteral("Same");
    send(noise(cImgType::Float32, 8, 8), noise(cImgType::Float32, 3, 3), 2);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items().first().value.getSize(), QSize(8, 8));
}

} // namespace
