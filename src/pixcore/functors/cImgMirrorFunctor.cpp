/*
 * Mirrors an image by rows, by pixels within a row, or both, either in place or into a new image.
 * Both operators share mirrorInto, which needs separate source and target pixels, so the in-place
 * form reads from a clone.
 */
#include "pixcore/cImgMirrorFunctor.h"

#include "pixcore/cImg.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cObj.h"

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
        // The horizontal flag reverses the order of rows: with height 4, row 0 lands in row 3.
        unsigned char* to = target.getPixelPrivate(0, horizontal ? height - 1 - y : y);
        if (!vertical) {
            // Copies pixels only, not row padding, so the two pitches may differ.
            std::memcpy(to, from, std::size_t(width) * pixel);
            continue;
        }
        // The vertical flag reverses each row: with width 3, pixel 0 goes to 2, pixel 1 stays and
        // pixel 2 goes to 0.
        for (unsigned x = 0; x < width; ++x)
            std::memcpy(to + std::size_t(width - 1 - x) * pixel, from + std::size_t(x) * pixel, pixel);
    }
}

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
    // With both flags off the image is left as it is, without the cost of a clone.
    if (!horizontal && !vertical)
        return;
    // The snapshot keeps the pixels as they were; the image is written only
    // after it detached from them.
    const cImg snapshot = img.clone();
    mirrorInto(snapshot, img, horizontal, vertical);
}

cImg cImgMirrorFunctor::operator()(const cImg& src) const
{
    checkValid(src);
    if (!horizontal && !vertical)
        return src;
    cImg result(src.getImgType()->getTypeId(), src.getWidth(), src.getHeight(), src.getNumChannels());
    result.setRange(src.getImgType()->getRange());
    mirrorInto(src, result, horizontal, vertical);
    return result;
}
