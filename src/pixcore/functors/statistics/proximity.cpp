/*
 * Measures how well a template matches an image at each offset of a chosen region and returns the
 * scores as a Float32 image. Both inputs pass their checks first, then the mode text fixes the
 * region and the result size, and the pixel type picks one of the caller's primitives. The work
 * buffer also belongs to the caller, so it can serve one call after another.
 */
#include "proximity.h"

#include "pixcore/cImgFunctor.h"

#include "../checkIPPStatus.h"
#include "../filter/filterSupport.h"
#include "../functorChecks.h"

#include <QLatin1String>

using namespace filterSupport;

namespace proximity {

namespace {

// Marked noreturn, so the code after a failed test may rely on the condition it tested.
[[noreturn]] void failWith(const char* i_where, const char* i_words)
{
    functorChecks::fail(QStringLiteral("%1: %2").arg(QLatin1String(i_where), QLatin1String(i_words)));
}

} // namespace

cImg measure(const cImgFunctor& i_functor, const cImg& i_image, const cImg& i_templ, const QString& i_mode, int i_norm,
             cWorkBuffer& io_buffer, const Primitives& i_p, const char* i_where)
{
    functorChecks::checkImage(i_functor, i_image, i_where);
    functorChecks::checkImage(i_functor, i_templ, i_where);
    if (i_image.getNumChannels() != i_templ.getNumChannels())
        failWith(i_where, "Number of channels must be equal.");
    if (i_image.getImgType()->getTypeId() != i_templ.getImgType()->getTypeId())
        failWith(i_where, "Image types must be equal.");
    const int W = int(i_image.getWidth()), H = int(i_image.getHeight());
    const int w = int(i_templ.getWidth()), h = int(i_templ.getHeight());
    int region = 0;
    int width = 0, height = 0;
    // With a 10x8 image and a 3x3 template, Full gives 12x10, Same 10x8 and Valid 8x6.
    if (i_mode == QLatin1String("Full")) {
        region = ippiROIFull;
        width = W + w - 1;
        height = H + h - 1;
    } else if (i_mode == QLatin1String("Same")) {
        region = ippiROISame;
        width = W;
        height = H;
    } else if (i_mode == QLatin1String("Valid")) {
        // Without this test a template wider than the image would give a width of zero or less,
        // which the conversion to unsigned below would turn into a huge size.
        if (W < w || H < h)
            failWith(i_where, "First image must not be smaller than second image.");
        region = ippiROIValid;
        width = W - w + 1;
        height = H - h + 1;
    } else {
        return cImg();
    }
    // The size query and the primitive must get the same word and the same two sizes, or the
    // buffer may not fit the run.
    const IppEnum algorithm = i_norm | region;
    const IppiSize imageRoi = functorChecks::roiOf(i_image), templRoi = functorChecks::roiOf(i_templ);
    Ipp8u* buffer = io_buffer.reserve([&](int* size) { return i_p.bufferSize(imageRoi, templRoi, algorithm, size); });
    cImg result(cImgType::Float32, unsigned(width), unsigned(height), i_image.getNumChannels());
    IppStatus status = ippStsNoErr;
    const int s = stepOf(i_image), t = stepOf(i_templ), d = stepOf(result);
    Ipp32f* out = firstOf<Ipp32f>(result);
    switch (i_image.getImgType()->getTypeId()) {
    case cImgType::UInt8:
        status = i_p.u8(firstOf<Ipp8u>(i_image), s, imageRoi, firstOf<Ipp8u>(i_templ), t, templRoi, out, d, algorithm, buffer);
        break;
    case cImgType::UInt16:
        status = i_p.u16(firstOf<Ipp16u>(i_image), s, imageRoi, firstOf<Ipp16u>(i_templ), t, templRoi, out, d, algorithm, buffer);
        break;
    // Whatever is neither UInt8 nor UInt16 is read as Float32, so a functor that calls this must
    // not support further types.
    default:
        status = i_p.f32(firstOf<Ipp32f>(i_image), s, imageRoi, firstOf<Ipp32f>(i_templ), t, templRoi, out, d, algorithm, buffer);
        break;
    }
    checkIPPStatus(status);
    return result;
}

} // namespace proximity
