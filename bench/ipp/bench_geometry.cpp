// The kit's geometry families against OpenCV on 3840 x 2160 frames, one
// thread both sides; each row runs ours, then the peer on the same data as
// many times, and reports the ratio peer / ours (above 1: we are faster).
// Resize per method against its cv::resize peer (Nearest against
// INTER_NEAREST_EXACT, Cubic against INTER_CUBIC, Lanczos against
// INTER_LANCZOS4), UInt8 and RGB32, at 0.5 and 2; the rotation by 30
// degrees against cv::warpAffine; remap through identity maps against
// cv::remap; the mirror against cv::flip and against memcpy of its bytes.
// Specifications and buffers are made once, before the runs.
#include "benchPeer.h"

#include <ipp/ipp.h>

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <vector>

namespace {

const int kW = 3840, kH = 2160;

cv::Mat noise(int type)
{
    cv::Mat m(kH, kW, type);
    cv::RNG rng(77);
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    cv::setNumThreads(1);
    return m;
}

struct Resize
{
    std::vector<Ipp8u> spec, init, buffer;
    IppiResizeSpec_32f* s() { return reinterpret_cast<IppiResizeSpec_32f*>(spec.data()); }
};

// range(0): method index, range(1): channels 1 or 4, range(2): 0 for 0.5, 1 for 2.
void BM_Resize(benchmark::State& state)
{
    static const IppiInterpolationType methods[] = {ippNearest, ippLinear, ippCubic, ippLanczos, ippSuper};
    static const int peers[] = {cv::INTER_NEAREST_EXACT, cv::INTER_LINEAR, cv::INTER_CUBIC, cv::INTER_LANCZOS4, cv::INTER_AREA};
    static const char* names[] = {"cv::resize NEAREST_EXACT", "cv::resize LINEAR", "cv::resize CUBIC", "cv::resize LANCZOS4",
                                  "cv::resize AREA"};
    const int m = int(state.range(0)), channels = int(state.range(1));
    const bool up = state.range(2) != 0;
    // The source is the frame for 0.5 and a quarter of it for 2: the target is the frame or its quarter.
    cv::Mat frame = noise(channels == 1 ? CV_8UC1 : CV_8UC4);
    cv::Mat src = up ? frame(cv::Rect(0, 0, kW / 2, kH / 2)).clone() : frame;
    cv::Mat dst(up ? kH : kH / 2, up ? kW : kW / 2, frame.type()), peer;
    const IppiSize s = {src.cols, src.rows}, d = {dst.cols, dst.rows};
    Resize r;
    int specSize = 0, initSize = 0, bufSize = 0;
    ippiResizeGetSize_8u(s, d, methods[m], 0, &specSize, &initSize);
    r.spec.resize(std::size_t(specSize));
    r.init.resize(std::size_t(initSize) + 1);
    switch (methods[m]) {
    case ippNearest: ippiResizeNearestInit_8u(s, d, r.s()); break;
    case ippLinear: ippiResizeLinearInit_8u(s, d, r.s()); break;
    case ippCubic: ippiResizeCubicInit_8u(s, d, 1.0f, 0.0f, r.s(), r.init.data()); break;
    case ippLanczos: ippiResizeLanczosInit_8u(s, d, 3, r.s(), r.init.data()); break;
    default: ippiResizeSuperInit_8u(s, d, r.s()); break;
    }
    ippiResizeGetBufferSize_8u(r.s(), d, Ipp32u(channels), &bufSize);
    r.buffer.resize(std::size_t(bufSize));
    const Ipp8u* from = src.ptr<Ipp8u>();
    Ipp8u* to = dst.ptr<Ipp8u>();
    const int fs = int(src.step), ts = int(dst.step);
    auto ours = [&] {
        const IppiPoint o = {0, 0};
        const bool c1 = channels == 1;
        switch (methods[m]) {
        case ippNearest: (c1 ? ippiResizeNearest_8u_C1R : ippiResizeNearest_8u_C4R)(from, fs, to, ts, o, d, r.s(), r.buffer.data()); break;
        case ippSuper: (c1 ? ippiResizeSuper_8u_C1R : ippiResizeSuper_8u_C4R)(from, fs, to, ts, o, d, r.s(), r.buffer.data()); break;
        case ippLinear: (c1 ? ippiResizeLinear_8u_C1R : ippiResizeLinear_8u_C4R)(from, fs, to, ts, o, d, ippBorderRepl, nullptr, r.s(), r.buffer.data()); break;
        case ippCubic: (c1 ? ippiResizeCubic_8u_C1R : ippiResizeCubic_8u_C4R)(from, fs, to, ts, o, d, ippBorderRepl, nullptr, r.s(), r.buffer.data()); break;
        default: (c1 ? ippiResizeLanczos_8u_C1R : ippiResizeLanczos_8u_C4R)(from, fs, to, ts, o, d, ippBorderRepl, nullptr, r.s(), r.buffer.data()); break;
        }
    };
    benchpeer::runWithPeer(state, names[m], ours, [&] { cv::resize(src, peer, dst.size(), 0, 0, peers[m]); });
}
// Super reduces only.
BENCHMARK(BM_Resize)->ArgsProduct({{0, 1, 2, 3}, {1, 4}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resize)->ArgsProduct({{4}, {1, 4}, {0}})->Unit(benchmark::kMillisecond);

void BM_Rotate30(benchmark::State& state)
{
    const cv::Mat src = noise(CV_8UC1);
    cv::Mat dst(kH, kW, CV_8UC1), peer;
    const IppiSize s = {kW, kH};
    double xs = 0, ys = 0, c[2][3];
    ippiGetRotateShift(kW / 2, kH / 2, 30, &xs, &ys);
    ippiGetRotateTransform(30, xs, ys, c);
    int specSize = 0, initSize = 0, bufSize = 0;
    ippiWarpAffineGetSize(s, s, ipp8u, c, ippLinear, ippWarpForward, ippBorderConst, &specSize, &initSize);
    std::vector<Ipp8u> spec(std::size_t(specSize) + 1);
    const Ipp64f border[4] = {0, 0, 0, 255};
    auto* p = reinterpret_cast<IppiWarpSpec*>(spec.data());
    ippiWarpAffineLinearInit(s, s, ipp8u, c, ippWarpForward, 1, ippBorderConst, border, 0, p);
    ippiWarpGetBufferSize(p, s, &bufSize);
    std::vector<Ipp8u> buffer(std::size_t(bufSize) + 1);
    const cv::Matx23d m(c[0][0], c[0][1], c[0][2], c[1][0], c[1][1], c[1][2]);
    benchpeer::runWithPeer(
        state, "cv::warpAffine LINEAR",
        [&] { ippiWarpAffineLinear_8u_C1R(src.ptr<Ipp8u>(), int(src.step), dst.ptr<Ipp8u>(), int(dst.step), {0, 0}, s, p, buffer.data()); },
        [&] { cv::warpAffine(src, peer, m, src.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0)); });
}
BENCHMARK(BM_Rotate30)->Unit(benchmark::kMillisecond);

void BM_RemapIdentity(benchmark::State& state)
{
    const cv::Mat src = noise(CV_8UC1);
    cv::Mat dst(kH, kW, CV_8UC1), peer, mx(kH, kW, CV_32F), my(kH, kW, CV_32F);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            mx.at<float>(y, x) = float(x);
            my.at<float>(y, x) = float(y);
        }
    const IppiSize s = {kW, kH};
    benchpeer::runWithPeer(
        state, "cv::remap LINEAR",
        [&] {
            ippiRemap_8u_C1R(src.ptr<Ipp8u>(), s, int(src.step), {0, 0, kW, kH}, mx.ptr<Ipp32f>(), int(mx.step), my.ptr<Ipp32f>(),
                             int(my.step), dst.ptr<Ipp8u>(), int(dst.step), s, IPPI_INTER_LINEAR);
        },
        [&] { cv::remap(src, peer, mx, my, cv::INTER_LINEAR, cv::BORDER_REPLICATE); });
}
BENCHMARK(BM_RemapIdentity)->Unit(benchmark::kMillisecond);

// range(0): the axis; range(1): 0 against cv::flip, 1 against memcpy.
void BM_Mirror(benchmark::State& state)
{
    const cv::Mat src = noise(CV_8UC4);
    cv::Mat dst(kH, kW, CV_8UC4), peer(kH, kW, CV_8UC4);
    const IppiAxis axis = IppiAxis(state.range(0));
    const int code = axis == ippAxsHorizontal ? 0 : (axis == ippAxsVertical ? 1 : -1);
    auto ours = [&] { ippiMirror_8u_C4R(src.ptr<Ipp8u>(), int(src.step), dst.ptr<Ipp8u>(), int(dst.step), {kW, kH}, axis); };
    if (state.range(1) == 0)
        benchpeer::runWithPeer(state, "cv::flip", ours, [&] { cv::flip(src, peer, code); });
    else
        benchpeer::runWithPeer(state, "memcpy", ours, [&] { std::memcpy(peer.data, src.data, src.total() * src.elemSize()); });
}
BENCHMARK(BM_Mirror)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace
