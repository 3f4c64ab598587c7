/*
 * Computes for each pixel of an 8-bit one-channel image the distance to its nearest zero pixel,
 * using IPP's distance transform. The call checks the image, reads the mask size, norm and output
 * type, fetches the metrics for that mask and norm, and runs the transform with them. The output
 * type decides both the result's pixel type and whether the metrics are floats or integers.
 */
#include "pixcore/cDistanceTransformFunctor.h"

#include "pixcore/cImg.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"

using namespace filterSupport;

namespace {
const char* const kWhere = "cDistanceTransformFunctor::operator ()";
}

cDistanceTransformFunctor::cDistanceTransformFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
}

void cDistanceTransformFunctor::refreshParams(cObj* params)
{
    bindEnum<cDistanceTransformFunctor>(params, maskSize, QStringLiteral("maskSize"), "EMaskSize");
    bindEnum<cDistanceTransformFunctor>(params, outputType, QStringLiteral("outputType"), "EOutputType");
}

cImg cDistanceTransformFunctor::operator()(const cImg& img)
{
    functorChecks::checkImage(*this, img, kWhere);
    const int mask = valueOf<cDistanceTransformFunctor>(maskSize, "EMaskSize", MaskSize3x3);
    const auto normType = IppiNorm(valueOf<cDistanceTransformFunctor>(norm, "ENorm", NormL1));
    const int output = valueOf<cDistanceTransformFunctor>(outputType, "EOutputType", Float32);
    // This choice and the branches below must agree, because the result is written through a
    // pointer of the chosen function's pixel type. UInt16, for example, gives a UInt16 image,
    // integer metrics and an 8u16u function; a value that is neither Float32 nor UInt16 ends as
    // UInt8 in both places.
    const cImgType::ImageTypes type = output == Float32 ? cImgType::Float32 : output == UInt16 ? cImgType::UInt16 : cImgType::UInt8;
    cImg result = newLike(img, type);
    const int kernel = mask == MaskSize3x3 ? 3 : 5;
    const IppiSize roi = functorChecks::roiOf(img);
    const Ipp8u* src = firstOf<Ipp8u>(img);
    IppStatus status = ippStsNoErr;
    if (output == Float32) {
        // The kit fills two metrics for a 3x3 mask and three for a 5x5 one, so four entries hold
        // either.
        Ipp32f metrics[4] = {};
        functorChecks::checkStatus(ippiGetDistanceTransformMask_32f(kernel, normType, metrics), kWhere);
        status = (kernel == 3 ? ippiDistanceTransform_3x3_8u32f_C1R : ippiDistanceTransform_5x5_8u32f_C1R)(
            src, stepOf(img), firstOf<Ipp32f>(result), stepOf(result), roi, metrics);
    } else {
        Ipp32s metrics[4] = {};
        functorChecks::checkStatus(ippiGetDistanceTransformMask_32s(kernel, normType, metrics), kWhere);
        if (output == UInt16)
            status = (kernel == 3 ? ippiDistanceTransform_3x3_8u16u_C1R : ippiDistanceTransform_5x5_8u16u_C1R)(
                src, stepOf(img), firstOf<Ipp16u>(result), stepOf(result), roi, metrics);
        else
            status = (kernel == 3 ? ippiDistanceTransform_3x3_8u_C1R : ippiDistanceTransform_5x5_8u_C1R)(
                src, stepOf(img), firstOf<Ipp8u>(result), stepOf(result), roi, metrics);
    }
    functorChecks::checkStatus(status, kWhere);
    return result;
}
