#pragma once
// Pixel type Float64: every channel is an IEEE double value.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgTypeT.h"

struct PIXCORE_EXPORT cImgTypeFloat64Traits;
extern template class cImgTypeT<double, 1, cImgTypeFloat64Traits>;

class PIXCORE_EXPORT cImgTypeFloat64 : public cImgTypeT<double, 1, cImgTypeFloat64Traits>
{
    Q_OBJECT

public:
    cImgTypeFloat64();

    // The factory's creator: a new object with the channel setup done.
    static cImgType* create(unsigned int channels);

protected:
    // Automatic range of a one-channel image over all its values.
    void adjustRange(const cImg& img) override;

private:
    // Last bounds of the automatic range.
    mutable QList<double> minHistory;
    mutable QList<double> maxHistory;
};
