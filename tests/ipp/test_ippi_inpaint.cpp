// The kit's fast marching against the upwind scheme solved by sweeping until
// nothing changes (its unique solution), with and without the radius, and
// its unreached pixels; inpainting against cv::inpaint for both methods and
// both channel counts, a zero mask, and what the state refuses.
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <opencv2/core.hpp>
#include <opencv2/photo.hpp>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

namespace {

using kitplane::Plane;

// The first-order upwind scheme over 4 neighbours, swept to its fixed point.
std::vector<double> sweptTimes(Plane<Ipp8u>& mask)
{
    // Zero pixels of the mask are the sources and start at time 0. The others start at infinity
    // and can only fall from there, and a mask with no zero pixel leaves the whole result
    // infinite.
    const int w = mask.width, h = mask.height;
    std::vector<double> t(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t[size_t(y) * w + x] = mask.at(x, y, 0) == 0 ? 0.0 : HUGE_VAL;
    // Neighbours outside the image read as infinity, so a border pixel takes its value from the
    // neighbour inside and needs no case of its own.
    auto get = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? HUGE_VAL : t[size_t(y) * w + x]; };
    // Values are updated in place in raster order, so a time may travel far right and down within
    // one sweep but only one pixel left or up. A full pass without a change is therefore what ends
    // the loop.
    for (bool changed = true; changed;) {
        changed = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double& v = t[size_t(y) * w + x];
                // Sources stay at exactly 0.0. The test relies on no other pixel reaching 0, which
                // holds because the update adds at least a positive amount to its neighbours'
                // times.
                if (v == 0.0)
                    continue;
                // The scheme is upwind: along each axis only the earlier of the two neighbours
                // counts, a for the row and b for the column.
                const double a = std::min(get(x - 1, y), get(x + 1, y)), b = std::min(get(x, y - 1), get(x, y + 1));
                // Nothing has reached this pixel yet. Going on would compute infinity minus
                // infinity, which is NaN.
                if (std::isinf(a) && std::isinf(b))
                    continue;
                // When the axes differ by 1 or more, the nearer neighbour alone decides: a = 0 and
                // b infinite give 1. Otherwise n is the larger root of (n - a)^2 + (n - b)^2 = 1,
                // so a = b = 1 gives (2 + 1.4142) / 2 = 1.7071.
                const double n = std::fabs(a - b) >= 1.0 ? std::min(a, b) + 1.0 : (a + b + std::sqrt(2.0 - (a - b) * (a - b))) / 2.0;
                // The margin of 1e-12 keeps rounding noise from setting changed over and over, so
                // the sweeps come to an end.
                if (n < v - 1e-12) {
                    v = n;
                    changed = true;
                }
            }
    }
    return t;
}

// Runs the kit's fast marching and returns the times packed row by row, so pixel (x, y) is at y *
// width + x. The plane out keeps the same times with its own step, so callers can pass it on or
// check its padding afterwards. The checks here are EXPECTs because an ASSERT cannot be used in a
// function that returns a value.
std::vector<float> march(Plane<Ipp8u>& mask, float radius, Plane<Ipp32f>& out)
{
    int size = 0;
    EXPECT_EQ(ippiFastMarchingGetBufferSize_8u32f_C1R(mask.roi(), &size), ippStsNoErr);
    // The extra byte makes room for starting the buffer at offset 1 below. The fill with 0x5a
    // gives the kit work memory that is not zeroed, so a result that relied on zeros would show.
    std::vector<Ipp8u> buffer(size_t(size) + 1, Ipp8u(0x5a));
    // Every time is written: none is left from before.
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.at(x, y, 0) = -7.0f;
    // An odd start: the kit aligns for itself.
    EXPECT_EQ(ippiFastMarching_8u32f_C1R(mask.data(), mask.step, out.data(), out.step, mask.roi(), radius, buffer.data() + 1),
              ippStsNoErr);
    std::vector<float> t;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            t.push_back(out.at(x, y, 0));
    return t;
}

TEST(IppiFastMarching, AOneZeroCentreGivesTheEikonalTimes)
{
    // The times are indexed as y * 5 + x, so the single source at (2, 2) is t[12].
    Plane<Ipp8u> mask(5, 5, 1);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            mask.at(x, y, 0) = x == 2 && y == 2 ? 0 : 255;
    Plane<Ipp32f> out(5, 5, 1);
    const std::vector<float> t = march(mask, 0.0f, out);
    const double diagonal = 1.0 + std::sqrt(2.0) / 2.0; // (1 + 1 + √2) / 2
    EXPECT_EQ(t[12], 0.0f);
    // The four direct neighbours touch the source along one axis. Their other axis offers at best
    // a diagonal pixel at 1.7071, a difference of more than 1, so the one-sided step 0 + 1
    // applies.
    for (int i : {7, 11, 13, 17})
        EXPECT_FLOAT_EQ(t[i], 1.0f);
    // The diagonal pixels have a neighbour at time 1 on both axes, so they take the two-sided root
    // and not the true distance of 1.4142.
    for (int i : {6, 8, 16, 18})
        EXPECT_FLOAT_EQ(t[i], float(diagonal));
    // The ends of the centre row and column are two one-sided steps away. Their neighbours across
    // are at about 2.545, too far from 1 to take part.
    for (int i : {2, 10, 14, 22})
        EXPECT_FLOAT_EQ(t[i], 2.0f);
    // Pixel (1, 0) lies between t[2] = 2 in its row and t[6] = 1.7071 in its column. They differ
    // by less than 1, so both count and the time is about 2.545.
    const double knight = (2.0 + diagonal + std::sqrt(2.0 - (2.0 - diagonal) * (2.0 - diagonal))) / 2.0;
    EXPECT_NEAR(t[1], knight, 1e-6);
    EXPECT_TRUE(out.padIntact());

    // The radius clamps every later time.
    Plane<Ipp32f> clamped(5, 5, 1);
    // With a radius of 1.5 the direct neighbours keep their 1.0, while the diagonal's 1.7071 and
    // the corner's still later time both become 1.5.
    const std::vector<float> c = march(mask, 1.5f, clamped);
    EXPECT_FLOAT_EQ(c[7], 1.0f);
    EXPECT_FLOAT_EQ(c[6], 1.5f);
    EXPECT_FLOAT_EQ(c[0], 1.5f);
}

TEST(IppiFastMarching, EqualsTheSweptSchemeOnRandomMasksAndClampsUnreachedPixels)
{
    // The fixed seed gives the same eight masks on each run, so a failing pixel can be found
    // again.
    std::mt19937 rng(5);
    for (int trial = 0; trial < 8; ++trial) {
        Plane<Ipp8u> mask(31, 23, 1);
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 31; ++x)
                mask.at(x, y, 0) = rng() % 10 == 0 ? 0 : 1;
        // The reference is solved once per mask without a radius. The clamp is applied to it
        // later, so both radii are judged against the same times.
        const std::vector<double> want = sweptTimes(mask);
        for (float radius : {0.0f, 2.5f}) {
            Plane<Ipp32f> out(31, 23, 1);
            const std::vector<float> t = march(mask, radius, out);
            for (size_t i = 0; i < t.size(); ++i) {
                // A radius of 0 means no limit. With 2.5 a wanted time of 3.1 becomes 2.5, while
                // 1.7071 stays as it is.
                const double expected = radius > 0 && want[i] > radius ? radius : want[i];
                ASSERT_NEAR(t[i], expected, 1e-4) << "pixel " << i << " radius " << radius;
            }
        }
    }

    // No zero pixel: nothing is reached.
    Plane<Ipp8u> none(4, 3, 1);
    // Index 5 is pixel (1, 1) of the 4-wide plane. A radius that is not positive leaves unreached
    // pixels at FLT_MAX, a positive one brings them down to the radius.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            none.at(x, y, 0) = 9;
    Plane<Ipp32f> out(4, 3, 1);
    EXPECT_EQ(march(none, -1.0f, out)[5], FLT_MAX);
    EXPECT_EQ(march(none, 3.0f, out)[5], 3.0f);
}

// Masked rectangles on a wide image whose only zero neighbours lie in the
// 64-pixel blocks of a row beside, above or below them, or in a row's last,
// partial block: every time against the swept scheme.
TEST(IppiFastMarching, SparseMasksAcrossBlockEdgesEqualTheSweptScheme)
{
    struct Case
    {
        const char* name;
        int x, y, w, h;
    };
    // A row of 200 pixels holds three whole 64-pixel blocks, 0 to 191, and a last one of 8 pixels.
    // The rectangle at 58 with width 6 ends on pixel 63, and the one at 193 with width 7 ends on
    // the row's last pixel, 199.
    const Case cases[] = {
        {"starts at a block", 64, 10, 6, 5},   {"ends at a block", 58, 10, 6, 5},  {"one pixel past a block", 128, 3, 1, 1},
        {"one pixel before a block", 127, 30, 1, 1}, {"top rows", 70, 0, 9, 2},   {"bottom rows", 5, 37, 70, 3},
        {"last partial block", 193, 20, 7, 6},  {"whole width", 0, 18, 200, 3}, {"left edge", 0, 5, 3, 30},
    };
    const int w = 200, h = 40;
    // Collects the union of the rectangles while the single cases run, so the last check must come
    // after the loop.
    Plane<Ipp8u> all(w, h, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            all.at(x, y, 0) = 0;
    // An ASSERT in this lambda leaves the lambda alone, so after a failure the loop still goes on
    // to the next rectangle.
    auto check = [&](Plane<Ipp8u>& mask) {
        const std::vector<double> want = sweptTimes(mask);
        for (float radius : {0.0f, 2.5f}) {
            Plane<Ipp32f> out(w, h, 1);
            const std::vector<float> t = march(mask, radius, out);
            for (size_t i = 0; i < t.size(); ++i) {
                const double expected = radius > 0 && want[i] > radius ? radius : want[i];
                ASSERT_NEAR(t[i], expected, 1e-4) << "pixel " << i % w << "," << i / w << " radius " << radius;
            }
            EXPECT_TRUE(out.padIntact());
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plane<Ipp8u> mask(w, h, 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool in = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                mask.at(x, y, 0) = in ? 7 : 0;
                if (in)
                    all.at(x, y, 0) = 7;
            }
        check(mask);
    }
    SCOPED_TRACE("all at once");
    check(all);
}

// The kit's inpainting of src into dst, or into src itself in place, with
// its fast marching before it.
void kitInpaint(Plane<Ipp8u>& src, Plane<Ipp8u>& dst, Plane<Ipp8u>& mask, float radius, IppiInpaintFlag flag, bool inPlace = false)
{
    // In place, the destination pointer and step are those of src, and dst is left out of the
    // call.
    Ipp8u* into = inPlace ? src.data() : dst.data();
    const int intoStep = inPlace ? src.step : dst.step;
    Plane<Ipp32f> dist(src.width, src.height, 1);
    // The distances must exist before the state is initialised from them, and are marched with the
    // same mask and radius that the size query and the initialisation receive.
    march(mask, radius, dist);
    int stateSize = 0, bufferSize = 0;
    // The sizes are asked for with the mask itself, so they belong to this mask, radius, method
    // and channel count and are not reused for another. A failed ASSERT leaves only this helper,
    // which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(ippiInpaintGetSize(mask.data(), mask.step, src.roi(), radius, flag, src.channels, &stateSize, &bufferSize), ippStsNoErr);
    // The extra byte keeps buffer.data() from being null should the reported buffer size be 0.
    std::vector<Ipp8u> state(static_cast<size_t>(stateSize)), buffer(static_cast<size_t>(bufferSize) + 1);
    // The state types differ by channel count, so initialisation and inpainting have to come from
    // the same branch.
    if (src.channels == 1) {
        IppiInpaintState_8u_C1R* s = nullptr;
        ASSERT_EQ(ippiInpaintInit_8u_C1R(&s, dist.data(), dist.step, mask.data(), mask.step, src.roi(), radius, flag, state.data(),
                                         buffer.data()),
                  ippStsNoErr);
        ASSERT_EQ(ippiInpaint_8u_C1R(src.data(), src.step, into, intoStep, src.roi(), s, buffer.data()), ippStsNoErr);
    } else {
        IppiInpaintState_8u_C3R* s = nullptr;
        ASSERT_EQ(ippiInpaintInit_8u_C3R(&s, dist.data(), dist.step, mask.data(), mask.step, src.roi(), radius, flag, state.data(),
                                         buffer.data()),
                  ippStsNoErr);
        ASSERT_EQ(ippiInpaint_8u_C3R(src.data(), src.step, into, intoStep, src.roi(), s, buffer.data()), ippStsNoErr);
    }
}

TEST(IppiInpaint, EqualsCvInpaintForBothMethodsAndChannelCounts)
{
    std::mt19937 rng(11);
    for (int channels : {1, 3})
        for (IppiInpaintFlag flag : {IPP_INPAINT_TELEA, IPP_INPAINT_NS}) {
            SCOPED_TRACE(std::to_string(channels) + " channels, flag " + std::to_string(int(flag)));
            Plane<Ipp8u> src(40, 30, channels), dst(40, 30, channels), mask(40, 30, 1);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x) {
                    // A slope with noise of 0 to 7 on top: x = 10, y = 5, c = 1 gives 50 + 15 + 40
                    // = 105 plus the noise. The noise makes a wrong neighbour or weight visible
                    // where a smooth slope could hide it.
                    for (int c = 0; c < channels; ++c)
                        src.at(x, y, c) = Ipp8u((x * 5 + y * 3 + c * 40 + rng() % 8) & 0xff);
                    // The hole is a disc 11 pixels across, since 5 * 5 = 25 is below 30 and 6 * 6
                    // = 36 is not. Its middle is farther than the radius of 3 from sound pixels,
                    // so it is filled from pixels filled earlier and the order of filling matters.
                    mask.at(x, y, 0) = (x - 20) * (x - 20) + (y - 14) * (y - 14) < 30 ? 255 : 0;
                }
            const float radius = 3.0f;
            ASSERT_NO_FATAL_FAILURE(kitInpaint(src, dst, mask, radius, flag));
            // These Mats are headers over the planes' own memory and copy nothing. Rows come
            // before columns, and the plane's step has to be passed because its rows may be
            // padded.
            const cv::Mat cvSrc(30, 40, CV_8UC(channels), src.data(), size_t(src.step));
            const cv::Mat cvMask(30, 40, CV_8UC1, mask.data(), size_t(mask.step));
            cv::Mat want;
            cv::inpaint(cvSrc, cvMask, want, radius, flag == IPP_INPAINT_TELEA ? cv::INPAINT_TELEA : cv::INPAINT_NS);
            // Counts the values that differ from the source, so that a run in which neither side
            // filled the hole cannot pass.
            int changed = 0;
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x)
                    for (int c = 0; c < channels; ++c) {
                        ASSERT_EQ(dst.at(x, y, c), want.ptr<Ipp8u>(y)[x * channels + c]) << x << "," << y;
                        changed += dst.at(x, y, c) != src.at(x, y, c);
                    }
            EXPECT_GT(changed, 0);
            EXPECT_TRUE(dst.padIntact());
        }
}

// Many holes over one frame: pairs of squares at every gap up to beyond
// the reach of either method, holes on the edges and in the corners, dots
// inside the box of an L that they do not touch, a blob; the damaged
// pixels bright, so that a hole read by another shows. Against cv::inpaint
// on the whole frame, for several radii, both methods and channel counts,
// into another image and in place.
TEST(IppiInpaint, ManySeparateHolesEqualCvInpaintOverTheWholeFrame)
{
    const int w = 420, h = 230;
    std::vector<cv::Rect> holes;
    int x = 12, y = 12;
    // Odd gaps place the second square to the right, even gaps place a 2 x 4 piece below. Gap 1 at
    // x = 12 puts it at x = 16, and gap 2 puts it five rows further down.
    for (int gap = 1; gap <= 24; ++gap) {
        const bool across = gap % 2 == 1;
        holes.push_back(cv::Rect(x, y, 3, 3));
        holes.push_back(across ? cv::Rect(x + 3 + gap, y, 3, 3) : cv::Rect(x, y + 3 + gap, 2, 4));
        // The next pair starts 30 pixels beyond the place where a second square would end, far
        // enough that pairs do not mix. The gaps 1 to 24 fill three rows of pairs, at y = 12, 72
        // and 132.
        x += 3 + gap + 3 + 30;
        if (x > w - 60) {
            x = 12;
            y += 60;
        }
    }
    holes.insert(holes.end(), {cv::Rect(0, 0, 2, 2), cv::Rect(w - 3, 0, 3, 1), cv::Rect(0, h - 1, 5, 1), cv::Rect(w - 1, h - 4, 1, 4),
                               cv::Rect(200, 0, 4, 2), cv::Rect(0, 120, 1, 3), cv::Rect(300, h - 2, 3, 2), cv::Rect(w - 2, 100, 2, 6)});
    // An L and two dots in its empty corner, far from it: one met before
    // the L in raster order, one after.
    holes.insert(holes.end(), {cv::Rect(30, 190, 60, 3), cv::Rect(87, 152, 3, 41), cv::Rect(38, 150, 2, 2), cv::Rect(45, 162, 2, 2)});
    // The blob is 14 pixels high, so its centre lies farther from sound pixels than the largest
    // radius, 5.7.
    holes.push_back(cv::Rect(150, 160, 25, 14));

    std::mt19937 rng(5);
    for (float radius : {1.0f, 3.0f, 5.7f})
        for (int channels : {1, 3})
            for (IppiInpaintFlag flag : {IPP_INPAINT_TELEA, IPP_INPAINT_NS})
                for (bool inPlace : {false, true}) {
                    SCOPED_TRACE(::testing::Message() << "radius " << radius << ", " << channels << " channels, flag " << int(flag)
                                                      << (inPlace ? ", in place" : ""));
                    // The planes are built anew for each combination because an in-place run
                    // overwrites src.
                    Plane<Ipp8u> src(w, h, channels), dst(w, h, channels), mask(w, h, 1);
                    for (int yy = 0; yy < h; ++yy)
                        for (int xx = 0; xx < w; ++xx) {
                            for (int c = 0; c < channels; ++c)
                                src.at(xx, yy, c) = Ipp8u((xx * 3 + yy * 2 + c * 50 + rng() % 16) % 200);
                            mask.at(xx, yy, 0) = 0;
                        }
                    for (const cv::Rect& r : holes)
                        for (int yy = r.y; yy < r.y + r.height; ++yy)
                            for (int xx = r.x; xx < r.x + r.width; ++xx) {
                                // The mask values run from 1 to 255 and are never 0, so the test
                                // also holds the kit to treating any nonzero value as damage.
                                mask.at(xx, yy, 0) = Ipp8u(1 + (xx + yy) % 255);
                                for (int c = 0; c < channels; ++c)
                                    src.at(xx, yy, c) = 255;
                            }
                    const cv::Mat cvSrc(h, w, CV_8UC(channels), src.data(), size_t(src.step));
                    const cv::Mat cvMask(h, w, CV_8UC1, mask.data(), size_t(mask.step));
                    cv::Mat want;
                    // The reference has to be computed before the kit runs: cvSrc shares src's
                    // memory, and in place the kit replaces those pixels.
                    cv::inpaint(cvSrc, cvMask, want, radius, flag == IPP_INPAINT_TELEA ? cv::INPAINT_TELEA : cv::INPAINT_NS);
                    ASSERT_NO_FATAL_FAILURE(kitInpaint(src, dst, mask, radius, flag, inPlace));
                    Plane<Ipp8u>& got = inPlace ? src : dst;
                    for (int yy = 0; yy < h; ++yy)
                        for (int xx = 0; xx < w; ++xx)
                            for (int c = 0; c < channels; ++c)
                                ASSERT_EQ(got.at(xx, yy, c), want.ptr<Ipp8u>(yy)[xx * channels + c]) << xx << "," << yy;
                    EXPECT_TRUE(got.padIntact());
                }
}

TEST(IppiInpaint, AZeroMaskCopiesAndBadArgumentsAreRefused)
{
    Plane<Ipp8u> src(6, 5, 1), dst(6, 5, 1), mask(6, 5, 1);
    // No marching fills these distances. With a mask of zeros there is no damaged pixel that would
    // need one.
    Plane<Ipp32f> dist(6, 5, 1);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            src.at(x, y, 0) = Ipp8u(x * 40 + y);
            mask.at(x, y, 0) = 0;
        }
    int stateSize = 0, bufferSize = 0;
    ASSERT_EQ(ippiInpaintGetSize(mask.data(), mask.step, src.roi(), 1.0f, IPP_INPAINT_NS, 1, &stateSize, &bufferSize), ippStsNoErr);
    std::vector<Ipp8u> state(static_cast<size_t>(stateSize));
    IppiInpaintState_8u_C1R* s = nullptr;
    // With nothing to fill, a null work buffer is accepted both here and in the call that copies.
    ASSERT_EQ(ippiInpaintInit_8u_C1R(&s, dist.data(), dist.step, mask.data(), mask.step, src.roi(), 1.0f, IPP_INPAINT_NS,
                                     state.data(), nullptr),
              ippStsNoErr);
    ASSERT_EQ(ippiInpaint_8u_C1R(src.data(), src.step, dst.data(), dst.step, src.roi(), s, nullptr), ippStsNoErr);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(dst.at(x, y, 0), src.at(x, y, 0));

    // The region must be the one the state was made for: 5 x 5 lies inside the images but is not
    // the state's 6 x 5.
    EXPECT_EQ(ippiInpaint_8u_C1R(src.data(), src.step, dst.data(), dst.step, {5, 5}, s, nullptr), ippStsSizeErr);
    // A one-channel state is handed to the three-channel entry point, which has to notice it from
    // the state itself. The width of 2 keeps three-channel rows within the 6 bytes of these
    // planes.
    EXPECT_EQ(ippiInpaint_8u_C3R(src.data(), src.step, dst.data(), dst.step, {2, 5},
                                 reinterpret_cast<IppiInpaintState_8u_C3R*>(s), nullptr),
              ippStsContextMatchErr);
    // The radius must be finite and not too small: 1.0 was accepted above, 0.5 is not.
    for (float radius : {0.5f, NAN, INFINITY})
        EXPECT_EQ(ippiInpaintGetSize(mask.data(), mask.step, src.roi(), radius, IPP_INPAINT_NS, 1, &stateSize, &bufferSize),
                  ippStsBadArgErr);
    EXPECT_EQ(ippiInpaintGetSize(mask.data(), mask.step, src.roi(), 1.0f, IppiInpaintFlag(2), 1, &stateSize, &bufferSize),
              ippStsBadArgErr);
    EXPECT_EQ(ippiInpaintGetSize(mask.data(), mask.step, src.roi(), 1.0f, IPP_INPAINT_NS, 4, &stateSize, &bufferSize),
              ippStsBadArgErr);
    EXPECT_EQ(ippiFastMarching_8u32f_C1R(mask.data(), mask.step, dist.data(), dist.step, src.roi(), 1.0f, nullptr), ippStsNullPtrErr);
    // A step of 8 bytes cannot hold a row of six floats, which needs 24.
    EXPECT_EQ(ippiFastMarching_8u32f_C1R(mask.data(), mask.step, dist.data(), 8, src.roi(), 1.0f, state.data()), ippStsStepErr);
    int size = 0;
    EXPECT_EQ(ippiFastMarchingGetBufferSize_8u32f_C1R({0, 3}, &size), ippStsSizeErr);
}

} // namespace
