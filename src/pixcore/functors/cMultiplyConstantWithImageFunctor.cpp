#include "pixcore/cMultiplyConstantWithImageFunctor.h"

#include "pixcore/cImg.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cMapObj.h"

#include <ipp/ippcore.h>
#include <ipp/ippi.h>

#include <QString>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

const char* const kWhere = "cMultiplyConstantWithImageFunctor::operator ()";

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toLocal8Bit().toStdString());
}

// How many binary fraction digits of x an integer multiplier of b bits keeps.
int scaleExponent(double x, int b)
{
    int p = 0;
    const double limit = std::ldexp(1.0, b);
    // 60 doublings reach any double's last fraction digit that matters here.
    while (p < 60) {
        double whole;
        if (!(std::modf(std::ldexp(x, p), &whole) > 0.0))
            break;
        ++p;
        if (!(std::ldexp(x, p + 1) < limit))
            break;
    }
    return p;
}

// The multiplier of an integer type: the scaled constant truncated, held
// inside the type so that an out-of-range constant saturates instead of wrapping.
template <typename T>
T multiplier(double constant, int p)
{
    const double v = std::trunc(std::ldexp(constant, p));
    if (!(v > double(std::numeric_limits<T>::min())))
        return std::numeric_limits<T>::min();
    if (v >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

IppiSize roiOf(const cImg& img)
{
    IppiSize roi;
    roi.width = int(img.getWidth());
    roi.height = int(img.getHeight());
    return roi;
}

} // namespace

cMultiplyConstantWithImageFunctor::cMultiplyConstantWithImageFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
}

void cMultiplyConstantWithImageFunctor::refreshParams(cObj* params)
{
    cMapObj* map = dynamic_cast<cMapObj*>(params);
    if (map)
        map->setSubObject(new cDataRefObj<float>(constant, 0), QStringLiteral("constant"), true);
}

void cMultiplyConstantWithImageFunctor::check(const cImg& image) const
{
    if (!image.isValid())
        fail(QStringLiteral("%1: Invalid image.").arg(QLatin1String(kWhere)));
    if (!isSupported(image))
        fail(QStringLiteral("%1: Unsupported image format (%2) or channel count (%3).")
                 .arg(QLatin1String(kWhere), image.getImgType()->getName())
                 .arg(image.getNumChannels()));
}

void cMultiplyConstantWithImageFunctor::operator()(cImg& image) const
{
    check(image);
    const IppiSize roi = roiOf(image);
    IppStatus status = ippStsNoErr;
    switch (image.getImgType()->getTypeId()) {
    case cImgType::UInt8: {
        const int p = scaleExponent(constant, 8);
        unsigned char* data = image.getPixel<unsigned char>(0, 0);
        status = ippiMulC_8u_C1IRSfs(multiplier<Ipp8u>(constant, p), data, int(image.getYPitch()), roi, p);
        break;
    }
    case cImgType::UInt16: {
        const int p = scaleExponent(constant, 16);
        Ipp16u* data = image.getPixel<Ipp16u>(0, 0);
        status = ippiMulC_16u_C1IRSfs(multiplier<Ipp16u>(constant, p), data, int(image.getYPitch()), roi, p);
        break;
    }
    case cImgType::SInt16: {
        // A signed 16-bit multiplier holds 15 bits.
        const int p = scaleExponent(constant, 15);
        Ipp16s* data = image.getPixel<Ipp16s>(0, 0);
        status = ippiMulC_16s_C1IRSfs(multiplier<Ipp16s>(constant, p), data, int(image.getYPitch()), roi, p);
        break;
    }
    case cImgType::Float32: {
        Ipp32f* data = image.getPixel<Ipp32f>(0, 0);
        status = ippiMulC_32f_C1IR(constant, data, int(image.getYPitch()), roi);
        break;
    }
    default:
        break;
    }
    if (status != ippStsNoErr)
        fail(QStringLiteral("%1: %2").arg(QLatin1String(kWhere), QString::fromLatin1(ippGetStatusString(status))));
}

cImg cMultiplyConstantWithImageFunctor::operator()(const cImg& source) const
{
    check(source);
    cImg result(source.getImgType()->getTypeId(), source.getWidth(), source.getHeight(), 1);
    const std::size_t rowBytes = std::size_t(source.getWidth()) * source.getImgType()->getPixelSize();
    for (unsigned int y = 0; y < source.getHeight(); ++y)
        std::memcpy(result.getLine<unsigned char>(y), source.getConstLine<unsigned char>(y), rowBytes);
    (*this)(result);
    return result;
}
