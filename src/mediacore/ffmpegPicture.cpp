/*
 * Converts decoded FFmpeg frames to images and names the FFmpeg format that matches an image.
 * frameToImage first picks the image type from the frame's format, then allocates, then fills the
 * memory by a direct kit call or, for other formats and unusual layouts, through scaleInto. The
 * scaler belongs to the caller and is passed along by reference, so a run of similar frames reuses
 * it.
 */
#include "ffmpegPicture.h"

#include "basecore/cTracer.h"

#include <ipp/ippcc.h>
#include <ipp/ippi.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <cstdlib>
#include <cstring>
#include <new>

namespace mediacore {
namespace {

// FFmpeg marks a picture stored bottom up with a negative line size. Such a picture, or one with a
// missing plane, is kept away from the kit calls, which get the plane pointers and steps directly.
bool positiveSteps(const AVFrame* f, int planes)
{
    for (int i = 0; i < planes; ++i)
        if (!f->data[i] || f->linesize[i] <= 0)
            return false;
    return true;
}

// A palette of 256 zero entries counts as missing, like a null pointer. One entry other than zero
// is enough to make it a real one.
bool hasPalette(const AVFrame* f)
{
    const quint32* palette = reinterpret_cast<const quint32*>(f->data[1]);
    if (!palette)
        return false;
    for (int i = 0; i < 256; ++i)
        if (palette[i] != 0)
            return true;
    return false;
}

// Scales the whole picture into img in the target format; false when no
// scaler can be had.
bool scaleInto(const AVFrame* f, AVPixelFormat target, cImg& img, SwsContext*& scaler)
{
    const int w = img.getWidth(), h = img.getHeight();
    // Reuses the scaler when sizes and formats are unchanged, else frees it and makes another. The
    // result must go back into the caller's pointer, as the old one may be gone. Source and target
    // have the same size, so only the format is converted.
    scaler = sws_getCachedContext(scaler, w, h, AVPixelFormat(f->format), w, h, target, SWS_FAST_BILINEAR, nullptr,
                                  nullptr, nullptr);
    if (!scaler)
        return false;
    uint8_t* dst[4] = {img.getPixelPrivate(0, 0), nullptr, nullptr, nullptr};
    int dstStride[4] = {int(img.getYPitch()), 0, 0, 0};
    sws_scale(scaler, f->data, f->linesize, 0, h, dst, dstStride);
    return true;
}

} // namespace

cImg frameToImage(const AVFrame* f, unsigned int codecTag, SwsContext*& scaler)
{
    if (!f)
        return cImg();
    // A negative side counts by its amount. The limit is applied before the image is allocated.
    const int width = std::abs(f->width), height = std::abs(f->height);
    if (width == 0 || height == 0 || width > MaxSide || height > MaxSide)
        return cImg();
    const IppiSize roi = {width, height};
    const AVPixelFormat format = AVPixelFormat(f->format);

    // Formats not listed below become RGB24 and take the scaler path.
    cImgType::ImageTypes type = cImgType::RGB24;
    switch (format) {
    case AV_PIX_FMT_RGBA:
    case AV_PIX_FMT_BGRA:
        type = cImgType::RGB32;
        break;
    case AV_PIX_FMT_GRAY8:
        type = cImgType::UInt8;
        break;
    case AV_PIX_FMT_GRAY16LE:
    case AV_PIX_FMT_RGB555LE:
        type = cImgType::UInt16;
        break;
    case AV_PIX_FMT_PAL8:
        // This choice decides the path further down: UInt8 there means that the palette was
        // missing.
        type = hasPalette(f) ? cImgType::RGB24 : cImgType::UInt8;
        break;
    default:
        break;
    }

    try {
        cImg img(type, unsigned(width), unsigned(height), 1);
        if (!img.isValid())
            return cImg();
        Ipp8u* dst = img.getPixelPrivate(0, 0);
        const int dstStep = int(img.getYPitch());
        IppStatus st = ippStsNoErr;
        bool viaScaler = false;
        // Each case either leaves the kit's status in st or sets viaScaler; the code after the
        // switch acts on one of the two.
        switch (format) {
        case AV_PIX_FMT_YUV420P:
        case AV_PIX_FMT_YUVJ420P:
        case AV_PIX_FMT_YUV422P:
        case AV_PIX_FMT_YUVJ422P: {
            if (!positiveSteps(f, 3)) {
                viaScaler = true;
                break;
            }
            const Ipp8u* const planes[3] = {f->data[0], f->data[1], f->data[2]};
            int steps[3] = {f->linesize[0], f->linesize[1], f->linesize[2]};
            // The formats differ in chroma height: for 640 x 480, the 4:2:0 chroma planes are 320
            // x 240 and the 4:2:2 ones 320 x 480.
            st = (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P)
                ? ippiYUV420ToRGB_8u_P3C3R(planes, steps, dst, dstStep, roi)
                : ippiYUV422ToRGB_8u_P3C3R(planes, steps, dst, dstStep, roi);
            break;
        }
        case AV_PIX_FMT_RGB24:
        case AV_PIX_FMT_BGR24:
            if (!positiveSteps(f, 1)) {
                viaScaler = true;
                break;
            }
            st = ippiCopy_8u_C3R(f->data[0], f->linesize[0], dst, dstStep, roi);
            if (st == ippStsNoErr && format == AV_PIX_FMT_BGR24) {
                // Each entry names the source channel for that position, so the bytes 10, 20, 30
                // become 30, 20, 10.
                const int order[3] = {2, 1, 0};
                st = ippiSwapChannels_8u_C3IR(dst, dstStep, roi, order);
            }
            break;
        case AV_PIX_FMT_RGBA:
        case AV_PIX_FMT_BGRA:
            if (!positiveSteps(f, 1)) {
                viaScaler = true;
                break;
            }
            st = ippiCopy_8u_C4R(f->data[0], f->linesize[0], dst, dstStep, roi);
            if (st == ippStsNoErr && format == AV_PIX_FMT_BGRA) {
                // As for BGR24, with alpha left in fourth place.
                const int order[4] = {2, 1, 0, 3};
                st = ippiSwapChannels_8u_C4IR(dst, dstStep, roi, order);
            }
            break;
        case AV_PIX_FMT_GRAY8:
            if (!positiveSteps(f, 1)) {
                viaScaler = true;
                break;
            }
            st = ippiCopy_8u_C1R(f->data[0], f->linesize[0], dst, dstStep, roi);
            break;
        case AV_PIX_FMT_GRAY16LE:
        case AV_PIX_FMT_RGB555LE:
            if (!positiveSteps(f, 1))
                return cImg();
            // Copies the 16-bit values as they are. RGB555 pixels are therefore not unpacked into
            // colours but stay packed in one number each.
            st = ippiCopy_16u_C1R(reinterpret_cast<const Ipp16u*>(f->data[0]), f->linesize[0],
                                  reinterpret_cast<Ipp16u*>(dst), dstStep, roi);
            if (format == AV_PIX_FMT_GRAY16LE && codecTag == MKTAG('Y', '_', '1', '2'))
                img.setRange(0, 4095);
            break;
        case AV_PIX_FMT_PAL8:
            if (type == cImgType::UInt8) {
                // The scaler reads the palette; a grey one stands in for the
                // missing palette of this one conversion.
                AVFrame copy = *f;
                // Entry i is opaque grey of level i: 128 gives 0xFF808080. The indices thus come
                // out as grey levels. The array has to live until scaleInto returns, and only the
                // copy of the frame points to it.
                quint32 grey[256];
                for (quint32 i = 0; i < 256; ++i)
                    grey[i] = 0xFF000000u + i * 0x010101u;
                copy.data[1] = reinterpret_cast<uint8_t*>(grey);
                copy.linesize[1] = 0;
                if (!scaleInto(&copy, AV_PIX_FMT_GRAY8, img, scaler))
                    return cImg();
                return img;
            }
            viaScaler = true;
            break;
        default:
            viaScaler = true;
            break;
        }
        if (viaScaler) {
            if (type != cImgType::RGB24 && type != cImgType::RGB32 && type != cImgType::UInt8)
                return cImg();
            // The target has to match the image type chosen above, since the scaler writes
            // straight into memory allocated for that pixel size.
            const AVPixelFormat target = type == cImgType::RGB32 ? AV_PIX_FMT_RGBA
                : type == cImgType::UInt8                          ? AV_PIX_FMT_GRAY8
                                                                   : AV_PIX_FMT_RGB24;
            if (!scaleInto(f, target, img, scaler))
                return cImg();
        } else if (st != ippStsNoErr) {
            return cImg();
        }
        return img;
    } catch (const std::bad_alloc&) {
        return cImg();
    }
}

// Matches the layouts frameToImage produces, where RGB32 holds red first. A UInt16 image is
// reported as grey even if its values came from RGB555.
AVPixelFormat pixelFormatOf(const cImg& i_image)
{
    if (i_image.isKindOf(cImgType::RGB24))
        return AV_PIX_FMT_RGB24;
    if (i_image.isKindOf(cImgType::RGB32))
        return AV_PIX_FMT_RGBA;
    if (i_image.isKindOf(cImgType::UInt8))
        return AV_PIX_FMT_GRAY8;
    if (i_image.isKindOf(cImgType::UInt16))
        return AV_PIX_FMT_GRAY16LE;
    return AV_PIX_FMT_NONE;
}

} // namespace mediacore
