#pragma once
// The step the two-image logical functors share: and, or or xor of every
// byte (8u) or word (16u) of two images of one kind, into a new image or
// into the second.

class cImg;
class cImgFunctor;

namespace twoImageLogical {

enum EOp
{
    And,
    Or,
    Xor
};

// Checks both images in their order, then runs the kit's primitive of the
// first image's kind; a non-zero status throws.
cImg copy(const cImgFunctor& i_functor, const cImg& i_first, const cImg& i_second, EOp i_op, const char* i_where);
// second := second op first; shared pixels of second are copied first.
void inPlace(const cImgFunctor& i_functor, const cImg& i_first, cImg& io_second, EOp i_op, const char* i_where);

} // namespace twoImageLogical
