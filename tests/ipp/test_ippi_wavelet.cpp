// The kit's one-level wavelet transforms: the forward against the
// one-dimensional rule applied to rows and then columns in double, reading
// only the bordered region it is given; the inverse as the exact adjoint
// of the forward, reading nothing outside its four sub-bands; the two-tap
// orthonormal pair giving the input back; the filters and sizes refused.
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using kitplane::Plane;

// A low and a high filter with their anchors. An anchor is the index of the tap that falls on the
// sampled position; taps before it read later samples and taps after it read earlier ones.
struct Filters
{
    const char* name;
    std::vector<float> low, high;
    int anchorLow, anchorHigh;

    // How many samples before the region's start the longer-reaching filter needs. For the uneven
    // pair this is max(5 - 3 - 1, 2 - 0 - 1) = 1.
    int e() const { return std::max(int(low.size()) - anchorLow - 1, int(high.size()) - anchorHigh - 1); }
    // The reach after a sampled position, made by tap 0. For the uneven pair it is max(3, 0) = 3.
    int f() const { return std::max(anchorLow, anchorHigh); }
};

const float kR = float(1.0 / std::sqrt(2.0));

// The order matters: the round-trip test takes the orthonormal pair by its index 1. kR has to be
// defined above, because these objects are initialised in order of definition.
const Filters kFilters[] = {
    {"three taps", {0.25f, 0.5f, 0.75f}, {0.25f, 0.5f, 0.75f}, 1, 1},
    {"orthonormal pair", {kR, kR}, {kR, -kR}, 1, 1},
    {"uneven lengths", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, {1.0f, -2.0f}, 3, 0},
    {"one tap", {2.0f}, {-1.0f}, 0, 0},
};

// Builds the forward or inverse specification and returns the bytes that hold it; the caller has
// to keep the vector alive during the transform. EXPECT is used because an ASSERT cannot return
// from a function that yields a value.
template <bool Forward>
std::vector<Ipp8u> specOf(const Filters& f)
{
    int specSize = 0, bufSize = 0;
    const int ll = int(f.low.size()), lh = int(f.high.size());
    EXPECT_EQ((Forward ? ippiWTFwdGetSize_32f : ippiWTInvGetSize_32f)(1, ll, f.anchorLow, lh, f.anchorHigh, &specSize, &bufSize),
              ippStsNoErr);
    std::vector<Ipp8u> spec(specSize);
    if (Forward)
        EXPECT_EQ(ippiWTFwdInit_32f_C1R(reinterpret_cast<IppiWTFwdSpec_32f_C1R*>(spec.data()), f.low.data(), ll, f.anchorLow,
                                        f.high.data(), lh, f.anchorHigh),
                  ippStsNoErr);
    else
        EXPECT_EQ(ippiWTInvInit_32f_C1R(reinterpret_cast<IppiWTInvSpec_32f_C1R*>(spec.data()), f.low.data(), ll, f.anchorLow,
                                        f.high.data(), lh, f.anchorHigh),
                  ippStsNoErr);
    return spec;
}

// The forward's four sub-bands of an image of w x h (the region starts at
// column and row e).
struct Bands
{
    IppiSize size;
    // In order: low in both directions, high along rows only, high along columns only, high in
    // both.
    Plane<float> b[4];
    explicit Bands(IppiSize s) : size(s), b{{s.width, s.height, 1}, {s.width, s.height, 1}, {s.width, s.height, 1}, {s.width, s.height, 1}} {}
};

// src has to hold 2 * size + e + f samples along each axis. The region is twice the band size, and
// the filters read past it on both sides.
IppStatus forward(const Filters& f, Plane<float>& src, Bands& out)
{
    const std::vector<Ipp8u> spec = specOf<true>(f);
    std::vector<Ipp8u> buffer(1);
    // Starts e rows down and e columns in, so the samples the filters need before the region lie
    // inside src.
    const float* first = src.row(f.e()) + f.e();
    return ippiWTFwd_32f_C1R(first, src.step, out.b[0].data(), out.b[0].step, out.b[1].data(), out.b[1].step, out.b[2].data(),
                             out.b[2].step, out.b[3].data(), out.b[3].step, out.size,
                             reinterpret_cast<const IppiWTFwdSpec_32f_C1R*>(spec.data()), buffer.data());
}

// dst takes 2 * width by 2 * height pixels, the forward's region without its borders.
IppStatus inverse(const Filters& f, Bands& in, Plane<float>& dst)
{
    const std::vector<Ipp8u> spec = specOf<false>(f);
    std::vector<Ipp8u> buffer(1);
    return ippiWTInv_32f_C1R(in.b[0].data(), in.b[0].step, in.b[1].data(), in.b[1].step, in.b[2].data(), in.b[2].step,
                             in.b[3].data(), in.b[3].step, in.size, dst.data(), dst.step,
                             reinterpret_cast<const IppiWTInvSpec_32f_C1R*>(spec.data()), buffer.data());
}

// The fixed seed repeats the same image in every run, and different seeds give unrelated ones.
Plane<float> noise(int w, int h, unsigned seed)
{
    Plane<float> p(w, h, 1);
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.at(x, y, 0) = d(gen);
    return p;
}

// The one-dimensional rule in double on a vector s indexed from the region's start.
std::vector<double> filter1d(const std::vector<double>& s, int origin, const std::vector<float>& taps, int anchor, int n)
{
    std::vector<double> out(n);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < int(taps.size()); ++k)
            out[i] += taps[k] * s.at(size_t(origin + 2 * i + anchor - k));
    return out;
}

TEST(KitWavelet, ForwardFiltersRowsThenColumnsInsideTheBorderedRegion)
{
    for (const Filters& f : kFilters) {
        SCOPED_TRACE(f.name);
        const int w = 41, h = 23;
        // The largest band size that fits between the borders. Three taps give (41 - 2) / 2 = 19
        // columns, and the odd column left over is unused.
        const IppiSize size{(w - f.e() - f.f()) / 2, (h - f.e() - f.f()) / 2};
        Plane<float> src = noise(w, h, 3u);
        Bands out(size);
        ASSERT_EQ(forward(f, src, out), ippStsNoErr);
        // Rows first: low and high of every row, then the columns of each.
        std::vector<std::vector<double>> rows[2];
        // All h rows are filtered, not just those of the region, since the column pass reads
        // border rows above and below it.
        for (int y = 0; y < h; ++y) {
            std::vector<double> s(w);
            for (int x = 0; x < w; ++x)
                s[x] = src.at(x, y, 0);
            rows[0].push_back(filter1d(s, f.e(), f.low, f.anchorLow, size.width));
            rows[1].push_back(filter1d(s, f.e(), f.high, f.anchorHigh, size.width));
        }
        // For each band, xs picks the row filter and ys the column filter, 0 for low and 1 for
        // high. Band 1 is high along rows and low along columns.
        const int xs[4] = {0, 1, 0, 1}, ys[4] = {0, 0, 1, 1};
        for (int band = 0; band < 4; ++band)
            for (int m = 0; m < size.width; ++m) {
                // One column of the row pass, gathered so that filter1d can treat it like a row.
                std::vector<double> column(h);
                for (int y = 0; y < h; ++y)
                    column[y] = rows[xs[band]][y][m];
                const std::vector<double> expected = ys[band] == 0 ? filter1d(column, f.e(), f.low, f.anchorLow, size.height)
                                                                   : filter1d(column, f.e(), f.high, f.anchorHigh, size.height);
                // The reference is in double and the transform returns floats, so a small
                // tolerance takes up the rounding.
                for (int n = 0; n < size.height; ++n)
                    ASSERT_NEAR(out.b[band].at(m, n, 0), expected[n], 1e-5) << band << " " << n << "," << m;
            }
        for (const Plane<float>& p : out.b)
            EXPECT_TRUE(p.padIntact());
    }
}

TEST(KitWavelet, ForwardReadsNothingBeyondItsBorders)
{
    for (const Filters& f : kFilters) {
        SCOPED_TRACE(f.name);
        const int w = 20, h = 14;
        const IppiSize size{(w - f.e() - f.f()) / 2, (h - f.e() - f.f()) / 2};
        // The image framed in NaN: a read outside it spoils an output.
        Plane<float> framed(w + 8, h + 8, 1);
        // The image itself is all ones. NaN survives multiplication by any tap and every sum, so
        // one stray read shows in the output. The frame of 4 is wider than the reach of these
        // filters, at most 1 before and 3 after.
        for (int y = 0; y < h + 8; ++y)
            for (int x = 0; x < w + 8; ++x)
                framed.at(x, y, 0) = (x >= 4 && x < w + 4 && y >= 4 && y < h + 4) ? 1.0f : std::numeric_limits<float>::quiet_NaN();
        Bands out(size);
        const std::vector<Ipp8u> spec = specOf<true>(f);
        std::vector<Ipp8u> buffer(1);
        // Skips the frame first and then the e border samples, which belong to the image and may
        // be read.
        const float* first = framed.row(4 + f.e()) + 4 + f.e();
        ASSERT_EQ(ippiWTFwd_32f_C1R(first, framed.step, out.b[0].data(), out.b[0].step, out.b[1].data(), out.b[1].step,
                                    out.b[2].data(), out.b[2].step, out.b[3].data(), out.b[3].step, size,
                                    reinterpret_cast<const IppiWTFwdSpec_32f_C1R*>(spec.data()), buffer.data()),
                  ippStsNoErr);
        for (Plane<float>& p : out.b)
            for (int n = 0; n < size.height; ++n)
                for (int m = 0; m < size.width; ++m)
                    ASSERT_FALSE(std::isnan(p.row(n)[m])) << n << "," << m;
    }
}

TEST(KitWavelet, InverseIsTheAdjointOfTheForwardAndReadsOnlyItsBands)
{
    // <Fx, b> = <x, F*b> for every b and every x that is zero outside the
    // 2N x 2N window the inverse writes.
    for (const Filters& f : kFilters) {
        SCOPED_TRACE(f.name);
        const IppiSize size{9, 6};
        // Exactly the region plus its borders, with nothing to spare: three taps give 18 + 2 = 20
        // by 12 + 2 = 14.
        const int w = 2 * size.width + f.e() + f.f(), h = 2 * size.height + f.e() + f.f();
        Plane<float> x = noise(w, h, 5u);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                if (c < f.e() || c >= f.e() + 2 * size.width || r < f.e() || r >= f.e() + 2 * size.height)
                    x.at(c, r, 0) = 0.0f;
        Bands fx(size), b(size);
        ASSERT_EQ(forward(f, x, fx), ippStsNoErr);
        for (int band = 0; band < 4; ++band) {
            // Each band gets its own seed, so two bands swapped by the inverse would break the
            // identity.
            Plane<float> n = noise(size.width, size.height, 10u + unsigned(band));
            for (int r = 0; r < size.height; ++r) {
                std::copy(n.row(r), n.row(r) + size.width, b.b[band].row(r));
                // The bytes past each row read as NaN.
                std::fill(b.b[band].row(r) + size.width, b.b[band].row(r) + b.b[band].step / 4,
                          std::numeric_limits<float>::quiet_NaN());
            }
        }
        Plane<float> adj(2 * size.width, 2 * size.height, 1);
        ASSERT_EQ(inverse(f, b, adj), ippStsNoErr);
        double lhs = 0, rhs = 0, scale = 0;
        for (int band = 0; band < 4; ++band)
            for (int r = 0; r < size.height; ++r)
                for (int c = 0; c < size.width; ++c) {
                    // Sums <Fx, b> over all four bands. The sum of magnitudes is kept alongside
                    // because the terms have mixed signs and may nearly cancel, which would make
                    // the result itself a poor measure of the rounding error.
                    lhs += double(fx.b[band].at(c, r, 0)) * b.b[band].at(c, r, 0);
                    scale += std::fabs(double(fx.b[band].at(c, r, 0)));
                }
        for (int r = 0; r < 2 * size.height; ++r)
            for (int c = 0; c < 2 * size.width; ++c) {
                // Checked for each pixel, so a read past a band is reported where it shows and not
                // only as a NaN in the final sum.
                ASSERT_FALSE(std::isnan(adj.at(c, r, 0))) << r << "," << c;
                // adj starts at the region and x at its border, hence the shift by e.
                rhs += double(x.at(c + f.e(), r + f.e(), 0)) * adj.at(c, r, 0);
            }
        EXPECT_NEAR(lhs, rhs, 1e-5 * (scale + 1));
        EXPECT_TRUE(adj.padIntact());
    }
}

TEST(KitWavelet, TheOrthonormalPairGivesTheInputBack)
{
    // For this pair e is 0 and f is 1, so the bands are 97 / 2 = 48 by 57 / 2 = 28 and the
    // restored image is 96 x 56. As the region starts at (0, 0), back and src are compared without
    // a shift.
    const Filters& haar = kFilters[1];
    const int w = 98, h = 58;
    Plane<float> src = noise(w, h, 12u);
    const IppiSize size{(w - haar.e() - haar.f()) / 2, (h - haar.e() - haar.f()) / 2};
    Bands bands(size);
    ASSERT_EQ(forward(haar, src, bands), ippStsNoErr);
    Plane<float> back(2 * size.width, 2 * size.height, 1);
    ASSERT_EQ(inverse(haar, bands, back), ippStsNoErr);
    // The adjoint undoes the forward only because the pair is orthonormal: kR * kR + kR * kR is 1
    // and the low and high taps have a zero product sum. The other filters would not restore the
    // input.
    for (int y = 0; y < 2 * size.height; ++y)
        for (int x = 0; x < 2 * size.width; ++x)
            ASSERT_NEAR(back.at(x, y, 0), src.at(x, y, 0), 1e-6) << y << "," << x;
}

TEST(KitWavelet, RefusesLengthsAnchorsChannelsSizesAndPointers)
{
    int spec = 0, buf = 0;
    const struct
    {
        const char* name;
        int channels, lenLow, anchorLow, lenHigh, anchorHigh;
        // Lengths have to be positive, and an anchor has to lie from 0 to length - 1, so 3 is
        // refused for three taps. The forward and inverse queries must report the same status for
        // each row.
        IppStatus expected;
    } rows[] = {
        {"empty low", 1, 0, 0, 3, 1, ippStsSizeErr},     {"empty high", 1, 3, 1, 0, 0, ippStsSizeErr},
        {"negative anchor", 1, 3, -1, 3, 1, ippStsAnchorErr}, {"anchor at length", 1, 3, 1, 3, 3, ippStsAnchorErr},
        {"three channels", 3, 3, 1, 3, 1, ippStsBadArgErr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ippiWTFwdGetSize_32f(r.channels, r.lenLow, r.anchorLow, r.lenHigh, r.anchorHigh, &spec, &buf), r.expected);
        EXPECT_EQ(ippiWTInvGetSize_32f(r.channels, r.lenLow, r.anchorLow, r.lenHigh, r.anchorHigh, &spec, &buf), r.expected);
    }
    const float taps[] = {1.0f, 1.0f};
    std::vector<Ipp8u> memory(256);
    auto* fwd = reinterpret_cast<IppiWTFwdSpec_32f_C1R*>(memory.data());
    EXPECT_EQ(ippiWTFwdInit_32f_C1R(fwd, nullptr, 2, 1, taps, 2, 1), ippStsNullPtrErr);
    // An ASSERT, because the calls below need a valid specification for their own bad argument to
    // be the reason of the refusal.
    ASSERT_EQ(ippiWTFwdInit_32f_C1R(fwd, taps, 2, 1, taps, 2, 1), ippStsNoErr);
    Plane<float> src(8, 8, 1), band(4, 4, 1);
    // All four bands may share this one plane, since every transform call below is expected to be
    // refused.
    float* d = band.data();
    EXPECT_EQ(ippiWTFwd_32f_C1R(src.data(), src.step, d, band.step, d, band.step, d, band.step, d, band.step, {0, 0}, fwd, nullptr),
              ippStsSizeErr);
    EXPECT_EQ(ippiWTFwd_32f_C1R(src.data(), src.step, d, band.step, nullptr, band.step, d, band.step, d, band.step, {3, 3}, fwd, nullptr),
              ippStsNullPtrErr);
    // A forward specification is not an inverse one.
    EXPECT_EQ(ippiWTInv_32f_C1R(d, band.step, d, band.step, d, band.step, d, band.step, {2, 2}, src.data(), src.step,
                                reinterpret_cast<const IppiWTInvSpec_32f_C1R*>(memory.data()), nullptr),
              ippStsContextMatchErr);
}

} // namespace
