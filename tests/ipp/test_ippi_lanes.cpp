// The fast row forms of the scaled integer arithmetic and of the float to
// integer conversion against a scalar rule written here: every scale around
// the lane widths, every value (or the values at each rounding boundary),
// every tail length, padded steps, views into a larger image and continuous
// images that the kit walks as one run.
#include "kitRules.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Travels with each table row, so that one sweep can apply the matching scalar rule to whichever
// entry point the row calls.
enum Op { Add, Sub, Mul };

// (v op c) * 2^-n, nearest with ties to even, saturated into T.
template <typename T>
long long scaledRule(long long v, long long c, Op op, int n)
{
    // Exact in long long for the 8 and 16 bit types used here: the largest product is 65535 *
    // 65535, below 2^32. The constant is the right operand, so Sub is pixel minus constant.
    const long long x = op == Add ? v + c : (op == Sub ? v - c : v * c);
    // nearbyint follows the current rounding mode, which by default is nearest with ties to even:
    // 3 at n = 1 is 1.5 and gives 2, 5 at n = 1 is 2.5 and also gives 2. A negative n scales up,
    // so 3 at n = -1 gives 6.
    const long double r = std::nearbyint(std::ldexp(static_cast<long double>(x), -n));
    // Saturation is decided on the floating value, before the cast: at n = -70 even 1 becomes
    // 2^70, which long long cannot hold, and converting it would be undefined.
    if (r < std::numeric_limits<T>::min())
        return std::numeric_limits<T>::min();
    if (r > std::numeric_limits<T>::max())
        return std::numeric_limits<T>::max();
    return static_cast<long long>(r);
}

// A view of width x height values of T inside a larger buffer: pad values
// of T after each row (none: a continuous image) and a margin before the
// first value; everything outside the view keeps its fill.
template <typename T>
struct View
{
    // width and height count values and rows, but step counts bytes, as the ippi calls expect. A
    // pixel of several channels takes several values of width.
    int width, height, step;
    std::vector<unsigned char> bytes;
    static constexpr int kMargin = 24;
    // step must stay declared before bytes, because members are initialised in declaration order
    // and the buffer size is computed from step. Five Ipp16u values with pad 3 and 3 rows give a
    // step of 16 and a buffer of 24 + 48 + 24 = 96 bytes.
    View(int w, int h, int pad) : width(w), height(h), step(int((w + pad) * sizeof(T))),
                                  bytes(size_t(kMargin) * 2 + size_t(step) * h, 0x5A) {}
    // The offset is taken in bytes before the cast to T*. The pointer refers into the vector, so
    // it lasts only as long as the view.
    T* row(int y) { return reinterpret_cast<T*>(bytes.data() + kMargin + size_t(step) * y); }
    T* data() { return row(0); }
    IppiSize roi() const { return {width, height}; }
    // Scans the whole buffer for a changed fill byte in the margins or after the rows. A stray
    // write that happens to store 0x5A goes unseen.
    bool outsideIntact() const
    {
        const size_t used = size_t(width) * sizeof(T);
        for (size_t i = 0; i < bytes.size(); ++i) {
            const long off = long(i) - kMargin;
            // off is negative in the leading margin, and the first test stops the chain before off
            // % step is taken there. With 5 bytes used of a step of 8, off 13 is column 5 of row 1
            // and counts as padding, while off 12 is still a pixel.
            const bool inside = off >= 0 && off < long(step) * height && size_t(off % step) < used;
            if (!inside && bytes[i] != 0x5A)
                return false;
        }
        return true;
    }
};

// The common call shape: constant, image, step in bytes, size in values, scale. Entry points with
// another signature are wrapped in lambdas to fit it.
template <typename T>
using InPlace = std::function<IppStatus(T, T*, int, IppiSize, int)>;

// name goes into the failure trace, op selects the scalar rule and run makes the call. op has to
// agree with the function in run, as nothing else ties the two together.
template <typename T>
struct LaneRow
{
    const char* name;
    Op op;
    InPlace<T> run;
};

// Every value of T that a 65536-value sweep can hold, through the entry
// point at scale n, on rows of 240 values.
template <typename T>
void sweepValues(const LaneRow<T>& r, T c, int n)
{
    const long long lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    // 256 for the 8 bit types and 65536 for the 16 bit ones. The height is rounded up to hold them
    // all: 2 rows for 256 values, 274 for 65536.
    const long long count = hi - lo + 1;
    // 240 values a row: whole pixels of three and of four channels.
    const int width = 240, height = int((count + width - 1) / width);
    // The pad of 3 values keeps the rows apart, so this sweep takes the padded path; the width
    // tests below cover continuous images.
    View<T> img(width, height, 3);
    // The grid is larger than the range, so i % count starts again at lo to fill the last row: of
    // the 480 cells of an 8 bit sweep, cell 256 holds lo once more.
    for (long long i = 0; i < static_cast<long long>(width) * height; ++i)
        img.row(int(i / width))[i % width] = T(lo + i % count);
    // A failed ASSERT leaves only this function; the calling test goes on with its next constant
    // or scale.
    ASSERT_EQ(r.run(c, img.data(), img.step, img.roi(), n), ippStsNoErr);
    for (long long i = 0; i < static_cast<long long>(width) * height; ++i) {
        // The call has overwritten the input, so the original value is computed again from the
        // index.
        const long long v = lo + i % count;
        ASSERT_EQ(img.row(int(i / width))[i % width], scaledRule<T>(v, c, r.op, n)) << "value " << v;
    }
    EXPECT_TRUE(img.outsideIntact());
}

// The table is built on the first call and then shared. It mixes in-place forms, copying forms
// called with source and destination the same, and forms of three and four channels.
const std::vector<LaneRow<Ipp8u>>& rows8u()
{
    static const std::vector<LaneRow<Ipp8u>> r = {
        {"AddC_8u_C1IRSfs", Add, ippiAddC_8u_C1IRSfs},
        {"SubC_8u_C1IRSfs", Sub, ippiSubC_8u_C1IRSfs},
        {"MulC_8u_C1IRSfs", Mul, ippiMulC_8u_C1IRSfs},
        {"AddC_8u_C3IRSfs", Add, [](Ipp8u c, Ipp8u* p, int s, IppiSize roi, int n) {
             // One equal constant per channel lets the per-value rule hold without knowing the
             // channel. The size is given in pixels, so the 240 values of a sweep row become 80
             // pixels of three channels.
             const Ipp8u v[3] = {c, c, c};
             return ippiAddC_8u_C3IRSfs(v, p, s, IppiSize{roi.width / 3, roi.height}, n); }},
        {"MulC_8u_C4IRSfs", Mul, [](Ipp8u c, Ipp8u* p, int s, IppiSize roi, int n) {
             // Four channels turn 240 values into 60 pixels. A width that is no multiple of 4
             // would leave its last values unprocessed and fail the comparison.
             const Ipp8u v[4] = {c, c, c, c};
             return ippiMulC_8u_C4IRSfs(v, p, s, IppiSize{roi.width / 4, roi.height}, n); }},
        {"SubC_8u_C1RSfs in place", Sub, [](Ipp8u c, Ipp8u* p, int s, IppiSize roi, int n) {
             // The same pointer and step serve as source and destination, so the copying entry
             // point must read each value before it overwrites it.
             return ippiSubC_8u_C1RSfs(p, s, c, p, s, roi, n); }},
        {"MulC_8u_C1RSfs in place", Mul, [](Ipp8u c, Ipp8u* p, int s, IppiSize roi, int n) {
             return ippiMulC_8u_C1RSfs(p, s, c, p, s, roi, n); }},
        {"AddC_8u_C1RSfs in place", Add, [](Ipp8u c, Ipp8u* p, int s, IppiSize roi, int n) {
             return ippiAddC_8u_C1RSfs(p, s, c, p, s, roi, n); }},
        {"SubC_8u_C4IRSfs", Sub, [](Ipp8u c, Ipp8u* p, int s, IppiSize roi, int n) {
             const Ipp8u v[4] = {c, c, c, c};
             return ippiSubC_8u_C4IRSfs(v, p, s, IppiSize{roi.width / 4, roi.height}, n); }},
    };
    return r;
}

// All entries have one channel, so roi passes through unchanged. Products with 65535 need the full
// 32 unsigned bits.
const std::vector<LaneRow<Ipp16u>>& rows16u()
{
    static const std::vector<LaneRow<Ipp16u>> r = {
        {"AddC_16u_C1IRSfs", Add, ippiAddC_16u_C1IRSfs},
        {"SubC_16u_C1IRSfs", Sub, ippiSubC_16u_C1IRSfs},
        {"MulC_16u_C1IRSfs", Mul, ippiMulC_16u_C1IRSfs},
        {"SubC_16u_C1RSfs in place", Sub, [](Ipp16u c, Ipp16u* p, int s, IppiSize roi, int n) {
             return ippiSubC_16u_C1RSfs(p, s, c, p, s, roi, n); }},
        {"AddC_16u_C1RSfs in place", Add, [](Ipp16u c, Ipp16u* p, int s, IppiSize roi, int n) {
             return ippiAddC_16u_C1RSfs(p, s, c, p, s, roi, n); }},
    };
    return r;
}

// The signed sums and differences in place, from a source into itself and
// from a source of another step into the image.
template <typename Entry>
InPlace<Ipp16s> fromOtherSource(Entry entry)
{
    // Gives a two-image entry point the in-place shape: the image is first copied into a temporary
    // source, then the entry writes its result back over the image. entry is captured by value
    // because the returned function outlives this call.
    return [entry](Ipp16s c, Ipp16s* p, int s, IppiSize roi, int n) {
        // Seven spare values per row make this step differ from the image's: in a sweep the source
        // step is 494 bytes and the image step 486. Using one step for both would shift every row
        // after the first.
        const int srcStep = int(sizeof(Ipp16s)) * (roi.width + 7);
        std::vector<Ipp16s> src(size_t(roi.width + 7) * size_t(roi.height), Ipp16s(0x5A5A));
        // The image step is in bytes, hence the char pointer, while src is indexed in values. Only
        // the roi is copied, so the spare values keep their filler.
        for (int y = 0; y < roi.height; ++y)
            std::memcpy(&src[size_t(roi.width + 7) * y], reinterpret_cast<const char*>(p) + size_t(s) * y,
                        sizeof(Ipp16s) * size_t(roi.width));
        return entry(src.data(), srcStep, c, p, s, roi, n);
    };
}

// Holds sums and differences only; the signed product has its own test below.
const std::vector<LaneRow<Ipp16s>>& rows16s()
{
    static const std::vector<LaneRow<Ipp16s>> r = {
        {"AddC_16s_C1IRSfs", Add, ippiAddC_16s_C1IRSfs},
        {"SubC_16s_C1IRSfs", Sub, ippiSubC_16s_C1IRSfs},
        {"AddC_16s_C1RSfs in place", Add, [](Ipp16s c, Ipp16s* p, int s, IppiSize roi, int n) {
             return ippiAddC_16s_C1RSfs(p, s, c, p, s, roi, n); }},
        {"SubC_16s_C1RSfs in place", Sub, [](Ipp16s c, Ipp16s* p, int s, IppiSize roi, int n) {
             return ippiSubC_16s_C1RSfs(p, s, c, p, s, roi, n); }},
        {"AddC_16s_C1RSfs", Add, fromOtherSource(ippiAddC_16s_C1RSfs)},
        {"SubC_16s_C1RSfs", Sub, fromOtherSource(ippiSubC_16s_C1RSfs)},
    };
    return r;
}

// Scales: both signs, 0..16 (the byte lanes' and the shift's every count),
// and the counts around the wider lanes' widths.
const std::vector<int>& scales()
{
    // The lambda fills the list once, on the first call.
    static const std::vector<int> s = [] {
        // A negative scale multiplies the result by a power of two, so at -17 any nonzero 16 bit
        // result saturates while 0 stays 0.
        std::vector<int> v = {-70, -17, -16, -9, -8, -3, -1};
        for (int n = 0; n <= 17; ++n)
            v.push_back(n);
        // Here results fade to 0. The largest unsigned product, 65535 * 65535, still rounds to 1
        // at n = 32 and to 0 at n = 33. The largest signed one, 2^30, is 1 at n = 30 and exactly
        // 0.5 at n = 31, a tie that goes to the even 0.
        for (int n : {20, 24, 30, 31, 32, 33, 40, 62, 63, 64, 65, 90})
            v.push_back(n);
        return v;
    }();
    return s;
}

// The constants include 0, which makes each product 0 and each sum the plain scaled pixel, and
// 255, which takes sums to 510 and products to 65025.
TEST(IppiScaledLanes, EveryByteValueAtEveryScale)
{
    for (const auto& r : rows8u())
        for (Ipp8u c : {Ipp8u(0), Ipp8u(1), Ipp8u(3), Ipp8u(128), Ipp8u(201), Ipp8u(255)})
            for (int n : scales()) {
                SCOPED_TRACE(std::string(r.name) + " c " + std::to_string(c) + " n " + std::to_string(n));
                sweepValues<Ipp8u>(r, c, n);
            }
}

// 32767 and 32768 lie on both sides of the top bit, where a lane that treats the constant as
// signed would go wrong.
TEST(IppiScaledLanes, EverySixteenBitValueAtEveryScale)
{
    for (const auto& r : rows16u())
        for (Ipp16u c : {Ipp16u(0), Ipp16u(1), Ipp16u(3), Ipp16u(32767), Ipp16u(32768), Ipp16u(65535)})
            for (int n : scales()) {
                SCOPED_TRACE(std::string(r.name) + " c " + std::to_string(c) + " n " + std::to_string(n));
                sweepValues<Ipp16u>(r, c, n);
            }
}

TEST(IppiScaledLanes, SignedMultiplyRoundsNegativeHalvesToEven)
{
    // At n = 1 and c = 1, -3 is -1.5 and must give -2, while -5 is -2.5 and also gives -2. Adding
    // a half and shifting right would turn -3 into -1.
    const LaneRow<Ipp16s> r{"MulC_16s_C1IRSfs", Mul, ippiMulC_16s_C1IRSfs};
    for (Ipp16s c : {Ipp16s(-32768), Ipp16s(-3), Ipp16s(-1), Ipp16s(1), Ipp16s(5), Ipp16s(32767)})
        for (int n : scales()) {
            SCOPED_TRACE("c " + std::to_string(c) + " n " + std::to_string(n));
            sweepValues<Ipp16s>(r, c, n);
        }
}

// Sums and differences of signed values reach 17 bits, and their negative
// halves round to even like the positive ones.
TEST(IppiScaledLanes, EverySignedSixteenBitValueAtEveryScale)
{
    // With c = -32768 a difference reaches 65535 and a sum -65536, both outside 16 bits. At n = 1
    // the difference is 32767.5, which rounds to 32768 and is then saturated to 32767, so rounding
    // has to come before saturation.
    for (const auto& r : rows16s())
        for (Ipp16s c : {Ipp16s(-32768), Ipp16s(-32767), Ipp16s(-1), Ipp16s(0), Ipp16s(1), Ipp16s(32767)})
            for (int n : scales()) {
                SCOPED_TRACE(std::string(r.name) + " c " + std::to_string(c) + " n " + std::to_string(n));
                sweepValues<Ipp16s>(r, c, n);
            }
}

// Widths 1..67 meet every tail length of the vector loops, on padded rows,
// on a view and on a continuous image.
TEST(IppiScaledLanes, EveryWidthPaddedAndContinuous)
{
    // Pad 0 makes the step equal to the row length, which allows all three rows to be walked as
    // one run, so the tail then depends on 3 * width.
    for (int pad : {0, 5})
        for (int width = 1; width <= 67; ++width)
            for (int n : {-2, 0, 1, 7, 16}) {
                SCOPED_TRACE("width " + std::to_string(width) + " pad " + std::to_string(pad) + " n " + std::to_string(n));
                // Each call overwrites its image, so the product and the sum of bytes need images
                // of their own, filled with the same values.
                View<Ipp8u> b(width, 3, pad), s(width, 3, pad);
                View<Ipp16u> w(width, 3, pad);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < width; ++x) {
                        // The casts wrap the pattern into the type. The checks below repeat the
                        // same expressions to recover the input, so both places must change
                        // together.
                        b.row(y)[x] = Ipp8u(x * 41 + y * 7);
                        s.row(y)[x] = Ipp8u(x * 41 + y * 7);
                        w.row(y)[x] = Ipp16u(x * 4099 + y * 77);
                    }
                ASSERT_EQ(ippiMulC_8u_C1IRSfs(173, b.data(), b.step, b.roi(), n), ippStsNoErr);
                ASSERT_EQ(ippiAddC_8u_C1IRSfs(201, s.data(), s.step, s.roi(), n), ippStsNoErr);
                ASSERT_EQ(ippiAddC_16u_C1IRSfs(901, w.data(), w.step, w.roi(), n), ippStsNoErr);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < width; ++x) {
                        // For x = 1 and y = 0 at n = 7 the product is 41 * 173 = 7093, or 55.4
                        // after scaling, so 55 is expected.
                        ASSERT_EQ(b.row(y)[x], scaledRule<Ipp8u>(Ipp8u(x * 41 + y * 7), 173, Mul, n)) << x << "," << y;
                        ASSERT_EQ(s.row(y)[x], scaledRule<Ipp8u>(Ipp8u(x * 41 + y * 7), 201, Add, n)) << x << "," << y;
                        ASSERT_EQ(w.row(y)[x], scaledRule<Ipp16u>(Ipp16u(x * 4099 + y * 77), 901, Add, n)) << x << "," << y;
                    }
                EXPECT_TRUE(b.outsideIntact());
                EXPECT_TRUE(s.outsideIntact());
                EXPECT_TRUE(w.outsideIntact());
            }
}

// The signed rows' tails, at the scales of each of their forms.
TEST(IppiScaledLanes, SignedSumsAndDifferencesAtEveryWidth)
{
    for (const auto& r : rows16s())
        for (int pad : {0, 5})
            for (int width = 1; width <= 67; ++width)
                for (int n : {-2, 0, 1, 2, 15, 16}) {
                    SCOPED_TRACE(std::string(r.name) + " width " + std::to_string(width) + " pad " + std::to_string(pad) +
                                 " n " + std::to_string(n));
                    View<Ipp16s> img(width, 3, pad);
                    // Used both for the fill and for the expectation, because the image no longer
                    // holds its input after the call. The first value, -31, becomes -932 with the
                    // constant added, and -466 at n = 1.
                    const auto value = [](int x, int y) { return Ipp16s(x * 4099 - y * 7717 - 31); };
                    for (int y = 0; y < 3; ++y)
                        for (int x = 0; x < width; ++x)
                            img.row(y)[x] = value(x, y);
                    // A negative constant makes Sub raise the values and Add lower them, so a swap
                    // of the two would show.
                    ASSERT_EQ(r.run(-901, img.data(), img.step, img.roi(), n), ippStsNoErr);
                    for (int y = 0; y < 3; ++y)
                        for (int x = 0; x < width; ++x)
                            ASSERT_EQ(img.row(y)[x], scaledRule<Ipp16s>(value(x, y), -901, r.op, n)) << x << "," << y;
                    EXPECT_TRUE(img.outsideIntact());
                }
}

TEST(IppiScaledLanes, FourChannelsWithAlphaKeepTheLastChannel)
{
    for (int width = 1; width <= 67; width += 11) {
        SCOPED_TRACE(width);
        // Equal constants and differing ones are both tried, since a constant that repeats across
        // channels would hide a mix-up of their order.
        const Ipp8u same[3] = {90, 90, 90};
        const Ipp8u mixed[3] = {90, 3, 250};
        for (const Ipp8u* c : {same, mixed}) {
            // The view counts values, four to a pixel with one pixel of padding, while the call
            // below takes its width in pixels; img.roi() would be four times too wide there.
            View<Ipp8u> img(width * 4, 2, 4);
            for (int y = 0; y < 2; ++y)
                for (int i = 0; i < width * 4; ++i)
                    img.row(y)[i] = Ipp8u(i * 13 + y);
            ASSERT_EQ(ippiAddC_8u_AC4IRSfs(c, img.data(), img.step, IppiSize{width, 2}, 1), ippStsNoErr);
            for (int y = 0; y < 2; ++y)
                for (int i = 0; i < width * 4; ++i) {
                    const Ipp8u v = Ipp8u(i * 13 + y);
                    // The test for channel 3 must come before c[i % 4], because c has only three
                    // entries. For i = 1 and y = 0 the pixel is 13: with 90 added, 103 / 2 = 51.5
                    // gives 52, and with 3 added, 16 / 2 gives 8.
                    ASSERT_EQ(img.row(y)[i], i % 4 == 3 ? v : scaledRule<Ipp8u>(v, c[i % 4], Add, 1)) << i;
                }
            EXPECT_TRUE(img.outsideIntact());
        }
    }
}

// ---- float to integer ----

float floatAt(int i)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Ties of both signs, values around the limits of the 8 and 16 bit targets, and values beyond
    // int. 0.49999997 is the float just below a half: adding 0.5 in float gives 1, so a conversion
    // that adds and truncates would return 1 in place of 0.
    static const float special[] = {std::nanf(""), inf, -inf, -0.0f, 0.5f, 1.5f, 2.5f, -0.5f, -1.5f, 127.5f,
                                    128.5f, 254.5f, 255.5f, -128.5f, -129.5f, 32767.5f, -32768.5f, 65534.5f,
                                    65535.5f, 4194304.5f, 1e20f, -1e20f, 0.49999997f, 8388607.0f};
    const int n = int(sizeof(special) / sizeof(special[0]));
    // Every third index takes a special value, so the 24 of them repeat after 72 indices. As 3
    // shares no factor with a power of two, they move through all the lanes of a vector. The
    // others mix in quarters: index 2 gives -124.5 + 34 = -90.5, a tie.
    return i % 3 == 0 ? special[(i / 3) % n] : float(i % 1000 - 500) * 0.25f + float(i) * 17.0f;
}

// The destination type selects both the entry point's signature and the rule, and only the
// ippRndNear mode is exercised.
template <typename D>
void checkFloatWidths(IppStatus (*fn)(const Ipp32f*, int, D*, int, IppiSize, IppRoundMode))
{
    // Every width to 67, then past the widest rows' step (64 values) and
    // twice it with every tail.
    std::vector<int> widths;
    for (int width = 1; width <= 67; ++width)
        widths.push_back(width);
    for (int width : {95, 127, 128, 129, 191, 1000})
        widths.push_back(width);
    for (int pad : {0, 3})
        for (int width : widths) {
            SCOPED_TRACE("width " + std::to_string(width) + " pad " + std::to_string(pad));
            // pad counts values, not bytes, so the two steps differ: at width 10 and pad 3 an 8
            // bit destination has a step of 13 and the float source one of 52.
            View<Ipp32f> s(width, 3, pad);
            View<D> d(width, 3, pad);
            // The index runs on from row to row, so a row does not in general begin at the same
            // place in the pattern as the one before it.
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < width; ++x)
                    s.row(y)[x] = floatAt(x + y * width);
            ASSERT_EQ(fn(s.data(), s.step, d.data(), d.step, s.roi(), ippRndNear), ippStsNoErr);
            // Both sides are cast to int so that a failure on a byte type prints numbers and not
            // characters.
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(int(d.row(y)[x]), int(kitrules::floatRule<D>(s.row(y)[x]))) << "value " << s.row(y)[x];
            EXPECT_TRUE(d.outsideIntact());
        }
}

// The template argument fixes the destination type, which must match the entry point for the call
// to compile.
TEST(IppiFloatLanes, To8uAtEveryWidth) { checkFloatWidths<Ipp8u>(ippiConvert_32f8u_C1R); }
TEST(IppiFloatLanes, To8sAtEveryWidth) { checkFloatWidths<Ipp8s>(ippiConvert_32f8s_C1R); }
TEST(IppiFloatLanes, To16sAtEveryWidth) { checkFloatWidths<Ipp16s>(ippiConvert_32f16s_C1R); }
TEST(IppiFloatLanes, To16uAtEveryWidth) { checkFloatWidths<Ipp16u>(ippiConvert_32f16u_C1R); }

TEST(IppiCopyRuns, ContinuousAndPaddedImagesCopyTheSameValues)
{
    for (int pad : {0, 7})
        for (int width : {1, 2, 31, 67}) {
            SCOPED_TRACE("width " + std::to_string(width) + " pad " + std::to_string(pad));
            // A pad of 7 bytes is no whole number of three-byte pixels, so the step cannot be
            // taken for a pixel count.
            View<Ipp8u> s(width * 3, 4, pad);
            View<Ipp8u> d(width * 3, 4, pad);
            for (int y = 0; y < 4; ++y)
                for (int i = 0; i < width * 3; ++i)
                    s.row(y)[i] = Ipp8u(i * 5 + y * 3);
            ASSERT_EQ(ippiCopy_8u_C3R(s.data(), s.step, d.data(), d.step, IppiSize{width, 4}), ippStsNoErr);
            // Only the used bytes of a row are compared here; the bytes around the destination are
            // left to outsideIntact.
            for (int y = 0; y < 4; ++y)
                ASSERT_EQ(std::memcmp(s.row(y), d.row(y), size_t(width) * 3), 0) << y;
            EXPECT_TRUE(d.outsideIntact());
        }
}

// A continuous image is one run of every pixel, a padded one a run per
// row: every width meets the vector loop's tails in both.
TEST(IppiCopyRuns, DuplicationIntoFourChannelsContinuousAndPadded)
{
    for (int pad : {0, 5})
        for (int width = 1; width <= 67; ++width) {
            SCOPED_TRACE("width " + std::to_string(width) + " pad " + std::to_string(pad));
            // Both images have the same pad in pixels, 5 bytes in the source and 20 in the
            // destination, so they are continuous together or padded together.
            View<Ipp8u> s(width, 3, pad);
            View<Ipp8u> d(width * 4, 3, pad * 4);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < width; ++x)
                    s.row(y)[x] = Ipp8u(x * 29 + y * 101 + 3);
            ASSERT_EQ(ippiDup_8u_C1C4R(s.data(), s.step, d.data(), d.step, s.roi()), ippStsNoErr);
            // x counts destination values, so x / 4 is the source pixel: values 4 to 7 must all
            // equal source pixel 1.
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < width * 4; ++x)
                    ASSERT_EQ(d.row(y)[x], s.row(y)[x / 4]) << x << "," << y;
            EXPECT_TRUE(d.outsideIntact());
        }
}

} // namespace
