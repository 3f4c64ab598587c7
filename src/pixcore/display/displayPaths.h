#pragma once
// The value mappings behind the display images of the integer and floating
// pixel types, their pixel texts and their fills. Internal to pixcore.

#include "pixcore/cImg.h"
#include "pixcore/cImgType.h"
#include "pixcore/cImgTypeUtils.h"

#include "basecore/cRange.h"

#include "displayKernels.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVariant>

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace pixdisplay {

// The channel a display or pixel text shows: the style's index, kept inside
// the image's channels.
inline unsigned int shownChannel(int styleId, unsigned int channels)
{
    if (styleId < 0 || channels == 0)
        return 0;
    return unsigned(styleId) < channels ? unsigned(styleId) : channels - 1;
}

// Frames an automatic-range history keeps: "AutoRange/BufferSize", at most
// its declared maximum of 20, so that a size from a file cannot make the
// histories (and the means taken over them each frame) grow without end.
constexpr int kMaxHistory = 20;
inline int historyLimit(int bufferSize)
{
    return bufferSize < kMaxHistory ? bufferSize : kMaxHistory;
}

// True when img is a valid image of the type id.
inline bool isImageOf(const cImg& img, cImgType::ImageTypes id)
{
    return img.isValid() && img.getImgType()->getTypeId() == id;
}

// A bound truncated toward zero into T: NaN gives 0, values beyond T its ends.
template <typename T>
T truncTo(double v)
{
    if (std::isnan(v))
        return T(0);
    const double t = std::trunc(v);
    if (t <= static_cast<double>(std::numeric_limits<T>::lowest()))
        return std::numeric_limits<T>::lowest();
    if (t >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(t);
}

// Fixed-point multiplier of the unsigned displays: m = trunc(c * s) with
// c = 2^k the smallest power of two that lifts c * s to threshold. A scale
// that is not a finite positive number (a zero or reversed span) or that
// exceeds top saturates to top with k = 0, so that every value above the
// lower bound shows 255 and every other 0.
void unsignedMultiplier(double s, unsigned int threshold, unsigned int top, unsigned int& m, int& k);

// The first bin at which the running sum of the bins exceeds threshold; the
// last bin when none does, so that a quantile of 1 or more stays inside.
int quantileIndex(const unsigned int* bins, int count, double threshold);

// The per-pixel display of one value: v <= lo gives 0, else v >= hi gives
// 255, else (v - min) / ((max - min) / 255), rounded (qRound) or truncated.
template <typename T>
inline uchar perPixelValue(T v, T lo, T hi, double mn, double div, bool round)
{
    if (v <= lo)
        return 0;
    if (v >= hi)
        return 255;
    // lo < v < hi keeps the quotient inside (0, 255); the clamp only guards
    // against a bound a file made NaN.
    const double q = (static_cast<double>(v) - mn) / div;
    const double c = q > 0.0 ? (q < 255.0 ? q : 255.0) : 0.0;
    return uchar(round ? qRound(c) : int(c));
}

// Row by row into the display image: a one-channel image from its own rows,
// otherwise from one row of the shown channel gathered beside it, so that
// each row is read once and the row function finds its values in the cache.
template <typename T, typename Row>
void byRows(const cImg& img, unsigned int channel, QImage& out, Row row)
{
    const unsigned int channels = img.getNumChannels();
    const int width = int(img.getWidth());
    if (channels == 1) {
        for (unsigned int y = 0; y < img.getHeight(); ++y)
            row(img.getConstLine<T>(y), out.scanLine(int(y)), width);
        return;
    }
    std::vector<T> shown(std::size_t(width) + 1);
    for (unsigned int y = 0; y < img.getHeight(); ++y) {
        const T* s = img.getConstLine<T>(y) + channel;
        for (int x = 0; x < width; ++x)
            shown[std::size_t(x)] = s[std::size_t(x) * channels];
        row(shown.data(), out.scanLine(int(y)), width);
    }
}

// The tabled display rows: dst = table[min(max(s, lo), last) - lo].
template <typename T>
void lookupRows(const cImg& img, unsigned int channel, QImage& out, const std::vector<uchar>& table, T lo, T last)
{
    byRows<T>(img, channel, out, [&](const T* src, uchar* dst, int count) {
        for (int x = 0; x < count; ++x)
            dst[x] = table[std::size_t((src[x] < lo ? lo : (src[x] > last ? last : src[x])) - lo)];
    });
}

// 16-bit signed values in vector lanes: looked up in byte lanes for a span
// of at most 256 values, else where a plan for the range holds (false: the
// table serves).
bool mapSInt16Planned(const cImg& img, unsigned int channel, QImage& out, short lo, short hi, double mn, double div,
                      bool round);

// 32-bit values in vector lanes where a plan for the range holds (false:
// the per-pixel rule serves).
bool mapInt32Planned(const cImg& img, unsigned int channel, QImage& out, int lo, int hi, double mn, double div,
                     bool round);
bool mapInt32Planned(const cImg& img, unsigned int channel, QImage& out, unsigned int lo, unsigned int hi, double mn,
                     double div, bool round);

// 8-bit signed values through the byte of each of their 256 values.
void mapSInt8(const cImg& img, unsigned int channel, signed char lo, signed char hi, double mn, double div, bool round,
              QImage& out);

template <typename T>
void mapPerPixel(const cImg& img, unsigned int channel, const cRange<double>& range, bool round, QImage& out)
{
    const double mn = range.getMin();
    const double mx = range.getMax();
    const double div = (mx - mn) / 255.0;
    const T lo = truncTo<T>(mn);
    const T hi = truncTo<T>(mx);
    const unsigned int channels = img.getNumChannels();
    const unsigned int width = img.getWidth();
    if constexpr (std::is_same<T, short>::value) {
        if (mapSInt16Planned(img, channel, out, lo, hi, mn, div, round))
            return;
    }
    if constexpr (std::is_same<T, signed char>::value) {
        mapSInt8(img, channel, lo, hi, mn, div, round, out);
        return;
    }
    if constexpr (std::is_same<T, int>::value || std::is_same<T, unsigned int>::value) {
        if (mapInt32Planned(img, channel, out, lo, hi, mn, div, round))
            return;
    }
    if constexpr (sizeof(T) <= 2) {
        // 8- and 16-bit values: the formula once per value from lo to the
        // first value that shows 255, then a look-up per pixel (the same
        // bytes, without a division per pixel). Values below lo show 0 as
        // lo does; values above last show 255 as last does.
        const T last = hi > lo ? hi : (lo < std::numeric_limits<T>::max() ? T(lo + 1) : lo);
        std::vector<uchar> table(std::size_t(last - lo) + 4);
        for (long long v = lo; v <= last; ++v)
            table[std::size_t(v - lo)] = perPixelValue<T>(T(v), lo, hi, mn, div, round);
        lookupRows(img, channel, out, table, lo, last);
    } else {
        for (unsigned int y = 0; y < img.getHeight(); ++y) {
            const T* row = img.getConstLine<T>(y) + channel;
            uchar* dst = out.scanLine(int(y));
            for (unsigned int x = 0; x < width; ++x)
                dst[x] = perPixelValue<T>(row[static_cast<std::size_t>(x) * channels], lo, hi, mn, div, round);
        }
    }
}

// SInt64: compared with the bounds as doubles (2^63 has no 64-bit value).
void mapPerPixel64(const cImg& img, unsigned int channel, const cRange<double>& range, QImage& out);

// UInt8 and UInt16 by the kit's steps fused per row: subtract trunc(min),
// multiply by m with scale k, narrow into the display image.
void mapUnsigned8(const cImg& img, unsigned int channel, const cRange<double>& range, QImage& out);
void mapUnsigned16(const cImg& img, unsigned int channel, const cRange<double>& range, QImage& out);

// Float32 by the kit's steps fused per row: subtract, multiply, convert with
// halves to even.
void mapFloat32(const cImg& img, unsigned int channel, const cRange<double>& range, QImage& out);
// Float64 by its loop: clamp into the range, scale, qRound.
void mapFloat64(const cImg& img, unsigned int channel, const cRange<double>& range, QImage& out);

// The number type of a pixel text.
template <typename T>
using TextNumber = std::conditional_t<std::is_same<T, unsigned int>::value, unsigned int,
                                      std::conditional_t<std::is_same<T, qlonglong>::value, qlonglong, int>>;

// QString::number writes a negative number in base 16 as its two's
// complement; a pixel text keeps the minus sign instead ("-5").
template <typename N>
QString numberText(N v, bool hex)
{
    if (!hex || !std::is_signed<N>::value || v >= 0)
        return QString::number(v, hex ? 16 : 10);
    const qulonglong magnitude = qulonglong(0) - static_cast<qulonglong>(static_cast<qlonglong>(v));
    return QLatin1Char('-') + QString::number(magnitude, 16);
}

template <typename T>
QString integerText(const uchar* pixel, unsigned int channel, bool hex)
{
    if (!pixel)
        return QString();
    T v;
    std::memcpy(&v, pixel + static_cast<std::size_t>(channel) * sizeof(T), sizeof(T));
    return numberText(static_cast<TextNumber<T>>(v), hex);
}

// The widest text of an integer type: its lowest value for signed types,
// its largest for unsigned ones.
template <typename T>
QString integerSizeText(bool hex)
{
    const T extreme = std::is_signed<T>::value ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
    return numberText(static_cast<TextNumber<T>>(extreme), hex);
}

template <typename T>
QString floatText(const uchar* pixel, unsigned int channel)
{
    if (!pixel)
        return QString();
    T v;
    std::memcpy(&v, pixel + static_cast<std::size_t>(channel) * sizeof(T), sizeof(T));
    return QString::number(static_cast<double>(v), 'f', 5);
}

inline QSize textSize(const QFont& font, const QString& text)
{
    const QRect r = QFontMetrics(font).boundingRect(text);
    return QSize(r.right() - r.left() + 1, r.bottom() - r.top() + 1);
}

// The fill value of a variant: false when the variant cannot convert to T
// or img is not a valid image of id; a conversion that fails gives 0.
template <typename T>
bool fillValue(const cImg& img, cImgType::ImageTypes id, const QVariant& value, T& out)
{
    const int typeId = qMetaTypeId<T>();
    if (!value.canConvert(typeId))
        return false;
    const cImgType* type = img.getImgType();
    if (!type || img.getWidth() == 0 || img.getHeight() == 0 || type->getTypeId() != id)
        return false;
    if (value.userType() == typeId) {
        out = value.value<T>();
        return true;
    }
    QVariant copy(value);
    out = copy.convert(typeId) ? copy.value<T>() : T(0);
    return true;
}

// The kit's set on one channel of width x height (the image is made
// unshared first), or every channel of every pixel otherwise.
void fillUInt8(cImg& img, unsigned char v);
void fillUInt16(cImg& img, unsigned short v);
void fillSInt16(cImg& img, short v);
void fillFloat32(cImg& img, float v);

} // namespace pixdisplay
