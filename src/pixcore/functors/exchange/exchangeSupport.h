#pragma once
// What the data-exchange functors share: a new image of an input's kind,
// the per-type dispatch onto the kit's seven layouts, and the colour
// component of an HSV conversion.

#include "pixcore/cImg.h"

#include <ipp/ippi.h>

#include <QList>
#include <QPair>

class cImgFunctor;

namespace exchange {

// The kit's layouts of the data-exchange primitives.
enum ELayout
{
    U8C1,
    U16C1,
    S16C1,
    S32C1,
    F32C1,
    U8C3,
    U8C4,
    NoLayout
};

// The kinds of the seven layouts, in the kit's order.
const QList<QPair<cImgType::ImageTypes, unsigned>>& layoutKinds();

// NoLayout for types (and channel counts) the kit's forms do not take.
ELayout layoutOf(const cImg& i_image);

// A new image of the input's type and channels (colour types take theirs
// from the type) with the type's current range.
cImg newOfKind(const cImg& i_input, unsigned i_width, unsigned i_height);

// Channel c of the input converted to HSV, through the cached io_hsv.
cImg hsvChannel(const cImgFunctor& i_functor, cImg& io_hsv, const cImg& i_input, int i_channel, const char* i_where);

} // namespace exchange
