// The kit's polar to Cartesian conversion against double-precision cosine
// and sine, over the angles of every octant, both signs, beyond the
// reduction's exact range, and NaN; and the magnitude and phase primitives
// bringing a complex image back. The conversion gives the scalar rule's
// bits in every instruction set the dispatch may pick (the ctests run it
// under each ORV_IPP_TARGET). Views off the element grid give the same
// values as aligned ones.
#include "complexparts.h"
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>

namespace {

using kitplane::Plane;

// One wide run whose reference is computed in double from the very floats the kit reads. The
// tolerance grows with the magnitude: at 50 it is 1e-6 * 51, about 5e-5, and the + 1 keeps it
// above zero for a magnitude of 0.
TEST(KitPolarToCart, MatchesDoublePrecisionCosineAndSine)
{
    const int w = 203, h = 5;
    Plane<float> magn(w, h, 1, 0), phase(w, h, 1, 0);
    Plane<float> dst(w, h, 2);
    std::mt19937 gen(4u);
    std::uniform_real_distribution<float> angle(-7.0f, 7.0f), mag(0.0f, 50.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Magnitude is drawn before angle from the one generator with a fixed seed, so every
            // run sees the same pairs. Swapping the two draws changes all the data.
            magn.at(x, y, 0) = mag(gen);
            phase.at(x, y, 0) = angle(gen);
        }
    // The octant edges, large angles and the pole of the reduction.
    const float special[] = {0.0f, -0.0f, float(M_PI / 4), float(M_PI / 2), float(M_PI), float(-M_PI), 3.0e4f, -1.0e6f, 8192.0f};
    // The edge angles overwrite columns 0 to 8 of row 2 and keep their random magnitudes. The row
    // must stay wider than the list.
    for (int i = 0; i < int(sizeof special / sizeof *special); ++i)
        phase.at(i, 2, 0) = special[i];
    phase.at(20, 3, 0) = std::numeric_limits<float>::quiet_NaN();
    // One step argument serves both sources, so the magnitude and phase planes have to be built
    // with the same width, channels and pad.
    ASSERT_EQ(ippiPolarToCart_32fc_C1R(magn.data(), phase.data(), magn.step, {w, h}, reinterpret_cast<Ipp32fc*>(dst.data()), dst.step),
              ippStsNoErr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double m = magn.at(x, y, 0), p = phase.at(x, y, 0);
            // A NaN angle has no number to be near, so the pixel is only asked for a NaN real part
            // and skips the comparisons below.
            if (std::isnan(p)) {
                EXPECT_TRUE(std::isnan(dst.at(x, y, 0)));
                continue;
            }
            ASSERT_NEAR(dst.at(x, y, 0), m * std::cos(p), 1e-6 * (m + 1)) << y << "," << x << " p " << p;
            ASSERT_NEAR(dst.at(x, y, 1), m * std::sin(p), 1e-6 * (m + 1)) << y << "," << x << " p " << p;
        }
    EXPECT_TRUE(dst.padIntact());
}

// Widths 1..67 meet every tail of the vector loops, on padded views and
// on continuous images, and on views whose magnitude, phase or output
// starts off the element grid; angles of every octant, past the
// reduction's range and NaN, against the scalar sine and cosine to the bit.
TEST(KitPolarToCart, EveryWidthIsTheScalarRuleToTheBit)
{
    const float special[] = {0.0f, -0.0f, float(M_PI / 4), float(-M_PI / 2), 8192.0f, 8192.5f, -3.0e4f,
                             std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    const int specials = int(sizeof special / sizeof *special);
    std::mt19937 gen(17u);
    std::uniform_real_distribution<float> angle(-40.0f, 40.0f), mag(-9.0f, 60.0f);
    struct View
    {
        // The pad and the leads are counted in bytes, so a lead of 1, 2 or 3 starts a float plane
        // between elements. Magnitude and phase share the pad, as they share the step, but may
        // start at different offsets.
        int pad, magnLead, phaseLead, dstLead;
    };
    // In order: continuous and aligned; a pad of 3, which moves each row off the grid; then the
    // magnitude, the phase or the output alone started off it; and last everything off at once.
    const View views[] = {{0, 0, 0, 0}, {3, 0, 0, 0}, {0, 1, 0, 0}, {4, 0, 2, 0}, {4, 0, 0, 3}, {3, 1, 1, 1}};
    for (const View& view : views)
        for (int width = 1; width <= 67; ++width) {
            const int h = 3, pad = view.pad;
            Plane<float> magn(width, h, 1, pad, view.magnLead), phase(width, h, 1, pad, view.phaseLead),
                dst(width, h, 2, pad, view.dstLead);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < width; ++x) {
                    // These views may put floats at misaligned addresses, so elements go through
                    // set and get here, not through at as in the test above. Magnitudes below zero
                    // are included, down to -9.
                    magn.set(x, y, 0, mag(gen));
                    // Scatters the special angles among the random ones. In row 0, x = 4 gives 28
                    // % 23 == 5 and takes special[4], 8192; x = 27 gives 189 % 23 == 5 and takes
                    // special[0].
                    phase.set(x, y, 0, (x * 7 + y) % 23 == 5 ? special[(x + y) % specials] : angle(gen));
                }
            ASSERT_EQ(ippiPolarToCart_32fc_C1R(magn.data(), phase.data(), magn.step, {width, h},
                                               reinterpret_cast<Ipp32fc*>(dst.data()), dst.step),
                      ippStsNoErr);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < width; ++x) {
                    const float m = magn.get(x, y, 0), p = phase.get(x, y, 0);
                    float sine, cosine;
                    ippkit::sinCos(p, &sine, &cosine);
                    // Past the reduced range the rule is the float overloads of the standard
                    // library, which replace what sinCos gave. The comparison is negated so that a
                    // NaN angle, for which <= is false, takes this branch too.
                    if (!(std::fabs(p) <= ippkit::kPolarReduced))
                        cosine = std::cos(p), sine = std::sin(p);
                    // The products are taken in float, as the results are compared bit for bit; a
                    // double product rounded later would be a different rule.
                    const float want[2] = {m * cosine, m * sine};
                    for (int c = 0; c < 2; ++c) {
                        const float got = dst.get(x, y, c);
                        // Comparing bytes tells -0 from +0, which == would not. Two NaNs pass
                        // whatever their payload, since only being NaN is asked of them.
                        ASSERT_TRUE(std::memcmp(&got, &want[c], sizeof got) == 0 || (std::isnan(got) && std::isnan(want[c])))
                            << "width " << width << " pad " << pad << " leads " << view.magnLead << "," << view.phaseLead << ","
                            << view.dstLead << " at " << x << "," << y << " part " << c << " angle "
                            << p << ": " << got << ", the rule " << want[c];
                    }
                }
            ASSERT_TRUE(dst.padIntact()) << "width " << width << " pad " << pad;
        }
}

// A round trip: the complex image is split into modulus and phase, and the conversion must rebuild
// it. No outside reference is needed, but an error in any of the three primitives shows up here.
TEST(KitPolarToCart, MagnitudeAndPhaseComeBackToTheComplexImage)
{
    const int w = 64, h = 9;
    Plane<float> cplx(w, h, 2), magn(w, h, 1), phase(w, h, 1), back(w, h, 2);
    std::mt19937 gen(8u);
    std::uniform_real_distribution<float> d(-10.0f, 10.0f);
    // Each row is filled as 2 * w plain floats, real and imaginary parts interleaved, which is the
    // layout the casts to Ipp32fc below rely on.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 2 * w; ++x)
            cplx.row(y)[x] = d(gen);
    const auto* c = reinterpret_cast<const Ipp32fc*>(cplx.data());
    ASSERT_EQ(ippiMagnitude_32fc32f_C1R(c, cplx.step, magn.data(), magn.step, {w, h}), ippStsNoErr);
    ASSERT_EQ(ippiPhase_32fc32f_C1R(c, cplx.step, phase.data(), phase.step, {w, h}), ippStsNoErr);
    ASSERT_EQ(ippiPolarToCart_32fc_C1R(magn.data(), phase.data(), magn.step, {w, h}, reinterpret_cast<Ipp32fc*>(back.data()), back.step),
              ippStsNoErr);
    // Parts lie within 10 of zero, so the modulus is at most sqrt(200), about 14.1. The factor 15
    // bounds it and makes the tolerance 1.5e-4, relative to the largest modulus and not to each
    // part.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 2 * w; ++x)
            ASSERT_NEAR(back.row(y)[x], cplx.row(y)[x], 1e-5 * 15);
}

// Each call breaks one argument and leaves the others valid, so the status can only come from that
// one. The pad is checked at the end because a refused call must not write past the rows either.
TEST(KitPolarToCart, RefusesPointersSizesAndSteps)
{
    Plane<float> a(4, 4, 1), b(4, 4, 2);
    auto* d = reinterpret_cast<Ipp32fc*>(b.data());
    EXPECT_EQ(ippiPolarToCart_32fc_C1R(nullptr, a.data(), a.step, {4, 4}, d, b.step), ippStsNullPtrErr);
    EXPECT_EQ(ippiPolarToCart_32fc_C1R(a.data(), a.data(), a.step, {0, 4}, d, b.step), ippStsSizeErr);
    // Four Ipp32fc pixels take 32 bytes, so an output step of 16 would make the rows overlap.
    EXPECT_EQ(ippiPolarToCart_32fc_C1R(a.data(), a.data(), a.step, {4, 4}, d, 16), ippStsStepErr);
    EXPECT_TRUE(b.padIntact());
}

// Stricter than ==: +0 and -0 differ, and a NaN equals only a NaN of the same bits. That lets NaN
// results be compared with the aligned run's.
template <typename T>
bool sameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The modulus, the phase, the logarithm and the level reduction of views
// off the element grid (a start or a step that is no whole number of
// elements, the source's, the output's or both): every value the aligned
// image's to the bit, the same status, no pad or lead written.
TEST(KitComplexParts, ViewsOffTheElementGridGiveTheAlignedImagesValues)
{
    struct View
    {
        int srcLead, dstLead, pad;
    };
    // A pad of 4 is one whole float, so the first two views shift only a start, the source's or
    // the output's. Pads of 1 and 5 also make the step uneven, and the offset then changes from
    // row to row.
    const View views[] = {{1, 0, 4}, {0, 3, 4}, {2, 1, 1}, {3, 3, 5}};
    std::mt19937 gen(23u);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int width : {1, 3, 7, 33, 67})
        for (const View& view : views) {
            SCOPED_TRACE("width " + std::to_string(width) + " leads " + std::to_string(view.srcLead) + "," + std::to_string(view.dstLead)
                         + " pad " + std::to_string(view.pad));
            const int h = 3;
            const IppiSize roi{width, h};
            Plane<float> cplx(width, h, 2), cplxOff(width, h, 2, view.pad, view.srcLead);
            Plane<float> real(width, h, 1), realOff(width, h, 1, view.pad, view.srcLead);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < width; ++x) {
                    // Both real planes get the same value, and NaN wins over zero. In row 0, x = 3
                    // gives 9 % 7 == 2 and holds 0, while x = 4 holds NaN; the rest are random and
                    // of either sign.
                    const float v = (x + y) % 9 == 4 ? nan : ((x * 3 + y) % 7 == 2 ? 0.0f : value(gen));
                    real.set(x, y, 0, v);
                    realOff.set(x, y, 0, v);
                    for (int c = 0; c < 2; ++c) {
                        const float part = value(gen);
                        cplx.set(x, y, c, part);
                        cplxOff.set(x, y, c, part);
                    }
                }
            using Part = IppStatus (*)(const Ipp32fc*, int, Ipp32f*, int, IppiSize);
            // Both primitives have the same signature, so one loop can run them through a function
            // pointer.
            const std::pair<const char*, Part> parts[] = {{"Magnitude", ippiMagnitude_32fc32f_C1R}, {"Phase", ippiPhase_32fc32f_C1R}};
            for (const auto& part : parts) {
                SCOPED_TRACE(part.first);
                Plane<float> want(width, h, 1), got(width, h, 1, view.pad, view.dstLead);
                // The aligned call is the reference. Nothing here says what the values should be,
                // only that moving the views changes none of them.
                ASSERT_EQ(part.second(reinterpret_cast<const Ipp32fc*>(cplx.data()), cplx.step, want.data(), want.step, roi), ippStsNoErr);
                ASSERT_EQ(part.second(reinterpret_cast<const Ipp32fc*>(cplxOff.data()), cplxOff.step, got.data(), got.step, roi),
                          ippStsNoErr);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < width; ++x)
                        ASSERT_TRUE(sameBits(got.get(x, y, 0), want.get(x, y, 0))) << x << "," << y << ": " << got.get(x, y, 0)
                                                                                   << ", aligned " << want.get(x, y, 0);
                ASSERT_TRUE(got.padIntact());
            }
            for (int levels : {256, 16}) {
                SCOPED_TRACE("ReduceBits to " + std::to_string(levels));
                Plane<Ipp8u> want(width, h, 1), got(width, h, 1, view.pad, view.dstLead);
                // Noise 0 and no dithering leave each output byte to depend on its own sample and
                // the level count, so the two runs can be compared pixel by pixel.
                ASSERT_EQ(ippiReduceBits_32f8u_C1R(real.data(), real.step, want.data(), want.step, roi, 0, ippDitherNone, levels, nullptr),
                          ippStsNoErr);
                ASSERT_EQ(ippiReduceBits_32f8u_C1R(realOff.data(), realOff.step, got.data(), got.step, roi, 0, ippDitherNone, levels,
                                                   nullptr),
                          ippStsNoErr);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < width; ++x)
                        ASSERT_EQ(got.get(x, y, 0), want.get(x, y, 0)) << x << "," << y;
                ASSERT_TRUE(got.padIntact());
            }
            // The logarithm in place, last: it overwrites the sources.
            const IppStatus aligned = ippiLn_32f_C1IR(real.data(), real.step, roi);
            // The data holds zeros and negative numbers, outside the logarithm's domain, so
            // success is not presumed: the shifted view must return whatever status the aligned
            // one did.
            ASSERT_EQ(ippiLn_32f_C1IR(realOff.data(), realOff.step, roi), aligned);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < width; ++x)
                    ASSERT_TRUE(sameBits(realOff.get(x, y, 0), real.get(x, y, 0))) << "Ln at " << x << "," << y;
            // In place, the source is also the output, so it is its own pad that must have
            // survived.
            ASSERT_TRUE(realOff.padIntact());
        }
}

} // namespace
