// Image primitives of the kit: copies, clamps, type conversions, scaled
// arithmetic and RGB to grey, each variant against a scalar rule.
#include "cpu.h"
#include "kitPlane.h"
#include "kitRules.h"

#include <ipp/ipp.h>

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using kitplane::Plane;

// Gives each sample a value made from its position, channel and seed, wrapped to a byte. The
// factor 37 is odd, so a row repeats only after 256 pixels, and neighbouring channels lie 53
// apart, so a shifted or swapped sample shows up. For x = 1, y = 0, c = 2 and seed 3 the value is
// 37 + 106 + 3 = 146.
template <typename T>
void fillPattern(Plane<T>& p, int seed)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < p.channels; ++c)
                p.at(x, y, c) = static_cast<T>((x * 37 + y * 91 + c * 53 + seed) % 256);
}

// ---- copies ----

struct CopyCase
{
    const char* name;
    // These size both planes of a case, and the refusal test derives its too short source step
    // from srcChannels.
    int srcChannels, dstChannels;
    // Arguments are source pointer, source step in bytes, destination pointer, destination step,
    // size. The library functions listed below already have this shape and are stored without a
    // wrapper.
    std::function<IppStatus(const Ipp8u*, int, Ipp8u*, int, IppiSize)> run;
    // Expected destination channel c of a pixel from the source pixel, or -1: unchanged.
    std::function<int(const Ipp8u* srcPixel, int c)> expected;
};

class IppiCopy : public ::testing::TestWithParam<CopyCase>
{
};

// Runs one variant at a time and compares each destination sample with the case's rule. The planes
// are five rows high, so a mistake in stepping from row to row is met as well as one inside a row.
TEST_P(IppiCopy, WritesEachPixelAsTheRuleSaysAndNothingElse)
{
    const CopyCase& c = GetParam();
    // Every width up to 67 meets each tail of the vector rows.
    for (int width = 1; width <= 67; ++width) {
        SCOPED_TRACE(width);
        Plane<Ipp8u> src(width, 5, c.srcChannels), dst(width, 5, c.dstChannels);
        fillPattern(src, 3);
        // The seed differs from the source's, so a sample the function fails to write cannot pass
        // by luck: at the same position and channel the two patterns differ by 197 modulo 256, and
        // the channel shifts of the Dup cases do not bring them together either.
        fillPattern(dst, 200);
        // Taken after the fill and before the call, because a rule of -1 is checked against these
        // values.
        Plane<Ipp8u> before = dst;
        ASSERT_EQ(c.run(src.data(), src.step, dst.data(), dst.step, src.roi()), ippStsNoErr);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < width; ++x)
                for (int ch = 0; ch < c.dstChannels; ++ch) {
                    // A negative result can serve as the mark for "unchanged" since real samples
                    // lie in 0 to 255.
                    const int want = c.expected(&src.at(x, y, 0), ch);
                    ASSERT_EQ(dst.at(x, y, ch), want < 0 ? before.at(x, y, ch) : want) << x << "," << y << "," << ch;
                }
        EXPECT_TRUE(dst.padIntact());
    }
}

// Each call breaks one argument and keeps the rest valid, so the status can be tied to that
// argument. The byte comparison at the end covers all the calls together, the whole buffer
// included and not just the pixels.
TEST_P(IppiCopy, RefusesBadArgumentsWithoutWriting)
{
    const CopyCase& c = GetParam();
    Plane<Ipp8u> src(4, 2, c.srcChannels), dst(4, 2, c.dstChannels);
    fillPattern(src, 1);
    const std::vector<unsigned char> before = dst.bytes;
    EXPECT_EQ(c.run(nullptr, src.step, dst.data(), dst.step, src.roi()), ippStsNullPtrErr);
    EXPECT_EQ(c.run(src.data(), src.step, nullptr, dst.step, src.roi()), ippStsNullPtrErr);
    // An empty size is an error here, not a call that does nothing: a width of zero and a negative
    // height both have to give the size status.
    EXPECT_EQ(c.run(src.data(), src.step, dst.data(), dst.step, IppiSize{0, 2}), ippStsSizeErr);
    EXPECT_EQ(c.run(src.data(), src.step, dst.data(), dst.step, IppiSize{4, -1}), ippStsSizeErr);
    // One byte less than a row of four pixels needs, which is the largest step that must still be
    // refused: 11 where three channels need 12.
    EXPECT_EQ(c.run(src.data(), 4 * c.srcChannels - 1, dst.data(), dst.step, src.roi()), ippStsStepErr);
    EXPECT_EQ(c.run(src.data(), src.step, dst.data(), 0, src.roi()), ippStsStepErr);
    EXPECT_EQ(dst.bytes, before);
}

// One row for each function. In C3AC4 the fourth channel has no source, so its rule gives -1 and
// the old alpha has to survive; AC4C3 drops the source's alpha; the Dup rules ignore the channel
// and repeat the single source value. The last lambda turns the case name into the test name, so
// names must stay unique and free of spaces and punctuation other than the underscore.
INSTANTIATE_TEST_SUITE_P(
    Variants, IppiCopy,
    ::testing::Values(
        CopyCase{"Copy_8u_C1R", 1, 1, ippiCopy_8u_C1R, [](const Ipp8u* s, int c) { return int(s[c]); }},
        CopyCase{"Copy_8u_C3R", 3, 3, ippiCopy_8u_C3R, [](const Ipp8u* s, int c) { return int(s[c]); }},
        CopyCase{"Copy_8u_C4R", 4, 4, ippiCopy_8u_C4R, [](const Ipp8u* s, int c) { return int(s[c]); }},
        CopyCase{"Copy_8u_C3AC4R", 3, 4, ippiCopy_8u_C3AC4R, [](const Ipp8u* s, int c) { return c < 3 ? int(s[c]) : -1; }},
        CopyCase{"Copy_8u_AC4C3R", 4, 3, ippiCopy_8u_AC4C3R, [](const Ipp8u* s, int c) { return int(s[c]); }},
        CopyCase{"Dup_8u_C1C3R", 1, 3, ippiDup_8u_C1C3R, [](const Ipp8u* s, int) { return int(s[0]); }},
        CopyCase{"Dup_8u_C1C4R", 1, 4, ippiDup_8u_C1C4R, [](const Ipp8u* s, int) { return int(s[0]); }}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

// The values reach 8 * 7000 + 2 = 56002, which still fits sixteen bits. From x = 5 (35000) the top
// bit is set, and most values need both bytes, so a copy that treats the samples as bytes or
// counts the width in bytes fails.
TEST(IppiCopy16u, CopiesRowsOfSixteenBitValues)
{
    Plane<Ipp16u> src(9, 3, 1), dst(9, 3, 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x)
            src.at(x, y, 0) = Ipp16u(x * 7000 + y);
    ASSERT_EQ(ippiCopy_16u_C1R(src.data(), src.step, dst.data(), dst.step, src.roi()), ippStsNoErr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(dst.at(x, y, 0), src.at(x, y, 0));
    EXPECT_TRUE(dst.padIntact());
}

// The function has no channel argument: the caller picks the channel by moving the pointer, here
// by 3 to reach the last of four. Step and size stay those of the whole image. With the pointer
// moved, writing whole four-byte pixels would run three bytes past the last one, hence the check
// of all widths and of the padding.
TEST(IppiSetChannel, SetsOnlyTheChannelThePointerSelects)
{
    for (int width = 1; width <= 67; ++width) {
        SCOPED_TRACE(width);
        Plane<Ipp8u> img(width, 3, 4);
        fillPattern(img, 9);
        Plane<Ipp8u> before = img;
        ASSERT_EQ(ippiSet_8u_C4CR(255, img.data() + 3, img.step, img.roi()), ippStsNoErr);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 4; ++c)
                    ASSERT_EQ(img.at(x, y, c), c == 3 ? 255 : before.at(x, y, c));
        EXPECT_TRUE(img.padIntact());
    }
}

TEST(IppiSwapChannels, ReordersInPlaceAndRefusesABadOrder)
{
    // order[c] names the source channel that lands in channel c, not the place channel c goes to.
    // With {3, 0, 1, 2} the new channel 0 is the old channel 3.
    struct Row { const char* name; int order[4]; };
    // An order need not be a permutation: {0, 0, 0, 3} is accepted and spreads channel 0 over
    // three. As the work is done in place, all four samples of a pixel must be read before the
    // first is written, or the reversed and repeated rows would pick up new values.
    const Row rows[] = {{"red and blue", {2, 1, 0, 3}}, {"identity", {0, 1, 2, 3}}, {"reversed", {3, 2, 1, 0}},
                        {"repeated channel", {0, 0, 0, 3}}, {"alpha first", {3, 0, 1, 2}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Plane<Ipp8u> img(37, 3, 4);
        fillPattern(img, 5);
        Plane<Ipp8u> before = img;
        ASSERT_EQ(ippiSwapChannels_8u_C4IR(img.data(), img.step, img.roi(), r.order), ippStsNoErr);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 37; ++x)
                for (int c = 0; c < 4; ++c)
                    EXPECT_EQ(img.at(x, y, c), before.at(x, y, r.order[c]));
        EXPECT_TRUE(img.padIntact());
    }
    Plane<Ipp8u> img(3, 2, 4);
    // Valid entries are 0 to 3, so the 4 in third place makes the whole order invalid, and the
    // image must stay as it was even though the other entries are fine.
    const int bad[4] = {0, 1, 4, 3};
    const std::vector<unsigned char> kept = img.bytes;
    EXPECT_EQ(ippiSwapChannels_8u_C4IR(img.data(), img.step, img.roi(), bad), ippStsChannelOrderErr);
    EXPECT_EQ(img.bytes, kept);
    // The status text must know both codes; the fallback string would leave a caller's error
    // message without a cause.
    EXPECT_STRNE(ippGetStatusString(ippStsChannelOrderErr), "Unknown status");
    EXPECT_STRNE(ippGetStatusString(ippStsStepErr), "Unknown status");
}

// ---- clamps ----

TEST(IppiThreshold, ClampsEveryVariantAndKeepsAlpha)
{
    // A 16 by 16 plane holds each byte value exactly once, at column i % 16 and row i / 16.
    Plane<Ipp8u> s1(16, 16, 1), d1(16, 16, 1);
    for (int i = 0; i < 256; ++i)
        s1.at(i % 16, i / 16, 0) = Ipp8u(i);
    // The replacements differ from the limits, which shows that they are written as given and that
    // the limits themselves pass: 9 becomes 1, 10 stays 10, 200 stays 200, 201 becomes 250.
    ASSERT_EQ(ippiThreshold_LTValGTVal_8u_C1R(s1.data(), s1.step, d1.data(), d1.step, s1.roi(), 10, 1, 200, 250), ippStsNoErr);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(d1.at(i % 16, i / 16, 0), i < 10 ? 1 : (i > 200 ? 250 : i)) << i;

    // Limits and replacements are given per colour channel, with three entries even for the
    // four-channel variant. In channel 1, 49 becomes 1, 50 and 60 stay, and 62 becomes 61.
    const Ipp8u lt[3] = {5, 50, 100}, lv[3] = {0, 1, 2}, gt[3] = {10, 60, 200}, gv[3] = {11, 61, 201};
    Plane<Ipp8u> s3(16, 16, 3), d3(16, 16, 3);
    Plane<Ipp8u> s4(16, 16, 4), d4(16, 16, 4);
    fillPattern(s3, 0);
    fillPattern(s4, 0);
    // Gives the destination an alpha that is 77 away, modulo 256, from the source's at each pixel,
    // so copying the source's alpha would be noticed.
    fillPattern(d4, 77);
    Plane<Ipp8u> d4before = d4;
    ASSERT_EQ(ippiThreshold_LTValGTVal_8u_C3R(s3.data(), s3.step, d3.data(), d3.step, s3.roi(), lt, lv, gt, gv), ippStsNoErr);
    ASSERT_EQ(ippiThreshold_LTValGTVal_8u_AC4R(s4.data(), s4.step, d4.data(), d4.step, s4.roi(), lt, lv, gt, gv), ippStsNoErr);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < 4; ++c) {
                // May be called only for c below 3, since the arrays have no fourth entry; the
                // alpha branch below therefore does without it.
                auto rule = [&](int v) { return v < lt[c] ? lv[c] : (v > gt[c] ? gv[c] : v); };
                if (c < 3) {
                    EXPECT_EQ(d3.at(x, y, c), rule(s3.at(x, y, c)));
                    EXPECT_EQ(d4.at(x, y, c), rule(s4.at(x, y, c)));
                } else {
                    EXPECT_EQ(d4.at(x, y, 3), d4before.at(x, y, 3)) << "alpha is not written";
                }
            }
    EXPECT_TRUE(d3.padIntact());
    EXPECT_TRUE(d4.padIntact());
}

// Limits equal their replacements here, which makes it a plain clamp to 1000 through 2000. The
// 65536 pixels hold each sixteen-bit value once, including those above 32767 that a signed
// comparison would take for negative.
TEST(IppiThreshold, SixteenBitClampCoversEveryValue)
{
    Plane<Ipp16u> s(256, 256, 1), d(256, 256, 1);
    for (int i = 0; i < 65536; ++i)
        s.at(i % 256, i / 256, 0) = Ipp16u(i);
    ASSERT_EQ(ippiThreshold_LTValGTVal_16u_C1R(s.data(), s.step, d.data(), d.step, s.roi(), 1000, 1000, 2000, 2000), ippStsNoErr);
    for (int i = 0; i < 65536; ++i)
        ASSERT_EQ(d.at(i % 256, i / 256, 0), i < 1000 ? 1000 : (i > 2000 ? 2000 : i)) << i;
}

TEST(IppiThreshold, FloatClampLetsNaNPassAndClampsInfinities)
{
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> values = {std::nanf(""), inf, -inf, 1e10f, -1e10f, 0.5f, 1.5f, 2.5f, -0.25f};
    Plane<Ipp32f> s(int(values.size()), 1, 1), d(int(values.size()), 1, 1);
    for (size_t i = 0; i < values.size(); ++i)
        s.at(int(i), 0, 0) = values[i];
    // NaN compares false with both limits, so neither replacement applies and it comes through,
    // while the infinities compare like any large number and end at 0 and 2.
    ASSERT_EQ(ippiThreshold_LTValGTVal_32f_C1R(s.data(), s.step, d.data(), d.step, s.roi(), 0.0f, 0.0f, 2.0f, 2.0f), ippStsNoErr);
    EXPECT_TRUE(std::isnan(d.at(0, 0, 0)));
    // The first entry only keeps the indexes in line with the input; NaN is checked on its own
    // above, as it equals nothing, and the loop starts at 1.
    const std::vector<float> want = {0, 2, 0, 2, 0, 0.5f, 1.5f, 2, 0};
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_EQ(d.at(int(i), 0, 0), want[i]) << values[i];
}

// ---- conversions ----

TEST(IppiConvert, ExactWideningsAndTheSaturatingNarrowing)
{
    Plane<Ipp8u> s8(16, 16, 1);
    for (int i = 0; i < 256; ++i)
        s8.at(i % 16, i / 16, 0) = Ipp8u(i);
    Plane<Ipp16u> d16(16, 16, 1);
    Plane<Ipp32f> d32(16, 16, 1);
    ASSERT_EQ(ippiConvert_8u16u_C1R(s8.data(), s8.step, d16.data(), d16.step, s8.roi()), ippStsNoErr);
    ASSERT_EQ(ippiConvert_8u32f_C1R(s8.data(), s8.step, d32.data(), d32.step, s8.roi()), ippStsNoErr);
    // Both widenings are exact, so equality is the right test for the float result too.
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(d16.at(i % 16, i / 16, 0), i);
        EXPECT_EQ(d32.at(i % 16, i / 16, 0), float(i));
    }
    Plane<Ipp16u> s16(256, 256, 1);
    for (int i = 0; i < 65536; ++i)
        s16.at(i % 256, i / 256, 0) = Ipp16u(i);
    Plane<Ipp8u> n8(256, 256, 1);
    Plane<Ipp32f> w32(256, 256, 1);
    ASSERT_EQ(ippiConvert_16u8u_C1R(s16.data(), s16.step, n8.data(), n8.step, s16.roi()), ippStsNoErr);
    ASSERT_EQ(ippiConvert_16u32f_C1R(s16.data(), s16.step, w32.data(), w32.step, s16.roi()), ippStsNoErr);
    for (int i = 0; i < 65536; ++i) {
        // Values above 255 have to stick at 255 and not keep their low byte: 256 gives 255, not 0.
        ASSERT_EQ(n8.at(i % 256, i / 256, 0), i > 255 ? 255 : i) << i;
        // A float holds integers exactly up to 2^24, so all sixteen-bit values survive without
        // rounding.
        ASSERT_EQ(w32.at(i % 256, i / 256, 0), float(i)) << i;
    }
    EXPECT_TRUE(n8.padIntact());
}

// Rows whose steps are no multiple of the element (a view into a buffer of
// odd padding), small and past the cache, convert like any others and
// write nothing beside the pixels.
TEST(IppiConvert, StepsOffTheElementGridConvertEveryValue)
{
    const int height = 3;
    // The last width makes the three rows of a byte source and a float destination, five bytes a
    // pixel together, larger than the last level cache. It depends on the machine, so the size of
    // this case and its running time do too.
    for (int width : {1, 7, 40, int(ippkit::lastLevelCacheBytes() / (height * 5)) + 3})
        for (int pad : {2, 3, 5}) {
            SCOPED_TRACE("width " + std::to_string(width) + " pad " + std::to_string(pad));
            // The multiplications wrap in unsigned arithmetic, which is well defined, and the
            // shift takes higher bits of the product, so neighbouring pixels get unrelated values
            // that are still the same on each run.
            const auto value = [](int x, int y) { return unsigned(x * 2654435761u + unsigned(y) * 40503u) >> 13; };
            Plane<Ipp8u> s8(width, height, 1, pad);
            Plane<Ipp16u> s16(width, height, 1, pad), d16(width, height, 1, pad);
            Plane<Ipp32f> d32(width, height, 1, pad), w32(width, height, 1, pad);
            Plane<Ipp8u> n8(width, height, 1, pad);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    // Samples go through set and get in this test, where the aligned tests use at:
                    // with such steps an element can lie at an address its type does not allow for
                    // a reference.
                    s8.set(x, y, 0, Ipp8u(value(x, y)));
                    // Reduced to 0 through 1023 so that the narrowing meets both values that fit a
                    // byte and values that must saturate. Over the full range nearly all would
                    // saturate.
                    s16.set(x, y, 0, Ipp16u(value(x, y) % 1024));
                }
            ASSERT_EQ(ippiConvert_8u16u_C1R(s8.data(), s8.step, d16.data(), d16.step, s8.roi()), ippStsNoErr);
            ASSERT_EQ(ippiConvert_8u32f_C1R(s8.data(), s8.step, d32.data(), d32.step, s8.roi()), ippStsNoErr);
            ASSERT_EQ(ippiConvert_16u8u_C1R(s16.data(), s16.step, n8.data(), n8.step, s16.roi()), ippStsNoErr);
            ASSERT_EQ(ippiConvert_16u32f_C1R(s16.data(), s16.step, w32.data(), w32.step, s16.roi()), ippStsNoErr);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const Ipp8u b = s8.get(x, y, 0);
                    const Ipp16u w = s16.get(x, y, 0);
                    ASSERT_EQ(d16.get(x, y, 0), b) << x << "," << y;
                    ASSERT_EQ(d32.get(x, y, 0), float(b)) << x << "," << y;
                    ASSERT_EQ(n8.get(x, y, 0), w > 255 ? 255 : w) << x << "," << y;
                    ASSERT_EQ(w32.get(x, y, 0), float(w)) << x << "," << y;
                }
            EXPECT_TRUE(d16.padIntact());
            EXPECT_TRUE(d32.padIntact());
            EXPECT_TRUE(n8.padIntact());
            EXPECT_TRUE(w32.padIntact());
        }
}

// A view that starts a few bytes into its buffer, off the element grid of
// both types: continuous (one run) or padded, small or past the cache (the
// streamed rows), converted into and out of such a view it gives each value
// exactly what the same pixels give in an aligned image, and writes no byte
// outside its pixels.
template <typename S, typename D, typename Run>
void checkViewOffTheGrid(const char* name, Run run, const std::function<S(int, int)>& make)
{
    const int height = 3;
    // The last width takes the bytes of both types into account, so the rows of source and
    // destination together exceed the last level cache. For a byte and a float that is 15 bytes a
    // column; the added 5 columns more than make up for what the division drops.
    for (int width : {1, 7, 40, int(ippkit::lastLevelCacheBytes() / (height * (sizeof(S) + sizeof(D)))) + 5})
        for (int pad : {0, 4})
            for (int offset : {1, 2, 3}) {
                SCOPED_TRACE(std::string(name) + " width " + std::to_string(width) + " pad " + std::to_string(pad) + " offset "
                             + std::to_string(offset));
                // Steps are in bytes. A pad of 0 leaves no gap between rows, and a pad of 4 leaves
                // one while keeping the step a multiple of either element. Width 7 with 16-bit
                // input, float output and pad 4 gives steps of 18 and 32.
                const int srcStep = width * int(sizeof(S)) + pad, dstStep = width * int(sizeof(D)) + pad;
                const std::size_t guard = 64;
                // Layout: offset bytes, the rows, then 64 guard bytes, all preset to 0xA5. Stray
                // writes in front of the view, between rows or up to 64 bytes behind it thus land
                // in bytes of known value. An offset of 2 puts floats off their grid but leaves
                // 16-bit elements on theirs, so the two sides can also differ in alignment.
                std::vector<unsigned char> src(offset + std::size_t(srcStep) * height + guard, 0xA5);
                std::vector<unsigned char> dst(offset + std::size_t(dstStep) * height + guard, 0xA5);
                Plane<S> alignedSrc(width, height, 1);
                Plane<D> alignedDst(width, height, 1);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        const S v = make(x, y);
                        alignedSrc.set(x, y, 0, v);
                        // Copied as bytes because the target address need not suit S; storing
                        // through an S pointer there would be undefined.
                        std::memcpy(src.data() + offset + std::size_t(srcStep) * y + std::size_t(x) * sizeof(S), &v, sizeof v);
                    }
                const std::vector<unsigned char> srcBefore = src;
                // The aligned run provides the reference. This helper therefore proves that the
                // two layouts agree, not that the values are right; the tests with a scalar rule
                // do that.
                ASSERT_EQ(run(alignedSrc.data(), alignedSrc.step, alignedDst.data(), alignedDst.step, alignedSrc.roi()), ippStsNoErr);
                ASSERT_EQ(run(reinterpret_cast<const S*>(src.data() + offset), srcStep, reinterpret_cast<D*>(dst.data() + offset),
                              dstStep, IppiSize{width, height}),
                          ippStsNoErr);
                EXPECT_TRUE(src == srcBefore) << "the source changed";
                // What the view must hold: the aligned image's pixels, every other byte as it was.
                std::vector<unsigned char> want(dst.size(), 0xA5);
                // Only the pixel bytes of each row are taken over. The two images have different
                // steps, so one copy of the whole block would put the rows in the wrong place.
                for (int y = 0; y < height; ++y)
                    std::memcpy(want.data() + offset + std::size_t(dstStep) * y, alignedDst.bytes.data() + std::size_t(alignedDst.step) * y,
                                std::size_t(width) * sizeof(D));
                // Compares the entire buffer at once, which covers pixels, gaps and guard bytes
                // alike. Both vectors have the same size, as this form of mismatch requires.
                const auto wrong = std::mismatch(dst.begin(), dst.end(), want.begin());
                // The position is reported relative to the view, so a negative byte number means a
                // write in front of it. With offset 1 and step 32, buffer index 40 is byte 39, in
                // row 1.
                ASSERT_TRUE(wrong.first == dst.end()) << "byte " << (wrong.first - dst.begin()) - offset << " of the view, row "
                                                      << ((wrong.first - dst.begin()) - offset) / dstStep;
            }
}

TEST(IppiConvert, AViewStartingOffTheElementGridConvertsAsAnAlignedImage)
{
    const auto byteAt = [](int x, int y) { return Ipp8u((x * 2654435761u + unsigned(y) * 40503u) >> 11); };
    const auto shortAt = [](int x, int y) { return Ipp16u((x * 2654435761u + unsigned(y) * 40503u) >> 7); };
    // Halves, ties and values past the ends of every target.
    const auto floatAt = [](int x, int y) { return float(int((x * 2654435761u + unsigned(y) * 40503u) >> 15) % 140000 - 70000) * 0.25f; };
    checkViewOffTheGrid<Ipp8u, Ipp32f>("8u32f", ippiConvert_8u32f_C1R, byteAt);
    checkViewOffTheGrid<Ipp16u, Ipp32f>("16u32f", ippiConvert_16u32f_C1R, shortAt);
    checkViewOffTheGrid<Ipp16u, Ipp8u>("16u8u", ippiConvert_16u8u_C1R, shortAt);
    checkViewOffTheGrid<Ipp8u, Ipp16u>("8u16u", ippiConvert_8u16u_C1R, byteAt);
    // No rounding rule is needed for each mode, because the helper compares the view with an
    // aligned run in the same mode.
    for (IppRoundMode mode : {ippRndNear, ippRndZero, ippRndFinancial}) {
        SCOPED_TRACE("rounding " + std::to_string(int(mode)));
        // Binds the rounding mode, turning the six-argument float conversions into the
        // five-argument call the helper makes. The destination pointer is auto so that one adapter
        // serves all four target types.
        const auto from = [mode](auto convert) {
            return [convert, mode](const Ipp32f* s, int ss, auto* d, int ds, IppiSize r) { return convert(s, ss, d, ds, r, mode); };
        };
        checkViewOffTheGrid<Ipp32f, Ipp8u>("32f8u", from(ippiConvert_32f8u_C1R), floatAt);
        checkViewOffTheGrid<Ipp32f, Ipp8s>("32f8s", from(ippiConvert_32f8s_C1R), floatAt);
        checkViewOffTheGrid<Ipp32f, Ipp16u>("32f16u", from(ippiConvert_32f16u_C1R), floatAt);
        checkViewOffTheGrid<Ipp32f, Ipp16s>("32f16s", from(ippiConvert_32f16s_C1R), floatAt);
    }
}

// Shared input for the float conversions and the float arithmetic, built once on first use. NaN
// and the two infinities must remain the first three entries, since checkFloatConvert skips them
// by index.
const std::vector<float>& specialFloats()
{
    static const std::vector<float> v = [] {
        const float inf = std::numeric_limits<float>::infinity();
        // Ties show the rounding to even (0.5 to 0, 1.5 and 2.5 to 2), and others sit at the ends
        // of the targets, such as 127.5 and 255.5. The values of 3e9 and beyond do not fit a
        // 32-bit integer, so a conversion by way of one has to deal with them. 0.49999997 is the
        // float just below 0.5: adding 0.5 in float gives 1, so rounding by add and truncate fails
        // on it.
        std::vector<float> r = {std::nanf(""), inf, -inf, 1e10f, -1e10f, 3e9f, -3e9f, 0.5f, 1.5f, 2.5f, -0.5f, -1.5f,
                                -2.5f, 127.5f, 128.5f, 254.5f, 255.5f, -128.5f, 32767.5f, -32768.5f, 65534.5f, 65535.5f,
                                0.49999997f, 1e-30f, -0.0f};
        // Steps of 27.75 from -52500 up to about 52472, all exact in float. The fractions run
        // through 0, 0.25, 0.5 and 0.75, so more ties are met at many magnitudes.
        for (int i = -70000; i <= 70000; i += 37)
            r.push_back(i * 0.75f);
        return r;
    }();
    return v;
}

// Checks one conversion on a single row of special values, first to nearest against
// kitrules::floatRule and then toward zero against a clamp worked out here. Results are compared
// as int so that the 8-bit types print as numbers and not as characters.
template <typename D>
void checkFloatConvert(IppStatus (*fn)(const Ipp32f*, int, D*, int, IppiSize, IppRoundMode))
{
    const std::vector<float>& v = specialFloats();
    Plane<Ipp32f> s(int(v.size()), 1, 1);
    Plane<D> d(int(v.size()), 1, 1);
    for (size_t i = 0; i < v.size(); ++i)
        s.at(int(i), 0, 0) = v[i];
    ASSERT_EQ(fn(s.data(), s.step, d.data(), d.step, s.roi(), ippRndNear), ippStsNoErr);
    for (size_t i = 0; i < v.size(); ++i)
        ASSERT_EQ(int(d.at(int(i), 0, 0)), int(kitrules::floatRule<D>(v[i]))) << "value " << v[i];
    EXPECT_TRUE(d.padIntact());
    // Toward zero for the same values.
    ASSERT_EQ(fn(s.data(), s.step, d.data(), d.step, s.roi(), ippRndZero), ippStsNoErr);
    // Starts after NaN and the infinities. NaN would slip through both comparisons of the clamp,
    // and casting it to int is undefined.
    for (size_t i = 3; i < v.size(); ++i) {
        // Truncation comes before the clamp, in double, where each float is exact. For Ipp8s,
        // 127.5 gives 127 and 128.5 gives 128, then 127; for Ipp8u, -1.5 gives -1, then 0.
        const double t = std::trunc(double(v[i]));
        const double c = t < double(std::numeric_limits<D>::min()) ? double(std::numeric_limits<D>::min())
                                                                    : (t > double(std::numeric_limits<D>::max()) ? double(std::numeric_limits<D>::max()) : t);
        ASSERT_EQ(int(d.at(int(i), 0, 0)), int(c)) << "value " << v[i];
    }
}

TEST(IppiConvertFloat, To8u) { checkFloatConvert<Ipp8u>(ippiConvert_32f8u_C1R); }
TEST(IppiConvertFloat, To8s) { checkFloatConvert<Ipp8s>(ippiConvert_32f8s_C1R); }
TEST(IppiConvertFloat, To16s) { checkFloatConvert<Ipp16s>(ippiConvert_32f16s_C1R); }
TEST(IppiConvertFloat, To16u) { checkFloatConvert<Ipp16u>(ippiConvert_32f16u_C1R); }

TEST(IppiConvertFloat, OpenCvDiffersOnNaNAndInfinityWhereTheKitSaturates)
{
    // The reason the float conversions are written by hand.
    const float inf = std::numeric_limits<float>::infinity();
    Plane<Ipp32f> s(2, 1, 1);
    s.at(0, 0, 0) = std::nanf("");
    s.at(1, 0, 0) = inf;
    Plane<Ipp16s> d(2, 1, 1);
    ASSERT_EQ(ippiConvert_32f16s_C1R(s.data(), s.step, d.data(), d.step, s.roi(), ippRndNear), ippStsNoErr);
    EXPECT_EQ(d.at(0, 0, 0), 0);
    EXPECT_EQ(d.at(1, 0, 0), 32767);
    // The matrix only wraps the plane's memory without copying it, so the plane has to outlive it.
    // With a single row no step need be passed.
    cv::Mat m(1, 2, CV_32F, s.data());
    cv::Mat o;
    m.convertTo(o, CV_16S);
    // Only the infinity is compared with OpenCV. Should the linked OpenCV ever return 32767 here,
    // this fails and tells that this difference is gone.
    EXPECT_NE(o.at<short>(0, 1), 32767);
}

// ---- scaled integer arithmetic ----

// value op c scaled by 2^-n, nearest with ties to even, saturated at [0, top].
long long intRule(long long v, long long c, int op, int n, long long top)
{
    // Done in 64 bits: the largest product, 65535 * 65535, does not fit a signed 32-bit integer.
    long long x = op == 0 ? v + c : (op == 1 ? v - c : v * c);
    // Dividing by a power of two loses nothing at these sizes, so the only rounding is the one
    // below. A negative n scales up: 3 * 7 with n = -2 is 21 / 0.25 = 84.
    long double y = static_cast<long double>(x) / std::ldexp(1.0L, n);
    // Ties go to even because that is the default rounding mode, which nearbyint follows: 3 / 2
    // gives 2 and 9 / 2 gives 4. A result of -0.5 becomes negative zero, which is not below 0 and
    // is returned as 0.
    long double r = std::nearbyint(y);
    if (r < 0)
        return 0;
    if (r > top)
        return top;
    return static_cast<long long>(r);
}

TEST(IppiArith16u, EverySixteenBitValueForSeveralConstants)
{
    struct Row { const char* name; int op; Ipp16u c; int n; };
    // The constants reach the different ranges of the scaling: 65280 >> 24 brings sixteen bits
    // down to 0 through 255, 32768 >> 15 is the identity, 3 >> 1 gives ties for odd values, 5 >>
    // 40 turns everything into 0, and 7 >> -2 multiplies by 28 and saturates from 2341 on. op
    // follows the numbering of intRule.
    const Row rows[] = {
        {"mul 65280 >> 24", 2, 65280, 24}, {"mul 40001 >> 15", 2, 40001, 15}, {"mul 32768 >> 15", 2, 32768, 15},
        {"mul 65535 >> 16", 2, 65535, 16}, {"mul 3 >> 1", 2, 3, 1}, {"mul 2 >> 0", 2, 2, 0},
        {"mul 5 >> 40", 2, 5, 40}, {"mul 7 >> -2", 2, 7, -2},
        {"sub 1000", 1, 1000, 0}, {"add 1000", 0, 1000, 0}, {"add 9 >> 1", 0, 9, 1}, {"sub 3 >> 1", 1, 3, 1}};
    Plane<Ipp16u> img(256, 256, 1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The functions work in place, so the input must be written anew for each row of the
        // table.
        for (int i = 0; i < 65536; ++i)
            img.at(i % 256, i / 256, 0) = Ipp16u(i);
        auto fn = r.op == 0 ? ippiAddC_16u_C1IRSfs : (r.op == 1 ? ippiSubC_16u_C1IRSfs : ippiMulC_16u_C1IRSfs);
        ASSERT_EQ(fn(r.c, img.data(), img.step, img.roi(), r.n), ippStsNoErr);
        for (int i = 0; i < 65536; ++i)
            ASSERT_EQ(img.at(i % 256, i / 256, 0), intRule(i, r.c, r.op, r.n, 65535)) << "value " << i;
        EXPECT_TRUE(img.padIntact());
    }
}

TEST(IppiArith16u, MultiplyAgreesWithOpenCvScaledMultiply)
{
    // cv::multiply with a scalar and scale 2^-n rounds the same way for these.
    const int n = 15;
    const Ipp16u c = 40001;
    cv::Mat src(256, 256, CV_16U);
    // OpenCV's at takes row before column, the reverse of Plane::at.
    for (int i = 0; i < 65536; ++i)
        src.at<Ipp16u>(i / 256, i % 256) = Ipp16u(i);
    cv::Mat ref;
    cv::multiply(src, cv::Scalar(c), ref, std::ldexp(1.0, -n), CV_16U);
    // Works on a copy, as the function overwrites its input. The step is passed from the matrix
    // itself.
    cv::Mat mine = src.clone();
    ASSERT_EQ(ippiMulC_16u_C1IRSfs(c, mine.ptr<Ipp16u>(), int(mine.step), IppiSize{256, 256}, n), ippStsNoErr);
    // Counts the differences over all values, so a failure shows how many results are off and not
    // just the first.
    int differ = 0;
    for (int i = 0; i < 65536; ++i)
        differ += mine.at<Ipp16u>(i / 256, i % 256) != ref.at<Ipp16u>(i / 256, i % 256);
    EXPECT_EQ(differ, 0);
}

TEST(IppiArith16u, OpenCvConvertToWithAlphaRoundsSomeValuesOtherwise)
{
    // Why the scaled multiply is written by hand: convertTo computes in float.
    const int n = 15;
    const Ipp16u c = 40001;
    cv::Mat src(256, 256, CV_16U);
    for (int i = 0; i < 65536; ++i)
        src.at<Ipp16u>(i / 256, i % 256) = Ipp16u(i);
    cv::Mat viaAlpha;
    // The same factor as 40001 >> 15, about 1.2207. A product of two sixteen-bit numbers can need
    // 32 bits while a float carries 24, so some products are already rounded before the rounding
    // to an integer.
    src.convertTo(viaAlpha, CV_16U, c * std::ldexp(1.0, -n));
    cv::Mat mine = src.clone();
    ASSERT_EQ(ippiMulC_16u_C1IRSfs(c, mine.ptr<Ipp16u>(), int(mine.step), IppiSize{256, 256}, n), ippStsNoErr);
    int differ = 0;
    for (int i = 0; i < 65536; ++i)
        differ += mine.at<Ipp16u>(i / 256, i % 256) != viaAlpha.at<Ipp16u>(i / 256, i % 256);
    // One difference is enough. The table test above holds the kit to the exact rule for this same
    // constant and shift.
    EXPECT_GT(differ, 0);
}

struct Arith8Case
{
    const char* name;
    // used counts the leading channels the operation changes; those from used up to channels must
    // keep their value. op is the number intRule expects.
    int channels, used, op;
    // Takes the constants as a pointer, one for each used channel, then image, step, size and
    // scale.
    std::function<IppStatus(const Ipp8u* c, Ipp8u*, int, IppiSize, int)> run;
};

class IppiArith8u : public ::testing::TestWithParam<Arith8Case>
{
};

TEST_P(IppiArith8u, EveryValueOnEveryUsedChannel)
{
    const Arith8Case& k = GetParam();
    // Different for each channel, so a constant applied to the wrong channel is noticed.
    const Ipp8u consts[4] = {133, 2, 255, 77};
    // From no scaling to a shift that brings products down to a few units: 255 * 133 is 33915,
    // which gives 255 by saturation at n = 7 and 8 at n = 12.
    for (int n : {0, 1, 7, 8, 12}) {
        SCOPED_TRACE(n);
        Plane<Ipp8u> img(256, 1, k.channels);
        for (int x = 0; x < 256; ++x)
            for (int c = 0; c < k.channels; ++c)
                img.at(x, 0, c) = Ipp8u(x);
        ASSERT_EQ(k.run(consts, img.data(), img.step, img.roi(), n), ippStsNoErr);
        // Channels beyond used are compared with the original x, which is how the AC4 variants are
        // held to leaving alpha alone.
        for (int x = 0; x < 256; ++x)
            for (int c = 0; c < k.channels; ++c)
                ASSERT_EQ(img.at(x, 0, c), c < k.used ? intRule(x, consts[c], k.op, n, 255) : x) << x << " ch " << c;
        EXPECT_TRUE(img.padIntact());
    }
}

// Makes the four channel layouts of one operation, pasting OP into both the function name and the
// test name: Sub gives ippiSubC_8u_C3IRSfs and "SubC_8u_C3IRSfs". The single-channel function
// takes its constant by value, so it needs a lambda that unpacks c[0]; the others take the array
// directly. opId must match intRule's numbering, 0 add, 1 subtract, 2 multiply, or the results are
// held to the wrong rule.
#define ARITH8_ROWS(OP, opId)                                                                                      \
    Arith8Case{#OP "C_8u_C1IRSfs", 1, 1, opId,                                                                     \
               [](const Ipp8u* c, Ipp8u* p, int s, IppiSize r, int n) { return ippi##OP##C_8u_C1IRSfs(c[0], p, s, r, n); }}, \
        Arith8Case{#OP "C_8u_C3IRSfs", 3, 3, opId, ippi##OP##C_8u_C3IRSfs},                                         \
        Arith8Case{#OP "C_8u_AC4IRSfs", 4, 3, opId, ippi##OP##C_8u_AC4IRSfs},                                       \
        Arith8Case{#OP "C_8u_C4IRSfs", 4, 4, opId, ippi##OP##C_8u_C4IRSfs}

INSTANTIATE_TEST_SUITE_P(Variants, IppiArith8u, ::testing::Values(ARITH8_ROWS(Add, 0), ARITH8_ROWS(Sub, 1), ARITH8_ROWS(Mul, 2)),
                         [](const ::testing::TestParamInfo<Arith8Case>& info) { return std::string(info.param.name); });

// ---- float arithmetic ----

TEST(IppiArith32f, OneSinglePrecisionOperationPerValue)
{
    const std::vector<float>& v = specialFloats();
    struct Row { const char* name; IppStatus (*fn)(Ipp32f, Ipp32f*, int, IppiSize); float c; std::function<float(float, float)> rule; };
    // The constants are mostly inexact in binary, so results depend on the last bit. Dividing by 7
    // must be a real division: multiplying by a rounded 1 / 7 gives other last bits for some
    // values.
    const Row rows[] = {
        {"AddC", ippiAddC_32f_C1IR, 0.1f, [](float a, float c) { return a + c; }},
        {"SubC", ippiSubC_32f_C1IR, 3.3f, [](float a, float c) { return a - c; }},
        {"MulC", ippiMulC_32f_C1IR, 1.0f / 3.0f, [](float a, float c) { return a * c; }},
        {"DivC", ippiDivC_32f_C1IR, 7.0f, [](float a, float c) { return a / c; }}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Plane<Ipp32f> img(int(v.size()), 1, 1);
        for (size_t i = 0; i < v.size(); ++i)
            img.at(int(i), 0, 0) = v[i];
        ASSERT_EQ(r.fn(r.c, img.data(), img.step, img.roi()), ippStsNoErr);
        for (size_t i = 0; i < v.size(); ++i) {
            // The volatile store forces the expected value into single precision, even where the
            // compiler would keep more digits in a register.
            volatile float want = r.rule(v[i], r.c);
            const float got = img.at(int(i), 0, 0);
            // The bits of a NaN are not fixed by the operation, so only its being NaN is asked.
            // Other results are compared bit by bit, which also tells -0.0 from 0.0 where == would
            // not.
            if (std::isnan(want))
                EXPECT_TRUE(std::isnan(got));
            else
                ASSERT_EQ(std::memcmp(&got, const_cast<float*>(&want), 4), 0) << v[i];
        }
    }
    Plane<Ipp32f> img(3, 1, 1);
    const std::vector<unsigned char> before = img.bytes;
    // A zero divisor is refused before any pixel is touched, so no infinities or NaNs end up in
    // the image.
    EXPECT_EQ(ippiDivC_32f_C1IR(0.0f, img.data(), img.step, img.roi()), ippStsDivByZeroErr);
    EXPECT_EQ(img.bytes, before);
}

// ---- colour ----

TEST(IppccRgbToGray, FixedPointWeightsOnThreeAndFourChannels)
{
    // Every red against every green, blue mixed in, so that the pixels where
    // 15-bit weights round apart from coarser ones are met.
    const int n = 256;
    Plane<Ipp8u> s3(n, n, 3), s4(n, n, 4), d3(n, n, 1), d4(n, n, 1);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            for (int c = 0; c < 3; ++c) {
                // Red follows the column and green the row, which meets all 65536 pairs; blue
                // wraps modulo 256.
                const Ipp8u v[3] = {Ipp8u(x), Ipp8u(y), Ipp8u(x * 7 + y * 13)};
                s3.at(x, y, c) = v[c];
                s4.at(x, y, c) = v[c];
                // A varying alpha that must not enter the grey value: d4 is held to the same rule
                // as d3.
                s4.at(x, y, 3) = Ipp8u(x * 3);
            }
    ASSERT_EQ(ippiRGBToGray_8u_C3C1R(s3.data(), s3.step, d3.data(), d3.step, s3.roi()), ippStsNoErr);
    ASSERT_EQ(ippiRGBToGray_8u_AC4C1R(s4.data(), s4.step, d4.data(), d4.step, s4.roi()), ippStsNoErr);
    // The weights add up to 32768, so equal channels give back their own value and white stays
    // 255. Adding 16384, half a unit, rounds to nearest: red 255 alone gives 2514874 >> 15 = 76.
    auto rule = [](int r, int g, int b) { return (9798 * r + 19235 * g + 3735 * b + 16384) >> 15; };
    // Doubled, these weights are 9798, 19234 and 3736, so the two sums differ by just g - b. The
    // results part only where that small amount crosses a rounding boundary, and not at all where
    // green equals blue.
    auto coarser = [](int r, int g, int b) { return (4899 * r + 9617 * g + 1868 * b + 8192) >> 14; };
    int apart = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int r = s3.at(x, y, 0), g = s3.at(x, y, 1), b = s3.at(x, y, 2);
            ASSERT_EQ(d3.at(x, y, 0), rule(r, g, b)) << r << " " << g << " " << b;
            ASSERT_EQ(d4.at(x, y, 0), rule(r, g, b)) << r << " " << g << " " << b;
            apart += rule(r, g, b) != coarser(r, g, b);
        }
    // Guards the test itself: without such a pixel, an implementation with the coarser weights
    // would pass the comparisons above.
    EXPECT_GT(apart, 0) << "the pattern no longer tells the weights apart";
    EXPECT_TRUE(d3.padIntact());
    EXPECT_TRUE(d4.padIntact());
    // A row of 256 three-channel pixels needs 768 bytes, so a step of 10 must be refused.
    EXPECT_EQ(ippiRGBToGray_8u_C3C1R(s3.data(), 10, d3.data(), d3.step, s3.roi()), ippStsStepErr);
}

} // namespace
