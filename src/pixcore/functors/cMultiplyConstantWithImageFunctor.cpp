/*
 * Multiplies a one-channel image by a constant, in place or into a new image. Integer pixels use
 * fixed-point arithmetic: the constant becomes an integer multiplier scaled by 2^p, and the kit
 * divides the product by 2^p again and saturates. Float pixels are multiplied directly. The two
 * operators repeat the same choices per type, so a change in one belongs in the other as well.
 */
#include "pixcore/cMultiplyConstantWithImageFunctor.h"

#include "pixcore/cImg.h"
#include "pixcore/scaleExponent.h"

#include "functorChecks.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cMapObj.h"

#include <ipp/ippi.h>

#include <QString>

#include <cmath>

namespace {

const char* const kWhere = "cMultiplyConstantWithImageFunctor::operator ()";

// trunc(2^p * constant), saturated into the multiplier's type.
template <typename T>
T multiplier(float i_constant, int i_exponent)
{
    // For a constant of 1.5 and an exponent of 7 this gives 192; a pixel of 100 becomes 19200 /
    // 128 = 150, and a byte of 200 would reach 300 and saturate to 255.
    return functorChecks::saturateConstant<T>(std::ldexp(double(i_constant), i_exponent));
}

} // namespace

cMultiplyConstantWithImageFunctor::cMultiplyConstantWithImageFunctor()
{
    // One channel only, matching the C1 primitives used below.
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
}

void cMultiplyConstantWithImageFunctor::refreshParams(cObj* params)
{
    cMapObj* map = dynamic_cast<cMapObj*>(params);
    if (map)
        map->setSubObject(new cDataRefObj<float>(constant, 0), QStringLiteral("constant"), true);
}

void cMultiplyConstantWithImageFunctor::operator()(cImg& image) const
{
    functorChecks::checkImage(*this, image, kWhere);
    const IppiSize roi = functorChecks::roiOf(image);
    IppStatus status = ippStsNoErr;
    switch (image.getImgType()->getTypeId()) {
    case cImgType::UInt8: {
        const int p = scaleExponent(constant, 8);
        unsigned char* data = image.getPixel<unsigned char>(0, 0);
        // The same p must go into the multiplier and the kit's scale factor; otherwise the result
        // is off by a power of two.
        status = ippiMulC_8u_C1IRSfs(multiplier<Ipp8u>(constant, p), data, int(image.getYPitch()), roi, p);
        break;
    }
    case cImgType::UInt16: {
        const int p = scaleExponent(constant, 16);
        Ipp16u* data = image.getPixel<Ipp16u>(0, 0);
        status = ippiMulC_16u_C1IRSfs(multiplier<Ipp16u>(constant, p), data, int(image.getYPitch()), roi, p);
        break;
    }
    case cImgType::SInt16: {
        // A signed 16-bit multiplier holds 15 bits.
        const int p = scaleExponent(constant, 15);
        Ipp16s* data = image.getPixel<Ipp16s>(0, 0);
        status = ippiMulC_16s_C1IRSfs(multiplier<Ipp16s>(constant, p), data, int(image.getYPitch()), roi, p);
        break;
    }
    case cImgType::Float32: {
        Ipp32f* data = image.getPixel<Ipp32f>(0, 0);
        // No exponent is needed, and the product is not clamped to an integer range.
        status = ippiMulC_32f_C1IR(constant, data, int(image.getYPitch()), roi);
        break;
    }
    default:
        break;
    }
    // One check serves all cases, and the default case arrives with the initial success status.
    functorChecks::checkStatus(status, kWhere);
}

cImg cMultiplyConstantWithImageFunctor::operator()(const cImg& source) const
{
    functorChecks::checkImage(*this, source, kWhere);
    // The source is only read; pixels go to a fresh image of its type and size.
    cImg result(source.getImgType()->getTypeId(), source.getWidth(), source.getHeight(), 1);
    const IppiSize roi = functorChecks::roiOf(source);
    const int ss = int(source.getYPitch());
    // The result has its own pitch, which need not equal the source's, for example when the source
    // is a view into a larger image.
    const int ds = int(result.getYPitch());
    IppStatus status = ippStsNoErr;
    switch (source.getImgType()->getTypeId()) {
    case cImgType::UInt8: {
        const int p = scaleExponent(constant, 8);
        status = ippiMulC_8u_C1RSfs(source.getConstPixel<Ipp8u>(0, 0), ss, multiplier<Ipp8u>(constant, p),
                                    result.getPixel<Ipp8u>(0, 0), ds, roi, p);
        break;
    }
    case cImgType::UInt16: {
        const int p = scaleExponent(constant, 16);
        status = ippiMulC_16u_C1RSfs(source.getConstPixel<Ipp16u>(0, 0), ss, multiplier<Ipp16u>(constant, p),
                                     result.getPixel<Ipp16u>(0, 0), ds, roi, p);
        break;
    }
    case cImgType::SInt16: {
        // 15 bits as in the in-place form, since the multiplier is signed: its largest value is
        // 32767.
        const int p = scaleExponent(constant, 15);
        status = ippiMulC_16s_C1RSfs(source.getConstPixel<Ipp16s>(0, 0), ss, multiplier<Ipp16s>(constant, p),
                                     result.getPixel<Ipp16s>(0, 0), ds, roi, p);
        break;
    }
    case cImgType::Float32:
        status = ippiMulC_32f_C1R(source.getConstPixel<Ipp32f>(0, 0), ss, constant, result.getPixel<Ipp32f>(0, 0), ds, roi);
        break;
    default:
        break;
    }
    // A failing status is reported here, before the result can reach the caller.
    functorChecks::checkStatus(status, kWhere);
    return result;
}
