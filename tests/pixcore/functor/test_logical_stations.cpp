// The logical and bit-shift stations and their functors: and, or, xor of two
// images, with a constant (narrowed by its low bits) or a colour, not, the
// shifts with their defined counts, refused kinds and the result's pitch.

#include "basecore/cRect.h"
#include "pixcore/cAndCFunctor.h"
#include "pixcore/cAndCRGBFunctor.h"
#include "pixcore/cAndImagesFunctor.h"
#include "pixcore/cLShiftCFunctor.h"
#include "pixcore/cLShiftCRGBFunctor.h"
#include "pixcore/cNotFunctor.h"
#include "pixcore/cOrCFunctor.h"
#include "pixcore/cOrCRGBFunctor.h"
#include "pixcore/cOrImagesFunctor.h"
#include "pixcore/cRShiftCFunctor.h"
#include "pixcore/cRShiftCRGBFunctor.h"
#include "pixcore/cXorCFunctor.h"
#include "pixcore/cXorCRGBFunctor.h"
#include "pixcore/cXorImagesFunctor.h"

#include "maskStations.h"
#include "maskTestImages.h"

#include "basecore/cDataValObj.h"

#include <gtest/gtest.h>

using namespace masktest;

namespace {

// A 7 x 3 image whose values vary with column, row, channel and seed, so a misplaced pixel or
// swapped channel shows. The modulo keeps values within 0 to 255, which fits each type used here.
// With seed 1, pixel (3, 1) of channel 0 is 111 + 91 + 17 = 219.
cImg pattern(cImgType::ImageTypes i_type, unsigned i_seed = 0)
{
    return imageOf(i_type, 7, 3, [=](unsigned x, unsigned y, unsigned c) {
        return double((x * 37 + y * 91 + c * 53 + i_seed * 17) % 256);
    });
}

TEST(LogicalStations, TwoImagesCombineBitByBit)
{
    struct Row { const char* path; double want; };
    // 0xF0 is 11110000 and 0x3C is 00111100, so the operands meet in all four bit combinations:
    // and gives 00110000, or gives 11111100, xor gives 11001100. No two operations share a result.
    const Row rows[] = {{"ipp/image/logical/and", 0x30}, {"ipp/image/logical/or", 0xFC}, {"ipp/image/logical/xor", 0xCC}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        StationRun s(r.path, "{}", true);
        const cImg out = s.run(uniform(cImgType::UInt8, 0xF0), uniform(cImgType::UInt8, 0x3C), 42);
        ASSERT_TRUE(out.isValid());
        EXPECT_EQ(valueAt(out, 4, 2), r.want);
        // The stamp handed to the run has to come out with the result.
        EXPECT_EQ(s.recorder->items().last().stamp, 42);
    }
    // The operands differ in both bytes, so the expected value needs the full 16 bits: 0x00FF ^
    // 0x0F0F = 0x0FF0.
    EXPECT_EQ(valueAt(cXorImagesFunctor()(uniform(cImgType::UInt16, 0x00FF), uniform(cImgType::UInt16, 0x0F0F)), 0), 0x0FF0);
}

TEST(LogicalStations, AnImageWithItselfAndEveryByteOfRgb32)
{
    // With equal operands, and and or return the operand and xor returns zero, so no expected
    // pixels need computing. The zero image is made 7 x 3 to match the pattern.
    for (cImgType::ImageTypes type : {cImgType::UInt8, cImgType::UInt16, cImgType::RGB24, cImgType::RGB32}) {
        SCOPED_TRACE(type);
        const cImg a = pattern(type);
        EXPECT_TRUE(samePixels(cAndImagesFunctor()(a, a), a));
        EXPECT_TRUE(samePixels(cOrImagesFunctor()(a, a), a));
        EXPECT_TRUE(samePixels(cXorImagesFunctor()(a, a), uniform(type, 0, 7, 3)));
    }
    // The seeds shift each value by 17 modulo 256, so the operands differ in each byte. At (3, 1),
    // channel 0, they are 219 and 236, and the xor is 55.
    const cImg a = pattern(cImgType::RGB32, 1), b = pattern(cImgType::RGB32, 2);
    const cImg x = cXorImagesFunctor()(a, b);
    // Goes through all four bytes, since the fourth is combined like the others. The values come
    // back as double, which has no xor, hence the casts.
    for (unsigned c = 0; c < 4; ++c)
        EXPECT_EQ(valueAt(x, 3, 1, c), double(unsigned(valueAt(a, 3, 1, c)) ^ unsigned(valueAt(b, 3, 1, c)))) << c;
    // In place: the second becomes second op first, its other holder keeps its pixels.
    cImg second = b;
    // The second argument is not const here, which selects the form that writes the result into
    // it. With a const second image, as in the next line, the result is returned instead.
    cOrImagesFunctor()(a, second);
    EXPECT_TRUE(samePixels(second, cOrImagesFunctor()(a, b)));
    EXPECT_TRUE(samePixels(b, pattern(cImgType::RGB32, 2)));
}

TEST(LogicalStations, TwoImageChecksInTheirOrder)
{
    // Type and size both differ, yet the message names the type: types are compared before sizes.
    EXPECT_EQ(messageOf([] { cAndImagesFunctor()(uniform(cImgType::UInt8, 1), uniform(cImgType::UInt16, 1, 9, 9)); }),
              "cAndImagesFunctor::operator (): Image types must be equal.");
    EXPECT_EQ(messageOf([] { cOrImagesFunctor()(uniform(cImgType::UInt8, 1), uniform(cImgType::UInt8, 1, 9, 9)); }),
              "cOrImagesFunctor::operator (): Image sizes must be equal.");
    // An empty image is reported as invalid before its type or size is compared with the other's.
    EXPECT_EQ(messageOf([] { cXorImagesFunctor()(cImg(), uniform(cImgType::UInt8, 1)); }),
              "cXorImagesFunctor::operator (): Invalid image.");
    // Valid images of equal type and size pass the earlier checks, so the refusal of the pixel
    // kind is reached last.
    EXPECT_EQ(messageOf([] { cXorImagesFunctor()(uniform(cImgType::Float32, 1), uniform(cImgType::Float32, 1)); }),
              "cXorImagesFunctor::operator (): Unsupported image format (Float32) or channel count (1).");
}

TEST(LogicalStations, ConstantsNarrowToThePixelByTheirLowBits)
{
    // The pixel values are doubles because a double holds each 32-bit integer exactly, signed or
    // unsigned, so one table serves all three types.
    struct Row
    {
        const char* name;
        cImgType::ImageTypes type;
        unsigned constant;
        double in, and_, or_, xor_;
    };
    // Traced: 0x1FF keeps its low byte 0xFF, and 0x5A ^ 0xFF = 0xA5. 65537 is 0x10001, so 16 bits
    // keep 1, while SInt32 uses all of it. With the top bit set, -1 & 0x80000001 is the bit
    // pattern of -2147483647, and -1 ^ 0x80000001 is 0x7FFFFFFE, or 2147483646.
    const Row rows[] = {
        {"UInt8 0x1FF acts as 0xFF", cImgType::UInt8, 0x1FF, 0x5A, 0x5A, 0xFF, 0xA5},
        {"UInt16 2^16 + 1 acts as 1", cImgType::UInt16, 65537, 0xFFFF, 1, 0xFFFF, 0xFFFE},
        {"SInt32 2^16 + 1 in full", cImgType::SInt32, 65537, 0x7FFFFFFF, 65537, 0x7FFFFFFF, 0x7FFFFFFF - 65537},
        {"SInt32 top bit as the signed value", cImgType::SInt32, 0x80000001u, -1, -2147483647.0, -1, 2147483646.0},
        {"default 0", cImgType::UInt8, 0, 0x77, 0, 0x77, 0x77},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const cImg in = uniform(r.type, r.in);
        cAndCFunctor a;
        cOrCFunctor o;
        cXorCFunctor x;
        a.constant = o.constant = x.constant = r.constant;
        EXPECT_EQ(valueAt(a(in), 2, 1), r.and_);
        EXPECT_EQ(valueAt(o(in), 2, 1), r.or_);
        EXPECT_EQ(valueAt(x(in), 2, 1), r.xor_);
        // The copy starts out sharing its pixels with the input, so the in-place call has to give
        // it pixels of its own before writing.
        cImg inPlace = in;
        a(inPlace);
        EXPECT_EQ(valueAt(inPlace, 2, 1), r.and_);
        EXPECT_EQ(valueAt(in, 2, 1), r.in); // the other holder keeps its pixels
    }
}

// With the constant left at 0, xor returns each pixel unchanged and and clears it. No parameters
// are passed, so this also pins the stations' defaults.
TEST(LogicalStations, DefaultConstantsCopyOrClear)
{
    const cImg in = pattern(cImgType::UInt16);
    StationRun xorStation("ipp/image/logical/xorWithConstant");
    EXPECT_TRUE(samePixels(xorStation.run(in), in));
    StationRun andStation("ipp/image/logical/andWithConstant");
    EXPECT_TRUE(samePixels(andStation.run(in), uniform(cImgType::UInt16, 0, 7, 3)));
}

TEST(LogicalStations, RedKeepsByteZeroAndTheFourth)
{
    const cImg in = uniform(cImgType::RGB32, 0xC3);
    // The default constant is opaque red, 255, 0, 0 with alpha 255. As a mask it keeps bytes 0 and
    // 3 and clears the two between.
    const cImg out = cAndCRGBFunctor()(in);
    EXPECT_EQ(valueAt(out, 1, 1, 0), 0xC3);
    EXPECT_EQ(valueAt(out, 1, 1, 1), 0);
    EXPECT_EQ(valueAt(out, 1, 1, 2), 0);
    EXPECT_EQ(valueAt(out, 1, 1, 3), 0xC3);
    cOrCRGBFunctor o;
    // A different single bit per component, so swapped channels would show: 0x80 becomes 0x81,
    // 0x82 and 0x84 in bytes 0, 1 and 2.
    o.constant = QColor(1, 2, 4);
    // Runs a copy of the functor, so the constant has to travel with it.
    const cImg rgb = cOrCRGBFunctor(o)(uniform(cImgType::RGB24, 0x80));
    for (unsigned c = 0; c < 3; ++c)
        EXPECT_EQ(valueAt(rgb, 0, 0, c), double(0x80 | (1 << c))) << c;
    cXorCRGBFunctor x;
    cImg inPlace = in;
    x(inPlace);
    // Xor with 255 inverts the byte: 0xC3 becomes 0x3C, in the alpha byte as well.
    EXPECT_EQ(valueAt(inPlace, 0, 0, 0), 0xC3 ^ 0xFF);
    EXPECT_EQ(valueAt(inPlace, 0, 0, 3), 0xC3 ^ 0xFF);
}

TEST(LogicalStations, NotTwiceGivesTheInputAndInvertsAlpha)
{
    cNotFunctor f;
    for (cImgType::ImageTypes type : {cImgType::UInt8, cImgType::RGB24, cImgType::RGB32}) {
        SCOPED_TRACE(type);
        const cImg in = pattern(type);
        // Inverting twice restores the input. The inner result is a temporary, so both calls use
        // the copying form.
        EXPECT_TRUE(samePixels(f(f(in)), in));
        cImg inPlace = in;
        f(inPlace);
        EXPECT_TRUE(samePixels(inPlace, f(in)));
    }
    const cImg rgba = uniform(cImgType::RGB32, 0x0F);
    StationRun s("ipp/image/logical/not");
    const cImg out = s.run(rgba);
    ASSERT_TRUE(out.isValid());
    // The fourth byte is inverted too, 0x0F to 0xF0; alpha is not spared.
    EXPECT_EQ(valueAt(out, 0, 0, 3), 0xF0);
}

// A station turns away a kind its input does not accept before calling its functor. The functor's
// own messages contain "operator ()", so their absence from the error lines shows that it did not
// run.
TEST(LogicalStations, RefusedKindsNeverReachTheFunctor)
{
    struct Row { const char* path; cImgType::ImageTypes type; };
    const Row rows[] = {{"ipp/image/logical/andWithConstant", cImgType::Float32},
                        {"ipp/image/logical/orWithConstant", cImgType::RGB24},
                        {"ipp/image/logical/orWithConstantRGB", cImgType::UInt8},
                        {"ipp/image/logical/shiftLeft", cImgType::SInt16},
                        {"ipp/image/logical/shiftLeftRGB", cImgType::UInt8}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        // A new run per row, so that error lines from an earlier row cannot count against this
        // one.
        StationRun s(r.path);
        EXPECT_FALSE(s.run(uniform(r.type, 1)).isValid());
        EXPECT_TRUE(s.lines.errors().filter(QStringLiteral("operator ()")).isEmpty());
    }
    // Called directly, without a station in front, the functor makes the check itself and throws.
    EXPECT_EQ(messageOf([] { cAndCFunctor()(uniform(cImgType::Float32, 1)); }),
              "cAndCFunctor::operator (): Unsupported image format (Float32) or channel count (1).");
    EXPECT_EQ(messageOf([] { cLShiftCRGBFunctor()(uniform(cImgType::UInt8, 1)); }),
              "cLShiftCRGBFunctor::operator (): Unsupported image format (UInt8) or channel count (1).");
    EXPECT_EQ(messageOf([] {
                  // A named, non-const image selects the in-place form, so this covers the check
                  // there; the two calls above pass temporaries and use the copying form.
                  cImg none;
                  cNotFunctor()(none);
              }),
              "cNotFunctor::operator (): Invalid image.");
}

TEST(LogicalStations, AViewInputGivesAResultWithItsOwnPitch)
{
    const cImg big = pattern(cImgType::UInt8);
    // The view covers 4 x 2 pixels starting at column 2, row 1 of the 7 x 3 image.
    const cImg view(big, false, cRect<int>(2, 1, 4, 2));
    // Precondition for the pitch comparison below: the view's rows must be spaced wider than its
    // four pixels, or a result with its own pitch could not be told apart.
    ASSERT_GT(view.getYPitch(), 4u);
    StationRun s("ipp/image/logical/xorWithConstant", "{constant = 255;}");
    cImg input = view;
    input.setName(QStringLiteral("frame"));
    input.setImgAttr(QStringLiteral("exposure"), new cDataValObj<double>(2.5, 0));
    const cImg out = s.run(input, 77);
    ASSERT_TRUE(out.isValid());
    EXPECT_EQ(out.getWidth(), 4u);
    EXPECT_EQ(out.getHeight(), 2u);
    EXPECT_LT(out.getYPitch(), view.getYPitch());
    // Pixels are looked up in the large image with the view's offset added. Result (0, 0) comes
    // from (2, 1), which holds 74 + 91 = 165, and 165 ^ 255 = 90.
    for (unsigned y = 0; y < 2; ++y)
        for (unsigned x = 0; x < 4; ++x)
            EXPECT_EQ(valueAt(out, x, y), double(unsigned(valueAt(big, x + 2, y + 1)) ^ 255u));
    // Name, attribute and stamp belong to the input frame and must reach the newly made result.
    EXPECT_EQ(out.getName(), QStringLiteral("frame"));
    EXPECT_NE(out.getImgAttr(QStringLiteral("exposure")), nullptr);
    EXPECT_EQ(s.recorder->items().last().stamp, 77);
}

// ---- shifts ----

TEST(ShiftStations, CountsAsTheyCome)
{
    struct Row
    {
        const char* name;
        bool left;
        cImgType::ImageTypes type;
        unsigned count;
        double in, out;
    };
    // Bits pushed past the width are lost: 3 << 15 is 0x18000, of which UInt16 keeps 0x8000. Right
    // shifts of SInt32 copy the sign bit, so -256 >> 4 is -16. From the width on, the result is 0,
    // except that a negative value shifted right has only sign bits left and gives -1.
    const Row rows[] = {
        {"count 0 left", true, cImgType::UInt8, 0, 0xA7, 0xA7},
        {"count 0 right", false, cImgType::SInt32, 0, -12345, -12345},
        {"right 4 of 0xF0", false, cImgType::UInt8, 4, 0xF0, 0x0F},
        {"left 4 of 0x0F", true, cImgType::UInt8, 4, 0x0F, 0xF0},
        {"left 4 of 0xFF loses bits", true, cImgType::UInt8, 4, 0xFF, 0xF0},
        {"UInt16 left 15", true, cImgType::UInt16, 15, 3, 0x8000},
        {"SInt32 right keeps the sign", false, cImgType::SInt32, 4, -256, -16},
        // Counts at or beyond the width: C leaves them undefined (x86 would
        // shift by the count modulo 32), the kit defines them.
        {"UInt8 left 8", true, cImgType::UInt8, 8, 0xFF, 0},
        {"UInt16 right 16", false, cImgType::UInt16, 16, 0xFFFF, 0},
        {"SInt32 left 32", true, cImgType::SInt32, 32, 1, 0},
        {"SInt32 right 33 of a negative", false, cImgType::SInt32, 33, -8, -1},
        {"SInt32 right 40 of a positive", false, cImgType::SInt32, 40, 8, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const cImg in = uniform(r.type, r.in);
        cLShiftCFunctor l;
        cRShiftCFunctor rs;
        // Both functors get the count, but only the one for the row's direction is run.
        l.constant = rs.constant = r.count;
        const cImg out = r.left ? l(in) : rs(in);
        EXPECT_EQ(valueAt(out, 1, 2), r.out);
        cImg inPlace = in;
        if (r.left)
            l(inPlace);
        else
            rs(inPlace);
        EXPECT_EQ(valueAt(inPlace, 1, 2), r.out);
    }
    // Without parameters the count is 0, so the station returns the pixels unchanged.
    StationRun s("ipp/image/logical/shiftLeft");
    const cImg in = pattern(cImgType::UInt16);
    EXPECT_TRUE(samePixels(s.run(in), in));
}

TEST(ShiftStations, RgbCountsPerByteFromTheColour)
{
    StationRun s("ipp/image/logical/shiftRightRGB");
    cObj* constant = s.station->getParams().getSubObject(QStringLiteral("constant"));
    ASSERT_NE(constant, nullptr);
    // A different count per component shows which one each byte takes: 0xFF becomes 0x7F, 0x3F and
    // 0x1F for counts 1, 2 and 3. RGB24 has no fourth byte, so the alpha count of 4 plays no part
    // until the RGB32 run.
    constant->setVariant(QVariant(QColor(1, 2, 3, 4)));
    const cImg out = s.run(uniform(cImgType::RGB24, 0xFF));
    ASSERT_TRUE(out.isValid());
    EXPECT_EQ(valueAt(out, 0, 0, 0), 0x7F);
    EXPECT_EQ(valueAt(out, 0, 0, 1), 0x3F);
    EXPECT_EQ(valueAt(out, 0, 0, 2), 0x1F);
    // The same station takes a second image of another kind; its fourth byte is shifted by the
    // colour's alpha, 0xFF >> 4 = 0x0F.
    const cImg rgba = s.run(uniform(cImgType::RGB32, 0xFF), 11);
    EXPECT_EQ(valueAt(rgba, 0, 0, 3), 0x0F);
    // The default red: 255 on byte 0 and on alpha, 0 elsewhere.
    const cImg red = cLShiftCRGBFunctor()(uniform(cImgType::RGB32, 0x81));
    // A count of 255 is beyond the eight bits of a byte and clears it, while a count of 0 keeps
    // 0x81.
    EXPECT_EQ(valueAt(red, 2, 1, 0), 0);
    EXPECT_EQ(valueAt(red, 2, 1, 1), 0x81);
    EXPECT_EQ(valueAt(red, 2, 1, 2), 0x81);
    EXPECT_EQ(valueAt(red, 2, 1, 3), 0);
    cRShiftCRGBFunctor r;
    r.constant = QColor(1, 1, 1);
    cImg inPlace = uniform(cImgType::RGB24, 0x80);
    r(inPlace);
    // The byte is shifted as unsigned: 0x80 >> 1 is 0x40, with no sign bit copied in.
    EXPECT_EQ(valueAt(inPlace, 0, 0, 2), 0x40);
}

} // namespace
