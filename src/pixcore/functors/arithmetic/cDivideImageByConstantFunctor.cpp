/*
 * Divides an image by real constants, using IPP's integer division for integer pixels. The
 * fraction of a divisor survives because it is multiplied by 2^p before truncation, and the
 * quotient is scaled back with factor -p. Single-channel types use constant, while RGB24 and RGB32
 * use constantRed, constantGreen and constantBlue through colourConstants. One operator changes
 * the image itself and the other fills a new one.
 */
#include "pixcore/cDivideImageByConstantFunctor.h"

#include "pixcore/cImg.h"
#include "pixcore/scaleExponent.h"

#include "../functorChecks.h"
#include "colourConstants.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cMapObj.h"

#include <ipp/ippi.h>

#include <cmath>

namespace {

const char* const kWhere = "cDivideImageByConstantFunctor::operator ()";

using functorChecks::saturateConstant;

// One divisor and the exponent it keeps: trunc(2^p * c) with scale factor -p.
template <typename T>
T divisor(double i_constant, int i_exponent)
{
    // With c = 2.5 and p = 5 the divisor is 80. A pixel of 200 gives 200 / 80 = 2.5, and scale
    // factor -5 multiplies that by 32 to 80, which is 200 / 2.5.
    return saturateConstant<T>(std::ldexp(i_constant, i_exponent));
}

// The colour divisors share one exponent (see colourConstants).
int colourDivisors(const cDivideImageByConstantFunctor& i_f, const cImg& i_image, Ipp8u o_divisors[4])
{
    // The flag caps the exponent for RGB32, whose fourth channel is divided too, by 2^p, so that
    // the scaling cancels out.
    return colourConstants::scaledBytes(i_f.constantRed, i_f.constantGreen, i_f.constantBlue,
                                        i_image.getImgType()->getTypeId() == cImgType::RGB32, o_divisors);
}

} // namespace

cDivideImageByConstantFunctor::cDivideImageByConstantFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cDivideImageByConstantFunctor::~cDivideImageByConstantFunctor() = default;

void cDivideImageByConstantFunctor::refreshParams(cObj* params)
{
    cMapObj* map = dynamic_cast<cMapObj*>(params);
    if (!map)
        return;
    // All four constants are published, since the image type that decides which ones are used is
    // not known here.
    map->setSubObject(new cDataRefObj<double>(constant, 0), QStringLiteral("constant"), true);
    map->setSubObject(new cDataRefObj<double>(constantRed, 0), QStringLiteral("constantRed"), true);
    map->setSubObject(new cDataRefObj<double>(constantGreen, 0), QStringLiteral("constantGreen"), true);
    map->setSubObject(new cDataRefObj<double>(constantBlue, 0), QStringLiteral("constantBlue"), true);
}

void cDivideImageByConstantFunctor::operator()(cImg& image) const
{
    functorChecks::checkImage(*this, image, kWhere);
    const IppiSize roi = functorChecks::roiOf(image);
    const int step = int(image.getYPitch());
    IppStatus status = ippStsNoErr;
    switch (image.getImgType()->getTypeId()) {
    case cImgType::UInt8: {
        // The 8 goes with the byte divisor; the 16-bit cases below pass 16, which leaves room for
        // more of the constant's fraction.
        const int p = scaleExponent(constant, 8);
        status = ippiDivC_8u_C1IRSfs(divisor<Ipp8u>(constant, p), image.getPixel<Ipp8u>(0, 0), step, roi, -p);
        break;
    }
    case cImgType::UInt16: {
        const int p = scaleExponent(constant, 16);
        status = ippiDivC_16u_C1IRSfs(divisor<Ipp16u>(constant, p), image.getPixel<Ipp16u>(0, 0), step, roi, -p);
        break;
    }
    case cImgType::SInt16: {
        const int p = scaleExponent(constant, 16);
        status = ippiDivC_16s_C1IRSfs(divisor<Ipp16s>(constant, p), image.getPixel<Ipp16s>(0, 0), step, roi, -p);
        break;
    }
    case cImgType::Float32:
        // Float pixels divide by the constant directly, so no exponent is needed.
        status = ippiDivC_32f_C1IR(functorChecks::toFloatConstant(constant), image.getPixel<Ipp32f>(0, 0), step, roi);
        break;
    case cImgType::RGB24:
    case cImgType::RGB32: {
        Ipp8u d[4];
        const int p = colourDivisors(*this, image, d);
        // This call checks its own IPP status; the local one stays ippStsNoErr on this path.
        colourConstants::inPlace(image, d, -p, colourConstants::Divide, kWhere);
        break;
    }
    default:
        break;
    }
    functorChecks::checkStatus(status, kWhere);
}

cImg cDivideImageByConstantFunctor::operator()(const cImg& source) const
{
    functorChecks::checkImage(*this, source, kWhere);
    // Colour images leave before the single-channel result is allocated, because copy() allocates
    // its own.
    if (source.isKindOf(cImgType::RGB24) || source.isKindOf(cImgType::RGB32)) {
        Ipp8u d[4];
        const int q = colourDivisors(*this, source, d);
        return colourConstants::copy(source, d, -q, colourConstants::Divide, kWhere);
    }
    cImg result(source.getImgType()->getTypeId(), source.getWidth(), source.getHeight(), 1);
    const IppiSize roi = functorChecks::roiOf(source);
    const int ss = int(source.getYPitch());
    const int ds = int(result.getYPitch());
    // The copying form searches 8 bits for every integer type.
    const int p = scaleExponent(constant, 8);
    IppStatus status = ippStsNoErr;
    switch (source.getImgType()->getTypeId()) {
    case cImgType::UInt8:
        status = ippiDivC_8u_C1RSfs(source.getConstPixel<Ipp8u>(0, 0), ss, divisor<Ipp8u>(constant, p),
                                    result.getPixel<Ipp8u>(0, 0), ds, roi, -p);
        break;
    // The 16-bit divisors here use the 8-bit exponent, so this operator need not agree bit for bit
    // with the in-place one.
    case cImgType::UInt16:
        status = ippiDivC_16u_C1RSfs(source.getConstPixel<Ipp16u>(0, 0), ss, divisor<Ipp16u>(constant, p),
                                     result.getPixel<Ipp16u>(0, 0), ds, roi, -p);
        break;
    case cImgType::SInt16:
        status = ippiDivC_16s_C1RSfs(source.getConstPixel<Ipp16s>(0, 0), ss, divisor<Ipp16s>(constant, p),
                                     result.getPixel<Ipp16s>(0, 0), ds, roi, -p);
        break;
    case cImgType::Float32:
        status = ippiDivC_32f_C1R(source.getConstPixel<Ipp32f>(0, 0), ss, functorChecks::toFloatConstant(constant),
                                  result.getPixel<Ipp32f>(0, 0), ds, roi);
        break;
    default:
        break;
    }
    // A divisor that truncates to 0 comes back from IPP as an error status, which is passed on
    // here.
    functorChecks::checkStatus(status, kWhere);
    return result;
}
