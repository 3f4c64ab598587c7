// Entry points of the accumulation into single-precision images.
#include "accumulate.h"
#include "wide.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Routes products and squares of 8-bit, 16-bit and float samples to two templates that add them
// into the float image d. The template argument names the source sample type only, as d is Ipp32f
// in each entry. Since d is both the running total and the result, the caller has to give it a
// starting value before the first call.
IPP_WIDE IppStatus ippiAddProduct_8u32f_C1IR(const Ipp8u* a, int as, const Ipp8u* b, int bs, Ipp32f* d, int ds, IppiSize roi) { return addProduct<Ipp8u>(a, as, b, bs, d, ds, roi); }
IPP_WIDE IppStatus ippiAddProduct_16u32f_C1IR(const Ipp16u* a, int as, const Ipp16u* b, int bs, Ipp32f* d, int ds, IppiSize roi) { return addProduct<Ipp16u>(a, as, b, bs, d, ds, roi); }
IPP_WIDE IppStatus ippiAddProduct_32f_C1IR(const Ipp32f* a, int as, const Ipp32f* b, int bs, Ipp32f* d, int ds, IppiSize roi) { return addProduct<Ipp32f>(a, as, b, bs, d, ds, roi); }
IPP_WIDE IppStatus ippiAddSquare_8u32f_C1IR(const Ipp8u* s, int ss, Ipp32f* d, int ds, IppiSize roi) { return addSquare<Ipp8u>(s, ss, d, ds, roi); }
IPP_WIDE IppStatus ippiAddSquare_16u32f_C1IR(const Ipp16u* s, int ss, Ipp32f* d, int ds, IppiSize roi) { return addSquare<Ipp16u>(s, ss, d, ds, roi); }
IPP_WIDE IppStatus ippiAddSquare_32f_C1IR(const Ipp32f* s, int ss, Ipp32f* d, int ds, IppiSize roi) { return addSquare<Ipp32f>(s, ss, d, ds, roi); }
