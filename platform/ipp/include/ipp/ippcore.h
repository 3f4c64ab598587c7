#ifndef IPP_IPPCORE_H
#define IPP_IPPCORE_H

#include <ipp/ippbase.h>

/* Text of a status code; never null. */
IPPAPI(const char*, ippGetStatusString, (IppStatus status))

/* Blocks aligned to 64 bytes; a length <= 0 or an exhausted heap gives null.
   Release with the matching free; freeing null does nothing. */
IPPAPI(void*, ippMalloc, (int length))
IPPAPI(void, ippFree, (void* ptr))
IPPAPI(Ipp8u*, ippsMalloc_8u, (int len))
IPPAPI(void, ippsFree, (void* ptr))

/* The largest cache one processor sees, in bytes (a cache shared by several
   processors counted once; at most INT_MAX). */
IPPAPI(IppStatus, ippGetMaxCacheSizeB, (int* pSizeByte))

#endif
