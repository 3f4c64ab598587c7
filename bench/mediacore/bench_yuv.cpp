// Planar YUV 4:2:0 and 4:2:2 to RGB on one 3840 x 2160 frame against
// OpenCV's cvtColor (COLOR_YUV2RGB_I420, BT.601
// video range, so a speed peer only) and against memcpy of the output bytes,
// one thread for all.
#include "benchPeer.h"

#include <ipp/ippcc.h>

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <random>
#include <vector>

namespace {

const int kW = 3840, kH = 2160;

struct Frame
{
    explicit Frame(bool i_420)
        : chromaRows(i_420 ? kH / 2 : kH), planes(size_t(kW) * kH + 2 * size_t(kW / 2) * chromaRows),
          rgb(size_t(kW) * kH * 3), copy(rgb.size())
    {
        std::mt19937 rng(7);
        for (unsigned char& b : planes)
            b = static_cast<unsigned char>(rng());
    }
    int chromaRows;
    std::vector<unsigned char> planes;
    std::vector<unsigned char> rgb;
    std::vector<unsigned char> copy;
};

void yuv(benchmark::State& state, bool i_420)
{
    cv::setNumThreads(1);
    Frame f(i_420);
    const Ipp8u* const src[3] = {f.planes.data(), f.planes.data() + size_t(kW) * kH,
                                 f.planes.data() + size_t(kW) * kH + size_t(kW / 2) * f.chromaRows};
    int steps[3] = {kW, kW / 2, kW / 2};
    const cv::Mat packed(i_420 ? kH * 3 / 2 : kH * 2, kW, CV_8UC1, f.planes.data());
    cv::Mat out(kH, kW, CV_8UC3, f.copy.data());
    auto ours = [&] {
        if (i_420)
            ippiYUV420ToRGB_8u_P3C3R(src, steps, f.rgb.data(), 3 * kW, {kW, kH});
        else
            ippiYUV422ToRGB_8u_P3C3R(src, steps, f.rgb.data(), 3 * kW, {kW, kH});
        benchmark::DoNotOptimize(f.rgb.data());
    };
    if (state.range(0) == 0) {
        // OpenCV's 4:2:2 planar code is not offered; its 4:2:0 one serves both.
        benchpeer::runPairedWithPeer(state, "cv::cvtColor(COLOR_YUV2RGB_I420)", ours, [&] {
            cv::cvtColor(packed.rowRange(0, kH * 3 / 2), out, cv::COLOR_YUV2RGB_I420);
            benchmark::DoNotOptimize(out.data);
        });
    } else {
        benchpeer::runPairedWithPeer(state, "memcpy of the output bytes", ours, [&] {
            std::memcpy(f.copy.data(), f.rgb.data(), f.rgb.size());
            benchmark::DoNotOptimize(f.copy.data());
        });
    }
}

void BM_YUV420ToRGB(benchmark::State& state) { yuv(state, true); }
void BM_YUV422ToRGB(benchmark::State& state) { yuv(state, false); }

// Rounds of samples of each side in turns: a block of each drifts apart
// with the machine's load.
BENCHMARK(BM_YUV420ToRGB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(31)->UseManualTime();
BENCHMARK(BM_YUV422ToRGB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(31)->UseManualTime();

} // namespace
