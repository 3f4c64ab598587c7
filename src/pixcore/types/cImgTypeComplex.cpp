/*
 * Describes pixels made of two floats, real then imaginary, and turns them into something that can
 * be shown. The style name decides the view in makeDisplayImage(): four styles reduce a pixel to
 * one number for greyDisplay(), and the default goes to colourDisplay(), where hue is the phase
 * and brightness the length. Gamma is applied to the finished picture. Conversion is limited to
 * copies into another complex image.
 */
#include "pixcore/cImgTypeComplex.h"

#include "typeRoutes.h"

#include "functors/checkIPPStatus.h"
#include "pixcore/cImg.h"

#include "basecore/cComplex.h"
#include "basecore/cDataValObj.h"
#include "basecore/cMathOP.h"
#include "basecore/cValueMetaTypes.h"

#include <ipp/ippi.h>

#include <QColor>
#include <QFontMetrics>
#include <QVarLengthArray>

#include <cmath>
#include <cstring>
#include <limits>
#include <QImage>

using namespace pixsteps;

namespace {

// The names must match those compared in makeDisplayImage(). The first is the initial style and
// has no comparison there, so it falls through to the colour view.
const char* const kStyles[] = {"Default", "Imaginary", "Real", "Magnitude", "Phase"};

// Runs from blue (0, 0, 255) at index 0 to yellow (255, 255, 0) at 128, then to dark red (128, 1,
// 0) at 255.
QVector<QRgb> phaseTable()
{
    QVector<QRgb> table(256);
    for (int k = 0; k < 128; ++k)
        table[k] = qRgb(2 * k, 2 * k, 255 - 2 * k);
    for (int m = 0; m < 128; ++m)
        table[128 + m] = qRgb(255 - m, 255 - 2 * m, 0);
    return table;
}

IppiSize roiOf(const cImg& img)
{
    IppiSize roi;
    roi.width = int(img.getWidth());
    roi.height = int(img.getHeight());
    return roi;
}

// The phase angle of z in degrees, in [0, 360); the quotient in single precision.
double phaseDegrees(const cComplex<float>& z)
{
    const float re = z.getReal();
    const float im = z.getImaginary();
    double rad;
    // A zero real part is handled first because the quotient below would divide by it. atan covers
    // only the right half plane, so a negative real part adds or subtracts pi: for (-1, -1) the
    // quotient 1 gives 45 degrees, less 180 is -135, and the wrap below makes it 225. Zero gives
    // 0.
    if (re == 0.0f && im < 0.0f)
        rad = -M_PI / 2.0;
    else if (re == 0.0f && im > 0.0f)
        rad = M_PI / 2.0;
    else if (re < 0.0f)
        rad = std::atan(double(im / re)) + (im < 0.0f ? -M_PI : M_PI);
    else if (re > 0.0f)
        rad = std::atan(double(im / re));
    else
        rad = 0.0;
    double deg = cMathOP::cTrigonometry::rad2deg(rad);
    if (deg < 0.0)
        deg += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360, which would leave the promised
    // interval.
    if (deg >= 360.0)
        deg -= 360.0;
    return deg;
}

} // namespace

// The 0..0 range has no span, so setRange() has no effect on the values of this type.
cImgTypeComplex::cImgTypeComplex()
    : cImgType(8, Complex, cRange<double>(0.0, 0.0))
{
}

cImgType* cImgTypeComplex::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeComplex>(channels);
}

// The argument is ignored: a complex pixel has two parts. The selected style returns to "Default".
void cImgTypeComplex::setNumChannels(unsigned int)
{
    numChannels = 2;
    styleList.clear();
    for (const char* s : kStyles)
        styleList << QString::fromLatin1(s);
    style = styleList.first();
}

unsigned int cImgTypeComplex::getPixelSize() const
{
    // Overrides the base product, which would be 2 channels times the 8 given to the constructor,
    // 16.
    return 8;
}

unsigned int cImgTypeComplex::getChannelPixelSize() const
{
    return 4;
}

bool cImgTypeComplex::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj*) const
{
    // Only a copy into another complex image: no range applies.
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, nullptr, in, out) || target.getTypeId() != Complex)
        return false;
    // prepareConvert() has already given dst the same type and size.
    dst.copyFrom(src);
    return true;
}

QString cImgTypeComplex::getPixelText(const uchar* pixel, bool) const
{
    float v[2];
    // Copied rather than cast, so the pointer need not be aligned for float. The values 1.5 and -2
    // read "Re:1.500 Im:-2.000".
    std::memcpy(v, pixel, sizeof(v));
    return QStringLiteral("Re:%1 Im:%2")
        .arg(double(v[0]), 0, 'f', 3, QLatin1Char(' '))
        .arg(double(v[1]), 0, 'f', 3, QLatin1Char(' '));
}

QSize cImgTypeComplex::getPixelTextSize(const QFont& font, bool) const
{
    // A sample with five digits before the point stands for the widest expected text; the height
    // leaves room for three lines.
    const QRect r = QFontMetrics(font).boundingRect(QStringLiteral("Re:10000.000 Im:10000.000"));
    return QSize(qAbs(r.right() - r.left() + 1), 3 * qAbs(r.bottom() - r.top() + 1));
}

cMapObj cImgTypeComplex::getParams() const
{
    cMapObj params = cImgType::getParams();
    // The base adds the AutoRange entries, which this type does not offer.
    params.remove(QStringLiteral("AutoRange"));
    params.setSubObject(new cDataValObj<bool>(useLog, 0), QStringLiteral("useLog"), true);
    params.setSubObject(new cDataValObj<double>(factor, 0), QStringLiteral("factor"), true);
    params.setSubObject(new cDataValObj<bool>(moveCenter, 0), QStringLiteral("moveCenter"), true);
    return params;
}

void cImgTypeComplex::setParams(const cMapObj& params)
{
    cImgType::setParams(params);
    if (static_cast<const cObj*>(&params) == cObj::voidObject())
        return;
    params.getValue(useLog, QStringLiteral("useLog"));
    params.getValue(factor, QStringLiteral("factor"));
    params.getValue(moveCenter, QStringLiteral("moveCenter"));
}

// A value that cannot become a complex number, or an image of another type, leaves img untouched.
// If the conversion itself fails, z stays 0 and the image is filled with zeros.
void cImgTypeComplex::fill(cImg& img, const QVariant& value) const
{
    const int id = qMetaTypeId<cComplex<float>>();
    if (!value.canConvert(id))
        return;
    if (!img.isValid() || img.getImgType()->getTypeId() != Complex)
        return;
    cComplex<float> z(0.0f, 0.0f);
    if (value.userType() == id) {
        z = value.value<cComplex<float>>();
    } else {
        QVariant converted(value);
        if (converted.convert(id))
            z = converted.value<cComplex<float>>();
    }
    const float parts[2] = {z.getReal(), z.getImaginary()};
    const unsigned int width = img.getWidth();
    for (unsigned int y = 0; y < img.getHeight(); ++y) {
        float* row = img.getLine<float>(y);
        for (unsigned int x = 0; x < width; ++x)
            std::memcpy(row + 2 * std::size_t(x), parts, sizeof(parts));
    }
}

QImage cImgTypeComplex::makeDisplayImage(const cImg& src)
{
    if (!src.isValid())
        return QImage();
    QImage image;
    if (style == QLatin1String("Imaginary"))
        image = greyDisplay(src, Part::Imaginary);
    else if (style == QLatin1String("Real"))
        image = greyDisplay(src, Part::Real);
    else if (style == QLatin1String("Magnitude"))
        image = greyDisplay(src, Part::Magnitude);
    else if (style == QLatin1String("Phase"))
        image = greyDisplay(src, Part::Phase);
    else
        image = colourDisplay(src);
    applyGamma(image);
    cImgType::adjustRange(src);
    return image;
}

// Writes one number per pixel into a float image, takes its logarithm if asked, stretches the
// finite extremes to 0..1 and reduces that to 8-bit indices into a colour table. The source is
// only read.
QImage cImgTypeComplex::greyDisplay(const cImg& src, Part part) const
{
    const unsigned int w = src.getWidth();
    const unsigned int h = src.getHeight();
    QImage image(int(w), int(h), QImage::Format_Indexed8);
    if (image.isNull())
        return QImage();
    image.setColorTable(part == Part::Phase ? phaseTable() : greyColorTable());

    // The imaginary view reports every failed step; warnings, such as the
    // logarithm of the zeros every real spectrum has, are not failures.
    const bool strict = part == Part::Imaginary;
    auto check = [strict](IppStatus status) {
        if (strict && status < 0)
            checkIPPStatus(status);
    };

    cImg t(Float32, w, h, 1);
    const IppiSize roi = roiOf(src);
    float* tData = t.getPixel<float>(0, 0);
    const int tStep = int(t.getYPitch());
    switch (part) {
    case Part::Real:
    case Part::Imaginary: {
        const unsigned int offset = part == Part::Real ? 0 : 1;
        for (unsigned int y = 0; y < h; ++y) {
            const float* s = src.getConstLine<float>(y) + offset;
            float* d = t.getLine<float>(y);
            for (unsigned int x = 0; x < w; ++x) {
                const float v = s[2 * std::size_t(x)];
                // An infinite part becomes 0 here, so it cannot stretch the range found below.
                d[x] = std::isinf(v) ? 0.0f : v;
            }
        }
        break;
    }
    case Part::Magnitude:
        check(ippiMagnitude_32fc32f_C1R(reinterpret_cast<const Ipp32fc*>(src.getConstPixelPrivate(0, 0)),
                                        int(src.getYPitch()), tData, tStep, roi));
        break;
    case Part::Phase:
        check(ippiPhase_32fc32f_C1R(reinterpret_cast<const Ipp32fc*>(src.getConstPixelPrivate(0, 0)),
                                    int(src.getYPitch()), tData, tStep, roi));
        break;
    }
    // An angle has no useful logarithm (half of every spectrum is negative).
    if (useLog && part != Part::Phase)
        check(ippiLn_32f_C1IR(tData, tStep, roi));

    Ipp32f lo = 0.0f, hi = 0.0f;
    check(ippiMinMax_32f_C1R(tData, tStep, roi, &lo, &hi));
    if (std::isinf(lo) || std::isinf(hi)) {
        // Infinite values (the logarithm of 0, overflowing moduli) become
        // NaN: the extremes skip them, and they show as 0.
        for (unsigned int y = 0; y < h; ++y) {
            float* d = t.getLine<float>(y);
            for (unsigned int x = 0; x < w; ++x)
                if (std::isinf(d[x]))
                    d[x] = std::numeric_limits<float>::quiet_NaN();
        }
        // Measured again because the first extremes were infinite and useless for scaling.
        check(ippiMinMax_32f_C1R(tData, tStep, roi, &lo, &hi));
    }
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        // Nothing finite to show.
        image.fill(0);
        return image;
    }
    // Subtracting before dividing maps lo to 0 and hi to 1: with extremes 2 and 10, a value of 6
    // becomes 4 / 8 = 0.5.
    check(ippiSubC_32f_C1IR(lo, tData, tStep, roi));
    // In a flat image the subtraction has already made the pixels 0, so the division by zero is
    // left out.
    if (hi - lo != 0.0f)
        check(ippiDivC_32f_C1IR(hi - lo, tData, tStep, roi));

    int bufferSize = 0;
    check(ippiReduceBitsGetBufferSize(ippC1, roi, 0, ippDitherNone, &bufferSize));
    QVarLengthArray<Ipp8u, 256> buffer(bufferSize > 0 ? bufferSize : 1);
    uchar* bits = image.bits();
    const int pitch = int(image.bytesPerLine());
    // The real and imaginary views are not shifted, even with moveCenter set.
    const bool swap = moveCenter && (part == Part::Magnitude || part == Part::Phase);
    if (!swap) {
        check(ippiReduceBits_32f8u_C1R(tData, tStep, bits, pitch, roi, 0, ippDitherNone, 255, buffer.data()));
        return image;
    }
    // Circular shift by half the size, rounded down: source (x, y) lands on
    // ((x + w/2) mod w, (y + h/2) mod h), so the zero frequency reaches
    // (w/2, h/2) and every display pixel is written for odd sizes too.
    const unsigned int w2 = w / 2;
    const unsigned int h2 = h / 2;
    // The two strips together cover a row. With w = 5, w2 is 2: source columns 0 to 2 go to 2 to
    // 4, and columns 3 and 4 go to 0 and 1.
    IppiSize right;
    right.width = int(w - w2);
    right.height = 1;
    IppiSize left;
    left.width = int(w2);
    left.height = 1;
    for (unsigned int y = 0; y < h; ++y) {
        const float* s = t.getConstLine<float>(y);
        uchar* d = bits + std::size_t(pitch) * ((y + h2) % h);
        // Source columns 0 .. w - w2 - 1 go to w2 .. w - 1, the rest to 0 .. w2 - 1.
        check(ippiReduceBits_32f8u_C1R(s, tStep, d + w2, pitch, right, 0, ippDitherNone, 255, buffer.data()));
        // An image one pixel wide has no left strip, and IPP rejects a region of zero width.
        if (w2 > 0)
            check(ippiReduceBits_32f8u_C1R(s + (w - w2), tStep, d, pitch, left, 0, ippDitherNone, 255,
                                           buffer.data()));
    }
    return image;
}

// Works in two passes: the first finds the largest length for scaling, the second colours the
// pixels and writes them to their shifted places.
QImage cImgTypeComplex::colourDisplay(const cImg& src) const
{
    const unsigned int w = src.getWidth();
    const unsigned int h = src.getHeight();
    QImage image(int(w), int(h), QImage::Format_ARGB32);
    if (image.isNull())
        return QImage();

    // The largest length over the left half: a spectrum's right half mirrors it.
    double largest = -std::numeric_limits<double>::max();
    for (unsigned int y = 0; y < h; ++y) {
        const cComplex<float>* row = src.getConstLine<cComplex<float>>(y);
        for (unsigned int x = 0; x < w / 2; ++x) {
            cComplex<double> z(row[x]);
            if (useLog)
                z = z.log();
            // The factor enters this maximum but not the lengths drawn below, so a factor of 2
            // doubles the scale and halves the brightness.
            z *= factor;
            const double length = z.getAbs();
            // A NaN length is passed over, so one bad pixel cannot spoil the scale.
            if (!std::isnan(length) && length > largest)
                largest = length;
        }
    }
    const double scale = largest / 255.0;

    // Without moveCenter the shifts are 0 and the modulo below leaves positions unchanged.
    const unsigned int w2 = moveCenter ? w / 2 : 0;
    const unsigned int h2 = moveCenter ? h / 2 : 0;
    uchar* bits = image.bits();
    const std::size_t pitch = std::size_t(image.bytesPerLine());
    for (unsigned int y = 0; y < h; ++y) {
        const cComplex<float>* row = src.getConstLine<cComplex<float>>(y);
        QRgb* out = reinterpret_cast<QRgb*>(bits + pitch * ((y + h2) % h));
        for (unsigned int x = 0; x < w; ++x) {
            cComplex<float> z = row[x];
            if (useLog)
                z = z.log();
            double c = double(z.getAbs()) / scale;
            const double hue = phaseDegrees(z);
            QRgb colour = 0xFF000000u;
            // An image of zeros has scale 0, and 0 / 0 is NaN, so its pixels keep the opaque black
            // set above.
            if (!std::isnan(c) && !std::isnan(hue)) {
                c = std::fabs(c);
                // Pixels in the right half were not measured and may exceed the largest length, so
                // brightness is capped at 255.
                const double v = c < 255.0 ? c : 255.0;
                // phaseDegrees() stays below 360, so the truncated hue is at most 359, the highest
                // fromHsv() accepts.
                colour = QColor::fromHsv(int(hue), 255, int(v), 255).rgb();
            }
            // Columns wrap round: with w = 5 and w2 = 2, column 4 lands on 6 mod 5 = 1.
            out[(x + w2) % w] = colour;
        }
    }
    return image;
}
