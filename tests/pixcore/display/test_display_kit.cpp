// The kit primitives behind the displays: look-up tables, uniform histograms,
// minima and maxima, sets and subtractions into a destination.
#include <ipp/ippcore.h>
#include <ipp/ippi.h>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// ---- look-up tables ----

struct Lut
{
    // These bytes own the look-up specification. The calls get a pointer cast from them, so the
    // object must outlive each use of that pointer.
    std::vector<unsigned char> spec;
    // Holds the status of the last set-up call made, so a failure in the size query shows here and
    // the specification stays empty.
    IppStatus status = ippStsNoErr;
};

// Builds a look-up specification from one value table and one level table per channel. The number
// of tables must match the channel layout, and each value table needs as many entries as its level
// table, since only the length of the levels is passed on.
Lut makeLut(IppChannels channels, const std::vector<std::vector<Ipp32s>>& values, const std::vector<std::vector<Ipp32s>>& levels)
{
    Lut lut;
    const int n = int(values.size());
    std::vector<int> nLevels(static_cast<std::size_t>(n));
    // The library takes an array of pointers with one entry per channel, so the addresses are
    // gathered here. Callers often pass temporaries and use the result after they are gone, so the
    // tests rely on the specification holding its own copy.
    std::vector<const Ipp32s*> v(static_cast<std::size_t>(n)), l(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c) {
        nLevels[std::size_t(c)] = int(levels[std::size_t(c)].size());
        v[std::size_t(c)] = values[std::size_t(c)].data();
        l[std::size_t(c)] = levels[std::size_t(c)].data();
    }
    int size = 0;
    // The size query must come first and succeed, as it tells how many bytes the initialisation
    // needs. The 4 x 4 region is used for set-up only; the look-ups below run on other sizes, such
    // as 37 x 23.
    lut.status = ippiLUT_GetSize(ippNearest, ipp8u, channels, IppiSize{4, 4}, nLevels.data(), &size);
    if (lut.status != ippStsNoErr)
        return lut;
    lut.spec.assign(std::size_t(size), 0);
    lut.status = ippiLUT_Init_8u(ippNearest, channels, IppiSize{4, 4}, v.data(), l.data(), nLevels.data(),
                                 reinterpret_cast<IppiLUT_Spec*>(lut.spec.data()));
    return lut;
}

TEST(DisplayKitLut, NearestLevelRule)
{
    // Levels 10, 20, 30 with values 100, 200, 250: [10, 20) -> 100,
    // [20, 30) -> 200, below 10 and from 30 on unchanged; values saturate.
    struct Row { const char* name; int in, want; };
    const Row rows[] = {
        {"below the first level", 9, 9},   {"first level", 10, 100}, {"inside the first bin", 19, 100},
        {"second level", 20, 200},         {"last level is unchanged", 30, 30}, {"top byte", 255, 255},
    };
    // The value 250 belongs to the last level, which closes the last bin and opens none, so no
    // input byte can yield it.
    Lut lut = makeLut(ippC1, {{100, 200, 250}}, {{10, 20, 30}});
    ASSERT_EQ(lut.status, ippStsNoErr);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The look-up works in place, so each case starts from a fresh byte.
        Ipp8u v = Ipp8u(r.in);
        ASSERT_EQ(ippiLUT_8u_C1IR(&v, 1, IppiSize{1, 1}, reinterpret_cast<IppiLUT_Spec*>(lut.spec.data())), ippStsNoErr);
        EXPECT_EQ(v, r.want);
    }
    // Values beyond a byte saturate.
    Lut saturating = makeLut(ippC1, {{-40, 900, 0}}, {{0, 1, 2}});
    ASSERT_EQ(saturating.status, ippStsNoErr);
    Ipp8u pair[2] = {0, 1};
    ippiLUT_8u_C1IR(pair, 2, IppiSize{2, 1}, reinterpret_cast<IppiLUT_Spec*>(saturating.spec.data()));
    EXPECT_EQ(pair[0], 0);
    EXPECT_EQ(pair[1], 255);
}

TEST(DisplayKitLut, MatchesCvLutOnEveryChannelLayout)
{
    // One table for every channel takes the look-up over whole rows.
    struct Row { const char* name; IppChannels ch; int n; bool oneTable; };
    const Row rows[] = {{"C1", ippC1, 1, false}, {"C3", ippC3, 3, false}, {"C4", ippC4, 4, false},
                        {"C3 one table", ippC3, 3, true}, {"C4 one table", ippC4, 4, true}};
    // The fixed seed gives the same tables and pixels on each run, so a failure can be repeated.
    std::mt19937 gen(7);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<std::vector<Ipp32s>> values(std::size_t(r.n)), levels(std::size_t(r.n));
        cv::Mat table(1, 256, CV_8UC(r.n));
        for (int c = 0; c < r.n; ++c)
            for (int i = 0; i < 256; ++i) {
                // With one table, the later channels copy channel 0 entry by entry. This works
                // because the channel loop is the outer one, so channel 0 is complete before
                // channel 1 starts.
                const int v = r.oneTable && c > 0 ? values[0][std::size_t(i)] : int(gen() % 256);
                values[std::size_t(c)].push_back(v);
                levels[std::size_t(c)].push_back(i);
                // The OpenCV table is interleaved like a pixel row: entry i of channel c lies at i
                // * n + c, so with three channels entry 2 of channel 1 is byte 7.
                table.ptr<uchar>(0)[i * r.n + c] = uchar(v);
            }
        // Level 255 is the last level: the byte 255 stays as it is.
        for (int c = 0; c < r.n; ++c)
            table.ptr<uchar>(0)[255 * r.n + c] = 255;
        Lut lut = makeLut(r.ch, values, levels);
        ASSERT_EQ(lut.status, ippStsNoErr);
        // 37 x 23 pixels in rows padded to 13 bytes more than needed.
        const int w = 37, h = 23, step = w * r.n + 13;
        std::vector<uchar> data(std::size_t(step * h));
        for (auto& b : data)
            b = uchar(gen());
        // This matrix wraps the data without copying it. The expected result must therefore be
        // computed before the in-place look-up overwrites the same bytes.
        cv::Mat src(h, w, CV_8UC(r.n), data.data(), std::size_t(step));
        cv::Mat want;
        cv::LUT(src, table, want);
        std::vector<uchar> padding;
        // The 13 bytes after the pixels of each row are saved now and compared after the look-up,
        // which shows that a row is not processed past its width.
        for (int y = 0; y < h; ++y)
            padding.insert(padding.end(), data.begin() + y * step + w * r.n, data.begin() + (y + 1) * step);
        IppStatus st = r.n == 1 ? ippiLUT_8u_C1IR(data.data(), step, IppiSize{w, h}, reinterpret_cast<IppiLUT_Spec*>(lut.spec.data()))
                     : r.n == 3 ? ippiLUT_8u_C3IR(data.data(), step, IppiSize{w, h}, reinterpret_cast<IppiLUT_Spec*>(lut.spec.data()))
                                : ippiLUT_8u_C4IR(data.data(), step, IppiSize{w, h}, reinterpret_cast<IppiLUT_Spec*>(lut.spec.data()));
        ASSERT_EQ(st, ippStsNoErr);
        // The rows are compared one at a time because the two images have different steps: the
        // result of cv::LUT has no padding, the data has 13 bytes per row.
        for (int y = 0; y < h; ++y)
            ASSERT_EQ(std::memcmp(data.data() + y * step, want.ptr(y), std::size_t(w * r.n)), 0) << "row " << y;
        std::vector<uchar> after;
        for (int y = 0; y < h; ++y)
            after.insert(after.end(), data.begin() + y * step + w * r.n, data.begin() + (y + 1) * step);
        EXPECT_EQ(after, padding) << "the padding is not touched";
    }
}

TEST(DisplayKitLut, RefusesBadArguments)
{
    int nLevels[1] = {256};
    int size = 0;
    // The calls up to the level check are expected to fail on their arguments alone, before a
    // specification or pixels come into play.
    EXPECT_EQ(ippiLUT_GetSize(IppiInterpolationType(3), ipp8u, ippC1, IppiSize{4, 4}, nLevels, &size), ippStsBadArgErr);
    EXPECT_EQ(ippiLUT_GetSize(ippNearest, ipp16u, ippC3, IppiSize{4, 4}, nLevels, &size), ippStsBadArgErr);
    EXPECT_EQ(ippiLUT_GetSize(ippNearest, ipp8u, ippC2, IppiSize{4, 4}, nLevels, &size), ippStsBadArgErr);
    EXPECT_EQ(ippiLUT_GetSize(ippNearest, ipp8u, ippC1, IppiSize{0, 4}, nLevels, &size), ippStsSizeErr);
    EXPECT_EQ(ippiLUT_GetSize(ippNearest, ipp8u, ippC1, IppiSize{4, 4}, nLevels, nullptr), ippStsNullPtrErr);
    // A byte has 256 different values, so 257 rising levels cannot all lie on its scale.
    int tooMany[1] = {257};
    EXPECT_EQ(ippiLUT_GetSize(ippNearest, ipp8u, ippC1, IppiSize{4, 4}, tooMany, &size), ippStsBadArgErr);
    // Levels must rise strictly: 0, 5, 5 would leave an empty bin between the last two.
    EXPECT_EQ(makeLut(ippC1, {{1, 2, 3}}, {{0, 5, 5}}).status, ippStsBadArgErr) << "levels must rise";

    // A specification made for one channel is refused by the four-channel form.
    Lut one = makeLut(ippC1, {{1, 2}}, {{0, 10}});
    ASSERT_EQ(one.status, ippStsNoErr);
    std::vector<uchar> pixels(16, 3);
    // The one-channel specification is copied into a buffer with 768 more bytes, room for three
    // further byte tables, and then offered as a four-channel one. What must give it away is its
    // content.
    std::vector<uchar> spec4(one.spec.size() + 3 * 256, 0);
    std::memcpy(spec4.data(), one.spec.data(), one.spec.size());
    EXPECT_EQ(ippiLUT_8u_C4IR(pixels.data(), 16, IppiSize{4, 1}, reinterpret_cast<IppiLUT_Spec*>(spec4.data())),
              ippStsContextMatchErr);
    // A block of zeros of the right size has never been initialised, and it must be refused with
    // the same status as a mismatched one.
    std::vector<uchar> zeroSpec(one.spec.size(), 0);
    EXPECT_EQ(ippiLUT_8u_C1IR(pixels.data(), 16, IppiSize{4, 1}, reinterpret_cast<IppiLUT_Spec*>(zeroSpec.data())),
              ippStsContextMatchErr);
    // The pixels must still hold 3 throughout: a refused call may not have written part of its
    // result.
    EXPECT_EQ(pixels, std::vector<uchar>(16, 3));
    // Here the specification is good and the step is at fault: 3 bytes cannot hold a row of 4
    // one-byte pixels.
    EXPECT_EQ(ippiLUT_8u_C1IR(pixels.data(), 3, IppiSize{4, 1}, reinterpret_cast<IppiLUT_Spec*>(one.spec.data())),
              ippStsStepErr);
}

// ---- uniform histograms ----

struct Hist
{
    std::vector<unsigned char> spec, buffer;
    std::vector<Ipp32u> bins;
    std::vector<Ipp32f> levels;
};

// Treats the values as a one-row image and returns its bins, one fewer than the levels. The type
// argument must agree with T, since the first sets up the specification and the second picks the
// histogram call. The checks are EXPECT because the ASSERT forms return without a value and cannot
// stand in a function that returns one.
template <typename T>
std::vector<Ipp32u> histogramOf(IppDataType type, const std::vector<T>& values, int nLevels, float lower, float upper,
                                std::vector<Ipp32f>* levelsOut = nullptr)
{
    const IppiSize roi{int(values.size()), 1};
    int n[1] = {nLevels};
    Ipp32f lo[1] = {lower};
    Ipp32f hi[1] = {upper};
    int specSize = 0, bufferSize = 0;
    EXPECT_EQ(ippiHistogramGetBufferSize(type, roi, n, 1, 1, &specSize, &bufferSize), ippStsNoErr);
    // The extra byte keeps the work buffer from being empty when the reported size is 0, as the
    // data pointer of an empty vector may be null.
    std::vector<unsigned char> spec(static_cast<std::size_t>(specSize)), buffer(static_cast<std::size_t>(bufferSize) + 1);
    auto* s = reinterpret_cast<IppiHistogramSpec*>(spec.data());
    EXPECT_EQ(ippiHistogramUniformInit(type, lo, hi, n, 1, s), ippStsNoErr);
    std::vector<Ipp32f> levels(static_cast<std::size_t>(nLevels));
    Ipp32f* rows[1] = {levels.data()};
    // The levels are read back from the specification, so callers can compare with the limits
    // really in use and not with their own calculation of them.
    EXPECT_EQ(ippiHistogramGetLevels(s, rows), ippStsNoErr);
    if (levelsOut)
        *levelsOut = levels;
    // The bins start at an odd non-zero count. A histogram that added to what it found, or skipped
    // empty bins, would leave 12345 visible in the result.
    std::vector<Ipp32u> bins(std::size_t(nLevels - 1), 12345u);
    const int step = int(values.size() * sizeof(T));
    IppStatus st = ippStsErr;
    // The branch is chosen at compile time because each call accepts only its own pixel type; with
    // a plain if, all four would have to compile for each T.
    if constexpr (std::is_same<T, Ipp8u>::value)
        st = ippiHistogram_8u_C1R(values.data(), step, roi, bins.data(), s, buffer.data());
    else if constexpr (std::is_same<T, Ipp16u>::value)
        st = ippiHistogram_16u_C1R(values.data(), step, roi, bins.data(), s, buffer.data());
    else if constexpr (std::is_same<T, Ipp16s>::value)
        st = ippiHistogram_16s_C1R(values.data(), step, roi, bins.data(), s, buffer.data());
    else
        st = ippiHistogram_32f_C1R(values.data(), step, roi, bins.data(), s, buffer.data());
    EXPECT_EQ(st, ippStsNoErr);
    return bins;
}

TEST(DisplayKitHistogram, BinsRunFromALevelToTheNextTopExcluded)
{
    // 8u, 5 levels over [0, 100]: 0, 25, 50, 75, 100.
    std::vector<Ipp32f> levels;
    const std::vector<Ipp8u> bytes = {0, 24, 25, 49, 50, 74, 75, 99, 100, 200};
    // Each bin gets two values, for instance 25 and 49 in the second. The value 100 equals the top
    // level and 200 lies above it, so neither is counted.
    EXPECT_EQ(histogramOf<Ipp8u>(ipp8u, bytes, 5, 0, 100, &levels), (std::vector<Ipp32u>{2, 2, 2, 2}));
    EXPECT_EQ(levels, (std::vector<Ipp32f>{0, 25, 50, 75, 100}));

    // 256 levels 0 .. 255: the value 255 is the top level and not counted.
    const std::vector<Ipp8u> full = {0, 1, 1, 254, 255, 255};
    const auto bins = histogramOf<Ipp8u>(ipp8u, full, 256, 0, 255);
    ASSERT_EQ(bins.size(), 255u);
    EXPECT_EQ(bins[0], 1u);
    EXPECT_EQ(bins[1], 2u);
    EXPECT_EQ(bins[254], 1u);
    unsigned total = 0;
    for (auto b : bins)
        total += b;
    // Six values went in and four are counted, since both pixels of 255 sit on the top level.
    EXPECT_EQ(total, 4u);

    // 16s over its whole scale: bin index = value + 32768.
    const std::vector<Ipp16s> shorts = {-32768, -1, 0, 0, 32766, 32767};
    // 65536 levels make 65535 bins. The value -1 lands in bin 32767, both zeros in bin 32768 and
    // 32766 in the last bin, 65534; the value 32767 is the top level and drops out.
    const auto s = histogramOf<Ipp16s>(ipp16s, shorts, 65536, -32768, 32767);
    EXPECT_EQ(s[0], 1u);
    EXPECT_EQ(s[32767], 1u);
    EXPECT_EQ(s[32768], 2u);
    EXPECT_EQ(s[65534], 1u);

    // 16u with uneven integer levels: 4 levels over [0, 10] are 0, 3, 6, 10.
    std::vector<Ipp32f> l16;
    const std::vector<Ipp16u> words = {0, 2, 3, 5, 6, 9, 10, 60000};
    // The span of 10 does not divide by 3, so the last bin is wider and takes 6 to 9. The values
    // 10 and 60000 are not counted.
    EXPECT_EQ(histogramOf<Ipp16u>(ipp16u, words, 4, 0, 10, &l16), (std::vector<Ipp32u>{2, 2, 2}));
    EXPECT_EQ(l16, (std::vector<Ipp32f>{0, 3, 6, 10}));
}

TEST(DisplayKitHistogram, FloatDataSkipsNaNAndTheTop)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // 5 levels over [0, 1]: 0, 0.25, 0.5, 0.75, 1.
    const std::vector<Ipp32f> values = {0.0f, 0.2499f, 0.25f, 0.5f, 0.74f, 0.9999f, 1.0f, -0.1f, nan, inf, -inf};
    // Six of the eleven values are counted. A value on an inner level belongs to the bin above it,
    // as 0.25 does; 1.0, -0.1, NaN and both infinities belong to none.
    EXPECT_EQ(histogramOf<Ipp32f>(ipp32f, values, 5, 0, 1), (std::vector<Ipp32u>{2, 1, 2, 1}));
    // Over the whole float range a value's distance from the lower level
    // overflows single precision; the bin is still the one its levels give.
    const float top = std::numeric_limits<float>::max();
    const std::vector<Ipp32f> extremes = {-top, -1.0f, 0.0f, 1.0f, 3e38f, top};
    // The three levels are the lowest float, 0 and the highest. The first bin takes the lowest
    // float and -1, the second takes 0, 1 and 3e38, and the highest float is left out as the top
    // level.
    EXPECT_EQ(histogramOf<Ipp32f>(ipp32f, extremes, 3, -top, top), (std::vector<Ipp32u>{2, 3}));
}

TEST(DisplayKitHistogram, MatchesAPlainCountOnRandomData)
{
    std::mt19937 gen(3);
    std::vector<Ipp16u> words(5000);
    // The first draw sends about 6 percent of the words (4464 of 70000) to 65535, so the excluded
    // top value is sure to be well represented; the others come from a second draw over the whole
    // scale.
    for (auto& w : words)
        w = Ipp16u(gen() % 70000 > 65535 ? 65535 : gen() % 65536);
    const auto bins = histogramOf<Ipp16u>(ipp16u, words, 65536, 0, 65535);
    std::vector<Ipp32u> want(65535, 0);
    // The reference count leaves out 65535, which has no bin. The same test keeps the index inside
    // the 65535 counters.
    for (auto w : words)
        if (w < 65535)
            ++want[w];
    EXPECT_EQ(bins, want);

    // Float levels 0 .. 100 in 1001 levels: each value's bin holds it.
    std::vector<Ipp32f> floats(4000);
    // The values run from 0 to 99.999 in steps of 0.001, so none reaches the top level of 100 and
    // each must land in a bin.
    for (auto& f : floats)
        f = float(gen() % 100000) / 1000.0f;
    std::vector<Ipp32f> levels;
    const auto fb = histogramOf<Ipp32f>(ipp32f, floats, 1001, 0, 100, &levels);
    std::vector<Ipp32u> fwant(1000, 0);
    for (float f : floats) {
        int k = 0;
        // The search uses the levels that were read back and not multiples of 0.1, so rounding at
        // a bin edge cannot make the two counts differ. It ends at bin 999 at the latest.
        while (k + 1 < 1000 && f >= levels[std::size_t(k + 1)])
            ++k;
        ++fwant[std::size_t(k)];
    }
    EXPECT_EQ(fb, fwant);
}

TEST(DisplayKitHistogram, RefusesBadSetUps)
{
    int n[1] = {256};
    int specSize = 0, bufferSize = 0;
    // The three calls break one argument each: three channels, a non-uniform histogram and a
    // region of zero width.
    EXPECT_EQ(ippiHistogramGetBufferSize(ipp8u, IppiSize{4, 4}, n, 3, 1, &specSize, &bufferSize), ippStsBadArgErr);
    EXPECT_EQ(ippiHistogramGetBufferSize(ipp8u, IppiSize{4, 4}, n, 1, 0, &specSize, &bufferSize), ippStsBadArgErr);
    EXPECT_EQ(ippiHistogramGetBufferSize(ipp8u, IppiSize{0, 4}, n, 1, 1, &specSize, &bufferSize), ippStsSizeErr);
    // This query is valid and gives a specification buffer of the proper size, so the refusals
    // below can only come from the levels passed.
    ASSERT_EQ(ippiHistogramGetBufferSize(ipp32f, IppiSize{4, 4}, n, 1, 1, &specSize, &bufferSize), ippStsNoErr);
    std::vector<unsigned char> spec(static_cast<std::size_t>(specSize));
    auto* s = reinterpret_cast<IppiHistogramSpec*>(spec.data());
    struct Row { const char* name; float lo, hi; int levels; };
    const Row rows[] = {
        {"empty span", 1, 1, 256},
        {"reversed span", 2, 1, 256},
        {"one level", 0, 1, 1},
        {"infinite upper level", 0, std::numeric_limits<float>::infinity(), 256},
        {"NaN lower level", std::numeric_limits<float>::quiet_NaN(), 1, 256},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Ipp32f lo[1] = {r.lo};
        Ipp32f hi[1] = {r.hi};
        int levels[1] = {r.levels};
        // A uniform histogram needs a finite, rising span and at least two levels, because a
        // single level bounds no bin.
        EXPECT_EQ(ippiHistogramUniformInit(ipp32f, lo, hi, levels, 1, s), ippStsBadArgErr);
    }
    // A specification of one data type is refused by another's histogram.
    Ipp32f lo[1] = {0};
    Ipp32f hi[1] = {255};
    // The specification is now set up properly for bytes, in the same buffer as before, so the
    // 16-bit call below can only fail on the data type.
    ASSERT_EQ(ippiHistogramUniformInit(ipp8u, lo, hi, n, 1, s), ippStsNoErr);
    std::vector<Ipp16u> words(4, 1);
    std::vector<Ipp32u> bins(255);
    std::vector<unsigned char> buffer(65536 * 4);
    EXPECT_EQ(ippiHistogram_16u_C1R(words.data(), 8, IppiSize{4, 1}, bins.data(), s, buffer.data()), ippStsContextMatchErr);
}

// ---- minimum and maximum ----

TEST(DisplayKitMinMax, FindsTheExtremesOfTheRegion)
{
    // A 5 x 3 region in rows of 8 values; the padding holds values beyond
    // every extreme and must not be read.
    const int w = 5, h = 3, stride = 8;
    std::vector<Ipp16s> s(std::size_t(stride * h), 30000);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s[std::size_t(y * stride + x)] = Ipp16s(x * 10 - y * 7);
    Ipp16s mn = 0, mx = 0;
    // The step counts bytes, so the 8 values of a row are given as 16. The minimum is at x = 0, y
    // = 2 (0 - 14) and the maximum at x = 4, y = 0 (40 - 0).
    ASSERT_EQ(ippiMinMax_16s_C1R(s.data(), stride * 2, IppiSize{w, h}, &mn, &mx), ippStsNoErr);
    EXPECT_EQ(mn, -14);
    EXPECT_EQ(mx, 40);

    // Three pixels with extremes in different places: the first channel holds 1, 5, 0, the second
    // 200, 100, 150 and the third 30, 255, 40. Each channel must be searched on its own.
    std::vector<Ipp8u> rgb = {1, 200, 30, 5, 100, 255, 0, 150, 40};
    Ipp8u cmin[3], cmax[3];
    ASSERT_EQ(ippiMinMax_8u_C3R(rgb.data(), 9, IppiSize{3, 1}, cmin, cmax), ippStsNoErr);
    // The bytes are widened to int so that a failure prints numbers and not characters.
    EXPECT_EQ((std::vector<int>{cmin[0], cmin[1], cmin[2], cmax[0], cmax[1], cmax[2]}),
              (std::vector<int>{0, 100, 30, 5, 200, 255}));
    std::vector<Ipp8u> rgba = {1, 2, 3, 4, 9, 8, 7, 6};
    Ipp8u amin[4], amax[4];
    ASSERT_EQ(ippiMinMax_8u_C4R(rgba.data(), 8, IppiSize{2, 1}, amin, amax), ippStsNoErr);
    EXPECT_EQ(amin[3], 4);
    EXPECT_EQ(amax[3], 6);
    std::vector<Ipp16u> words = {7, 65535, 0, 12};
    // Both results start at 1, which is neither extreme, so 0 and 65535 must really have been
    // written.
    Ipp16u wmin = 1, wmax = 1;
    ippiMinMax_16u_C1R(words.data(), 8, IppiSize{4, 1}, &wmin, &wmax);
    EXPECT_EQ(wmin, 0);
    EXPECT_EQ(wmax, 65535);
    std::vector<Ipp8u> bytes(1000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = Ipp8u(50 + i % 100);
    Ipp8u bmin = 0, bmax = 0;
    ippiMinMax_8u_C1R(bytes.data(), 100, IppiSize{100, 10}, &bmin, &bmax);
    EXPECT_EQ(bmin, 50);
    EXPECT_EQ(bmax, 149);
}

TEST(DisplayKitMinMax, FloatSkipsNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The NaN case needs its own flag because NaN is not equal to itself and a plain comparison
    // would fail.
    struct Row { const char* name; std::vector<float> values; float mn, mx; bool nanResult; };
    // The first case starts with NaN on purpose: a search that took its first pixel as the
    // starting value would keep NaN, as comparisons with it are false. With nothing but NaN there
    // is no extreme to report, and both results are NaN.
    const std::vector<Row> rows = {
        {"NaN among values", {nan, 3, nan, -2, 9, nan, nan, nan, 1}, -2, 9, false},
        {"long row with the extremes in the vector part", {4, 5, 6, -7, 8, 9, 10, 100, 2, 3}, -7, 100, false},
        {"infinities only", {inf, inf, inf, inf, inf}, inf, inf, false},
        {"minus infinity", {0, -inf, 1, 2, 3}, -inf, 3, false},
        {"NaN only", {nan, nan, nan, nan, nan, nan}, 0, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        float mn = 0, mx = 0;
        ASSERT_EQ(ippiMinMax_32f_C1R(r.values.data(), int(r.values.size() * 4), IppiSize{int(r.values.size()), 1}, &mn, &mx),
                  ippStsNoErr);
        if (r.nanResult) {
            EXPECT_TRUE(std::isnan(mn));
            EXPECT_TRUE(std::isnan(mx));
        } else {
            EXPECT_EQ(mn, r.mn);
            EXPECT_EQ(mx, r.mx);
        }
    }
    float mn = 0, mx = 0;
    EXPECT_EQ(ippiMinMax_32f_C1R(nullptr, 4, IppiSize{1, 1}, &mn, &mx), ippStsNullPtrErr);
    const float one = 1;
    EXPECT_EQ(ippiMinMax_32f_C1R(&one, 4, IppiSize{0, 1}, &mn, &mx), ippStsSizeErr);
    // A step of 2 bytes is shorter than the single 4-byte float of the row.
    EXPECT_EQ(ippiMinMax_32f_C1R(&one, 2, IppiSize{1, 1}, &mn, &mx), ippStsStepErr);
}

// ---- sets and subtractions ----

TEST(DisplayKitSet, WritesTheRegionOnly)
{
    // Rows of 26 bytes: not a whole number of floats.
    std::vector<unsigned char> bytes(26 * 3, 0xCD);
    // Five floats fill 20 of the 26 bytes of a row. The second row starts at byte 26, which is no
    // multiple of 4, so the set must cope with rows that are not aligned for floats.
    ASSERT_EQ(ippiSet_32f_C1R(2.5f, reinterpret_cast<Ipp32f*>(bytes.data()), 26, IppiSize{5, 3}), ippStsNoErr);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            float v;
            // The value is copied out byte by byte because reading a float through a pointer to an
            // unaligned address is undefined.
            std::memcpy(&v, bytes.data() + y * 26 + x * 4, 4);
            ASSERT_EQ(v, 2.5f);
        }
        for (int i = 20; i < 26; ++i)
            ASSERT_EQ(bytes[std::size_t(y * 26 + i)], 0xCD);
    }
    std::vector<Ipp16s> shorts(12, 1);
    // A step of 8 bytes is four shorts and the region is three wide, so each fourth value must
    // stay 1.
    ASSERT_EQ(ippiSet_16s_C1R(-9, shorts.data(), 8, IppiSize{3, 3}), ippStsNoErr);
    EXPECT_EQ(shorts, (std::vector<Ipp16s>{-9, -9, -9, 1, -9, -9, -9, 1, -9, -9, -9, 1}));
    std::vector<Ipp16u> words(4, 0);
    ippiSet_16u_C1R(65535, words.data(), 8, IppiSize{4, 1});
    EXPECT_EQ(words, std::vector<Ipp16u>(4, 65535));
    std::vector<Ipp8u> b(6, 0);
    // Two bytes per row cannot hold three pixels. The valid call further down uses a step of 3,
    // which packs both rows into the six bytes.
    EXPECT_EQ(ippiSet_8u_C1R(7, b.data(), 2, IppiSize{3, 2}), ippStsStepErr);
    EXPECT_EQ(ippiSet_8u_C1R(7, nullptr, 3, IppiSize{3, 2}), ippStsNullPtrErr);
    ASSERT_EQ(ippiSet_8u_C1R(7, b.data(), 3, IppiSize{3, 2}), ippStsNoErr);
    EXPECT_EQ(b, std::vector<Ipp8u>(6, 7));
}

TEST(DisplayKitSubC, SubtractsIntoTheDestination)
{
    // The scale divides the difference by 2 to that power, rounds to the nearest integer with
    // halves going to the even one, and saturates. So 255 at scale 2 is 63.75 and becomes 64,
    // while 127 - 50 = 77 at scale 1 is 38.5 and becomes 38.
    struct Row { const char* name; int in, value, scale, want; };
    const Row rows[] = {
        {"plain", 200, 50, 0, 150},
        {"saturates at 0", 20, 50, 0, 0},
        {"scale 1 halves to even (75 -> 74 / 2 = 37)", 125, 51, 1, 37},
        {"scale 1 halves to even (77 -> 38.5 -> 38)", 127, 50, 1, 38},
        {"scale 2", 255, 0, 2, 64},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Ipp8u src[2] = {Ipp8u(r.in), Ipp8u(r.in)};
        Ipp8u dst[2] = {1, 1};
        ASSERT_EQ(ippiSubC_8u_C1RSfs(src, 2, Ipp8u(r.value), dst, 2, IppiSize{2, 1}, r.scale), ippStsNoErr);
        EXPECT_EQ(dst[0], r.want);
        EXPECT_EQ(dst[1], r.want);
        // The same case is run on 16 bits with both operands times 200. The largest, 255 * 200 =
        // 51000, still fits an unsigned short.
        const Ipp16u src16[1] = {Ipp16u(r.in * 200)};
        Ipp16u dst16[1] = {1};
        ASSERT_EQ(ippiSubC_16u_C1RSfs(src16, 2, Ipp16u(r.value * 200), dst16, 2, IppiSize{1, 1}, 0), ippStsNoErr);
        // The 16-bit call is made with scale 0 whatever the row says, so the expected value is the
        // plain difference: 200 and 50 give 30000. Where the subtrahend is larger it stops at 0.
        EXPECT_EQ(dst16[0], r.in > r.value ? (r.in - r.value) * 200 : 0);
    }
    const Ipp32f fs[3] = {1.5f, -2.0f, std::numeric_limits<float>::infinity()};
    Ipp32f fd[3] = {0, 0, 0};
    // Floats take neither scale nor saturation: -2 goes to -2.5 and infinity stays infinite.
    ASSERT_EQ(ippiSubC_32f_C1R(fs, 12, 0.5f, fd, 12, IppiSize{3, 1}), ippStsNoErr);
    EXPECT_EQ(fd[0], 1.0f);
    EXPECT_EQ(fd[1], -2.5f);
    EXPECT_TRUE(std::isinf(fd[2]));
    // The source step of 12 bytes is right for three floats; the destination step of 8 holds only
    // two, so both steps must be checked.
    EXPECT_EQ(ippiSubC_32f_C1R(fs, 12, 0.5f, fd, 8, IppiSize{3, 1}), ippStsStepErr);
}

} // namespace
