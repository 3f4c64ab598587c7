#ifndef IPP_SRC_ROUNDBYTE_H
#define IPP_SRC_ROUNDBYTE_H

// A float as a byte: saturated (NaN gives 0), then rounded to nearest with
// ties to even. Adding and taking away 1.5 * 2^23 rounds a float in
// [0, 255] under the default rounding mode, in a form the loops vectorise.
#include <ipp/ippbase.h>

namespace ippkit {

inline Ipp8u roundSaturateByte(float v)
{
    v = v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f;
    return static_cast<Ipp8u>((v + 12582912.0f) - 12582912.0f);
}

} // namespace ippkit

#endif
