/*
 * Marks small speckles in one-channel images through IPP, overwriting their pixels with
 * speckleVal. The in-place overload checks the image, asks IPP for the scratch size, grows the
 * member workBuffer to fit and picks the primitive for the pixel type. The const overload runs the
 * same path on a copy. Since workBuffer is shared by successive calls, one functor object serves
 * one call at a time.
 */
#include "pixcore/blobMarkingFunctor.h"

#include "pixcore/cImg.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"

using namespace filterSupport;
using functorChecks::saturateConstant;

namespace {
const char* const kWhere = "cMarkSpecklesFunctor::operator ()";
}

cMarkSpecklesFunctor::cMarkSpecklesFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cMarkSpecklesFunctor::~cMarkSpecklesFunctor() = default;

void cMarkSpecklesFunctor::refreshParams(cObj* params)
{
    bindValue(params, speckleVal, QStringLiteral("speckleVal"));
    bindValue(params, maxSpeckleSize, QStringLiteral("maxSpeckleSize"));
    bindValue(params, maxPixelDiff, QStringLiteral("maxPixelDiff"));
}

void cMarkSpecklesFunctor::operator()(cImg& img)
{
    functorChecks::checkImage(*this, img, kWhere);
    const IppiSize roi = functorChecks::roiOf(img);
    int size = 0;
    ippiMarkSpecklesGetBufferSize(roi, dataTypeOf(img), 1, &size);
    if (size <= 0)
        return;
    // The buffer only grows, so later calls on images that need no more scratch reuse the same
    // memory.
    if (size > workBuffer.size())
        workBuffer.resize(size);
    Ipp8u* buffer = workBuffer.data();
    IppStatus status = ippStsNoErr;
    switch (img.getImgType()->getTypeId()) {
    // The constants are held to the pixel type's range, so a speckleVal of 300 is written as 255
    // here.
    case cImgType::UInt8:
        status = ippiMarkSpeckles_8u_C1IR(firstOf<Ipp8u>(img), stepOf(img), roi, saturateConstant<Ipp8u>(speckleVal), maxSpeckleSize,
                                          saturateConstant<Ipp8u>(maxPixelDiff), ippiNormL1, buffer);
        break;
    case cImgType::UInt16:
        status = ippiMarkSpeckles_16u_C1IR(firstOf<Ipp16u>(img), stepOf(img), roi, saturateConstant<Ipp16u>(speckleVal),
                                           maxSpeckleSize, saturateConstant<Ipp16u>(maxPixelDiff), ippiNormL1, buffer);
        break;
    case cImgType::SInt16:
        status = ippiMarkSpeckles_16s_C1IR(firstOf<Ipp16s>(img), stepOf(img), roi, saturateConstant<Ipp16s>(speckleVal),
                                           maxSpeckleSize, saturateConstant<Ipp16s>(maxPixelDiff), ippiNormL1, buffer);
        break;
    // Float32 is the one registered type left for this branch; speckleVal goes in unconverted.
    default:
        status = ippiMarkSpeckles_32f_C1IR(firstOf<Ipp32f>(img), stepOf(img), roi, speckleVal, maxSpeckleSize, float(maxPixelDiff),
                                           ippiNormL1, buffer);
        break;
    }
    functorChecks::checkStatus(status, kWhere);
}

// The copy is non-const, so the inner call picks the in-place overload; a const copy would call
// this one again without end.
cImg cMarkSpecklesFunctor::operator()(const cImg& img)
{
    // The first write detaches the copy from the caller's pixels.
    cImg copy(img);
    (*this)(copy);
    return copy;
}
