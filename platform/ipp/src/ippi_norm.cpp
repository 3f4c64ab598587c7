// Entry points of the norm family.
#include "norm.h"
#include "wide.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Computes the Inf, L1 or L2 norm of an image, or of the difference of two images, as Ipp64f. The
// entries forward to normOne for a single channel, normChannels for a result per channel and
// normOfInterest for one masked channel out of three. Null pointers with step 0 stand for an
// absent second image or mask, so the entries that require one test it before calling normOne or
// normChannels. NormKind selects the norm: for the pixels 3 and 4, Inf is 4, L1 is 7 and L2 is 5.
IPP_WIDE IppStatus ippiNorm_Inf_8u_C1R(const Ipp8u* s, int ss, IppiSize r, Ipp64f* v) { return normOne<Ipp8u>(NormKind::Inf, s, ss, nullptr, 0, nullptr, 0, r, v); }
IPP_WIDE IppStatus ippiNorm_Inf_16u_C1R(const Ipp16u* s, int ss, IppiSize r, Ipp64f* v) { return normOne<Ipp16u>(NormKind::Inf, s, ss, nullptr, 0, nullptr, 0, r, v); }
// The largest magnitude of Ipp16s is 32768, from -32768, and does not fit the pixel type itself,
// though it is exact in the Ipp64f result.
IPP_WIDE IppStatus ippiNorm_Inf_16s_C1R(const Ipp16s* s, int ss, IppiSize r, Ipp64f* v) { return normOne<Ipp16s>(NormKind::Inf, s, ss, nullptr, 0, nullptr, 0, r, v); }
// Float entries stand without IPP_WIDE in this family, as do the C3 and C4 ones; only the
// single-channel integer entries carry it.
IppStatus ippiNorm_Inf_32f_C1R(const Ipp32f* s, int ss, IppiSize r, Ipp64f* v) { return normOne<Ipp32f>(NormKind::Inf, s, ss, nullptr, 0, nullptr, 0, r, v); }
// v receives three separate norms, not one over all channels: pixels (1, 5, 2) and (3, 4, 0) give
// (3, 5, 2).
IppStatus ippiNorm_Inf_8u_C3R(const Ipp8u* s, int ss, IppiSize r, Ipp64f v[3]) { return normChannels<3>(NormKind::Inf, s, ss, nullptr, 0, r, v); }
IppStatus ippiNorm_Inf_8u_C4R(const Ipp8u* s, int ss, IppiSize r, Ipp64f v[4]) { return normChannels<4>(NormKind::Inf, s, ss, nullptr, 0, r, v); }
// Without the test a null k would reach normOne as "no mask" and yield the norm of the whole image
// in place of an error. The mask goes after the second image's pointer and step, which are null
// and 0 here.
IPP_WIDE IppStatus ippiNorm_Inf_8u_C1MR(const Ipp8u* s, int ss, const Ipp8u* k, int ks, IppiSize r, Ipp64f* v) { return k ? normOne<Ipp8u>(NormKind::Inf, s, ss, nullptr, 0, k, ks, r, v) : ippStsNullPtrErr; }
IPP_WIDE IppStatus ippiNorm_Inf_16u_C1MR(const Ipp16u* s, int ss, const Ipp8u* k, int ks, IppiSize r, Ipp64f* v) { return k ? normOne<Ipp16u>(NormKind::Inf, s, ss, nullptr, 0, k, ks, r, v) : ippStsNullPtrErr; }
IppStatus ippiNorm_Inf_32f_C1MR(const Ipp32f* s, int ss, const Ipp8u* k, int ks, IppiSize r, Ipp64f* v) { return k ? normOne<Ipp32f>(NormKind::Inf, s, ss, nullptr, 0, k, ks, r, v) : ippStsNullPtrErr; }
// coi picks the channel to measure, and the one mask byte per pixel applies to it. k is passed on
// untested, so a null mask is for normOfInterest to judge.
IppStatus ippiNorm_Inf_8u_C3CMR(const Ipp8u* s, int ss, const Ipp8u* k, int ks, IppiSize r, int coi, Ipp64f* v) { return normOfInterest(NormKind::Inf, s, ss, k, ks, r, coi, v); }
// A null b would make normOne return the norm of a alone, which looks like a valid result, so it
// is refused here. Differences count by magnitude: 3 against 5 gives 2, although -2 does not fit
// Ipp8u.
IPP_WIDE IppStatus ippiNormDiff_Inf_8u_C1R(const Ipp8u* a, int as, const Ipp8u* b, int bs, IppiSize r, Ipp64f* v) { return b ? normOne<Ipp8u>(NormKind::Inf, a, as, b, bs, nullptr, 0, r, v) : ippStsNullPtrErr; }
IPP_WIDE IppStatus ippiNormDiff_Inf_16u_C1R(const Ipp16u* a, int as, const Ipp16u* b, int bs, IppiSize r, Ipp64f* v) { return b ? normOne<Ipp16u>(NormKind::Inf, a, as, b, bs, nullptr, 0, r, v) : ippStsNullPtrErr; }
// Differences of Ipp16s reach 65535, from 32767 against -32768, and so need more than 16 signed
// bits.
IPP_WIDE IppStatus ippiNormDiff_Inf_16s_C1R(const Ipp16s* a, int as, const Ipp16s* b, int bs, IppiSize r, Ipp64f* v) { return b ? normOne<Ipp16s>(NormKind::Inf, a, as, b, bs, nullptr, 0, r, v) : ippStsNullPtrErr; }
IppStatus ippiNormDiff_Inf_32f_C1R(const Ipp32f* a, int as, const Ipp32f* b, int bs, IppiSize r, Ipp64f* v) { return b ? normOne<Ipp32f>(NormKind::Inf, a, as, b, bs, nullptr, 0, r, v) : ippStsNullPtrErr; }
// normChannels has no mask parameter, so the multi-channel norms cover the whole region.
IppStatus ippiNormDiff_Inf_8u_C3R(const Ipp8u* a, int as, const Ipp8u* b, int bs, IppiSize r, Ipp64f v[3]) { return b ? normChannels<3>(NormKind::Inf, a, as, b, bs, r, v) : ippStsNullPtrErr; }
IppStatus ippiNormDiff_Inf_8u_C4R(const Ipp8u* a, int as, const Ipp8u* b, int bs, IppiSize r, Ipp64f v[4]) { return b ? normChannels<4>(NormKind::Inf, a, as, b, bs, r, v) : ippStsNullPtrErr; }
// Sums the magnitudes, so unlike Inf the result grows with the region: 100 pixels of 255 give
// 25500.
IPP_WIDE IppStatus ippiNorm_L1_8u_C1R(const Ipp8u* s, int ss, IppiSize r, Ipp64f* v) { return normOne<Ipp8u>(NormKind::L1, s, ss, nullptr, 0, nullptr, 0, r, v); }
// Full-scale 16u pixels fill an unsigned 32-bit sum after 65537 of them, since 65535 * 65537 is
// 4294967295; a region of 257 x 256 is already larger.
IPP_WIDE IppStatus ippiNorm_L1_16u_C1R(const Ipp16u* s, int ss, IppiSize r, Ipp64f* v) { return normOne<Ipp16u>(NormKind::L1, s, ss, nullptr, 0, nullptr, 0, r, v); }
IPP_WIDE IppStatus ippiNorm_L1_16s_C1R(const Ipp16s* s, int ss, IppiSize r, Ipp64f* v) { return normOne<Ipp16s>(NormKind::L1, s, ss, nullptr, 0, nullptr, 0, r, v); }
// The algorithm hint is unnamed and has no effect on the result. Only the unmasked float L1 and L2
// entries take one; their Inf and masked counterparts do not.
IppStatus ippiNorm_L1_32f_C1R(const Ipp32f* s, int ss, IppiSize r, Ipp64f* v, IppHintAlgorithm) { return normOne<Ipp32f>(NormKind::L1, s, ss, nullptr, 0, nullptr, 0, r, v); }
IppStatus ippiNorm_L1_8u_C3R(const Ipp8u* s, int ss, IppiSize r, Ipp64f v[3]) { return normChannels<3>(NormKind::L1, s, ss, nullptr, 0, r, v); }
IppStatus ippiNorm_L1_8u_C4R(const Ipp8u* s, int ss, IppiSize r, Ipp64f v[4]) { return normChannels<4>(NormKind::L1, s, ss, nullptr, 0, r, v); }
// Pixels the mask leaves out add nothing to the sum: 3, 4, 5 with mask 1, 0, 1 gives 8.
IPP_WIDE IppStatus ippiNorm_L1_8u_C1MR(const Ipp8u* s, int ss, const Ipp8u* k, int ks, IppiSize r, Ipp64f* v) { return k ? normOne<Ipp8u>(NormKind::L1, s, ss, nullptr, 0, k, ks, r, v) : ippStsNullPtrErr; }
IPP_WIDE IppStatus ippiNorm_L1_16u_C1MR(const Ipp16u* s, int ss, const Ipp8u* k, int ks, IppiSize r, Ipp64f* v) { return k ? normOne<Ipp16u>(NormKind::L1, s, ss, nullptr, 0, k, ks, r, v) : ippStsNullPtrErr; }
IppStatus ippiNorm_L1_32f_C1MR(const Ipp32f* s, int ss, const Ipp8u* k, int ks, IppiSize r, Ipp64f* v) { return k ? normOne<Ipp32f>(NormKind::L1, s, ss, nullptr, 0, k, ks, r, v) : ippStsNullPtrErr; }
IppStatus ippiNorm_L1_8u_C3CMR(const Ipp8u* s, int ss, const Ipp8u* k, int ks, IppiSize r, int coi, Ipp64f* v) { return normOfInterest(NormKind::L1, s, ss, k, ks, r, coi, v); }
// Magnitudes are summed, so opposite differences do not cancel: 3, 5 against 5, 3 gives 4, not 0.
IPP_WIDE IppStatus ippiNormDiff_L1_8u_C1R(const Ipp8u* a, int as, const Ipp8u* b, int bs, IppiSize r, Ipp64f* v) { return b ? normOne<Ipp8u>(NormKind::L1, a, as, b, bs, nullptr, 0, r, v) : ippStsNullPtrErr; }
IPP_WIDE IppStatus ippiNormDiff_L1_16u_C1R(const Ipp16u* a, int as, const Ipp16u* b, int bs, IppiSize r, Ipp64f* v) { return b ? normOne<Ipp16u>(NormKind::L1, a, as, b, bs, nullptr, 0, r, v) : ippStsNullPtrErr; }
IPP_WIDE IppStatus ippiNormDiff_L1_16s_C1R(const Ipp16s* a, int as, const Ipp16s* b, int bs, IppiSize r, Ipp64f* v) { return b ? normOne<Ipp16s>(NormKind::L1, a, as, b, bs, nullptr, 0, r, v) : ippStsNullPtrErr; }
// The hint is ignored here too, while b is still required.
IppStatus ippiNormDiff_L1_32f_C1R(const Ipp32f* a, int as, const Ipp32f* b, int bs, IppiSize r, Ipp64f* v, IppHintAlgorithm) { return b ? normOne<Ipp32f>(NormKind::L1, a, as, b, bs, nullptr, 0, r, v) : ippStsNullPtrErr; }
IppStatus ippiNormDiff_L1_8u_C3R(const Ipp8u* a, int as, const Ipp8u* b, int bs, IppiSize r, Ipp64f v[3]) { return b ? normChannels<3>(NormKind::L1, a, as, b, bs, r, v) : ippStsNullPtrErr; }
IppStatus ippiNormDiff_L1_8u_C4R(const Ipp8u* a, int as, const Ipp8u* b, int bs, IppiSize r, Ipp64f v[4]) { return b ? normChannels<4>(NormKind::L1, a, as, b, bs, r, v) : ippStsNullPtrErr; }
// The square root of the sum of squares. A full-scale byte adds 65025, so an unsigned 32-bit sum
// holds 66051 such pixels and overflows with the next.
IPP_WIDE IppStatus ippiNorm_L2_8u_C1R(const Ipp8u* s, int ss, IppiSize r, Ipp64f* v) { return normOne<Ipp8u>(NormKind::L2, s, ss, nullptr, 0, nullptr, 0, r, v); }
// One full-scale 16u pixel adds 4294836225, so two of them already exceed 32 bits.
IPP_WIDE IppStatus ippiNorm_L2_16u_C1R(const Ipp16u* s, int ss, IppiSize r, Ipp64f* v) { return normOne<Ipp16u>(NormKind::L2, s, ss, nullptr, 0, nullptr, 0, r, v); }
IPP_WIDE IppStatus ippiNorm_L2_16s_C1R(const Ipp16s* s, int ss, IppiSize r, Ipp64f* v) { return normOne<Ipp16s>(NormKind::L2, s, ss, nullptr, 0, nullptr, 0, r, v); }
IppStatus ippiNorm_L2_32f_C1R(const Ipp32f* s, int ss, IppiSize r, Ipp64f* v, IppHintAlgorithm) { return normOne<Ipp32f>(NormKind::L2, s, ss, nullptr, 0, nullptr, 0, r, v); }
IppStatus ippiNorm_L2_8u_C3R(const Ipp8u* s, int ss, IppiSize r, Ipp64f v[3]) { return normChannels<3>(NormKind::L2, s, ss, nullptr, 0, r, v); }
IppStatus ippiNorm_L2_8u_C4R(const Ipp8u* s, int ss, IppiSize r, Ipp64f v[4]) { return normChannels<4>(NormKind::L2, s, ss, nullptr, 0, r, v); }
// The root is taken of the plain sum, without dividing by the number of pixels: 3, 4, 12 with mask
// 1, 1, 0 gives 5.
IPP_WIDE IppStatus ippiNorm_L2_8u_C1MR(const Ipp8u* s, int ss, const Ipp8u* k, int ks, IppiSize r, Ipp64f* v) { return k ? normOne<Ipp8u>(NormKind::L2, s, ss, nullptr, 0, k, ks, r, v) : ippStsNullPtrErr; }
IPP_WIDE IppStatus ippiNorm_L2_16u_C1MR(const Ipp16u* s, int ss, const Ipp8u* k, int ks, IppiSize r, Ipp64f* v) { return k ? normOne<Ipp16u>(NormKind::L2, s, ss, nullptr, 0, k, ks, r, v) : ippStsNullPtrErr; }
IppStatus ippiNorm_L2_32f_C1MR(const Ipp32f* s, int ss, const Ipp8u* k, int ks, IppiSize r, Ipp64f* v) { return k ? normOne<Ipp32f>(NormKind::L2, s, ss, nullptr, 0, k, ks, r, v) : ippStsNullPtrErr; }
IppStatus ippiNorm_L2_8u_C3CMR(const Ipp8u* s, int ss, const Ipp8u* k, int ks, IppiSize r, int coi, Ipp64f* v) { return normOfInterest(NormKind::L2, s, ss, k, ks, r, coi, v); }
// Symmetric in a and b, because differences are squared: 1, 2 against 4, 6 gives 5 either way
// round.
IPP_WIDE IppStatus ippiNormDiff_L2_8u_C1R(const Ipp8u* a, int as, const Ipp8u* b, int bs, IppiSize r, Ipp64f* v) { return b ? normOne<Ipp8u>(NormKind::L2, a, as, b, bs, nullptr, 0, r, v) : ippStsNullPtrErr; }
IPP_WIDE IppStatus ippiNormDiff_L2_16u_C1R(const Ipp16u* a, int as, const Ipp16u* b, int bs, IppiSize r, Ipp64f* v) { return b ? normOne<Ipp16u>(NormKind::L2, a, as, b, bs, nullptr, 0, r, v) : ippStsNullPtrErr; }
IPP_WIDE IppStatus ippiNormDiff_L2_16s_C1R(const Ipp16s* a, int as, const Ipp16s* b, int bs, IppiSize r, Ipp64f* v) { return b ? normOne<Ipp16s>(NormKind::L2, a, as, b, bs, nullptr, 0, r, v) : ippStsNullPtrErr; }
IppStatus ippiNormDiff_L2_32f_C1R(const Ipp32f* a, int as, const Ipp32f* b, int bs, IppiSize r, Ipp64f* v, IppHintAlgorithm) { return b ? normOne<Ipp32f>(NormKind::L2, a, as, b, bs, nullptr, 0, r, v) : ippStsNullPtrErr; }
IppStatus ippiNormDiff_L2_8u_C3R(const Ipp8u* a, int as, const Ipp8u* b, int bs, IppiSize r, Ipp64f v[3]) { return b ? normChannels<3>(NormKind::L2, a, as, b, bs, r, v) : ippStsNullPtrErr; }
// v needs room for four results, the fourth channel being measured like the others.
IppStatus ippiNormDiff_L2_8u_C4R(const Ipp8u* a, int as, const Ipp8u* b, int bs, IppiSize r, Ipp64f v[4]) { return b ? normChannels<4>(NormKind::L2, a, as, b, bs, r, v) : ippStsNullPtrErr; }
