/*
 * Flood-fills a one-channel image from a seed point, in place or on a deep copy. The pixel type
 * decides which table of IPP primitives is used and how newVal, minDelta and maxDelta are
 * converted; floodFill::fill then reads mode, connectivity and seed from the functor and makes the
 * call.
 */
#include "pixcore/cFloodfillFunctor.h"

#include "pixcore/cImg.h"

#include "basecore/cRect.h"

#include "floodFill.h"

using functorChecks::saturateConstant;

namespace {
const char* const kWhere = "cFloodfillFunctor::operator ()";
}

cFloodfillFunctor::cFloodfillFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cFloodfillFunctor::~cFloodfillFunctor() = default;

void cFloodfillFunctor::refreshParams(cObj* params)
{
    floodFill::bind<cFloodfillFunctor, float>(params, *this);
}

void cFloodfillFunctor::operator()(cImg& img)
{
    functorChecks::checkImage(*this, img, kWhere);
    switch (img.getImgType()->getTypeId()) {
    case cImgType::UInt8: {
        // The table is built once, on the first UInt8 call, and holds the six primitives of this
        // pixel type.
        static const floodFill::Primitives<Ipp8u, Ipp8u> p = FLOODFILL_PRIMITIVES(8u_C1IR);
        floodFill::fill(*this, img, saturateConstant<Ipp8u>(newVal), saturateConstant<Ipp8u>(minDelta),
                        saturateConstant<Ipp8u>(maxDelta), p, workBuffer, kWhere);
        break;
    }
    case cImgType::UInt16: {
        static const floodFill::Primitives<Ipp16u, Ipp16u> p = FLOODFILL_PRIMITIVES(16u_C1IR);
        floodFill::fill(*this, img, saturateConstant<Ipp16u>(newVal), saturateConstant<Ipp16u>(minDelta),
                        saturateConstant<Ipp16u>(maxDelta), p, workBuffer, kWhere);
        break;
    }
    default: {
        static const floodFill::Primitives<Ipp32f, Ipp32f> p = FLOODFILL_PRIMITIVES(32f_C1IR);
        // The parameters are bound as float, so they match Ipp32f pixels and need no saturation.
        floodFill::fill(*this, img, newVal, minDelta, maxDelta, p, workBuffer, kWhere);
        break;
    }
    }
}

cImg cFloodfillFunctor::operator()(const cImg& src)
{
    functorChecks::checkImage(*this, src, kWhere);
    cImg copy(src, true, cRect<int>());
    (*this)(copy);
    return copy;
}
