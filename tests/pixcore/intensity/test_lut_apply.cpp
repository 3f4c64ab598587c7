// The look-up table functor in its six forms and the three stations: the
// tables that arrive in the data flow, the levels made when none arrive,
// the interpolation codes and the size and kind checks.
#include "pixcore/cLutApplyFunctor.h"

#include "intensityTest.h"

#include <QVector>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace intensitytest;

namespace {

// The functor tests compare whole messages with this prefix, so the text must match to the letter;
// the station tests only look for kSizes inside the collected errors.
const std::string kWhere = "cLutApplyFunctor::operator ()";
const std::string kSizes = kWhere + ": The size of levels and values must be equal";

// Pixel value is offset + x + 8 y + 3 c on 8 x 4 pixels. Channel 0 runs from 0 to 31 without an
// offset, and the largest value of a fourth channel is 31 + 9 = 40. The tables below are chosen
// around these limits.
cImg ramp(cImgType::ImageTypes i_type, int i_offset = 0)
{
    return makeImage(i_type, 8, 4, [i_offset](int x, int y, int c) { return i_offset + x + 8 * y + 3 * c; });
}

TEST(LutApplyFunctor, IntegerTablesMapEveryIntegerTypeNewAndInPlace)
{
    // Levels 4, 8, 12 with values 100, 200, 300: [4, 8) -> 100, [8, 12) ->
    // 200, below 4 and from 12 on unchanged (300 is never used).
    struct Row { const char* name; cImgType::ImageTypes type; int offset; };
    // The offset of -10 makes the SInt16 ramp run from -10 to 21, so negative pixels meet the rule
    // for values below the first level, which the unsigned types cannot show.
    const Row rows[] = {{"UInt8", cImgType::UInt8, 0}, {"UInt16", cImgType::UInt16, 0}, {"SInt16", cImgType::SInt16, -10}};
    const QVector<int> levels = {4, 8, 12}, values = {100, 200, 300};
    const cLutApplyFunctor f;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const cImg in = ramp(r.type, r.offset);
        const cImg out = f(in, values, levels);
        // The in-place form gets its own copy because it overwrites its argument; `in` has to keep
        // the source values, from which the loop works out what to expect.
        cImg inPlace = in;
        f(inPlace, values, levels);
        EXPECT_EQ(out.getImgType()->getTypeId(), r.type);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                const double v = at(in, x, y);
                const double want = v >= 4 && v < 8 ? 100 : v >= 8 && v < 12 ? 200 : v;
                // A byte holds at most 255, hence the cap for UInt8. With this table the largest
                // value in use is 200, so the cap changes no expectation unless someone raises the
                // first two values.
                ASSERT_EQ(at(out, x, y), r.type == cImgType::UInt8 ? std::min(want, 255.0) : want) << x << ", " << y;
                ASSERT_EQ(at(inPlace, x, y), at(out, x, y));
            }
        // In the rows with offset 0 this pixel is 5, which lies in [4, 8) and would read 100 if
        // either call had written through to the source.
        EXPECT_EQ(at(in, 5, 0), 5 + r.offset) << "the new-image form leaves its input";
    }
}

TEST(LutApplyFunctor, TheInterpolationKeyPassesTheKitsCode)
{
    // x^3 at the levels 0, 2, 4, 6: pixel 3 is 8 nearest, 36 linear and 27
    // cubic; a text that is no key interpolates as "Nearest".
    struct Row { const char* key; double want; };
    // How the numbers arise for pixel 3, halfway between the levels 2 and 4: "Nearest" takes the
    // value of the level below, 8; "Linear" gives 8 + (64 - 8) * (3 - 2) / (4 - 2) = 36; "Cubic"
    // passes through the four points of x^3 and so returns 3^3 = 27.
    const Row rows[] = {{"Nearest", 8}, {"Linear", 36}, {"Cubic", 27}, {"Bicubic", 8}};
    const QVector<int> levels = {0, 2, 4, 6}, values = {0, 8, 64, 216};
    const QVector<float> fLevels = {0, 2, 4, 6}, fValues = {0, 8, 64, 216};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        cLutApplyFunctor f;
        f.interpolation = QString::fromLatin1(r.key);
        // The same table goes through the integer and the float overload, so both have to honour
        // the key and both have to fall back alike for "Bicubic".
        EXPECT_EQ(at(f(flat(cImgType::UInt8, 2, 2, 3), values, levels), 1, 1), r.want);
        EXPECT_FLOAT_EQ(float(at(f(flat(cImgType::Float32, 2, 2, 3), fValues, fLevels), 0, 0)), float(r.want));
    }
    cLutApplyFunctor linear;
    linear.interpolation = QStringLiteral("Linear");
    // A copied functor must carry the key along; if it fell back to the default, a copy would
    // interpolate differently from its source without any error.
    const cLutApplyFunctor copy(linear);
    EXPECT_EQ(copy.interpolation, QStringLiteral("Linear"));
    EXPECT_EQ(copy.getSupportedInputs(), linear.getSupportedInputs());
}

TEST(LutApplyFunctor, PerChannelTablesMapEveryChannelOfRgb)
{
    // Channel c: levels 0, 100 with values 10 c + 1 and 2: every byte below
    // 100 becomes 10 c + 1; the fourth byte of RGB32 is mapped too.
    QVector<int> levels[4], values[4];
    // Two levels form the single interval [0, 100), and the second value, 2, is never used. As the
    // ramp ends at 40, each pixel falls into that interval.
    for (int c = 0; c < 4; ++c) {
        levels[c] = {0, 100};
        values[c] = {10 * c + 1, 2};
    }
    const cLutApplyFunctor f;
    // One set of four tables serves both types: RGB24 has three channels and leaves the fourth
    // table unused, RGB32 needs it.
    for (cImgType::ImageTypes type : {cImgType::RGB24, cImgType::RGB32}) {
        SCOPED_TRACE(cImgType::typeName(type).toStdString());
        const cImg in = ramp(type);
        const cImg out = f(in, values, levels);
        cImg inPlace = in;
        f(inPlace, values, levels);
        for (int c = 0; c < int(in.getNumChannels()); ++c) {
            // Pixel (3, 1) holds 11 + 3 c, that is 11, 14, 17 and 20, and must become 1, 11, 21
            // and 31. Input and result differ in each channel, so an unmapped channel or a swapped
            // table shows up.
            EXPECT_EQ(at(out, 3, 1, c), 10 * c + 1) << c;
            EXPECT_EQ(at(inPlace, 3, 1, c), 10 * c + 1) << c;
        }
    }
}

TEST(LutApplyFunctor, ChecksImageKindFormAndSizesInThatOrder)
{
    const cLutApplyFunctor f;
    const QVector<int> four = {0, 1, 2, 3}, three = {0, 1, 2};
    const QVector<float> fFour = {0, 1, 2, 3}, fThree = {0, 1, 2};
    // Only the third entry is shorter than its levels, so a check that stops after the first
    // channel would let this set through.
    const QVector<int> rgb[3] = {four, four, three};
    const QVector<int> rgbLevels[3] = {four, four, four};
    const std::string unsupported = kWhere + ": Unsupported image format (%1) or channel count (%2).";
    // Chained arg() calls fill the lowest numbered marker first: the type name goes to %1, the
    // channel count to %2.
    auto unsupportedOf = [&](const char* type, int channels) {
        return QString::fromStdString(unsupported).arg(QLatin1String(type)).arg(channels).toStdString();
    };
    struct Row { const char* name; std::function<void()> call; std::string want; };
    // Each call is held in a lambda so that it runs inside messageOf, which returns the text of
    // the error. The rows with "before" in their name break two rules at once, and the expected
    // text tells which check comes first: image, then kind, then sizes. A null pointer in place of
    // the value tables must be reported as a size mismatch, not read.
    const Row rows[] = {
        {"invalid before sizes", [&] { f(cImg(), four, three); }, kWhere + ": Invalid image."},
        {"SInt32 is not accepted", [&] { f(flat(cImgType::SInt32, 2, 2, 0), four, four); }, unsupportedOf("SInt32", 1)},
        {"integer sizes", [&] { f(flat(cImgType::UInt16, 2, 2, 0), three, four); }, kSizes},
        {"float sizes", [&] { f(flat(cImgType::Float32, 2, 2, 0), fFour, fThree); }, kSizes},
        {"the third channel's sizes", [&] { f(ramp(cImgType::RGB24), rgb, rgbLevels); }, kSizes},
        {"no per-channel tables", [&] { f(ramp(cImgType::RGB32), static_cast<const QVector<int>*>(nullptr), rgbLevels); },
         kSizes},
        // Accepted kinds that a new-image form does not map.
        {"Float32 in the integer form", [&] { f(flat(cImgType::Float32, 2, 2, 0), four, four); }, unsupportedOf("Float32", 1)},
        {"UInt8 in the float form", [&] { f(flat(cImgType::UInt8, 2, 2, 0), fFour, fFour); }, unsupportedOf("UInt8", 1)},
        {"RGB24 in the integer form", [&] { f(ramp(cImgType::RGB24), four, four); }, unsupportedOf("RGB24", 3)},
        {"UInt8 in the per-channel form", [&] { f(flat(cImgType::UInt8, 2, 2, 0), rgbLevels, rgbLevels); },
         unsupportedOf("UInt8", 1)},
        {"kind before sizes", [&] { f(flat(cImgType::Float32, 2, 2, 0), four, three); }, unsupportedOf("Float32", 1)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(messageOf(r.call), r.want);
    }
}

TEST(LutApplyFunctor, InPlaceFormsLeaveImagesTheyDoNotMap)
{
    const cLutApplyFunctor f;
    // The ramps start at 0 and stay below 200, so a mapping that took place by mistake would turn
    // the pixels into 7 and could not pass unnoticed.
    const QVector<int> levels = {0, 200}, values = {7, 7};
    const QVector<float> fLevels = {0, 200}, fValues = {7, 7};
    const QVector<int> rgb[4] = {levels, levels, levels, levels};
    const QVector<int> rgbValues[4] = {values, values, values, values};
    cImg floats = ramp(cImgType::Float32), bytes = ramp(cImgType::UInt8), colours = ramp(cImgType::RGB24);
    // Where the new-image forms throw for a kind they do not map, the in-place forms return
    // quietly. Callers that need to know whether anything was mapped have to check the type
    // themselves.
    f(floats, values, levels);
    f(bytes, fValues, fLevels);
    f(bytes, rgbValues, rgb);
    f(colours, values, levels);
    EXPECT_TRUE(equalPixels(floats, ramp(cImgType::Float32)));
    EXPECT_TRUE(equalPixels(bytes, ramp(cImgType::UInt8)));
    EXPECT_TRUE(equalPixels(colours, ramp(cImgType::RGB24)));
}

// ---- stations ----

TEST(LutApplyStation, ValuesWithoutLevelsBelongToZeroOneTwo)
{
    StationRig rig("ipp/image/intensityTransform/lut");
    // The flag is false in the tests that send values alone and true in those that also send
    // levels through o2.
    auto* tables = rig.tables<QVector<int>>("pixtest/intTableFeeder", false);
    QVector<int> tenTimes;
    for (int i = 0; i < 256; ++i)
        tenTimes.append(10 * i);
    // A 16 x 16 image holds each byte value exactly once, value v at (v % 16, v / 16); the checks
    // below use that to find a pixel by its value.
    cImg in = makeImage(cImgType::UInt8, 16, 16, [](int x, int y, int) { return x + 16 * y; });
    in.setName(QStringLiteral("frame"));
    // Table and image carry the same stamp, 4 here and 5 for the second pair. Both pairs are
    // queued before the world runs, so each image has to be mapped with the table of its own
    // stamp.
    tables->send(tables->o1, tenTimes, 4);
    rig.images->send(rig.images->o1, in, 4);
    // Ten values: levels 0 .. 9, so 9 and above keep their values.
    const QVector<int> ten = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109};
    tables->send(tables->o1, ten, 5);
    rig.images->send(rig.images->o1, in, 5);
    rig.world.run();
    ASSERT_EQ(rig.out->items().size(), 2) << rig.errors().toStdString();
    const cImg first = rig.out->items()[0].value;
    EXPECT_EQ(rig.out->items()[0].stamp, 4);
    EXPECT_TRUE(first.getName().isEmpty()) << "no attributes of the input";
    // 25 and 26 sit on either side of the byte limit: 25 gives 250, 26 would give 260 and is held
    // at 255. Value 255 is the last of the 256 levels and keeps its value, which is also 255.
    for (int v : {0, 1, 25, 26, 200, 255})
        EXPECT_EQ(at(first, v % 16, v / 16), std::min(10 * v, 255)) << v;
    const cImg second = rig.out->items()[1].value;
    for (int v : {0, 3, 8, 9, 10, 200})
        EXPECT_EQ(at(second, v % 16, v / 16), v < 9 ? 100 + v : v) << v;
}

// A receiver that lets go of each mapped image gets the next one in the same
// pixels: the station takes its buffer before it maps.
TEST(LutApplyStation, EveryMappedImageGoesIntoThePixelsOfTheLastOneWhenItsReceiverLetGoOfThat)
{
    StationRig rig("ipp/image/intensityTransform/lut");
    auto* tables = rig.tables<QVector<int>>("pixtest/intTableFeeder", false);
    // With levels 0 to 255 made by the station, value v becomes 255 - v for v up to 254. Value 255
    // is the last level and stays 255 instead of becoming 0, which is why the values probed below
    // stop at 254.
    QVector<int> reversed;
    for (int i = 0; i < 256; ++i)
        reversed.append(255 - i);
    const cImg in = makeImage(cImgType::UInt8, 16, 16, [](int x, int y, int) { return x + 16 * y; });
    std::set<const unsigned char*> pixels;
    // One frame is sent, run and released at a time. Queuing several frames before the run would
    // keep several results alive together, and they could not share one buffer.
    for (int frame = 0; frame < 8; ++frame) {
        tables->send(tables->o1, reversed, frame);
        rig.images->send(rig.images->o1, in, frame);
        rig.world.run();
        ASSERT_EQ(rig.out->items().size(), 1) << frame << " " << rig.errors().toStdString();
        const cImg out = rig.out->items()[0].value;
        for (int v : {0, 7, 130, 254})
            ASSERT_EQ(at(out, v % 16, v / 16), 255 - v) << frame << " " << v;
        // Only the address is kept, for comparison after the loop; it is never read through, since
        // the image it came from is gone by then.
        pixels.insert(out.getConstPixel<unsigned char>(0, 0));
        // This drops the receiver's hold on the image, and `out` ends with the loop body. While
        // either were still alive, the station would have to use other pixels for the next frame.
        rig.out->clear();
    }
    EXPECT_EQ(pixels.size(), 1u);
}

TEST(LutApplyStation, LevelsAndValuesOfDifferentSizesSendNothing)
{
    StationRig rig("ipp/image/intensityTransform/lut");
    auto* tables = rig.tables<QVector<int>>("pixtest/intTableFeeder", true);
    // Three values meet four levels under one stamp. The station must turn the functor's error
    // into a reported one and send no image at all.
    tables->send(tables->o1, QVector<int>{1, 2, 3}, 1);
    tables->send(tables->o2, QVector<int>{0, 1, 2, 3}, 1);
    rig.images->send(rig.images->o1, ramp(cImgType::UInt8), 1);
    rig.world.run();
    EXPECT_TRUE(rig.out->items().isEmpty());
    EXPECT_TRUE(rig.errors().contains(QString::fromStdString(kSizes))) << rig.errors().toStdString();
}

TEST(LutApplyStation, RgbTablesMustCoverEveryChannel)
{
    // The levels arrive as they are: an empty vector, or fewer tables than
    // channels, is a size mismatch, never a read past the tables.
    const QVector<int> table = {0, 50};
    struct Row { const char* name; QVector<QVector<int>> values, levels; };
    // In the first row the values are complete and the levels missing. In the second the two lists
    // agree with each other, two tables each of equal size, so comparing the lists alone is not
    // enough: their length must be held against the three channels too.
    const Row rows[] = {
        {"empty levels", {table, table, table}, {}},
        {"two tables for three channels", {table, table}, {table, table}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new rig for each row keeps the error of one row from satisfying the check of the next.
        StationRig rig("ipp/image/intensityTransform/lutRGB");
        auto* tables = rig.tables<QVector<QVector<int>>>("pixtest/rgbTableFeeder", true);
        tables->send(tables->o1, r.values, 1);
        tables->send(tables->o2, r.levels, 1);
        rig.images->send(rig.images->o1, ramp(cImgType::RGB24), 1);
        rig.world.run();
        EXPECT_TRUE(rig.out->items().isEmpty());
        EXPECT_TRUE(rig.errors().contains(QString::fromStdString(kSizes))) << rig.errors().toStdString();
    }
    StationRig rig("ipp/image/intensityTransform/lutRGB");
    auto* tables = rig.tables<QVector<QVector<int>>>("pixtest/rgbTableFeeder", true);
    // The counterpart with complete tables, which shows that the refusals above come from the
    // tables and not from the setup. Pixel (0, 0) holds 0, 3 and 6, all within [0, 50), so the
    // channels must read 9, 8 and 7.
    tables->send(tables->o1, QVector<QVector<int>>{{9, 9}, {8, 8}, {7, 7}}, 2);
    tables->send(tables->o2, QVector<QVector<int>>{table, table, table}, 2);
    rig.images->send(rig.images->o1, ramp(cImgType::RGB24), 2);
    rig.world.run();
    ASSERT_EQ(rig.out->items().size(), 1) << rig.errors().toStdString();
    const cImg out = rig.out->items()[0].value;
    EXPECT_EQ(at(out, 0, 0, 0), 9);
    EXPECT_EQ(at(out, 0, 0, 1), 8);
    EXPECT_EQ(at(out, 0, 0, 2), 7);
}

TEST(LutApplyStation, FloatTablesWithoutLevelsBelongToZeroOneTwo)
{
    StationRig rig("ipp/image/intensityTransform/lutFloat32");
    auto* tables = rig.tables<QVector<float>>("pixtest/floatTableFeeder", false);
    *rig.station->getParams().getSubObject(QStringLiteral("interpolation"))->getValuePtr<QString>() = QStringLiteral("Linear");
    tables->send(tables->o1, QVector<float>{0.0f, 10.0f, 40.0f}, 3);
    // The four pixels are -0.5, 0, 0.5 and 1. The third one proves that the station's parameter
    // reached the functor: linear gives 0 + 10 * 0.5 = 5, while "Nearest" would give 0.
    const cImg in = makeImage(cImgType::Float32, 4, 1, [](int x, int, int) { return 0.5 * x - 0.5; });
    rig.images->send(rig.images->o1, in, 3);
    rig.world.run();
    ASSERT_EQ(rig.out->items().size(), 1) << rig.errors().toStdString();
    const cImg out = rig.out->items()[0].value;
    // -0.5 below level 0 stays, 0 -> 0, 0.5 -> 5, 1 -> 10 (levels 0.0, 1.0, 2.0).
    EXPECT_FLOAT_EQ(float(at(out, 0, 0)), -0.5f);
    EXPECT_FLOAT_EQ(float(at(out, 1, 0)), 0.0f);
    EXPECT_FLOAT_EQ(float(at(out, 2, 0)), 5.0f);
    EXPECT_FLOAT_EQ(float(at(out, 3, 0)), 10.0f);
}

} // namespace
