// Entry points of the mean and standard deviation family.
#include "moments.h"
#include "wide.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Computes the mean and the standard deviation of one channel over a region, optionally only where
// a mask selects pixels. The entries all forward to meanStdDev, where a null mask with step 0
// means the whole region counts, and coi counts channels from 1, so single-channel entries pass 1.
IPP_WIDE IppStatus ippiMean_StdDev_8u_C1R(const Ipp8u* s, int ss, IppiSize r, Ipp64f* m, Ipp64f* d) { return meanStdDev<Ipp8u, 1>(s, ss, nullptr, 0, r, 1, m, d); }
IPP_WIDE IppStatus ippiMean_StdDev_16u_C1R(const Ipp16u* s, int ss, IppiSize r, Ipp64f* m, Ipp64f* d) { return meanStdDev<Ipp16u, 1>(s, ss, nullptr, 0, r, 1, m, d); }
IPP_WIDE IppStatus ippiMean_StdDev_32f_C1R(const Ipp32f* s, int ss, IppiSize r, Ipp64f* m, Ipp64f* d) { return meanStdDev<Ipp32f, 1>(s, ss, nullptr, 0, r, 1, m, d); }
IPP_WIDE IppStatus ippiMean_StdDev_8u_C3CR(const Ipp8u* s, int ss, IppiSize r, int coi, Ipp64f* m, Ipp64f* d) { return meanStdDev<Ipp8u, 3>(s, ss, nullptr, 0, r, coi, m, d); }
// The mask is tested here because meanStdDev would take a null one as a request without a mask and
// return figures for the whole region instead of an error.
IPP_WIDE IppStatus ippiMean_StdDev_8u_C1MR(const Ipp8u* s, int ss, const Ipp8u* k, int ks, IppiSize r, Ipp64f* m, Ipp64f* d) { return k ? meanStdDev<Ipp8u, 1>(s, ss, k, ks, r, 1, m, d) : ippStsNullPtrErr; }
IPP_WIDE IppStatus ippiMean_StdDev_16u_C1MR(const Ipp16u* s, int ss, const Ipp8u* k, int ks, IppiSize r, Ipp64f* m, Ipp64f* d) { return k ? meanStdDev<Ipp16u, 1>(s, ss, k, ks, r, 1, m, d) : ippStsNullPtrErr; }
IPP_WIDE IppStatus ippiMean_StdDev_32f_C1MR(const Ipp32f* s, int ss, const Ipp8u* k, int ks, IppiSize r, Ipp64f* m, Ipp64f* d) { return k ? meanStdDev<Ipp32f, 1>(s, ss, k, ks, r, 1, m, d) : ippStsNullPtrErr; }
IPP_WIDE IppStatus ippiMean_StdDev_8u_C3CMR(const Ipp8u* s, int ss, const Ipp8u* k, int ks, IppiSize r, int coi, Ipp64f* m, Ipp64f* d) { return k ? meanStdDev<Ipp8u, 3>(s, ss, k, ks, r, coi, m, d) : ippStsNullPtrErr; }
