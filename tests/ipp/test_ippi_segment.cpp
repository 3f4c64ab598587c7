// The kit's marker labelling against cv::connectedComponents (labels in
// raster order of first pixels), the labels beyond maxLabel, speckles against
// cv::filterSpeckles (8u, 16s) and the same rule by search (16u, 32f), and
// segment bounds against their rule.
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace {

using kitplane::Plane;

// Wraps a plane as a Mat without copying. The in-place calls below change what such a Mat shows,
// so anything OpenCV needs from the input must be computed or cloned before them.
template <typename T>
cv::Mat matOf(Plane<T>& p, int type)
{
    return cv::Mat(p.height, p.width, type, p.data(), size_t(p.step));
}

// Asks the given size function for the work buffer of a region and allocates it. It checks with
// EXPECT because ASSERT can only be used in functions that return void.
std::vector<Ipp8u> buffer(IppStatus (*size)(IppiSize, int*), IppiSize roi)
{
    int n = 0;
    EXPECT_EQ(size(roi, &n), ippStsNoErr);
    return std::vector<Ipp8u>(static_cast<size_t>(n));
}

TEST(IppiLabelMarkers, EqualsConnectedComponentsInRasterOrderForBothNormsAndTypes)
{
    std::mt19937 rng(2);
    for (int trial = 0; trial < 6; ++trial)
        for (IppiNorm norm : {ippiNormL1, ippiNormInf}) {
            Plane<Ipp8u> p(37, 21, 1);
            Plane<Ipp16u> q(37, 21, 1);
            // Both planes get the same shape, about one pixel in three set, with varying non-zero
            // values, so components must follow from non-zero pixels and not from equal ones.
            for (int y = 0; y < 21; ++y)
                for (int x = 0; x < 37; ++x)
                    q.at(x, y, 0) = p.at(x, y, 0) = rng() % 3 == 0 ? Ipp8u(1 + rng() % 200) : 0;
            cv::Mat labels;
            // The comparison produces a new Mat, and it is made before the labelling overwrites p.
            const cv::Mat binary = matOf(p, CV_8U) != 0;
            // OpenCV counts the background as a label, hence the subtraction. The L1 norm stands
            // for 4 neighbours and the Inf norm for 8.
            const int count = cv::connectedComponents(binary, labels, norm == ippiNormL1 ? 4 : 8, CV_32S) - 1;
            int n8 = 0, n16 = 0;
            std::vector<Ipp8u> b = buffer(ippiLabelMarkersGetBufferSize_8u_C1R, p.roi());
            ASSERT_EQ(ippiLabelMarkers_8u_C1IR(p.data(), p.step, p.roi(), 1, 254, norm, &n8, b.data()), ippStsNoErr);
            // The 16-bit labels start at 5 instead of 1, so the same component must carry a label
            // exactly 4 higher than in the 8-bit plane.
            std::vector<Ipp8u> c = buffer(ippiLabelMarkersGetBufferSize_16u_C1R, q.roi());
            ASSERT_EQ(ippiLabelMarkers_16u_C1IR(q.data(), q.step, q.roi(), 5, 65534, norm, &n16, c.data()), ippStsNoErr);
            // With more than 254 components the 8-bit labels would be shared and the one-to-one
            // comparison below would no longer hold.
            ASSERT_LE(count, 254);
            EXPECT_EQ(n8, count);
            EXPECT_EQ(n16, count);
            // The same components as OpenCV's (whose block scan numbers them
            // in another order), numbered by first pixel in raster order.
            std::map<int, int> ours;
            int seen = 0;
            for (int y = 0; y < 21; ++y)
                for (int x = 0; x < 37; ++x) {
                    const int l = labels.at<int>(y, x);
                    ASSERT_EQ(p.at(x, y, 0) == 0, l == 0);
                    if (l == 0)
                        continue;
                    auto it = ours.find(l);
                    // The scan runs in raster order, so the first meeting with an OpenCV label is
                    // the component's first pixel, and that moment gives it the next number.
                    if (it == ours.end())
                        it = ours.emplace(l, ++seen).first;
                    ASSERT_EQ(p.at(x, y, 0), it->second) << x << "," << y;
                    ASSERT_EQ(q.at(x, y, 0), it->second + 4) << x << "," << y;
                }
            EXPECT_TRUE(p.padIntact());
        }
}

TEST(IppiLabelMarkers, ComponentsBeyondMaxLabelShareItAndBadLabelsAreRefused)
{
    // 300 single pixels on a grid of every other pixel.
    Plane<Ipp8u> p(40, 30, 1);
    // 20 columns by 15 rows of set pixels, each with a clear pixel between it and the next, so
    // even 8 neighbours join none of them.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            p.at(x, y, 0) = (x % 2 == 0 && y % 2 == 0) ? 1 : 0;
    std::vector<Ipp8u> b = buffer(ippiLabelMarkersGetBufferSize_8u_C1R, p.roi());
    int n = 0;
    ASSERT_EQ(ippiLabelMarkers_8u_C1IR(p.data(), p.step, p.roi(), 1, 254, ippiNormInf, &n, b.data()), ippStsNoErr);
    // The count stops at the number of labels available, 254, although there are 300 components.
    EXPECT_EQ(n, 254);
    EXPECT_EQ(p.at(0, 0, 0), 1);
    EXPECT_EQ(p.at(38, 28, 0), 254);
    EXPECT_EQ(p.at(2, 0, 0), 2);
    int top = 0;
    for (int y = 0; y < 30; y += 2)
        for (int x = 0; x < 40; x += 2)
            top += p.at(x, y, 0) == 254;
    // The first 253 components have labels of their own, 1 to 253; the other 47 share 254.
    EXPECT_EQ(top, 300 - 253);

    struct Bad
    {
        int minLabel, maxLabel;
    };
    // A minimum of 0 would be confused with the background, the second range is empty, and 255
    // lies above the 8-bit limit of 254. The 16-bit form below refuses its own top value, 65535,
    // in the same way.
    for (Bad bad : {Bad{0, 10}, Bad{5, 4}, Bad{1, 255}})
        EXPECT_EQ(ippiLabelMarkers_8u_C1IR(p.data(), p.step, p.roi(), bad.minLabel, bad.maxLabel, ippiNormInf, &n, b.data()),
                  ippStsBadArgErr);
    Plane<Ipp16u> q(3, 3, 1);
    std::vector<Ipp8u> c = buffer(ippiLabelMarkersGetBufferSize_16u_C1R, q.roi());
    EXPECT_EQ(ippiLabelMarkers_16u_C1IR(q.data(), q.step, q.roi(), 1, 65535, ippiNormInf, &n, c.data()), ippStsBadArgErr);
    // The range is a valid one here, so the null count pointer alone decides the status.
    EXPECT_EQ(ippiLabelMarkers_16u_C1IR(q.data(), q.step, q.roi(), 1, 65534, ippiNormInf, nullptr, c.data()), ippStsNullPtrErr);
}

// Regions by a breadth-first search from each unlabelled pixel in raster
// order: minLabel, minLabel + 1, ... and maxLabel for all beyond.
std::vector<int> labelReference(const std::vector<int>& v, int w, int h, bool eight, int minLabel, int maxLabel, int& o_count)
{
    // 0 means both background and not yet visited, so minLabel has to be at least 1.
    std::vector<int> label(v.size(), 0);
    int next = minLabel, components = 0;
    for (size_t s = 0; s < v.size(); ++s) {
        if (v[s] == 0 || label[s])
            continue;
        const int l = next;
        // Once next reaches maxLabel it stays there, so later components share that label while
        // components goes on counting.
        if (next < maxLabel)
            ++next;
        ++components;
        std::vector<size_t> members{s};
        label[s] = l;
        // members is the queue and the result at once. It grows inside the loop, so it is walked
        // by index; iterators would be lost when it reallocates.
        for (size_t i = 0; i < members.size(); ++i) {
            const int x = int(members[i] % w), y = int(members[i] / w);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int qx = x + dx, qy = y + dy;
                    // Positions are tested as x and y before they become an index; otherwise the
                    // right edge of one row would touch the left edge of the next.
                    if ((!dx && !dy) || (!eight && dx && dy) || qx < 0 || qy < 0 || qx >= w || qy >= h)
                        continue;
                    const size_t q = size_t(qy) * w + qx;
                    if (v[q] == 0 || label[q])
                        continue;
                    label[q] = l;
                    members.push_back(q);
                }
        }
    }
    // The count is limited to the labels available: 300 components in 1..254 give 254.
    o_count = std::min(components, maxLabel - minLabel + 1);
    return label;
}

// Runs that begin, end or continue at the 64-pixel words the rows are read
// in, regions of one pixel, diagonal chains that join with 8 neighbours
// only, images one pixel wide, both types: every pixel against the search.
TEST(IppiLabelMarkers, EveryPixelFollowsTheSearchAcrossWordEdgesAndShapes)
{
    struct Shape
    {
        const char* name;
        bool (*set)(int x, int y, unsigned r);
    };
    // In the long runs, 60 set pixels are followed by 10 clear ones and shift by 7 per row, so
    // they cross word edges at changing places. The diagonals touch only at corners: single pixels
    // under L1, chains under Inf.
    const Shape shapes[] = {
        {"noise", [](int, int, unsigned r) { return r % 2 == 0; }},
        {"long runs", [](int x, int y, unsigned) { return (x + 7 * y) % 70 < 60; }},
        {"diagonals", [](int x, int y, unsigned) { return (x + y) % 5 == 0; }},
        {"holes", [](int x, int y, unsigned) { return (x * y) % 7 != 3; }},
        {"single pixels", [](int x, int y, unsigned) { return x % 2 == 0 && y % 2 == 0; }},
        {"full", [](int, int, unsigned) { return true; }},
    };
    std::mt19937 rng(12);
    const int h = 9;
    // The widths lie just below, at and just above one and two words of 64 pixels, with very
    // narrow images and a short third word besides.
    for (int w : {1, 5, 63, 64, 65, 127, 128, 131})
        for (const Shape& shape : shapes)
            for (IppiNorm norm : {ippiNormL1, ippiNormInf}) {
                SCOPED_TRACE(::testing::Message() << shape.name << " width " << w << " norm " << int(norm));
                std::vector<int> v(size_t(w) * h);
                Plane<Ipp8u> p(w, h, 1);
                Plane<Ipp16u> q(w, h, 1);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        // Set pixels get random values from 1 to 250, so a labelling that joined
                        // only equal values would fail. Times 200 they reach at most 50000, which
                        // fits 16 bits.
                        const int value = shape.set(x, y, unsigned(rng())) ? 1 + int(rng() % 250) : 0;
                        v[size_t(y) * w + x] = value;
                        p.at(x, y, 0) = Ipp8u(value);
                        q.at(x, y, 0) = Ipp16u(value * 200);
                    }
                int count8 = 0, count16 = 0, n8 = 0, n16 = 0;
                // One input is checked against two ranges. The range 1..60 overflows for some
                // shapes: single pixels at width 131 make 66 * 5 = 330 components. The range
                // 3..65534 cannot, as the largest image has 1179 pixels.
                const std::vector<int> want8 = labelReference(v, w, h, norm == ippiNormInf, 1, 60, count8);
                const std::vector<int> want16 = labelReference(v, w, h, norm == ippiNormInf, 3, 65534, count16);
                std::vector<Ipp8u> b = buffer(ippiLabelMarkersGetBufferSize_8u_C1R, p.roi());
                ASSERT_EQ(ippiLabelMarkers_8u_C1IR(p.data(), p.step, p.roi(), 1, 60, norm, &n8, b.data()), ippStsNoErr);
                std::vector<Ipp8u> c = buffer(ippiLabelMarkersGetBufferSize_16u_C1R, q.roi());
                ASSERT_EQ(ippiLabelMarkers_16u_C1IR(q.data(), q.step, q.roi(), 3, 65534, norm, &n16, c.data()), ippStsNoErr);
                EXPECT_EQ(n8, count8);
                EXPECT_EQ(n16, count16);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        ASSERT_EQ(p.at(x, y, 0), want8[size_t(y) * w + x]) << x << "," << y;
                        ASSERT_EQ(q.at(x, y, 0), want16[size_t(y) * w + x]) << x << "," << y;
                    }
                EXPECT_TRUE(p.padIntact() && q.padIntact());
            }
}

// The rule of speckles spelled out: 4-connected (or 8-connected) blobs by
// a flood over neighbours within maxDiff, none through pixels of the
// speckle value.
template <typename T>
void speckleReference(std::vector<double>& v, int w, int h, double newVal, int maxSize, double maxDiff, int neighbours = 4)
{
    // Holds the index of the blob's first pixel, or -1 for a pixel not reached yet.
    std::vector<int> blob(v.size(), -1);
    for (size_t s = 0; s < v.size(); ++s) {
        // Pixels that already have the speckle value start no blob, and the flood below does not
        // enter them, so they separate blobs.
        if (blob[s] >= 0 || v[s] == newVal)
            continue;
        std::vector<size_t> members{s};
        blob[s] = int(s);
        for (size_t i = 0; i < members.size(); ++i) {
            const int x = int(members[i] % w), y = int(members[i] / w);
            // The four direct neighbours come first and the diagonals after them, so neighbours
            // must be 4 or 8 for the loop to cut the table correctly.
            const int dx[8] = {0, -1, 1, 0, -1, 1, -1, 1}, dy[8] = {-1, 0, 0, 1, -1, -1, 1, 1};
            for (int k = 0; k < neighbours; ++k) {
                const int qx = x + dx[k], qy = y + dy[k];
                if (qx < 0 || qy < 0 || qx >= w || qy >= h)
                    continue;
                const size_t q = size_t(qy) * w + qx;
                // The difference is taken to the member being expanded, not to the first pixel.
                // With maxDiff 2 the chain 0, 2, 4 is one blob although its ends differ by 4.
                if (blob[q] >= 0 || v[q] == newVal || std::fabs(v[q] - v[members[i]]) > maxDiff)
                    continue;
                blob[q] = int(s);
                members.push_back(q);
            }
        }
        // A blob of exactly maxSize pixels is still a speckle. Writing into v during the scan does
        // not disturb later floods, since these pixels are already marked in blob and are skipped.
        if (int(members.size()) <= maxSize)
            for (size_t m : members)
                v[m] = newVal;
    }
}

TEST(IppiMarkSpeckles, EqualsFilterSpecklesAndTheSameRuleOnEveryType)
{
    std::mt19937 rng(9);
    const IppiSize roi{33, 19};
    int size = 0;
    // The size query is asked for each data type, and a channel count of 3 is refused after that.
    for (IppDataType t : {ipp8u, ipp16u, ipp16s, ipp32f}) {
        ASSERT_EQ(ippiMarkSpecklesGetBufferSize(roi, t, 1, &size), ippStsNoErr);
        EXPECT_GT(size, 0);
    }
    EXPECT_EQ(ippiMarkSpecklesGetBufferSize(roi, ipp8u, 3, &size), ippStsBadArgErr);
    ASSERT_EQ(ippiMarkSpecklesGetBufferSize(roi, ipp8u, 1, &size), ippStsNoErr);
    std::vector<Ipp8u> b(static_cast<size_t>(size));
    for (int trial = 0; trial < 6; ++trial) {
        Plane<Ipp8u> a(33, 19, 1);
        Plane<Ipp16s> s(33, 19, 1);
        Plane<Ipp16u> u(33, 19, 1);
        Plane<Ipp32f> f(33, 19, 1);
        std::vector<double> want(33 * 19);
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 33; ++x) {
                // All four planes hold the same picture, scaled or shifted: v, v - 4, v * 100 and
                // v / 2. With the speckle value and maxDiff changed to match, they have the same
                // blobs, so one reference serves them all.
                const int v = int(rng() % 6) * 2;
                a.at(x, y, 0) = Ipp8u(v);
                s.at(x, y, 0) = Ipp16s(v - 4);
                u.at(x, y, 0) = Ipp16u(v * 100);
                f.at(x, y, 0) = float(v) * 0.5f;
                want[size_t(y) * 33 + x] = v;
            }
        // The clones give OpenCV its own input; without them its filter would write into the
        // planes that are tested next.
        cv::Mat cvA = matOf(a, CV_8U).clone(), cvS = matOf(s, CV_16S).clone();
        cv::filterSpeckles(cvA, 0, 5, 2);
        cv::filterSpeckles(cvS, -4, 5, 2);
        speckleReference<double>(want, 33, 19, 0, 5, 2);
        ASSERT_EQ(ippiMarkSpeckles_8u_C1IR(a.data(), a.step, roi, 0, 5, 2, ippiNormL1, b.data()), ippStsNoErr);
        ASSERT_EQ(ippiMarkSpeckles_16s_C1IR(s.data(), s.step, roi, -4, 5, 2, ippiNormL1, b.data()), ippStsNoErr);
        ASSERT_EQ(ippiMarkSpeckles_16u_C1IR(u.data(), u.step, roi, 0, 5, 200, ippiNormL1, b.data()), ippStsNoErr);
        ASSERT_EQ(ippiMarkSpeckles_32f_C1IR(f.data(), f.step, roi, 0.0f, 5, 1.0f, ippiNormL1, b.data()), ippStsNoErr);
        int marked = 0;
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 33; ++x) {
                ASSERT_EQ(a.at(x, y, 0), cvA.at<Ipp8u>(y, x)) << x << "," << y;
                ASSERT_EQ(s.at(x, y, 0), cvS.at<Ipp16s>(y, x)) << x << "," << y;
                const double w = want[size_t(y) * 33 + x];
                // The 8-bit result must equal both OpenCV and the flood, which ties the flood to
                // OpenCV. That supports its use for 16u and 32f, which have no OpenCV result here.
                ASSERT_EQ(a.at(x, y, 0), w);
                ASSERT_EQ(u.at(x, y, 0), w * 100);
                // Halves of small whole numbers are exact in float, so plain equality is right.
                ASSERT_EQ(f.at(x, y, 0), float(w * 0.5));
                marked += w == 0;
            }
        EXPECT_GT(marked, 0);
    }
    // A negative maxDiff is refused; the next call has valid values and lacks only its buffer.
    Plane<Ipp32f> f(4, 4, 1);
    EXPECT_EQ(ippiMarkSpeckles_32f_C1IR(f.data(), f.step, {4, 4}, 0.0f, 5, -1.0f, ippiNormL1, b.data()), ippStsBadArgErr);
    EXPECT_EQ(ippiMarkSpeckles_32f_C1IR(f.data(), f.step, {4, 4}, 0.0f, 5, 1.0f, ippiNormL1, nullptr), ippStsNullPtrErr);
}

// Blobs whose runs break inside a row where neighbours differ by more than
// maxDiff and join rows through single pairs, with 4 and 8 neighbours, at
// widths about the row's ends: every pixel against the flood.
TEST(IppiMarkSpeckles, EveryPixelFollowsTheFloodForBothNeighbourhoods)
{
    std::mt19937 rng(31);
    const int h = 11;
    // At widths 1 and 2 blobs grow mostly through the rows; 64 and 65 put the end of a row at and
    // just past a multiple of 64.
    for (int w : {1, 2, 17, 64, 65})
        for (IppiNorm norm : {ippiNormL1, ippiNormInf})
            for (int maxSize : {1, 4, 12}) {
                SCOPED_TRACE(::testing::Message() << "width " << w << " norm " << int(norm) << " max size " << maxSize);
                Plane<Ipp16u> u(w, h, 1);
                Plane<Ipp32f> f(w, h, 1);
                std::vector<double> want(size_t(w) * h);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        // Steps of 0..3 in a field of 9s: some within 1, some not.
                        const int v = rng() % 5 == 0 ? 9 : int(rng() % 4);
                        u.at(x, y, 0) = Ipp16u(v);
                        f.at(x, y, 0) = float(v);
                        want[size_t(y) * w + x] = v;
                    }
                // The speckle value is 9, so the 9s in the input act as walls between blobs of 0
                // to 3. With a maxDiff of 1, a 0 next to a 2 is also a break, unless the two are
                // joined around it through a 1.
                speckleReference<double>(want, w, h, 9, maxSize, 1, norm == ippiNormL1 ? 4 : 8);
                int size = 0;
                ASSERT_EQ(ippiMarkSpecklesGetBufferSize(u.roi(), ipp16u, 1, &size), ippStsNoErr);
                std::vector<Ipp8u> b(static_cast<size_t>(size));
                ASSERT_EQ(ippiMarkSpeckles_16u_C1IR(u.data(), u.step, u.roi(), 9, maxSize, 1, norm, b.data()), ippStsNoErr);
                ASSERT_EQ(ippiMarkSpeckles_32f_C1IR(f.data(), f.step, f.roi(), 9.0f, maxSize, 1.0f, norm, b.data()), ippStsNoErr);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        ASSERT_EQ(u.at(x, y, 0), want[size_t(y) * w + x]) << x << "," << y;
                        ASSERT_EQ(f.at(x, y, 0), float(want[size_t(y) * w + x])) << x << "," << y;
                    }
                EXPECT_TRUE(u.padIntact() && f.padIntact());
            }
}

// The expected picture comes from a rule: a pixel is marked when at least one neighbour under the
// norm has a smaller label. Only the larger side changes, which keeps the line one pixel wide.
TEST(IppiBoundSegments, MarksTheLargerSideOfEveryBoundOnePixelWide)
{
    // Label 1 left, 2 right of x = 4; a 3 in the corner of the 2s.
    for (IppiNorm norm : {ippiNormL1, ippiNormInf}) {
        Plane<Ipp16u> p(8, 6, 1);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                p.at(x, y, 0) = x < 4 ? 1 : (x >= 6 && y >= 4 ? 3 : 2);
        // The mark 256 differs from all three labels and is beyond 8 bits, so a marked pixel
        // cannot be taken for a label.
        ASSERT_EQ(ippiBoundSegments_16u_C1IR(p.data(), p.step, p.roi(), 256, norm), ippStsNoErr);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                // The labels are computed again from the layout because p now holds the marks.
                const int label = x < 4 ? 1 : (x >= 6 && y >= 4 ? 3 : 2);
                bool bound = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int qx = x + dx, qy = y + dy;
                        if ((dx == 0 && dy == 0) || qx < 0 || qy < 0 || qx >= 8 || qy >= 6
                            || (norm == ippiNormL1 && dx != 0 && dy != 0))
                            continue;
                        const int other = qx < 4 ? 1 : (qx >= 6 && qy >= 4 ? 3 : 2);
                        bound = bound || other < label;
                    }
                ASSERT_EQ(p.at(x, y, 0), bound ? 256 : label) << x << "," << y << " norm " << int(norm);
            }
        // Across the bound at x = 4, the 2 at column 4 is marked, the 1 at column 3 keeps its
        // label, and the 2 at column 5 has only 2s around it.
        EXPECT_EQ(p.at(4, 0, 0), 256);
        EXPECT_EQ(p.at(3, 0, 0), 1);
        EXPECT_EQ(p.at(5, 0, 0), 2);
    }
    Plane<Ipp8u> p(3, 3, 1);
    // A region with no rows is refused, not treated as an empty success.
    EXPECT_EQ(ippiBoundSegments_8u_C1IR(p.data(), p.step, {3, 0}, 1, ippiNormL1), ippStsSizeErr);
}

} // namespace
