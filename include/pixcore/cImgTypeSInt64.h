#pragma once
// Pixel type SInt64: every channel is a signed 64-bit value.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgTypeT.h"

struct PIXCORE_EXPORT cImgTypeSInt64Traits;
extern template class cImgTypeT<qint64, 1, cImgTypeSInt64Traits>;

class PIXCORE_EXPORT cImgTypeSInt64 : public cImgTypeT<qint64, 1, cImgTypeSInt64Traits>
{
    Q_OBJECT

public:
    cImgTypeSInt64();

    // The factory's creator: a new object with the channel setup done.
    static cImgType* create(unsigned int channels);
};
