/*
 * Converts RGB bytes to a four-channel Float32 image of C, M, Y and K. operator () checks the
 * input, makes the result and passes rgbToCmyk to the strip runner, which calls it for parts of
 * the image; the template argument is the source's bytes per pixel.
 */
#include "pixcore/cConvertRGBToCMYKFunctor.h"

#include "pixcore/cImg.h"
#include "pixcore/runStripParallel.h"

#include "stripConversion.h"
#include "../functorChecks.h"

#include <algorithm>

namespace {

const char* const kWhere = "cConvertRGBToCMYKFunctor::operator ()";

// The kit's primitive shape, so that the strip runner can divide it. Single
// precision throughout; a black pixel, where the formula divides 0 by 0,
// gives C = M = Y = 0 and K = 1.
template <int Channels>
IppStatus rgbToCmyk(const Ipp8u* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi)
{
    // Steps count bytes, so the float row pointer is advanced through Ipp8u. The ptrdiff_t cast
    // keeps the row offset of a large image from overflowing int.
    for (int y = 0; y < roi.height; ++y) {
        const Ipp8u* s = src + static_cast<std::ptrdiff_t>(srcStep) * y;
        Ipp32f* d = reinterpret_cast<Ipp32f*>(reinterpret_cast<Ipp8u*>(dst) + static_cast<std::ptrdiff_t>(dstStep) * y);
        for (int x = 0; x < roi.width; ++x, s += Channels, d += 4) {
            const float r = float(s[0] / 255.0), g = float(s[1] / 255.0), b = float(s[2] / 255.0);
            // K is what the brightest channel lacks, and m is that channel again. Bytes 51, 102,
            // 204 give 0.2, 0.4, 0.8, so K = 0.2, C = 0.6 / 0.8 = 0.75, M = 0.5 and Y = 0.
            const float k = 1.0f - std::max(std::max(r, g), b);
            const float m = 1.0f - k;
            // The exact comparison is enough: m is 0 when all three bytes are 0, while a brightest
            // byte of 1 already gives about 0.004.
            const bool black = m == 0.0f;
            d[0] = black ? 0.0f : (m - r) / m;
            d[1] = black ? 0.0f : (m - g) / m;
            d[2] = black ? 0.0f : (m - b) / m;
            d[3] = k;
        }
    }
    return ippStsNoErr;
}

} // namespace

cConvertRGBToCMYKFunctor::cConvertRGBToCMYKFunctor()
{
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cConvertRGBToCMYKFunctor::~cConvertRGBToCMYKFunctor() = default;

void cConvertRGBToCMYKFunctor::refreshParams(cObj* params) { stripConversion::bindNumThreads(params, numThreads); }

cImg cConvertRGBToCMYKFunctor::operator()(const cImg& input) const
{
    functorChecks::checkImage(*this, input, kWhere);
    cImg result(cImgType::Float32, input.getWidth(), input.getHeight(), 4);
    result.setRange(0, 1);
    // Both forms write four floats per pixel; they differ in the source stride, and the fourth
    // byte of RGB32 is not read.
    const IppStatus status = input.getNumChannels() == 3 ? runStripParallel(input, result, numThreads, rgbToCmyk<3>)
                                                         : runStripParallel(input, result, numThreads, rgbToCmyk<4>);
    functorChecks::checkStatus(status, kWhere);
    return result;
}
