// Entry points of the element-wise arithmetic family.
#include "arith.h"

#include <ipp/ipps.h>

using namespace ippkit;

// Maps the double-precision vector arithmetic calls onto shared templates: the operator object
// selects the arithmetic, while division by a constant has its own routine. In-place forms pass
// the same pointer as input and output.
IppStatus ippsAddC_64f_I(Ipp64f val, Ipp64f* pSrcDst, int len) { return withConstant(pSrcDst, val, pSrcDst, len, OpAdd()); }
IppStatus ippsSubC_64f_I(Ipp64f val, Ipp64f* pSrcDst, int len) { return withConstant(pSrcDst, val, pSrcDst, len, OpSub()); }
IppStatus ippsMulC_64f_I(Ipp64f val, Ipp64f* pSrcDst, int len) { return withConstant(pSrcDst, val, pSrcDst, len, OpMul()); }
IppStatus ippsMulC_64f(const Ipp64f* pSrc, Ipp64f val, Ipp64f* pDst, int len) { return withConstant(pSrc, val, pDst, len, OpMul()); }
IppStatus ippsDivC_64f(const Ipp64f* pSrc, Ipp64f val, Ipp64f* pDst, int len) { return divConstant(pSrc, val, pDst, len); }
IppStatus ippsAdd_64f(const Ipp64f* pSrc1, const Ipp64f* pSrc2, Ipp64f* pDst, int len) { return elementWise(pSrc1, pSrc2, pDst, len, OpAdd()); }
// The sources are swapped on purpose: the library defines this as pSrc2 minus pSrc1, so 2 and 5
// give 3.
IppStatus ippsSub_64f(const Ipp64f* pSrc1, const Ipp64f* pSrc2, Ipp64f* pDst, int len) { return elementWise(pSrc2, pSrc1, pDst, len, OpSub()); }
IppStatus ippsAdd_64f_I(const Ipp64f* pSrc, Ipp64f* pSrcDst, int len) { return elementWise(pSrcDst, pSrc, pSrcDst, len, OpAdd()); }
// pSrcDst comes first because it is the minuend.
IppStatus ippsSub_64f_I(const Ipp64f* pSrc, Ipp64f* pSrcDst, int len) { return elementWise(pSrcDst, pSrc, pSrcDst, len, OpSub()); }
