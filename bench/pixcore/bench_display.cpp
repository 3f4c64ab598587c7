// Display images of one 3840 x 2160 frame against OpenCV's convertTo(CV_8U,
// alpha, beta) on the same data (with the automatic range, against
// cv::minMaxLoc and then convertTo on the range found), the gamma step
// against cv::LUT, and the
// UInt16 automatic range with a quantile against cv::minMaxLoc plus
// cv::calcHist. One thread for both (cv::setNumThreads(1); the kit runs
// OpenCV inside too). Each row prints the peer's time and the ratio peer /
// ours (above 1: faster), for the displays the median over rounds in which
// both run in turns; a memcpy of the frame's source bytes is the limit.
#include "pixcore/cImageTypeFactory.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgTypeUInt16.h"
#include "pixcore/cImgTypeUInt8.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"

#include "../common/benchPeer.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QImage>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kW = 3840, kH = 2160;

// Depth alone is enough here, since the frames have one channel. Float64 is reached through the
// default, so a newly added type would be read as 64-bit floating point until it gets its own
// case.
int cvDepthOf(cImgType::ImageTypes t)
{
    switch (t) {
    case cImgType::UInt8: return CV_8U;
    case cImgType::UInt16: return CV_16U;
    case cImgType::SInt8: return CV_8S;
    case cImgType::SInt16: return CV_16S;
    // UInt32 frames hold values below 2^31, which OpenCV's signed view reads alike.
    case cImgType::SInt32: case cImgType::UInt32: return CV_32S;
    case cImgType::Float32: return CV_32F;
    default: return CV_64F;
    }
}

// A frame with values spread over the shown range.
cImg frame(cImgType::ImageTypes t)
{
    cImg img(t, kW, kH, 1);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // For the types filled from this sine, the amplitude goes past the limited ranges in
            // kDisplays, so clamping is part of the measured work: SInt8 reaches about 120 against
            // a range end of 100, and Float32 runs from about -0.1 to 1.1 against 0 to 1.
            const double s = std::sin(x * 0.013 + y * 0.007);
            switch (t) {
            case cImgType::UInt8: img.getLine<unsigned char>(y)[x] = (unsigned char)((x * 7 + y * 13) & 0xff); break;
            case cImgType::UInt16: img.getLine<unsigned short>(y)[x] = (unsigned short)((x * 97 + y * 31) & 0xffff); break;
            case cImgType::SInt8: img.getLine<signed char>(y)[x] = (signed char)(s * 120); break;
            case cImgType::SInt16: img.getLine<short>(y)[x] = short(s * 150); break;
            case cImgType::SInt32: img.getLine<int>(y)[x] = int(s * 1.2e6); break;
            case cImgType::UInt32: img.getLine<unsigned int>(y)[x] = unsigned(std::fabs(s) * 1.2e6); break;
            case cImgType::Float32: img.getLine<float>(y)[x] = float(0.5 + 0.6 * s); break;
            default: img.getLine<double>(y)[x] = 1.1 * s; break;
            }
        }
    return img;
}

// A view of the image's own pixels, not a copy: the image must stay alive while the matrix is
// used, and nothing may write through it.
cv::Mat asMat(const cImg& img, cImgType::ImageTypes t)
{
    return cv::Mat(kH, kW, cvDepthOf(t), const_cast<unsigned char*>(img.getConstLine<unsigned char>(0)), img.getYPitch());
}

// With autoRange set, lo and hi are only the range the type starts with, and the peer derives its
// scale from the frame instead. The default of false lets fixed-range entries leave the field out.
struct DisplayCase
{
    const char* name;
    cImgType::ImageTypes type;
    double lo, hi;
    bool autoRange = false;
};

const DisplayCase kDisplays[] = {
    {"UInt8_0_100", cImgType::UInt8, 0, 100},
    {"UInt16_full", cImgType::UInt16, 0, 65535},
    {"SInt8_-100_100", cImgType::SInt8, -100, 100},
    {"SInt16_-100_100", cImgType::SInt16, -100, 100},
    {"SInt16_full", cImgType::SInt16, -32768, 32767},
    {"Float32_0_1", cImgType::Float32, 0, 1},
    {"Float64_-1_1", cImgType::Float64, -1, 1},
    {"SInt32_-1e6_1e6", cImgType::SInt32, -1e6, 1e6},
    {"UInt32_0_1e6", cImgType::UInt32, 0, 1e6},
    {"UInt16_auto", cImgType::UInt16, 0, 65535, true},
    {"SInt16_auto", cImgType::SInt16, -32768, 32767, true},
    {"Float32_auto", cImgType::Float32, 0, 1, true},
    {"Float64_auto", cImgType::Float64, -1, 1, true},
};

void display(benchmark::State& state, const DisplayCase& c)
{
    const cImg img = frame(c.type);
    // The factory returns a plain pointer, which the unique_ptr owns from here on.
    std::unique_ptr<cImgType> type(cImageTypeFactory::create(c.type, 1));
    type->setRange(cRange<double>(c.lo, c.hi));
    if (c.autoRange) {
        cMapObj params = type->getParams();
        params.setSubObject(new cDataValObj<bool>(true, 0), QStringLiteral("AutoRange/Use"), true);
        // The peer takes the plain minimum and maximum and cuts nothing off the ends, hence 0
        // here, while autoRange() below measures with 0.01.
        params.setSubObject(new cDataValObj<double>(0.0, 0), QStringLiteral("AutoRange/Quantil"), true);
        type->setParams(params);
    }
    const cv::Mat src = asMat(img, c.type);
    cv::Mat dst;
    // Maps lo to 0 and hi to 255, so lo and hi must differ. For -100 to 100 alpha is 1.275 and
    // beta 127.5; a value of 120 gives 280.5, which convertTo saturates to 255.
    const double alpha = 255.0 / (c.hi - c.lo);
    const double beta = -c.lo * alpha;
    benchpeer::runAgainst(
        state, c.autoRange ? "vs minMaxLoc+convertTo, in turns" : "vs convertTo, in turns",
        [&] {
            QImage shown = type->makeDisplayImage(img);
            // constBits() reads the address without the deep copy that bits() makes when the pixel
            // data is shared.
            benchmark::DoNotOptimize(shown.constBits());
        },
        [&] {
            if (c.autoRange) {
                double mn = 0, mx = 0;
                // The search belongs inside the timed part because our side has to find the range
                // as well. The scale then follows from the result; the frames are not constant, so
                // mx - mn is not zero.
                cv::minMaxLoc(src, &mn, &mx);
                const double a = 255.0 / (mx - mn);
                src.convertTo(dst, CV_8U, a, -mn * a);
            } else {
                src.convertTo(dst, CV_8U, alpha, beta);
            }
            benchmark::DoNotOptimize(dst.data);
        });
    // Counts source bytes only, so these rows compare directly with the memcpy row.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.total() * src.elemSize()));
}

// Reaches the gamma step and the automatic range.
class GammaProbe : public cImgTypeUInt8
{
public:
    using cImgType::applyGamma;
};

class RangeProbe : public cImgTypeUInt16
{
public:
    // This type is constructed directly and not through the factory, which display() gives the
    // channel count of 1; here the constructor sets it.
    RangeProbe() { initNumChannels(*this, 1); }
    using cImgType::adjustRange;
};

void gamma(benchmark::State& state)
{
    GammaProbe type;
    type.setGamma(2.2);
    QImage image(kW, kH, QImage::Format_Indexed8);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            image.scanLine(y)[x] = uchar((x + y) & 0xff);
    cv::Mat table(1, 256, CV_8U);
    // The power curve works on i / 256 and truncates: 64 gives 0.25 ^ (1 / 2.2) * 256 = 136.3,
    // stored as 136, while 255 gives about 255.5 and is capped at 255. The exponent must match the
    // setGamma() value above.
    for (int i = 0; i < 256; ++i)
        table.at<uchar>(i) = uchar(std::min(255.0, std::pow(i / 256.0, 1 / 2.2) * 256));
    // Shares the QImage's buffer, so both sides work on the same memory. The image has to keep
    // this buffer for as long as mat is used.
    cv::Mat mat(kH, kW, CV_8U, image.bits(), std::size_t(image.bytesPerLine()));
    benchpeer::runWithPeer(
        state, "cv::LUT", [&] { type.applyGamma(image); },
        [&] {
            // Source and destination are the same matrix, which makes the peer work in place like
            // applyGamma(). Each run therefore starts from pixels that were already mapped.
            cv::LUT(mat, table, mat);
            benchmark::DoNotOptimize(mat.data);
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}

void autoRange(benchmark::State& state)
{
    RangeProbe type;
    cMapObj params = type.getParams();
    params.setSubObject(new cDataValObj<bool>(true, 0), QStringLiteral("AutoRange/Use"), true);
    params.setSubObject(new cDataValObj<double>(0.01, 0), QStringLiteral("AutoRange/Quantil"), true);
    type.setParams(params);
    const cImg img = frame(cImgType::UInt16);
    const cv::Mat src = asMat(img, cImgType::UInt16);
    // Kept outside the lambda so that calcHist can reuse the histogram's memory from the second
    // call on.
    cv::Mat hist;
    benchpeer::runWithPeer(
        state, "minMaxLoc+calcHist", [&] { type.adjustRange(img); },
        [&] {
            double mn = 0, mx = 0;
            cv::minMaxLoc(src, &mn, &mx);
            const int channels[] = {0};
            const int sizes[] = {65536};
            // The upper bound is exclusive. With 65536 bins over 0 to 65536 every UInt16 value has
            // its own bin; ending at 65535 would drop the largest value.
            const float span[] = {0.0f, 65536.0f};
            const float* ranges[] = {span};
            cv::calcHist(&src, 1, channels, cv::Mat(), hist, 1, sizes, ranges);
            benchmark::DoNotOptimize(hist.data);
            // The extremes are not used otherwise, so this keeps minMaxLoc part of the measured
            // work.
            benchmark::DoNotOptimize(mn + mx);
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.total() * 2));
}

// Copies 8294400 bytes, one UInt8 frame, and counts them once although memcpy both reads and
// writes them, in line with the source-only counts of the other rows.
void copyFrame(benchmark::State& state)
{
    const std::size_t n = std::size_t(kW) * kH;
    std::vector<unsigned char> a(n, 1), b(n, 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), n);
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

} // namespace

int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    // The lambda refers to an element of kDisplays, which lives as long as the program. These rows
    // take their time from the turn-taking helper, hence manual time; the rows registered below
    // use the wall clock of their loop.
    for (const DisplayCase& c : kDisplays)
        benchmark::RegisterBenchmark((std::string("display/") + c.name).c_str(), [&c](benchmark::State& s) { display(s, c); })
            ->Unit(benchmark::kMillisecond)->UseManualTime();
    benchmark::RegisterBenchmark("gamma/Indexed8", gamma)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("autoRange/UInt16_quantile", autoRange)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("memcpy/UInt8_frame", copyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
