/*
 * Turns a one-channel Bayer image into RGB24 with a single kit call over the whole image. Bytes go
 * straight into the result, while 16-bit input passes through m_work, is divided there and is then
 * narrowed. Each stage's status is checked before the next stage starts.
 */
#include "pixcore/cCFAToRGBFunctor.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"
#include "bayerSupport.h"

#include <ipp/ippi.h>

namespace {
const char* const kWhere = "cCFAToRGBFunctor::operator ()";
}

cCFAToRGBFunctor::cCFAToRGBFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
}

cCFAToRGBFunctor::~cCFAToRGBFunctor() = default;

void cCFAToRGBFunctor::refreshParams(cObj* params)
{
    filterSupport::bindEnum<cBayerPatternFunctor>(params, pattern, QStringLiteral("pattern"), "EPattern");
    filterSupport::bindValue(params, uint16UsedBits, QStringLiteral("uint16UsedBits"));
}

cImg cCFAToRGBFunctor::operator()(const cImg& input)
{
    functorChecks::checkImage(*this, input, kWhere);
    cImg result(cImgType::RGB24, input.getWidth(), input.getHeight(), 1);
    const IppiBayerGrid grid = bayerSupport::gridOf(pattern);
    const IppiSize size = functorChecks::roiOf(input);
    const IppiRect whole{0, 0, size.width, size.height};
    const int step = int(input.getYPitch());
    if (input.getImgType()->getTypeId() == cImgType::UInt8) {
        functorChecks::checkStatus(ippiCFAToRGB_8u_C1C3R(input.getConstPixel<Ipp8u>(0, 0), whole, size, step,
                                                         result.getPixel<Ipp8u>(0, 0), int(result.getYPitch()), grid, 0),
                                   kWhere);
        return result;
    }
    // m_work outlives the call and is reused for images of the same size, so two 16-bit calls on
    // one functor object must not overlap.
    bayerSupport::keepWorkImage(m_work, input);
    Ipp16u* work = m_work.getPixel<Ipp16u>(0, 0);
    const int workStep = int(m_work.getYPitch());
    functorChecks::checkStatus(
        ippiCFAToRGB_16u_C1C3R(input.getConstPixel<Ipp16u>(0, 0), whole, size, step, work, workStep, grid, 0), kWhere);
    // Dividing comes before narrowing, because toBytes clamps everything above 255 to 255 and
    // would flatten undivided values.
    functorChecks::checkStatus(bayerSupport::scaleRows(work, workStep, size, uint16UsedBits), kWhere);
    functorChecks::checkStatus(bayerSupport::toBytes(m_work, result), kWhere);
    return result;
}
