#pragma once
// Small templates shared by the pixel types: fill every channel with one
// value, copy one channel out, and read a class's named enumerations.

#include "pixcore/cImg.h"

#include <QMetaEnum>
#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <cstring>

// Writes value into every channel of every pixel. A value narrower than the
// channel lands in the channel's last bytes; a wider one gives its first bytes.
template <typename T>
void fillImage(cImg& img, const T& value)
{
    const unsigned int channels = img.getNumChannels();
    const cImgType* type = img.getImgType();
    if (!type || channels == 0)
        return;
    const unsigned int channelSize = type->getPixelSize() / channels;
    const unsigned int n = channelSize < sizeof(T) ? channelSize : static_cast<unsigned int>(sizeof(T));
    const unsigned int skip = channelSize > sizeof(T) ? channelSize - static_cast<unsigned int>(sizeof(T)) : 0u;
    const unsigned int width = img.getWidth();
    const unsigned int height = img.getHeight();
    const unsigned int pixelSize = type->getPixelSize();
    for (unsigned int y = 0; y < height; ++y) {
        if (width == 0)
            break;
        unsigned char* row = img.getLine<unsigned char>(y);
        for (unsigned int x = 0; x < width; ++x) {
            unsigned char* pixel = row + static_cast<std::size_t>(x) * pixelSize;
            for (unsigned int c = 0; c < channels; ++c)
                std::memcpy(pixel + static_cast<std::size_t>(c) * channelSize + skip, &value, n);
        }
    }
}

// Channel c of every source pixel into a one-channel destination of the same
// channel type, at least as large as the source.
template <typename T>
void copyChannel(const cImg& src, cImg& dst, unsigned int c)
{
    const unsigned int channels = src.getNumChannels();
    const unsigned int width = src.getWidth();
    const unsigned int height = src.getHeight();
    if (channels == 0 || c >= channels || dst.getWidth() < width || dst.getHeight() < height)
        return;
    for (unsigned int y = 0; y < height; ++y) {
        const T* s = src.getConstLine<T>(y) + c;
        T* d = dst.getLine<T>(y);
        for (unsigned int x = 0; x < width; ++x)
            std::memcpy(d + x, s + static_cast<std::size_t>(x) * channels, sizeof(T));
    }
}

// The index of T's enumeration enumName (its name or its alias), -1 when T
// declares none; compares in place so that a lookup allocates nothing. The
// name is a QString or a QLatin1String (a literal needs no QString made).
template <typename T, typename Name>
int enumIndex(const Name& enumName)
{
    // Like QMetaObject::indexOfEnumerator: the class before its bases, names before aliases.
    const QMetaObject& meta = T::staticMetaObject;
    for (int i = meta.enumeratorCount() - 1; i >= 0; --i)
        if (enumName == QLatin1String(meta.enumerator(i).name()))
            return i;
    for (int i = meta.enumeratorCount() - 1; i >= 0; --i)
        if (enumName == QLatin1String(meta.enumerator(i).enumName()))
            return i;
    return -1;
}

// The keys of T's enumeration enumName in declaration order; empty when T
// declares no such enumeration.
template <typename T>
QStringList enumKeys(const QString& enumName)
{
    QStringList keys;
    const int index = enumIndex<T>(enumName);
    if (index < 0)
        return keys;
    const QMetaEnum e = T::staticMetaObject.enumerator(index);
    for (int i = 0; i < e.keyCount(); ++i)
        keys << QString::fromLatin1(e.key(i));
    return keys;
}

// The value of key in T's enumeration enumName (a QString or a
// QLatin1String), or defaultValue.
template <typename T, typename Name>
int enumKeyToValue(const QString& key, const Name& enumName, int defaultValue)
{
    const int index = enumIndex<T>(enumName);
    if (index < 0)
        return defaultValue;
    const QMetaEnum e = T::staticMetaObject.enumerator(index);
    for (int i = 0; i < e.keyCount(); ++i)
        if (key == QLatin1String(e.key(i)))
            return e.value(i) == -1 ? defaultValue : e.value(i);
    // Scoped and combined keys are rare: Qt parses them.
    if (key.contains(QLatin1Char(':')) || key.contains(QLatin1Char('|'))) {
        const int value = e.keyToValue(key.toLatin1().constData());
        return value == -1 ? defaultValue : value;
    }
    return defaultValue;
}
