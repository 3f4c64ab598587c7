#pragma once
// The norms of the norm functors: the key of "mode" as a kind, and the
// kit's primitive of each kind for each layout.

#include <ipp/ippi.h>

#include <QString>

class cImg;

namespace imageNorms {

enum Kind
{
    L1,
    L2,
    Inf
};

// The key's value in T's EMode: 0 is L1, 1 is L2, everything else the
// infinity norm; a text that is no key counts as 0.
template <typename T>
Kind kindOf(const QString& i_mode);

// The norm of each channel of image (or of image - second, when second is
// not null) into values; images must be checked and of an accepted kind.
IppStatus channelNorms(Kind i_kind, const cImg& i_image, const cImg* i_second, double* i_values);

// The masked norm of channel i_channel (1-based; one-channel images ignore
// it); image and mask checked.
IppStatus maskedNorm(Kind i_kind, const cImg& i_image, const cImg& i_mask, int i_channel, double& o_value);

} // namespace imageNorms
