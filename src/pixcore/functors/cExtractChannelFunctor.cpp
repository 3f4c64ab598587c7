/*
 * Copies one channel of an image into a new one-channel image of the matching element type. The
 * call operator first settles the result type, which also validates the channel, and only then
 * allocates and copies. Interleaved bytes go through kit copies, other layouts through
 * copyElements. An invalid image, an unknown type or a channel out of range yields an empty image
 * instead of an exception.
 */
#include "pixcore/cExtractChannelFunctor.h"

#include "pixcore/cImg.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cMapObj.h"

#include <ipp/ippi.h>

#include <QPair>

namespace {

// Element channel of every pixel (pixels channels elements apart); the
// caller has checked channel < channels.
template <typename T>
void copyElements(const cImg& src, cImg& dst, unsigned int channel, unsigned int channels)
{
    const unsigned int width = src.getWidth();
    for (unsigned int y = 0; y < src.getHeight(); ++y) {
        // Starting at the channel and stepping by the channel count selects it: channel 1 of 3
        // reads elements 1, 4, 7 and so on. Fetching each line anew keeps row padding out of the
        // copy.
        const T* s = src.getConstLine<T>(y) + channel;
        T* d = dst.getLine<T>(y);
        for (unsigned int x = 0; x < width; ++x)
            d[x] = s[static_cast<std::size_t>(x) * channels];
    }
}

IppiSize roiOf(const cImg& img)
{
    IppiSize roi;
    roi.width = int(img.getWidth());
    roi.height = int(img.getHeight());
    return roi;
}

} // namespace

cExtractChannelFunctor::cExtractChannelFunctor() = default;

void cExtractChannelFunctor::refreshParams(cObj* params)
{
    // Parameters that are not a cMapObj are left alone, and channelID keeps its value.
    cMapObj* map = dynamic_cast<cMapObj*>(params);
    if (map)
        map->setSubObject(new cDataRefObj<unsigned int>(channelID, 0), QStringLiteral("channelID"), true);
}

cImg cExtractChannelFunctor::operator()(const cImg& image) const
{
    if (!image.isValid())
        return cImg();
    const cImgType* type = image.getImgType();
    const unsigned int channels = image.getNumChannels();
    // Invalid doubles as the mark for a refused request; it survives unless a case below accepts
    // both type and channel.
    cImgType::ImageTypes resultType = cImgType::Invalid;
    switch (type->getTypeId()) {
    case cImgType::RGB24:
    case cImgType::RGB32:
        if (channelID < (type->getTypeId() == cImgType::RGB24 ? 3u : 4u))
            resultType = cImgType::UInt8;
        break;
    // A gradient pixel is handled as two signed elements, so only channels 0 and 1 exist.
    case cImgType::Gradient16:
        if (channelID < 2)
            resultType = cImgType::SInt16;
        break;
    case cImgType::Gradient32:
        if (channelID < 2)
            resultType = cImgType::SInt32;
        break;
    case cImgType::UInt8:
    case cImgType::UInt16:
    case cImgType::UInt32:
    case cImgType::SInt8:
    case cImgType::SInt16:
    case cImgType::SInt32:
    case cImgType::Float32:
    case cImgType::Float64:
        // A channel the image does not have gives nothing rather than a read
        // past its pixels.
        if (channelID < channels)
            resultType = type->getTypeId();
        break;
    default:
        break;
    }
    if (resultType == cImgType::Invalid)
        return cImg();

    cImg result(resultType, image.getWidth(), image.getHeight(), 1);
    result.setRange(type->getRange());
    const unsigned char* first = image.getConstPixelPrivate(0, 0);
    unsigned char* out = result.getPixel<unsigned char>(0, 0);
    // This switch must cover each type accepted above. A type added only to the first one would
    // return an image whose pixels were never copied.
    switch (type->getTypeId()) {
    case cImgType::RGB24:
        // Shifting the start by channelID bytes makes the kit, which takes the first byte of each
        // three, pick the wanted one. For channel 2 the last read is byte 3 * (width - 1) + 2,
        // still inside the row.
        ippiCopy_8u_C3C1R(first + channelID, int(image.getYPitch()), out, int(result.getYPitch()), roiOf(image));
        break;
    case cImgType::RGB32:
        ippiCopy_8u_C4C1R(first + channelID, int(image.getYPitch()), out, int(result.getYPitch()), roiOf(image));
        break;
    case cImgType::Gradient16:
        copyElements<short>(image, result, channelID, 2);
        break;
    case cImgType::Gradient32:
        copyElements<int>(image, result, channelID, 2);
        break;
    case cImgType::UInt8:
        // Only single-channel bytes can be copied as whole rows; with more channels the elements
        // must be picked out.
        if (channels == 1)
            ippiCopy_8u_C1R(first, int(image.getYPitch()), out, int(result.getYPitch()), roiOf(image));
        else
            copyElements<unsigned char>(image, result, channelID, channels);
        break;
    case cImgType::SInt8:
        copyElements<signed char>(image, result, channelID, channels);
        break;
    case cImgType::UInt16:
        copyElements<unsigned short>(image, result, channelID, channels);
        break;
    case cImgType::SInt16:
        copyElements<short>(image, result, channelID, channels);
        break;
    case cImgType::UInt32:
        copyElements<unsigned int>(image, result, channelID, channels);
        break;
    case cImgType::SInt32:
        copyElements<int>(image, result, channelID, channels);
        break;
    case cImgType::Float32:
        copyElements<float>(image, result, channelID, channels);
        break;
    case cImgType::Float64:
        copyElements<double>(image, result, channelID, channels);
        break;
    default:
        break;
    }
    return result;
}
