// The proximity measures on both sides of the template size where the
// direct sums give way to the transform: every entry point, region and
// normalisation against the sums written out in double, on padded rows.
#include "correlate.h"
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using kitplane::Plane;

namespace {

// Every measure of one template position, written out: S reads 0 outside
// the source.
struct Sums
{
    double cross[3], sqr[3];
};

Sums sumsAt(const std::vector<double>& s, int sw, int sh, const std::vector<double>& t, int w, int h, int ox, int oy)
{
    const double n = double(w) * h;
    auto S = [&](int i, int j) {
        const int x = ox + i, y = oy + j;
        return x < 0 || y < 0 || x >= sw || y >= sh ? 0.0 : s[size_t(y) * sw + x];
    };
    double sm = 0, tm = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            sm += S(i, j);
            tm += t[size_t(j) * w + i];
        }
    sm /= n;
    tm /= n;
    double c = 0, q = 0, tt = 0, d = 0, sc = 0, ssc = 0, ttc = 0, dc = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const double a = S(i, j), b = t[size_t(j) * w + i];
            c += a * b;
            q += a * a;
            tt += b * b;
            d += (a - b) * (a - b);
            const double ac = a - sm, bc = b - tm;
            sc += ac * bc;
            ssc += ac * ac;
            ttc += bc * bc;
            dc += (ac - bc) * (ac - bc);
        }
    const double plain = std::sqrt(q * tt), centred = std::sqrt(ssc * ttc);
    Sums r;
    r.cross[0] = c;
    r.cross[1] = plain > 0 ? c / plain : 0.0;
    // A flat template correlates as 1 everywhere, a flat window as 0.
    r.cross[2] = ttc == 0 ? 1.0 : centred > 0 ? sc / centred : 0.0;
    r.sqr[0] = d;
    r.sqr[1] = plain > 0 ? d / plain : 1.0;
    r.sqr[2] = centred > 0 ? dc / centred : 1.0;
    return r;
}

using Entry = IppStatus (*)(const void*, int, IppiSize, const void*, int, IppiSize, Ipp32f*, int, IppEnum, Ipp8u*);

// The source and template as T on padded rows, measured into result.
template <typename T>
IppStatus measureAs(Entry entry, const std::vector<double>& s, int sw, int sh, const std::vector<double>& t, int w, int h,
                    IppEnum alg, Plane<Ipp32f>& result, Ipp8u* buffer)
{
    Plane<T> src(sw, sh, 1, 3 * int(sizeof(T))), tpl(w, h, 1, 5 * int(sizeof(T)));
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
            src.at(x, y, 0) = T(s[size_t(y) * sw + x]);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            tpl.at(x, y, 0) = T(t[size_t(y) * w + x]);
    return entry(src.data(), src.step, src.roi(), tpl.data(), tpl.step, tpl.roi(), result.data(), result.step, alg, buffer);
}

template <typename T, IppStatus (*F)(const T*, int, IppiSize, const T*, int, IppiSize, Ipp32f*, int, IppEnum, Ipp8u*)>
IppStatus call(const void* s, int ss, IppiSize sr, const void* t, int ts, IppiSize tr, Ipp32f* d, int ds, IppEnum a, Ipp8u* b)
{
    return F(static_cast<const T*>(s), ss, sr, static_cast<const T*>(t), ts, tr, d, ds, a, b);
}

struct Form
{
    const char* name;
    int depth; // 0: 8u, 1: 16u, 2: 32f
    bool sqr;
    Entry entry;
};

const Form kForms[] = {
    {"CrossCorrNorm 8u32f", 0, false, call<Ipp8u, ippiCrossCorrNorm_8u32f_C1R>},
    {"CrossCorrNorm 16u32f", 1, false, call<Ipp16u, ippiCrossCorrNorm_16u32f_C1R>},
    {"CrossCorrNorm 32f", 2, false, call<Ipp32f, ippiCrossCorrNorm_32f_C1R>},
    {"SqrDistanceNorm 8u32f", 0, true, call<Ipp8u, ippiSqrDistanceNorm_8u32f_C1R>},
    {"SqrDistanceNorm 16u32f", 1, true, call<Ipp16u, ippiSqrDistanceNorm_16u32f_C1R>},
    {"SqrDistanceNorm 32f", 2, true, call<Ipp32f, ippiSqrDistanceNorm_32f_C1R>},
};

// Samples of each depth's range; the source's top-left block is flat, so
// that flat windows occur in both sum paths.
double sample(int depth, int x, int y, int salt)
{
    const int k = (x * 97 + y * 57 + x * y * 13 + salt * 31) % 256;
    switch (depth) {
    case 0: return k;
    case 1: return k * 256 + (x + y) % 3;
    default: return k / 16.0 - 7.25;
    }
}

} // namespace

TEST(ProximityMeasures, DirectAndTransformedSumsFollowTheRuleInEveryRegionNormAndForm)
{
    // Template sizes on both sides of the direct sums' limit: rows longer
    // than one float piece, odd sizes, one pixel.
    using ippkit::corr::summedDirectly;
    static_assert(summedDirectly({12, 12}) && summedDirectly({64, 2}) && summedDirectly({3, 5}), "summed directly");
    static_assert(!summedDirectly({13, 13}) && !summedDirectly({64, 12}) && !summedDirectly({28, 28}), "transformed");
    // Transformed too: a template over half its tile (70 x 50 in 80 x 64,
    // the source smaller than the tile), 1 wide and tall, wide and 1 high
    // (tiles one above the other), one larger than its source (Full and
    // Same only), the others on a source that holds them. The tall
    // one's source stops before column 35, which the samples leave constant
    // but for the lowest bits of 16: no float transform resolves that.
    const struct
    {
        int w, h, sw, sh;
    } sizes[] = {{1, 1, 71, 53},    {3, 5, 71, 53},    {64, 2, 71, 53},   {12, 12, 71, 53},  {13, 13, 71, 53},
                 {64, 12, 71, 53},  {28, 28, 71, 53},  {29, 28, 71, 53},  {33, 25, 71, 53},  {40, 30, 71, 53},
                 {70, 50, 71, 53},  {1, 850, 35, 900}, {900, 1, 1000, 20}, {40, 45, 35, 30}};
    const ippkit::corr::Tiling overHalf = ippkit::corr::tilingOf({71, 53}, {70, 50});
    ASSERT_TRUE(overHalf.width < 2 * 70 && overHalf.width > 71 && overHalf.height > 53) << overHalf.width << "x" << overHalf.height;
    const struct
    {
        const char* name;
        int shape;
    } regions[] = {{"Full", ippiROIFull}, {"Same", ippiROISame}, {"Valid", ippiROIValid}};
    const int norms[] = {ippiNormNone, ippiNorm, ippiNormCoefficient};
    for (int depth = 0; depth < 3; ++depth) {
        for (const auto& size : sizes) {
            const int w = size.w, h = size.h, sw = size.sw, sh = size.sh;
            std::vector<double> s(size_t(sw) * sh);
            for (int y = 0; y < sh; ++y)
                for (int x = 0; x < sw; ++x)
                    s[size_t(y) * sw + x] = x < 27 && y < 26 ? sample(depth, 5, 5, 0) : sample(depth, x, y, 0);
            std::vector<double> t(size_t(w) * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    t[size_t(y) * w + x] = sample(depth, x, y, 7);
            const bool direct = ippkit::corr::summedDirectly({w, h});
            for (const auto& region : regions) {
                if (region.shape == ippiROIValid && (w > sw || h > sh))
                    continue; // refused, as the first test shows
                const int left = region.shape == ippiROIFull ? w - 1 : region.shape == ippiROISame ? (w - 1) / 2 : 0;
                const int top = region.shape == ippiROIFull ? h - 1 : region.shape == ippiROISame ? (h - 1) / 2 : 0;
                const IppiSize out = region.shape == ippiROIFull   ? IppiSize{sw + w - 1, sh + h - 1}
                                     : region.shape == ippiROISame ? IppiSize{sw, sh}
                                                                   : IppiSize{sw - w + 1, sh - h + 1};
                std::vector<Sums> want;
                for (int y = 0; y < out.height; ++y)
                    for (int x = 0; x < out.width; ++x)
                        want.push_back(sumsAt(s, sw, sh, t, w, h, x - left, y - top));
                for (const Form& form : kForms) {
                    if (form.depth != depth)
                        continue;
                    for (int norm : norms) {
                        SCOPED_TRACE(std::string(form.name) + " " + std::to_string(w) + "x" + std::to_string(h) + " " + region.name
                                     + " norm " + std::to_string(norm));
                        const IppEnum alg = region.shape | norm;
                        int bytes = 0;
                        ASSERT_EQ((form.sqr ? ippiSqrDistanceNormGetBufferSize : ippiCrossCorrNormGetBufferSize)({sw, sh}, {w, h}, alg, &bytes),
                                  ippStsNoErr);
                        // The kit zeroes what it reads of its work buffer itself.
                        std::vector<Ipp8u> buffer(size_t(bytes), 0xEE);
                        Plane<Ipp32f> result(out.width, out.height, 1, 12);
                        const auto run = depth == 0 ? measureAs<Ipp8u> : depth == 1 ? measureAs<Ipp16u> : measureAs<Ipp32f>;
                        ASSERT_EQ(run(form.entry, s, sw, sh, t, w, h, alg, result, buffer.data()), ippStsNoErr);
                        const int k = norm / 256;
                        double largest = 1;
                        for (const Sums& v : want)
                            largest = std::max(largest, std::fabs(form.sqr ? v.sqr[k] : v.cross[k]));
                        for (int y = 0; y < out.height; ++y)
                            for (int x = 0; x < out.width; ++x) {
                                const Sums& v = want[size_t(y) * out.width + x];
                                const double expected = form.sqr ? v.sqr[k] : v.cross[k];
                                const float got = result.at(x, y, 0);
                                if (direct && depth == 0 && !form.sqr && norm == ippiNormNone) {
                                    // Bytes are summed exactly and rounded once.
                                    ASSERT_EQ(got, float(expected)) << x << "," << y;
                                    continue;
                                }
                                const double tolerance = norm == ippiNormNone ? 2e-6 * largest : 1e-4 * std::max(1.0, std::fabs(expected));
                                ASSERT_NEAR(got, expected, tolerance) << x << "," << y;
                            }
                        EXPECT_TRUE(result.padIntact());
                    }
                }
            }
        }
    }
}

// The tiled transform on its own, in tile shapes the size model would not
// pick: several tiles each way with the template over half a tile, a tile
// no larger than the template (one output each), tiles larger than the
// plane, 1-wide and 1-high templates, mixed lengths; float and 8-bit planes
// on padded rows, against the sum written out in double.
TEST(ProximityMeasures, TiledTransformGivesThePlainCorrelationInEveryTileShape)
{
    const struct
    {
        const char* name;
        int sw, sh, w, h, nw, nh;
    } cases[] = {
        {"several tiles, template over half", 150, 110, 40, 30, 64, 48},
        {"tile of the template's size", 30, 20, 12, 8, 16, 8},
        {"tile larger than the plane", 50, 40, 20, 10, 128, 64},
        {"1 wide, tall", 20, 300, 1, 120, 8, 256},
        {"wide, 1 high", 300, 12, 150, 1, 256, 8},
        {"mixed lengths", 200, 90, 33, 25, 96, 40},
    };
    for (const auto& c : cases) {
        for (bool bytes : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (bytes ? " 8u" : " 32f"));
            const int ow = c.sw - c.w + 1, oh = c.sh - c.h + 1;
            Plane<float> plane(c.sw, c.sh, 1, 12);
            Plane<Ipp8u> plane8(c.sw, c.sh, 1, 5);
            for (int y = 0; y < c.sh; ++y)
                for (int x = 0; x < c.sw; ++x) {
                    plane8.at(x, y, 0) = Ipp8u(sample(0, x, y, 3));
                    plane.at(x, y, 0) = float(sample(2, x, y, 3));
                }
            std::vector<float> t(size_t(c.w) * c.h);
            for (int j = 0; j < c.h; ++j)
                for (int i = 0; i < c.w; ++i)
                    t[size_t(j) * c.w + i] = float(bytes ? sample(0, i, j, 9) : sample(2, i, j, 9));
            ippkit::corr::Tiling tiling;
            tiling.width = c.nw;
            tiling.height = c.nh;
            std::vector<unsigned char> work(size_t(tiling.floats()) * 8 + 128, 0xEE);
            Plane<Ipp32f> result(ow, oh, 1, 8);
            const bool done = bytes ? ippkit::corr::correlateTiled(plane8.data(), plane8.step, plane8.roi(), t.data(), {c.w, c.h},
                                                                   result.data(), result.step / 4, {ow, oh}, tiling, work.data())
                                    : ippkit::corr::correlateTiled(plane.data(), plane.step / 4, plane.roi(), t.data(), {c.w, c.h},
                                                                   result.data(), result.step / 4, {ow, oh}, tiling, work.data());
            ASSERT_TRUE(done);
            std::vector<double> want(size_t(ow) * oh);
            double largest = 1;
            for (int y = 0; y < oh; ++y)
                for (int x = 0; x < ow; ++x) {
                    double sum = 0;
                    for (int j = 0; j < c.h; ++j)
                        for (int i = 0; i < c.w; ++i)
                            sum += double(bytes ? plane8.at(x + i, y + j, 0) : plane.at(x + i, y + j, 0)) * t[size_t(j) * c.w + i];
                    want[size_t(y) * ow + x] = sum;
                    largest = std::max(largest, std::fabs(sum));
                }
            for (int y = 0; y < oh; ++y)
                for (int x = 0; x < ow; ++x)
                    ASSERT_NEAR(result.at(x, y, 0), want[size_t(y) * ow + x], 2e-6 * largest) << x << "," << y;
            EXPECT_TRUE(result.padIntact());
        }
    }
}
