// The flood-fill functors and stations: values saturated into the image's
// type, every accepted type filled, the modes' keys, the copying form, and
// the seed from the parameter or the optional input.

#include "pixcore/cFloodfillFunctor.h"
#include "pixcore/cFloodfillRGBFunctor.h"

#include "stations/regions/cFloodfillFunctorStation.h"
#include "stations/regions/cFloodfillRGBFunctorStation.h"

#include "regionWorld.h"

#include "basecore/c2DPoint.h"

using namespace filtertest;
using namespace regiontest;

namespace {

// Zeros with a column of 255 at x = 3.
cImg wall(cImgType::ImageTypes i_type)
{
    // The column runs the full height, so it splits the 7 by 5 image into a left part, x 0 to 2,
    // and a right part, x 4 to 6. No fill can slip around an end of it, whether diagonal
    // neighbours count or not.
    return makeImage(i_type, 7, 5, [](int x, int, int) { return x == 3 ? 255.0 : 0.0; });
}

TEST(FloodfillFunctor, FillsTheSeedsSideOfAWallInEveryAcceptedType)
{
    struct Case
    {
        cImgType::ImageTypes type;
        float newVal;
        double filled;
    };
    // The value is clamped to the range of the image's type and then loses its fraction: 300
    // becomes 255 on UInt8 but stays 300 on UInt16, 70000 becomes 65535, -1 becomes 0, and 77.9
    // gives 77, where rounding would give 78. Float32 takes -2.5 as it is.
    const Case cases[] = {
        {cImgType::UInt8, 128.0f, 128.0},   {cImgType::UInt8, 300.0f, 255.0},     {cImgType::UInt8, -1.0f, 0.0},
        {cImgType::UInt8, 77.9f, 77.0},     {cImgType::UInt16, 300.0f, 300.0},    {cImgType::UInt16, 70000.0f, 65535.0},
        {cImgType::Float32, -2.5f, -2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.type)) + " " + std::to_string(c.newVal));
        cFloodfillFunctor f;
        f.newVal = c.newVal;
        cImg image = wall(c.type);
        // The image is not const here, so this call fills it in place. No seed is set, which
        // leaves the functor's default at the origin, on the left of the wall.
        f(image);
        EXPECT_EQ(at(image, 0, 0), c.filled);
        // (2, 4) is the corner of the left part farthest from the seed, so the fill must have
        // spread over the whole part. The next two checks show that the wall and the first column
        // behind it keep their values.
        EXPECT_EQ(at(image, 2, 4), c.filled);
        EXPECT_EQ(at(image, 3, 2), 255.0);
        EXPECT_EQ(at(image, 4, 0), 0.0);
    }
}

TEST(FloodfillFunctor, ModesConnectivityAndKeysOutsideTheLists)
{
    // A diagonal of 255 from (0, 5) to (5, 0): only 8 neighbours cross it.
    const cImg diagonal = makeImage(cImgType::UInt8, 6, 6, [](int x, int y, int) { return x + y == 5 ? 255.0 : 0.0; });
    // A ramp of step 3 along x.
    const cImg ramp = makeImage(cImgType::UInt8, 20, 2, [](int x, int, int) { return 50.0 + 3 * x; });
    // The image is held by reference, so a case can be matched to its picture by address further
    // down, and no case carries a copy of its own.
    struct Case
    {
        const char* name;
        const cImg& image;
        const char* connectivity;
        const char* mode;
        float delta;
        c2DPoint<int> seed;
        int lastFilledX; // on row 0 of the ramp, or whether (5, 5) is filled
    };
    // The ramp reads 50, 53, 56, 59, 62 and so on. ModeGradient compares neighbours, whose step of
    // 3 is within delta 3, so it runs to x = 19. ModeRange compares with the seed: 50 + 10 = 60
    // admits 59 at x = 3 and refuses 62 at x = 4. ModeSimple ignores its delta of 10 and stays on
    // x = 0.
    const Case cases[] = {
        {"4 stop at the diagonal", diagonal, "Connectivity4", "ModeSimple", 1, {0, 0}, 0},
        {"8 cross it", diagonal, "Connectivity8", "ModeSimple", 1, {0, 0}, 1},
        {"unknown keys are 4 and simple", diagonal, "Connectivity6", "ModeFancy", 1, {0, 0}, 0},
        {"gradient chains along the ramp", ramp, "Connectivity4", "ModeGradient", 3, {0, 0}, 19},
        {"range stops at seed + 10", ramp, "Connectivity4", "ModeRange", 10, {0, 0}, 3},
        {"simple takes equal values only", ramp, "Connectivity4", "ModeSimple", 10, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cFloodfillFunctor f;
        f.connectivity = QLatin1String(c.connectivity);
        f.mode = QLatin1String(c.mode);
        // One delta serves both directions. The ramp only rises from the seed, so the upper one
        // decides these cases.
        f.minDelta = f.maxDelta = c.delta;
        f.newVal = 1;
        f.seed = c.seed;
        // The const image selects the copying form. The two pictures are shared by several cases,
        // so a fill in place would spoil them for the cases that follow.
        const cImg out = f(c.image);
        if (&c.image == &diagonal) {
            // (5, 5) starts as 0 on the far side of the diagonal, so it reads 1 exactly when the
            // fill has crossed. Here lastFilledX is used as a yes or no.
            EXPECT_EQ(at(out, 5, 5) == 1.0, c.lastFilledX == 1);
        } else {
            // Counts the unbroken run of filled pixels from x = 0. It stays -1 if even the seed is
            // unfilled, and the bound is tested before the pixel is read, so the walk ends at x =
            // 19.
            int last = -1;
            while (last + 1 < 20 && at(out, last + 1, 0) == 1.0)
                ++last;
            EXPECT_EQ(last, c.lastFilledX);
        }
    }
}

TEST(FloodfillFunctor, TheCopyLeavesItsSourceAndFailuresNameTheFunctor)
{
    cFloodfillFunctor f;
    f.newVal = 9;
    const cImg source = wall(cImgType::UInt8);
    // The const source selects the overload that returns a new image. The checks read the same
    // pixel in both images, 9 in the copy and still 0 in the source.
    const cImg out = f(source);
    EXPECT_EQ(at(out, 0, 0), 9.0);
    EXPECT_EQ(at(source, 0, 0), 0.0);

    // The image is 7 wide, so x = 7 is the first column outside it. The library's status text is
    // passed on behind the functor's own name.
    f.seed = c2DPoint<int>(7, 0);
    EXPECT_EQ(messageOf([&] { f(source); }), "cFloodfillFunctor::operator (): ippStsOutOfRangeErr: Argument is out of range, "
                                             "or point is outside the image");
    // The seed is still (7, 0) for this call and the next, yet the messages speak of the image: an
    // empty image and an unsupported type are refused before the seed matters.
    EXPECT_EQ(messageOf([&] { f(cImg()); }), "cFloodfillFunctor::operator (): Invalid image.");
    EXPECT_EQ(messageOf([&] { f(flat(cImgType::RGB24, 2, 2, 0)); }),
              "cFloodfillFunctor::operator (): Unsupported image format (RGB24) or channel count (3).");
    // Each functor refuses the layout the other one takes: three channels above, one channel here.
    cFloodfillRGBFunctor rgb;
    EXPECT_EQ(messageOf([&] { rgb(flat(cImgType::UInt8, 2, 2, 0)); }),
              "cFloodfillRGBFunctor::operator (): Unsupported image format (UInt8) or channel count (1).");
}

TEST(FloodfillRGBFunctor, EveryChannelPassesAndTheColourFillsRedGreenBlue)
{
    // Red differs by 5 at x >= 3, green by 1 at x >= 5.
    const cImg image = makeImage(cImgType::RGB24, 8, 2, [](int x, int, int c) {
        // Blue is 30 everywhere and so never limits the fill. Red steps from 10 to 15 at x = 3,
        // and green from 20 to 21 at x = 5.
        return c == 0 ? (x >= 3 ? 15.0 : 10.0) : c == 1 ? (x >= 5 ? 21.0 : 20.0) : 30.0;
    });
    cFloodfillRGBFunctor f;
    f.newVal = QColor(1, 2, 3);
    f.mode = QStringLiteral("ModeRange");
    // With the seed at the origin the accepted ranges are red 10 to 15, green exactly 20 and blue
    // exactly 30. Columns 3 and 4 pass with red at the upper limit, and column 5 fails on green
    // alone, although its red would pass.
    f.minDelta = QColor(0, 0, 0);
    f.maxDelta = QColor(5, 0, 0);
    const cImg out = f(image);
    // Column 4 is the last one accepted, and row 1 shows that the fill left the seed's row. The
    // three reads confirm that channels 0, 1 and 2 receive the red, green and blue of the QColor.
    EXPECT_EQ(at(out, 4, 1, 0), 1.0);
    EXPECT_EQ(at(out, 4, 1, 1), 2.0);
    EXPECT_EQ(at(out, 4, 1, 2), 3.0);
    EXPECT_EQ(at(out, 5, 0, 0), 15.0); // green out of range
}

class FloodfillStation : public RegionWorld
{
};

TEST_F(FloodfillStation, RegistrationsPortsAndParameters)
{
    const QStringList connectivity = {"Connectivity4", "Connectivity8"};
    const QStringList modes = {"ModeSimple", "ModeGradient", "ModeRange"};
    // A Param gives the name, the type, the default as text and the permitted values. The last
    // list is empty where the parameter is not a choice of keys.
    const Param thread = {"threadGroup", "uint32", "0U", {}};
    const Param conn = {"connectivity", "QString", "Connectivity4", connectivity};
    const Param mode = {"mode", "QString", "ModeSimple", modes};
    const Param seed = {"seed", "c2DIntPoint", "0, 0", {}};
    struct Shape
    {
        const char* path;
        std::function<bool(cStation*)> isClass;
        Kinds accepted;
        QList<Param> params;
    };
    // The two stations share the thread group, the keys and the seed. They differ in accepted
    // images and in the type of newVal and the deltas, which are floats for one channel and
    // colours for three.
    const Shape table[] = {
        {"ipp/image/computerVision/floodFill",
         classIs<cFloodfillFunctorStation>(),
         {{cImgType::UInt8, 1}, {cImgType::UInt16, 1}, {cImgType::Float32, 1}},
         {thread, conn, mode, {"newVal", "float32", "0.00000f", {}}, {"minDelta", "float32", "1.00000f", {}},
          {"maxDelta", "float32", "1.00000f", {}}, seed}},
        {"ipp/image/computerVision/floodFillRGB",
         classIs<cFloodfillRGBFunctorStation>(),
         {{cImgType::RGB24, 3}},
         {thread, conn, mode, {"newVal", "QColor", "0, 0, 0, 255", {}}, {"minDelta", "QColor", "1, 1, 1, 255", {}},
          {"maxDelta", "QColor", "1, 1, 1, 255", {}}, seed}},
    };
    int n = 0;
    for (const Shape& s : table) {
        SCOPED_TRACE(s.path);
        // The counter gives each station its own name in the world, t1 and then t2.
        cStation* station = world.add(s.path, QByteArray("t").append(QByteArray::number(++n)).constData());
        ASSERT_NE(station, nullptr);
        EXPECT_TRUE(s.isClass(station));
        // The cast to the typed port also proves the value type the port carries. The pointer is
        // asserted first because the checks below dereference it.
        auto* img = dynamic_cast<cIPort<cImg>*>(station->getInport(QStringLiteral("img")));
        ASSERT_NE(img, nullptr);
        EXPECT_TRUE(isRequired(img));
        EXPECT_EQ(img->getSupportedTypes(), s.accepted);
        auto* seedPort = dynamic_cast<cIPort<c2DPoint<int>>*>(station->getInport(QStringLiteral("seed")));
        ASSERT_NE(seedPort, nullptr);
        // The seed input is optional, so the station can also run with nothing joined to it.
        EXPECT_FALSE(isRequired(seedPort));
        cOPortBase* out = station->getOutport(QStringLiteral("img"));
        ASSERT_NE(dynamic_cast<cOPort<cImg>*>(out), nullptr);
        EXPECT_EQ(out->getMaxBufferCount(), 5);
        expectParams(station, s.params);
    }
}

TEST_F(FloodfillStation, TheParametersSeedFillsAndTheResultKeepsNameAndStamp)
{
    station("ipp/image/computerVision/floodFill", {"img"});
    Recorder<cImg>* out = record("img");
    param<float>("newVal") = 300.0f;
    // (5, 1) lies to the right of the wall, so this time the right part is filled and the left
    // stays 0. The value 300 set above arrives as 255 on UInt8.
    param<c2DPoint<int>>("seed") = c2DPoint<int>(5, 1);
    cImg image = wall(cImgType::UInt8);
    image.setName(QStringLiteral("frame"));
    feeder->send(feeder->o1, image, 4);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    const cImg result = out->items().first().value;
    EXPECT_EQ(out->items().first().stamp, 4);
    EXPECT_EQ(result.getName(), QStringLiteral("frame"));
    EXPECT_EQ(at(result, 6, 4), 255.0);
    EXPECT_EQ(at(result, 0, 0), 0.0);
    // The image that was sent must stay unfilled, since the sender still holds it.
    EXPECT_EQ(at(image, 6, 4), 0.0);
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
}

TEST_F(FloodfillStation, TheSeedInputSetsTheSeedAndASetWithoutOneFillsFromTheOrigin)
{
    registerOnce<Feeder<c2DPoint<int>>>("pixtest/pointFeeder");
    station("ipp/image/computerVision/floodFill", {"img"});
    auto* seeds = world.add<Feeder<c2DPoint<int>>>("pixtest/pointFeeder", "p");
    // The station created by the helper goes by the name "s" in the world. Its seed input has to
    // be joined explicitly because the helper was given the img input only.
    ASSERT_TRUE(world.join("p.o1", "s.seed"));
    Recorder<cImg>* out = record("img");
    param<float>("newVal") = 7.0f;

    feeder->send(feeder->o1, wall(cImgType::UInt8), 1);
    // The point carries the same stamp as the image, which makes the two one set.
    seeds->send(seeds->o1, c2DPoint<int>(6, 2), 1);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(at(out->items()[0].value, 6, 0), 7.0);
    EXPECT_EQ(at(out->items()[0].value, 0, 0), 0.0);
    // A point from the input is written into the parameter, so it replaces whatever was set there
    // before.
    EXPECT_EQ(param<c2DPoint<int>>("seed"), c2DPoint<int>(6, 2));

    // The stamp finishes on "seed" without a point.
    feeder->send(feeder->o1, wall(cImgType::UInt8), 2);
    seeds->o1.sendFinish(cBufferStamp(2, 0));
    world.run();
    ASSERT_EQ(out->items().size(), 2);
    EXPECT_EQ(at(out->items()[1].value, 0, 0), 7.0);
    EXPECT_EQ(at(out->items()[1].value, 6, 0), 0.0);
    // The seed of stamp 1 is not kept: without a point the parameter goes back to (0, 0), and the
    // fill lands left of the wall instead of at (6, 2).
    EXPECT_EQ(param<c2DPoint<int>>("seed"), c2DPoint<int>(0, 0));
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
}

TEST_F(FloodfillStation, UInt16AndFloat32AreFilledAndAnOutsideSeedIsReported)
{
    station("ipp/image/computerVision/floodFill", {"img"});
    Recorder<cImg>* out = record("img");
    // The half shows the conversion per type within one station: UInt16 drops it and writes 1000,
    // Float32 keeps 1000.5.
    param<float>("newVal") = 1000.5f;
    feeder->send(feeder->o1, wall(cImgType::UInt16), 1);
    feeder->send(feeder->o1, wall(cImgType::Float32), 2);
    world.run();
    ASSERT_EQ(out->items().size(), 2);
    EXPECT_EQ(at(out->items()[0].value, 1, 1), 1000.0);
    EXPECT_EQ(at(out->items()[1].value, 1, 1), 1000.5);

    // The image has rows 0 to 4, so row 9 is outside. The failing set sends no image, which leaves
    // the count at 2, and the functor's message ends up among the world's errors.
    param<c2DPoint<int>>("seed") = c2DPoint<int>(0, 9);
    feeder->send(feeder->o1, wall(cImgType::UInt8), 3);
    world.run();
    EXPECT_EQ(out->items().size(), 2);
    EXPECT_TRUE(errors().contains(QStringLiteral("cFloodfillFunctor::operator (): ippStsOutOfRangeErr"))) << errors().toStdString();
}

} // namespace
