#pragma once
// Pixel type UInt32: every channel is an unsigned 32-bit value.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgTypeT.h"

struct PIXCORE_EXPORT cImgTypeUInt32Traits;
extern template class cImgTypeT<unsigned int, 1, cImgTypeUInt32Traits>;

class PIXCORE_EXPORT cImgTypeUInt32 : public cImgTypeT<unsigned int, 1, cImgTypeUInt32Traits>
{
    Q_OBJECT

public:
    cImgTypeUInt32();
    cImgTypeUInt32(const cRange<double>& maxRange, ImageTypes typeId);

    // The factory's creator: a new object with the channel setup done.
    static cImgType* create(unsigned int channels);
};
