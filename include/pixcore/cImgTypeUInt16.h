#pragma once
// Pixel type UInt16: every channel is an unsigned 16-bit value.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgTypeT.h"

struct PIXCORE_EXPORT cImgTypeUInt16Traits;
extern template class cImgTypeT<unsigned short, 1, cImgTypeUInt16Traits>;

class PIXCORE_EXPORT cImgTypeUInt16 : public cImgTypeT<unsigned short, 1, cImgTypeUInt16Traits>
{
    Q_OBJECT

public:
    cImgTypeUInt16();
    cImgTypeUInt16(const cRange<double>& maxRange, ImageTypes typeId);

    // The factory's creator: a new object with the channel setup done.
    static cImgType* create(unsigned int channels);
};
