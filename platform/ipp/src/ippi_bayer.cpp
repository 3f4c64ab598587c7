// Entry points of the Bayer family: the bilinear conversion of
// cfabilinear.h and the adaptive demosaicing of demosaic.h.
#include "bayer.h"
#include "cfabilinear.h"
#include "demosaic.h"
#include "wide.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Forwards the Bayer conversions to two templates, cfa::cfaToRgb and ahd::demosaic, which take the
// sample type from the pointers and get the grid as a plain int. The cast keeps the enum's value
// as it is, so a value outside the enum reaches the template unchanged.
IppStatus ippiCFAToRGB_8u_C1C3R(const Ipp8u* pSrc, IppiRect srcRoi, IppiSize srcSize, int srcStep, Ipp8u* pDst, int dstStep, IppiBayerGrid grid, int interpolation) { return cfa::cfaToRgb(pSrc, srcRoi, srcSize, srcStep, pDst, dstStep, int(grid), interpolation); }
IppStatus ippiCFAToRGB_16u_C1C3R(const Ipp16u* pSrc, IppiRect srcRoi, IppiSize srcSize, int srcStep, Ipp16u* pDst, int dstStep, IppiBayerGrid grid, int interpolation) { return cfa::cfaToRgb(pSrc, srcRoi, srcSize, srcStep, pDst, dstStep, int(grid), interpolation); }
// The work image pTmp belongs to the caller and has the source's sample type, with its own step
// beside it.
IPP_WIDE IppStatus ippiDemosaicAHD_8u_C1C3R(const Ipp8u* pSrc, IppiRect srcRoi, IppiSize srcSize, int srcStep, Ipp8u* pDst, int dstStep, IppiBayerGrid grid, Ipp8u* pTmp, int tmpStep) { return ahd::demosaic(pSrc, srcRoi, srcSize, srcStep, pDst, dstStep, int(grid), pTmp, tmpStep); }
IPP_WIDE IppStatus ippiDemosaicAHD_16u_C1C3R(const Ipp16u* pSrc, IppiRect srcRoi, IppiSize srcSize, int srcStep, Ipp16u* pDst, int dstStep, IppiBayerGrid grid, Ipp16u* pTmp, int tmpStep) { return ahd::demosaic(pSrc, srcRoi, srcSize, srcStep, pDst, dstStep, int(grid), pTmp, tmpStep); }
