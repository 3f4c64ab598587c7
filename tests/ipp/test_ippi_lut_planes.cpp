// The float look-up rows that pick their entries from byte planes or from
// the intervals' records settle a lane one by one where the entries they
// picked do not enclose its sample, so a fault in a row's index path (byte
// order, step tables, bucket bytes, table halves, record fields, steps)
// keeps every result right and only costs speed. These tests call the rows
// themselves and count the lanes they settled that way.
#include "cpu.h"
#include "lut.h"
#include "lutrows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#ifdef __x86_64__
namespace {

using namespace ippkit;

struct Levels
{
    std::vector<Ipp32f> lv, vl;
};

template <typename F>
Levels levelsOf(int n, F at, std::mt19937& gen)
{
    Levels t;
    for (int k = 0; k < n; ++k) {
        t.lv.push_back(at(k, n));
        t.vl.push_back(float(int(gen() % 40000) - 20000) / 16);
    }
    return t;
}

// Every level and the floats two steps either side of it, then samples
// spread over the span and a few outside it, to whole blocks of 64.
std::vector<Ipp32f> samplesFor(const Levels& t, std::mt19937& gen)
{
    std::vector<Ipp32f> s;
    for (float level : t.lv) {
        float below = level, above = level;
        s.push_back(level);
        for (int step = 0; step < 2; ++step) {
            below = std::nextafter(below, -INFINITY);
            above = std::nextafter(above, INFINITY);
            s.push_back(below);
            s.push_back(above);
        }
    }
    std::uniform_real_distribution<float> across(t.lv.front(), t.lv.back());
    for (int i = 0; i < 4000; ++i)
        s.push_back(across(gen));
    s.push_back(t.lv.front() - 1);
    s.push_back(t.lv.back() + 1);
    s.push_back(std::numeric_limits<float>::quiet_NaN());
    while (s.size() % 64 != 0)
        s.push_back(across(gen));
    std::shuffle(s.begin(), s.end(), gen);
    return s;
}

// The lanes a correct index path may still leave to the one-by-one path:
// a sample's bucket is the float product (v - first) * scale, three
// roundings of at most 2^-24 each, so it is off by less than 4 * 2^-24 *
// entries of a bucket and lands in a neighbouring bucket only for samples
// that close to a bucket's edge; it then misses its interval only if a
// level lies between it and that edge, so that close to the edge too. Any
// other sample's bucket and steps find its interval.
long long edgeSamples(const Levels& t, const std::vector<Ipp32f>& s, int entries)
{
    const double first = t.lv.front(), span = double(t.lv.back()) - first;
    const double near = 4 * 0x1p-24 * entries;
    // The interior edge within `near` of v, or -1.
    const auto edgeBeside = [&](float v) {
        const double u = (double(v) - first) * entries / span, edge = std::nearbyint(u);
        return edge > 0 && edge < entries && std::abs(u - edge) <= near ? int(edge) : -1;
    };
    std::vector<bool> crowdedEdge(entries, false);
    for (float level : t.lv)
        if (edgeBeside(level) >= 0)
            crowdedEdge[std::size_t(edgeBeside(level))] = true;
    long long count = 0;
    for (float v : s)
        count += v >= t.lv.front() && v < t.lv.back() && edgeBeside(v) >= 0 && crowdedEdge[std::size_t(edgeBeside(v))];
    return count;
}

// The rows' results over s are the plain rule's.
void expectThePlainRule(bool linear, const Levels& t, const std::vector<Ipp32f>& s, const std::vector<Ipp32f>& out)
{
    int wrong = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float v = s[i];
        float want = v;
        if (v >= t.lv.front() && v < t.lv.back()) {
            const std::size_t k = std::size_t(std::upper_bound(t.lv.begin(), t.lv.end(), v) - t.lv.begin()) - 1;
            want = linear ? Ipp32f(lutLineAt(t.lv[k], t.lv[k + 1], t.vl[k], t.vl[k + 1], v)) : t.vl[k];
        }
        if (!(std::memcmp(&out[i], &want, 4) == 0 || (std::isnan(out[i]) && std::isnan(want))) && ++wrong <= 3)
            ADD_FAILURE() << "sample " << v << " gave " << out[i] << ", not " << want;
    }
}

// The lanes the planes row settled one by one over s; its results are the
// plain rule's.
template <int Store>
long long settledLanes(bool linear, const Levels& t, const LutBytePlanes<Store>& planes, const std::vector<Ipp32f>& s)
{
    std::vector<Ipp32f> out(s.size());
    const int n = int(t.lv.size());
    lutPlanesSettled() = 0;
    const int done = linear ? lut32fPlanes<true>(s.data(), out.data(), int(s.size()), planes, t.lv.data(), t.vl.data(), n, 0)
                            : lut32fPlanes<false>(s.data(), out.data(), int(s.size()), planes, t.lv.data(), t.vl.data(), n, 0);
    EXPECT_EQ(done, int(s.size()));
    const long long settled = lutPlanesSettled();
    expectThePlainRule(linear, t, s, out);
    return settled;
}

template <int Store>
void checkFewSettled(const char* name, const Levels& t, bool mayNeedEdges, std::mt19937& gen)
{
    SCOPED_TRACE(name);
    LutBytePlanes<Store> planes;
    makeBytePlanes(t.lv.data(), t.vl.data(), int(t.lv.size()), planes);
    ASSERT_GE(planes.steps, 0) << "the levels do not suit the planes";
    const std::vector<Ipp32f> s = samplesFor(t, gen);
    const long long bound = edgeSamples(t, s, LutBytePlanes<Store>::entries);
    // Levels away from the buckets' edges leave no lane to the slow path.
    if (!mayNeedEdges) {
        EXPECT_EQ(bound, 0);
    }
    for (bool linear : {false, true}) {
        SCOPED_TRACE(linear ? "linear" : "nearest");
        EXPECT_LE(settledLanes(linear, t, planes, s), bound);
    }
}

// The bucket index and the records Init makes past 256 levels, one a
// bucket, on their 32-byte boundary.
struct Records
{
    int buckets = 0;
    std::vector<Ipp32s> index;
    std::vector<Ipp32f> storage;
    Ipp32f* records = nullptr;

    explicit Records(const Levels& t)
    {
        const int n = int(t.lv.size());
        buckets = lutBuckets(n);
        index.resize(std::size_t(buckets) + 1);
        makeBucketIndex(t.lv.data(), n, buckets, index.data());
        storage.resize(std::size_t(kLutRecordFloats) * std::size_t(buckets) + 8);
        records = storage.data();
        while (reinterpret_cast<std::uintptr_t>(records) % 32 != 0)
            ++records;
        remake(t);
    }

    // The records again from the index as it now is.
    void remake(const Levels& t) { makeLutRecords(t.lv.data(), t.vl.data(), int(t.lv.size()), index.data(), buckets, records); }

    // The most levels after a bucket's first interval up to its end, the
    // steps its samples may need.
    int mostInside(const Levels& t) const
    {
        const int n = int(t.lv.size());
        const double first = t.lv.front(), span = double(t.lv.back()) - first;
        int most = 0;
        for (int j = 0; j < buckets; ++j) {
            const double end = first + span * (j + 1) / buckets;
            int inside = 0;
            while (index[std::size_t(j)] + 1 + inside < n - 1 && double(t.lv[std::size_t(index[std::size_t(j)] + 1 + inside)]) <= end)
                ++inside;
            most = std::max(most, inside);
        }
        return most;
    }
};

// The lanes the records row settled one by one over s; its results are the
// plain rule's.
long long settledLanes(bool linear, const Levels& t, const Records& r, const std::vector<Ipp32f>& s)
{
    std::vector<Ipp32f> out(s.size());
    const int n = int(t.lv.size());
    lutPlanesSettled() = 0;
    const int done = linear ? lut32fRecords<true>(s.data(), out.data(), int(s.size()), t.lv.data(), t.vl.data(), n, r.buckets, r.records)
                            : lut32fRecords<false>(s.data(), out.data(), int(s.size()), t.lv.data(), t.vl.data(), n, r.buckets, r.records);
    EXPECT_EQ(done, int(s.size()));
    const long long settled = lutPlanesSettled();
    expectThePlainRule(linear, t, s, out);
    return settled;
}

class LutPlanes : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasAvx512vbmi() || !__builtin_cpu_supports("bmi2"))
            GTEST_SKIP() << "no AVX-512 byte permutes here";
    }
    std::mt19937 gen{59};
};

class LutRecords : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasAvx512bw())
            GTEST_SKIP() << "no AVX-512 here";
    }
    std::mt19937 gen{61};
};

// Tables of 128 and 256 entries of one, two and three steps, both halves of
// the 256-entry tables.
TEST_F(LutPlanes, IndexPathLeavesOnlySamplesBesideBucketEdgesToTheSlowPath)
{
    const auto gamma = [](int k, int n) { return float(255 * std::sqrt(double(k) / (n - 1))); };
    const auto evenly = [](int k, int n) { return float(-3.7 + k * (94.8 / (n - 1))); };
    // Levels spread evenly up to 250, the last 4 per + 1 packed above it:
    // per levels inside a bucket.
    const auto crowded = [](int per) {
        return [per](int k, int n) {
            const int spread = n - 1 - 4 * per;
            return k <= spread ? float(k) * 250 / spread : float(250 + double(k - spread) * 6 / (4 * per + 1));
        };
    };
    // One level on each even bucket edge of 256: its neighbours a float
    // away may round into the bucket across it.
    const auto onEdges = [](int k, int n) { return float(-40 + k * (300.0 / 256) * (256.0 / (n - 1))); };
    checkFewSettled<8>("66 gamma levels", levelsOf(66, gamma, gen), false, gen);
    checkFewSettled<8>("100 levels, two inside a bucket", levelsOf(100, crowded(3), gen), false, gen);
    checkFewSettled<8>("150 levels, three inside a bucket", levelsOf(150, crowded(4), gen), false, gen);
    checkFewSettled<8>("200 even levels", levelsOf(200, evenly, gen), false, gen);
    checkFewSettled<8>("256 gamma levels", levelsOf(256, gamma, gen), false, gen);
    checkFewSettled<8>("129 levels on bucket edges", levelsOf(129, onEdges, gen), true, gen);
}

// The count itself: planes whose buckets all start at the first interval
// leave every sample past the first Steps + 1 intervals to the slow path.
TEST_F(LutPlanes, SlowPathCountsEveryLaneItSettles)
{
    const Levels t = levelsOf(100, [](int k, int n) { return float(k * 3.5 / (n - 1)); }, gen);
    LutBytePlanes<8> planes;
    makeBytePlanes(t.lv.data(), t.vl.data(), int(t.lv.size()), planes);
    ASSERT_GE(planes.steps, 0);
    std::fill(std::begin(planes.bucket), std::end(planes.bucket), Ipp8u(0));
    const std::vector<Ipp32f> s = samplesFor(t, gen);
    long long past = 0;
    for (float v : s)
        past += v >= t.lv[std::size_t(planes.steps) + 1] && v < t.lv.back();
    ASSERT_GT(past, 1000);
    for (bool linear : {false, true})
        EXPECT_EQ(settledLanes(linear, t, planes, s), past) << (linear ? "linear" : "nearest");
}

// Lines take the float differences only where every one is exact: the
// tables whose offsets, spans or rises would round in float keep the
// double differences, and every table's lines are the plain rule's, through
// the planes and the records.
TEST_F(LutPlanes, LinesTakeFloatDifferencesOnlyWhereEachIsExact)
{
    const auto geometric = [](float from, float to, int n) {
        std::vector<Ipp32f> lv;
        for (int k = 0; k < n; ++k)
            lv.push_back(float(from * std::pow(double(to) / from, double(k) / (n - 1))));
        return lv;
    };
    const auto withFirst = [](float first, std::vector<Ipp32f> lv) {
        lv.insert(lv.begin(), first);
        return lv;
    };
    struct Case { const char* name; std::vector<Ipp32f> lv; bool exact; };
    const Case cases[] = {
        {"from 0, gamma", levelsOf(300, [](int k, int n) { return float(255 * std::sqrt(double(k) / (n - 1))); }, gen).lv, true},
        {"geometric, each at most twice the one before", geometric(1e-6f, 1, 40), true},
        {"negative, halving towards 0", geometric(-1, -1e-6f, 40), true},
        {"a tiny first level below wide intervals", withFirst(1e-6f, geometric(0.5f, 200, 39)), false},
        {"an interval across 0", levelsOf(300, [](int k, int n) { return float(-3.7 + k * (94.8 / (n - 1))); }, gen).lv, false},
        {"negative up to 0", withFirst(-100, geometric(-50, -1e-30f, 39)), false},
        {"an interval up to 0", {-4, -2, -1, 0, 0.5f, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Levels t;
        t.lv = c.lv;
        for (std::size_t k = 0; k < t.lv.size(); ++k)
            t.vl.push_back(float(int(gen() % 40000) - 20000) / 16);
        ASSERT_TRUE(std::is_sorted(t.lv.begin(), t.lv.end()) && std::adjacent_find(t.lv.begin(), t.lv.end()) == t.lv.end());
        const int n = int(t.lv.size());
        EXPECT_EQ(lutOffsetsExact(t.lv.data(), t.vl.data(), n), c.exact);
        // A rise that rounds in float: 1 - 1e-8.
        Levels rounding = t;
        rounding.vl[0] = 1e-8f;
        rounding.vl[1] = 1;
        EXPECT_FALSE(lutOffsetsExact(rounding.lv.data(), rounding.vl.data(), n)) << "a rise that rounds";
        std::vector<Ipp32f> s = samplesFor(t, gen);
        // Samples of every float's precision inside every interval (rounded
        // from double, so that those near 0 keep their finest bits).
        std::uniform_real_distribution<double> along(0, 1);
        for (int k = 0; k + 1 < n; ++k)
            for (int i = 0; i < 64; ++i) {
                const double l0 = t.lv[std::size_t(k)], l1 = t.lv[std::size_t(k) + 1];
                s.push_back(std::min(float(l0 + (l1 - l0) * along(gen)), std::nextafter(float(l1), -INFINITY)));
            }
        if (n <= 256) {
            LutBytePlanes<8> planes;
            makeBytePlanes(t.lv.data(), t.vl.data(), n, planes);
            if (planes.steps >= 0) {
                EXPECT_EQ(planes.offsets, c.exact);
                settledLanes(true, t, planes, s);
            }
        } else {
            const Records r(t);
            std::vector<Ipp32f> out(s.size());
            lut32fRecords<true>(s.data(), out.data(), int(s.size()), t.lv.data(), t.vl.data(), n, r.buckets, r.records,
                                lutOffsetsExact(t.lv.data(), t.vl.data(), n));
            expectThePlainRule(true, t, s, out);
        }
    }
}

// Past 256 levels: a bucket's first interval and up to two steps up from
// its record; only samples beside a bucket's edge may be left to the slow
// path. Gamma-like spread up to the kit's 65,536 levels, even levels, and
// levels 0.55 of a bucket apart, two of them inside many buckets.
TEST_F(LutRecords, IndexPathLeavesOnlySamplesBesideBucketEdgesToTheSlowPath)
{
    const auto gamma = [](int k, int n) { return float(255 * std::sqrt(double(k) / (n - 1))); };
    const auto evenly = [](int k, int n) { return float(-3.7 + k * (94.8 / (n - 1))); };
    // From 100 on, levels 0.55 of a bucket apart; below, wide intervals.
    const auto pairs = [](int k, int n) {
        const double width = 256.0 / lutBuckets(n), close = 0.55 * width, from = 100.0;
        const int wide = n / 4;
        return k <= wide ? float(from * k / wide) : float(from + (k - wide) * close);
    };
    struct Case { const char* name; Levels t; int steps; };
    const Case cases[] = {{"300 gamma levels", levelsOf(300, gamma, gen), 1},
                          {"500 even levels", levelsOf(500, evenly, gen), 1},
                          {"1024 gamma levels", levelsOf(1024, gamma, gen), 1},
                          {"4096 gamma levels", levelsOf(4096, gamma, gen), 1},
                          {"65536 gamma levels", levelsOf(65536, gamma, gen), 1},
                          {"3000 levels, two inside a bucket", levelsOf(3000, pairs, gen), 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Records r(c.t);
        ASSERT_EQ(r.mostInside(c.t), c.steps) << "the levels do not make the buckets meant";
        const std::vector<Ipp32f> s = samplesFor(c.t, gen);
        const long long bound = edgeSamples(c.t, s, r.buckets);
        for (bool linear : {false, true}) {
            SCOPED_TRACE(linear ? "linear" : "nearest");
            EXPECT_LE(settledLanes(linear, c.t, r, s), bound);
        }
    }
}

// The count itself, and the slow path's results: with every bucket
// starting at the first interval, every sample from the fourth level on
// is left to it.
TEST_F(LutRecords, SlowPathCountsEveryLaneItSettles)
{
    const Levels t = levelsOf(400, [](int k, int n) { return float(k * 3.5 / (n - 1)); }, gen);
    const std::vector<Ipp32f> s = samplesFor(t, gen);
    long long past = 0;
    for (float v : s)
        past += v >= t.lv[3] && v < t.lv.back();
    ASSERT_GT(past, 1000);
    Records r(t);
    std::fill(r.index.begin(), r.index.end(), 0);
    r.remake(t);
    for (bool linear : {false, true})
        EXPECT_EQ(settledLanes(linear, t, r, s), past) << (linear ? "linear" : "nearest");
}

} // namespace
#endif
