#pragma once
// The steps the four Fourier functors share: the kit's size query,
// specification and initialisation on every call, the kept work buffers
// and packed image, the transform and the packing. Every status goes
// through checkIPPStatus; the specification is released on every path.

#include "../functorChecks.h"

#include "pixcore/cImg.h"

#include <QVarLengthArray>

namespace fourier {

// What a functor keeps between calls.
struct Kept
{
    QVarLengthArray<char, 256>& work;
    QVarLengthArray<char, 256>& init;
    cImg& packed;
};

cImg dftForward(const cImg& input, int flag, Kept kept);
cImg dftInverse(const cImg& input, int flag, Kept kept);
// Over the largest power-of-two region at the input's top left.
cImg fftForward(const cImg& input, int flag, Kept kept);
cImg fftInverse(const cImg& input, int flag, Kept kept);

// floor(log2(n)) for n >= 1, exact at the powers of two.
int orderOf(unsigned int n);

} // namespace fourier
