/*
 * Computes image gradients with IPP's Sobel, Scharr or Prewitt operators and delivers up to four
 * results: the x and y derivatives, the magnitude and the angle. The caller passes a null pointer
 * for a result it does not want, and that null goes on to the kit with a step of 0. The source's
 * pixel type selects a table of three functions, and the gradient type picks the entry. Output
 * images are created before their pointers and steps are taken, since creating them replaces the
 * caller's images.
 */
#include "pixcore/cGradientFunctor.h"

#include "pixcore/cImg.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"

using namespace filterSupport;

namespace {

const char* const kWhere = "cGradientFunctor::operator ()";

// An output's first pixel and step, or null and 0 when it is not wanted.
template <typename T>
T* firstOrNull(cImg* io_image)
{
    return io_image ? firstOf<T>(*io_image) : nullptr;
}
int stepOrZero(const cImg* i_image) { return i_image ? stepOf(*i_image) : 0; }

// Each typedef takes its signature from the Sobel function of one source type. Scharr and Prewitt
// share that signature, so all three fit into one table, and a mismatch would fail to compile.
typedef decltype(&ippiGradientVectorSobel_8u16s_C1R) Bytes;
typedef decltype(&ippiGradientVectorSobel_8u16s_C3C1R) Colours;
typedef decltype(&ippiGradientVectorSobel_16u32f_C1R) Words;
typedef decltype(&ippiGradientVectorSobel_16s32f_C1R) Shorts;
typedef decltype(&ippiGradientVectorSobel_32f_C1R) Floats;

} // namespace

cGradientFunctor::cGradientFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::RGB24, 3);
}

void cGradientFunctor::refreshParams(cObj* params)
{
    bindEnum<cGradientFunctor>(params, gradientType, QStringLiteral("gradientType"), "EGradientType");
    bindEnum<cGradientFunctor>(params, norm, QStringLiteral("norm"), "ENorm");
    bindEnum<cGradientFunctor>(params, maskSize, QStringLiteral("maskSize"), "EMaskSize");
    bindEnum<cGradientFunctor>(params, borderType, QStringLiteral("borderType"), "EBorderType");
}

void cGradientFunctor::operator()(const cImg& src, cImg* dx, cImg* dy, cImg* magnitude, cImg* angle)
{
    functorChecks::checkImage(*this, src, kWhere);
    const IppiSize roi = functorChecks::roiOf(src);
    const auto border = IppiBorderType(valueOf<cGradientFunctor>(borderType, "EBorderType", ippBorderConst));
    const auto mask = IppiMaskSize(valueOf<cGradientFunctor>(maskSize, "EMaskSize", ippMskSize3x3));
    // This value indexes the kit tables below, so EGradientType must number Sobel, Scharr and
    // Prewitt 0, 1 and 2, and the tables must keep that order. Another operator needs an entry in
    // every table.
    const int kernel = valueOf<cGradientFunctor>(gradientType, "EGradientType", GradientSobel);
    const auto normType = IppNormType(valueOf<cGradientFunctor>(norm, "ENorm", ippNormL1));

    int size = 0;
    functorChecks::checkStatus(ippiGradientVectorGetBufferSize(roi, mask, dataTypeOf(src), channelsOf(src), &size), kWhere);
    // The working memory is kept between calls and enlarged only when the kit asks for more, so
    // one object must not run two calls at once.
    if (size > buffer.size())
        buffer.resize(size);

    const bool bytes = dataTypeOf(src) == ipp8u;
    // Derivatives are signed and exceed the source's range. A 3x3 Sobel sum over bytes reaches 4 x
    // 255 = 1020 in either direction, too much for a byte but well inside 16 signed bits. The
    // other sources get Float32, which matches the 32f functions used for them.
    const cImgType::ImageTypes sums = bytes ? cImgType::SInt16 : cImgType::Float32;
    // Whatever image the caller passed is replaced, so its former size and type do not matter. No
    // output may be the source itself, because the source is still to be read, and the wanted
    // outputs must be distinct images.
    for (cImg* out : {dx, dy, magnitude})
        if (out)
            *out = newLike(src, sums);
    if (angle)
        *angle = newLike(src, cImgType::Float32);

    const int gx = stepOrZero(dx), gy = stepOrZero(dy), gm = stepOrZero(magnitude), ga = stepOrZero(angle);
    Ipp32f* a = firstOrNull<Ipp32f>(angle);
    IppStatus status = ippStsNoErr;
    if (bytes) {
        Ipp16s* x = firstOrNull<Ipp16s>(dx);
        Ipp16s* y = firstOrNull<Ipp16s>(dy);
        Ipp16s* m = firstOrNull<Ipp16s>(magnitude);
        if (channelsOf(src) == 3) {
            const Colours kit[] = {ippiGradientVectorSobel_8u16s_C3C1R, ippiGradientVectorScharr_8u16s_C3C1R,
                                   ippiGradientVectorPrewitt_8u16s_C3C1R};
            // The colour function takes the constant border value as a pointer to one entry per
            // channel, while the one-channel functions take a plain number.
            const Ipp8u zeros[3] = {0, 0, 0};
            status = kit[kernel](firstOf<Ipp8u>(src), stepOf(src), x, gx, y, gy, m, gm, a, ga, roi, mask, normType, border, zeros,
                                 buffer.data());
        } else {
            const Bytes kit[] = {ippiGradientVectorSobel_8u16s_C1R, ippiGradientVectorScharr_8u16s_C1R,
                                 ippiGradientVectorPrewitt_8u16s_C1R};
            status = kit[kernel](firstOf<Ipp8u>(src), stepOf(src), x, gx, y, gy, m, gm, a, ga, roi, mask, normType, border, 0,
                                 buffer.data());
        }
    } else {
        Ipp32f* x = firstOrNull<Ipp32f>(dx);
        Ipp32f* y = firstOrNull<Ipp32f>(dy);
        Ipp32f* m = firstOrNull<Ipp32f>(magnitude);
        switch (dataTypeOf(src)) {
        case ipp16u: {
            const Words kit[] = {ippiGradientVectorSobel_16u32f_C1R, ippiGradientVectorScharr_16u32f_C1R,
                                 ippiGradientVectorPrewitt_16u32f_C1R};
            status = kit[kernel](firstOf<Ipp16u>(src), stepOf(src), x, gx, y, gy, m, gm, a, ga, roi, mask, normType, border, 0,
                                 buffer.data());
            break;
        }
        case ipp16s: {
            const Shorts kit[] = {ippiGradientVectorSobel_16s32f_C1R, ippiGradientVectorScharr_16s32f_C1R,
                                  ippiGradientVectorPrewitt_16s32f_C1R};
            status = kit[kernel](firstOf<Ipp16s>(src), stepOf(src), x, gx, y, gy, m, gm, a, ga, roi, mask, normType, border, 0,
                                 buffer.data());
            break;
        }
        // Bytes went the other way above and the two 16-bit types have their own cases, so of the
        // inputs listed in the constructor only Float32 arrives here.
        default: {
            const Floats kit[] = {ippiGradientVectorSobel_32f_C1R, ippiGradientVectorScharr_32f_C1R,
                                  ippiGradientVectorPrewitt_32f_C1R};
            status = kit[kernel](firstOf<Ipp32f>(src), stepOf(src), x, gx, y, gy, m, gm, a, ga, roi, mask, normType, border, 0.0f,
                                 buffer.data());
            break;
        }
        }
    }
    functorChecks::checkStatus(status, kWhere);
}
