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
    static_assert(28 * 28 <= ippkit::corr::kDirectArea && 64 * 12 <= ippkit::corr::kDirectArea, "summed directly");
    static_assert(29 * 28 > ippkit::corr::kDirectArea && 33 * 25 > ippkit::corr::kDirectArea, "transformed");
    const struct
    {
        int w, h;
    } sizes[] = {{1, 1}, {3, 5}, {64, 12}, {28, 28}, {29, 28}, {33, 25}};
    const struct
    {
        const char* name;
        int shape;
    } regions[] = {{"Full", ippiROIFull}, {"Same", ippiROISame}, {"Valid", ippiROIValid}};
    const int norms[] = {ippiNormNone, ippiNorm, ippiNormCoefficient};
    const int sw = 71, sh = 53;
    for (int depth = 0; depth < 3; ++depth) {
        std::vector<double> s(size_t(sw) * sh);
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x)
                s[size_t(y) * sw + x] = x < 27 && y < 26 ? sample(depth, 5, 5, 0) : sample(depth, x, y, 0);
        for (const auto& size : sizes) {
            const int w = size.w, h = size.h;
            std::vector<double> t(size_t(w) * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    t[size_t(y) * w + x] = sample(depth, x, y, 7);
            const bool direct = ippkit::corr::summedDirectly({w, h});
            for (const auto& region : regions) {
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
