/*
 * Holds what the pixel types share: value range, gamma, display style, channel count, their
 * exchange with a parameter map, and the common first stage of a conversion. Range changes pass
 * through applyRange(), which keeps them within maxRange; setters mark the gamma table and the
 * type as changed. A subclass's convertTo() calls prepareConvert() to check the types, ready the
 * destination and settle both ranges before it touches pixels. The base versions of the pixel
 * operations do nothing or return empty results.
 */
#include "pixcore/cImgType.h"

#include "pixcore/cImg.h"

#include "basecore/cDataValObj.h"
#include "basecore/cTracer.h"

#include <QMetaEnum>

#include <cmath>
#include <exception>
#include <QImage>
#include <QSize>

namespace {

// A bound counts as 0 within this tolerance when a range is tested for "unset".
constexpr double kRangeTolerance = 1e-12;

// A range without a positive span counts as unset too: 0..0 and 5..5 are unset, 0..255 is set.
// prepareConvert() then puts a default in its place.
bool isUnsetRange(const cRange<double>& r)
{
    const bool zero = std::fabs(r.getMin()) <= kRangeTolerance && std::fabs(r.getMax()) <= kRangeTolerance;
    // A NaN span is not above 0 either.
    return zero || !(r.getMax() - r.getMin() > 0.0);
}

bool isColourType(cImgType::ImageTypes id) { return id == cImgType::RGB24 || id == cImgType::RGB32; }

template <typename T>
void setLeaf(cMapObj& map, const QString& key, const T& value)
{
    map.setSubObject(new cDataValObj<T>(value, 0), key, true);
}

} // namespace

cImgType::cImgType(unsigned int channelPixelSize_, ImageTypes typeId_, const cRange<double>& maxRange_)
    : channelPixelSize(channelPixelSize_)
    , maxRange(maxRange_)
    , range(maxRange_)
    , typeId(typeId_)
    , name(typeName(typeId_))
{
    // A type is a target of itself, so a same-type copy passes the check in prepareConvert().
    conversionTargets.insert(typeId);
}

// With 0..0 as maxRange there is no span, so applyRange() holds the range at zero whatever is
// requested.
cImgType::cImgType()
    : maxRange(0.0, 0.0)
    , range(0.0, 0.0)
{
}

cImgType::~cImgType() = default;

QString cImgType::typeName(ImageTypes id)
{
    // valueToKey() gives null for a number that is not in the enum, which becomes an empty name.
    const char* key = QMetaEnum::fromType<ImageTypes>().valueToKey(static_cast<int>(id));
    return key ? QString::fromLatin1(key) : QString();
}

// The base refuses any conversion; types that can convert override this.
bool cImgType::convertTo(const cImg&, const cImgType&, cImg&, const cMapObj*) const
{
    return false;
}

unsigned int cImgType::getPixelSize() const
{
    // For example, 3 channels of 2 bytes give 6 bytes.
    return numChannels * channelPixelSize;
}

unsigned int cImgType::getChannelPixelSize() const
{
    return channelPixelSize;
}

QString cImgType::getPixelText(const uchar*, bool) const
{
    return QString();
}

QSize cImgType::getPixelTextSize(const QFont&, bool) const
{
    return QSize();
}

QImage cImgType::makeDisplayImage(const cImg&)
{
    return QImage();
}

void cImgType::fill(cImg&, const QVariant&) const
{
}

// Stores only a changed range, so that images converting in row strips on
// several threads, which share one destination type, only read it once its
// range is set.
void cImgType::applyRange(const cRange<double>& r)
{
    // Written as a negation so that a NaN span also lands here. A type without a span, such as
    // Complex, keeps 0..0.
    if (!(maxRange.getMax() - maxRange.getMin() > 0.0)) {
        if (range != cRange<double>(0.0, 0.0)) {
            range = cRange<double>(0.0, 0.0);
            changedSinceMade = true;
        }
        return;
    }
    // The bounds are copied before range is written, because setParams() passes range itself as
    // the argument.
    double lo = r.getMin();
    double hi = r.getMax();
    // A request that overlaps maxRange is trimmed to it: -10..300 against 0..255 becomes 0..255.
    if (maxRange.getMin() > lo) {
        lo = maxRange.getMin();
        if (lo > hi)
            std::swap(lo, hi);
    }
    if (hi > maxRange.getMax()) {
        hi = maxRange.getMax();
        if (lo > hi)
            std::swap(lo, hi);
    }
    const cRange<double> clamped(lo, hi);
    if (range != clamped) {
        range = clamped;
        changedSinceMade = true;
    }
}

void cImgType::setRange(const cRange<double>& r)
{
    applyRange(r);
    // Tested before writing, so a repeated call on a shared type whose table is already dirty
    // writes nothing.
    if (!gammaTableDirty)
        gammaTableDirty = true;
}

void cImgType::setGamma(double g)
{
    // Zero, negative and NaN values fall back to 1.0, the neutral gamma.
    gamma = g > 0.0 ? g : 1.0;
    gammaTableDirty = true;
    changedSinceMade = true;
}

void cImgType::setStyle(const QString& s)
{
    // An unknown name, or one in different case, leaves the current style and the changed flag
    // alone.
    if (styleList.contains(s, Qt::CaseSensitive)) {
        style = s;
        changedSinceMade = true;
    }
}

// Gives the position of the style in styleList, limited to the last channel. With 2 channels and 5
// styles, position 4 becomes 1; a style that is not in the list gives 0.
int cImgType::getStyleID() const
{
    const int index = styleList.indexOf(style);
    if (index < 0)
        return 0;
    const int last = numChannels > 0 ? static_cast<int>(numChannels) - 1 : 0;
    return index > last ? last : index;
}

void cImgType::setNumChannels(unsigned int n)
{
    // At least one channel is kept, so the list below is never empty and first() is valid. Three
    // channels give "Channel 0" to "Channel 2", and the selection returns to "Channel 0".
    numChannels = n > 1 ? n : 1;
    styleList.clear();
    for (unsigned int i = 0; i < numChannels; ++i)
        styleList << QStringLiteral("Channel %1").arg(i);
    style = styleList.first();
}

// The keys must stay the same as those setParams() reads, or a saved map would not restore the
// type.
cMapObj cImgType::getParams() const
{
    cMapObj params;
    setLeaf(params, QStringLiteral("Range"), range);
    setLeaf(params, QStringLiteral("Gamma"), gamma);
    // The limits 100 here and 20 below are metadata on the entries; setParams() does not clamp to
    // them.
    params.getSubObject(QStringLiteral("Gamma"))->setMetaData(QStringLiteral("max"), new cDataValObj<int>(100, 0));
    setLeaf(params, QStringLiteral("AutoRange/Use"), autoRangeUse);
    setLeaf(params, QStringLiteral("AutoRange/BufferSize"), autoRangeBufferSize);
    params.getSubObject(QStringLiteral("AutoRange/BufferSize"))
        ->setMetaData(QStringLiteral("max"), new cDataValObj<int>(20, 0));
    setLeaf(params, QStringLiteral("AutoRange/Quantil"), autoRangeQuantile);
    setLeaf(params, QStringLiteral("AutoRange/BorderLeft"), autoRangeBorderLeft);
    setLeaf(params, QStringLiteral("AutoRange/BorderTop"), autoRangeBorderTop);
    setLeaf(params, QStringLiteral("AutoRange/BorderRight"), autoRangeBorderRight);
    setLeaf(params, QStringLiteral("AutoRange/BorderBottom"), autoRangeBorderBottom);
    return params;
}

void cImgType::setParams(const cMapObj& params)
{
    // Set before the check, so even the void object marks the type as changed.
    changedSinceMade = true;
    if (static_cast<const cObj*>(&params) != cObj::voidObject()) {
        params.getValue(range, QStringLiteral("Range"));
        params.getValue(gamma, QStringLiteral("Gamma"));
        params.getValue(autoRangeUse, QStringLiteral("AutoRange/Use"));
        params.getValue(autoRangeBufferSize, QStringLiteral("AutoRange/BufferSize"));
        params.getValue(autoRangeQuantile, QStringLiteral("AutoRange/Quantil"));
        params.getValue(autoRangeBorderLeft, QStringLiteral("AutoRange/BorderLeft"));
        params.getValue(autoRangeBorderTop, QStringLiteral("AutoRange/BorderTop"));
        params.getValue(autoRangeBorderRight, QStringLiteral("AutoRange/BorderRight"));
        params.getValue(autoRangeBorderBottom, QStringLiteral("AutoRange/BorderBottom"));
    }
    if (!(gamma > 0.0))
        gamma = 1.0;
    // The map wrote range directly, so it has to go through the clamp now.
    applyRange(range);
    gammaTableDirty = true;
}

// Does the checks and set-up before pixels are converted. On success dst has the target type, the
// source's size and attributes and the output range, and both range arguments are filled in.
// Ranges in params come first, then those the caller passed in, then the defaults. On false the
// caller must not convert; dst may already have been replaced.
bool cImgType::prepareConvert(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params,
                              cRange<double>& inputRange, cRange<double>& outputRange) const
{
    const cImgType* srcType = src.getImgType();
    const ImageTypes srcId = srcType ? srcType->getTypeId() : Invalid;
    // The source must match this type, not just be valid: the conversion code reads its pixels in
    // this type's layout.
    if (srcId == Invalid || src.getWidth() == 0 || src.getHeight() == 0 || srcId != typeId) {
        cTracer::cerr << "Source image type must be of type " << name << " but is "
                      << (srcType ? srcType->getName() : typeName(Invalid)) << ".";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    const ImageTypes targetId = target.getTypeId();
    // Towards a colour type a pixel is one grey value: several channels
    // would be read as neighbouring pixels.
    const bool channelsRefused = isColourType(targetId) && !isColourType(typeId) && src.getNumChannels() > 1;
    if (!conversionTargets.contains(targetId) || channelsRefused) {
        cTracer::cerr << "Conversion is not supported: " << name << " -> " << target.getName() << ".";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }

    const cImgType* dstType = dst.getImgType();
    const bool dstValid = dstType && dstType->getTypeId() != Invalid && dst.getWidth() != 0 && dst.getHeight() != 0;
    // A destination of another type is dropped, not converted.
    if (dstValid && dstType->getTypeId() != targetId)
        dst = cImg();

    // Integer and floating targets keep every channel of the source; colour
    // sources give one grey channel; colour targets fix their own count.
    const unsigned int channels = isColourType(targetId) || isColourType(typeId) ? 1u : src.getNumChannels();
    const cImgType* keptType = dst.getImgType();
    // A destination that already fits keeps its buffer, which saves an allocation when the same
    // image is reused. The channel count is not compared for colour targets, which set it
    // themselves.
    const bool fits = keptType && keptType->getTypeId() == targetId && dst.getWidth() == src.getWidth()
        && dst.getHeight() == src.getHeight()
        && (isColourType(targetId) || dst.getNumChannels() == channels);
    if (!fits) {
        try {
            dst = cImg(targetId, src.getWidth(), src.getHeight(), channels);
        } catch (const std::exception&) {
            // The image constructor has traced the failure.
            dst = cImg();
        }
    }
    const cImgType* made = dst.getImgType();
    // Catches the empty image left by a failed construction.
    if (!made || made->getTypeId() != targetId || dst.getWidth() == 0 || dst.getHeight() == 0)
        return false;

    dst.copyImgAttr(src);

    if (params && static_cast<const cObj*>(params) != cObj::voidObject()) {
        params->getValue(inputRange, QStringLiteral("inputRange"));
        params->getValue(outputRange, QStringLiteral("outputRange"));
    }
    if (isUnsetRange(inputRange))
        inputRange = range;
    // Floating targets default to the input range, so a linear mapping leaves values as they are.
    // Other targets use their own range, so 0..1 may be spread over 0..255.
    if (isUnsetRange(outputRange))
        outputRange = targetId == Float32 || targetId == Float64 ? inputRange : target.getRange();

    dst.detach();
    dst.setRange(outputRange);
    return true;
}
