/*
 * Adds a constant to an image or subtracts it, with one IPP call chosen by pixel type. inPlace()
 * overwrites the pixels and copy() fills a new image, and their switches mirror each other case by
 * case. Unsigned and colour pixels go through addsMagnitude(), because their constant cannot carry
 * a sign; SInt16 and Float32 pass the signed constant and follow the direction alone.
 */
#include "shiftByConstant.h"

#include "../functorChecks.h"

#include "pixcore/cImg.h"

#include <ipp/ippi.h>

#include <cmath>

namespace shiftByConstant {

namespace {

using functorChecks::saturateConstant;

// On unsigned pixels the sign of the constant chooses the operation.
template <typename T>
bool addsMagnitude(double i_constant, EDirection i_direction, T& o_magnitude)
{
    // The fraction is dropped and the size limited to the pixel type: -3.7 gives 3, and -300 gives
    // 255 for bytes.
    o_magnitude = saturateConstant<T>(std::fabs(i_constant));
    // True means add. Up with a positive constant and Down with a negative one add; the two mixed
    // cases subtract. Down with -3.7 on a pixel of 10 therefore gives 10 + 3 = 13.
    return (i_direction == Up) != (i_constant < 0);
}

int stepOf(const cImg& i_image)
{
    return int(i_image.getYPitch());
}

} // namespace

void inPlace(cImg& io_image, double i_constant, EDirection i_direction, const char* i_where)
{
    const IppiSize roi = functorChecks::roiOf(io_image);
    const int step = stepOf(io_image);
    IppStatus status = ippStsNoErr;
    switch (io_image.getImgType()->getTypeId()) {
    case cImgType::UInt8: {
        Ipp8u m = 0;
        Ipp8u* p = io_image.getPixel<Ipp8u>(0, 0);
        // The call to addsMagnitude() also fills m; the condition is evaluated before either
        // branch, so m is set when IPP reads it. The final 0 is the scale factor, which leaves the
        // saturated result unscaled.
        status = addsMagnitude(i_constant, i_direction, m) ? ippiAddC_8u_C1IRSfs(m, p, step, roi, 0)
                                                           : ippiSubC_8u_C1IRSfs(m, p, step, roi, 0);
        break;
    }
    case cImgType::UInt16: {
        Ipp16u m = 0;
        Ipp16u* p = io_image.getPixel<Ipp16u>(0, 0);
        status = addsMagnitude(i_constant, i_direction, m) ? ippiAddC_16u_C1IRSfs(m, p, step, roi, 0)
                                                           : ippiSubC_16u_C1IRSfs(m, p, step, roi, 0);
        break;
    }
    case cImgType::SInt16: {
        // A signed pixel type holds the constant's sign, so no swap of operation is needed; -40000
        // is limited to -32768.
        const Ipp16s c = saturateConstant<Ipp16s>(i_constant);
        Ipp16s* p = io_image.getPixel<Ipp16s>(0, 0);
        status = i_direction == Up ? ippiAddC_16s_C1IRSfs(c, p, step, roi, 0) : ippiSubC_16s_C1IRSfs(c, p, step, roi, 0);
        break;
    }
    case cImgType::Float32: {
        // Float pixels keep the fraction of the constant, and these calls have no scale factor.
        const float c = functorChecks::toFloatConstant(i_constant);
        Ipp32f* p = io_image.getPixel<Ipp32f>(0, 0);
        status = i_direction == Up ? ippiAddC_32f_C1IR(c, p, step, roi) : ippiSubC_32f_C1IR(c, p, step, roi);
        break;
    }
    case cImgType::RGB24:
    case cImgType::RGB32: {
        Ipp8u m = 0;
        const bool add = addsMagnitude(i_constant, i_direction, m);
        // The same magnitude goes to the three colours. The 0 leaves the fourth channel of RGB32
        // unchanged whether the call adds or subtracts, and the C3 calls do not read it.
        const Ipp8u c[4] = {m, m, m, 0};
        Ipp8u* p = io_image.getPixel<Ipp8u>(0, 0);
        if (io_image.getImgType()->getTypeId() == cImgType::RGB24)
            status = add ? ippiAddC_8u_C3IRSfs(c, p, step, roi, 0) : ippiSubC_8u_C3IRSfs(c, p, step, roi, 0);
        else
            status = add ? ippiAddC_8u_C4IRSfs(c, p, step, roi, 0) : ippiSubC_8u_C4IRSfs(c, p, step, roi, 0);
        break;
    }
    // Other types pass through unchanged with ippStsNoErr, so the caller's check has to reject
    // them beforehand.
    default:
        break;
    }
    functorChecks::checkStatus(status, i_where);
}

cImg copy(const cImg& i_source, double i_constant, EDirection i_direction, const char* i_where)
{
    cImg result(i_source.getImgType()->getTypeId(), i_source.getWidth(), i_source.getHeight(), 1);
    // The source's size bounds the work; the result was just created with the same width and
    // height.
    const IppiSize roi = functorChecks::roiOf(i_source);
    // Source and result each bring their own row pitch, as the two need not be equal.
    const int ss = stepOf(i_source);
    const int ds = stepOf(result);
    IppStatus status = ippStsNoErr;
    switch (i_source.getImgType()->getTypeId()) {
    case cImgType::UInt8: {
        Ipp8u m = 0;
        const Ipp8u* s = i_source.getConstPixel<Ipp8u>(0, 0);
        Ipp8u* d = result.getPixel<Ipp8u>(0, 0);
        // As in inPlace(), m is filled while the condition is evaluated.
        status = addsMagnitude(i_constant, i_direction, m) ? ippiAddC_8u_C1RSfs(s, ss, m, d, ds, roi, 0)
                                                           : ippiSubC_8u_C1RSfs(s, ss, m, d, ds, roi, 0);
        break;
    }
    case cImgType::UInt16: {
        Ipp16u m = 0;
        const Ipp16u* s = i_source.getConstPixel<Ipp16u>(0, 0);
        Ipp16u* d = result.getPixel<Ipp16u>(0, 0);
        status = addsMagnitude(i_constant, i_direction, m) ? ippiAddC_16u_C1RSfs(s, ss, m, d, ds, roi, 0)
                                                           : ippiSubC_16u_C1RSfs(s, ss, m, d, ds, roi, 0);
        break;
    }
    case cImgType::SInt16: {
        // Truncated as well as limited, so 2.9 shifts by 2 here, just as in the in-place form.
        const Ipp16s c = saturateConstant<Ipp16s>(i_constant);
        const Ipp16s* s = i_source.getConstPixel<Ipp16s>(0, 0);
        Ipp16s* d = result.getPixel<Ipp16s>(0, 0);
        status = i_direction == Up ? ippiAddC_16s_C1RSfs(s, ss, c, d, ds, roi, 0) : ippiSubC_16s_C1RSfs(s, ss, c, d, ds, roi, 0);
        break;
    }
    case cImgType::Float32: {
        const float c = functorChecks::toFloatConstant(i_constant);
        const Ipp32f* s = i_source.getConstPixel<Ipp32f>(0, 0);
        Ipp32f* d = result.getPixel<Ipp32f>(0, 0);
        status = i_direction == Up ? ippiAddC_32f_C1R(s, ss, c, d, ds, roi) : ippiSubC_32f_C1R(s, ss, c, d, ds, roi);
        break;
    }
    case cImgType::RGB24:
    case cImgType::RGB32: {
        Ipp8u m = 0;
        const bool add = addsMagnitude(i_constant, i_direction, m);
        // With a zero for the fourth channel, the C4 calls copy it from source to result
        // unchanged, so no extra step is needed for it.
        const Ipp8u c[4] = {m, m, m, 0};
        const Ipp8u* s = i_source.getConstPixel<Ipp8u>(0, 0);
        Ipp8u* d = result.getPixel<Ipp8u>(0, 0);
        if (i_source.getImgType()->getTypeId() == cImgType::RGB24)
            status = add ? ippiAddC_8u_C3RSfs(s, ss, c, d, ds, roi, 0) : ippiSubC_8u_C3RSfs(s, ss, c, d, ds, roi, 0);
        else
            status = add ? ippiAddC_8u_C4RSfs(s, ss, c, d, ds, roi, 0) : ippiSubC_8u_C4RSfs(s, ss, c, d, ds, roi, 0);
        break;
    }
    // For a type with no case the result is returned without its pixels written.
    default:
        break;
    }
    functorChecks::checkStatus(status, i_where);
    return result;
}

} // namespace shiftByConstant
