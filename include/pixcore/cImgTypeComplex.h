#pragma once
// Pixel type Complex: one single-precision complex number a pixel, real part
// first. Shown as colour (length as brightness, phase as hue), or as the
// real part, imaginary part, modulus or phase in grey; its range stays [0, 0].

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgType.h"

class PIXCORE_EXPORT cImgTypeComplex : public cImgType
{
public:
    cImgTypeComplex();

    // The factory's creator: a new object with the channel setup done.
    static cImgType* create(unsigned int channels);

    bool convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const override;
    unsigned int getPixelSize() const override;
    unsigned int getChannelPixelSize() const override;
    QString getPixelText(const uchar* pixel, bool hex) const override;
    QSize getPixelTextSize(const QFont& font, bool hex) const override;
    QImage makeDisplayImage(const cImg& src) override;
    cMapObj getParams() const override;
    void setParams(const cMapObj& params) override;
    void fill(cImg& img, const QVariant& value) const override;

    bool getUseLog() const { return useLog; }
    double getFactor() const { return factor; }
    bool getMoveCenter() const { return moveCenter; }

private:
    void setNumChannels(unsigned int n) override;

    enum class Part { Real, Imaginary, Magnitude, Phase };
    QImage greyDisplay(const cImg& src, Part part) const;
    QImage colourDisplay(const cImg& src) const;

    bool useLog = true;
    double factor = 1.0;
    bool moveCenter = true;
};
