/*
 * Reduces a 24-bit colour image, such as a colour gradient, to one 8-bit channel with IPP, where
 * the chosen norm decides how a pixel's three values combine into one.
 */
#include "pixcore/cGradientColorToGrayFunctor.h"

#include "pixcore/cImg.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"

using namespace filterSupport;

namespace {
const char* const kWhere = "cGradientColorToGrayFunctor::operator ()";
}

cGradientColorToGrayFunctor::cGradientColorToGrayFunctor()
{
    addSupportedInput(cImgType::RGB24, 3);
}

void cGradientColorToGrayFunctor::refreshParams(cObj* params)
{
    bindEnum<cGradientColorToGrayFunctor>(params, norm, QStringLiteral("norm"), "ENorm");
}

cImg cGradientColorToGrayFunctor::operator()(const cImg& src)
{
    functorChecks::checkImage(*this, src, kWhere);
    const auto normType = IppiNorm(valueOf<cGradientColorToGrayFunctor>(norm, "ENorm", ippiNormL1));
    // The result has one channel where the source has three, so its layout is spelled out here.
    // The C3C1 function reads three bytes and writes one for each pixel.
    cImg result(cImgType::UInt8, src.getWidth(), src.getHeight(), 1);
    functorChecks::checkStatus(ippiGradientColorToGray_8u_C3C1R(firstOf<Ipp8u>(src), stepOf(src), firstOf<Ipp8u>(result),
                                                                stepOf(result), functorChecks::roiOf(src), normType),
                               kWhere);
    return result;
}
