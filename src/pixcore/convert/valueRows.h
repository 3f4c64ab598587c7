#pragma once
// One pass over rows for the value conversions without a scale of their
// own: the sign flips between the unsigned and signed forms of a width, and
// the double rule of convertRange onto floating targets. Each gives the bytes
// of the scalar rule. Internal to pixcore.

#include <cstddef>

namespace pixrows {

// Rows of count values of elemBytes (1 or 2) each, the top bit of every value
// flipped: v - 2^(bits-1) from the unsigned form, v + 2^(bits-1) from the
// signed one, which is what the full ranges map to. Rows sPitch and dPitch
// bytes apart; stream as in streamsFrame, fenced before the call returns.
void flipTopBitRows(const unsigned char* s, std::size_t sPitch, unsigned char* d, std::size_t dPitch,
                    std::size_t count, std::size_t rows, unsigned int elemBytes, bool stream);

// The constants of convertRange's rule for one call.
struct ExactMap
{
    double inMin, inMax, scale, outMin;
};

// Rows of count values mapped by the rule (clamp, subtract, multiply, add in
// double, then stored as D with storeMapped's saturation), for S = int,
// short, float or double and D = float or double; S = int and D = unsigned
// char as well. Rows sPitch and dPitch bytes apart; stream as above.
template <typename S, typename D>
void exactRows(const S* s, std::size_t sPitch, D* d, std::size_t dPitch, std::size_t count, std::size_t rows,
               const ExactMap& m, bool stream);

} // namespace pixrows
