// The table transform station: images before any table, a whole-frame table
// applied to every pixel type it takes, the refusals that still send a zero
// image, the fixed row limit, the prepared table and the parameter switch.

#include "kvarscope/TransformByLutStation.h"
#include "kvarscope/kvarscopeLibrary.h"

#include "stationParams.h"
#include "stationPorts.h"
#include "testStations.h"
#include "traceCapture.h"

#include "basecore/cMapObj.h"
#include "flowcore/cIPort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>

using namespace pixtest;

namespace {

constexpr int W = LookUpTableVGA::kWidth;
constexpr int H = LookUpTableVGA::kHeight;

// Every output pixel (c, r) reads the source at (c + dx + fx / 16, r + dy + fy / 16).
LookUpTableVGA shiftTable(int dx, int dy, int fx = 0, int fy = 0)
{
    // Map 0 holds x and map 1 holds y, as absolute source positions in sixteenths of a pixel: with
    // dx 0 and fx 8, column 10 stores 10 * 16 + 8 = 168, meaning 10.5. The shifts must not be
    // negative, or the first columns or rows would wrap round in uint16_t.
    LookUpTableVGA table;
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            *table.mapForWriting(0).getPixel<uint16_t>(unsigned(c), unsigned(r)) = uint16_t((c + dx) * 16 + fx);
            *table.mapForWriting(1).getPixel<uint16_t>(unsigned(c), unsigned(r)) = uint16_t((r + dy) * 16 + fy);
        }
    return table;
}

cImg image(cImgType::ImageTypes i_type, int i_w, int i_h, unsigned i_frame,
           const std::function<void(cImg&, unsigned, unsigned)>& i_fill)
{
    cImg img(i_type, unsigned(i_w), unsigned(i_h), i_type == cImgType::RGB24 ? 3 : 1);
    for (unsigned y = 0; y < img.getHeight(); ++y) {
        // Clearing first lets i_fill leave pixels alone, as the all-zero reference image does.
        // Width times x pitch covers the pixels of a line, not any padding behind them.
        std::memset(img.getLine<uint8_t>(y), 0, img.getWidth() * img.getXPitch());
        for (unsigned x = 0; x < img.getWidth(); ++x)
            i_fill(img, x, y);
    }
    img.setFrameIndex(i_frame);
    return img;
}

cImg uint16Ramp(int i_w, int i_h, unsigned i_frame)
{
    // A read one pixel off changes the value by 4 across or 64 down. The largest value, 4 * 639 +
    // 64 * 479 = 33212, fits in 16 bits.
    return image(cImgType::UInt16, i_w, i_h, i_frame, [](cImg& img, unsigned x, unsigned y) {
        *img.getPixel<uint16_t>(x, y) = uint16_t(4 * x + 64 * y);
    });
}

bool allZero(const cImg& i_img)
{
    // Comparing raw bytes makes this work for every pixel type. An image without pixels counts as
    // all zero.
    const size_t bytes = i_img.getWidth() * i_img.getXPitch();
    for (unsigned y = 0; y < i_img.getHeight(); ++y) {
        const uint8_t* row = i_img.getConstLine<uint8_t>(y);
        for (size_t i = 0; i < bytes; ++i)
            if (row[i] != 0)
                return false;
    }
    return true;
}

// Feeders for images, tables and parameter maps around one station.
struct Rig
{
    // Without i_withParams the params port stays unconnected and maps stays null, so sendTable()
    // sends the table alone and ignores its parameter text.
    explicit Rig(const char* i_params = "{}", bool i_withParams = true)
    {
        registerOnce<Feeder<cImg>>("kvartest/imgFeeder");
        registerOnce<Feeder<LookUpTableVGA>>("kvartest/lutFeeder");
        registerOnce<Feeder<cMapObj>>("kvartest/mapFeeder");
        registerOnce<Recorder<cImg>>("kvartest/imgRecorder");
        images = world.add<Feeder<cImg>>("kvartest/imgFeeder", "fi");
        tables = world.add<Feeder<LookUpTableVGA>>("kvartest/lutFeeder", "fl");
        station = world.add<TransformByLutStation>("KVAR/Calib/TransformByLut", "lut", i_params);
        out = world.add<Recorder<cImg>>("kvartest/imgRecorder", "out");
        EXPECT_TRUE(world.join("fi.o1", "lut.img"));
        EXPECT_TRUE(world.join("fl.o1", "lut.lut"));
        if (i_withParams) {
            maps = world.add<Feeder<cMapObj>>("kvartest/mapFeeder", "fm");
            EXPECT_TRUE(world.join("fm.o1", "lut.params"));
        }
        EXPECT_TRUE(world.join("lut.img", "out.in"));
    }

    void sendTable(const LookUpTableVGA& i_table, qint64 i_stamp, const char* i_params = "{}")
    {
        // Table and map go out with the same stamp before the world runs, so the station can take
        // them together.
        tables->send(tables->o1, i_table, i_stamp);
        if (maps)
            maps->send(maps->o1, mapOf(i_params), i_stamp);
        world.run();
    }

    void sendImage(const cImg& i_img, qint64 i_stamp)
    {
        images->send(images->o1, i_img, i_stamp);
        world.run();
    }

    const cImg& last() const
    {
        // One copy is shared by all rigs and overwritten by each call, so a reference from an
        // earlier call then shows the newer image; copy the value to keep it. At least one image
        // must have been recorded, since last() needs a list that is not empty.
        static cImg kept;
        kept = out->items().last().value;
        return kept;
    }

    StationWorld world;
    Feeder<cImg>* images = nullptr;
    Feeder<LookUpTableVGA>* tables = nullptr;
    Feeder<cMapObj>* maps = nullptr;
    TransformByLutStation* station = nullptr;
    Recorder<cImg>* out = nullptr;
};

class TransformByLut : public ::testing::Test
{
protected:
    // The two tracers are read apart: a missing table is reported on this one, a table of the
    // wrong size on the other.
    QStringList errors() const { return trace.textsOf(kvarscope::tracer(kvarscope::ETrace::TransformByLutError)); }
    QStringList lutErrors() const { return trace.textsOf(kvarscope::tracer(kvarscope::ETrace::LutError)); }

    // Lives for the whole test, so a test that loops over several rigs collects the lines of all
    // of them unless it calls clear() between them.
    orvtest::TraceCapture trace{orvtest::TraceCapture::DropHeldBack};
};

TEST_F(TransformByLut, PortsAndParameters)
{
    Rig rig;
    const TransformByLutStation* station = rig.station;
    EXPECT_EQ(kvartest::inNames(station), QStringList({"img", "lut", "params"}));
    EXPECT_NE(dynamic_cast<cIPort<cImg>*>(station->getInport(QStringLiteral("img"))), nullptr);
    EXPECT_NE(dynamic_cast<cIPort<LookUpTableVGA>*>(station->getInport(QStringLiteral("lut"))), nullptr);
    EXPECT_NE(dynamic_cast<cIPort<cMapObj>*>(station->getInport(QStringLiteral("params"))), nullptr);
    EXPECT_EQ(kvartest::outNames(station), QStringList{"img"});
    cOPortBase* out = station->getOutport(QStringLiteral("img"));
    ASSERT_NE(out, nullptr);
    EXPECT_NE(dynamic_cast<cOPort<cImg>*>(out), nullptr);
    // SentFramesStayAsTheyWereWhenTheBuffersComeRound sends 12 images to go well past this limit;
    // if it grows, that number has to grow with it.
    EXPECT_EQ(out->getMaxBufferCount(), 5);
    expectParams(station, {{"threadGroup", "uint32", "0U", {}}, {"Active", "bool", "true", {}}});
}

TEST_F(TransformByLut, ImagesBeforeATableAreDroppedWithOneLineEach)
{
    Rig rig;
    // Two images show that the line comes for each one, not just once. No zero image is sent here,
    // unlike for images refused once a table is present.
    rig.sendImage(uint16Ramp(W, H, 1), 1);
    rig.sendImage(uint16Ramp(W, H, 2), 2);
    EXPECT_TRUE(rig.out->items().isEmpty());
    EXPECT_EQ(errors(), QStringList({"No lut received!", "No lut received!"}));
}

// A table shifted by (3, 1) whole pixels copies each source pixel, so every
// type's own extremes must arrive unchanged.
struct TypeRow
{
    const char* what;
    cImgType::ImageTypes type;
    std::function<void(cImg&, unsigned, unsigned)> fill;
    // The arguments are output image, source image, output x and y, then source x and y.
    std::function<bool(const cImg&, const cImg&, unsigned, unsigned, unsigned, unsigned)> equal;
};

template <typename T>
TypeRow typeRow(const char* i_what, cImgType::ImageTypes i_type, int64_t i_base, int64_t i_step)
{
    // Values are base + step * k with k from 0 to 96. One pixel right moves k by 7 and one down by
    // 13, modulo 97, so a read one pixel off gives another value. Both ends must fit T: UInt8 runs
    // from 3 to 195, SInt16 from -32000 to 30400, and SInt32 from -2000000000 to 1840000000, a
    // span wider than a signed 32-bit difference can hold. The fill lambda captures by value
    // because it outlives this call.
    return {i_what, i_type,
            [=](cImg& img, unsigned x, unsigned y) {
                *img.getPixel<T>(x, y) = T(i_base + i_step * int64_t((x * 7 + y * 13) % 97));
            },
            [](const cImg& o, const cImg& s, unsigned ox, unsigned oy, unsigned sx, unsigned sy) {
                return *o.getConstPixel<T>(ox, oy) == *s.getConstPixel<T>(sx, sy);
            }};
}

TEST_F(TransformByLut, AWholeFrameTableMovesEveryPixelTypeItTakes)
{
    const TypeRow rows[] = {
        typeRow<uint8_t>("UInt8", cImgType::UInt8, 3, 2),
        typeRow<uint16_t>("UInt16", cImgType::UInt16, 100, 650),
        typeRow<int16_t>("SInt16", cImgType::SInt16, -32000, 650),
        typeRow<int32_t>("SInt32", cImgType::SInt32, -2000000000, 40000000),
        typeRow<int64_t>("SInt64", cImgType::SInt64, -2000000000, 40000000),
        {"RGB24", cImgType::RGB24,
         [](cImg& img, unsigned x, unsigned y) {
             // The sum wraps modulo 256; the 80 between channels keeps the three bytes of a pixel
             // different, so swapped channels show up.
             uint8_t* p = img.getPixel<uint8_t>(x, y);
             for (unsigned k = 0; k < 3; ++k)
                 p[k] = uint8_t(x + 3 * y + 80 * k);
         },
         [](const cImg& o, const cImg& s, unsigned ox, unsigned oy, unsigned sx, unsigned sy) {
             return std::memcmp(o.getConstPixel<uint8_t>(ox, oy), s.getConstPixel<uint8_t>(sx, sy), 3) == 0;
         }},
    };
    for (const TypeRow& row : rows) {
        SCOPED_TRACE(row.what);
        Rig rig;
        rig.sendTable(shiftTable(3, 1), 1);
        const cImg src = image(row.type, W, H, 42, row.fill);
        rig.sendImage(src, 7);
        ASSERT_EQ(rig.out->items().size(), 1);
        EXPECT_EQ(rig.out->items().last().stamp, 7);
        const cImg& img = rig.last();
        EXPECT_TRUE(img.isKindOf(row.type));
        EXPECT_EQ(img.getFrameIndex(), 42u);
        ASSERT_EQ(img.getWidth(), unsigned(W));
        ASSERT_EQ(img.getHeight(), unsigned(H));
        // One zero pixel of the row's own type lets row.equal also check the outputs that have no
        // full source neighbourhood.
        const cImg zero = image(row.type, 1, 1, 0, [](cImg&, unsigned, unsigned) {});
        for (unsigned r = 0; r < unsigned(H); ++r)
            for (unsigned c = 0; c < unsigned(W); ++c) {
                // The right and lower neighbours of the source must lie inside.
                const bool inside = c + 3 < unsigned(W - 1) && r + 1 < unsigned(H - 1);
                // With the shift (3, 1) columns 0 to 635 and rows 0 to 477 are copied. Column 636
                // would read source column 639, which has no right neighbour, so it becomes zero
                // even though a whole-pixel shift gives that neighbour no weight.
                const bool ok = inside ? row.equal(img, src, c, r, c + 3, r + 1) : row.equal(img, zero, c, r, 0, 0);
                ASSERT_TRUE(ok) << c << "," << r;
            }
    }
    // Table entries that point outside the frame are ordinary zeros and are not reported on either
    // tracer.
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_TRUE(lutErrors().isEmpty());
}

TEST_F(TransformByLut, SubPixelPositionsInterpolateARamp)
{
    // A plane is sampled exactly by the bilinear rule: (c + 0.5, r + 0.25)
    // of 4 x + 64 y is 4 c + 64 r + 18.
    Rig rig("{}", false);
    rig.sendTable(shiftTable(0, 0, 8, 4), 1);
    rig.sendImage(uint16Ramp(W, H, 5), 3);
    rig.sendImage(uint16Ramp(W, H, 6), 4);
    ASSERT_EQ(rig.out->items().size(), 2);
    // This image is compared after the second frame was produced, so a write into a buffer that
    // had already been sent would show in it.
    const cImg first = rig.out->items().first().value;
    const cImg& img = rig.last();
    EXPECT_EQ(first.getFrameIndex(), 5u) << "the reused output changed an image already sent";
    EXPECT_EQ(img.getFrameIndex(), 6u);
    for (unsigned r = 0; r < unsigned(H); ++r)
        for (unsigned c = 0; c < unsigned(W); ++c) {
            // For (10, 20) the four sources are 1320, 1324, 1384 and 1388: halfway across gives
            // 1322 and 1386, and a quarter down gives 1338 = 40 + 1280 + 18. The result is a whole
            // number at every pixel, so rounding plays no part. The last column and row lack a
            // neighbour and are 0.
            const int expected = (c < unsigned(W - 1) && r < unsigned(H - 1)) ? int(4 * c + 64 * r + 18) : 0;
            ASSERT_EQ(*img.getConstPixel<uint16_t>(c, r), expected) << c << "," << r;
            ASSERT_EQ(*first.getConstPixel<uint16_t>(c, r), expected) << c << "," << r;
        }
}

TEST_F(TransformByLut, SentFramesStayAsTheyWereWhenTheBuffersComeRound)
{
    // More frames than the output's five buffers, each frame its own
    // content: an image a receiver kept is never written again.
    Rig rig("{}", false);
    rig.sendTable(shiftTable(1, 0), 1);
    // Successive frames differ by 1000 at each pixel, so content from another frame cannot pass.
    // The largest value, 11000 + 639 + 479 = 12118, fits in uint16_t.
    for (unsigned i = 0; i < 12; ++i)
        rig.sendImage(image(cImgType::UInt16, W, H, i,
                            [i](cImg& img, unsigned x, unsigned y) {
                                *img.getPixel<uint16_t>(x, y) = uint16_t(1000 * i + x + y);
                            }),
                      qint64(10 + i));
    ASSERT_EQ(rig.out->items().size(), 12);
    for (unsigned i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const auto item = rig.out->items().at(int(i));
        EXPECT_EQ(item.stamp, qint64(10 + i));
        EXPECT_EQ(item.value.getFrameIndex(), i);
        // 637 and 478 are the last column and row with a full neighbourhood under this shift:
        // column 637 reads 638 and needs 639 beside it.
        for (unsigned y : {0u, 240u, 478u})
            for (unsigned x : {0u, 320u, 637u})
                ASSERT_EQ(*item.value.getConstPixel<uint16_t>(x, y), 1000 * i + x + 1 + y) << x << "," << y;
    }
}

TEST_F(TransformByLut, RefusedImagesLeaveAsZerosWithTheirStamps)
{
    struct Row
    {
        const char* what;
        cImg img;
        QStringList lutLines;
    };
    const Row rows[] = {
        {"320 x 240 against the VGA table", uint16Ramp(320, 240, 9),
         {"LuTs have wrong format. Expected width: 320 height: 240; Actual widthX|widthY: 640|640 heightX|heightY: "
          "480|480"}},
        {"Float32", image(cImgType::Float32, W, H, 9,
                          [](cImg& img, unsigned x, unsigned y) { *img.getPixel<float>(x, y) = float(x + y + 1); }),
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        trace.clear();
        Rig rig;
        // This table would copy nearly the whole image if it were accepted, so an all-zero output
        // can only come from the refusal.
        rig.sendTable(shiftTable(0, 0), 1);
        rig.sendImage(row.img, 3);
        ASSERT_EQ(rig.out->items().size(), 1);
        EXPECT_EQ(rig.out->stamps(), QList<qint64>({3}));
        const cImg& img = rig.last();
        // The zero image takes its size and type from the input, 320 x 240 in the first row, not
        // from the table.
        EXPECT_TRUE(img.isStructOf(row.img));
        EXPECT_EQ(img.getFrameIndex(), 9u);
        EXPECT_TRUE(allZero(img));
        EXPECT_EQ(lutErrors(), row.lutLines);
        EXPECT_TRUE(errors().isEmpty());
    }
}

TEST_F(TransformByLut, InactiveSendsADeepCopy)
{
    struct Row
    {
        const char* what;
        const char* stationParams;
        const char* tableParams;
    };
    const Row rows[] = {
        {"parameter", "{Active = false;}", "{}"},
        {"switched by the table's map", "{}", "{Active = false;}"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Rig rig(row.stationParams);
        // The shift (3, 1) would move the ramp, so an output equal to the source shows that the
        // table was not applied. The map goes out with the table, ahead of the image, so the
        // switch is already in effect when the image arrives.
        rig.sendTable(shiftTable(3, 1), 1, row.tableParams);
        const cImg src = uint16Ramp(W, H, 77);
        rig.sendImage(src, 12);
        ASSERT_EQ(rig.out->items().size(), 1);
        EXPECT_EQ(rig.out->items().last().stamp, 12);
        const cImg& img = rig.last();
        EXPECT_EQ(img, src);
        EXPECT_EQ(img.getFrameIndex(), 77u);
        EXPECT_NE(img.getConstLine<uint16_t>(0), src.getConstLine<uint16_t>(0)) << "not a deep copy";
    }
}

TEST_F(TransformByLut, TheRowLimitIsAlwaysSixty)
{
    // Every source lies 61 rows below its output: a table that allows 100
    // rows still loses those pixels, while a 60-row shift is kept.
    struct Row
    {
        int dy;
        bool kept;
    };
    // Output row 20 reads source row 81 or 80, well inside the frame, so only the limit can turn
    // the pixel to zero. A distance equal to the limit is still kept: 40 + 64 * 80 = 5160.
    for (const Row row : {Row{61, false}, Row{60, true}}) {
        SCOPED_TRACE(row.dy);
        Rig rig;
        LookUpTableVGA table = shiftTable(0, row.dy);
        table.setRowDeviationLimit(100);
        rig.sendTable(table, 1);
        EXPECT_EQ(rig.station->getLut().rowDeviationLimit(), 60);
        EXPECT_TRUE(rig.station->getLut().isMergedMapValid());
        rig.sendImage(uint16Ramp(W, H, 1), 2);
        const cImg& img = rig.last();
        const uint16_t expected = row.kept ? uint16_t(4 * 10 + 64 * (20 + row.dy)) : 0;
        EXPECT_EQ(*img.getConstPixel<uint16_t>(10, 20), expected);
    }
}

TEST_F(TransformByLut, ATableIsPreparedOnceAndKeptUntilTheNext)
{
    Rig rig;
    LookUpTableVGA fresh = shiftTable(1, 0);
    ASSERT_FALSE(fresh.isMergedMapValid());
    rig.sendTable(fresh, 1);
    // This copy lives to the end of the test. While it holds the merged map, a newly built one
    // cannot happen to land at the same address, which the comparison of pointers below depends
    // on.
    const LookUpTableVGA prepared = rig.station->getLut();
    ASSERT_TRUE(prepared.isMergedMapValid());
    // Pixel (0, 0) reads (1, 0): x0 = 1, y0 = 0, all weight on p00.
    const int32_t* entry = prepared.mergedMap().getConstLine<int32_t>(0);
    // Each pixel has six numbers: the source x0 and y0, then four weights, of which 256 is the
    // full weight.
    EXPECT_EQ(std::vector<int32_t>(entry, entry + 6), std::vector<int32_t>({1, 0, 256, 0, 0, 0}));

    // A prepared table with the station's limit is taken as it is.
    rig.sendTable(prepared, 2);
    // Equal addresses show that the station shares the map it was given; equal values would not
    // rule out that it had built another.
    EXPECT_EQ(rig.station->getLut().mergedMap().getConstLine<int32_t>(0), entry);

    // A new table replaces the old one for the following images.
    rig.sendImage(uint16Ramp(W, H, 1), 3);
    // Image 1 went out before this table, so its pixel 10 reads column 11, while in image 2 it
    // reads column 12.
    rig.sendTable(shiftTable(2, 0), 4);
    rig.sendImage(uint16Ramp(W, H, 2), 5);
    ASSERT_EQ(rig.out->items().size(), 2);
    EXPECT_EQ(*rig.out->items().first().value.getConstPixel<uint16_t>(10, 10), 4 * 11 + 640);
    EXPECT_EQ(*rig.last().getConstPixel<uint16_t>(10, 10), 4 * 12 + 640);
}

} // namespace
