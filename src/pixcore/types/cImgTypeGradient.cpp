/*
 * Shows images of dx/dy pairs as 8-bit indexed images in one of five styles. makeDisplayImage
 * settles the range first, lets the style choose a drawing routine and applies gamma last. The
 * drawing routines bring components to small integers by the current range and, apart from the
 * single-component view, look the result up in tables. The length and direction tables depend on
 * factor and absolute and are rebuilt when setParams changes either; the projection tables are
 * refilled at each drawing.
 */
#include "pixcore/cImgTypeGradient.h"

#include "pixcore/cImg.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMathOP.h"

#include <QColor>

#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>
#include <QImage>

namespace {

// The first entry is the default that setNumChannels selects. The spellings must agree with the
// comparisons in makeDisplayImage, where a name that matches none of them is drawn as length.
const char* const kStyles[] = {"Dx", "Dy", "Absolute", "AbsoluteAndDirection", "ProjectionOfDirection"};

// A double onto [lo, hi] after truncation; NaN gives lo.
int truncLimited(double v, int lo, int hi)
{
    if (!(v > double(lo)))
        return lo;
    if (v >= double(hi))
        return hi;
    return static_cast<int>(v);
}

// A component onto 0..255 by the current range: (v - min) * 255 / span,
// truncated and limited. A zero (or unusable) span shows 0 at or below the
// bound and 255 above, so nothing is divided by zero.
struct IndexScale
{
    double min = 0.0;
    double s = 0.0;
    bool zeroSpan = false;

    // For a range of 0..510 the factor is 0.5, so a component of 100 gives 50. A span that
    // overflowed to infinity is treated like zero.
    explicit IndexScale(const cRange<double>& r) : min(r.getMin())
    {
        const double span = r.getMax() - r.getMin();
        zeroSpan = !std::isfinite(span) || span == 0.0;
        s = zeroSpan ? 0.0 : 255.0 / span;
    }
    int operator()(double v) const
    {
        if (zeroSpan)
            return v <= min ? 0 : 255;
        return truncLimited((v - min) * s, 0, 255);
    }
};

// A byte per component value: a table over every value for 16-bit
// components, the function itself for wider ones.
template <typename C, typename Fn>
class ValueMap
{
public:
    explicit ValueMap(Fn f) : fn(f)
    {
        if (kTable) {
            // Entry 0 belongs to -32768, hence the offset of 32768 here and in the lookup. The
            // table captures the function's results at construction, so a map must be made anew
            // after the range changes, as the drawing routines do on each call.
            table.resize(65536);
            for (int v = -32768; v <= 32767; ++v)
                table[std::size_t(v + 32768)] = static_cast<unsigned char>(fn(C(v)));
        }
    }
    unsigned char operator()(C v) const
    {
        if (kTable)
            return table[std::size_t(int(v) + 32768)];
        return static_cast<unsigned char>(fn(v));
    }

private:
    static constexpr bool kTable = sizeof(C) == 2;
    Fn fn;
    std::vector<unsigned char> table;
};

// Lets the compiler deduce Fn, since the type of a lambda cannot be written out at the call.
template <typename C, typename Fn>
ValueMap<C, Fn> makeValueMap(Fn fn)
{
    return ValueMap<C, Fn>(fn);
}

// Negative values keep their sign in every base (-32768 in base 16 is -8000).
QString signedText(qint64 v, int base)
{
    // The 64-bit parameter makes the negation safe for the smallest int: -2147483648 gives the
    // digits 2147483648.
    const QString digits = QString::number(quint64(v < 0 ? -v : v), base);
    return v < 0 ? QStringLiteral("-") + digits : digits;
}

} // namespace

template <typename T>
cImgTypeGradient<T>::cImgTypeGradient(unsigned int pixelSize, ImageTypes id)
    : cImgType(pixelSize, id, cRange<double>(-32768.0, 32767.0))
{
    // Four brightness bands of 64 hues, in the order buildTables uses for its indices. Entry 130
    // lies in band 2 at hue step 2, giving saturation and value 128 and hue 2 * 252 / 64 = 7; band
    // 0 is black.
    directionColours.resize(256);
    for (int k = 0; k < 256; ++k) {
        const int h = (k % 64) * 252 / 64;
        const int sv = (k / 64) * 64;
        directionColours[k] = QColor::fromHsv(h, sv, sv, 255).rgb();
    }
    std::memset(projectionX, 0, sizeof(projectionX));
    std::memset(projectionY, 0, sizeof(projectionY));
    buildTables();
}

template <typename T>
cImgTypeGradient<T>::~cImgTypeGradient() = default;

// Precomputes length and direction so that drawing needs no square root or arctangent per pixel.
// Must run again whenever factor or absolute changes.
template <typename T>
void cImgTypeGradient<T>::buildTables()
{
    for (int i = 0; i <= 128; ++i)
        for (int j = 0; j <= 128; ++j)
            magnitudeTable[i][j] =
                static_cast<unsigned char>(truncLimited(std::sqrt(double(i * i + j * j)) * factor, 0, 255));
    for (int y = -128; y < 128; ++y) {
        for (int x = -128; x < 128; ++x) {
            const double a = std::atan2(double(y), double(x));
            // With absolute set, the full circle is spread over 0..252; otherwise opposite
            // directions share a value, because negative angles are shifted by half a turn. The
            // upper end, 252, is wrapped to 0 below so that the hue step stays under 64.
            int n = absolute ? static_cast<int>((a + M_PI) * 252.0 / (2.0 * M_PI))
                             : static_cast<int>((a < 0.0 ? a + M_PI : a) * 252.0 / M_PI);
            if (n >= 252)
                n -= 252;
            const int m = truncLimited(std::sqrt(double(x * x + y * y)) * factor, 0, 255);
            const int level = m / 64;
            // Rows follow dy and columns dx, both offset by 128. For x = y = 10, absolute set and
            // factor 5, the angle gives n = 157 and hue step 39, the length 70 gives level 1, and
            // the entry is 64 + 39 = 103.
            directionIndex[(y + 128) * 256 + (x + 128)] = static_cast<unsigned char>(level * 64 + (n * 64) / 252);
        }
    }
}

// Ignores the requested count, as a gradient pixel is a pair. It also resets the style to the
// first name, so a chosen style has to be set after this call.
template <typename T>
void cImgTypeGradient<T>::setNumChannels(unsigned int)
{
    numChannels = 2;
    styleList.clear();
    for (const char* s : kStyles)
        styleList << QString::fromLatin1(s);
    style = styleList.first();
}

// Not multiplied by the two channels: the 32-bit gradient type passes 8 to the constructor, which
// already covers both components.
template <typename T>
unsigned int cImgTypeGradient<T>::getPixelSize() const
{
    return channelPixelSize;
}

template <typename T>
QString cImgTypeGradient<T>::getPixelText(const uchar* pixel, bool hex) const
{
    Component c[2];
    // Copied bytewise, so the pixel pointer need not be aligned for Component.
    std::memcpy(c, pixel, sizeof(c));
    const int base = hex ? 16 : 10;
    return QStringLiteral("dx:%1 dy:%2").arg(signedText(c[0], base), signedText(c[1], base));
}

template <typename T>
cMapObj cImgTypeGradient<T>::getParams() const
{
    cMapObj params = cImgType::getParams();
    params.remove(QStringLiteral("AutoRange"));
    params.setSubObject(new cDataValObj<double>(factor, 0), QStringLiteral("factor"), true);
    params.setSubObject(new cDataValObj<bool>(absolute, 0), QStringLiteral("absolute"), true);
    params.setSubObject(new cDataValObj<double>(angle, 0), QStringLiteral("angle"), true);
    return params;
}

template <typename T>
void cImgTypeGradient<T>::setParams(const cMapObj& params)
{
    cImgType::setParams(params);
    if (static_cast<const cObj*>(&params) == cObj::voidObject())
        return;
    // The old values decide whether the tables are rebuilt. A change of angle needs no rebuild,
    // because projectionDisplay computes its tables from it at each call.
    const double oldFactor = factor;
    const bool oldAbsolute = absolute;
    params.getValue(factor, QStringLiteral("factor"));
    params.getValue(absolute, QStringLiteral("absolute"));
    params.getValue(angle, QStringLiteral("angle"));
    // Both tables follow factor and absolute, so that the length displays
    // show the values just set.
    if (!(factor == oldFactor) || absolute != oldAbsolute)
        buildTables();
}

template <typename T>
void cImgTypeGradient<T>::fill(cImg& img, const QVariant& value) const
{
    const int id = qMetaTypeId<T>();
    if (!value.canConvert(id))
        return;
    // Only an image of this very type: the other gradient type's pixels
    // have another size.
    if (!img.isValid() || img.getImgType()->getTypeId() != typeId)
        return;
    // Stays (0, 0) if the conversion below fails, and the image is then filled with zeros.
    T pair(0, 0);
    if (value.userType() == id) {
        pair = value.value<T>();
    } else {
        QVariant converted(value);
        if (converted.convert(id))
            pair = converted.value<T>();
    }
    const Component c[2] = {pair.first, pair.second};
    const unsigned int width = img.getWidth();
    for (unsigned int y = 0; y < img.getHeight(); ++y) {
        Component* row = img.getLine<Component>(y);
        for (unsigned int x = 0; x < width; ++x)
            std::memcpy(row + 2 * std::size_t(x), c, sizeof(c));
    }
}

template <typename T>
QImage cImgTypeGradient<T>::makeDisplayImage(const cImg& src)
{
    if (!src.isValid())
        return QImage();
    QImage image(int(src.getWidth()), int(src.getHeight()), QImage::Format_Indexed8);
    if (image.isNull())
        return QImage();
    // Has to come before drawing, since the style routines read the range.
    adjustRange(src);
    image.setColorTable(greyColorTable());
    if (style == QLatin1String("ProjectionOfDirection"))
        projectionDisplay(src, image);
    else if (style == QLatin1String("AbsoluteAndDirection"))
        directionDisplay(src, image);
    else if (style == QLatin1String("Dx") || style == QLatin1String("Dy"))
        makeComponentDisplay(src, image);
    else
        lengthDisplay(src, image);
    applyGamma(image);
    return image;
}

template <typename T>
void cImgTypeGradient<T>::makeComponentDisplay(const cImg& src, QImage& image)
{
    const int w = int(src.getWidth());
    const int h = int(src.getHeight());
    if (image.format() != QImage::Format_Indexed8 || image.width() != w || image.height() != h) {
        image = QImage(w, h, QImage::Format_Indexed8);
        image.setColorTable(greyColorTable());
    }
    const double min = range.getMin();
    const double max = range.getMax();
    const double lo = std::trunc(min);
    const double hi = std::trunc(max);
    // For a range of -100..155 the scale is 1, so a component of 0 gives 100. Equal bounds cause
    // no division by zero: their truncated values coincide, and the two tests in the map then
    // catch every component.
    const double scale = (max - min) / 255.0;
    const unsigned int channel = style == QLatin1String("Dy") ? 1 : 0;

    // The scratch type must have the width of Component, because its rows are accessed as
    // Component below.
    const cImgType::ImageTypes scratchType = sizeof(Component) == 2 ? SInt16 : SInt32;
    std::unique_ptr<cImg> scratch(new cImg(scratchType, src.getWidth(), src.getHeight(), 1));
    for (unsigned int y = 0; y < src.getHeight(); ++y) {
        const Component* s = src.getConstLine<Component>(y) + channel;
        Component* d = scratch->getLine<Component>(y);
        // The components are interleaved, so a step of two from the channel offset picks out dx or
        // dy alone.
        for (int x = 0; x < w; ++x)
            d[x] = s[2 * std::size_t(x)];
    }
    displayScratch = std::move(scratch);

    const auto map = makeValueMap<Component>([=](Component c) {
        const double v = double(c);
        if (v <= lo)
            return 0;
        if (v >= hi)
            return 255;
        return truncLimited((v - min) / scale, 0, 255);
    });
    uchar* bits = image.bits();
    // The wide type keeps pitch * y from overflowing int on very large images.
    const qsizetype pitch = image.bytesPerLine();
    for (int y = 0; y < h; ++y) {
        const Component* s = displayScratch->getConstLine<Component>(unsigned(y));
        uchar* d = bits + pitch * y;
        for (int x = 0; x < w; ++x)
            d[x] = map(s[x]);
    }
}

template <typename T>
void cImgTypeGradient<T>::lengthDisplay(const cImg& src, QImage& image) const
{
    const double span = range.getMax() - range.getMin();
    const bool zeroSpan = !std::isfinite(span) || span == 0.0;
    const double s = zeroSpan ? 0.0 : 255.0 / span;
    // A zero span scales every non-zero component beyond the table's edge.
    const auto half = makeValueMap<Component>([=](Component c) {
        if (zeroSpan)
            return c == 0 ? 0 : 127;
        // Uses the width of the range, not its position, and limits the size to 0..127. For
        // -255..255 the factor is 0.5, so the pair (-60, 80) becomes 30 and 40, and with factor 1
        // the table gives length 50.
        return truncLimited(std::fabs(double(c) * s), 0, 127);
    });
    const int w = int(src.getWidth());
    uchar* bits = image.bits();
    const qsizetype pitch = image.bytesPerLine();
    for (unsigned int y = 0; y < src.getHeight(); ++y) {
        const Component* p = src.getConstLine<Component>(y);
        uchar* d = bits + pitch * int(y);
        for (int x = 0; x < w; ++x)
            d[x] = magnitudeTable[half(p[2 * x])][half(p[2 * x + 1])];
    }
}

template <typename T>
void cImgTypeGradient<T>::directionDisplay(const cImg& src, QImage& image) const
{
    // Replaces the grey table set by makeDisplayImage; the indices written below mean hue and
    // brightness, not grey levels.
    image.setColorTable(directionColours);
    const IndexScale scale(range);
    const auto index = makeValueMap<Component>([=](Component c) { return scale(double(c)); });
    const int w = int(src.getWidth());
    uchar* bits = image.bits();
    const qsizetype pitch = image.bytesPerLine();
    for (unsigned int y = 0; y < src.getHeight(); ++y) {
        const Component* p = src.getConstLine<Component>(y);
        uchar* d = bits + pitch * int(y);
        // dx selects the column and dy the row, matching the layout of buildTables. A scaled byte
        // b stands for the signed value b - 128.
        for (int x = 0; x < w; ++x)
            d[x] = directionIndex[index(p[2 * x]) + 256 * index(p[2 * x + 1])];
    }
}

template <typename T>
void cImgTypeGradient<T>::projectionDisplay(const cImg& src, QImage& image)
{
    const double theta = cMathOP::cTrigonometry::deg2rad(angle);
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // Dividing by the sum of both magnitudes keeps the two table entries from adding up to more
    // than 128 either way. Sine and cosine are not zero together, so d is not zero.
    const double d = std::fabs(c) + std::fabs(s);
    for (int i = 0; i < 256; ++i) {
        projectionX[i] = static_cast<signed char>(truncLimited(double(i - 128) * c / d, -127, 127));
        projectionY[i] = static_cast<signed char>(truncLimited(double(i - 128) * s / d, -127, 127));
    }
    const IndexScale scale(range);
    const auto index = makeValueMap<Component>([=](Component v) { return scale(double(v)); });
    const bool unsignedDirections = absolute;
    const int w = int(src.getWidth());
    uchar* bits = image.bits();
    const qsizetype pitch = image.bytesPerLine();
    for (unsigned int y = 0; y < src.getHeight(); ++y) {
        const Component* p = src.getConstLine<Component>(y);
        uchar* out = bits + pitch * int(y);
        for (int x = 0; x < w; ++x) {
            // At angle 0 the dy part vanishes, and a dx byte of 228 gives v = 100. With absolute
            // set this shows as 200, the same as for -100; otherwise as 228, with 128 as the grey
            // of no projection.
            const int v = projectionX[index(p[2 * x])] + projectionY[index(p[2 * x + 1])];
            if (unsignedDirections) {
                const int a = 2 * (v < 0 ? -v : v);
                out[x] = static_cast<uchar>(a > 255 ? 255 : a);
            } else {
                const int b = v + 128;
                out[x] = static_cast<uchar>(b < 0 ? 0 : (b > 255 ? 255 : b));
            }
        }
    }
}

// The template bodies live in this source file, so other sources can link just the pair types
// instantiated here; another component type needs its own line.
template class cImgTypeGradient<QPair<short, short>>;
template class cImgTypeGradient<QPair<int, int>>;
