#pragma once
// The pixel-by-pixel operations of two images of one kind, checked by the
// caller: the sum, img2 - img1, the product, img2 / img1 (the kit's operand
// order) and |img1 - img2|, unscaled and saturated on integer pixels.

class cImg;

namespace twoImages {

enum EOperation
{
    Add,
    Subtract,
    Multiply,
    Divide,
    Difference
};

// A new image of the first's type and size; nothing of the inputs' names
// or attributes.
cImg combine(const cImg& i_first, const cImg& i_second, EOperation i_operation, const char* i_where);
// io_second := io_second op i_first, detached first (Difference has no such form).
void combineInPlace(const cImg& i_first, cImg& io_second, EOperation i_operation, const char* i_where);

} // namespace twoImages
