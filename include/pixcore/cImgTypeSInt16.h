#pragma once
// Pixel type SInt16: every channel is a signed 16-bit value.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgTypeT.h"

struct PIXCORE_EXPORT cImgTypeSInt16Traits;
extern template class cImgTypeT<short, 1, cImgTypeSInt16Traits>;

class PIXCORE_EXPORT cImgTypeSInt16 : public cImgTypeT<short, 1, cImgTypeSInt16Traits>
{
    Q_OBJECT

public:
    cImgTypeSInt16();

    // The factory's creator: a new object with the channel setup done.
    static cImgType* create(unsigned int channels);
};
