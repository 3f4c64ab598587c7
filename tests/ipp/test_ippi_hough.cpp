// The kit's Hough lines: OpenCV's standard and probabilistic transforms in
// their order, cut to the capacity with the warning, the region form's
// bounds, the same segments on every call, and refusals.
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using kitplane::Plane;

// One pixel of distance and one degree of angle, in radians because OpenCV's transforms take their
// angle step that way; half a turn is then 180 steps.
const IppPointPolar kDelta{1.0f, float(CV_PI / 180)};

// Draws the segments at 255 on a cleared one-channel plane. An empty list gives an image without a
// single edge pixel, which the tests use for the no-line and refusal cases.
Plane<Ipp8u> lines(int w, int h, const std::vector<cv::Vec4i>& segments)
{
    Plane<Ipp8u> p(w, h, 1);
    // The Mat is only a header over the plane's memory, with the plane's own step, so what OpenCV
    // draws lands in the plane and nothing has to be copied back.
    cv::Mat m(h, w, CV_8U, p.data(), size_t(p.step));
    m.setTo(0);
    for (const cv::Vec4i& s : segments)
        cv::line(m, cv::Point(s[0], s[1]), cv::Point(s[2], s[3]), cv::Scalar(255));
    return p;
}

// A test image's size and the chance of each pixel being set. A density of 1.0 sets every pixel,
// since the draw it is compared with stays below 1.
struct Image
{
    int w, h;
    double density;
};

// Random edge pixels of any value over the image's share of its pixels.
void scatter(Plane<Ipp8u>& src, const Image& image, unsigned seed)
{
    // A fixed seed gives the same image on every run, so a failure can be repeated. Values run
    // from 1 to 255 (the upper bound is excluded), so a chosen pixel is never zero, and the pixels
    // not chosen keep what was drawn before.
    cv::RNG rng(seed);
    for (int y = 0; y < image.h; ++y)
        for (int x = 0; x < image.w; ++x)
            if (rng.uniform(0.0, 1.0) < image.density)
                src.at(x, y, 0) = Ipp8u(rng.uniform(1, 256));
}

// Runs the size query and then the transform, checks the status against the expected one and
// returns just the entries reported. It uses EXPECT because ASSERT needs a function that returns
// void.
std::vector<IppPointPolar> standard(Plane<Ipp8u>& src, int threshold, int capacity, IppStatus expected)
{
    int size = 0;
    EXPECT_EQ(ippiHoughLineGetSize_8u_C1R(src.roi(), kDelta, capacity, &size), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size));
    std::vector<IppPointPolar> found(static_cast<size_t>(capacity));
    // Starts at a value no successful call reports, so a count left unwritten does not pass for a
    // result.
    int count = -1;
    EXPECT_EQ(ippiHoughLine_8u32f_C1R(src.data(), src.step, src.roi(), kDelta, threshold, found.data(), capacity, &count, buffer.data()),
              expected);
    // A count still at -1 becomes 0 here; cast straight to size_t it would ask for an enormous
    // vector.
    found.resize(static_cast<size_t>(std::max(count, 0)));
    return found;
}

TEST(KitHough, TheStandardTransformIsOpenCvsInItsOrderAndCutToTheCapacity)
{
    // The row holds 200 pixels, the column and the diagonal 100 each, so all three pass the
    // threshold of 60 and the row has the most votes.
    Plane<Ipp8u> src = lines(200, 100, {{0, 50, 199, 50}, {30, 0, 30, 99}, {0, 0, 99, 99}});
    std::vector<cv::Vec2f> expected;
    cv::HoughLines(cv::Mat(100, 200, CV_8U, src.data(), size_t(src.step)), expected, kDelta.rho, kDelta.theta, 60);
    // At least three rather than exactly three, as cells beside a drawn line may pass the
    // threshold too. It also makes sure that the capacity of 2 below really cuts the list.
    ASSERT_GE(expected.size(), 3u);
    const std::vector<IppPointPolar> all = standard(src, 60, 1000, ippStsNoErr);
    ASSERT_EQ(all.size(), expected.size());
    for (size_t i = 0; i < all.size(); ++i) {
        // Exact equality of floats is intended: distance and angle must come out as the same
        // values as OpenCV's, at the same index.
        EXPECT_EQ(all[i].rho, expected[i][0]);
        EXPECT_EQ(all[i].theta, expected[i][1]);
    }
    // The strongest, the horizontal row, comes first.
    EXPECT_EQ(all[0].rho, 50.0f);
    // The normal of a horizontal row points straight down the image, at 90 steps of one degree;
    // the tolerance covers float rounding.
    EXPECT_NEAR(all[0].theta, CV_PI / 2, 1e-6);
    const std::vector<IppPointPolar> two = standard(src, 60, 2, ippStsDstSizeLessExpected);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].rho, all[1].rho);
    Plane<Ipp8u> empty = lines(40, 30, {});
    EXPECT_TRUE(standard(empty, 5, 10, ippStsNoErr).empty());
}

TEST(KitHough, TheStandardTransformEqualsOpenCvsOverDensitiesSizesStepsAndThresholds)
{
    // Random edge pixels from sparse to dense (the densest large image holds
    // several blocks of points), drawn lines among them, steps of rho and
    // theta that round the table sizes either way; every line, in order.
    const Image images[] = {{1, 1, 1.0}, {17, 5, 0.3}, {200, 100, 0.02}, {640, 480, 0.05}, {700, 300, 0.5}};
    // The angle steps do not all divide half a turn evenly: pi / 0.05 is about 62.8 and pi / 0.3
    // about 10.5.
    const IppPointPolar deltas[] = {kDelta, {0.5f, float(CV_PI / 360)}, {3.0f, 0.05f}, {1.7f, 0.3f}, {40.0f, 1.0f}};
    for (const Image& image : images) {
        // End points are fractions of the size, so the same list suits every image; at 1 x 1 all
        // of them fall on pixel (0, 0).
        Plane<Ipp8u> src = lines(image.w, image.h, {{0, image.h / 2, image.w - 1, image.h / 3}, {image.w / 4, 0, image.w / 3, image.h - 1}});
        // Must follow the drawing, because lines() clears the plane first.
        scatter(src, image, unsigned(image.w * 31 + image.h));
        const cv::Mat m(image.h, image.w, CV_8U, src.data(), size_t(src.step));
        for (const IppPointPolar& delta : deltas)
            for (int threshold : {1, 12, 150}) {
                SCOPED_TRACE(std::to_string(image.w) + "x" + std::to_string(image.h) + " density " + std::to_string(image.density)
                             + " rho " + std::to_string(delta.rho) + " theta " + std::to_string(delta.theta) + " threshold "
                             + std::to_string(threshold));
                std::vector<cv::Vec2f> expected;
                cv::HoughLines(m, expected, delta.rho, delta.theta, threshold);
                int size = 0;
                // The size is asked for a capacity of 1 while the calls below pass larger ones, so
                // the test relies on the work buffer's size not growing with the capacity.
                ASSERT_EQ(ippiHoughLineGetSize_8u_C1R(src.roi(), delta, 1, &size), ippStsNoErr);
                std::vector<Ipp8u> buffer(static_cast<size_t>(size));
                // One entry to spare: a surplus line then shows up in the count instead of being
                // cut off, and the capacity stays at least 1 when OpenCV finds nothing.
                const int capacity = int(expected.size()) + 1;
                std::vector<IppPointPolar> found(static_cast<size_t>(capacity));
                int count = -1;
                ASSERT_EQ(ippiHoughLine_8u32f_C1R(src.data(), src.step, src.roi(), delta, threshold, found.data(), capacity, &count,
                                                  buffer.data()),
                          ippStsNoErr);
                // Has to stop the test on a mismatch, since the loop below indexes both lists up
                // to count.
                ASSERT_EQ(count, int(expected.size()));
                for (int i = 0; i < count; ++i)
                    ASSERT_TRUE(found[size_t(i)].rho == expected[size_t(i)][0] && found[size_t(i)].theta == expected[size_t(i)][1])
                        << i << ": " << found[size_t(i)].rho << ", " << found[size_t(i)].theta << " against " << expected[size_t(i)][0]
                        << ", " << expected[size_t(i)][1];
                // With two lines or more, half the count is at least 1 and below the number found,
                // so the warning is due: 5 lines give a capacity of 2. The capacity is passed by
                // value before the call overwrites count.
                if (count > 1) {
                    // Cut: the strongest ones, in the same order.
                    ASSERT_EQ(ippiHoughLine_8u32f_C1R(src.data(), src.step, src.roi(), delta, threshold, found.data(), count / 2, &count,
                                                      buffer.data()),
                              ippStsDstSizeLessExpected);
                    for (int i = 0; i < count; ++i)
                        ASSERT_TRUE(found[size_t(i)].rho == expected[size_t(i)][0] && found[size_t(i)].theta == expected[size_t(i)][1]) << i;
                }
            }
    }
}

// All three lines pass the threshold of 80, so the region alone decides. The row at y = 20 fails
// on distance (20 is below 30), the column on angle (0 is below 1.0), and the row at y = 50 stays
// with distance 50 and angle about 1.57.
TEST(KitHough, TheRegionFormKeepsTheLinesWithinBothBounds)
{
    Plane<Ipp8u> src = lines(200, 100, {{0, 50, 199, 50}, {0, 20, 199, 20}, {30, 0, 30, 99}});
    int size = 0;
    ASSERT_EQ(ippiHoughLineGetSize_8u_C1R(src.roi(), kDelta, 50, &size), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size));
    std::vector<IppPointPolar> found(50);
    int count = 0;
    // Angles away from the vertical row, distances beyond the row at y = 20.
    IppPointPolar region[2] = {{30.0f, 1.0f}, {300.0f, 2.0f}};
    ASSERT_EQ(ippiHoughLine_Region_8u32f_C1R(src.data(), src.step, src.roi(), found.data(), region, 50, &count, kDelta, 80,
                                             buffer.data()),
              ippStsNoErr);
    ASSERT_GE(count, 1);
    for (int i = 0; i < count; ++i) {
        // One degree off its angle, the row's pixels spread over about 3.5 distances (199 *
        // 0.0175), some 57 votes each and short of 80, so what is found stays close to 50.
        EXPECT_NEAR(found[size_t(i)].rho, 50.0f, 1.5f) << i;
        EXPECT_GE(found[size_t(i)].theta, 1.0f);
        EXPECT_LE(found[size_t(i)].theta, 2.0f);
    }
    // Only the angles are reversed, 2.0 down to 1.0; the distances are in order, so the refusal
    // comes from the angle bounds.
    IppPointPolar reversed[2] = {{0.0f, 2.0f}, {300.0f, 1.0f}};
    EXPECT_EQ(ippiHoughLine_Region_8u32f_C1R(src.data(), src.step, src.roi(), found.data(), reversed, 50, &count, kDelta, 80,
                                             buffer.data()),
              ippStsBadArgErr);
}

TEST(KitHough, TheProbabilisticTransformGivesTheSameSegmentsOnEveryCall)
{
    Plane<Ipp8u> src = lines(120, 60, {{10, 20, 90, 20}});
    int specSize = 0, size = 0;
    ASSERT_EQ(ippiHoughProbLineGetSize_8u_C1R(src.roi(), kDelta, &specSize, &size), ippStsNoErr);
    std::vector<Ipp8u> spec(static_cast<size_t>(specSize)), buffer(static_cast<size_t>(size));
    // The specification is opaque bytes of the queried size. Init must fill it before the
    // transform, with the same size and steps as the query.
    auto* pSpec = reinterpret_cast<IppiHoughProbSpec*>(spec.data());
    ASSERT_EQ(ippiHoughProbLineInit_8u32f_C1R(src.roi(), kDelta, ippAlgHintNone, pSpec), ippStsNoErr);
    // Each segment takes two points, so a capacity of 10 segments needs 20 entries.
    std::vector<IppiPoint> points(20);
    int count = 0;
    ASSERT_EQ(ippiHoughProbLine_8u32f_C1R(src.data(), src.step, src.roi(), 10, 10, 5, points.data(), 10, &count, buffer.data(), pSpec),
              ippStsNoErr);
    ASSERT_EQ(count, 1);
    // Sorted by x, because this check does not depend on which end of the segment is reported
    // first.
    const int x1 = std::min(points[0].x, points[1].x), x2 = std::max(points[0].x, points[1].x);
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(x2, 90);
    EXPECT_EQ(points[0].y, 20);
    EXPECT_EQ(points[1].y, 20);

    // Has the same 120 x 60 size as the first image, which is what lets the specification and the
    // buffer be used again.
    Plane<Ipp8u> many = lines(120, 60, {{0, 5, 119, 5}, {0, 30, 119, 30}, {5, 0, 5, 59}, {0, 0, 59, 59}, {60, 0, 119, 59}});
    std::vector<IppiPoint> first(200), second(200);
    int n1 = 0, n2 = 0;
    ASSERT_EQ(ippiHoughProbLine_8u32f_C1R(many.data(), many.step, many.roi(), 5, 10, 1, first.data(), 100, &n1, buffer.data(), pSpec),
              ippStsNoErr);
    // Runs on the buffer and specification the first call has just used, so anything left in them
    // that influenced the result would show as a difference.
    ASSERT_EQ(ippiHoughProbLine_8u32f_C1R(many.data(), many.step, many.roi(), 5, 10, 1, second.data(), 100, &n2, buffer.data(), pSpec),
              ippStsNoErr);
    ASSERT_EQ(n1, n2);
    ASSERT_GE(n1, 5);
    for (int i = 0; i < 2 * n1; ++i)
        EXPECT_TRUE(first[size_t(i)].x == second[size_t(i)].x && first[size_t(i)].y == second[size_t(i)].y) << i;
    // At least 5 segments were found above, so a capacity of 2 must cut. This overwrites first and
    // n1, so it has to come after the comparison.
    EXPECT_EQ(ippiHoughProbLine_8u32f_C1R(many.data(), many.step, many.roi(), 5, 10, 1, first.data(), 2, &n1, buffer.data(), pSpec),
              ippStsDstSizeLessExpected);
    EXPECT_EQ(n1, 2);
    // Pins the exact wording of the message; changing the text in the library means changing it
    // here.
    EXPECT_STREQ(ippGetStatusString(ippStsDstSizeLessExpected),
                 "ippStsDstSizeLessExpected: destination holds fewer entries than were found");
}

TEST(KitHough, TheProbabilisticTransformEqualsOpenCvsOverDensitiesSizesStepsAndGaps)
{
    // Drawn lines in random edge pixels (one just short of the last angle);
    // steps of rho from fine to coarse
    // (the coarsest on the long image needs full-width counts), thresholds,
    // lengths and gaps that find many segments or none; every segment, in
    // order.
    const Image images[] = {{1, 1, 1.0}, {23, 7, 0.3}, {320, 240, 0.03}, {640, 360, 0.15}, {3000, 16, 0.05}};
    const IppPointPolar deltas[] = {kDelta, {0.5f, float(CV_PI / 360)}, {3.0f, 0.05f}, {1.7f, 0.3f}, {8.0f, 0.2f}};
    struct Walk
    {
        // In the order the transforms take them: votes needed, shortest segment kept, widest gap
        // bridged.
        int threshold, length, gap;
    };
    const Walk walks[] = {{1, 0, 0}, {10, 10, 3}, {40, 30, 1}, {200, 5, 10}};
    for (const Image& image : images) {
        // The last segment moves 3 columns over the full height, so its normal lies just under pi:
        // over the 239 steps of the 320 x 240 image, about 0.7 degrees short. At 1 x 1 its end
        // lies outside the image and cv::line clips it.
        Plane<Ipp8u> src = lines(image.w, image.h,
                                 {{0, image.h / 2, image.w - 1, image.h / 3}, {image.w / 4, 0, image.w / 3, image.h - 1},
                                  {0, 0, image.w - 1, image.h - 1}, {image.w / 2, image.h - 1, image.w - 1, 0},
                                  {image.w / 2, 0, image.w / 2 + 3, image.h - 1}});
        scatter(src, image, unsigned(image.w * 17 + image.h));
        const cv::Mat m(image.h, image.w, CV_8U, src.data(), size_t(src.step));
        for (const IppPointPolar& delta : deltas) {
            // The specification depends on the image size and the steps, not on the walk, so one
            // is built for each delta and serves all four walks.
            int specSize = 0, size = 0;
            ASSERT_EQ(ippiHoughProbLineGetSize_8u_C1R(src.roi(), delta, &specSize, &size), ippStsNoErr);
            std::vector<Ipp8u> spec(static_cast<size_t>(specSize)), buffer(static_cast<size_t>(size));
            auto* pSpec = reinterpret_cast<IppiHoughProbSpec*>(spec.data());
            ASSERT_EQ(ippiHoughProbLineInit_8u32f_C1R(src.roi(), delta, ippAlgHintNone, pSpec), ippStsNoErr);
            for (const Walk& walk : walks) {
                SCOPED_TRACE(std::to_string(image.w) + "x" + std::to_string(image.h) + " density " + std::to_string(image.density)
                             + " rho " + std::to_string(delta.rho) + " theta " + std::to_string(delta.theta) + " threshold "
                             + std::to_string(walk.threshold) + " length " + std::to_string(walk.length) + " gap "
                             + std::to_string(walk.gap));
                std::vector<cv::Vec4i> expected;
                // OpenCV visits the edge points in a random order drawn from a fixed seed, and
                // each segment found removes points from later ones. Equal output in equal order
                // therefore requires the same sequence of draws.
                cv::HoughLinesP(m, expected, delta.rho, delta.theta, walk.threshold, walk.length, walk.gap);
                const int capacity = int(expected.size()) + 1;
                std::vector<IppiPoint> found(2 * static_cast<size_t>(capacity));
                int count = -1;
                ASSERT_EQ(ippiHoughProbLine_8u32f_C1R(src.data(), src.step, src.roi(), walk.threshold, walk.length, walk.gap, found.data(),
                                                      capacity, &count, buffer.data(), pSpec),
                          ippStsNoErr);
                ASSERT_EQ(count, int(expected.size()));
                for (int i = 0; i < count; ++i) {
                    // Segment i occupies points 2i and 2i + 1, matching x1, y1, x2, y2 in OpenCV's
                    // vector. Here the order of the two ends counts as well.
                    const IppiPoint a = found[2 * size_t(i)], b = found[2 * size_t(i) + 1];
                    const cv::Vec4i& e = expected[size_t(i)];
                    ASSERT_TRUE(a.x == e[0] && a.y == e[1] && b.x == e[2] && b.y == e[3])
                        << i << ": " << a.x << "," << a.y << " " << b.x << "," << b.y << " against " << e;
                }
            }
        }
    }
}

// A rho step past the image's range of positions, or an angle step past
// pi, leaves the transform no cell: every form finds no line (OpenCV's
// probabilistic transform wrote into its empty counts there).
TEST(KitHough, StepsThatLeaveNoCellFindNoLines)
{
    struct Row
    {
        const char* name;
        int w, h;
        IppPointPolar delta;
    };
    // OpenCV counts round((2 * (w + h) + 1) / rho) positions: 5 / 40, 41 / 100 and 605 / 2000 all
    // round to 0. In the last row it is the angle step of 7 that exceeds pi.
    const Row rows[] = {
        {"1 x 1, rho 40", 1, 1, {40.0f, float(CV_PI / 180)}},
        {"10 x 10, rho 100", 10, 10, {100.0f, float(CV_PI / 180)}},
        {"300 x 2, rho 2000", 300, 2, {2000.0f, 0.05f}},
        {"10 x 10, theta 7", 10, 10, {1.0f, 7.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Plane<Ipp8u> src(row.w, row.h, 1);
        // Every pixel is an edge and the thresholds below are 1, so a single cell left in the
        // table would be enough to report a line.
        std::fill(src.bytes.begin(), src.bytes.end(), Ipp8u(255));
        int size = 0, specSize = 0;
        ASSERT_EQ(ippiHoughLineGetSize_8u_C1R(src.roi(), row.delta, 8, &size), ippStsNoErr);
        // Keeps at least one byte, as data() of an empty vector may be null and the call could
        // then be refused for the pointer instead.
        std::vector<Ipp8u> buffer(static_cast<size_t>(std::max(size, 1)));
        std::vector<IppPointPolar> found(8);
        int count = -1;
        EXPECT_EQ(ippiHoughLine_8u32f_C1R(src.data(), src.step, src.roi(), row.delta, 1, found.data(), 8, &count, buffer.data()),
                  ippStsNoErr);
        EXPECT_EQ(count, 0);
        // The row with an angle step of 7 skips the region form. For the others the bounds are
        // wider than any distance in these images, so the region is not what empties the result.
        if (row.delta.theta < 3.0f) {
            IppPointPolar region[2] = {{-1000.0f, 0.0f}, {1000.0f, 3.0f}};
            // Reset so that the 0 checked below must have been written by this call and not left
            // over from the previous one.
            count = -1;
            EXPECT_EQ(ippiHoughLine_Region_8u32f_C1R(src.data(), src.step, src.roi(), found.data(), region, 8, &count, row.delta, 1,
                                                     buffer.data()),
                      ippStsNoErr);
            EXPECT_EQ(count, 0);
        }
        ASSERT_EQ(ippiHoughProbLineGetSize_8u_C1R(src.roi(), row.delta, &specSize, &size), ippStsNoErr);
        std::vector<Ipp8u> spec(static_cast<size_t>(specSize)), probBuffer(static_cast<size_t>(size));
        auto* pSpec = reinterpret_cast<IppiHoughProbSpec*>(spec.data());
        ASSERT_EQ(ippiHoughProbLineInit_8u32f_C1R(src.roi(), row.delta, ippAlgHintNone, pSpec), ippStsNoErr);
        std::vector<IppiPoint> points(16);
        count = -1;
        // No minimum length and the lowest threshold, so neither can be the reason that no segment
        // is found.
        EXPECT_EQ(ippiHoughProbLine_8u32f_C1R(src.data(), src.step, src.roi(), 1, 0, 0, points.data(), 8, &count, probBuffer.data(),
                                              pSpec),
                  ippStsNoErr);
        EXPECT_EQ(count, 0);
    }
}

TEST(KitHough, RefusesCapacitiesStepsAndForeignSpecifications)
{
    Plane<Ipp8u> src = lines(20, 10, {});
    int size = 0, specSize = 0;
    // Each call has one bad argument: here a capacity of 0, then a distance step of 0, then an
    // image of width 0.
    EXPECT_EQ(ippiHoughLineGetSize_8u_C1R(src.roi(), kDelta, 0, &size), ippStsSizeErr);
    EXPECT_EQ(ippiHoughLineGetSize_8u_C1R(src.roi(), IppPointPolar{0.0f, 0.1f}, 10, &size), ippStsBadArgErr);
    EXPECT_EQ(ippiHoughProbLineGetSize_8u_C1R(IppiSize{0, 1}, kDelta, &specSize, &size), ippStsSizeErr);
    // A fixed 64 bytes rather than a queried size, so the calls below have to refuse their
    // arguments before doing any work in the buffer.
    std::vector<Ipp8u> buffer(64);
    std::vector<IppPointPolar> found(4);
    int count = 0;
    // In turn a negative capacity, a threshold of 0 and a null count, each with its own status.
    EXPECT_EQ(ippiHoughLine_8u32f_C1R(src.data(), src.step, src.roi(), kDelta, 10, found.data(), -1, &count, buffer.data()),
              ippStsSizeErr);
    EXPECT_EQ(ippiHoughLine_8u32f_C1R(src.data(), src.step, src.roi(), kDelta, 0, found.data(), 4, &count, buffer.data()),
              ippStsBadArgErr);
    EXPECT_EQ(ippiHoughLine_8u32f_C1R(src.data(), src.step, src.roi(), kDelta, 10, found.data(), 4, nullptr, buffer.data()),
              ippStsNullPtrErr);
    // These bytes never went through ippiHoughProbLineInit_8u32f_C1R, so the transform must
    // recognise that they are no specification of its own and report a context mismatch.
    std::vector<Ipp8u> spec(64, 0);
    std::vector<IppiPoint> points(8);
    EXPECT_EQ(ippiHoughProbLine_8u32f_C1R(src.data(), src.step, src.roi(), 5, 10, 1, points.data(), 4, &count, buffer.data(),
                                          reinterpret_cast<IppiHoughProbSpec*>(spec.data())),
              ippStsContextMatchErr);
}

} // namespace
