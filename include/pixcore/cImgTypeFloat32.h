#pragma once
// Pixel type Float32: every channel is an IEEE single value.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgType.h"

class PIXCORE_EXPORT cImgTypeFloat32 : public cImgType
{
    Q_OBJECT

public:
    typedef float ValueType;

    cImgTypeFloat32();

    // The factory's creator: a new object with the channel setup done.
    static cImgType* create(unsigned int channels);

    bool convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const override;
    QString getPixelText(const uchar* pixel, bool hex) const override;
    QSize getPixelTextSize(const QFont& font, bool hex) const override;
    QImage makeDisplayImage(const cImg& img) override;
    void fill(cImg& img, const QVariant& value) const override;

protected:
    // Automatic range of a one-channel image over all its values.
    void adjustRange(const cImg& img) override;

private:
    // Last bounds of the automatic range.
    mutable QList<float> minHistory;
    mutable QList<float> maxHistory;
};
