#pragma once
// Pixel type SInt8: every channel is a signed 8-bit value.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgTypeT.h"

struct PIXCORE_EXPORT cImgTypeSInt8Traits;
extern template class cImgTypeT<signed char, 1, cImgTypeSInt8Traits>;

class PIXCORE_EXPORT cImgTypeSInt8 : public cImgTypeT<signed char, 1, cImgTypeSInt8Traits>
{
    Q_OBJECT

public:
    cImgTypeSInt8();

    // The factory's creator: a new object with the channel setup done.
    static cImgType* create(unsigned int channels);
};
