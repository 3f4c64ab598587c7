/*
 * Rebuilds one Float32 image from four wavelet sub-bands with the kit's inverse transform. Each
 * call checks the four inputs, builds a new specification from the taps and anchors that
 * refreshParams publishes, and writes into a new image. Only the work buffer is kept from call to
 * call.
 */
#include "pixcore/cWTInvFunctor.h"

#include "pixcore/cImg.h"

#include "../functorChecks.h"
#include "waveletFilters.h"

#include <ipp/ippi.h>

namespace {

const char* const kWhere = "cWTInvFunctor::operator ()";

} // namespace

cWTInvFunctor::cWTInvFunctor() : tapsLow(waveletFilters::defaultTaps()), tapsHigh(waveletFilters::defaultTaps())
{
    addSupportedInput(cImgType::Float32, 1);
}

cWTInvFunctor::~cWTInvFunctor() = default;

void cWTInvFunctor::refreshParams(cObj* params)
{
    waveletFilters::bind(params, tapsLow, tapsHigh, anchorLow, anchorHigh);
}

cImg cWTInvFunctor::operator()(const cImg& approx, const cImg& detailX, const cImg& detailY, const cImg& detailXY)
{
    // In pairs along the four: each image is valid before it is compared
    // with the one before it, and that one is then checked for its kind.
    functorChecks::checkImages(*this, approx, detailX, kWhere);
    functorChecks::checkImages(*this, detailX, detailY, kWhere);
    functorChecks::checkImages(*this, detailY, detailXY, kWhere);

    const IppiSize size = functorChecks::roiOf(approx);
    // The approximation alone sets both sizes. Sub-bands of 32 x 20 give a 64 x 40 result, while
    // the size handed to the kit stays 32 x 20.
    cImg result(cImgType::Float32, 2 * approx.getWidth(), 2 * approx.getHeight(), 1);
    // The filters point into the taps matrices, which must stay unchanged until the specification
    // is built.
    const waveletFilters::Filters f = waveletFilters::filtersOf(tapsLow, anchorLow, tapsHigh, anchorHigh);
    waveletFilters::cCallSpec<IppiWTInvSpec_32f_C1R> spec(f, ippiWTInvGetSize_32f, ippiWTInvInit_32f_C1R, workBuffer);
    checkIPPStatus(ippiWTInv_32f_C1R(approx.getConstPixel<Ipp32f>(0, 0), int(approx.getYPitch()), detailX.getConstPixel<Ipp32f>(0, 0),
                                     int(detailX.getYPitch()), detailY.getConstPixel<Ipp32f>(0, 0), int(detailY.getYPitch()),
                                     detailXY.getConstPixel<Ipp32f>(0, 0), int(detailXY.getYPitch()), size,
                                     result.getPixel<Ipp32f>(0, 0), int(result.getYPitch()), spec.get(), spec.work()));
    return result;
}
