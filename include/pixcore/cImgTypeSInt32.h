#pragma once
// Pixel type SInt32: every channel is a signed 32-bit value.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgTypeT.h"

struct PIXCORE_EXPORT cImgTypeSInt32Traits;
extern template class cImgTypeT<int, 1, cImgTypeSInt32Traits>;

class PIXCORE_EXPORT cImgTypeSInt32 : public cImgTypeT<int, 1, cImgTypeSInt32Traits>
{
    Q_OBJECT

public:
    cImgTypeSInt32();

    // The factory's creator: a new object with the channel setup done.
    static cImgType* create(unsigned int channels);

protected:
    // Automatic range of channel 0 over the whole image.
    void adjustRange(const cImg& img) override;
};
