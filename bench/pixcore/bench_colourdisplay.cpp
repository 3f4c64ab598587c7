// Display images of the colour, complex and gradient types, one 3840 x 2160
// frame each, against OpenCV doing the same view on the same data (one
// thread for both: cv::setNumThreads(1), the kit runs OpenCV inside too).
// The gradient displays have no OpenCV peer: memcpy of the frame is their
// limit. Each row prints the peer's time and the ratio peer / ours (above 1:
// we are faster).
#include "pixcore/cImg.h"
#include "pixcore/cImgType.h"

#include "basecore/cComplex.h"
#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"

#include "../common/benchPeer.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <vector>
#include <QImage>

namespace {

const int kW = 3840, kH = 2160;

// The index i counts bytes, not pixels, and i >> 5 shifts the pattern by one every 32 bytes. Byte
// 32 of row 1 is 224 + 13 + 1 = 238; larger sums wrap at 256.
cImg rgbFrame()
{
    cImg img(cImgType::RGB24, kW, kH, 1);
    for (int y = 0; y < kH; ++y) {
        unsigned char* row = img.getLine<unsigned char>(y);
        for (int i = 0; i < 3 * kW; ++i)
            row[i] = static_cast<unsigned char>((i * 7 + y * 13 + (i >> 5)) & 0xff);
    }
    return img;
}

// Wraps the pixels without copying them, so img must outlive the Mat and keep its buffer. Passing
// the pitch as the step makes OpenCV skip any padding at the row ends. The type must match the
// pixel layout, such as CV_8UC3 for RGB24. The cast is needed because the constructor takes a
// non-const pointer, so use the Mat as a source only.
cv::Mat asMat(const cImg& img, int type)
{
    return cv::Mat(int(img.getHeight()), int(img.getWidth()), type,
                   const_cast<unsigned char*>(img.getConstLine<unsigned char>(0)), img.getYPitch());
}

// Gives write access to the type object img points to, through which the benchmarks set style and
// parameters before timing starts.
cImgType& typeOf(cImg& img) { return *const_cast<cImgType*>(img.getImgType()); }

// Passes a map with this single entry to setParams; the value is wrapped in a cDataValObj of
// exactly type T, so kOffsetRange goes in as a cRange<double>.
template <typename T>
void setParam(cImg& img, const char* key, const T& v)
{
    cMapObj p;
    p.setSubObject(new cDataValObj<T>(v, 0), QString::fromLatin1(key), true);
    typeOf(img).setParams(p);
}

// OpenCV's thread count is global to the process, so each benchmark sets it again rather than rely
// on what ran before.
void oneThread() { cv::setNumThreads(1); }

void BM_RGB24_DefaultScaled(benchmark::State& state)
{
    oneThread();
    cImg img = rgbFrame();
    setParam(img, "Range", cRange<double>(0, 127));
    const cv::Mat src = asMat(img, CV_8UC3);
    // Declared outside the lambda so that OpenCV reuses the buffer while size and type stay the
    // same; only the first call allocates it.
    cv::Mat dst;
    // The peer maps 0..127 onto 0..255 and saturates: 100 becomes 201, and 200 would be 402 and is
    // held at 255.
    benchpeer::runWithPeer(
        state, "convertTo", [&] { benchmark::DoNotOptimize(typeOf(img).makeDisplayImage(img)); },
        [&] { src.convertTo(dst, CV_8U, 255.0 / 127.0, 0.0); });
}

// A range with an offset: subtract and multiply in one pass over the bytes.
const cRange<double> kOffsetRange(20, 147);
// The range 20..147 is 127 wide. The peers compute (v - 20) * scale as v * scale - 20 * scale,
// which is the form convertTo takes: 20 gives 0, 100 gives 161 and 147 gives 255. Values outside
// the range saturate to 0 or 255.
const double kOffsetScale = 255.0 / 127.0;

void BM_RGB24_OffsetScaled(benchmark::State& state)
{
    oneThread();
    cImg img = rgbFrame();
    setParam(img, "Range", kOffsetRange);
    const cv::Mat src = asMat(img, CV_8UC3);
    cv::Mat dst;
    benchpeer::runWithPeer(
        state, "convertTo", [&] { benchmark::DoNotOptimize(typeOf(img).makeDisplayImage(img)); },
        [&] { src.convertTo(dst, CV_8U, kOffsetScale, -20.0 * kOffsetScale); });
}

// RGB32 shows in blue, green, red order: the peer scales, then swaps.
void BM_RGB32_OffsetScaled(benchmark::State& state)
{
    oneThread();
    cImg rgb = rgbFrame();
    cImg img;
    // The conversion to four channels happens once before timing, so neither side pays for it.
    rgb.convertTo(cImgType::RGB32, img);
    setParam(img, "Range", kOffsetRange);
    const cv::Mat src = asMat(img, CV_8UC4);
    cv::Mat scaled, dst;
    benchpeer::runWithPeer(
        state, "convertTo + cvtColor RGBA2BGRA", [&] { benchmark::DoNotOptimize(typeOf(img).makeDisplayImage(img)); },
        [&] {
            src.convertTo(scaled, CV_8U, kOffsetScale, -20.0 * kOffsetScale);
            cv::cvtColor(scaled, dst, cv::COLOR_RGBA2BGRA);
        });
}

void BM_RGB24_RedOffsetScaled(benchmark::State& state)
{
    oneThread();
    cImg img = rgbFrame();
    typeOf(img).setStyle(QStringLiteral("Red"));
    setParam(img, "Range", kOffsetRange);
    const cv::Mat src = asMat(img, CV_8UC3);
    cv::Mat red, dst;
    benchpeer::runWithPeer(
        state, "extractChannel + convertTo", [&] { benchmark::DoNotOptimize(typeOf(img).makeDisplayImage(img)); },
        [&] {
            // Extracting first leaves one byte per pixel to scale instead of three. Channel 0 is
            // red because asMat keeps the RGB order.
            cv::extractChannel(src, red, 0);
            red.convertTo(dst, CV_8U, kOffsetScale, -20.0 * kOffsetScale);
        });
}

void BM_RGB24_Red(benchmark::State& state)
{
    oneThread();
    cImg img = rgbFrame();
    typeOf(img).setStyle(QStringLiteral("Red"));
    const cv::Mat src = asMat(img, CV_8UC3);
    cv::Mat dst;
    benchpeer::runWithPeer(
        state, "extractChannel", [&] { benchmark::DoNotOptimize(typeOf(img).makeDisplayImage(img)); },
        [&] { cv::extractChannel(src, dst, 0); });
}

void BM_RGB24_Intensity(benchmark::State& state)
{
    oneThread();
    cImg img = rgbFrame();
    typeOf(img).setStyle(QStringLiteral("Intensity"));
    const cv::Mat src = asMat(img, CV_8UC3);
    cv::Mat dst;
    // The peer weighs the channels by 0.299, 0.587 and 0.114, so (100, 50, 0) becomes 59.
    benchpeer::runWithPeer(
        state, "cvtColor RGB2GRAY", [&] { benchmark::DoNotOptimize(typeOf(img).makeDisplayImage(img)); },
        [&] { cv::cvtColor(src, dst, cv::COLOR_RGB2GRAY); });
}

void BM_RGB24_Hue(benchmark::State& state)
{
    oneThread();
    cImg img = rgbFrame();
    typeOf(img).setStyle(QStringLiteral("Hue"));
    const cv::Mat src = asMat(img, CV_8UC3);
    cv::Mat hsv, dst;
    benchpeer::runWithPeer(
        state, "cvtColor RGB2HSV_FULL + extractChannel",
        [&] { benchmark::DoNotOptimize(typeOf(img).makeDisplayImage(img)); },
        [&] {
            // The FULL variant spreads the hue circle over the whole byte, so green at 120 degrees
            // is 85 and not 60. The peer also computes saturation and value, which extractChannel
            // then drops.
            cv::cvtColor(src, hsv, cv::COLOR_RGB2HSV_FULL);
            cv::extractChannel(hsv, dst, 0);
        });
}

// The real part varies only with x and the imaginary part only with y; the first pixel is (0.5,
// 50). Viewing the frame as CV_32FC2 relies on cComplex<float> being two adjacent floats.
void BM_Complex_MagnitudeLog(benchmark::State& state)
{
    oneThread();
    cImg img(cImgType::Complex, kW, kH, 1);
    for (int y = 0; y < kH; ++y) {
        cComplex<float>* row = img.getLine<cComplex<float>>(y);
        for (int x = 0; x < kW; ++x)
            row[x] = cComplex<float>(float(std::sin(x * 0.013) * 100.0 + 0.5), float(std::cos(y * 0.007) * 50.0));
    }
    typeOf(img).setStyle(QStringLiteral("Magnitude"));
    const cv::Mat src = asMat(img, CV_32FC2);
    std::vector<cv::Mat> planes;
    cv::Mat mag, dst;
    benchpeer::runWithPeer(
        state, "magnitude + log + normalize", [&] { benchmark::DoNotOptimize(typeOf(img).makeDisplayImage(img)); },
        [&] {
            // cv::magnitude takes the real and imaginary parts as separate planes, hence the
            // split.
            cv::split(src, planes);
            cv::magnitude(planes[0], planes[1], mag);
            cv::log(mag, mag);
            // Maps the smallest logarithm to 0 and the largest to 255. With magnitudes from 1 to
            // 100, a magnitude of 10 would land halfway, near 128. The extremes must be found
            // before any pixel can be scaled.
            cv::normalize(mag, dst, 0, 255, cv::NORM_MINMAX, CV_8U);
        });
}

// Both gradient styles run on the same frame, which interleaves two shorts per pixel.
void gradientCase(benchmark::State& state, const char* style)
{
    oneThread();
    cImg img(cImgType::Gradient16, kW, kH, 1);
    for (int y = 0; y < kH; ++y) {
        short* row = img.getLine<short>(y);
        for (int x = 0; x < kW; ++x) {
            // The remainder keeps the sign of its left operand, so the value always fits a short.
            // It starts at -30000, reaches 32764 at x = 3692 and wraps to 13 at x = 3693.
            row[2 * x] = short((x * 17 - 30000) % 32768);
            row[2 * x + 1] = short((y * 29 - 30000) % 32768);
        }
    }
    typeOf(img).setStyle(QString::fromLatin1(style));
    const std::size_t bytes = std::size_t(img.getYPitch()) * kH;
    std::vector<unsigned char> copy(bytes);
    benchpeer::runWithPeer(
        state, "memcpy of the frame", [&] { benchmark::DoNotOptimize(typeOf(img).makeDisplayImage(img)); },
        [&] {
            std::memcpy(copy.data(), img.getConstLine<unsigned char>(0), bytes);
            // Nothing reads the copy, so this makes the compiler treat the written memory as
            // observed and keep the memcpy.
            benchmark::ClobberMemory();
        });
}

void BM_Gradient16_Absolute(benchmark::State& state) { gradientCase(state, "Absolute"); }
void BM_Gradient16_AbsoluteAndDirection(benchmark::State& state) { gradientCase(state, "AbsoluteAndDirection"); }

} // namespace

// Without UseRealTime the library goes by CPU time when it chooses the iteration count for these
// rows.
BENCHMARK(BM_RGB24_DefaultScaled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RGB24_OffsetScaled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RGB32_OffsetScaled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RGB24_RedOffsetScaled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RGB24_Red)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RGB24_Intensity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RGB24_Hue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Complex_MagnitudeLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gradient16_Absolute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gradient16_AbsoluteAndDirection)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    benchmark::Initialize(&argc, argv);
    // Flags the library did not consume end the program before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
