#pragma once
// What the filter functors share: the kit's view of an image (data type,
// channels, first pixel, step), the new result of an input's kind, and the
// enumeration parameters whose text is looked up at every call.

#include "pixcore/cImg.h"
#include "pixcore/cImgFunctor.h"
#include "pixcore/cImgTypeUtils.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cDataValObj.h"
#include "basecore/cObj.h"

#include <ipp/ippi.h>

#include <QString>
#include <QStringList>

namespace filterSupport {

// 8u for the byte types (RGB24 and RGB32 included).
inline IppDataType dataTypeOf(const cImg& i_image)
{
    switch (i_image.getImgType()->getTypeId()) {
    case cImgType::UInt16: return ipp16u;
    case cImgType::SInt16: return ipp16s;
    case cImgType::Float32: return ipp32f;
    default: return ipp8u;
    }
}

inline int channelsOf(const cImg& i_image) { return int(i_image.getNumChannels()); }

template <typename T>
const T* firstOf(const cImg& i_image)
{
    return reinterpret_cast<const T*>(i_image.getConstPixelPrivate(0, 0));
}

// The result's first pixel, made private.
template <typename T>
T* firstOf(cImg& io_image)
{
    return io_image.getPixel<T>(0, 0);
}

inline int stepOf(const cImg& i_image) { return int(i_image.getYPitch()); }

// A new image of the input's type and size (RGB24 and RGB32 take their
// channels from the type).
inline cImg newLike(const cImg& i_input, cImgType::ImageTypes i_type)
{
    return cImg(i_type, i_input.getWidth(), i_input.getHeight(), 1);
}
inline cImg newLike(const cImg& i_input) { return newLike(i_input, i_input.getImgType()->getTypeId()); }

// A text parameter over io_member offering the keys of F's enumeration.
template <typename F>
void bindEnum(cObj* io_params, QString& io_member, const QString& i_key, const char* i_enum)
{
    io_params->setSubObject(new cDataRefObj<QString>(io_member, 0), i_key, true);
    io_params->getSubObject(i_key)->setEnumeration(
        new cDataValObj<QStringList>(enumKeys<F>(QLatin1String(i_enum)), 0));
}

template <typename T>
void bindValue(cObj* io_params, T& io_member, const QString& i_key)
{
    io_params->setSubObject(new cDataRefObj<T>(io_member, 0), i_key, true);
}

// The value of F's enumeration key, or i_fallback for a text that is no key.
template <typename F>
int valueOf(const QString& i_key, const char* i_enum, int i_fallback)
{
    return enumKeyToValue<F>(i_key, QLatin1String(i_enum), i_fallback);
}

} // namespace filterSupport
