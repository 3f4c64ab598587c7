#pragma once
// The kit's histogram and look-up-table primitives of the one-channel
// integer types that equalisation maps through whole tables.

#include <ipp/ippi.h>

namespace lutKit {

template <typename T> struct Of;

template <> struct Of<Ipp8u>
{
    static constexpr IppDataType type = ipp8u;
    static constexpr auto histogram = ippiHistogram_8u_C1R;
    static constexpr auto init = ippiLUT_Init_8u;
    static constexpr auto lut = ippiLUT_8u_C1R;
};

template <> struct Of<Ipp16u>
{
    static constexpr IppDataType type = ipp16u;
    static constexpr auto histogram = ippiHistogram_16u_C1R;
    static constexpr auto init = ippiLUT_Init_16u;
    static constexpr auto lut = ippiLUT_16u_C1R;
};

} // namespace lutKit
