// The kit-based range routines: the fixed-point constant, the block
// pipeline against whole-image kit calls, the display copies between colour
// layouts in every row form, and the in-place Float32 form.
#include "test_convertSupport.h"

#include "pixcore/cImg.h"

#include "basecore/cRect.h"
#include "pixcore/scaleRange.h"

#include "convert/floatRows.h"
#include "convert/rgbaRows.h"

#include <ipp/ippcc.h>
#include <ipp/ippi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

using namespace convtest;

namespace {

// The factor is approximated by an integer multiplier and a right shift: m doubles and e drops by
// one until m * f reaches the limit. For 2.55 and limit 128, m = 32 gives 81.6 and m = 64 gives
// 163.2, so it stops at 64 with e = -6.
TEST(FixedPointFactor, DoublesUntilTheLimitIsReached)
{
    struct Row { const char* name; double f; unsigned int limit; int m, e; };
    // The last three rows hold the loop's edges: a factor at or above the limit needs no doubling,
    // and a zero factor, which could never reach it, stops at 2^30 before the int would overflow.
    const Row rows[] = {
        {"16 bit, 255 / 65535", 255.0 / 65535.0, 32768, 1 << 24, -24},
        {"8 bit, 255 / 100", 2.55, 128, 64, -6},
        {"8 bit, 255 / 127", 255.0 / 127.0, 128, 64, -6},
        {"factor above the limit", 300.0, 128, 1, 0},
        {"factor at the limit", 128.0, 128, 1, 0},
        {"zero factor stops", 0.0, 128, 1 << 30, -30},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        int m = 1, e = 0;
        fixedPointFactor(r.f, r.limit, m, e);
        EXPECT_EQ(m, r.m);
        EXPECT_EQ(e, r.e);
    }
}

cImg ramp16(unsigned int w, unsigned int h)
{
    // The product wraps at 16 bits. Since 7919 is odd, the first 65536 pixels all get different
    // values, and neighbours lie far apart.
    return makeImg<unsigned short>(cImgType::UInt16, w, h, 1,
                                   [w](unsigned x, unsigned y, unsigned) { return static_cast<unsigned short>((x + y * w) * 7919u); });
}

// The same steps as whole-image kit calls on a full working copy.
std::vector<unsigned char> uint16ToUInt8ByWholeImage(const cImg& src, const cRange<double>& in, const cRange<double>& out)
{
    // The buffers are packed, so the 16-bit working copy steps w * 2 bytes per row and the 8-bit
    // result w, while the source keeps its own pitch. That lets the same function read views.
    const int w = int(src.getWidth()), h = int(src.getHeight());
    std::vector<Ipp16u> work(size_t(w) * h);
    std::vector<Ipp8u> dst(size_t(w) * h);
    const IppiSize roi{w, h};
    const int ws = w * 2;
    // Clamping comes first so that the subtraction below cannot go under zero and the largest
    // product is the one for the input maximum.
    ippiThreshold_LTValGTVal_16u_C1R(src.getConstLine<Ipp16u>(0), int(src.getYPitch()), work.data(), ws, roi,
                                     Ipp16u(in.getMin()), Ipp16u(in.getMin()), Ipp16u(in.getMax()), Ipp16u(in.getMax()));
    ippiSubC_16u_C1IRSfs(Ipp16u(in.getMin()), work.data(), ws, roi, 0);
    const double f = (out.getMax() - out.getMin()) / (in.getMax() - in.getMin());
    int m = 1, e = 0;
    // For 1000..50000 onto 10..250 the factor is 240 / 49000, which gives m = 2^23 and the
    // multiplier 41087. The top input becomes 49000 * 41087 / 2^23, rounded to 240, and the add
    // makes it 250.
    fixedPointFactor(f, 32768, m, e);
    // The limit of 32768 leaves m * f below 65536 for the factors used here, so the truncated
    // multiplier fits 16 bits with its top bit set, which keeps the most precision.
    ippiMulC_16u_C1IRSfs(Ipp16u(std::trunc(m * f)), work.data(), ws, roi, -e);
    ippiAddC_16u_C1IRSfs(Ipp16u(out.getMin()), work.data(), ws, roi, 0);
    // The conversion saturates, so a sum above 255 ends at 255 instead of wrapping.
    ippiConvert_16u8u_C1R(work.data(), ws, dst.data(), w, roi);
    return dst;
}

// The 37 rows do not divide by 16, so the narrow image also ends in a block of 5 rows after two
// full ones.
TEST(ScaleRangeBlocks, UInt16ToUInt8MatchesWholeImageKitCalls)
{
    // Narrow rows go 16 to a block, very wide ones one at a time.
    for (unsigned int width : {301u, 20000u}) {
        SCOPED_TRACE(width);
        const cImg src = ramp16(width, 37);
        const cRange<double> in(1000, 50000), out(10, 250);
        cImg dst(cImgType::UInt8, width, 37, 1);
        ASSERT_TRUE(scaleRangeUInt16ToUInt8(src, dst, in, out));
        EXPECT_EQ(pixelBytes(dst), uint16ToUInt8ByWholeImage(src, in, out));
        // The routine also has to record the output range on the destination, not just write its
        // pixels.
        EXPECT_EQ(dst.getRange(), out);
    }
}

// The one-pass row against the kit's steps: clamps at either end, shifts
// below, inside and above the 16-bit lanes' span (14, 20, 24, 26), sums
// past 255 after the add, and the unclamped full range; every tail length of
// the vector row, in an image and in a view with padding on both sides.
TEST(ScaleRangeBlocks, UInt16ToUInt8RowsOfEveryTailMatchKitCalls)
{
    // The shift follows from the factor. 100..200 onto 0..255 has the factor 2.55, which passes
    // 32768 at m = 2^14, while 0..65535 onto 200..255 has 55 / 65535 and needs 2^26.
    struct Case { const char* name; double in0, in1, out0, out1; };
    const Case cases[] = {
        {"12-bit camera range", 0, 4095, 0, 255},
        {"clamp both ends, offset", 1000, 50000, 10, 250},
        {"full range, no clamp", 0, 65535, 0, 255},
        {"narrow input, shift 14", 100, 200, 0, 255},
        {"add past 255", 0, 4095, 100, 400},
        {"output beyond bytes", 0, 65535, 0, 1000},
        {"small offset, shift 26", 0, 65535, 200, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cRange<double> in(c.in0, c.in1), out(c.out0, c.out1);
        for (unsigned int width = 1; width <= 67; ++width) {
            SCOPED_TRACE(width);
            // The multipliers and the exclusive or scatter the values over the 16-bit range, so
            // neighbouring lanes differ and a lane written to the wrong place shows.
            const cImg big = makeImg<unsigned short>(cImgType::UInt16, width + 3, 5, 1, [](unsigned x, unsigned y, unsigned) {
                return static_cast<unsigned short>((x * 2671u + y * 40503u) ^ (x << 9));
            });
            // The view leaves two pixels before each row, one after it and a row above and below.
            // Its pitch is therefore larger than its width, and reading past the row picks up
            // other values.
            const cImg view(big, false, cRect<int>(2, 1, int(width), 3));
            for (const cImg* src : {&big, &view}) {
                cImg dst(cImgType::UInt8, src->getWidth(), src->getHeight(), 1);
                ASSERT_TRUE(scaleRangeUInt16ToUInt8(*src, dst, in, out));
                ASSERT_EQ(pixelBytes(dst), uint16ToUInt8ByWholeImage(*src, in, out));
            }
        }
    }
}

// Every 16-bit value once, through ranges whose shifts cover the vector rows'
// span (16 to 24 and either side) and whose products meet exact ties
// (32768 onto bytes is 127.5), against the kit's separate steps.
TEST(ScaleRangeBlocks, EveryUInt16ValueMapsAsTheKitStepsDo)
{
    // At factor 3/4 the multiplier is 49152 with shift 16: input 2 gives 1.5 and rounds to 2,
    // input 6 gives 4.5 and rounds to 4. A row that rounded halves upwards would differ at 6.
    struct Case { const char* name; double in0, in1, out0, out1; };
    const Case cases[] = {
        {"full range onto bytes, shift 24, ties", 0, 65535, 0, 255},
        {"12-bit camera range, shift 20", 0, 4095, 0, 255},
        {"shift 16, ties (factor 3/4)", 0, 340, 0, 255},
        {"shift 16, sums past 16 bits after the add", 0, 65535, 60000, 120000},
        {"shift 17 with an offset", 0, 1000, 3, 258},
        {"clamp both ends, add past 255", 1000, 50000, 100, 400},
        {"narrow input, shift 14", 100, 200, 0, 255},
        {"small offset, shift 26", 0, 65535, 200, 255},
    };
    // Pixel x, y holds y * 256 + x, so the position in the packed result is the input value itself
    // and a failure names the value that went wrong.
    const cImg src = makeImg<unsigned short>(cImgType::UInt16, 256, 256, 1, [](unsigned x, unsigned y, unsigned) {
        return static_cast<unsigned short>(y * 256u + x);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cRange<double> in(c.in0, c.in1), out(c.out0, c.out1);
        cImg dst(cImgType::UInt8, 256, 256, 1);
        ASSERT_TRUE(scaleRangeUInt16ToUInt8(src, dst, in, out));
        const std::vector<unsigned char> got = pixelBytes(dst), want = uint16ToUInt8ByWholeImage(src, in, out);
        for (std::size_t v = 0; v < got.size(); ++v)
            ASSERT_EQ(int(got[v]), int(want[v])) << "value " << v;
    }
}

TEST(ScaleRangeBlocks, Float32ToUInt8MatchesWholeImageKitCalls)
{
    const unsigned int w = 129, h = 40;
    // The cosine swings to 1.3 on either side, beyond -0.8 and 0.9, so both clamps take effect.
    const cImg src = makeImg<float>(cImgType::Float32, w, h, 1,
                                    [](unsigned x, unsigned y, unsigned) { return std::cos(x * 0.1f + y * 0.7f) * 1.3f; });
    const cRange<double> in(-0.8, 0.9), out(3, 250);
    cImg dst(cImgType::UInt8, w, h, 1);
    ASSERT_TRUE(scaleRangeFloat32ToUInt8(src, dst, in, out));

    std::vector<Ipp32f> work(size_t(w) * h);
    std::vector<Ipp8u> want(size_t(w) * h);
    const IppiSize roi{int(w), int(h)};
    const int ws = int(w) * 4;
    ippiThreshold_LTValGTVal_32f_C1R(src.getConstLine<Ipp32f>(0), int(src.getYPitch()), work.data(), ws, roi, float(-0.8),
                                     float(-0.8), float(0.9), float(0.9));
    ippiSubC_32f_C1IR(float(-0.8), work.data(), ws, roi);
    // The step divides by input units per output unit, 1.7 / 247. Multiplying by the inverse could
    // differ in the last bit and move a value near a half to the other integer.
    ippiDivC_32f_C1IR(float((0.9 - -0.8) / (250.0 - 3.0)), work.data(), ws, roi);
    ippiAddC_32f_C1IR(3.0f, work.data(), ws, roi);
    ippiConvert_32f8u_C1R(work.data(), ws, want.data(), int(w), roi, ippRndNear);
    EXPECT_EQ(pixelBytes(dst), want);
}

// Clamp and subtraction act on each colour channel before the grey is formed, and the scaling acts
// on the grey. Clamping the grey instead would give other results for coloured pixels with a
// channel outside 20..230.
TEST(ScaleRangeBlocks, RGB24ToUInt8MatchesWholeImageKitCalls)
{
    const unsigned int w = 77, h = 35;
    const cImg src = makeImg<unsigned char>(cImgType::RGB24, w, h, 3, [](unsigned x, unsigned y, unsigned c) {
        return static_cast<unsigned char>((x * 13 + y * 29 + c * 101) & 0xff);
    });
    const cRange<double> in(20, 230), out(0, 255);
    cImg dst(cImgType::UInt8, w, h, 1);
    ASSERT_TRUE(scaleRangeRGB24ToUInt8(src, dst, in, out));

    std::vector<Ipp8u> work(size_t(w) * h * 3), want(size_t(w) * h);
    const IppiSize roi{int(w), int(h)};
    const Ipp8u lo[3] = {20, 20, 20}, hi[3] = {230, 230, 230};
    ippiThreshold_LTValGTVal_8u_C3R(src.getConstLine<Ipp8u>(0), int(src.getYPitch()), work.data(), int(w) * 3, roi, lo, lo, hi, hi);
    ippiSubC_8u_C3IRSfs(lo, work.data(), int(w) * 3, roi, 0);
    ippiRGBToGray_8u_C3C1R(work.data(), int(w) * 3, want.data(), int(w), roi);
    // With 8-bit data the limit is 128, so the multiplier stays below 256. Here 255 / 210 gives m
    // = 128 and multiplier 155, and the full grey of 210 becomes 210 * 155 / 128, rounded to 254
    // and not 255.
    int m = 1, e = 0;
    const double f = 255.0 / 210.0;
    fixedPointFactor(f, 128, m, e);
    ippiMulC_8u_C1IRSfs(Ipp8u(std::trunc(m * f)), want.data(), int(w), roi, -e);
    EXPECT_EQ(pixelBytes(dst), want);
}

TEST(ScaleRangeDisplayCopies, FourChannelRowsKeepEveryPixelAtEveryWidth)
{
    // Every tail length of the wide loops, read from views with padding on
    // both sides and written into views of a larger image whose pixels
    // around the view must stay untouched; the second range clamps without
    // moving the values that stay inside.
    const cRange<double> ranges[] = {{0, 255}, {20, 230}};
    // Widths 1 to 67 cover the tails, and 301 adds a row in which the wide loop runs many times
    // before its tail.
    std::vector<unsigned int> widths;
    for (unsigned int w = 1; w <= 67; ++w)
        widths.push_back(w);
    widths.push_back(301);
    const unsigned char guard = 0x5a;
    for (unsigned int width : widths) {
        for (const cRange<double>& r : ranges) {
            SCOPED_TRACE(::testing::Message() << width << " " << r.getMin());
            // Input and output range are the same, so the scaling cancels and the clamp remains:
            // with 20..230, 10 becomes 20, 100 stays 100 and 250 becomes 230.
            const auto clamped = [&](unsigned v) {
                return static_cast<unsigned char>(std::min(std::max<double>(v, r.getMin()), r.getMax()));
            };
            const cImg greyBig = makeImg<unsigned char>(cImgType::UInt8, width + 5, 5, 1,
                                                        [](unsigned x, unsigned y, unsigned) { return static_cast<unsigned char>((x * 37 + y * 11) & 0xff); });
            const cImg rgbBig = makeImg<unsigned char>(cImgType::RGB24, width + 5, 5, 3, [](unsigned x, unsigned y, unsigned c) {
                return static_cast<unsigned char>((x * 13 + y * 29 + c * 101) & 0xff);
            });
            const cImg grey(greyBig, false, cRect<int>(3, 1, int(width), 3));
            const cImg rgb(rgbBig, false, cRect<int>(3, 1, int(width), 3));
            const auto guarded = [&]() {
                return makeImg<unsigned char>(cImgType::RGB32, width + 4, 5, 4, [&](unsigned, unsigned, unsigned) { return guard; });
            };
            cImg greyOut = guarded(), rgbOut = guarded();
            // The views share the pixels of the guarded images, so the routines write into greyOut
            // and rgbOut. The checks below read those larger images and not the views.
            cImg fromGrey(greyOut, false, cRect<int>(2, 1, int(width), 3));
            cImg fromRgb(rgbOut, false, cRect<int>(2, 1, int(width), 3));
            ASSERT_TRUE(scaleRangeUInt8ToRGB32(grey, fromGrey, r, r));
            ASSERT_TRUE(scaleRangeRGB24ToRGB32(rgb, fromRgb, r, r));
            for (unsigned int y = 0; y < 5; ++y) {
                for (unsigned int x = 0; x < width + 4; ++x) {
                    // The destination view starts at column 2 and row 1, which leaves two guard
                    // columns on either side and a guard row above and below.
                    const bool inside = y >= 1 && y < 4 && x >= 2 && x < width + 2;
                    for (unsigned int c = 0; c < 4; ++c) {
                        const unsigned char g = px<unsigned char>(greyOut, x, y, c), o = px<unsigned char>(rgbOut, x, y, c);
                        if (!inside) {
                            ASSERT_EQ(g, guard) << "grey row wrote outside its view at " << x << "," << y;
                            ASSERT_EQ(o, guard) << "colour row wrote outside its view at " << x << "," << y;
                        } else if (c == 3) {
                            // Alpha is opaque in both ranges; it must not be clamped to 230 with
                            // the colours.
                            ASSERT_EQ(g, 255u) << x << "," << y;
                            ASSERT_EQ(o, 255u) << x << "," << y;
                        } else {
                            // Source views start at column 3 and destination views at column 2, so
                            // destination column x shows source column x + 1. Both start at row 1,
                            // so y needs no shift.
                            ASSERT_EQ(g, clamped(px<unsigned char>(greyBig, x + 1, y))) << x << "," << y;
                            ASSERT_EQ(o, clamped(px<unsigned char>(rgbBig, x + 1, y, c))) << x << "," << y;
                        }
                    }
                }
            }
        }
    }
}

// Each row form of the copies into four channels that this processor runs,
// streamed or not, over images with and without padding, into destinations
// at every pixel offset from a 64-byte line (and one off the 4-byte grid,
// which must not stream): every byte of the view as the rule says, every
// byte around it as it was.
TEST(ScaleRangeDisplayCopies, EveryRowFormIntoFourChannelsAtEveryWidthAndLineOffset)
{
    using pixrows::RgbaForm;
    // The plain and SSE forms run without a check; the wider ones are added after one, since an
    // instruction the processor lacks would end the test program.
    std::vector<RgbaForm> forms = {RgbaForm::Plain, RgbaForm::Sse};
    if (__builtin_cpu_supports("avx2"))
        forms.push_back(RgbaForm::Avx2);
    // The AVX-512 form is tried just when the library itself picks it as the best form here.
    if (pixrows::bestRgbaForm() == RgbaForm::Avx512)
        forms.push_back(RgbaForm::Avx512);
    std::vector<int> widths;
    for (int w = 1; w <= 67; ++w)
        widths.push_back(w);
    for (int w : {128, 301, 1000})
        widths.push_back(w);
    const int height = 3;
    const unsigned char guard = 0x5a;
    for (int in : {1, 3})
        for (RgbaForm form : forms)
            for (bool stream : {false, true})
                for (bool padded : {false, true})
                    for (int width : widths)
                        for (int offset : {0, 4, 20, 60, 2}) {
                            // The two other long widths, 128 and 1000, run at offsets 0 and 2
                            // alone; 301 takes every offset. This keeps the number of combinations
                            // down.
                            if (offset != 0 && offset != 2 && width > 67 && width != 301)
                                continue;
                            SCOPED_TRACE(::testing::Message() << (in == 1 ? "grey" : "rgb") << " form " << int(form) << " stream "
                                                              << stream << " padded " << padded << " width " << width << " offset "
                                                              << offset);
                            // The padding of 7 source bytes moves each row to another alignment,
                            // while the 12 destination bytes are three whole pixels, so the rows
                            // stay on the 4-byte grid if the first one does.
                            const int sStep = width * in + (padded ? 7 : 0);
                            const int dStep = 4 * width + (padded ? 12 : 0);
                            std::vector<unsigned char> src(std::size_t(sStep) * height);
                            for (std::size_t i = 0; i < src.size(); ++i)
                                src[i] = static_cast<unsigned char>((i * 2654435761u) >> 11);
                            // Rounding up to a 64-byte line takes at most 63 bytes and the offset
                            // at most 60, so at least 133 of the 256 extra bytes remain as guard
                            // behind the last row.
                            std::vector<unsigned char> buffer(std::size_t(dStep) * height + 256, guard);
                            unsigned char* line = reinterpret_cast<unsigned char*>(
                                (reinterpret_cast<std::uintptr_t>(buffer.data()) + 63) & ~std::uintptr_t(63));
                            unsigned char* dst = line + offset;
                            const IppiSize roi{width, height};
                            if (in == 1)
                                pixrows::greyToRgbaRows(form, src.data(), sStep, dst, dStep, roi, stream);
                            else
                                pixrows::rgbToRgbaRows(form, src.data(), sStep, dst, dStep, roi, stream);
                            for (unsigned char* p = buffer.data(); p < buffer.data() + buffer.size(); ++p) {
                                const std::ptrdiff_t at = p - dst;
                                // Bytes before dst get row -1, because integer division rounds
                                // towards zero and would put them in row 0.
                                const int y = at >= 0 ? int(at / dStep) : -1, i = at >= 0 ? int(at % dStep) : -1;
                                // Three kinds of byte must keep the guard: those before the first
                                // row, those past the last, and the padding at the end of each
                                // row, where i reaches 4 * width.
                                if (y < 0 || y >= height || i >= 4 * width) {
                                    ASSERT_EQ(*p, guard) << "written outside the view at " << at;
                                    continue;
                                }
                                const int x = i / 4, c = i % 4;
                                // Grey sources have one byte per pixel, which fills all three
                                // colour channels; colour sources take the byte of the same
                                // channel.
                                const unsigned char want = c == 3 ? 255 : src[std::size_t(y) * sStep + std::size_t(x) * in + (in == 1 ? 0 : c)];
                                ASSERT_EQ(*p, want) << "pixel " << x << " channel " << c << " row " << y;
                            }
                        }
}

// The layout changes as whole routines on continuous frames, one of them
// past half of any cache this code runs on (so it streams where the rows can),
// and on a view whose rows lie apart: grey and colour into three and four
// channels and four into three, each byte by the rule.
TEST(ScaleRangeDisplayCopies, LayoutChangesOfWholeFramesAndViewsFollowTheRule)
{
    // The four routines share one signature, so a single loop can run them through a function
    // pointer with the types each one expects.
    struct Route
    {
        const char* name;
        cImgType::ImageTypes from, to;
        bool (*run)(const cImg&, cImg&, const cRange<double>&, const cRange<double>&);
    };
    const Route routes[] = {
        {"UInt8ToRGB24", cImgType::UInt8, cImgType::RGB24, scaleRangeUInt8ToRGB24},
        {"UInt8ToRGB32", cImgType::UInt8, cImgType::RGB32, scaleRangeUInt8ToRGB32},
        {"RGB24ToRGB32", cImgType::RGB24, cImgType::RGB32, scaleRangeRGB24ToRGB32},
        {"RGB32ToRGB24", cImgType::RGB32, cImgType::RGB24, scaleRangeRGB32ToRGB24},
    };
    const auto channelsOf = [](cImgType::ImageTypes t) { return t == cImgType::UInt8 ? 1u : (t == cImgType::RGB24 ? 3u : 4u); };
    struct Size
    {
        unsigned int width, height;
        bool view;
    };
    // The frame of 4096 x 2200 is the large one: its RGB32 form alone takes about 36 MB. The views
    // have gaps between rows and cannot be handled as one continuous run.
    const Size sizes[] = {{37, 5, false}, {37, 5, true}, {4096, 2200, false}, {1000, 9, true}};
    const cRange<double> full(0, 255);
    for (const Route& r : routes)
        for (const Size& z : sizes) {
            SCOPED_TRACE(::testing::Message() << r.name << " " << z.width << " x " << z.height << (z.view ? " view" : ""));
            const unsigned int in = channelsOf(r.from), out = channelsOf(r.to);
            // The term x >> 8 breaks the pattern's period of 256 columns, so a block copied from
            // 256 pixels further along would not match by chance.
            const auto value = [](unsigned x, unsigned y, unsigned c) { return static_cast<unsigned char>((x * 7 + y * 131 + c * 57 + (x >> 8)) & 0xff); };
            const cImg big = makeImg<unsigned char>(r.from, z.width + 6, z.height + 2, in, value);
            const cImg src = z.view ? cImg(big, false, cRect<int>(5, 1, int(z.width), int(z.height)))
                                    : makeImg<unsigned char>(r.from, z.width, z.height, in, value);
            // A view's pixel 0, 0 is pixel 5, 1 of the larger image, so the expected value is
            // computed at the shifted position.
            const unsigned int dx = z.view ? 5 : 0, dy = z.view ? 1 : 0;
            cImg dst(r.to, z.width, z.height, out);
            ASSERT_TRUE(r.run(src, dst, full, full));
            ASSERT_EQ(dst.getWidth(), z.width);
            ASSERT_EQ(dst.getHeight(), z.height);
            for (unsigned int y = 0; y < z.height; ++y) {
                const unsigned char* d = dst.getConstLine<unsigned char>(y);
                for (unsigned int x = 0; x < z.width; ++x)
                    for (unsigned int c = 0; c < out; ++c) {
                        // The fourth channel is opaque whatever the source holds. From four
                        // channels into three, the source's alpha is simply not looked at, as c
                        // stops at 2.
                        const unsigned char want = c == 3 ? 255 : value(x + dx, y + dy, in == 1 ? 0 : c);
                        ASSERT_EQ(d[x * out + c], want) << x << "," << y << " channel " << c;
                    }
            }
        }
}

TEST(ScaleRangeBlocks, UInt8ToUInt16ScaleMatchesKitCalls)
{
    // Factors with and without a rounding shift, one with exact ties (a factor
    // of 1.5 puts every odd byte on a half), one above the 16-bit top, and
    // every width to 67 and past the widest rows' step, into a view inside a
    // wider image whose pixels around it must stay.
    std::vector<unsigned int> widths;
    for (unsigned int width = 1; width <= 67; ++width)
        widths.push_back(width);
    for (unsigned int width : {127u, 128u, 129u, 301u})
        widths.push_back(width);
    // The top sets the factor: 255 gives 1, 382.5 gives 1.5 and 65535 gives 257. The last one
    // gives 771, so byte 255 would be 196605 and must saturate at 65535.
    for (double top : {255.0, 1000.0, 382.5, 65535.0, 4095.0, 65535.0 * 3}) {
        for (unsigned int width : widths) {
            SCOPED_TRACE(::testing::Message() << top << " " << width);
            const cImg src = makeImg<unsigned char>(cImgType::UInt8, width, 5, 1,
                                                    [](unsigned x, unsigned y, unsigned) { return static_cast<unsigned char>((x * 7 + y * 53) & 0xff); });
            const cRange<double> in(0, 255), out(0, top);
            cImg wider = makeImg<unsigned short>(cImgType::UInt16, width + 7, 5, 1, [](unsigned, unsigned, unsigned) { return 0x5a5a; });
            cImg dst(wider, false, cRect<int>(3, 0, int(width), 5));
            ASSERT_TRUE(scaleRangeUInt8ToUInt16(src, dst, in, out));
            // The view begins at column 3 of an image 7 columns wider, which leaves three guard
            // columns before it and four after it; the list names exactly these.
            for (unsigned int y = 0; y < 5; ++y)
                for (unsigned int x : {0u, 1u, 2u, width + 3, width + 4, width + 5, width + 6})
                    ASSERT_EQ(px<unsigned short>(wider, x, y), 0x5a5a) << "written outside the view at " << x << "," << y;

            std::vector<Ipp16u> want(size_t(width) * 5);
            const IppiSize roi{int(width), 5};
            ippiConvert_8u16u_C1R(src.getConstLine<Ipp8u>(0), int(src.getYPitch()), want.data(), int(width) * 2, roi);
            const double f = top / 255.0;
            // A factor of one needs the conversion alone. For 1.5 the multiplier is 49152 with
            // shift 15, so byte 1 gives 1.5 and rounds to 2, and byte 3 gives 4.5 and rounds to 4.
            if (f != 1.0) {
                int m = 1, e = 0;
                fixedPointFactor(f, 32768, m, e);
                ippiMulC_16u_C1IRSfs(Ipp16u(std::min(std::trunc(m * f), 65535.0)), want.data(), int(width) * 2, roi, -e);
            }
            for (unsigned int y = 0; y < 5; ++y)
                for (unsigned int x = 0; x < width; ++x)
                    ASSERT_EQ(px<unsigned short>(dst, x, y), want[size_t(y) * width + x]) << x << "," << y;
        }
    }
}

TEST(ScaleRangeEdges, FullSixteenBitRangeOntoBytes)
{
    // The inputs sit around the steps of the rule: 256 * 65280 / 2^24 is 0.996 and rounds to 1,
    // 32767 gives 127.496 and stays at 127, and 65534 already reaches 255.
    const cImg src = rowImg<unsigned short>(cImgType::UInt16, {0, 256, 257, 32767, 65534, 65535});
    cImg dst(cImgType::UInt8, 6, 1, 1);
    ASSERT_TRUE(scaleRangeUInt16ToUInt8(src, dst, cRange<double>(0, 65535), cRange<double>(0, 255)));
    // m = 2^24, n = 24, multiplier 65280; ties to even at each step.
    const int want[] = {0, 1, 1, 127, 255, 255};
    for (unsigned int i = 0; i < 6; ++i)
        EXPECT_EQ(px<unsigned char>(dst, i), want[i]) << i;
}

TEST(ScaleRange32f, InPlaceGivesTheSameBytesAsIntoAnotherImage)
{
    // The values run from -35.2 to 18.13, so both ends of the input range -10..10 clamp some
    // pixels.
    const cImg src = makeImg<float>(cImgType::Float32, 50, 33, 1,
                                    [](unsigned x, unsigned y, unsigned) { return float(x) * 0.37f - float(y) * 1.1f; });
    const cRange<double> in(-10, 10), out(0, 1);
    cImg other(cImgType::Float32, 50, 33, 1);
    ASSERT_TRUE(scaleRange32f(src, other, in, out));
    // The clone owns its pixels, so the in-place call below must leave src alone; a shared buffer
    // would change both, and the last check would fail.
    cImg self = src.clone();
    // With source and destination the same, each pixel has to be read before its own place is
    // overwritten, and no result may depend on a pixel already written.
    ASSERT_TRUE(scaleRange32f(self, self, in, out));
    EXPECT_EQ(pixelBytes(self), pixelBytes(other));
    EXPECT_EQ(self.getRange(), out);
    EXPECT_NE(pixelBytes(src), pixelBytes(self)) << "the source's own copy stays";
}

// Clamp, subtract, divide and add in one pass per row against the four
// whole-image kit calls, bit for bit (any NaN counts as NaN), at every tail
// length, in a padded view and with NaN, infinities and values beyond the range.
TEST(ScaleRange32f, FusedRowsMatchWholeImageKitCalls)
{
    // The rows cover each optional step: the second has neither subtraction nor addition, the
    // first has no addition, and the last two have both. The last maps 7.25 to 4.75 / (4.75 / 3) -
    // 4, which is -1.
    struct Ranges { double in0, in1, out0, out1; };
    const Ranges table[] = {{-1, 1, 0, 1}, {0, 3, 0, 255}, {-0.8, 0.9, 3, 250}, {2.5, 7.25, -4, -1}};
    const float special[] = {std::nanf(""), INFINITY, -INFINITY, 1e30f, -1e30f, 0.5f, -0.0f};
    for (const Ranges& r : table)
        for (unsigned int width = 1; width <= 67; ++width) {
            SCOPED_TRACE(testing::Message() << r.in0 << ".." << r.in1 << " -> " << r.out0 << ".." << r.out1 << ", width " << width);
            // About one pixel in eleven takes a special value, and its place moves with the row,
            // so specials reach the vector part as well as the tail. The sine reaches 9 and passes
            // both ends of each input range.
            const cImg big = makeImg<float>(cImgType::Float32, width + 5, 4, 1, [&](unsigned x, unsigned y, unsigned) {
                return (x * 5 + y) % 11 == 3 ? special[(x + y) % 7] : std::sin(x * 0.37f + y * 1.3f) * 9.0f;
            });
            const cImg src(big, false, cRect<int>(3, 1, int(width), 3));
            const cRange<double> in(r.in0, r.in1), out(r.out0, r.out1);
            cImg dst(cImgType::Float32, width, 3, 1);
            ASSERT_TRUE(scaleRange32f(src, dst, in, out));

            std::vector<Ipp32f> want(size_t(width) * 3);
            const IppiSize roi{int(width), 3};
            const int ws = int(width) * 4;
            const float lo = float(r.in0), hi = float(r.in1);
            ippiThreshold_LTValGTVal_32f_C1R(src.getConstLine<Ipp32f>(0), int(src.getYPitch()), want.data(), ws, roi, lo, lo, hi, hi);
            // Zero offsets are skipped and not applied as no-ops, because the comparison is by
            // bits: adding 0.0f to -0.0f gives 0.0f, which has another sign bit.
            if (r.in0 != 0)
                ippiSubC_32f_C1IR(lo, want.data(), ws, roi);
            ippiDivC_32f_C1IR(float((r.in1 - r.in0) / (r.out1 - r.out0)), want.data(), ws, roi);
            if (r.out0 != 0)
                ippiAddC_32f_C1IR(float(r.out0), want.data(), ws, roi);
            for (unsigned int y = 0; y < 3; ++y)
                for (unsigned int x = 0; x < width; ++x) {
                    // NaN results are compared as a class because their bits may differ between
                    // the two ways; everything else must match to the last bit, including the sign
                    // of zero.
                    const float got = px<float>(dst, x, y), w = want[y * width + x];
                    if (std::isnan(w))
                        EXPECT_TRUE(std::isnan(got)) << x << "," << y;
                    else
                        EXPECT_EQ(std::memcmp(&got, &w, sizeof got), 0) << x << "," << y << ": " << got << " vs " << w;
                }
        }
}

// 8- and 16-bit sources into floats in one pass per row against the kit's
// clamp, conversion and float steps over the whole image, bit for bit, at
// every tail length in a padded view, with and without a clamp and offsets.
template <typename T>
void checkIntegerToFloat(cImgType::ImageTypes type, double top,
                         bool (*route)(const cImg&, cImg&, const cRange<double>&, const cRange<double>&))
{
    struct Ranges { double in0, in1, out0, out1; };
    // The first two ranges span the whole type and clamp nothing; the others clamp at both ends.
    // For bytes the third is 10..235 onto -3..7.5, with the factor 10.5 / 225, so 235 gives 10.5 -
    // 3 = 7.5.
    const Ranges table[] = {{0, top, 0, top}, {0, top, 0, 1}, {10, top - 20, -3, 7.5}, {3, 90, 0.25, 100}};
    for (const Ranges& r : table)
        for (unsigned int width = 1; width <= 67; ++width) {
            SCOPED_TRACE(testing::Message() << r.in0 << ".." << r.in1 << " -> " << r.out0 << ".." << r.out1 << ", width " << width);
            // The remainder by top + 1 keeps the scattered values in 0..top, both ends included,
            // so the cast to T loses nothing.
            const cImg big = makeImg<T>(type, width + 5, 4, 1, [&](unsigned x, unsigned y, unsigned) {
                return static_cast<T>(static_cast<unsigned int>((x * 2654435761u + y * 40503u) >> 7) % (unsigned(top) + 1));
            });
            const cImg src(big, false, cRect<int>(3, 1, int(width), 3));
            const cRange<double> in(r.in0, r.in1), out(r.out0, r.out1);
            cImg dst(cImgType::Float32, width, 3, 1);
            ASSERT_TRUE(route(src, dst, in, out));

            std::vector<T> clamped(size_t(width) * 3);
            std::vector<Ipp32f> want(size_t(width) * 3);
            const IppiSize roi{int(width), 3};
            const int ws = int(width) * 4, cs = int(width * sizeof(T));
            const T lo = T(r.in0), hi = T(r.in1);
            // The branch is chosen at compile time because the kit has a separate function per
            // pixel type; the calls for the other width would not compile with pointers to T.
            if constexpr (sizeof(T) == 1) {
                ippiThreshold_LTValGTVal_8u_C1R(src.getConstLine<T>(0), int(src.getYPitch()), clamped.data(), cs, roi, lo, lo, hi, hi);
                ippiConvert_8u32f_C1R(clamped.data(), cs, want.data(), ws, roi);
            } else {
                ippiThreshold_LTValGTVal_16u_C1R(src.getConstLine<T>(0), int(src.getYPitch()), clamped.data(), cs, roi, lo, lo, hi, hi);
                ippiConvert_16u32f_C1R(clamped.data(), cs, want.data(), ws, roi);
            }
            if (r.in0 != 0)
                ippiSubC_32f_C1IR(float(r.in0), want.data(), ws, roi);
            // Integer sources multiply by output units per input unit, while the Float32 rows
            // divide by the inverse ratio. The two can differ in the last bit, so the reference
            // has to use the same operation as the route.
            ippiMulC_32f_C1IR(float((r.out1 - r.out0) / (r.in1 - r.in0)), want.data(), ws, roi);
            if (r.out0 != 0)
                ippiAddC_32f_C1IR(float(r.out0), want.data(), ws, roi);
            for (unsigned int y = 0; y < 3; ++y)
                for (unsigned int x = 0; x < width; ++x) {
                    const float got = px<float>(dst, x, y), w = want[y * width + x];
                    // Integer inputs cannot produce a NaN with these ranges, so each result is
                    // compared by its bits without exception.
                    EXPECT_EQ(std::memcmp(&got, &w, sizeof got), 0) << x << "," << y << ": " << got << " vs " << w;
                }
        }
}

TEST(ScaleRangeToFloat, FusedRowsMatchWholeImageKitCalls)
{
    {
        // Each call has its own block so that its trace ends with it and does not label the
        // failures of the next one.
        SCOPED_TRACE("UInt8");
        checkIntegerToFloat<Ipp8u>(cImgType::UInt8, 255, scaleRangeUInt8ToFloat32);
    }
    {
        SCOPED_TRACE("UInt16");
        checkIntegerToFloat<Ipp16u>(cImgType::UInt16, 65535, scaleRangeUInt16ToFloat32);
    }
}

} // namespace

namespace {

// A row of one conversion twice, streamed and not, into destinations at
// every element offset from a 32-byte line: the streamed row must give the
// plain row's bytes and leave every byte around the row as it was.
template <typename S, typename D, typename Row>
void checkStreamedRows(const char* name, Row row)
{
    // This set takes the division path with clamp, subtraction and addition. An input at the upper
    // clamp gives (200 + 0.5) / 0.75 + 3, about 270, so the 8-bit targets also have to saturate.
    pixrows::FloatSteps clamped;
    clamped.lo = -0.5f;
    clamped.hi = 200.0f;
    clamped.sub = true;
    clamped.subC = -0.5f;
    clamped.divC = 0.75f;
    clamped.add = true;
    clamped.addC = 3.0f;
    // This set takes the multiplication path, with neither an offset before it nor one after it.
    pixrows::FloatSteps scaled;
    scaled.mul = true;
    scaled.mulC = 0.37f;
    const pixrows::FloatSteps stepSets[] = {clamped, scaled};
    const unsigned char guard = 0x5a;
    for (const pixrows::FloatSteps& k : stepSets)
        for (int count : {1, 15, 16, 17, 31, 32, 33, 47, 48, 67, 300})
            for (int offset = 0; offset * int(sizeof(D)) < 32; ++offset) {
                SCOPED_TRACE(::testing::Message() << name << " count " << count << " offset " << offset << (k.mul ? " scaled" : " clamped"));
                std::vector<S> src(static_cast<std::size_t>(count));
                // Floating sources get a NaN at every thirteenth element from index 5 and start
                // below zero; integer sources get values from 0 to 250, which fit both source
                // types.
                for (int i = 0; i < count; ++i)
                    src[std::size_t(i)] = static_cast<S>(std::is_floating_point<S>::value ? (i % 13 == 5 ? NAN : i * 1.75f - 20.0f)
                                                                                           : float((i * 37) % 251));
                // Alignment uses at most 31 bytes and the offset at most 31 more, so at least 66
                // guard bytes follow the row. The second buffer is a copy of the first, so both
                // start out equal.
                std::vector<unsigned char> plain(count * sizeof(D) + 128, guard), streamed(plain);
                // The aligned address is worked out for each buffer by itself, as two vectors may
                // start at different alignments. Both rows thus lie at the same offset from a
                // 32-byte line.
                const auto at = [offset](std::vector<unsigned char>& b) {
                    const std::uintptr_t line = (reinterpret_cast<std::uintptr_t>(b.data()) + 31) & ~std::uintptr_t(31);
                    return reinterpret_cast<D*>(line + offset * sizeof(D));
                };
                row(src.data(), at(plain), count, k, false);
                row(src.data(), at(streamed), count, k, true);
                // Streaming stores are weakly ordered on x86, so they are fenced before the buffer
                // is examined.
                pixrows::fenceStreams();
                const std::size_t bytes = count * sizeof(D);
                // Float targets are compared by bytes too, so even a NaN must have the same bits
                // in both rows.
                ASSERT_EQ(std::memcmp(at(plain), at(streamed), bytes), 0);
                const std::size_t first = reinterpret_cast<unsigned char*>(at(streamed)) - streamed.data();
                for (std::size_t i = 0; i < streamed.size(); ++i) {
                    if (i < first || i >= first + bytes) {
                        ASSERT_EQ(streamed[i], guard) << "written outside the row at " << i;
                    }
                }
            }
}

} // namespace

namespace {

// The rule of the Float32 rows into integers, written out: clamp (a NaN
// passes), subtract, divide or multiply, add, each rounded as a float, then
// NaN to 0, saturation at the type's ends and the nearest integer, ties to even.
template <typename D>
D plainIntegerRule(float v, const pixrows::FloatSteps& k)
{
    // Both comparisons are false for a NaN, which is how it passes the clamp. Infinite bounds are
    // never crossed, so they leave that side open.
    float c = v < k.lo ? k.lo : (v > k.hi ? k.hi : v);
    if (k.sub)
        c = c - k.subC;
    // Storing each step in a float rounds it there; evaluating the whole expression in double
    // would round once and could land on the other side of a half.
    c = k.mul ? c * k.mulC : c / k.divC;
    if (k.add)
        c = c + k.addC;
    // This must come before the range checks, which are false for a NaN and would let it reach the
    // cast, where the result is undefined.
    if (std::isnan(c))
        return 0;
    // The ends are handled before the cast because converting a float outside the type's range is
    // undefined. The ends of the 8- and 16-bit types are exact as floats.
    if (c <= float(std::numeric_limits<D>::min()))
        return std::numeric_limits<D>::min();
    if (c >= float(std::numeric_limits<D>::max()))
        return std::numeric_limits<D>::max();
    // In the default rounding mode ties go to the even integer: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<D>(std::nearbyint(c));
}

// A row of the table below, kept in doubles so that ratios such as 2.0 / 255 are written as they
// are and rounded to float once, in floatStepsOf. Zero stands for a step that is left out, so a
// row states no flags of its own.
struct IntegerSteps
{
    const char* name;
    double lo, hi; // infinite: no clamp on that side
    double subC, divC, addC; // 0: no subtraction, no addition
    double mulC = 0; // set: multiplies in place of the division
};

// Turns the zeros of a table row into flags and narrows its constants to float. Infinite bounds
// stay infinite. With a multiplier set, divC is still filled in but the rule does not use it.
pixrows::FloatSteps floatStepsOf(const IntegerSteps& r)
{
    pixrows::FloatSteps k;
    k.lo = float(r.lo);
    k.hi = float(r.hi);
    k.sub = r.subC != 0;
    k.subC = float(r.subC);
    k.mul = r.mulC != 0;
    k.mulC = float(r.mulC);
    k.divC = float(r.divC);
    k.add = r.addC != 0;
    k.addC = float(r.addC);
    return k;
}

// Values that test a set of steps into D: the float specials, the clamp's
// ends, runs of neighbouring floats around the inputs whose result lies on a
// half (where ties go to even and where one unit in the last place of the
// quotient changes the integer) at both saturation ends and across the
// range, and random bit patterns of every exponent.
template <typename D>
std::vector<float> integerRowInputs(const pixrows::FloatSteps& k)
{
    const float inf = std::numeric_limits<float>::infinity(), big = std::numeric_limits<float>::max();
    std::vector<float> v = {std::nanf(""), -std::nanf(""), inf, -inf, big, -big, 1e30f, -1e30f, 1e-40f, -1e-40f,
                            0.0f, -0.0f, 1e-20f, -1e-20f, k.lo, k.hi, 0.5f, -0.5f, 1.5f, 2.5f};
    const double lo = double(std::numeric_limits<D>::min()), hi = double(std::numeric_limits<D>::max());
    // For bytes every half in the range is tried. A 16-bit type has 65535 of them, so every 97th
    // is taken, which gives 676.
    const double stride = sizeof(D) == 1 ? 1 : 97;
    std::vector<double> halves = {lo - 1.5, lo - 0.5, lo + 0.5, hi - 0.5, hi + 0.5, hi + 1.5, -0.5, 0.5};
    for (double h = lo + 0.5; h < hi; h += stride)
        halves.push_back(h);
    for (double h : halves) {
        // The input whose quotient is h, as nearly as a double gives it.
        const double scaled = k.mul ? (h - k.addC * k.add) / k.mulC : (h - k.addC * k.add) * k.divC;
        // The steps are undone in reverse: take off the offset, undo the scale, put back the
        // subtracted constant. For [-1, 1] onto [0, 255] the half 127.5 becomes 127.5 * 2 / 255 -
        // 1, which is 0.
        float x = float(scaled + (k.sub ? k.subC : 0.0f));
        // Going down six floats and then collecting thirteen gives the computed input with six
        // neighbours on either side, so the rounding of that input does not matter and both sides
        // of the tie are tested.
        for (int i = 0; i < 6; ++i)
            x = std::nextafter(x, -inf);
        for (int i = 0; i < 13; ++i, x = std::nextafter(x, inf))
            v.push_back(x);
    }
    // The fixed seed makes the sequence the same on each run, so a failing value can be found
    // again.
    std::uint32_t state = 12345;
    for (int i = 0; i < 4000; ++i) {
        state = state * 1664525u + 1013904223u;
        float x;
        // Copying the bits gives floats of every size, with NaNs and denormals possible, where
        // converting the integer would give just large positive values.
        std::memcpy(&x, &state, sizeof x);
        v.push_back(x);
    }
    return v;
}

template <typename D>
void checkIntegerRows(const IntegerSteps& r)
{
    // Runs one set of steps into D and compares each element with plainIntegerRule, first over the
    // whole input list and then over short pieces of it at many alignments.
    SCOPED_TRACE(r.name);
    const pixrows::FloatSteps k = floatStepsOf(r);
    const std::vector<float> in = integerRowInputs<D>(k);
    // The whole list as one row, plain and streamed.
    for (bool stream : {false, true}) {
        std::vector<D> got(in.size());
        pixrows::float32Row<D>(in.data(), got.data(), int(in.size()), k, stream);
        pixrows::fenceStreams();
        // The cast to int makes a failure print numbers, since 8-bit elements would otherwise
        // appear as characters.
        for (std::size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(int(got[i]), int(plainIntegerRule<D>(in[i], k)))
                << "value " << in[i] << " at " << i << (stream ? " streamed" : "");
    }
    // Every width up to 67 and a few longer, into rows at every element
    // offset from a 64-byte line inside a guarded buffer.
    const unsigned char guard = 0xa5;
    for (int width : {1, 2, 3, 5, 7, 8, 15, 16, 17, 31, 32, 33, 47, 48, 49, 63, 64, 65, 66, 67, 127, 128, 129, 300, 1021})
        for (int offset = 0; offset * int(sizeof(D)) < 64; offset += (width < 60 ? 1 : 7))
            for (bool stream : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "width " << width << " offset " << offset << (stream ? " streamed" : ""));
                // The start moves with width and offset so that different inputs reach the tails.
                // The remainder by the list's size less the width keeps the whole row inside the
                // list.
                const float* src = in.data() + (width * 7 + offset) % int(in.size() - std::size_t(width));
                // Up to 63 bytes go to alignment and up to 63 to the offset, so at least 66 of the
                // 192 extra bytes stay behind the row as guard.
                std::vector<unsigned char> buffer(std::size_t(width) * sizeof(D) + 192, guard);
                const std::uintptr_t line = (reinterpret_cast<std::uintptr_t>(buffer.data()) + 63) & ~std::uintptr_t(63);
                D* dst = reinterpret_cast<D*>(line + std::uintptr_t(offset) * sizeof(D));
                pixrows::float32Row<D>(src, dst, width, k, stream);
                pixrows::fenceStreams();
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(int(dst[x]), int(plainIntegerRule<D>(src[x], k))) << "value " << src[x] << " at " << x;
                const std::size_t first = reinterpret_cast<unsigned char*>(dst) - buffer.data();
                for (std::size_t i = 0; i < buffer.size(); ++i) {
                    if (i < first || i >= first + std::size_t(width) * sizeof(D)) {
                        ASSERT_EQ(buffer[i], guard) << "written outside the row at " << i;
                    }
                }
            }
}

} // namespace

// The Float32 rows into each integer type against the rule written out, over
// the default ranges, clamps open on one or both sides, odd divisors and
// offsets, and constants the fast division does not take (a divisor past
// its range, an offset past 2^24, an offset on a half, a multiplier).
TEST(ScaleRangeFloatRows, IntegerRowsFollowThePlainRuleAtTiesEndsEveryWidthAndOffset)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Each row is run into all four integer types, whatever range its name gives. The range onto
    // [-32768, 32767] therefore also tests saturation at both ends of a byte, and negative results
    // going to 0 in the unsigned types.
    const IntegerSteps table[] = {
        {"[-1, 1] onto [0, 255]", -1, 1, -1, 2.0 / 255, 0},
        {"[-1, 1] onto [-128, 127]", -1, 1, -1, 2.0 / 255, -128},
        {"[-1, 1] onto [-32768, 32767]", -1, 1, -1, 2.0 / 65535, -32768},
        {"[-1, 1] onto [0, 65535]", -1, 1, -1, 2.0 / 65535, 0},
        {"no clamp, odd divisor and offsets", -inf, inf, 7.3, 1.37, -3.25},
        {"clamp below only, small divisor", 0, inf, 0, 0.003, 0},
        {"clamp above only, large divisor", -inf, 1e6, -5, 3000.5, 11},
        {"clamp within the bound", -3, 1e30, 0, 1.0 / 4096, 0},
        {"divisor one, offset on a half", -inf, inf, 0, 1, 0.5},
        {"divisor below 2^-20", -inf, inf, 0, 1e-7, 0},
        {"divisor above 2^20", -inf, inf, 0, 3e6, 1},
        {"offset past 2^24", -inf, inf, 0, 0.75, 3e7},
        {"multiplier", -inf, inf, 2, 1, 1, 0.37},
        {"multiplier, clamp on both sides", -1, 1, 0, 1, 0, 127.5},
        {"multiplier after a subtraction, as the display", -inf, inf, -0.25, 1, 0, 255.0 / 1.5},
        {"multiplier past every target", -inf, inf, 0, 1, 0, 3e7},
    };
    for (const IntegerSteps& r : table) {
        {
            SCOPED_TRACE("to 8u");
            checkIntegerRows<Ipp8u>(r);
        }
        {
            SCOPED_TRACE("to 8s");
            checkIntegerRows<Ipp8s>(r);
        }
        {
            SCOPED_TRACE("to 16s");
            checkIntegerRows<Ipp16s>(r);
        }
        {
            SCOPED_TRACE("to 16u");
            checkIntegerRows<Ipp16u>(r);
        }
    }
}

TEST(ScaleRangeFloatRows, StreamedRowsGiveThePlainRowsBytesAtEveryLengthAndOffset)
{
    // The row functions are templates, so a lambda names the instance wanted and passes on the
    // five arguments: source, destination, count, steps and the stream flag.
    checkStreamedRows<float, Ipp8u>("to 8u", [](auto... a) { pixrows::float32Row<Ipp8u>(a...); });
    checkStreamedRows<float, Ipp8s>("to 8s", [](auto... a) { pixrows::float32Row<Ipp8s>(a...); });
    checkStreamedRows<float, Ipp16s>("to 16s", [](auto... a) { pixrows::float32Row<Ipp16s>(a...); });
    checkStreamedRows<float, Ipp16u>("to 16u", [](auto... a) { pixrows::float32Row<Ipp16u>(a...); });
    checkStreamedRows<float, float>("float", [](auto... a) { pixrows::floatRow<float>(a...); });
    checkStreamedRows<Ipp8u, float>("8u to float", [](auto... a) { pixrows::floatRow<Ipp8u>(a...); });
    checkStreamedRows<Ipp16u, float>("16u to float", [](auto... a) { pixrows::floatRow<Ipp16u>(a...); });
}

// Frames past the cache, whose routines stream their stores, against the
// same routine on bands of rows small enough to take plain stores.
TEST(ScaleRangeStreamedFrames, FramesPastTheCacheGiveTheBytesOfBandsThatTakePlainStores)
{
    // The byte sizes per pixel are kept beside the types because both the frame's height and the
    // length of the row comparison are computed from them.
    struct Route
    {
        const char* name;
        cImgType::ImageTypes from, to;
        unsigned int inBytes, outBytes;
        cRange<double> in, out;
        bool (*run)(const cImg&, cImg&, const cRange<double>&, const cRange<double>&);
    };
    const Route routes[] = {
        {"Float32ToUInt8", cImgType::Float32, cImgType::UInt8, 4, 1, {-1, 1}, {0, 255}, scaleRangeFloat32ToUInt8},
        {"Float32ToSInt16", cImgType::Float32, cImgType::SInt16, 4, 2, {-1, 1}, {-32768, 32767}, scaleRangeFloat32ToSInt16},
        {"Float32ToFloat32", cImgType::Float32, cImgType::Float32, 4, 4, {-1, 1}, {0, 1}, scaleRange32f},
        {"UInt8ToFloat32", cImgType::UInt8, cImgType::Float32, 1, 4, {0, 255}, {0, 1}, scaleRangeUInt8ToFloat32},
        {"UInt16ToFloat32", cImgType::UInt16, cImgType::Float32, 2, 4, {0, 65535}, {0, 1}, scaleRangeUInt16ToFloat32},
        {"UInt8ToUInt16", cImgType::UInt8, cImgType::UInt16, 1, 2, {0, 255}, {0, 65535}, scaleRangeUInt8ToUInt16},
    };
    int cache = 0;
    ASSERT_EQ(ippGetMaxCacheSizeB(&cache), ippStsNoErr);
    const unsigned int width = 3001, band = 61;
    for (const Route& r : routes) {
        // The height is chosen so that source and destination together exceed the cache reported
        // by the kit. With 32 MB and 5 bytes per pixel, a row pair takes 15005 bytes, which gives
        // 2236 + 3 rows; the added rows make up for the division rounding down.
        const unsigned int height = unsigned(cache) / (width * (r.inBytes + r.outBytes)) + 3;
        SCOPED_TRACE(::testing::Message() << r.name << " " << width << " x " << height);
        // Confirms that the frame is large enough to stream; otherwise both sides of the
        // comparison would use plain stores and prove nothing.
        ASSERT_TRUE(pixrows::streamsFrame(std::size_t(width) * height * (r.inBytes + r.outBytes)));
        cImg src(r.from, width, height, 1);
        for (unsigned int y = 0; y < height; ++y)
            for (unsigned int x = 0; x < width; ++x) {
                const unsigned int v = (x * 2654435761u + y * 40503u) >> 9;
                // The floats run from -1.25 to 1.25 and so pass both ends of the input range
                // -1..1, and the values of v with remainder 3 by 7 become NaN.
                if (r.from == cImgType::Float32)
                    src.getLine<float>(y)[x] = (v % 7 == 3) ? NAN : float(v % 4001) / 1600.0f - 1.25f;
                else if (r.from == cImgType::UInt16)
                    src.getLine<Ipp16u>(y)[x] = Ipp16u(v);
                else
                    src.getLine<Ipp8u>(y)[x] = Ipp8u(v);
            }
        // Into a whole image and into a view three pixels into a wider one,
        // whose rows start off the stores' lines.
        cImg dst(r.to, width, height, 1);
        ASSERT_TRUE(r.run(src, dst, r.in, r.out));
        cImg wider(r.to, width + 8, height, 1);
        cImg inside(wider, false, cRect<int>(3, 0, int(width), int(height)));
        ASSERT_TRUE(r.run(src, inside, r.in, r.out));
        for (unsigned int y0 = 0; y0 < height; y0 += band) {
            // The last band takes the rows that remain, as the height is generally no multiple of
            // 61.
            const unsigned int rows = std::min(band, height - y0);
            // The band is a view of the same source pixels, so both runs read identical input and
            // can differ just in how they store it.
            const cImg part(src, false, cRect<int>(0, int(y0), int(width), int(rows)));
            cImg want(r.to, width, rows, 1);
            ASSERT_TRUE(r.run(part, want, r.in, r.out));
            for (unsigned int y = 0; y < rows; ++y) {
                // The comparison is by bytes over the pixels of a row and leaves out any padding;
                // for Float32 targets this includes the bits of NaN results.
                ASSERT_EQ(std::memcmp(dst.getConstLine<unsigned char>(y0 + y), want.getConstLine<unsigned char>(y), width * r.outBytes), 0)
                    << "row " << y0 + y;
                ASSERT_EQ(std::memcmp(inside.getConstLine<unsigned char>(y0 + y), want.getConstLine<unsigned char>(y), width * r.outBytes), 0)
                    << "view row " << y0 + y;
            }
        }
    }
}
