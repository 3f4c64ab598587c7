#pragma once
// Helpers of the display tests: images from value tables, type objects with
// parameters set, and the bytes of a display image.

#include "pixcore/cImageTypeFactory.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgType.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"

#include <QImage>
#include <QString>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace disptest {

inline std::unique_ptr<cImgType> typeOf(cImgType::ImageTypes id, unsigned int channels = 1)
{
    return std::unique_ptr<cImgType>(cImageTypeFactory::create(id, channels));
}

// A w x h image whose channel c of pixel (x, y) is value(x, y, c).
template <typename T>
cImg imageFrom(cImgType::ImageTypes id, unsigned int w, unsigned int h, unsigned int channels,
               const std::function<T(unsigned int, unsigned int, unsigned int)>& value)
{
    cImg img(id, w, h, channels);
    for (unsigned int y = 0; y < h; ++y) {
        T* row = img.getLine<T>(y);
        for (unsigned int x = 0; x < w; ++x)
            for (unsigned int c = 0; c < channels; ++c)
                row[x * channels + c] = value(x, y, c);
    }
    return img;
}

// One row holding the values in order.
template <typename T>
cImg rowOf(cImgType::ImageTypes id, const std::vector<T>& values)
{
    return imageFrom<T>(id, unsigned(values.size()), 1, 1,
                        [&](unsigned int x, unsigned int, unsigned int) { return values[x]; });
}

template <typename V>
void setParam(cImgType& type, const QString& key, const V& value)
{
    cMapObj params = type.getParams();
    params.setSubObject(new cDataValObj<V>(value, 0), key, true);
    type.setParams(params);
}

inline void useAutoRange(cImgType& type, double quantile = 0.0, int bufferSize = 1)
{
    setParam(type, QStringLiteral("AutoRange/Use"), true);
    setParam(type, QStringLiteral("AutoRange/Quantil"), quantile);
    setParam(type, QStringLiteral("AutoRange/BufferSize"), bufferSize);
}

inline std::vector<int> bytesOf(const QImage& image)
{
    std::vector<int> out;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            out.push_back(row[x]);
    }
    return out;
}

// External memory with rows of pitch bytes; the padding bytes hold pad.
struct PaddedBuffer
{
    std::vector<unsigned char> bytes;
    unsigned int pitch = 0;
};

inline cImg paddedImage(cImgType::ImageTypes id, unsigned int w, unsigned int h, unsigned int channels,
                        unsigned int pixelBytes, unsigned int pitch, std::shared_ptr<PaddedBuffer> buffer,
                        unsigned char pad)
{
    buffer->pitch = pitch;
    buffer->bytes.assign(std::size_t(pitch) * h, pad);
    std::shared_ptr<PaddedBuffer> keep = buffer;
    return cImg(id, w, h, pixelBytes, pitch, buffer->bytes.data(), [keep](void*) {}, channels);
}

} // namespace disptest
