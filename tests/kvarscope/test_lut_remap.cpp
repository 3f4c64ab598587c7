// Rectification tables: the 12.4 bilinear rule and its five tests, the
// packed nearest rule, the floating-point rule with and without its merged
// map, the format trace and the two table file readers.

#include "kvarscope/kvarscopeLibrary.h"
#include "kvarscope/zuvoCalib/LookUpTableDevel.h"
#include "kvarscope/zuvoCalib/LookUpTableQVGA.h"
#include "kvarscope/zuvoCalib/LookUpTableVGA.h"
#include "kvarscope/zuvoCalib/lutRemap.h"

#include "traceCapture.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The fixed coordinates below, such as column 638 and row 479, rely on these being 640 and 480.
constexpr int W = LookUpTableVGA::kWidth;
constexpr int H = LookUpTableVGA::kHeight;

// Writes through getPixel, so the distance between lines in memory does not matter. The map has to
// hold 16-bit entries.
void fillMap(cImg& map, uint16_t value)
{
    for (unsigned y = 0; y < map.getHeight(); ++y)
        for (unsigned x = 0; x < map.getWidth(); ++x)
            *map.getPixel<uint16_t>(x, y) = value;
}

// A table in which no output pixel has a source. A test then sets just the entries it needs and
// can count on 0 at the others.
LookUpTableVGA emptyVga()
{
    LookUpTableVGA t;
    fillMap(t.mapForWriting(0), LookUpTableVGA::kNoSource);
    fillMap(t.mapForWriting(1), LookUpTableVGA::kNoSource);
    return t;
}

// (c, r) is the output pixel. X and Y are the source position in 12.4 form and go to map 0 and map
// 1. Writing X alone would leave kNoSource in Y, so both are set together.
void setEntry(LookUpTableVGA& t, int c, int r, unsigned X, unsigned Y)
{
    *t.mapForWriting(0).getPixel<uint16_t>(unsigned(c), unsigned(r)) = uint16_t(X);
    *t.mapForWriting(1).getPixel<uint16_t>(unsigned(c), unsigned(r)) = uint16_t(Y);
}

// v is cut to T, so callers pass values that fit the type, or rely on the cut.
template <typename T>
void put(cImg& img, int x, int y, int64_t v)
{
    *img.getPixel<T>(unsigned(x), unsigned(y)) = T(v);
}

// Widened to int64_t so that one comparison serves each pixel type and an 8-bit sample prints as a
// number, not as a character.
template <typename T>
int64_t at(const cImg& img, int x, int y)
{
    return int64_t(*img.getConstPixel<T>(unsigned(x), unsigned(y)));
}

// Clears width times pixel pitch bytes per line, so it holds for several channels too and never
// writes into padding behind a line.
cImg zeroImage(cImgType::ImageTypes type, int w, int h, unsigned channels = 1)
{
    cImg img(type, unsigned(w), unsigned(h), channels);
    for (unsigned y = 0; y < img.getHeight(); ++y)
        std::memset(img.getLine<uint8_t>(y), 0, img.getWidth() * img.getXPitch());
    return img;
}

// One output pixel of a 12.4 table: its entry and the value it must get from
// a source that holds the block p00 = a, p10 = b, p01 = c, p11 = d at
// (300, 200) and the pair e, f at (638, 200), (639, 200).
struct Fixed12_4Row
{
    const char* what;
    // Output pixel. No two rows share one, because they are all entered into the same table.
    int c, r;
    unsigned X, Y;
    // Value for the positive source; the negative runs expect its negation.
    int64_t expected;
};

// Packs whole pixel x and f sixteenths into 12.4 form: fx(300, 8) = 4808, which stands for 300.5.
// Keep f in 0 to 15, or it spills into the whole part. It serves for rows as well as columns.
constexpr unsigned fx(int x, int f) { return unsigned(x * 16 + f); }

// The block is a = 10, b = 30, c = 50, d = 90 and the pair 100, 111. For fx = 4, fy = 12 the
// weights are 48, 16, 144 and 48: 480 + 480 + 7200 + 4320 = 12480, plus 128 and shifted by 8 gives
// 49. With fx = 15 at column 638, 1600 + 26640 = 28240 gives 110. The limits are 127 columns and
// 60 rows, so output row 260 still reaches source row 200 and row 261 does not. The last two rows
// lie near their source, so the missing neighbour alone rejects them.
const Fixed12_4Row kRows[] = {
    {"no source", 303, 200, 0xFFFF, fx(200, 0), 0},
    {"fx = fy = 0 copies p00", 300, 200, fx(300, 0), fx(200, 0), 10},
    {"fx = 8 halves p00 and p10", 301, 200, fx(300, 8), fx(200, 0), 20},
    {"fx = 4, fy = 12", 302, 200, fx(300, 4), fx(200, 12), 49},
    {"column 127 to the right is kept", 427, 201, fx(300, 0), fx(200, 0), 10},
    {"column 128 to the right gives 0", 428, 201, fx(300, 0), fx(200, 0), 0},
    {"column 127 to the left is kept", 173, 201, fx(300, 0), fx(200, 0), 10},
    {"column 128 to the left gives 0", 172, 201, fx(300, 0), fx(200, 0), 0},
    {"row at the limit below is kept", 300, 260, fx(300, 0), fx(200, 0), 10},
    {"one row more below gives 0", 301, 261, fx(300, 0), fx(200, 0), 0},
    {"row at the limit above is kept", 300, 140, fx(300, 0), fx(200, 0), 10},
    {"one row more above gives 0", 300, 139, fx(300, 0), fx(200, 0), 0},
    {"x0 = w - 2 with fx = 15 is kept", 630, 202, fx(638, 15), fx(200, 0), 110},
    {"x0 = w - 1 gives 0", 631, 202, fx(639, 0), fx(200, 0), 0},
    {"y0 = h - 1 gives 0", 300, 470, fx(300, 0), fx(479, 0), 0},
};

// type has to match T. sign = -1 makes sense for signed types alone, since the samples are written
// as sign times the row values.
template <typename T>
void checkFixed12_4(cImgType::ImageTypes type, int64_t sign)
{
    LookUpTableVGA t = emptyVga();
    for (const Fixed12_4Row& row : kRows)
        setEntry(t, row.c, row.r, row.X, row.Y);
    cImg src = zeroImage(type, W, H);
    // The samples stay at 111 or below in size so that the same block fits uint8_t.
    put<T>(src, 300, 200, sign * 10);
    put<T>(src, 301, 200, sign * 30);
    put<T>(src, 300, 201, sign * 50);
    put<T>(src, 301, 201, sign * 90);
    put<T>(src, 638, 200, sign * 100);
    put<T>(src, 639, 200, sign * 111);
    // A destination of zeros would hide a pixel that remap skips. Pixel (0, 0) has no entry in
    // kRows, so the 77 put there must be replaced by 0.
    cImg dst = zeroImage(type, W, H);
    *dst.getPixel<T>(0, 0) = T(77);
    ASSERT_TRUE(t.remap(src, dst));
    for (const Fixed12_4Row& row : kRows) {
        // Negative blocks round toward minus infinity (arithmetic shift),
        // which mirrors every row's rounding here.
        EXPECT_EQ(at<T>(dst, row.c, row.r), sign * row.expected) << row.what << " type " << int(type);
    }
    EXPECT_EQ(at<T>(dst, 0, 0), 0) << "every pixel without source is written";
}

} // namespace

// SInt16 runs with both signs; the wider signed types run with the negative block, where the
// rounding of the shift matters.
TEST(LutRemap, TwelveFourRuleForEveryPixelType)
{
    checkFixed12_4<uint8_t>(cImgType::UInt8, 1);
    checkFixed12_4<uint16_t>(cImgType::UInt16, 1);
    checkFixed12_4<int16_t>(cImgType::SInt16, 1);
    checkFixed12_4<int16_t>(cImgType::SInt16, -1);
    checkFixed12_4<int32_t>(cImgType::SInt32, -1);
    checkFixed12_4<int64_t>(cImgType::SInt64, -1);
}

// The 12.4 rule written out for one pixel, its five tests included.
template <typename T>
int64_t expected12_4(const std::vector<T>& src, int w, int h, int c, int r, unsigned X, unsigned Y, int rowLimit)
{
    // The upper 12 bits are the whole pixel, 0 to 4095, so neither coordinate can be negative.
    const int x0 = int(X >> 4), y0 = int(Y >> 4);
    // These tests come before any sample is read, because p(x0 + 1, y0 + 1) would otherwise leave
    // the source. With w = 1 the limit w - 2 is -1 and every column is rejected. No source is
    // marked in X alone; Y is not looked at for it.
    if (X == 0xFFFF || std::abs(c - x0) > 127 || std::abs(r - y0) > rowLimit || x0 > w - 2 || y0 > h - 2)
        return 0;
    // Inside this function fx and fy are the fractions and hide the packing function of the same
    // name.
    const int64_t fx = X & 15, fy = Y & 15;
    const auto p = [&](int x, int y) { return int64_t(src[size_t(y) * size_t(w) + size_t(x)]); };
    // The four weights add up to 16 * 16 = 256, so adding 128 before the shift by 8 rounds to the
    // nearest value, halves upward.
    return ((16 - fx) * (16 - fy) * p(x0, y0) + fx * (16 - fy) * p(x0 + 1, y0) + (16 - fx) * fy * p(x0, y0 + 1)
            + fx * fy * p(x0 + 1, y0 + 1) + 128)
           >> 8;
}

// Rows wider than the kernel's chunks, with a tail, and entries of every
// kind at random: positions near the pixel, on the last column and row that
// still have neighbours and one beyond, far columns, rows past the limit and
// no source, over samples of the full range.
template <typename T>
void checkRandomRows(int w, int h, int srcW, int srcH)
{
    // Small enough that 20 and 21 rows away both occur inside a source of 30 rows, so the two
    // sides of the limit differ by this test alone.
    constexpr int kLimit = 20;
    // Seeded from the sizes, so a failure comes back on the next run with the same entries.
    cv::RNG rng(unsigned(w * 31 + srcW));
    std::vector<T> src(size_t(srcW) * size_t(srcH));
    // About half the samples are the largest value, which drives the weighted sum to its maximum:
    // 65535 * 256 + 128 = 16777088 for uint16_t. T must be narrower than int, or top + 1
    // overflows.
    const int top = int(std::numeric_limits<T>::max());
    for (T& v : src)
        v = T(rng.uniform(0, 2) == 0 ? top : rng.uniform(0, top + 1));
    std::vector<uint16_t> mapX(size_t(w) * size_t(h)), mapY(mapX.size());
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            // The upper bound of uniform is exclusive, so the position lies up to 3 pixels away on
            // either side.
            int x = c + rng.uniform(-3, 4), y = r + rng.uniform(-3, 4);
            // Five of the eight outcomes move the position to an edge or a limit; the other three
            // leave it near the pixel.
            switch (rng.uniform(0, 8)) {
            // Last column that still has a right neighbour. It gives a sample just where the pixel
            // is within 127 columns, so in a row of 600 from column 471 on.
            case 0: x = srcW - 2; break;
            case 1: x = srcW - 1; break;
            case 2: y = srcH - 2 + rng.uniform(0, 2); break;
            // 127 or 128 columns away on either side: the last distance kept and the first one
            // dropped.
            case 3: x = c + (rng.uniform(0, 2) ? 1 : -1) * (127 + rng.uniform(0, 2)); break;
            case 4: y = r + (rng.uniform(0, 2) ? 1 : -1) * (kLimit + rng.uniform(0, 2)); break;
            default: break;
            }
            const bool none = rng.uniform(0, 16) == 0;
            const size_t i = size_t(r) * size_t(w) + size_t(c);
            // Clamping keeps a negative position from wrapping: -1 * 16 would become 65520 in 16
            // bits, a far column, while here it becomes column 0.
            mapX[i] = none ? 0xFFFF : uint16_t(std::clamp(x, 0, 4095) * 16 + rng.uniform(0, 16));
            // Y stays an ordinary position even where X says no source, so the kernel has to
            // decide from X.
            mapY[i] = uint16_t(std::clamp(y, 0, 4095) * 16 + rng.uniform(0, 16));
        }
    // Filled with 1 so that a pixel the kernel leaves out shows up where 0 is expected.
    std::vector<T> out(mapX.size(), T(1));
    // The strides here and in the maps are in bytes, not in samples or entries.
    const lutremap::Source source{src.data(), size_t(srcW) * sizeof(T), srcW, srcH};
    const lutremap::Maps12_4 maps{mapX.data(), size_t(w) * 2, mapY.data(), size_t(w) * 2, w, h};
    // Called directly instead of through a table class, which allows sizes other than 640 x 480
    // and a row limit of its own.
    lutremap::remapFixed12_4<T>(source, maps, out.data(), size_t(w) * sizeof(T), kLimit);
    int wrong = 0;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const size_t i = size_t(r) * size_t(w) + size_t(c);
            const int64_t expected = expected12_4(src, srcW, srcH, c, r, mapX[i], mapY[i], kLimit);
            // wrong goes up on each mismatch, but the first five alone are printed, so a broken
            // kernel does not flood the log.
            if (int64_t(out[i]) != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << c << "," << r << ": " << int64_t(out[i]) << " instead of " << expected;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(LutRemap, WideRowsFollowTheRuleInEveryChunk)
{
    // With 700 columns over a source of 300, the last usable x0 is 298, so columns from 426 on
    // must be 0. A source one column wide or one row high has no pixel with both neighbours, and
    // the whole output must be 0.
    const struct {
        const char* name;
        int w, h, srcW, srcH;
    } rows[] = {
        {"chunks and a tail", 600, 30, 600, 30},
        {"exactly two chunks", 512, 8, 512, 8},
        {"a source of other size", 700, 12, 300, 25},
        {"a source one column wide", 300, 4, 1, 4},
        {"a source one row high", 300, 4, 300, 1},
    };
    for (const auto& row : rows) {
        // The messages of checkRandomRows give just the pixel, so the name tells which sizes
        // failed.
        SCOPED_TRACE(row.name);
        checkRandomRows<uint8_t>(row.w, row.h, row.srcW, row.srcH);
        checkRandomRows<uint16_t>(row.w, row.h, row.srcW, row.srcH);
        checkRandomRows<int16_t>(row.w, row.h, row.srcW, row.srcH);
    }
}

TEST(LutRemap, WideSamplesDoNotOverflow)
{
    LookUpTableVGA t = emptyVga();
    // Source position (20.5, 20.5) gives each of the four neighbours the weight 64. The other two
    // entries have no fraction and copy one sample.
    setEntry(t, 10, 10, fx(20, 8), fx(20, 8));
    setEntry(t, 11, 10, fx(22, 0), fx(20, 0));
    setEntry(t, 12, 10, fx(23, 0), fx(20, 0));

    cImg s32 = zeroImage(cImgType::SInt32, W, H);
    // Four equal samples must come back unchanged. Their weighted sum is 2147483000 * 256, far
    // beyond 32 bits, so the sum has to be formed in a wider type.
    for (int y : {20, 21})
        for (int x : {20, 21})
            put<int32_t>(s32, x, y, 2147483000);
    cImg d32 = zeroImage(cImgType::SInt32, W, H);
    ASSERT_TRUE(t.remap(s32, d32));
    EXPECT_EQ(at<int32_t>(d32, 10, 10), 2147483000);

    // 64-bit samples count their low 32 bits as a signed value.
    cImg s64 = zeroImage(cImgType::SInt64, W, H);
    // The low 32 bits are 5.
    put<int64_t>(s64, 22, 20, (int64_t(1) << 32) + 5);
    // The low 32 bits are all ones, which is -1 as a signed value. This sample is also the right
    // neighbour of the one before, where it has weight 0.
    put<int64_t>(s64, 23, 20, (int64_t(7) << 32) - 1);
    cImg d64 = zeroImage(cImgType::SInt64, W, H);
    ASSERT_TRUE(t.remap(s64, d64));
    EXPECT_EQ(at<int64_t>(d64, 11, 10), 5);
    EXPECT_EQ(at<int64_t>(d64, 12, 10), -1);
}

TEST(LutRemap, RefusalsLeaveTheDestinationUntouched)
{
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    LookUpTableVGA t = emptyVga();
    struct Row
    {
        const char* what;
        cImgType::ImageTypes srcType;
        int srcW, srcH;
        cImgType::ImageTypes dstType;
        int dstW, dstH;
        // Whether the refusal writes an error line. Of these rows, the size that does not match
        // the table does; an unsuitable type or destination is refused silently.
        bool traced;
    };
    const Row rows[] = {
        {"quarter-size source", cImgType::UInt8, 320, 240, cImgType::UInt8, 320, 240, true},
        {"Float32 source", cImgType::Float32, W, H, cImgType::Float32, W, H, false},
        {"RGB24 source", cImgType::RGB24, W, H, cImgType::RGB24, W, H, false},
        {"dst of another size", cImgType::UInt16, W, H, cImgType::UInt16, W, H - 1, false},
        {"dst of another type", cImgType::UInt16, W, H, cImgType::SInt16, W, H, false},
    };
    for (const Row& row : rows) {
        // The capture spans all rows, so lines of the row before must go first.
        trace.clear();
        // RGB24 needs three channels. It is refused here because it has its own entry point,
        // remapRgb24.
        const cImg src = zeroImage(row.srcType, row.srcW, row.srcH, row.srcType == cImgType::RGB24 ? 3 : 1);
        cImg dst = zeroImage(row.dstType, row.dstW, row.dstH, row.dstType == cImgType::RGB24 ? 3 : 1);
        *dst.getLine<uint8_t>(0) = 0x5A;
        EXPECT_FALSE(t.remap(src, dst)) << row.what;
        EXPECT_EQ(*dst.getConstLine<uint8_t>(0), 0x5A) << row.what;
        // The destination must not be given another size on the way to the refusal either.
        EXPECT_EQ(int(dst.getWidth()), row.dstW) << row.what;
        const QStringList lines = trace.textsOf(kvarscope::tracer(kvarscope::ETrace::LutError));
        if (row.traced) {
            ASSERT_EQ(lines.size(), 1) << row.what;
            // The numbers after "Expected" are the size of the image passed in, those after
            // "Actual" the size of the two maps.
            EXPECT_TRUE(lines[0].contains("LuTs have wrong format. Expected width: 320 height: 240; Actual "
                                          "widthX|widthY: 640|640 heightX|heightY: 480|480"))
                << lines[0].toStdString();
        } else {
            EXPECT_TRUE(lines.isEmpty()) << row.what;
        }
    }
}

TEST(LutRemap, Rgb24RemapsEachByte)
{
    LookUpTableVGA t = emptyVga();
    // Source position (40.5, 30) takes half of each pixel: (10 + 20) / 2 = 15 and (200 + 100) / 2
    // = 150, while 255 stays 255.
    setEntry(t, 5, 5, fx(40, 8), fx(30, 0));
    // Rejected twice over: column 639 has no right neighbour and is 633 columns away.
    setEntry(t, 6, 5, fx(639, 0), fx(30, 0));
    cImg src = zeroImage(cImgType::RGB24, W, H, 3);
    const uint8_t left[3] = {10, 200, 255};
    const uint8_t right[3] = {20, 100, 255};
    std::memcpy(src.getPixel<uint8_t>(40, 30), left, 3);
    std::memcpy(src.getPixel<uint8_t>(41, 30), right, 3);
    cImg dst = zeroImage(cImgType::RGB24, W, H, 3);
    // Nonzero bytes, so that the zeros expected below must have been written.
    std::memset(dst.getPixel<uint8_t>(6, 5), 9, 3);
    ASSERT_TRUE(t.remapRgb24(src, dst));
    const uint8_t* out = dst.getConstPixel<uint8_t>(5, 5);
    EXPECT_EQ(out[0], 15);
    EXPECT_EQ(out[1], 150);
    EXPECT_EQ(out[2], 255);
    const uint8_t* none = dst.getConstPixel<uint8_t>(6, 5);
    // The OR is 0 just when the three bytes are 0.
    EXPECT_EQ(none[0] | none[1] | none[2], 0);
    EXPECT_FALSE(t.remapRgb24(zeroImage(cImgType::UInt8, W, H), dst));
}

TEST(LutRemap, MergedWeightsSumTo256ForEveryFraction)
{
    LookUpTableVGA t = emptyVga();
    // The low four bits of f are the column fraction and the high four the row fraction, so the
    // 256 entries of row 100 cover each pair once. f = 37 gives fx 5 and fy 2 with the weights
    // 154, 70, 22 and 10.
    for (int f = 0; f < 256; ++f)
        setEntry(t, 100 + f, 100, fx(100 + f, f & 15), fx(100, f >> 4));
    setEntry(t, 10, 10, 0xFFFF, fx(10, 0));
    t.buildMergedMap();
    const cImg& m = t.mergedMap();
    // One line of six values for each output pixel: x0, y0 and the four weights. Line r * W + c
    // belongs to pixel (c, r).
    ASSERT_EQ(m.getWidth(), 6u);
    ASSERT_EQ(int(m.getHeight()), W * H);
    for (int f = 0; f < 256; ++f) {
        const int32_t* e = m.getConstLine<int32_t>(unsigned(100 * W + 100 + f));
        EXPECT_EQ(e[0], 100 + f);
        EXPECT_EQ(e[1], 100);
        EXPECT_EQ(e[2] + e[3] + e[4] + e[5], 256) << "fx " << (f & 15) << " fy " << (f >> 4);
        // The last weight belongs to the neighbour right and below, 10 for f = 37.
        EXPECT_EQ(e[5], (f & 15) * (f >> 4));
    }
    const int32_t* none = m.getConstLine<int32_t>(unsigned(10 * W + 10));
    // No source is a column that no image can contain, with the row and the weights at 0.
    EXPECT_EQ(none[0], 0x7FFFFFFF);
    EXPECT_EQ(none[1] | none[2] | none[3] | none[4] | none[5], 0);
}

TEST(LutRemap, DisplacementsAndSharedCopies)
{
    LookUpTableVGA t = emptyVga();
    // A displacement is the source position minus the pixel's own: 152 / 16 - 7 = 2.5 and 124 / 16
    // - 9 = -1.25. Both are whole sixteenths, so they come back exactly.
    setEntry(t, 7, 9, unsigned(16 * (7 + 2.5)), unsigned(16 * (9 - 1.25)));
    EXPECT_DOUBLE_EQ(t.displacement(0, 7, 9), 2.5);
    EXPECT_DOUBLE_EQ(t.displacement(1, 7, 9), -1.25);
    // An entry without source gets no special treatment here: 0xFFFF / 16 = 4095.9375.
    EXPECT_DOUBLE_EQ(t.displacement(0, 8, 9), 4095.9375 - 8);

    LookUpTableVGA copy = t;
    // Compares addresses, not contents: until one of them is written, both tables use the same map
    // memory.
    EXPECT_EQ(copy.map(0).getConstLine<uint16_t>(0), t.map(0).getConstLine<uint16_t>(0));
    // The write must give the copy a map of its own, or t would change with it.
    copy.setDisplacement(0, -3.0, 7, 9);
    EXPECT_DOUBLE_EQ(copy.displacement(0, 7, 9), -3.0);
    EXPECT_DOUBLE_EQ(t.displacement(0, 7, 9), 2.5);

    // The flag is set by hand, without a map being built, just to see that each change of the
    // limits clears it.
    t.setMergedMapValid(true);
    t.setRowDeviationLimit(100);
    EXPECT_FALSE(t.isMergedMapValid());
    t.setMergedMapValid(true);
    t.resetLimits();
    EXPECT_EQ(t.rowDeviationLimit(), 60);
    EXPECT_FALSE(t.isMergedMapValid());

    LookUpTableDevel devel(W, H);
    ASSERT_TRUE(devel.copyDisplacements(t));
    EXPECT_FLOAT_EQ(float(devel.displacement(0, 7, 9)), 2.5f);
    // Both tables need the same size for the displacements to be copied.
    EXPECT_FALSE(LookUpTableDevel(10, 10).copyDisplacements(t));
}

TEST(LutRemap, PackedTableSamplesNearestAndClipsToZero)
{
    LookUpTableQVGA t;
    const int w = LookUpTableQVGA::kWidth;
    const int h = LookUpTableQVGA::kHeight;
    // With displacement 0 everywhere each pixel samples itself, and the rows below change eight of
    // them.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            t.setDisplacement(0, 0, x, y);
            t.setDisplacement(1, 0, x, y);
        }
    struct Row
    {
        int c, r, dx, dy;
        int expected;
    };
    cImg src = zeroImage(cImgType::UInt8, w, h);
    put<uint8_t>(src, 12, 7, 42);
    put<uint8_t>(src, 0, 0, 99);
    // (10, 10) and (11, 11) both lead to (12, 7). -128 on either axis gives 0. Column 3 - 4 = -1,
    // column 316 + 4 = 320 and row 238 + 2 = 240 are just outside, while (2, 2) leads to the
    // corner (0, 0), which still counts.
    const Row rows[] = {
        {10, 10, 2, -3, 42},  {11, 11, 1, -4, 42}, {5, 5, -128, 0, 0}, {6, 5, 0, -128, 0},
        {3, 3, -4, 0, 0},     {316, 3, 4, 0, 0},   {3, 238, 0, 2, 0},  {2, 2, -2, -2, 99},
    };
    for (const Row& row : rows) {
        t.setDisplacement(0, row.dx, row.c, row.r);
        t.setDisplacement(1, row.dy, row.c, row.r);
    }
    cImg dst = zeroImage(cImgType::UInt8, w, h);
    ASSERT_TRUE(t.remap(src, dst));
    for (const Row& row : rows)
        EXPECT_EQ(at<uint8_t>(dst, row.c, row.r), row.expected) << row.c << "," << row.r;
    EXPECT_EQ(at<uint8_t>(dst, 12, 7), 42);

    cImg wide = zeroImage(cImgType::UInt16, w, h);
    // This table takes 8-bit images and refuses 16-bit ones.
    EXPECT_FALSE(t.remap(wide, wide));
}

TEST(LutRemap, MergedAndDirectFloatRemapAgree)
{
    const int w = 40, h = 30;
    LookUpTableDevel t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // On the grid, off the grid, out at every side and a NaN.
            const int k = (x * 7 + y * 3) % 9;
            // 7 and 9 have no common factor, so nine neighbouring pixels of a row get the nine
            // different offsets. Pixel (0, 0) gets the first one, no displacement.
            const float offs[9][2] = {{0, 0},     {1, 2},     {0.5f, 0.25f}, {-100, 0},  {0, -100},
                                      {1000, 0}, {0, 1000}, {-0.3f, 70.f}, {NAN, 0.f}};
            t.setDisplacement(0, offs[k][0], x, y);
            t.setDisplacement(1, offs[k][1], x, y);
        }
    t.setRowDeviationLimit(65);
    // The samples differ between neighbours and reach 1000 + 97 * 39 + 1013 * 29 = 34160, which
    // fits 16 bits but not a signed 16-bit value.
    cImg src = zeroImage(cImgType::UInt16, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            put<uint16_t>(src, x, y, 1000 + 97 * x + 1013 * y);
    cImg direct = zeroImage(cImgType::UInt16, w, h);
    // No merged map is marked valid yet, so this run works from the displacements themselves.
    ASSERT_TRUE(t.remap(src, direct));
    EXPECT_EQ(at<uint16_t>(direct, 0, 0), at<uint16_t>(src, 0, 0)) << "a position on the grid copies p00";
    t.buildMergedMap();
    // Set after building, so that the second remap uses the merged map.
    t.setMergedMapValid(true);
    cImg merged = zeroImage(cImgType::UInt16, w, h);
    ASSERT_TRUE(t.remap(src, merged));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(at<uint16_t>(merged, x, y), at<uint16_t>(direct, x, y)) << x << "," << y;

    // A far position is tested before it is cut to 16 bits.
    LookUpTableDevel far(w, h);
    // Cut to 16 bits, 65539 would become 3, a column that exists in this image.
    far.setDisplacement(0, 65536.0 + 3, 0, 0);
    far.setDisplacement(1, 0, 0, 0);
    far.buildMergedMap();
    // This merged map has 16-bit entries, unlike the 32-bit ones of the VGA table, so its mark for
    // no source is 0xFFFF.
    EXPECT_EQ(far.mergedMap().getConstLine<uint16_t>(0)[0], 0xFFFF);
}

TEST(LutFiles, SingleAxisReaderChoosesTheMapByName)
{
    QTemporaryDir dir;
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    // A file of the exact size: 640 * 480 entries of two bytes. The first and last entries are the
    // ones given values.
    QByteArray bytes(W * H * 2, '\0');
    // The high byte comes first, so these two must read as 0x1234.
    bytes[0] = char(0x12);
    bytes[1] = char(0x34);
    bytes[bytes.size() - 2] = char(0xFF);
    bytes[bytes.size() - 1] = char(0xFE);
    // The file is closed when f goes out of scope, so its bytes are on disk before the returned
    // path is used.
    auto write = [&](const QString& name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    };
    struct Row
    {
        const char* name;
        int index;
    };
    // The letter before the suffix chooses the map; left and right make no difference.
    for (const Row& row : {Row{"leftx.vgalut", 0}, Row{"rightx.vgalut", 0}, Row{"lefty.vgalut", 1}}) {
        LookUpTableVGA t = emptyVga();
        ASSERT_TRUE(t.load(write(row.name, bytes))) << row.name;
        EXPECT_EQ(*t.map(row.index).getConstPixel<uint16_t>(0, 0), 0x1234) << row.name;
        EXPECT_EQ(*t.map(row.index).getConstPixel<uint16_t>(W - 1, H - 1), 0xFFFE) << row.name;
        // The other map keeps its fill, so one load changes one axis and a full table takes two
        // files.
        EXPECT_EQ(*t.map(1 - row.index).getConstPixel<uint16_t>(0, 0), 0xFFFF) << row.name;
    }
    EXPECT_TRUE(trace.textsOf(kvarscope::tracer(kvarscope::ETrace::LutError)).isEmpty());

    // The suffix is compared with its case, so this name is refused although the content is good.
    const QString upper = write("LEFTX.VGALUT", bytes);
    const QString shortFile = write("shortx.vgalut", bytes.left(bytes.size() - 1));
    struct Refusal
    {
        QString name;
        QString line;
    };
    const Refusal refusals[] = {
        {upper, "Wrong filename format. Expected suffix: x.vgalut or y.vgalut\tActual: " + upper},
        {shortFile, "File: " + shortFile + " has incorrect filesize (expected: 614400 actual: 614399)."},
        {dir.filePath("missingx.vgalut"), "File: " + dir.filePath("missingx.vgalut") + " doesn't exist."},
    };
    for (const Refusal& r : refusals) {
        trace.clear();
        LookUpTableVGA t = emptyVga();
        EXPECT_FALSE(t.load(r.name));
        // The content begins with 0x1234, so a reader that filled the map before checking the size
        // would show here.
        EXPECT_EQ(*t.map(0).getConstPixel<uint16_t>(0, 0), 0xFFFF);
        const QStringList lines = trace.textsOf(kvarscope::tracer(kvarscope::ETrace::LutError));
        ASSERT_EQ(lines.size(), 1) << r.name.toStdString();
        EXPECT_TRUE(lines[0].contains(r.line)) << lines[0].toStdString();
    }
}

TEST(LutFiles, PackedReaderSplitsEachWordIntoTwoPixels)
{
    QTemporaryDir dir;
    QByteArray bytes(LookUpTableQVGA::kWidth * LookUpTableQVGA::kHeight * 2, '\0');
    // P = (1, -1), Q = (-2, 3); then a pair of invalid pixels.
    const char pair[8] = {0x03, char(0xFE), char(0xFF), 0x01, char(0x80), char(0x80), char(0x80), char(0x80)};
    // Each four bytes describe two pixels, which makes 320 * 240 * 2 = 153600 bytes for the whole
    // table.
    std::memcpy(bytes.data(), pair, sizeof pair);
    const QString name = dir.filePath("left.lut");
    {
        // The block closes the file, so the buffered bytes are written before load opens it.
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    LookUpTableQVGA t;
    ASSERT_TRUE(t.load(name));
    const double expected[4][2] = {{1, -1}, {-2, 3}, {-128, -128}, {-128, -128}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(t.displacement(0, i, 0), expected[i][0]) << i;
        EXPECT_EQ(t.displacement(1, i, 0), expected[i][1]) << i;
    }
    // Zero bytes mean no displacement, not an invalid pixel.
    EXPECT_EQ(t.displacement(0, 5, 0), 0);

    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    // A file that is too long is refused like one that is too short.
    QFile::resize(name, bytes.size() + 4);
    EXPECT_FALSE(t.load(name));
    const QStringList lines = trace.textsOf(kvarscope::tracer(kvarscope::ETrace::LutError));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("(expected: 153600 actual: 153604)")) << lines[0].toStdString();
}
