/*
 * Copies an image, or the part of it inside a region of interest, into a new image, optionally
 * taking only the pixels that a mask selects. Both call operators clip the region, find the first
 * source pixel and pick the IPP copy function for the image's layout. Layouts without such a
 * function take another path: a deep copy of the region, or a pixel-by-pixel copy under the mask.
 * In the masked form, pixels not selected are zero in the result.
 */
#include "pixcore/cImgCopyFunctor.h"

#include "pixcore/cImg.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"
#include "exchangeSupport.h"

#include <QLatin1String>

#include <cstring>

using namespace filterSupport;

namespace {

const char* const kWhere = "cImgCopyFunctor::operator ()";

// The roi inside the image, or the whole image.
cRect<int> regionOf(const cRect<int>& i_roi, const cImg& i_image)
{
    // Clipping keeps the kit's reads inside the image. For an image 100 pixels wide, a region
    // starting at x = 90 with width 20 is cut to 10 columns. A region wholly outside leaves no
    // valid intersection and so means the whole image, not an empty result.
    const cRect<int> whole = i_image.getRect();
    const cRect<int> inside = i_roi.intersected(whole);
    return inside.isValid() ? inside : whole;
}

// i_from already points at the region's first pixel, while i_step is still the full image's row
// step, so each row of the region is found correctly. The output is written from its own first
// pixel.
template <typename T>
IppStatus copied(const unsigned char* i_from, int i_step, cImg& io_out, IppiSize i_roi,
                 IppStatus (*i_f)(const T*, int, T*, int, IppiSize))
{
    return i_f(reinterpret_cast<const T*>(i_from), i_step, firstOf<T>(io_out), stepOf(io_out), i_roi);
}

// The mask pointer must be moved to the same region start as i_from, and it has its own step
// because its rows differ in length from the image's.
template <typename T>
IppStatus masked(const unsigned char* i_from, int i_step, cImg& io_out, IppiSize i_roi, const Ipp8u* i_mask, int i_maskStep,
                 IppStatus (*i_f)(const T*, int, T*, int, IppiSize, const Ipp8u*, int))
{
    return i_f(reinterpret_cast<const T*>(i_from), i_step, firstOf<T>(io_out), stepOf(io_out), i_roi, i_mask, i_maskStep);
}

// Every channel of the pixels whose mask byte is set, for the kinds the
// kit's masked forms do not take.
void maskedByPixel(const cImg& i_image, const cRect<int>& i_r, const cImg& i_mask, cImg& io_out)
{
    const std::size_t pixel = i_image.getXPitch();
    for (int y = 0; y < i_r.getHeight(); ++y) {
        // Image and mask are read at the region's offset, while the output holds just the region
        // and starts at row 0.
        const unsigned char* in = i_image.getConstPixelPrivate(unsigned(i_r.getLeft()), unsigned(i_r.getTop() + y));
        const unsigned char* m = i_mask.getConstPixelPrivate(unsigned(i_r.getLeft()), unsigned(i_r.getTop() + y));
        unsigned char* out = io_out.getLine<unsigned char>(unsigned(y));
        // The mask has one byte for a pixel and the image several, so x counts pixels and x *
        // pixel counts bytes. With 12-byte pixels, x = 2 copies bytes 24 to 35. The output must
        // have the same pixel size as the input.
        for (int x = 0; x < i_r.getWidth(); ++x)
            if (m[x])
                std::memcpy(out + x * pixel, in + x * pixel, pixel);
    }
}

} // namespace

cImgCopyFunctor::cImgCopyFunctor() = default;

cImgCopyFunctor::~cImgCopyFunctor() = default;

void cImgCopyFunctor::refreshParams(cObj* params)
{
    bindValue(params, roi, QStringLiteral("roi"));
}

cImg cImgCopyFunctor::operator()(const cImg& image) const
{
    functorChecks::checkImage(*this, image, kWhere);
    const cRect<int> r = regionOf(roi, image);
    const exchange::ELayout layout = exchange::layoutOf(image);
    // Other kinds, and several channels of the one-channel types, keep
    // their layout in a deep copy of the region.
    if (layout == exchange::NoLayout)
        return cImg(image, true, r);
    cImg result = exchange::newOfKind(image, unsigned(r.getWidth()), unsigned(r.getHeight()));
    const unsigned char* from = image.getConstPixelPrivate(unsigned(r.getLeft()), unsigned(r.getTop()));
    const int s = stepOf(image);
    const IppiSize size = functorChecks::roiOf(result);
    IppStatus status = ippStsNoErr;
    // NoLayout has returned already, and default takes the four-channel byte copy. A further
    // layout needs a case both here and in the masked form below.
    switch (layout) {
    case exchange::U8C1: status = copied<Ipp8u>(from, s, result, size, ippiCopy_8u_C1R); break;
    case exchange::U16C1: status = copied<Ipp16u>(from, s, result, size, ippiCopy_16u_C1R); break;
    case exchange::S16C1: status = copied<Ipp16s>(from, s, result, size, ippiCopy_16s_C1R); break;
    case exchange::S32C1: status = copied<Ipp32s>(from, s, result, size, ippiCopy_32s_C1R); break;
    case exchange::F32C1: status = copied<Ipp32f>(from, s, result, size, ippiCopy_32f_C1R); break;
    case exchange::U8C3: status = copied<Ipp8u>(from, s, result, size, ippiCopy_8u_C3R); break;
    default: status = copied<Ipp8u>(from, s, result, size, ippiCopy_8u_C4R); break;
    }
    functorChecks::checkStatus(status, kWhere);
    return result;
}

cImg cImgCopyFunctor::operator()(const cImg& image, const cImg& mask) const
{
    functorChecks::checkImage(*this, image, kWhere);
    // Validity is tested first, so the type and sizes are only asked of a valid mask. The mask
    // must match the whole image, not the region, because both are addressed with the same offset.
    if (!mask.isValid() || mask.getImgType()->getTypeId() != cImgType::UInt8 || mask.getNumChannels() != 1
        || mask.getWidth() != image.getWidth() || mask.getHeight() != image.getHeight())
        functorChecks::fail(QStringLiteral("%1: %2").arg(
            QLatin1String(kWhere), QStringLiteral("Invalid mask. Mask needs to be of type UInt8 and must have same size as input image.")));
    const cRect<int> r = regionOf(roi, image);
    cImg result = exchange::newOfKind(image, unsigned(r.getWidth()), unsigned(r.getHeight()));
    const std::size_t rowBytes = std::size_t(result.getWidth()) * result.getXPitch();
    // The masked copies write selected pixels only, so the others would keep whatever the new
    // image held. Rows are cleared one by one because a row's step may be longer than its pixels.
    for (unsigned y = 0; y < result.getHeight(); ++y)
        std::memset(result.getLine<unsigned char>(y), 0, rowBytes);
    const exchange::ELayout layout = exchange::layoutOf(image);
    // This comes after the clearing, since maskedByPixel also leaves unselected pixels untouched.
    if (layout == exchange::NoLayout) {
        maskedByPixel(image, r, mask, result);
        return result;
    }
    // Image and mask start at the same region corner, so each mask byte stays paired with its own
    // pixel.
    const unsigned char* from = image.getConstPixelPrivate(unsigned(r.getLeft()), unsigned(r.getTop()));
    const Ipp8u* m = mask.getConstPixelPrivate(unsigned(r.getLeft()), unsigned(r.getTop()));
    const int s = stepOf(image), ms = stepOf(mask);
    const IppiSize size = functorChecks::roiOf(result);
    IppStatus status = ippStsNoErr;
    switch (layout) {
    case exchange::U8C1: status = masked<Ipp8u>(from, s, result, size, m, ms, ippiCopy_8u_C1MR); break;
    case exchange::U16C1: status = masked<Ipp16u>(from, s, result, size, m, ms, ippiCopy_16u_C1MR); break;
    case exchange::S16C1: status = masked<Ipp16s>(from, s, result, size, m, ms, ippiCopy_16s_C1MR); break;
    case exchange::S32C1: status = masked<Ipp32s>(from, s, result, size, m, ms, ippiCopy_32s_C1MR); break;
    case exchange::F32C1: status = masked<Ipp32f>(from, s, result, size, m, ms, ippiCopy_32f_C1MR); break;
    case exchange::U8C3: status = masked<Ipp8u>(from, s, result, size, m, ms, ippiCopy_8u_C3MR); break;
    default: status = masked<Ipp8u>(from, s, result, size, m, ms, ippiCopy_8u_C4MR); break;
    }
    functorChecks::checkStatus(status, kWhere);
    return result;
}
