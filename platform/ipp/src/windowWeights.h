#ifndef IPP_SRC_WINDOWWEIGHTS_H
#define IPP_SRC_WINDOWWEIGHTS_H

// The one-dimensional weights of the Bartlett and Hamming windows, computed
// in double and kept as float. A Hamming row costs a cosine a weight, as
// much as weighing a small frame, so the weights of the lengths in use are
// kept kit-wide and copied out.
namespace ippkit {
namespace window {

enum EShape
{
    Bartlett,
    Hamming
};

// The weights of shape for length (at least 2) into out[0 .. length).
void weightsInto(EShape shape, int length, float* out);

// Lengths the kit keeps at most, and the longest one it keeps.
constexpr int kKeptWeights = 16;
constexpr int kLongestKept = 1 << 16;

} // namespace window
} // namespace ippkit

#endif
