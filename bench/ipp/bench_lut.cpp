// The kit's look-up tables on one 3840 x 2160 frame, one thread both sides:
// bytes against cv::LUT, 16-bit and float data against a loop over a
// cv::Mat (OpenCV has no look-up of those), and every type against memcpy
// of its frame (the bandwidth limit; goal at least 70 %). Each row runs
// ours and the peer on the same data in alternating pairs and reports the
// median ratio peer / ours (above 1: we are faster) with the spread of the
// pairs' ratios. Tables are made once. Both sides run on the calling
// thread; run the program unpinned: pinned to one core of a shared
// machine, a row also measures whatever else that core runs (its wall
// time then exceeds its processor time). The look-ups are bound by the
// core, memcpy by memory, so the memcpy ratios follow how much of the
// core the machine leaves; BM_Lut16uInCache shows the loop's own rate.
// One entry load, one index extract and one lane insert a pixel bound the
// 16-bit rows that look entries up (BM_Lut16uCurve), not the frame's
// traffic; the register lines (BM_Lut16u) read no table.
#include "benchPeer.h"

#include <ipp/ipp.h>

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int kW = 3840, kH = 2160;
const IppiSize kRoi{kW, kH};

template <typename E>
struct Spec
{
    std::vector<E> levels, values;
    std::vector<Ipp8u> bytes;
    IppiLUT_Spec* get() { return reinterpret_cast<IppiLUT_Spec*>(bytes.data()); }
};

// The specification of the levels and values s holds.
template <typename E>
void makeSpec(Spec<E>& s, IppDataType type, IppiInterpolationType mode)
{
    int count[1] = {int(s.levels.size())};
    int size = 0;
    ippiLUT_GetSize(mode, type, ippC1, kRoi, count, &size);
    s.bytes.resize(std::size_t(size));
    const E* v[1] = {s.values.data()};
    const E* l[1] = {s.levels.data()};
    if constexpr (std::is_same<E, Ipp32f>::value) {
        ippiLUT_Init_32f(mode, ippC1, kRoi, v, l, count, s.get());
    } else if (type == ipp8u) {
        ippiLUT_Init_8u(mode, ippC1, kRoi, v, l, count, s.get());
    } else {
        ippiLUT_Init_16u(mode, ippC1, kRoi, v, l, count, s.get());
    }
}

// Levels every step from lo on, values falling: a table that changes
// every pixel.
template <typename E>
void fillTable(Spec<E>& s, IppDataType type, IppiInterpolationType mode, int n, double lo, double step)
{
    for (int k = 0; k < n; ++k) {
        s.levels.push_back(E(lo + k * step));
        s.values.push_back(E(lo + (n - 1 - k) * step));
    }
    makeSpec(s, type, mode);
}

cv::Mat randomFrame(int depth, double lo, double hi)
{
    cv::Mat m(kH, kW, depth);
    cv::RNG rng(5);
    rng.fill(m, cv::RNG::UNIFORM, lo, hi);
    return m;
}

int st(const cv::Mat& m) { return int(m.step); }

// Ours against the peer in alternating pairs: the median ratio, its
// spread and the rounds.
template <typename Ours, typename Peer>
void runRow(benchmark::State& state, const char* peerName, Ours ours, Peer peer)
{
    benchpeer::runAgainst(state, std::string("vs ") + peerName + ", median of pairs", ours, peer);
}

void copyFrame(const cv::Mat& src, cv::Mat& dst) { std::memcpy(dst.data, src.data, src.total() * src.elemSize()); }

void BM_Lut8u(benchmark::State& state)
{
    cv::setNumThreads(1);
    const auto mode = IppiInterpolationType(state.range(0));
    const cv::Mat src = randomFrame(CV_8UC1, 0, 256);
    cv::Mat dst(kH, kW, CV_8UC1), peer(kH, kW, CV_8UC1);
    Spec<Ipp32s> s;
    fillTable(s, ipp8u, mode, 256, 0, 1);
    const bool againstCopy = state.range(1) != 0;
    cv::Mat table(1, 256, CV_8UC1);
    for (int i = 0; i < 256; ++i)
        table.at<uchar>(i) = uchar(255 - i);
    runRow(
        state, againstCopy ? "memcpy" : "cv::LUT",
        [&] { ippiLUT_8u_C1R(src.ptr<Ipp8u>(), st(src), dst.ptr<Ipp8u>(), st(dst), kRoi, s.get()); },
        [&] {
            if (againstCopy)
                copyFrame(src, peer);
            else
                cv::LUT(src, table, peer);
        });
}
BENCHMARK(BM_Lut8u)->Args({ippNearest, 0})->Args({ippLinear, 0})->Args({ippNearest, 1})->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Lut16u(benchmark::State& state)
{
    cv::setNumThreads(1);
    const auto mode = IppiInterpolationType(state.range(0));
    const cv::Mat src = randomFrame(CV_16UC1, 0, 65536);
    cv::Mat dst(kH, kW, CV_16UC1), peer(kH, kW, CV_16UC1);
    Spec<Ipp32s> s;
    fillTable(s, ipp16u, mode, 4097, 0, 16);
    // The peer's dense table, as a caller without a kit would build it.
    std::vector<Ipp16u> table(65536);
    for (int v = 0; v < 65536; ++v)
        table[std::size_t(v)] = Ipp16u(65535 - v);
    const bool againstCopy = state.range(1) != 0;
    runRow(
        state, againstCopy ? "memcpy" : "a cv::Mat loop",
        [&] { ippiLUT_16u_C1R(src.ptr<Ipp16u>(), st(src), dst.ptr<Ipp16u>(), st(dst), kRoi, s.get()); },
        [&] {
            if (againstCopy) {
                copyFrame(src, peer);
                return;
            }
            for (int y = 0; y < kH; ++y) {
                const Ipp16u* in = src.ptr<Ipp16u>(y);
                Ipp16u* out = peer.ptr<Ipp16u>(y);
                for (int x = 0; x < kW; ++x)
                    out[x] = table[in[x]];
            }
        });
}
// Nearest levels every 16 values make a table of equal blocks, kept one
// entry a block (8 KB); linear ones between the same levels change at
// every value (a whole table of 128 KB) but lie on one line, kept as one
// pair of words a block of 256 values (1 KB), and so does the cubic
// through them. (A cubic through a curve keeps the whole table.) All
// three are lines over blocks of 1024 values (the nearest one at its
// steps), which the AVX-512 rows hold in 64 register lines: no table is
// read.
BENCHMARK(BM_Lut16u)->Args({ippNearest, 0})->Args({ippNearest, 1})->Args({ippLinear, 0})->Args({ippLinear, 1})->Args({ippCubic, 1})->UseManualTime()->Unit(benchmark::kMillisecond);

// Levels every `grid` values on a curve (a gamma of 1 / 2.2), so that no
// two intervals are collinear. Every 16 values: linear, the nodes of
// blocks of 16 values (8 KB); nearest, equal blocks whose values lie on no
// line (8 KB of entries); both look a table up once a pixel. Every 256
// values: 256 and 128 register lines, no look-up.
void fillCurve(Spec<Ipp32s>& s, IppiInterpolationType mode, int grid = 16)
{
    const int n = 65536 / grid;
    for (int k = 0; k <= n; ++k) {
        s.levels.push_back(grid * k);
        s.values.push_back(Ipp32s(65535 * std::pow(double(k) / n, 1 / 2.2)));
    }
    makeSpec(s, ipp16u, mode);
}

// The curve's tables against memcpy.
void BM_Lut16uCurve(benchmark::State& state)
{
    cv::setNumThreads(1);
    const auto mode = IppiInterpolationType(state.range(0));
    const cv::Mat src = randomFrame(CV_16UC1, 0, 65536);
    cv::Mat dst(kH, kW, CV_16UC1), peer(kH, kW, CV_16UC1);
    Spec<Ipp32s> s;
    fillCurve(s, mode, int(state.range(1)));
    runRow(
        state, "memcpy", [&] { ippiLUT_16u_C1R(src.ptr<Ipp16u>(), st(src), dst.ptr<Ipp16u>(), st(dst), kRoi, s.get()); },
        [&] { copyFrame(src, peer); });
}
BENCHMARK(BM_Lut16uCurve)
    ->Args({ippLinear, 16})
    ->Args({ippNearest, 16})
    ->Args({ippLinear, 256})
    ->Args({ippNearest, 256})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The 16-bit rows on a frame of 512 x 128 (128 KB in, 128 KB out: the
// core's second-level cache holds both) against memcpy of it: the
// look-up's rate without the memory system's, for BM_Lut16u's tables
// (curve 0) and the curve's (1).
void BM_Lut16uInCache(benchmark::State& state)
{
    const auto mode = IppiInterpolationType(state.range(0));
    const int w = 512, h = 128;
    cv::Mat src(h, w, CV_16UC1), dst(h, w, CV_16UC1), peer(h, w, CV_16UC1);
    cv::RNG(5).fill(src, cv::RNG::UNIFORM, 0, 65536);
    Spec<Ipp32s> s;
    if (state.range(1) != 0)
        fillCurve(s, mode);
    else
        fillTable(s, ipp16u, mode, 4097, 0, 16);
    const IppiSize roi{w, h};
    runRow(
        state, "memcpy",
        [&] {
            for (int i = 0; i < 64; ++i)
                ippiLUT_16u_C1R(src.ptr<Ipp16u>(), st(src), dst.ptr<Ipp16u>(), st(dst), roi, s.get());
        },
        [&] {
            for (int i = 0; i < 64; ++i)
                copyFrame(src, peer);
        });
}
BENCHMARK(BM_Lut16uInCache)
    ->Args({ippNearest, 0})
    ->Args({ippLinear, 0})
    ->Args({ippNearest, 1})
    ->Args({ippLinear, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_Lut32f(benchmark::State& state)
{
    cv::setNumThreads(1);
    const auto mode = IppiInterpolationType(state.range(0));
    const int n = int(state.range(1));
    const cv::Mat src = randomFrame(CV_32FC1, 0, double(n - 1));
    cv::Mat dst(kH, kW, CV_32FC1), peer(kH, kW, CV_32FC1);
    Spec<Ipp32f> s;
    fillTable(s, ipp32f, mode, n, 0, 1);
    const bool againstCopy = state.range(2) != 0;
    // The peer: the interval by binary search, then the line between its
    // ends, the same work as the kit's linear table.
    const std::vector<float>& lv = s.levels;
    const std::vector<float>& vl = s.values;
    runRow(
        state, againstCopy ? "memcpy" : "a cv::Mat loop",
        [&] { ippiLUT_32f_C1R(src.ptr<Ipp32f>(), st(src), dst.ptr<Ipp32f>(), st(dst), kRoi, s.get()); },
        [&] {
            if (againstCopy) {
                copyFrame(src, peer);
                return;
            }
            for (int y = 0; y < kH; ++y) {
                const float* in = src.ptr<float>(y);
                float* out = peer.ptr<float>(y);
                for (int x = 0; x < kW; ++x) {
                    const float v = in[x];
                    if (!(v >= lv.front() && v < lv.back())) {
                        out[x] = v;
                        continue;
                    }
                    const std::size_t k = std::size_t(std::upper_bound(lv.begin(), lv.end(), v) - lv.begin()) - 1;
                    out[x] = float(vl[k] + (double(v) - lv[k]) * (vl[k + 1] - vl[k]) / (double(lv[k + 1]) - lv[k]));
                }
            }
        });
}
BENCHMARK(BM_Lut32f)->Args({ippLinear, 256, 0})->Args({ippLinear, 256, 1})->Args({ippNearest, 256, 1})->UseManualTime()->Unit(benchmark::kMillisecond);

// Levels spread unevenly (closer towards the top, as a gamma curve's
// samples), n of them over 0 .. 255, against memcpy: the search in the
// lanes and the line in double with its division.
void BM_Lut32fSpread(benchmark::State& state)
{
    cv::setNumThreads(1);
    const auto mode = IppiInterpolationType(state.range(0));
    const int n = int(state.range(1));
    const cv::Mat src = randomFrame(CV_32FC1, 0, 255);
    cv::Mat dst(kH, kW, CV_32FC1), peer(kH, kW, CV_32FC1);
    Spec<Ipp32f> s;
    for (int k = 0; k < n; ++k) {
        const double t = double(k) / (n - 1);
        s.levels.push_back(Ipp32f(255 * std::sqrt(t)));
        s.values.push_back(Ipp32f(255 * (1 - t) * (1 - t) + 0.1 * k));
    }
    makeSpec(s, ipp32f, mode);
    runRow(
        state, "memcpy", [&] { ippiLUT_32f_C1R(src.ptr<Ipp32f>(), st(src), dst.ptr<Ipp32f>(), st(dst), kRoi, s.get()); },
        [&] { copyFrame(src, peer); });
}
// Up to 256 levels the byte planes, past them a record a bucket: 500,
// 1024, 4096 and 65,536 levels.
BENCHMARK(BM_Lut32fSpread)
    ->Args({ippLinear, 256})
    ->Args({ippLinear, 64})
    ->Args({ippNearest, 256})
    ->Args({ippLinear, 500})
    ->Args({ippNearest, 500})
    ->Args({ippLinear, 1024})
    ->Args({ippNearest, 1024})
    ->Args({ippLinear, 4096})
    ->Args({ippLinear, 65536})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
