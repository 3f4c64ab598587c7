// The kit's watershed and gradient segmentation: drawn basins and ridges,
// the tie broken by distance, a plain priority-queue flood as reference over
// norm x flag x mode x marker type, cv::watershed for the gradient rule, and
// the refused arguments.
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <tuple>
#include <vector>

namespace {

using kitplane::Plane;

std::vector<Ipp8u> buffer(IppStatus (*size)(IppiSize, int*), IppiSize roi)
{
    int n = 0;
    EXPECT_EQ(size(roi, &n), ippStsNoErr);
    return std::vector<Ipp8u>(static_cast<size_t>(n));
}

// The flood spelled out over one ordered queue of (priority, distance,
// arrival, pixel). key(p, q) is the priority of q queued by the labelled p.
struct Rule
{
    // Both count entries from the front of dx and dy, where the four edge neighbours come first,
    // so 4 and 8 select the connectivity. flood is used for spreading and meet for finding a
    // second label; meet 0 looks at no neighbour and so never makes a border.
    int flood, meet;
    float diagonal;
    // If false, every entry gets distance 0 and arrival alone breaks ties.
    bool byDistance;
};

template <typename M>
void referenceFlood(std::vector<M>& m, int w, int h, const Rule& rule, const std::function<int(int, int)>& key)
{
    // North, west, east, south, then the diagonals. A pixel takes the label of the first labelled
    // neighbour in this list, so with 1 in the west, 2 in the east and nothing in the north it
    // becomes 1 when borders are off.
    const int dx[8] = {0, -1, 1, 0, -1, 1, -1, 1}, dy[8] = {-1, 0, 0, 1, -1, -1, 1, 1};
    const M border = std::numeric_limits<M>::max();
    // Outside, unlabelled and border pixels all read as 0, so walls neither spread nor count as a
    // second label.
    const auto labelled = [&](int x, int y) -> M {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return 0;
        const M v = m[size_t(y) * w + x];
        return v == border ? M(0) : v;
    };
    // Tuples compare field by field, and greater puts the smallest on top. arrival is unique, so
    // the pixel index never decides.
    typedef std::tuple<int, float, long, int> Entry;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    // A pixel is queued once and keeps the priority and distance of that moment, even if a better
    // neighbour is labelled later.
    std::vector<bool> queued(m.size(), false);
    long arrival = 0;
    // The start: each unlabelled pixel beside a label, in row order. Its lowest key and its
    // shortest distance are taken separately and may come from different neighbours.
    for (int p = 0; p < w * h; ++p) {
        if (m[size_t(p)] != 0)
            continue;
        int best = std::numeric_limits<int>::max();
        float d = std::numeric_limits<float>::max();
        for (int k = 0; k < rule.flood; ++k)
            if (labelled(p % w + dx[k], p / w + dy[k])) {
                best = std::min(best, key((p / w + dy[k]) * w + p % w + dx[k], p));
                d = std::min(d, k < 4 ? 1.0f : rule.diagonal);
            }
        if (best == std::numeric_limits<int>::max())
            continue;
        queued[size_t(p)] = true;
        queue.emplace(best, rule.byDistance ? d : 0.0f, arrival++, p);
    }
    while (!queue.empty()) {
        const Entry e = queue.top();
        queue.pop();
        const int p = std::get<3>(e), x = p % w, y = p / w;
        // The label is read when the pixel leaves the queue, since neighbours may have been
        // labelled while it waited. One is always found: the pixel was queued beside a labelled
        // one, and labels are not taken back.
        M label = 0;
        for (int k = 0; k < rule.flood && !label; ++k)
            label = labelled(x + dx[k], y + dy[k]);
        // With flood 4 and meet 8, a different label on a diagonal makes a border although the
        // flood cannot spread that way.
        bool meets = false;
        for (int k = 0; k < rule.meet; ++k) {
            const M v = labelled(x + dx[k], y + dy[k]);
            meets = meets || (v && v != label);
        }
        m[size_t(p)] = meets ? border : label;
        // A border pixel queues nothing, so the flood does not pass through it.
        if (meets)
            continue;
        // Queued W, E, N, S, then the diagonals.
        const int qdx[8] = {-1, 1, 0, 0, -1, 1, -1, 1}, qdy[8] = {0, 0, -1, 1, -1, -1, 1, 1};
        // This is not the order in which labels are looked up above. It sets arrival, so changing
        // it changes how ties between equal priorities come out.
        for (int k = 0; k < rule.flood; ++k) {
            const int qx = x + qdx[k], qy = y + qdy[k];
            if (qx < 0 || qy < 0 || qx >= w || qy >= h)
                continue;
            const int q = qy * w + qx;
            if (queued[size_t(q)] || m[size_t(q)] != 0)
                continue;
            queued[size_t(q)] = true;
            // The distance adds up along the path that queued the pixel: three edge steps from a
            // marker give 3, and a diagonal step adds rule.diagonal instead of 1.
            const float d = std::get<1>(e) + (k < 4 ? 1.0f : rule.diagonal);
            queue.emplace(key(p, q), rule.byDistance ? d : 0.0f, arrival++, q);
        }
    }
}

// Row order without padding, so index y * w + x agrees with the reference and whole planes compare
// as vectors.
template <typename T>
std::vector<T> valuesOf(Plane<T>& p)
{
    std::vector<T> v;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            v.push_back(p.at(x, y, 0));
    return v;
}

// Two basins falling to columns 1 and 7, a ridge of 200 on column 4,
// markers 1 and 2 in the basins.
struct Basins
{
    Plane<Ipp8u> src{9, 5, 1};
    Plane<Ipp8u> marker{9, 5, 1};
    Basins()
    {
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 9; ++x) {
                // Row 0 reads 10, 0, 10, 20, 200, 20, 10, 0, 10, and y adds at most 4 beside the
                // ridge. Every basin pixel is therefore lower than the ridge, and both basins are
                // full before the ridge is flooded.
                src.at(x, y, 0) = Ipp8u(x == 4 ? 200 : 10 * std::abs(x - (x < 4 ? 1 : 7)) + y);
                marker.at(x, y, 0) = 0;
            }
        marker.at(1, 2, 0) = 1;
        marker.at(7, 2, 0) = 2;
    }
};

typedef IppStatus (*Segment8u)(const Ipp8u*, int, Ipp8u*, int, IppiSize, IppiNorm, int, Ipp8u*);

// Adds the mode bit for the watershed. The gradient refuses that bit, so this wrapper lets both
// run from one list of border flags.
IppStatus watershed8u(const Ipp8u* s, int ss, Ipp8u* m, int ms, IppiSize roi, IppiNorm n, int f, Ipp8u* b)
{
    return ippiSegmentWatershed_8u_C1IR(s, ss, m, ms, roi, n, f | IPP_SEGMENT_QUEUE, b);
}

TEST(IppiSegment, BasinsAreFilledAndTheRidgeBecomesABorderOnlyWithAFlag)
{
    struct Case
    {
        const char* name;
        Segment8u call;
        IppStatus (*size)(IppiSize, int*);
    };
    const Case kinds[] = {{"watershed", watershed8u, ippiSegmentWatershedGetBufferSize_8u_C1R},
                          {"gradient", ippiSegmentGradient_8u_C1IR, ippiSegmentGradientGetBufferSize_8u_C1R}};
    // For the gradient the ridge comes last as well: steps inside a basin differ by 10 or 1, steps
    // onto the ridge by 176 to 180. With a border flag each ridge pixel then sees 1 on its left
    // and 2 on its right.
    for (const Case& kind : kinds)
        for (IppiNorm norm : {ippiNormInf, ippiNormL1, ippiNormL2})
            for (int flag : {0, int(IPP_SEGMENT_BORDER_4), int(IPP_SEGMENT_BORDER_8)}) {
                SCOPED_TRACE(std::string(kind.name) + " norm " + std::to_string(norm) + " flag " + std::to_string(flag));
                Basins b;
                std::vector<Ipp8u> work = buffer(kind.size, b.src.roi());
                ASSERT_EQ(kind.call(b.src.data(), b.src.step, b.marker.data(), b.marker.step, b.src.roi(), norm, flag, work.data()),
                          ippStsNoErr);
                for (int y = 0; y < 5; ++y)
                    for (int x = 0; x < 9; ++x) {
                        // Without a flag the ridge goes to whichever basin the order of the flood
                        // favours, and the test accepts either.
                        const int v = b.marker.at(x, y, 0);
                        if (x < 4)
                            ASSERT_EQ(v, 1) << x << "," << y;
                        else if (x > 4)
                            ASSERT_EQ(v, 2) << x << "," << y;
                        else if (flag)
                            ASSERT_EQ(v, 255) << x << "," << y;
                        else
                            ASSERT_TRUE(v == 1 || v == 2) << x << "," << y << ": " << v;
                    }
                EXPECT_TRUE(b.marker.padIntact());
            }
}

TEST(IppiSegmentWatershed, DistanceBreaksTiesWhereFirstInFirstOutDoesNot)
{
    // Marker 2 floods the zeros from the right and queues x = 3 early but far;
    // the near x = 2 queued later from marker 1 goes first by distance.
    const Ipp8u values[9] = {0, 5, 5, 5, 0, 0, 0, 0, 0};
    struct Case
    {
        int flag;
        Ipp8u expected[9];
    };
    // x = 1 is queued first at priority 5. Then 7, 6, 5 and 4 go at priority 0, and x = 3 is
    // queued at priority 5 and distance 5. x = 1 goes next and queues x = 2 at distance 2. By
    // arrival x = 3 leaves first and becomes 2, so x = 2 lies between the labels; by distance x =
    // 2 leaves first and becomes 1, so x = 3 does.
    const Case cases[] = {
        {IPP_SEGMENT_QUEUE, {1, 1, 1, 2, 2, 2, 2, 2, 2}},
        {IPP_SEGMENT_DISTANCE, {1, 1, 1, 1, 2, 2, 2, 2, 2}},
        {IPP_SEGMENT_QUEUE | IPP_SEGMENT_BORDER_4, {1, 1, 255, 2, 2, 2, 2, 2, 2}},
        {IPP_SEGMENT_DISTANCE | IPP_SEGMENT_BORDER_4, {1, 1, 1, 255, 2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        Plane<Ipp8u> src(9, 1, 1);
        Plane<Ipp8u> marker(9, 1, 1);
        for (int x = 0; x < 9; ++x) {
            src.at(x, 0, 0) = values[x];
            marker.at(x, 0, 0) = x == 0 ? 1 : x == 8 ? 2 : 0;
        }
        std::vector<Ipp8u> work = buffer(ippiSegmentWatershedGetBufferSize_8u_C1R, src.roi());
        ASSERT_EQ(ippiSegmentWatershed_8u_C1IR(src.data(), src.step, marker.data(), marker.step, src.roi(), ippiNormL1, c.flag,
                                               work.data()),
                  ippStsNoErr);
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(marker.at(x, 0, 0), c.expected[x]) << x;
    }
}

// Random sources and markers: a few labels, a few border-valued walls.
template <typename M>
void drawMarkers(Plane<M>& marker, std::mt19937& rng, int labels)
{
    for (int y = 0; y < marker.height; ++y)
        for (int x = 0; x < marker.width; ++x)
            marker.at(x, y, 0) = 0;
    // Labels stay at 250 or below, clear of 255, the border value of 8-bit markers. A later draw
    // may land on an earlier one and replace it, so labels is only an upper bound.
    for (int i = 0; i < labels; ++i)
        marker.at(int(rng() % marker.width), int(rng() % marker.height), 0) = M(1 + i % 250);
    for (int i = 0; i < 4; ++i)
        marker.at(int(rng() % marker.width), int(rng() % marker.height), 0) = std::numeric_limits<M>::max();
}

template <typename M>
void watershedAgainstReference(IppStatus (*call)(const Ipp8u*, int, M*, int, IppiSize, IppiNorm, int, Ipp8u*),
                               IppStatus (*size)(IppiSize, int*))
{
    // The generator runs on through the loops, so each combination gets its own image and markers.
    std::mt19937 rng(7);
    for (IppiNorm norm : {ippiNormInf, ippiNormL1, ippiNormL2, ippiNormFM})
        for (int mode : {int(IPP_SEGMENT_QUEUE), int(IPP_SEGMENT_DISTANCE)})
            for (int border : {0, int(IPP_SEGMENT_BORDER_4), int(IPP_SEGMENT_BORDER_8)}) {
                SCOPED_TRACE("norm " + std::to_string(norm) + " flag " + std::to_string(mode | border));
                Plane<Ipp8u> src(31, 23, 1);
                Plane<M> marker(31, 23, 1);
                // Few grey levels: many ties for the order to decide.
                for (int y = 0; y < 23; ++y)
                    for (int x = 0; x < 31; ++x)
                        src.at(x, y, 0) = Ipp8u(rng() % 6 * 40);
                drawMarkers(marker, rng, 40);
                // Taken before the call, which writes its result over the markers.
                std::vector<M> expected = valuesOf(marker);
                // L1 floods over 4 neighbours and the other norms over 8, while the border flag
                // sets meet independently of the norm. A diagonal step costs 1 under Inf and the
                // square root of 2 under L2 and FM; under L1 that value is never used.
                const Rule rule{norm == ippiNormL1 ? 4 : 8, border == 0 ? 0 : border == IPP_SEGMENT_BORDER_4 ? 4 : 8,
                                norm == ippiNormInf ? 1.0f : std::sqrt(2.0f), mode == IPP_SEGMENT_DISTANCE};
                // The priority is the grey value of the queued pixel alone, whichever neighbour
                // queued it.
                referenceFlood(expected, 31, 23, rule, [&](int, int q) { return int(src.at(q % 31, q / 31, 0)); });
                std::vector<Ipp8u> work = buffer(size, src.roi());
                ASSERT_EQ(call(src.data(), src.step, marker.data(), marker.step, src.roi(), norm, mode | border, work.data()),
                          ippStsNoErr);
                EXPECT_EQ(valuesOf(marker), expected);
                EXPECT_TRUE(marker.padIntact());
            }
}

TEST(IppiSegmentWatershed, EqualsTheReferenceForEveryNormFlagAndMarkerType)
{
    watershedAgainstReference<Ipp8u>(ippiSegmentWatershed_8u_C1IR, ippiSegmentWatershedGetBufferSize_8u_C1R);
    watershedAgainstReference<Ipp16u>(ippiSegmentWatershed_8u16u_C1IR, ippiSegmentWatershedGetBufferSize_8u16u_C1R);
}

TEST(IppiSegmentWatershed, SixteenBitMarkersKeepLargeLabelsAndBorderAt65535)
{
    Basins b;
    Plane<Ipp16u> marker(9, 5, 1);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            marker.at(x, y, 0) = 0;
    // 300 does not fit in 8 bits, so only the source of Basins is used here. 65534 is the largest
    // label still distinct from the border value.
    marker.at(1, 2, 0) = 300;
    marker.at(7, 2, 0) = 65534;
    std::vector<Ipp8u> work = buffer(ippiSegmentWatershedGetBufferSize_8u16u_C1R, b.src.roi());
    ASSERT_EQ(ippiSegmentWatershed_8u16u_C1IR(b.src.data(), b.src.step, marker.data(), marker.step, b.src.roi(), ippiNormInf,
                                              IPP_SEGMENT_QUEUE | IPP_SEGMENT_BORDER_8, work.data()),
              ippStsNoErr);
    EXPECT_EQ(marker.at(0, 0, 0), 300);
    EXPECT_EQ(marker.at(4, 3, 0), 65535);
    EXPECT_EQ(marker.at(8, 4, 0), 65534);
}

int differenceOf(const Ipp8u* a, const Ipp8u* b, int channels, IppiNorm norm)
{
    // Missing channels stay 0, so the maximum below also serves one channel, where the norms
    // agree.
    int d[3] = {0, 0, 0};
    for (int c = 0; c < channels; ++c)
        d[c] = std::abs(int(a[c]) - int(b[c]));
    if (channels == 1 || norm == ippiNormInf)
        return std::max(d[0], std::max(d[1], d[2]));
    if (norm == ippiNormL1)
        return d[0] + d[1] + d[2];
    // Rounded because the priorities are int: differences of 1, 1, 1 give 1.73 and so 2, and the
    // largest case, 255 in each channel, gives 441.67 and so 442.
    return int(std::lround(std::sqrt(double(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]))));
}

// The kit's gradient segmentation of src from marker against the reference.
void expectGradientReference(Plane<Ipp8u>& src, Plane<Ipp8u>& marker, int channels, IppiNorm norm, int flag)
{
    const int w = src.width, h = src.height;
    std::vector<Ipp8u> expected = valuesOf(marker);
    // The gradient floods over 4 neighbours under every norm and breaks ties by arrival; the norm
    // enters only through the key, the difference between p and q. Unlike in the watershed, the
    // priority of a pixel therefore depends on which neighbour queued it.
    referenceFlood(expected, w, h, Rule{4, flag == 0 ? 0 : flag == IPP_SEGMENT_BORDER_4 ? 4 : 8, 1.0f, false}, [&](int p, int q) {
        return differenceOf(&src.at(p % w, p / w, 0), &src.at(q % w, q / w, 0), channels, norm);
    });
    auto call = channels == 1 ? ippiSegmentGradient_8u_C1IR : ippiSegmentGradient_8u_C3IR;
    std::vector<Ipp8u> work =
        buffer(channels == 1 ? ippiSegmentGradientGetBufferSize_8u_C1R : ippiSegmentGradientGetBufferSize_8u_C3R, src.roi());
    ASSERT_EQ(call(src.data(), src.step, marker.data(), marker.step, src.roi(), norm, flag, work.data()), ippStsNoErr);
    EXPECT_EQ(valuesOf(marker), expected);
    EXPECT_TRUE(marker.padIntact());
}

TEST(IppiSegmentGradient, EqualsTheReferenceForEveryNormFlagAndChannelCount)
{
    std::mt19937 rng(11);
    for (int channels : {1, 3})
        for (IppiNorm norm : {ippiNormInf, ippiNormL1, ippiNormL2})
            for (int flag : {0, int(IPP_SEGMENT_BORDER_4), int(IPP_SEGMENT_BORDER_8)}) {
                SCOPED_TRACE(std::to_string(channels) + " channels, norm " + std::to_string(norm) + " flag " + std::to_string(flag));
                Plane<Ipp8u> src(29, 19, channels);
                Plane<Ipp8u> marker(29, 19, 1);
                // x counts samples, not pixels: with three channels a row has 29 * 3 = 87.
                for (int y = 0; y < 19; ++y)
                    for (int x = 0; x < 29 * channels; ++x)
                        src.row(y)[x] = Ipp8u(rng() % 256);
                drawMarkers(marker, rng, 6);
                expectGradientReference(src, marker, channels, norm, flag);
            }
}

// Larger images than the table above: few grey levels, so that one
// priority queues thousands of pixels (and the queue's blocks are long, or
// short for the small images); markers on the first and last rows
// and columns and beside the 32-pixel steps the seeds are looked for in;
// labels up to 254; one row, one column. Every pixel against the reference.
TEST(IppiSegmentGradient, LongQueuesSeedsAtStepEdgesAndHighLabelsFollowTheReference)
{
    struct Case
    {
        const char* name;
        int width, height, levels;
        std::vector<std::pair<int, int>> seeds; // empty: random places
    };
    // In the second case the seeds stand on both sides of the multiples of 32, at 31 and 32, 63
    // and 64, 95 and 96, and the last of them is also the last column.
    const Case cases[] = {
        {"few levels, long queues", 331, 211, 3, {}},
        {"seeds beside the steps", 97, 9, 4, {{0, 0}, {31, 4}, {32, 8}, {63, 2}, {64, 6}, {95, 1}, {96, 8}}},
        {"one row", 70, 1, 5, {{0, 0}, {33, 0}, {69, 0}}},
        {"one column", 1, 40, 5, {{0, 0}, {0, 39}}},
        {"many levels", 64, 33, 256, {}},
    };
    std::mt19937 rng(23);
    for (const Case& c : cases)
        for (int channels : {1, 3})
            for (IppiNorm norm : {ippiNormInf, ippiNormL1, ippiNormL2})
                for (int flag : {0, int(IPP_SEGMENT_BORDER_4), int(IPP_SEGMENT_BORDER_8)}) {
                    SCOPED_TRACE(::testing::Message() << c.name << ", " << channels << " channels, norm " << norm << " flag " << flag);
                    const int w = c.width, h = c.height;
                    Plane<Ipp8u> src(w, h, channels), marker(w, h, 1);
                    // The levels are spread over the 8-bit range: 3 give 0, 127 and 254, and 4
                    // give 0, 85, 170 and 255. The max keeps a single level from dividing by zero.
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w * channels; ++x)
                            src.row(y)[x] = Ipp8u(rng() % unsigned(c.levels) * (255 / std::max(1, c.levels - 1)));
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            marker.at(x, y, 0) = 0;
                    std::vector<std::pair<int, int>> seeds = c.seeds;
                    for (int i = 0; seeds.empty() && i < 9; ++i)
                        seeds.push_back({int(rng() % unsigned(w)), int(rng() % unsigned(h))});
                    // High, middle and low labels in turn, all different and none 0 or 255: seven
                    // seeds get 254, 153, 52, 251, 150, 49 and 248.
                    for (size_t i = 0; i < seeds.size(); ++i)
                        marker.at(seeds[i].first, seeds[i].second, 0) = Ipp8u(254 - i % 3 * 100 - i);
                    // In the one-row case this is x = 35 and cuts the row in two, with seeds at 0
                    // and 33 on one side and 69 on the other.
                    marker.at(w / 2, h / 2, 0) = 255; // a wall
                    expectGradientReference(src, marker, channels, norm, flag);
                    // An ASSERT in expectGradientReference leaves only that helper, so the loops
                    // have to stop themselves or each later combination would run too.
                    if (::testing::Test::HasFailure())
                        return;
                }
}

TEST(IppiSegmentGradient, EqualsCvWatershedInsideItsFrame)
{
    // cv::watershed makes its outer frame boundaries: it runs on the image
    // framed by one pixel, the kit on the inside.
    std::mt19937 rng(5);
    for (int channels : {3, 1})
        for (int trial = 0; trial < 3; ++trial) {
            SCOPED_TRACE(std::to_string(channels) + " channels, trial " + std::to_string(trial));
            const int w = 61, h = 43;
            cv::Mat noise(h, w, CV_8UC3);
            cv::randu(noise, 0, 256);
            cv::Mat smooth;
            cv::GaussianBlur(noise, smooth, cv::Size(7, 7), 2.0);
            // cv::watershed takes three channels, so the grey case repeats one channel three
            // times; the largest channel difference is then the difference of that channel.
            if (channels == 1) {
                cv::Mat grey;
                cv::extractChannel(smooth, grey, 0);
                cv::merge(std::vector<cv::Mat>{grey, grey, grey}, smooth);
            }
            Plane<Ipp8u> src(w, h, channels);
            Plane<Ipp8u> marker(w, h, 1);
            cv::Mat framedSrc(h + 2, w + 2, CV_8UC3, cv::Scalar::all(0));
            smooth.copyTo(framedSrc(cv::Rect(1, 1, w, h)));
            // cv::watershed wants signed 32-bit markers, with 0 for unknown, and writes -1 on
            // boundaries. The frame shifts every position by one, hence the + 1 wherever framed is
            // indexed.
            cv::Mat framed(h + 2, w + 2, CV_32S, cv::Scalar(0));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    for (int c = 0; c < channels; ++c)
                        src.at(x, y, c) = smooth.at<cv::Vec3b>(y, x)[c];
                    marker.at(x, y, 0) = 0;
                }
            for (int i = 1; i <= 12; ++i) {
                const int x = int(rng() % w), y = int(rng() % h);
                marker.at(x, y, 0) = Ipp8u(i);
                framed.at<int>(y + 1, x + 1) = i;
            }
            cv::watershed(framedSrc, framed);
            auto call = channels == 1 ? ippiSegmentGradient_8u_C1IR : ippiSegmentGradient_8u_C3IR;
            std::vector<Ipp8u> work = buffer(ippiSegmentGradientGetBufferSize_8u_C3R, src.roi());
            // These settings match cv::watershed, which orders pixels by the largest channel
            // difference and looks at 4 neighbours both to spread and to find a second label.
            ASSERT_EQ(call(src.data(), src.step, marker.data(), marker.step, src.roi(), ippiNormInf, IPP_SEGMENT_BORDER_4,
                           work.data()),
                      ippStsNoErr);
            int borders = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int theirs = framed.at<int>(y + 1, x + 1);
                    ASSERT_EQ(marker.at(x, y, 0), theirs < 0 ? 255 : theirs) << x << "," << y;
                    borders += theirs < 0;
                }
            // Without a single border the comparison would say nothing about the border rule.
            EXPECT_GT(borders, 0);
        }
}

TEST(IppiSegment, RefusedArguments)
{
    Plane<Ipp8u> src(4, 3, 3);
    Plane<Ipp8u> marker(4, 3, 1);
    std::vector<Ipp8u> work = buffer(ippiSegmentWatershedGetBufferSize_8u_C1R, src.roi());
    struct Case
    {
        const char* what;
        IppStatus status;
        IppStatus expected;
    };
    const IppiSize roi = src.roi();
    const int q = IPP_SEGMENT_QUEUE;
    // The calls run while this array is built, and the loop below only compares their results.
    // Each case spoils one argument and keeps the rest valid. A source row takes 4 * 3 = 12 bytes
    // and a 16-bit marker row 4 * 2 = 8, hence the short steps 11 and 7.
    const Case cases[] = {
        {"norm 4", ippiSegmentWatershed_8u_C1IR(src.data(), src.step, marker.data(), marker.step, roi, IppiNorm(4), q, work.data()),
         ippStsBadArgErr},
        {"both modes",
         ippiSegmentWatershed_8u_C1IR(src.data(), src.step, marker.data(), marker.step, roi, ippiNormL1, 3, work.data()),
         ippStsBadArgErr},
        {"both borders",
         ippiSegmentWatershed_8u_C1IR(src.data(), src.step, marker.data(), marker.step, roi, ippiNormL1, q | 0xC0, work.data()),
         ippStsBadArgErr},
        {"unknown bit",
         ippiSegmentWatershed_8u_C1IR(src.data(), src.step, marker.data(), marker.step, roi, ippiNormL1, q | 0x10, work.data()),
         ippStsBadArgErr},
        {"gradient FM", ippiSegmentGradient_8u_C3IR(src.data(), src.step, marker.data(), marker.step, roi, ippiNormFM, 0, work.data()),
         ippStsBadArgErr},
        {"gradient mode", ippiSegmentGradient_8u_C1IR(src.data(), src.step, marker.data(), marker.step, roi, ippiNormL1, q, work.data()),
         ippStsBadArgErr},
        {"no buffer", ippiSegmentWatershed_8u_C1IR(src.data(), src.step, marker.data(), marker.step, roi, ippiNormL1, q, nullptr),
         ippStsNullPtrErr},
        {"empty", ippiSegmentGradient_8u_C1IR(src.data(), src.step, marker.data(), marker.step, {0, 3}, ippiNormL1, 0, work.data()),
         ippStsSizeErr},
        {"short source step",
         ippiSegmentGradient_8u_C3IR(src.data(), 11, marker.data(), marker.step, roi, ippiNormL1, 0, work.data()), ippStsStepErr},
        {"short marker step",
         ippiSegmentWatershed_8u16u_C1IR(src.data(), src.step, reinterpret_cast<Ipp16u*>(marker.data()), 7, roi, ippiNormL1, q,
                                         work.data()),
         ippStsStepErr},
        {"size without result", ippiSegmentGradientGetBufferSize_8u_C1R(roi, nullptr), ippStsNullPtrErr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.status, c.expected) << c.what;
    // Starts at -1 to show that a refused query still writes its result and sets it to 0.
    int n = -1;
    EXPECT_EQ(ippiSegmentWatershedGetBufferSize_8u_C1R({-1, 2}, &n), ippStsSizeErr);
    EXPECT_EQ(n, 0);
}

} // namespace
