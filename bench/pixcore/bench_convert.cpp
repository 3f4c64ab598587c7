// Pixel-type conversions of one 3840 x 2160 frame against OpenCV on the same
// data, one thread for both (cv::setNumThreads(1); the kit runs OpenCV
// inside too). Each case also runs a memcpy moving as many bytes as the
// conversion reads and writes together, the bandwidth limit. The three run
// in turns; a row gives the bytes per second (source plus destination), the
// median ratio to OpenCV ("ratio", above 1: faster) and the fraction of
// memcpy's speed ("of_memcpy"), each with its spread.
#include "pixcore/cImg.h"
#include "pixcore/cImgType.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"

#include "../common/benchPeer.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each frame, matrix header and byte count in this benchmark uses this one size, so frame(),
// asMat() and bytesOf() agree without passing dimensions around.
const int kW = 3840, kH = 2160;

// The RGB types give the depth of one channel, 8 bits, because channelsOf() supplies the channel
// count separately. A type without a case here yields -1, which asMat() and bytesOf() use
// unchecked, so each type named in cases() needs an entry.
int cvDepthOf(cImgType::ImageTypes t)
{
    switch (t) {
    case cImgType::UInt8: case cImgType::RGB24: case cImgType::RGB32: return CV_8U;
    case cImgType::UInt16: return CV_16U;
    case cImgType::SInt8: return CV_8S;
    case cImgType::SInt16: return CV_16S;
    case cImgType::SInt32: return CV_32S;
    case cImgType::Float32: return CV_32F;
    case cImgType::Float64: return CV_64F;
    default: return -1;
    }
}

int channelsOf(cImgType::ImageTypes t) { return t == cImgType::RGB24 ? 3 : (t == cImgType::RGB32 ? 4 : 1); }

// A frame with values spread over the type's default range.
cImg frame(cImgType::ImageTypes t)
{
    cImg img(t, kW, kH, 1);
    for (int y = 0; y < kH; ++y) {
        if (t == cImgType::Float32 || t == cImgType::Float64) {
            for (int x = 0; x < kW; ++x) {
                // The sine stays within -1 to 1, the span the floating-point peers assume: their
                // 127.5 * v + 127.5 takes -1 to 0 and 1 to 255.
                const double v = std::sin(x * 0.013 + y * 0.007);
                if (t == cImgType::Float32)
                    img.getLine<float>(y)[x] = float(v);
                else
                    img.getLine<double>(y)[x] = v;
            }
            // Floating rows are finished here; the byte pattern below would overwrite them with
            // arbitrary bit patterns, among them NaN and infinity.
            continue;
        }
        unsigned char* row = img.getLine<unsigned char>(y);
        // Counted in bytes, not pixels, so one loop serves each integer and RGB type: 3840 for
        // UInt8, 7680 for UInt16, 11520 for RGB24. Padding after the row is left alone.
        const int bytes = kW * int(img.getImgType()->getPixelSize());
        // The i >> 5 term shifts the pattern by one every 32 bytes; without it a row would repeat
        // every 256 bytes. For i = 40, y = 2 the sum is 280 + 26 + 1 = 307, stored as 51. Wider
        // integers are made of such bytes, so signed types get negative values too.
        for (int i = 0; i < bytes; ++i)
            row[i] = static_cast<unsigned char>((i * 7 + y * 13 + (i >> 5)) & 0xff);
    }
    return img;
}

// Wraps the image's pixels without copying them, so the image must outlive the returned matrix.
// The const_cast is there because cv::Mat takes a non-const pointer; the result may only be read.
// Passing the image's pitch as the step keeps rows aligned even when they are padded.
cv::Mat asMat(const cImg& img, cImgType::ImageTypes t)
{
    return cv::Mat(kH, kW, CV_MAKETYPE(cvDepthOf(t), channelsOf(t)), const_cast<unsigned char*>(img.getConstLine<unsigned char>(0)),
                   img.getYPitch());
}

struct Case
{
    std::string name;
    cImgType::ImageTypes from, to;
    // These flags decide whether the ranges below are handed to the conversion at all; where a
    // flag is false, its two numbers are ignored.
    bool hasIn, hasOut;
    double in0, in1, out0, out1;
    // The OpenCV peer: src into dst (dst allocated by the peer on first use).
    std::function<void(const cv::Mat&, cv::Mat&)> peer;
};

// The list is static because main() registers lambdas that hold references to its elements and run
// later. Adding or removing elements after registration would leave those references dangling.
std::vector<Case>& cases()
{
    // Each peer's scale and offset must reproduce the mapping of our conversion, or the ratio
    // compares different work. UInt16 to UInt8 uses 255 / 65535 = 1 / 257, so 65535 becomes 255.
    // Float32 to SInt8 uses 127.5 * v - 0.5, so -1 becomes -128 and 1 becomes 127.
    static std::vector<Case> c = {
        {"UInt16ToUInt8", cImgType::UInt16, cImgType::UInt8, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_8U, 255.0 / 65535.0); }},
        {"UInt16ToUInt8Clamped", cImgType::UInt16, cImgType::UInt8, true, false, 1000, 2000, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) {
             // Static, so the intermediate matrix is allocated on the first call and reused in
             // later rounds.
             static cv::Mat t;
             cv::max(s, 1000, t);
             cv::min(t, 2000, t);
             // Stretches the clamped values over the whole target range: 1000 gives 255 - 255 = 0,
             // and 2000 gives 510 - 255 = 255.
             t.convertTo(d, CV_8U, 255.0 / 1000.0, -255.0);
         }},
        {"UInt8ToUInt16", cImgType::UInt8, cImgType::UInt16, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_16U, 257.0); }},
        {"UInt8ToFloat32", cImgType::UInt8, cImgType::Float32, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_32F); }},
        {"UInt16ToFloat32", cImgType::UInt16, cImgType::Float32, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_32F); }},
        {"Float32ToUInt8", cImgType::Float32, cImgType::UInt8, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_8U, 127.5, 127.5); }},
        {"Float32ToSInt8", cImgType::Float32, cImgType::SInt8, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_8S, 127.5, -0.5); }},
        {"Float32ToSInt16", cImgType::Float32, cImgType::SInt16, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_16S, 32767.5, -0.5); }},
        {"Float32ToUInt16", cImgType::Float32, cImgType::UInt16, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_16U, 32767.5, 32767.5); }},
        {"Float32ToFloat32", cImgType::Float32, cImgType::Float32, false, true, 0, 0, 0, 1,
         [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_32F, 0.5, 0.5); }},
        {"Float64ToUInt8", cImgType::Float64, cImgType::UInt8, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_8U, 127.5, 127.5); }},
        {"SInt16ToUInt8", cImgType::SInt16, cImgType::UInt8, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_8U, 255.0 / 65535.0, 32768.0 * 255.0 / 65535.0); }},
        // Between integer types the source's range goes onto the target's;
        // a floating target keeps the source's values.
        {"UInt8ToSInt8", cImgType::UInt8, cImgType::SInt8, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_8S, 1.0, -128.0); }},
        {"SInt8ToUInt8", cImgType::SInt8, cImgType::UInt8, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_8U, 1.0, 128.0); }},
        {"UInt16ToSInt16", cImgType::UInt16, cImgType::SInt16, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_16S, 1.0, -32768.0); }},
        {"SInt16ToUInt16", cImgType::SInt16, cImgType::UInt16, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_16U, 1.0, 32768.0); }},
        {"SInt16ToFloat32", cImgType::SInt16, cImgType::Float32, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_32F); }},
        {"SInt32ToUInt8", cImgType::SInt32, cImgType::UInt8, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_8U, 255.0 / 4294967295.0, 2147483648.0 * 255.0 / 4294967295.0); }},
        {"SInt32ToFloat32", cImgType::SInt32, cImgType::Float32, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_32F); }},
        {"Float32ToFloat64", cImgType::Float32, cImgType::Float64, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_64F); }},
        {"Float64ToFloat32", cImgType::Float64, cImgType::Float32, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_32F); }},
        {"RGB24ToUInt8", cImgType::RGB24, cImgType::UInt8, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_RGB2GRAY); }},
        {"UInt8ToRGB24", cImgType::UInt8, cImgType::RGB24, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_GRAY2RGB); }},
        {"UInt8ToRGB32", cImgType::UInt8, cImgType::RGB32, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_GRAY2RGBA); }},
        {"RGB24ToRGB32", cImgType::RGB24, cImgType::RGB32, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_RGB2RGBA); }},
        {"RGB32ToRGB24", cImgType::RGB32, cImgType::RGB24, false, false, 0, 0, 0, 0,
         [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_RGBA2RGB); }},
    };
    return c;
}

// Counts pixel data only, without row padding: 8294400 bytes for UInt8 and 24883200 for RGB24.
size_t bytesOf(cImgType::ImageTypes t)
{
    const int depth = cvDepthOf(t);
    return size_t(kW) * kH * channelsOf(t) * CV_ELEM_SIZE1(depth);
}

// Ours, the OpenCV peer and a memcpy moving as many bytes as the conversion
// reads and writes together ((source + destination) / 2 each way), in turns.
void runCase(benchmark::State& state, const Case& c)
{
    const cImg src = frame(c.from);
    cMapObj params;
    // Without a range the map stays empty and the conversion gets no "inputRange" entry. The
    // clamped UInt16 case sets 1000 to 2000, matching the limits written into its peer.
    if (c.hasIn)
        params.setSubObject(new cDataValObj<cRange<double>>(cRange<double>(c.in0, c.in1), 0), QStringLiteral("inputRange"), true);
    // Used by the Float32 to Float32 case, whose target range 0 to 1 corresponds to its peer's 0.5
    // * v + 0.5.
    if (c.hasOut)
        params.setSubObject(new cDataValObj<cRange<double>>(cRange<double>(c.out0, c.out1), 0), QStringLiteral("outputRange"), true);
    // Both destinations are declared outside the timed lambdas and so persist between rounds.
    // OpenCV allocates d on the first call and keeps it while size and type stay the same.
    cImg dst;
    const cv::Mat s = asMat(src, c.from);
    cv::Mat d;
    // memcpy reads n bytes and writes n bytes, so half the sum makes its traffic equal the
    // conversion's. For UInt8 to UInt16 that is (8294400 + 16588800) / 2 = 12441600.
    const size_t n = (bytesOf(c.from) + bytesOf(c.to)) / 2;
    // Filling both buffers here touches their pages before timing starts, so the copies don't pay
    // for first-time page faults.
    std::vector<unsigned char> a(n, 1), b(n, 2);
    benchpeer::runInTurns(state, "vs OpenCV, in turns",
                          benchpeer::timedSide([&] {
                              src.convertTo(c.to, dst, &params);
                              // Makes the result count as used, so the compiler can't drop the
                              // work that produced it; the other two sides do the same.
                              benchmark::DoNotOptimize(dst.getConstLine<unsigned char>(0));
                          }),
                          {{"ratio", benchpeer::timedSide([&] {
                                c.peer(s, d);
                                benchmark::DoNotOptimize(d.data);
                            })},
                           {"of_memcpy", benchpeer::timedSide([&] {
                                std::memcpy(b.data(), a.data(), n);
                                benchmark::DoNotOptimize(b.data());
                            })}},
                          benchpeer::roundsWithSpread());
    // Counts source plus destination, the same total the memcpy side moves, so the reported speed
    // and of_memcpy share one basis.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytesOf(c.from) + bytesOf(c.to)));
}

} // namespace

int main(int argc, char** argv)
{
    // Set before any case runs, so it covers the peer and also the OpenCV calls made inside our
    // conversion.
    cv::setNumThreads(1);
    // The lambda keeps a reference to the list element, not a copy. Manual time means the row
    // reports the durations measured by the turn-taking helper instead of the whole loop, which
    // also contains the peer and the memcpy.
    for (const Case& c : cases())
        benchmark::RegisterBenchmark(("convert/" + c.name).c_str(), [&c](benchmark::State& s) { runCase(s, c); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    benchmark::Initialize(&argc, argv);
    // Initialize() removes the flags it knows from argv; whatever is left ends the program with 1
    // before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
