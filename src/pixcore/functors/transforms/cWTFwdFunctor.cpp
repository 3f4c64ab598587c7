#include "pixcore/cWTFwdFunctor.h"

#include "pixcore/cImg.h"

#include "../functorChecks.h"
#include "waveletFilters.h"

#include <ipp/ippi.h>

#include <algorithm>

cWTFwdFunctor::cWTFwdFunctor() : tapsLow(waveletFilters::defaultTaps()), tapsHigh(waveletFilters::defaultTaps())
{
    addSupportedInput(cImgType::Float32, 1);
}

cWTFwdFunctor::~cWTFwdFunctor() = default;

void cWTFwdFunctor::refreshParams(cObj* params)
{
    waveletFilters::bind(params, tapsLow, tapsHigh, anchorLow, anchorHigh);
}

void cWTFwdFunctor::operator()(const cImg& input, cImg& approx, cImg& detailX, cImg& detailY, cImg& detailXY)
{
    functorChecks::checkImage(*this, input, "cWTFwdFunctor::operator ()");
    const waveletFilters::Filters f = waveletFilters::filtersOf(tapsLow, anchorLow, tapsHigh, anchorHigh);
    const int e = f.e();
    // A region narrower than the borders has no sub-band: 0, which the kit
    // refuses, rather than a negative size wrapping to a huge image.
    const int width = std::max(0, (int(input.getWidth()) - e - f.f()) / 2);
    const int height = std::max(0, (int(input.getHeight()) - e - f.f()) / 2);
    for (cImg* band : {&approx, &detailX, &detailY, &detailXY})
        *band = cImg(cImgType::Float32, unsigned(width), unsigned(height), 1);
    waveletFilters::cCallSpec<IppiWTFwdSpec_32f_C1R> spec(f, ippiWTFwdGetSize_32f, ippiWTFwdInit_32f_C1R, workBuffer);
    // The region starts e columns right of and e rows below the first pixel;
    // the kit reads back to the first pixel from there. Without sub-bands
    // the kit refuses the size, and the region stays at the first pixel.
    const int offset = width > 0 && height > 0 ? std::max(e, 0) : 0;
    const std::ptrdiff_t step = std::ptrdiff_t(input.getYPitch());
    const Ipp32f* first =
        reinterpret_cast<const Ipp32f*>(reinterpret_cast<const char*>(input.getConstPixel<Ipp32f>(0, 0)) + step * offset) + offset;
    checkIPPStatus(ippiWTFwd_32f_C1R(first, int(step), approx.getPixel<Ipp32f>(0, 0), int(approx.getYPitch()),
                                     detailX.getPixel<Ipp32f>(0, 0), int(detailX.getYPitch()), detailY.getPixel<Ipp32f>(0, 0),
                                     int(detailY.getYPitch()), detailXY.getPixel<Ipp32f>(0, 0), int(detailXY.getYPitch()),
                                     IppiSize{width, height}, spec.get(), spec.work()));
}
