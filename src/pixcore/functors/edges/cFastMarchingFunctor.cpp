/*
 * Runs IPP's fast marching method on an 8-bit one-channel image and returns the distances as a
 * Float32 image. The kit first names the working memory it needs for the region, then computes
 * into the result with the configured radius.
 */
#include "pixcore/cFastMarchingFunctor.h"

#include "pixcore/cImg.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"

using namespace filterSupport;

namespace {
const char* const kWhere = "cFastMarchingFunctor::operator ()";
}

cFastMarchingFunctor::cFastMarchingFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
}

void cFastMarchingFunctor::refreshParams(cObj* params)
{
    bindValue(params, radius, QStringLiteral("radius"));
}

cImg cFastMarchingFunctor::operator()(const cImg& img)
{
    functorChecks::checkImage(*this, img, kWhere);
    cImg result = newLike(img, cImgType::Float32);
    const IppiSize roi = functorChecks::roiOf(result);
    int size = 0;
    functorChecks::checkStatus(ippiFastMarchingGetBufferSize_8u32f_C1R(roi, &size), kWhere);
    // The buffer outlives the call and only grows here, so later calls on images no larger can
    // reuse it. Two calls at once on one object would write into the same memory.
    if (size > buffer.size())
        buffer.resize(size);
    functorChecks::checkStatus(ippiFastMarching_8u32f_C1R(firstOf<Ipp8u>(img), stepOf(img), firstOf<Ipp32f>(result), stepOf(result),
                                                          roi, radius, buffer.data()),
                               kWhere);
    return result;
}
