/*
 * Mirrors an image top to bottom, left to right or both ways, in place or into a new image.
 * Layouts listed in a table go to the kit's primitives, and the others go through mirrorInto,
 * which copies whole pixels as bytes and so needs no knowledge of their type. With neither flag
 * set, both operators leave the pixels alone.
 */
#include "cImgMirror.h"

#include "../functors/checkIPPStatus.h"

#include "pixcore/cImg.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cObj.h"

#include <ipp/ippi.h>

#include <cstring>
#include <stdexcept>

namespace {

void checkValid(const cImg& img)
{
    if (!img.isValid())
        throw std::runtime_error("cImgMirrorFunctor::operator (): Invalid image.");
}

// Writes the mirror of reference into target (same geometry, distinct data).
void mirrorInto(const cImg& reference, cImg& target, bool horizontal, bool vertical)
{
    const unsigned width = reference.getWidth(), height = reference.getHeight();
    const unsigned pixel = reference.getImgType()->getPixelSize();
    for (unsigned y = 0; y < height; ++y) {
        const unsigned char* from = reference.getConstPixelPrivate(0, y);
        // The horizontal flag mirrors about the horizontal axis, so it reverses the rows: with a
        // height of 4, row 0 lands in row 3.
        unsigned char* to = target.getPixelPrivate(0, horizontal ? height - 1 - y : y);
        if (!vertical) {
            // Rows keep their pixel order here, so one copy per row is enough. It covers the
            // pixels only, not the padding up to the pitch.
            std::memcpy(to, from, std::size_t(width) * pixel);
            continue;
        }
        // Pixels move as units, which keeps the bytes inside each one in order. With a width of 5
        // and 3-byte pixels, x = 0 goes to byte 12, the start of pixel 4.
        for (unsigned x = 0; x < width; ++x)
            std::memcpy(to + std::size_t(width - 1 - x) * pixel, from + std::size_t(x) * pixel, pixel);
    }
}

// The kit's primitives for the common layouts, as byte entry points.
struct KitMirror
{
    // Type and pixel size together form the key of an entry; both must match before its primitives
    // may be used.
    cImgType::ImageTypes type;
    unsigned pixelSize;
    IppStatus (*copy)(const Ipp8u*, int, Ipp8u*, int, IppiSize, IppiAxis);
    IppStatus (*inPlace)(Ipp8u*, int, IppiSize, IppiAxis);
};

// The primitives are template arguments, so the lambdas capture nothing and convert to the plain
// function pointers of KitMirror.
template <typename T, IppStatus (*Copy)(const T*, int, T*, int, IppiSize, IppiAxis),
          IppStatus (*InPlace)(T*, int, IppiSize, IppiAxis)>
KitMirror kitMirror(cImgType::ImageTypes i_type, unsigned i_pixelSize)
{
    return KitMirror{i_type, i_pixelSize,
                     [](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r, IppiAxis a) {
                         return Copy(reinterpret_cast<const T*>(s), ss, reinterpret_cast<T*>(d), ds, r, a);
                     },
                     [](Ipp8u* p, int ps, IppiSize r, IppiAxis a) { return InPlace(reinterpret_cast<T*>(p), ps, r, a); }};
}

// The kit entry of the image's type and one-channel pixel size, or null.
const KitMirror* kitMirrorOf(const cImg& img)
{
    static const KitMirror table[] = {
        kitMirror<Ipp8u, ippiMirror_8u_C1R, ippiMirror_8u_C1IR>(cImgType::UInt8, 1),
        kitMirror<Ipp16u, ippiMirror_16u_C1R, ippiMirror_16u_C1IR>(cImgType::UInt16, 2),
        kitMirror<Ipp16s, ippiMirror_16s_C1R, ippiMirror_16s_C1IR>(cImgType::SInt16, 2),
        kitMirror<Ipp32s, ippiMirror_32s_C1R, ippiMirror_32s_C1IR>(cImgType::SInt32, 4),
        kitMirror<Ipp8u, ippiMirror_8u_C4R, ippiMirror_8u_C4IR>(cImgType::RGB32, 4),
        kitMirror<Ipp8u, ippiMirror_8u_C3R, ippiMirror_8u_C3IR>(cImgType::RGB24, 3),
        kitMirror<Ipp32f, ippiMirror_32f_C1R, ippiMirror_32f_C1IR>(cImgType::Float32, 4),
    };
    const cImgType* type = img.getImgType();
    // The size test keeps out images that share a type but not a layout: a UInt8 image with 3-byte
    // pixels matches no entry and takes the byte loop.
    for (const KitMirror& entry : table)
        if (type->getTypeId() == entry.type && type->getPixelSize() == entry.pixelSize)
            return &entry;
    return nullptr;
}

IppiAxis axisOf(bool i_horizontal, bool i_vertical)
{
    // Callers have already returned when neither flag is set, so the last case does mean vertical
    // alone.
    return i_horizontal && i_vertical ? ippAxsBoth : (i_horizontal ? ippAxsHorizontal : ippAxsVertical);
}

IppiSize sizeOf(const cImg& img) { return IppiSize{int(img.getWidth()), int(img.getHeight())}; }

} // namespace

cImgMirrorFunctor::cImgMirrorFunctor() {}

cImgMirrorFunctor::~cImgMirrorFunctor() {}

void cImgMirrorFunctor::refreshParams(cObj* params)
{
    if (!params)
        return;
    params->setSubObject(new cDataRefObj<bool>(horizontal, cObj::ObjFlagNone), QStringLiteral("horizontal"), true);
    params->setSubObject(new cDataRefObj<bool>(vertical, cObj::ObjFlagNone), QStringLiteral("vertical"), true);
}

void cImgMirrorFunctor::operator()(cImg& img) const
{
    checkValid(img);
    if (!horizontal && !vertical)
        return;
    if (const KitMirror* kit = kitMirrorOf(img)) {
        // Asking for the pixels to write detaches a shared image first.
        Ipp8u* pixels = img.getPixelPrivate(0, 0);
        checkIPPStatus(kit->inPlace(pixels, int(img.getYPitch()), sizeOf(img), axisOf(horizontal, vertical)));
        return;
    }
    // The snapshot keeps the pixels as they were; the image is written only
    // after it detached from them.
    const cImg snapshot = img.clone();
    // Reading from the image itself would lose pixels: with a height of 4, row 0 would overwrite
    // row 3 before row 3 was read.
    mirrorInto(snapshot, img, horizontal, vertical);
}

cImg cImgMirrorFunctor::operator()(const cImg& src) const
{
    checkValid(src);
    if (!horizontal && !vertical)
        return src;
    // The same type, size and channel count give the result the source's pixel layout, which both
    // the primitive and the byte loop depend on.
    cImg result(src.getImgType()->getTypeId(), src.getWidth(), src.getHeight(), src.getNumChannels());
    // The constructor isn't given the range, so it is carried over separately.
    result.setRange(src.getImgType()->getRange());
    if (const KitMirror* kit = kitMirrorOf(src)) {
        Ipp8u* to = result.getPixelPrivate(0, 0);
        checkIPPStatus(kit->copy(src.getConstPixelPrivate(0, 0), int(src.getYPitch()), to, int(result.getYPitch()),
                                 sizeOf(src), axisOf(horizontal, vertical)));
        return result;
    }
    // The result is a new image with its own pixels, so no snapshot is needed here.
    mirrorInto(src, result, horizontal, vertical);
    return result;
}

cImgMirrorStation::cImgMirrorStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cImgMirrorStation::~cImgMirrorStation() = default;
