// Rectification with a 12.4 table against OpenCV's remap on the same table:
// a 1280 x 960 frame of 8 and of 16 bits through the kernel, against
// cv::remap with the table converted once to OpenCV's fixed-point maps
// (CV_16SC2 + CV_16UC1, bilinear, border 0); and the same frame through the
// prepared merged map of a floating-point table against cv::remap with the
// float maps. One thread on both sides, then OpenCV's own threads. Each row
// reports peer / ours.

#include "kvarscope/zuvoCalib/LookUpTableDevel.h"
#include "kvarscope/zuvoCalib/LookUpTableVGA.h"
#include "kvarscope/zuvoCalib/lutRemap.h"

#include "benchPeer.h"
#include "rectificationTable.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>

namespace {

struct Frame
{
    explicit Frame(int i_w, int i_h)
        : mapX(i_h, i_w, CV_16UC1), mapY(i_h, i_w, CV_16UC1), fx(i_h, i_w, CV_32FC1), fy(i_h, i_w, CV_32FC1),
          devel(i_w, i_h)
    {
        benchlut::fillRectificationTable(i_w, i_h, [&](int c, int r, uint16_t X, uint16_t Y) {
            mapX.at<uint16_t>(r, c) = X;
            mapY.at<uint16_t>(r, c) = Y;
        });
        for (int r = 0; r < i_h; ++r)
            for (int c = 0; c < i_w; ++c) {
                const uint16_t X = mapX.at<uint16_t>(r, c), Y = mapY.at<uint16_t>(r, c);
                fx.at<float>(r, c) = X == 0xFFFF ? -1.0f : X / 16.0f;
                fy.at<float>(r, c) = X == 0xFFFF ? -1.0f : Y / 16.0f;
                // The same positions as offsets; a pixel without source
                // points far outside the image.
                devel.setDisplacement(0, X == 0xFFFF ? -1e6 : X / 16.0 - c, c, r);
                devel.setDisplacement(1, X == 0xFFFF ? -1e6 : Y / 16.0 - r, c, r);
            }
        devel.buildMergedMap();
        cv::convertMaps(fx, fy, cvMap1, cvMap2, CV_16SC2);
        cv::RNG rng(7);
        u8.create(i_h, i_w, CV_8UC1);
        u16.create(i_h, i_w, CV_16UC1);
        rng.fill(u8, cv::RNG::UNIFORM, 0, 256);
        rng.fill(u16, cv::RNG::UNIFORM, 0, 4096);
        out8.create(i_h, i_w, CV_8UC1);
        out16.create(i_h, i_w, CV_16UC1);
    }

    lutremap::Maps12_4 maps() const
    {
        return {mapX.ptr<uint16_t>(), mapX.step, mapY.ptr<uint16_t>(), mapY.step, mapX.cols, mapX.rows};
    }

    cv::Mat mapX, mapY, fx, fy, cvMap1, cvMap2, u8, u16, out8, out16, peer;
    LookUpTableDevel devel;
};

Frame& bigFrame()
{
    static Frame f(1280, 960);
    return f;
}

void useThreads(benchmark::State& state)
{
    // 1: one thread on both sides; 0: OpenCV's default threads.
    cv::setNumThreads(state.range(0) == 1 ? 1 : -1);
    state.counters["cv_threads"] = cv::getNumThreads();
}

template <typename T>
void remapAgainstOpenCv(benchmark::State& state, const cv::Mat& i_src, cv::Mat& io_out)
{
    Frame& f = bigFrame();
    useThreads(state);
    const lutremap::Maps12_4 maps = f.maps();
    const lutremap::Source src{i_src.data, i_src.step, i_src.cols, i_src.rows};
    benchpeer::runWithPeer(
        state, "cv::remap 16SC2 + 16UC1 INTER_LINEAR",
        [&] {
            lutremap::remapFixed12_4<T>(src, maps, io_out.data, io_out.step, LookUpTableVGA::kDefaultRowDeviationLimit);
            benchmark::ClobberMemory();
        },
        [&] {
            cv::remap(i_src, f.peer, f.cvMap1, f.cvMap2, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
            benchmark::ClobberMemory();
        });
    cv::setNumThreads(-1);
}

void BM_Remap12_4_u8_1280x960(benchmark::State& state)
{
    remapAgainstOpenCv<uint8_t>(state, bigFrame().u8, bigFrame().out8);
}
BENCHMARK(BM_Remap12_4_u8_1280x960)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_Remap12_4_u16_1280x960(benchmark::State& state)
{
    remapAgainstOpenCv<uint16_t>(state, bigFrame().u16, bigFrame().out16);
}
BENCHMARK(BM_Remap12_4_u16_1280x960)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

template <typename T>
void mergedAgainstOpenCv(benchmark::State& state, const cv::Mat& i_src, cv::Mat& io_out)
{
    Frame& f = bigFrame();
    useThreads(state);
    const lutremap::Source src{i_src.data, i_src.step, i_src.cols, i_src.rows};
    const uint16_t* merged = f.devel.mergedMap().getConstLine<uint16_t>(0);
    benchpeer::runWithPeer(
        state, "cv::remap 32FC1 INTER_LINEAR",
        [&] {
            lutremap::remapMergedDevel<T>(src, merged, i_src.cols, i_src.rows, io_out.data, io_out.step);
            benchmark::ClobberMemory();
        },
        [&] {
            cv::remap(i_src, f.peer, f.fx, f.fy, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
            benchmark::ClobberMemory();
        });
    cv::setNumThreads(-1);
}

void BM_RemapMergedDevel_u8_1280x960(benchmark::State& state)
{
    mergedAgainstOpenCv<uint8_t>(state, bigFrame().u8, bigFrame().out8);
}
BENCHMARK(BM_RemapMergedDevel_u8_1280x960)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_RemapMergedDevel_u16_1280x960(benchmark::State& state)
{
    mergedAgainstOpenCv<uint16_t>(state, bigFrame().u16, bigFrame().out16);
}
BENCHMARK(BM_RemapMergedDevel_u16_1280x960)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
