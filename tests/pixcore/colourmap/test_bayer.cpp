// The two demosaicing functors and stations: flat colours in every pattern,
// the 16-bit scaling by "uint16UsedBits", the kept work image, regions that
// change nothing, and the images and patterns they refuse.
#include "pixcore/cCFAToRGBFunctor.h"
#include "pixcore/cDemosaicAHDFunctor.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include "filter/filterImages.h"
#include "functor/testStations.h"
#include "pixTestSupport.h"

#include "flowcore/cStation.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

using namespace filtertest;
using namespace pixtest;

namespace {

// Builds mosaics whose demosaiced colour is known beforehand and checks what both functors and
// their stations make of them. mosaicOf() asks colourAt() which component each pixel holds, a
// functor turns the mosaic back into RGB, and expectInside() compares the result away from the
// border. The table kFunctors lets one loop run the same checks on both functors. The station
// tests send the mosaics through a graph and also look at stamps, names and reported errors.
typedef std::array<int, 3> Rgb;
// One call form for both functors, so that the tests can loop over them without knowing their
// classes.
typedef std::function<cImg(const cImg&, const QString& pattern, unsigned usedBits)> Demosaic;

struct Functor
{
    const char* name;
    Demosaic run;
};

// Each call makes a new functor, so no setting or work image is carried from one check to the
// next.
const Functor kFunctors[] = {
    {"CFAToRGB",
     [](const cImg& i_in, const QString& i_pattern, unsigned i_bits) {
         cCFAToRGBFunctor f;
         f.pattern = i_pattern;
         f.uint16UsedBits = i_bits;
         return f(i_in);
     }},
    {"demosaicAHD",
     [](const cImg& i_in, const QString& i_pattern, unsigned i_bits) {
         cDemosaicAHDFunctor f;
         f.pattern = i_pattern;
         f.uint16UsedBits = i_bits;
         // Only this functor gets a thread count here; EveryThreadCountGivesTheSameImage checks
         // that the count leaves the pixels alone.
         f.numThreads = 2;
         return f(i_in);
     }},
};

// The order must match kRows in colourAt(), because one index selects the name given to the
// functor and the layout of the mosaic.
const char* const kPatterns[] = {"BGGR", "RGGB", "GBRG", "GRBG"};

// The colour (red 0, green 1, blue 2) at (x, y) of a pattern.
int colourAt(int i_pattern, int i_x, int i_y)
{
    // The four letters of a pattern read as the upper row, then the lower row, of a 2 x 2 cell
    // that repeats. For GBRG (2) at (3, 4), y & 1 is 0 and x & 1 is 1, so the entry is 2, blue.
    static const int kRows[4][2][2] = {{{2, 1}, {1, 0}}, {{0, 1}, {1, 2}}, {{1, 2}, {0, 1}}, {{1, 0}, {2, 1}}};
    return kRows[i_pattern][i_y & 1][i_x & 1];
}

// Each pixel keeps just the component its filter lets through: {200, 100, 50} in BGGR gives rows
// of 50 100 50 100 and 100 200 100 200 in turn.
cImg mosaicOf(cImgType::ImageTypes i_type, int i_pattern, int i_w, int i_h, Rgb i_colour)
{
    return makeImage(i_type, i_w, i_h, [=](int x, int y, int) { return i_colour[colourAt(i_pattern, x, y)]; });
}

void expectInside(const cImg& i_rgb, Rgb i_colour)
{
    // Checked first, since the loop reads three channels. A failed ASSERT leaves only this helper,
    // and the calling test goes on with its next case.
    ASSERT_EQ(i_rgb.getImgType()->getTypeId(), cImgType::RGB24);
    // The outermost pixels are skipped, as they lack neighbours on one side. An image under 3
    // pixels wide or high would have nothing compared.
    for (int y = 1; y + 1 < int(i_rgb.getHeight()); ++y)
        for (int x = 1; x + 1 < int(i_rgb.getWidth()); ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(int(at(i_rgb, x, y, c)), i_colour[c]) << x << ", " << y << ", " << c;
}

TEST(BayerFunctors, AFlatColourComesBackInEveryPattern)
{
    for (const Functor& f : kFunctors)
        for (int p = 0; p < 4; ++p)
            for (cImgType::ImageTypes type : {cImgType::UInt8, cImgType::UInt16}) {
                SCOPED_TRACE(testing::Message() << f.name << ", " << kPatterns[p] << ", " << type);
                // With 16 used bits a 16-bit value is not scaled, so both pixel types expect the
                // same colour.
                expectInside(f.run(mosaicOf(type, p, 10, 8, {200, 100, 50}), QLatin1String(kPatterns[p]), 16), {200, 100, 50});
            }
}

TEST(BayerFunctors, SixteenBitMosaicsAreScaledByTheUsedBits)
{
    struct Row
    {
        unsigned bits;
        int raw;
        int expected;
    };
    // The rows agree with a division by 2^(16 - bits) and a limit of 255. With 12 bits 1600 / 16
    // is 100, and with 8 bits 25600 / 256 is 100; with 16 bits 200 stays as it is and 300 is cut
    // to 255.
    const Row rows[] = {
        {12, 4095, 255}, {12, 1600, 100}, {16, 200, 200}, {16, 300, 255}, {8, 25600, 100},
        // No divisor of 0: these count as 16.
        {0, 200, 200}, {0, 300, 255}, {17, 200, 200}, {40, 300, 255},
    };
    for (const Functor& f : kFunctors)
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << f.name << ", " << row.bits << " bits, " << row.raw);
            // All components are equal, so the result is grey. Index 1 is RGGB and has to agree
            // with the name passed below.
            const cImg in = mosaicOf(cImgType::UInt16, 1, 6, 6, {row.raw, row.raw, row.raw});
            expectInside(f.run(in, QStringLiteral("RGGB"), row.bits), {row.expected, row.expected, row.expected});
        }
}

template <typename F>
void workImageKeptForOneSize()
{
    F f;
    // The work image belongs to the 16-bit path: there is none at the start, and an 8-bit call
    // does not make one.
    EXPECT_FALSE(f.getWorkImage().isValid());
    f(mosaicOf(cImgType::UInt8, 0, 8, 6, {1, 2, 3}));
    EXPECT_FALSE(f.getWorkImage().isValid());
    f(mosaicOf(cImgType::UInt16, 0, 8, 6, {1, 2, 3}));
    // Kept only for comparison. The next call has the same size and other colours, so an equal
    // address means the pixels were reused.
    const unsigned char* first = f.getWorkImage().getConstPixelPrivate(0, 0);
    f(mosaicOf(cImgType::UInt16, 0, 8, 6, {4, 5, 6}));
    EXPECT_EQ(f.getWorkImage().getConstPixelPrivate(0, 0), first);
    f(mosaicOf(cImgType::UInt16, 0, 10, 6, {4, 5, 6}));
    // The new size is checked rather than the address, because an allocator may hand out the same
    // address again.
    EXPECT_EQ(f.getWorkImage().getWidth(), 10u);
    EXPECT_EQ(f.getWorkImage().getImgType()->getTypeId(), cImgType::UInt16);
    EXPECT_EQ(f.getWorkImage().getNumChannels(), 3u);
}

TEST(BayerFunctors, TheWorkImageIsKeptForOneSizeAndReplacedForAnother)
{
    workImageKeptForOneSize<cCFAToRGBFunctor>();
    workImageKeptForOneSize<cDemosaicAHDFunctor>();
}

TEST(DemosaicAHDFunctor, EveryThreadCountGivesTheSameImage)
{
    for (cImgType::ImageTypes type : {cImgType::UInt8, cImgType::UInt16}) {
        SCOPED_TRACE(type);
        // Neighbouring pixels differ, unlike in a flat image, so rows mixed up between threads
        // would show. The largest value is 255 * 40 = 10200, which fits in 14 bits.
        const cImg in = makeImage(type, 37, 29, [](int x, int y, int) { return (x * 37 + y * 91 + x * y) % 256 * 40; });
        cDemosaicAHDFunctor f;
        f.pattern = QStringLiteral("GRBG");
        f.uint16UsedBits = 14;
        // The reference is made before numThreads is touched, and the same functor is used again
        // for each count.
        const cImg one = f(in);
        // 29 rows do not divide evenly by 3 or 4, 0 names no count at all, and 500 is more threads
        // than rows.
        for (unsigned threads : {3u, 0u, 4u, 500u}) {
            SCOPED_TRACE(threads);
            f.numThreads = threads;
            EXPECT_TRUE(equalPixels(f(in), one));
        }
    }
}

TEST(BayerFunctors, RefusedImagesAndPatternsThrow)
{
    struct Row
    {
        const char* where;
        std::function<cImg(const cImg&)> call;
    };
    // The calls below refer to these two objects, so the pattern set further down reaches both of
    // them.
    cCFAToRGBFunctor cfa;
    cDemosaicAHDFunctor ahd;
    const Row rows[] = {{"cCFAToRGBFunctor::operator ()", [&](const cImg& i) { return cfa(i); }},
                        {"cDemosaicAHDFunctor::operator ()", [&](const cImg& i) { return ahd(i); }}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.where);
        const std::string where = row.where;
        EXPECT_EQ(messageOf([&] { row.call(cImg()); }), where + ": Invalid image.");
        // The pixel type alone would be accepted; the three channels are what is refused.
        EXPECT_EQ(messageOf([&] { row.call(cImg(cImgType::UInt8, 4, 4, 3)); }),
                  where + ": Unsupported image format (UInt8) or channel count (3).");
        EXPECT_EQ(messageOf([&] { row.call(flat(cImgType::RGB24, 4, 4, 9)); }),
                  where + ": Unsupported image format (RGB24) or channel count (3).");
    }
    // Four valid letters in an order that is none of the four patterns. The images are valid from
    // here on, so the pattern is what fails, with the status text of IPP behind the functor's
    // name.
    cfa.pattern = ahd.pattern = QStringLiteral("BGRG");
    for (const Row& row : rows)
        for (cImgType::ImageTypes type : {cImgType::UInt8, cImgType::UInt16}) {
            SCOPED_TRACE(testing::Message() << row.where << ", " << type);
            EXPECT_EQ(messageOf([&] { row.call(flat(type, 4, 4, 9)); }),
                      std::string(row.where) + ": ippStsBadArgErr: Incorrect argument or argument value");
        }
}

class DemosaicStations : public ::testing::Test
{
protected:
    DemosaicStations()
    {
        registerOnce<Feeder<cImg>>("pixtest/imageFeeder");
        registerOnce<Recorder<cImg>>("pixtest/imageRecorder");
        images = world.add<Feeder<cImg>>("pixtest/imageFeeder", "f");
    }
    // Hangs a station and its recorder on the shared feeder. Two calls give two branches, and one
    // send then reaches both.
    Recorder<cImg>* chain(const char* i_path, const char* i_name)
    {
        // Holds the station added last; a test with two chains can reach only the second through
        // it.
        station = world.add(i_path, i_name);
        const QByteArray recorder = QByteArray(i_name) + "Out";
        auto* out = world.add<Recorder<cImg>>("pixtest/imageRecorder", recorder.constData());
        // ASSERT needs a function that returns void, so a failed join is reported and the function
        // carries on.
        EXPECT_TRUE(world.join("f.o1", (QByteArray(i_name) + ".img").constData()));
        EXPECT_TRUE(world.join((QByteArray(i_name) + ".img").constData(), (recorder + ".in").constData()));
        return out;
    }

    TraceLines lines;
    StationWorld world;
    Feeder<cImg>* images = nullptr;
    cStation* station = nullptr;
};

TEST_F(DemosaicStations, EachSendsTheColourImageWithTheInputsAttributesAndStamp)
{
    Recorder<cImg>* cfa = chain("ipp/image/colorConversion/CFAToRGB", "cfa");
    Recorder<cImg>* ahd = chain("ipp/image/colorConversion/demosaicAHD", "ahd");
    // Layout 0 is BGGR, the stations' default pattern, so no parameter has to be set.
    cImg in = mosaicOf(cImgType::UInt8, 0, 12, 10, {200, 100, 50});
    in.setName(QStringLiteral("raw"));
    images->send(images->o1, in, 4);
    world.run();
    for (Recorder<cImg>* out : {cfa, ahd}) {
        ASSERT_EQ(out->items().size(), 1) << lines.errors().join('\n').toStdString();
        EXPECT_EQ(out->items().first().stamp, 4);
        EXPECT_EQ(out->items().first().value.getName(), QStringLiteral("raw"));
        expectInside(out->items().first().value, {200, 100, 50});
    }
}

TEST_F(DemosaicStations, AnUnknownPatternOrImageSendsNothing)
{
    Recorder<cImg>* ahd = chain("ipp/image/colorConversion/demosaicAHD", "ahd");
    // The image input of this station lists no kinds, so an RGB24 image gets as far as the
    // functor, whose text is looked for below.
    images->send(images->o1, flat(cImgType::RGB24, 6, 6, 1), 1);
    world.run();
    EXPECT_TRUE(ahd->items().isEmpty());
    EXPECT_TRUE(lines.errors().join('\n').contains(QStringLiteral("Unsupported image format (RGB24) or channel count (3).")))
        << lines.errors().join('\n').toStdString();
    *station->getParams().getSubObject(QStringLiteral("pattern"))->getValuePtr<QString>() = QStringLiteral("RGBG");
    // This image is of a valid kind, so the pattern just written into the station's parameters is
    // the reason for the refusal.
    images->send(images->o1, flat(cImgType::UInt8, 6, 6, 1), 2);
    world.run();
    EXPECT_TRUE(ahd->items().isEmpty());
    EXPECT_TRUE(lines.errors().join('\n').contains(QStringLiteral("ippStsBadArgErr")));
}

} // namespace
