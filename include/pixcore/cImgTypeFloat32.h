#pragma once
// Pixel type Float32: every channel is an IEEE single value.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgTypeT.h"

struct PIXCORE_EXPORT cImgTypeFloat32Traits;
extern template class cImgTypeT<float, 1, cImgTypeFloat32Traits>;

class PIXCORE_EXPORT cImgTypeFloat32 : public cImgTypeT<float, 1, cImgTypeFloat32Traits>
{
    Q_OBJECT

public:
    cImgTypeFloat32();

    // The factory's creator: a new object with the channel setup done.
    static cImgType* create(unsigned int channels);

protected:
    // Automatic range of a one-channel image over all its values.
    void adjustRange(const cImg& img) override;

private:
    // Last bounds of the automatic range.
    mutable QList<float> minHistory;
    mutable QList<float> maxHistory;
};
