#pragma once
// Pixel types of derivative pairs (dx, dy), dx first. Shown as either
// component, the length, length and direction in colour, or the projection
// onto a direction; converted only to their own type.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgType.h"

#include <QMetaType>
#include <QPair>
#include <QRgb>
#include <QVector>

template <typename T>
class PIXCORE_EXPORT cImgTypeGradient : public cImgType
{
public:
    typedef typename T::first_type Component;

    cImgTypeGradient(unsigned int pixelSize, ImageTypes typeId);
    ~cImgTypeGradient() override;

    unsigned int getPixelSize() const override;
    QString getPixelText(const uchar* pixel, bool hex) const override;
    QSize getPixelTextSize(const QFont& font, bool hex) const override = 0;
    QImage makeDisplayImage(const cImg& src) override;
    cMapObj getParams() const override;
    void setParams(const cMapObj& params) override;
    void fill(cImg& img, const QVariant& value) const override;
    // dx, or dy in the "Dy" style, as grey values into image.
    virtual void makeComponentDisplay(const cImg& src, QImage& image);

    double getFactor() const { return factor; }
    bool isAbsolute() const { return absolute; }
    double getAngle() const { return angle; }

protected:
    // The length and direction tables from factor and absolute.
    void buildTables();

    // [i][j]: the length of (i, j) times factor, at most 255.
    unsigned char magnitudeTable[129][129];
    double factor = 1.0;
    // Colour index of the cell (x, y) at (y + 128) * 256 + (x + 128).
    unsigned char directionIndex[256 * 256];
    QVector<QRgb> directionColours;
    bool absolute = true;
    double angle = 0.0;
    signed char projectionX[256];
    signed char projectionY[256];

private:
    void setNumChannels(unsigned int n) override;
    void lengthDisplay(const cImg& src, QImage& image) const;
    void directionDisplay(const cImg& src, QImage& image) const;
    void projectionDisplay(const cImg& src, QImage& image);
};

extern template class PIXCORE_EXPORT cImgTypeGradient<QPair<short, short>>;
extern template class PIXCORE_EXPORT cImgTypeGradient<QPair<int, int>>;
