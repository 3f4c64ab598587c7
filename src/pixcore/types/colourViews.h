#pragma once
// The views, texts and fill shared by the two colour pixel types. Every
// per-pixel step goes through the kit; the display scale is a power-of-two
// fixed-point multiplier.

#include "pixcore/cImg.h"

#include "basecore/cRange.h"

#include <QImage>
#include <QRgb>
#include <QString>
#include <QVector>

class QFont;

namespace colourviews {

// Subtract sub, then multiply by mul / 2^shift; skip for the range [0, 255].
struct Scale
{
    bool skip = true;
    unsigned char sub = 0;
    unsigned char mul = 1;
    int shift = 0;
};
Scale displayScale(const cRange<double>& range);

enum class Table { Red, Green, Blue, Grey };
// The cached table, filled with its 256 entries on first use.
const QVector<QRgb>& colourTable(QVector<QRgb>& cache, Table which);

// An 8-bit indexed image of img's size with table.
QImage indexedImage(const cImg& img, const QVector<QRgb>& table);
// Channel channel of a channels-byte pixel image into the indexed image,
// scaled by scale.
void copyChannel(const cImg& img, unsigned int channels, unsigned int channel, QImage& image, const Scale& scale);
void intensity(const cImg& img, unsigned int channels, QImage& image, const Scale& scale);
// RGB24 hue, saturation, value of img (RGB24) into hsv, an RGB24 image of its size.
void toHsv(const cImg& img, cImg& hsv);
// The colour view: img's own QImage, or its scaled copy.
QImage colourView(const cImg& img, const Scale& scale);

// The factors "Brightness", "Hue", "Saturation", "Red", "Green", "Blue".
struct Factors
{
    double brightness, hue, saturation, red, green, blue;
    bool allOne() const
    {
        return brightness == 1.0 && hue == 1.0 && saturation == 1.0 && red == 1.0 && green == 1.0 && blue == 1.0;
    }
};
// Scales the channels of a colour view (RGB888 or ARGB32) in place.
void factorPass(QImage& image, const Factors& factors);

QString pixelText(const uchar* pixel, bool hsvMode, bool withAlpha, bool hex);
QSize pixelTextSize(const QFont& font, bool hex, int lines);
// Every pixel of img (of type id, channels bytes a pixel) set to bytes.
void fillColour(cImg& img, const unsigned char* bytes, unsigned int channels);

} // namespace colourviews
