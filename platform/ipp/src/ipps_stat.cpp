// Entry points of the statistics family. Only the integer sums take the
// wide build: their result is exact in any order, while a floating sum
// would round differently with a different vector width.
#include "stat.h"
#include "wide.h"

#include <ipp/ipps.h>

using namespace ippkit;

// Gives the statistics functions their C entry points, each forwarding to a template that returns
// the status. Sums, means and deviations have a template each, while the minimum and maximum forms
// share extremes, or extremeAbs for magnitudes, with template arguments choosing what is searched
// and whether positions are wanted. No state is kept between calls, so they can come in any order.
// By the library's Sfs convention a scaled result is multiplied by 2^-scaleFactor: a sum of 1000
// with factor 3 is stored as 125.
IPP_WIDE IppStatus ippsSum_32s_Sfs(const Ipp32s* pSrc, int len, Ipp32s* pSum, int scaleFactor) { return sumSfs(pSrc, len, pSum, scaleFactor); }
// The hint has no name because it is not used: the fast and accurate hints give the same result
// here.
IppStatus ippsSum_32f(const Ipp32f* pSrc, int len, Ipp32f* pSum, IppHintAlgorithm) { return sum(pSrc, len, pSum); }
IppStatus ippsSum_64f(const Ipp64f* pSrc, int len, Ipp64f* pSum) { return sum(pSrc, len, pSum); }

IPP_WIDE IppStatus ippsMean_32s_Sfs(const Ipp32s* pSrc, int len, Ipp32s* pMean, int scaleFactor) { return meanSfs(pSrc, len, pMean, scaleFactor); }
IppStatus ippsMean_32f(const Ipp32f* pSrc, int len, Ipp32f* pMean, IppHintAlgorithm) { return mean(pSrc, len, pMean); }
IppStatus ippsMean_64f(const Ipp64f* pSrc, int len, Ipp64f* pMean) { return mean(pSrc, len, pMean); }

IppStatus ippsStdDev_32f(const Ipp32f* pSrc, int len, Ipp32f* pStdDev, IppHintAlgorithm) { return stdDev(pSrc, len, pStdDev); }
IppStatus ippsStdDev_64f(const Ipp64f* pSrc, int len, Ipp64f* pStdDev) { return stdDev(pSrc, len, pStdDev); }

// The outputs of extremes are ordered minimum, its index, maximum, its index. Those the template
// arguments do not ask for are passed as nullptr, so the arguments and the pointers must change
// together.
IppStatus ippsMin_32s(const Ipp32s* pSrc, int len, Ipp32s* pMin) { return extremes<Ipp32s, kMin, false>(pSrc, len, pMin, nullptr, nullptr, nullptr); }
IppStatus ippsMin_32f(const Ipp32f* pSrc, int len, Ipp32f* pMin) { return extremes<Ipp32f, kMin, false>(pSrc, len, pMin, nullptr, nullptr, nullptr); }
IppStatus ippsMin_64f(const Ipp64f* pSrc, int len, Ipp64f* pMin) { return extremes<Ipp64f, kMin, false>(pSrc, len, pMin, nullptr, nullptr, nullptr); }
// The result goes in the third output place; in the first it would still compile, as both have the
// same pointer type, but would not match kMax.
IppStatus ippsMax_32s(const Ipp32s* pSrc, int len, Ipp32s* pMax) { return extremes<Ipp32s, kMax, false>(pSrc, len, nullptr, nullptr, pMax, nullptr); }
IppStatus ippsMax_32f(const Ipp32f* pSrc, int len, Ipp32f* pMax) { return extremes<Ipp32f, kMax, false>(pSrc, len, nullptr, nullptr, pMax, nullptr); }
IppStatus ippsMax_64f(const Ipp64f* pSrc, int len, Ipp64f* pMax) { return extremes<Ipp64f, kMax, false>(pSrc, len, nullptr, nullptr, pMax, nullptr); }

// The true argument asks for the position too, which is why pIndx takes the place that is nullptr
// in the plain minimum.
IppStatus ippsMinIndx_32s(const Ipp32s* pSrc, int len, Ipp32s* pMin, int* pIndx) { return extremes<Ipp32s, kMin, true>(pSrc, len, pMin, pIndx, nullptr, nullptr); }
IppStatus ippsMinIndx_32f(const Ipp32f* pSrc, int len, Ipp32f* pMin, int* pIndx) { return extremes<Ipp32f, kMin, true>(pSrc, len, pMin, pIndx, nullptr, nullptr); }
IppStatus ippsMinIndx_64f(const Ipp64f* pSrc, int len, Ipp64f* pMin, int* pIndx) { return extremes<Ipp64f, kMin, true>(pSrc, len, pMin, pIndx, nullptr, nullptr); }
IppStatus ippsMaxIndx_32s(const Ipp32s* pSrc, int len, Ipp32s* pMax, int* pIndx) { return extremes<Ipp32s, kMax, true>(pSrc, len, nullptr, nullptr, pMax, pIndx); }
IppStatus ippsMaxIndx_32f(const Ipp32f* pSrc, int len, Ipp32f* pMax, int* pIndx) { return extremes<Ipp32f, kMax, true>(pSrc, len, nullptr, nullptr, pMax, pIndx); }
IppStatus ippsMaxIndx_64f(const Ipp64f* pSrc, int len, Ipp64f* pMax, int* pIndx) { return extremes<Ipp64f, kMax, true>(pSrc, len, nullptr, nullptr, pMax, pIndx); }

// kBoth gets both extremes from one call, with the two index places left empty.
IppStatus ippsMinMax_32s(const Ipp32s* pSrc, int len, Ipp32s* pMin, Ipp32s* pMax) { return extremes<Ipp32s, kBoth, false>(pSrc, len, pMin, nullptr, pMax, nullptr); }
IppStatus ippsMinMax_32f(const Ipp32f* pSrc, int len, Ipp32f* pMin, Ipp32f* pMax) { return extremes<Ipp32f, kBoth, false>(pSrc, len, pMin, nullptr, pMax, nullptr); }
IppStatus ippsMinMax_64f(const Ipp64f* pSrc, int len, Ipp64f* pMin, Ipp64f* pMax) { return extremes<Ipp64f, kBoth, false>(pSrc, len, pMin, nullptr, pMax, nullptr); }
IppStatus ippsMinMaxIndx_32s(const Ipp32s* pSrc, int len, Ipp32s* pMin, int* pMinIndx, Ipp32s* pMax, int* pMaxIndx) { return extremes<Ipp32s, kBoth, true>(pSrc, len, pMin, pMinIndx, pMax, pMaxIndx); }
IppStatus ippsMinMaxIndx_32f(const Ipp32f* pSrc, int len, Ipp32f* pMin, int* pMinIndx, Ipp32f* pMax, int* pMaxIndx) { return extremes<Ipp32f, kBoth, true>(pSrc, len, pMin, pMinIndx, pMax, pMaxIndx); }
IppStatus ippsMinMaxIndx_64f(const Ipp64f* pSrc, int len, Ipp64f* pMin, int* pMinIndx, Ipp64f* pMax, int* pMaxIndx) { return extremes<Ipp64f, kBoth, true>(pSrc, len, pMin, pMinIndx, pMax, pMaxIndx); }

// The magnitude forms take the wide build as well: they work on integers, so the vector width
// cannot change a rounding.
IPP_WIDE IppStatus ippsMinAbs_32s(const Ipp32s* pSrc, int len, Ipp32s* pMinAbs) { return extremeAbs<kMin, false>(pSrc, len, pMinAbs, nullptr); }
IPP_WIDE IppStatus ippsMaxAbs_32s(const Ipp32s* pSrc, int len, Ipp32s* pMaxAbs) { return extremeAbs<kMax, false>(pSrc, len, pMaxAbs, nullptr); }
IPP_WIDE IppStatus ippsMinAbsIndx_32s(const Ipp32s* pSrc, int len, Ipp32s* pMinAbs, int* pIndx) { return extremeAbs<kMin, true>(pSrc, len, pMinAbs, pIndx); }
IPP_WIDE IppStatus ippsMaxAbsIndx_32s(const Ipp32s* pSrc, int len, Ipp32s* pMaxAbs, int* pIndx) { return extremeAbs<kMax, true>(pSrc, len, pMaxAbs, pIndx); }

// Both bounds have the same type, so swapping them would compile unnoticed. One count is written
// for the whole array, and as it cannot exceed len it fits an int.
IppStatus ippsCountInRange_32s(const Ipp32s* pSrc, int len, int* pCounts, Ipp32s lowerBound, Ipp32s upperBound) { return countInRange(pSrc, len, pCounts, lowerBound, upperBound); }
