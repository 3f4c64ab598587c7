// The kit's Bayer conversions and palette look-up against OpenCV on one
// 3840 x 2160 frame, one thread both sides (the adaptive demosaicing also on
// every thread): the bilinear conversion against cv::cvtColor, the adaptive
// demosaicing against OpenCV's VNG demosaicing (the nearest edge-aware
// method it has), and the palette against
// cv::applyColorMap with a user palette. Each row runs both in alternating
// pairs and reports the median ratio peer / ours.
#include "benchPeer.h"

#include <ipp/ipp.h>

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <ctime>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace {

const int kW = 3840, kH = 2160;
const IppiSize kSize{kW, kH};
const IppiRect kWhole{0, 0, kW, kH};

struct Frames
{
    cv::Mat u8 = cv::Mat(kH, kW, CV_8UC1), u16 = cv::Mat(kH, kW, CV_16UC1);
    cv::Mat rgb = cv::Mat(kH, kW, CV_8UC3), rgb16 = cv::Mat(kH, kW, CV_16UC3), peer;
    cv::Mat palette = cv::Mat(256, 1, CV_8UC3);
    Frames()
    {
        cv::RNG rng(5);
        rng.fill(u8, cv::RNG::UNIFORM, 0, 256);
        rng.fill(u16, cv::RNG::UNIFORM, 0, 4096);
        rng.fill(palette, cv::RNG::UNIFORM, 0, 256);
        cv::setNumThreads(1);
    }
};

Frames& frames()
{
    static Frames f;
    return f;
}

int st(const cv::Mat& m) { return int(m.step); }

// The process's CPU time, in seconds.
double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// A side timed by the process's CPU time instead of the wall clock.
template <typename Body>
benchpeer::cSide cpuTimedSide(Body i_body, std::function<void()> i_before)
{
    return {[body = std::move(i_body)](long i_runs) mutable {
                const double start = processSeconds();
                for (long k = 0; k < i_runs; ++k)
                    body();
                return processSeconds() - start;
            },
            std::move(i_before)};
}

void BM_CFAToRGB_8u(benchmark::State& state)
{
    Frames& f = frames();
    benchpeer::runAlternating(
        state, "cv::cvtColor BayerRG2RGB",
        [&] { ippiCFAToRGB_8u_C1C3R(f.u8.ptr<Ipp8u>(), kWhole, kSize, st(f.u8), f.rgb.ptr<Ipp8u>(), st(f.rgb), ippiBayerBGGR, 0); },
        [&] { cv::cvtColor(f.u8, f.peer, cv::COLOR_BayerRG2RGB); });
}
BENCHMARK(BM_CFAToRGB_8u)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CFAToRGB_16u(benchmark::State& state)
{
    Frames& f = frames();
    benchpeer::runAlternating(
        state, "cv::cvtColor BayerRG2RGB",
        [&] { ippiCFAToRGB_16u_C1C3R(f.u16.ptr<Ipp16u>(), kWhole, kSize, st(f.u16), f.rgb16.ptr<Ipp16u>(), st(f.rgb16), ippiBayerBGGR, 0); },
        [&] { cv::cvtColor(f.u16, f.peer, cv::COLOR_BayerRG2RGB); });
}
BENCHMARK(BM_CFAToRGB_16u)->UseManualTime()->Unit(benchmark::kMillisecond);

// The adaptive demosaicing split into horizontal regions, each with its
// own temporary image, as the demosaicing station does: on one thread, or
// one region per ideal thread on OpenCV's pool, which then also runs VNG.
// OpenCV's VNG takes bytes only: the 16-bit rows are timed against it on
// the 8-bit frame of the same size.
//
// Before each sample of either side, untimed, OpenCV's thread count is set
// to the row's: the kit's first call puts OpenCV on the calling thread, so
// a row that set it only once ran on one thread when it was the first to
// call the kit in its process. The one-thread rows time both sides by the
// process's CPU time: both run on the calling thread, and on a shared
// machine the wall clock also counts the time another process held the
// processor, which differs from sample to sample. Whatever runs beside
// them on the same core still slows both; the quartiles of the pairs show
// how steady a row was.
template <typename T, typename Demosaic>
void demosaicAgainstVng(benchmark::State& state, Demosaic i_demosaic, const cv::Mat& i_src, cv::Mat& i_dst, int i_threads)
{
    Frames& f = frames();
    const int regions = i_threads;
    std::vector<std::vector<T>> tmps(std::size_t(regions), std::vector<T>(std::size_t(kW + 6) * 30));
    const int rows = kH / regions;
    auto region = [&](int k) {
        const int first = k * rows, count = k == regions - 1 ? kH - first : rows;
        i_demosaic(i_src.ptr<T>(), IppiRect{0, first, kW, count}, kSize, st(i_src), i_dst.ptr<T>(first), st(i_dst), ippiBayerBGGR,
                   tmps[std::size_t(k)].data(), int((kW + 6) * sizeof(T)));
    };
    const auto ours = [&] {
        if (regions == 1)
            region(0);
        else
            cv::parallel_for_(cv::Range(0, regions), [&](const cv::Range& r) {
                for (int k = r.start; k < r.end; ++k)
                    region(k);
            }, regions);
    };
    const auto vng = [&] { cv::cvtColor(f.u8, f.peer, cv::COLOR_BayerRG2RGB_VNG); };
    const auto threads = [i_threads] {
        if (cv::getNumThreads() != i_threads)
            cv::setNumThreads(i_threads);
    };
    benchpeer::cTurns how;
    how.spread = benchpeer::ESpread::quartiles;
    how.showOursTime = true;
    how.showRounds = true;
    if (i_threads == 1)
        benchpeer::runInTurns(state, "vs cv::cvtColor BayerRG2RGB_VNG, process CPU time, median of pairs", cpuTimedSide(ours, threads),
                              {{"ratio", cpuTimedSide(vng, threads)}}, how);
    else
        benchpeer::runInTurns(state, "vs cv::cvtColor BayerRG2RGB_VNG, median of pairs", benchpeer::timedSide(ours, threads),
                              {{"ratio", benchpeer::timedSide(vng, threads)}}, how);
    cv::setNumThreads(1);
}

int idealThreads() { return std::max(1, int(std::thread::hardware_concurrency())); }

void BM_DemosaicAHD_8u(benchmark::State& state)
{
    demosaicAgainstVng<Ipp8u>(state, ippiDemosaicAHD_8u_C1C3R, frames().u8, frames().rgb, 1);
}
BENCHMARK(BM_DemosaicAHD_8u)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DemosaicAHD_16u(benchmark::State& state)
{
    demosaicAgainstVng<Ipp16u>(state, ippiDemosaicAHD_16u_C1C3R, frames().u16, frames().rgb16, 1);
}
BENCHMARK(BM_DemosaicAHD_16u)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DemosaicAHD_8u_IdealThreads(benchmark::State& state)
{
    demosaicAgainstVng<Ipp8u>(state, ippiDemosaicAHD_8u_C1C3R, frames().u8, frames().rgb, idealThreads());
}
BENCHMARK(BM_DemosaicAHD_8u_IdealThreads)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DemosaicAHD_16u_IdealThreads(benchmark::State& state)
{
    demosaicAgainstVng<Ipp16u>(state, ippiDemosaicAHD_16u_C1C3R, frames().u16, frames().rgb16, idealThreads());
}
BENCHMARK(BM_DemosaicAHD_16u_IdealThreads)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LUTPalette_8u(benchmark::State& state)
{
    Frames& f = frames();
    benchpeer::runAlternating(
        state, "cv::applyColorMap, user palette",
        [&] { ippiLUTPalette_8u24u_C1R(f.u8.ptr<Ipp8u>(), st(f.u8), f.rgb.ptr<Ipp8u>(), st(f.rgb), kSize, f.palette.ptr<Ipp8u>(), 8); },
        [&] { cv::applyColorMap(f.u8, f.peer, f.palette); });
}
BENCHMARK(BM_LUTPalette_8u)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
