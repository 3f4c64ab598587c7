#pragma once
// Pixel type SInt64: every channel is a signed 64-bit value.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgType.h"

class PIXCORE_EXPORT cImgTypeSInt64 : public cImgType
{
    Q_OBJECT

public:
    typedef qint64 ValueType;

    cImgTypeSInt64();

    // The factory's creator: a new object with the channel setup done.
    static cImgType* create(unsigned int channels);

    bool convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const override;
    QString getPixelText(const uchar* pixel, bool hex) const override;
    QSize getPixelTextSize(const QFont& font, bool hex) const override;
    QImage makeDisplayImage(const cImg& img) override;
    void fill(cImg& img, const QVariant& value) const override;
};
