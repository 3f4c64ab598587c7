#include "colourViews.h"

#include "pixcore/cExtractChannelFunctor.h"
#include "pixcore/cMultiplyConstantWithImageFunctor.h"

#include "../display/displayKernels.h"

#include <ipp/ippcc.h>
#include <ipp/ippi.h>

#include <QColor>
#include <QFontMetrics>
#include <QtGlobal>

#include <cmath>

namespace colourviews {

namespace {

IppiSize roiOf(const cImg& img)
{
    IppiSize roi;
    roi.width = int(img.getWidth());
    roi.height = int(img.getHeight());
    return roi;
}

IppiSize roiOf(const QImage& image)
{
    IppiSize roi;
    roi.width = image.width();
    roi.height = image.height();
    return roi;
}

unsigned char byteOf(double v)
{
    if (!(v > 0.0))
        return 0;
    if (v >= 255.0)
        return 255;
    return static_cast<unsigned char>(v);
}

const int kSwapRedBlue[4] = {2, 1, 0, 3};

// The scale on count bytes (src may be dst): the subtract and multiply
// fused in the display row, which is the kit's multiply alone when nothing
// is subtracted. A shift beyond 31 leaves no product of two bytes above a
// half, as 31 does.
void scaleBytes(const Ipp8u* src, Ipp8u* dst, int count, const Scale& scale)
{
    pixdisplay::displayRowUInt8(src, dst, count, scale.sub, scale.mul, scale.shift < 31 ? scale.shift : 31);
}

IppiSize oneRow(int width)
{
    return IppiSize{width, 1};
}

} // namespace

Scale displayScale(const cRange<double>& range)
{
    Scale scale;
    const double span = range.getMax() - range.getMin();
    const double s = 255.0 / span;
    if (std::isfinite(span) && span > 0.0 && qFuzzyCompare(s, 1.0))
        return scale;
    scale.skip = false;
    scale.sub = byteOf(std::trunc(range.getMin()));
    if (!std::isfinite(span) || !(span > 0.0)) {
        // No span: 0 at or below the bound, 255 above.
        scale.mul = 255;
        return scale;
    }
    double c = 1.0;
    if (s < 128.0) {
        while (c * s < 128.0) {
            c *= 2.0;
            ++scale.shift;
        }
    }
    // A range narrower than 2 holds a multiplier beyond a byte: it saturates.
    scale.mul = byteOf(std::trunc(c * s));
    return scale;
}

const QVector<QRgb>& colourTable(QVector<QRgb>& cache, Table which)
{
    if (cache.isEmpty()) {
        cache.resize(256);
        for (int i = 0; i < 256; ++i) {
            switch (which) {
            case Table::Red: cache[i] = qRgb(i, 0, 0); break;
            case Table::Green: cache[i] = qRgb(0, i, 0); break;
            case Table::Blue: cache[i] = qRgb(0, 0, i); break;
            case Table::Grey: cache[i] = qRgb(i, i, i); break;
            }
        }
    }
    return cache;
}

QImage indexedImage(const cImg& img, const QVector<QRgb>& table)
{
    QImage image(int(img.getWidth()), int(img.getHeight()), QImage::Format_Indexed8);
    if (!image.isNull())
        image.setColorTable(table);
    return image;
}

namespace {

// Without a scale one call of step over the image; with one row by row, so
// that each row is scaled while it is still in the cache.
template <typename Step>
void scaledRows(const cImg& img, QImage& image, const Scale& scale, Step step)
{
    if (image.isNull())
        return;
    const IppiSize roi = scale.skip ? roiOf(img) : oneRow(int(img.getWidth()));
    const unsigned int rows = scale.skip ? 1 : img.getHeight();
    for (unsigned int y = 0; y < rows; ++y) {
        uchar* row = image.scanLine(int(y));
        step(img.getConstLine<Ipp8u>(y), int(img.getYPitch()), row, int(image.bytesPerLine()), roi);
        if (!scale.skip)
            scaleBytes(row, row, roi.width, scale);
    }
}

} // namespace

void copyChannel(const cImg& img, unsigned int channels, unsigned int channel, QImage& image, const Scale& scale)
{
    scaledRows(img, image, scale, [&](const Ipp8u* s, int sStep, Ipp8u* d, int dStep, IppiSize roi) {
        if (channels == 3)
            ippiCopy_8u_C3C1R(s + channel, sStep, d, dStep, roi);
        else
            ippiCopy_8u_C4C1R(s + channel, sStep, d, dStep, roi);
    });
}

void intensity(const cImg& img, unsigned int channels, QImage& image, const Scale& scale)
{
    scaledRows(img, image, scale, [&](const Ipp8u* s, int sStep, Ipp8u* d, int dStep, IppiSize roi) {
        if (channels == 3)
            ippiRGBToGray_8u_C3C1R(s, sStep, d, dStep, roi);
        else
            ippiRGBToGray_8u_AC4C1R(s, sStep, d, dStep, roi);
    });
}

void toHsv(const cImg& img, cImg& hsv)
{
    ippiRGBToHSV_8u_C3R(img.getConstPixelPrivate(0, 0), int(img.getYPitch()), hsv.getPixel<Ipp8u>(0, 0),
                        int(hsv.getYPitch()), roiOf(img));
}

QImage colourView(const cImg& img, const Scale& scale)
{
    if (scale.skip)
        return img.toQImage();
    const bool four = img.getImgType()->getTypeId() == cImgType::RGB32;
    QImage image(int(img.getWidth()), int(img.getHeight()), four ? QImage::Format_ARGB32 : QImage::Format_RGB888);
    if (image.isNull())
        return image;
    // Every channel (alpha too) takes the same constants, so a row of pixels
    // is scaled as one row of bytes, read from the image itself; the
    // four-byte row is put in blue, green, red order while it is in the cache.
    const int width = int(img.getWidth());
    const int bytes = width * (four ? 4 : 3);
    for (unsigned int y = 0; y < img.getHeight(); ++y) {
        uchar* row = image.scanLine(int(y));
        scaleBytes(img.getConstLine<Ipp8u>(y), row, bytes, scale);
        if (four)
            ippiSwapChannels_8u_C4IR(row, int(image.bytesPerLine()), oneRow(width), kSwapRedBlue);
    }
    return image;
}

namespace {

// Channel channel of img multiplied by factor, written into byte target of
// every pixel of the channels-byte rows at bits.
void scaleChannel(const cImg& img, unsigned int channel, double factor, uchar* bits, int pitch, unsigned int channels,
                  unsigned int target)
{
    cExtractChannelFunctor extract;
    extract.channelID = channel;
    cImg plane = extract(img);
    cMultiplyConstantWithImageFunctor multiply;
    multiply.constant = float(factor);
    multiply(plane);
    const Ipp8u* s = plane.getConstPixelPrivate(0, 0);
    if (channels == 3)
        ippiCopy_8u_C1C3R(s, int(plane.getYPitch()), bits + target, pitch, roiOf(img));
    else
        ippiCopy_8u_C1C4R(s, int(plane.getYPitch()), bits + target, pitch, roiOf(img));
}

} // namespace

void factorPass(QImage& image, const Factors& f)
{
    if (f.allOne() || image.isNull())
        return;
    const bool four = image.format() == QImage::Format_ARGB32;
    const unsigned int channels = four ? 4 : 3;
    const IppiSize roi = roiOf(image);
    const double rgb[3] = {f.red, f.green, f.blue};
    for (unsigned int c = 0; c < 3; ++c) {
        if (rgb[c] == 1.0)
            continue;
        const cImg img = cImg::fromQImage(image);
        // An ARGB32 pixel holds blue, green, red: red goes back to byte 2.
        scaleChannel(img, c, rgb[c], image.bits(), int(image.bytesPerLine()), channels, four ? 2 - c : c);
    }
    if (f.brightness == 1.0 && f.hue == 1.0 && f.saturation == 1.0)
        return;
    uchar* bits = image.bits();
    const int pitch = int(image.bytesPerLine());
    // The hue scaled is the true colour's: the four-byte view is turned into
    // red, green, blue order for the conversion and back afterwards.
    if (four)
        ippiSwapChannels_8u_C4IR(bits, pitch, roi, kSwapRedBlue);
    cImg hsv(four ? cImgType::RGB32 : cImgType::RGB24, unsigned(image.width()), unsigned(image.height()), 1);
    uchar* hsvBits = hsv.getPixel<uchar>(0, 0);
    const int hsvPitch = int(hsv.getYPitch());
    if (four)
        ippiRGBToHSV_8u_AC4R(bits, pitch, hsvBits, hsvPitch, roi);
    else
        ippiRGBToHSV_8u_C3R(bits, pitch, hsvBits, hsvPitch, roi);
    const struct { double factor; unsigned int channel; } steps[3] = {
        {f.brightness, 2}, {f.saturation, 1}, {f.hue, 0}};
    for (const auto& step : steps)
        if (step.factor != 1.0)
            scaleChannel(hsv, step.channel, step.factor, hsv.getPixel<uchar>(0, 0), hsvPitch, channels, step.channel);
    if (four) {
        ippiHSVToRGB_8u_AC4R(hsv.getConstPixelPrivate(0, 0), hsvPitch, bits, pitch, roi);
        ippiSwapChannels_8u_C4IR(bits, pitch, roi, kSwapRedBlue);
    } else {
        ippiHSVToRGB_8u_C3R(hsv.getConstPixelPrivate(0, 0), hsvPitch, bits, pitch, roi);
    }
}

QString pixelText(const uchar* pixel, bool hsvMode, bool withAlpha, bool hex)
{
    const int base = hex ? 16 : 10;
    const QLatin1Char blank(' ');
    if (hsvMode) {
        const QColor c(pixel[0], pixel[1], pixel[2]);
        return QStringLiteral("h:%1 s:%2 v:%3")
            .arg(c.hue(), 0, base, blank)
            .arg(c.saturation(), 0, base, blank)
            .arg(c.value(), 0, base, blank);
    }
    QString text = QStringLiteral("r:%1 g:%2 b:%3")
                       .arg(int(pixel[0]), 0, base, blank)
                       .arg(int(pixel[1]), 0, base, blank)
                       .arg(int(pixel[2]), 0, base, blank);
    if (withAlpha)
        text += QStringLiteral(" a:%1").arg(int(pixel[3]), 0, base, blank);
    return text;
}

QSize pixelTextSize(const QFont& font, bool hex, int lines)
{
    const QRect r = QFontMetrics(font).boundingRect(QStringLiteral("r:") + QString::number(255, hex ? 16 : 10));
    return QSize(qAbs(r.width() + 5), qAbs(r.height() * lines));
}

void fillColour(cImg& img, const unsigned char* bytes, unsigned int channels)
{
    img.detach();
    Ipp8u* first = img.getPixel<Ipp8u>(0, 0);
    if (channels == 3)
        ippiSet_8u_C3R(bytes, first, int(img.getYPitch()), roiOf(img));
    else
        ippiSet_8u_C4R(bytes, first, int(img.getYPitch()), roiOf(img));
}

} // namespace colourviews
