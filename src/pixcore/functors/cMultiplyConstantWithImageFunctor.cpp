#include "pixcore/cMultiplyConstantWithImageFunctor.h"

#include "pixcore/cImg.h"
#include "pixcore/scaleExponent.h"

#include "functorChecks.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cMapObj.h"

#include <ipp/ippi.h>

#include <QString>

#include <cmath>
#include <cstring>

namespace {

const char* const kWhere = "cMultiplyConstantWithImageFunctor::operator ()";

} // namespace

cMultiplyConstantWithImageFunctor::cMultiplyConstantWithImageFunctor()
{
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
        status = ippiMulC_8u_C1IRSfs(functorChecks::saturateConstant<Ipp8u>(std::ldexp(double(constant), p)), data, int(image.getYPitch()), roi, p);
        break;
    }
    case cImgType::UInt16: {
        const int p = scaleExponent(constant, 16);
        Ipp16u* data = image.getPixel<Ipp16u>(0, 0);
        status = ippiMulC_16u_C1IRSfs(functorChecks::saturateConstant<Ipp16u>(std::ldexp(double(constant), p)), data, int(image.getYPitch()), roi, p);
        break;
    }
    case cImgType::SInt16: {
        // A signed 16-bit multiplier holds 15 bits.
        const int p = scaleExponent(constant, 15);
        Ipp16s* data = image.getPixel<Ipp16s>(0, 0);
        status = ippiMulC_16s_C1IRSfs(functorChecks::saturateConstant<Ipp16s>(std::ldexp(double(constant), p)), data, int(image.getYPitch()), roi, p);
        break;
    }
    case cImgType::Float32: {
        Ipp32f* data = image.getPixel<Ipp32f>(0, 0);
        status = ippiMulC_32f_C1IR(constant, data, int(image.getYPitch()), roi);
        break;
    }
    default:
        break;
    }
    functorChecks::checkStatus(status, kWhere);
}

cImg cMultiplyConstantWithImageFunctor::operator()(const cImg& source) const
{
    functorChecks::checkImage(*this, source, kWhere);
    cImg result(source.getImgType()->getTypeId(), source.getWidth(), source.getHeight(), 1);
    const std::size_t rowBytes = std::size_t(source.getWidth()) * source.getImgType()->getPixelSize();
    for (unsigned int y = 0; y < source.getHeight(); ++y)
        std::memcpy(result.getLine<unsigned char>(y), source.getConstLine<unsigned char>(y), rowBytes);
    (*this)(result);
    return result;
}
