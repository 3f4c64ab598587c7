// The colour map functor and station: palette entries of the key tables and
// of the base-colour ramp, counts past what a palette or a pixel type holds,
// the palette cache, the refused images, and the optional "usedColors"
// input that holds for one image only.
#include "pixcore/cColormapFunctor.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include "stations/colourmap/cColormapFunctorStation.h"

#include "filter/filterImages.h"
#include "functor/testStations.h"
#include "pixTestSupport.h"

#include "flowcore/cStation.h"

#include <gtest/gtest.h>

#include <array>

using namespace filtertest;
using namespace pixtest;

namespace {

// Looks into the palettes of the colour map through its images: a pixel of value v shows palette
// entry v, so entryOf() reads an entry by mapping a tiny flat image and pixelOf() takes the colour
// from the result. The functor tests check entries, limits, refusals, rebuilds and thread counts
// that way. The station tests send images, and counts where needed, through a graph and compare
// what arrives with the same colours. A count of 0 passed along with an image means the parameter
// usedColors decides.
typedef std::array<int, 3> Rgb;

// Returns the three channels as one array, so that a whole colour is compared and printed at once.
Rgb pixelOf(const cImg& i_rgb, int i_x, int i_y = 0)
{
    return {int(at(i_rgb, i_x, i_y, 0)), int(at(i_rgb, i_x, i_y, 1)), int(at(i_rgb, i_x, i_y, 2))};
}

// Palette entry v as the functor shows it: the pixel of value v.
Rgb entryOf(cColormapFunctor& io_f, unsigned i_value, unsigned i_colours = 0)
{
    // An 8-bit pixel cannot hold a value over 255, so only larger entries need a 16-bit image.
    const cImgType::ImageTypes type = i_value > 255 ? cImgType::UInt16 : cImgType::UInt8;
    return pixelOf(io_f(flat(type, 2, 1, i_value), i_colours), 1);
}

TEST(ColormapFunctor, PaletteEntriesOfTheMaps)
{
    struct Row
    {
        const char* map;
        unsigned colours;
        unsigned entry;
        Rgb expected;
    };
    // Few colours do not span a whole map: Autumn with 2 colours has green 125 and 251, not 0 and
    // 255, and with 1 colour it has the 251. An unknown name gives the colour of Autumn, as the
    // equal rows for entry 64 show.
    const Row rows[] = {
        {"ColormapAutumn", 256, 0, {255, 0, 0}},
        {"ColormapAutumn", 256, 64, {255, 65, 0}},
        {"ColormapAutumn", 256, 128, {255, 129, 0}},
        {"ColormapAutumn", 256, 255, {255, 255, 0}},
        {"ColormapJet", 256, 0, {0, 0, 128}},
        {"ColormapJet", 256, 128, {130, 255, 126}},
        {"ColormapJet", 256, 255, {128, 0, 0}},
        {"ColormapWinter", 10, 0, {0, 0, 255}},
        {"ColormapWinter", 10, 9, {0, 230, 140}},
        {"ColormapAutumn", 2, 0, {255, 125, 0}},
        {"ColormapAutumn", 2, 1, {255, 251, 0}},
        {"ColormapAutumn", 1, 0, {255, 251, 0}},
        {"no such map", 256, 64, {255, 65, 0}},
        {"ColormapHot", 256, 255, {255, 255, 255}},
        {"ColormapSummer", 256, 0, {0, 128, 102}},
        // 64 keys and 4037 colours: the truncated segment ends would leave
        // the last entry unwritten.
        {"ColormapAutumn", 4037, 4036, {255, 255, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.map << ", " << row.colours << " colours, entry " << row.entry);
        // A new functor for each row, so no palette of the row before can be shown.
        cColormapFunctor f;
        f.colormap = QLatin1String(row.map);
        // The count goes in by the parameter; entryOf() passes 0 and so leaves it in force.
        f.usedColors = row.colours;
        EXPECT_EQ(entryOf(f, row.entry), row.expected);
    }
}

TEST(ColormapFunctor, TheRgbMapRampsBetweenTheBaseColours)
{
    cColormapFunctor f;
    f.colormap = QStringLiteral("ColormapRGB");
    // Pixel x has value x, so column k of the result is palette entry k.
    const cImg ramp = makeImage(cImgType::UInt8, 256, 1, [](int x, int, int) { return x; });
    // The base colours are still the defaults, black and blue. Over 256 colours blue rises by 255
    // / 255 = 1 an entry, which gives exactly k.
    const cImg out = f(ramp, 0);
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ(pixelOf(out, k), (Rgb{0, 0, k})) << k;
    f.baseColor1 = QColor(255, 0, 0);
    f.baseColor2 = QColor(0, 255, 0);
    // Three colours leave one entry between the ends, halfway from red to green: 127.5, rounded up
    // to 128 in both channels.
    const cImg other = f(ramp, 3);
    EXPECT_EQ(pixelOf(other, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixelOf(other, 1), (Rgb{128, 128, 0}));
    EXPECT_EQ(pixelOf(other, 2), (Rgb{0, 255, 0}));
}

TEST(ColormapFunctor, ValuesPastTheLastColourShowTheLastColour)
{
    cColormapFunctor f;
    // With the default map and count the last colour is yellow, and 16-bit values far above the
    // count must show it as well.
    EXPECT_EQ(entryOf(f, 60000), (Rgb{255, 255, 0}));
    EXPECT_EQ(entryOf(f, 65535), (Rgb{255, 255, 0}));
    const Rgb lastOf16 = entryOf(f, 15, 16);
    // Entry 15 is the last of 16 colours. 200 tests the limit with an 8-bit image, 40000 with a
    // 16-bit one.
    EXPECT_EQ(entryOf(f, 200, 16), lastOf16);
    EXPECT_EQ(entryOf(f, 40000, 16), lastOf16);
    // Entry 14 must differ, or the equal colours above would also come from a palette of a single
    // colour.
    EXPECT_NE(entryOf(f, 14, 16), lastOf16);
    // Beyond what a 16-bit value selects only the first entries are built,
    // with the values of the whole palette: green still rising at 65535.
    const Rgb far = entryOf(f, 65535, 70000);
    EXPECT_EQ(far[0], 255);
    // Green at entry 65535 of 70000 is about 255 * 65535 / 70000 = 238.7. A palette squeezed into
    // 65536 entries would show 255 here.
    EXPECT_NEAR(far[1], 239, 1);
}

TEST(ColormapFunctor, NoColoursAndRefusedImagesThrow)
{
    const std::string where = "cColormapFunctor::operator ()";
    cColormapFunctor f;
    // Stays 0 for the whole test. The later calls pass a count of their own, so their messages are
    // about the image and not about the count.
    f.usedColors = 0;
    EXPECT_EQ(messageOf([&] { f(flat(cImgType::UInt8, 2, 2, 1), 0); }), where + ": usedColors must be at least 1.");
    EXPECT_EQ(entryOf(f, 3, 5)[0], 255); // a count given with the image still applies
    EXPECT_EQ(messageOf([&] { f(cImg(), 4); }), where + ": Invalid image.");
    EXPECT_EQ(messageOf([&] { f(flat(cImgType::RGB24, 2, 2, 1), 4); }),
              where + ": Unsupported image format (RGB24) or channel count (3).");
    // UInt16 is an accepted type, so the refusal is due to the three channels.
    EXPECT_EQ(messageOf([&] { f(cImg(cImgType::UInt16, 2, 2, 3), 4); }),
              where + ": Unsupported image format (UInt16) or channel count (3).");
}

TEST(ColormapFunctor, ThePaletteIsBuiltOnlyWhenItsInputsChange)
{
    cColormapFunctor f;
    const cImg bytes = flat(cImgType::UInt8, 4, 4, 7);
    // A change made to the functor, the count passed with the image, and the number of palettes
    // built in total once that image is done.
    struct Step
    {
        const char* change;
        std::function<void()> apply;
        unsigned colours;
        unsigned builds;
    };
    // The order matters, as one functor goes through all steps and the builds add up. Base colours
    // count as inputs even while another map than ColormapRGB is set. Only the latest palette is
    // kept: after the 16 colours, going back to 256 builds again (6), while passing 256 outright
    // asks for the same palette and adds none.
    const Step steps[] = {
        {"first image", [] {}, 0, 1},
        {"nothing changed", [] {}, 0, 1},
        {"numThreads", [&] { f.numThreads = 3; }, 0, 1},
        {"base colour 1", [&] { f.baseColor1 = Qt::red; }, 0, 2},
        {"same base colour", [&] { f.baseColor1 = Qt::red; }, 0, 2},
        {"base colour 2", [&] { f.baseColor2 = Qt::green; }, 0, 3},
        {"map", [&] { f.colormap = QStringLiteral("ColormapJet"); }, 0, 4},
        {"a count with the image", [] {}, 16, 5},
        {"the parameter's count again", [] {}, 0, 6},
        {"a count equal to the parameter's", [] {}, 256, 6},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        f(bytes, step.colours);
        EXPECT_EQ(f.getPaletteBuilds(), step.builds);
    }
}

TEST(ColormapFunctor, StripsAndThreadCountsGiveOneImage)
{
    const cImg bytes = makeImage(cImgType::UInt8, 67, 41, [](int x, int y, int) { return (x * 13 + y * 7) % 256; });
    const cImg words = makeImage(cImgType::UInt16, 67, 41, [](int x, int y, int) { return (x * 1301 + y * 77) % 65536; });
    cColormapFunctor f;
    f.colormap = QStringLiteral("ColormapHsv");
    // One thread gives the reference for both pixel types.
    f.numThreads = 1;
    const cImg oneBytes = f(bytes, 0), oneWords = f(words, 0);
    // 41 rows do not divide evenly by 3, 200 is more threads than rows, and 0 and -1 name no real
    // count; -1 is the station's default.
    for (int threads : {3, 0, -1, 200}) {
        SCOPED_TRACE(threads);
        f.numThreads = threads;
        EXPECT_TRUE(equalPixels(f(bytes, 0), oneBytes));
        EXPECT_TRUE(equalPixels(f(words, 0), oneWords));
    }
}

class ColormapStation : public ::testing::Test
{
protected:
    ColormapStation()
    {
        registerOnce<Feeder<cImg>>("pixtest/imageFeeder");
        registerOnce<Feeder<int>>("pixtest/intFeeder");
        registerOnce<Recorder<cImg>>("pixtest/imageRecorder");
        images = world.add<Feeder<cImg>>("pixtest/imageFeeder", "f");
        station = world.add("ipp/image/intensityTransform/colormap", "map");
        out = world.add<Recorder<cImg>>("pixtest/imageRecorder", "out");
        // Only the image input is joined here. The input usedColors is optional, and stays open
        // unless a test joins it.
        EXPECT_TRUE(world.join("f.o1", "map.img"));
        EXPECT_TRUE(world.join("map.img", "out.in"));
    }
    // Gives the parameter's own storage, so an assignment changes the station between two runs. T
    // must be the type the parameter has, such as unsigned int for usedColors, and the key must
    // exist, since nothing is checked.
    template <typename T>
    T& param(const char* i_key)
    {
        return *station->getParams().getSubObject(QLatin1String(i_key))->getValuePtr<T>();
    }

    TraceLines lines;
    StationWorld world;
    Feeder<cImg>* images = nullptr;
    cStation* station = nullptr;
    Recorder<cImg>* out = nullptr;
};

TEST_F(ColormapStation, ACountOnUsedColorsHoldsForItsImageOnly)
{
    auto* counts = world.add<Feeder<int>>("pixtest/intFeeder", "n");
    ASSERT_TRUE(world.join("n.o1", "map.usedColors"));
    const cImg ramp = makeImage(cImgType::UInt8, 256, 1, [](int x, int, int) { return x; });
    // The count and its image carry the same stamp, which is what pairs them.
    counts->send(counts->o1, 16, 1);
    images->send(images->o1, ramp, 1);
    world.run();
    // No count at the next stamp, then a negative one: the parameter's 256.
    counts->o1.sendFinish(cBufferStamp(2, 0));
    images->send(images->o1, ramp, 2);
    counts->send(counts->o1, -5, 3);
    images->send(images->o1, ramp, 3);
    world.run();
    // Three images give three results in the order of their stamps, so item 0 is the one with 16
    // colours.
    ASSERT_EQ(out->items().size(), 3) << lines.errors().join('\n').toStdString();
    const cImg sixteen = out->items()[0].value;
    // With 16 colours the values 15 to 255 all show the last entry, and 14 is the first below it
    // that differs.
    EXPECT_EQ(pixelOf(sixteen, 15), pixelOf(sixteen, 255));
    EXPECT_NE(pixelOf(sixteen, 14), pixelOf(sixteen, 15));
    for (int i : {1, 2}) {
        const cImg full = out->items()[i].value;
        // 254 and 255 differ only if the palette is larger than 255 colours, so the 16 of the
        // first image is no longer in force.
        EXPECT_NE(pixelOf(full, 254), pixelOf(full, 255));
        EXPECT_EQ(pixelOf(full, 64), (Rgb{255, 65, 0}));
    }
}

TEST_F(ColormapStation, TheResultCarriesTheInputsAttributesAndStamp)
{
    // 300 needs 16 bits and lies past the 256 colours, so the result is the last colour of Autumn,
    // yellow.
    cImg in = flat(cImgType::UInt16, 5, 4, 300);
    in.setName(QStringLiteral("labels"));
    images->send(images->o1, in, 7);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items().first().stamp, 7);
    const cImg result = out->items().first().value;
    EXPECT_EQ(result.getName(), QStringLiteral("labels"));
    EXPECT_EQ(result.getImgType()->getTypeId(), cImgType::RGB24);
    // (4, 3) is the last pixel of a 5 x 4 image, so the mapping has to reach the end of the last
    // row.
    EXPECT_EQ(pixelOf(result, 4, 3), (Rgb{255, 255, 0}));
}

TEST_F(ColormapStation, ANoColoursFailureSendsNothingAndTheStationGoesOn)
{
    // The input usedColors is not joined, so nothing overrides this 0 and the functor throws.
    param<unsigned int>("usedColors") = 0;
    images->send(images->o1, flat(cImgType::UInt8, 3, 3, 1), 1);
    world.run();
    EXPECT_TRUE(out->items().isEmpty());
    EXPECT_TRUE(lines.errors().join('\n').contains(QStringLiteral("usedColors must be at least 1.")));
    // Same graph and same station, with only the parameter changed: the error must not have
    // stopped it.
    param<unsigned int>("usedColors") = 8;
    images->send(images->o1, flat(cImgType::UInt8, 3, 3, 1), 2);
    world.run();
    // The single item belongs to the second image, since the list was empty after the first run.
    EXPECT_EQ(out->items().size(), 1);
}

} // namespace
