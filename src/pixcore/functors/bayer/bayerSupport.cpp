/*
 * Holds the 16-bit stages of demosaicing: provide a work image, scale its rows, then narrow it to
 * bytes.
 */
#include "bayerSupport.h"

#include "../functorChecks.h"

#include <cmath>

namespace bayerSupport {

Ipp16u divisorOf(unsigned int i_usedBits)
{
    // With 12 bits the result is 65536 / 4096 = 16. Zero bits would give 65536, which wraps to 0
    // in 16 bits, and 17 would truncate 0.5 to 0.
    const unsigned int bits = i_usedBits >= 1 && i_usedBits <= 16 ? i_usedBits : 16;
    return static_cast<Ipp16u>(std::trunc(65536.0 / std::pow(2.0, double(bits))));
}

void keepWorkImage(cImg& io_work, const cImg& i_input)
{
    // Call this before taking pixel pointers, since a replaced image has other pixels.
    if (!io_work.isValid() || io_work.getWidth() != i_input.getWidth() || io_work.getHeight() != i_input.getHeight())
        io_work = cImg(cImgType::UInt16, i_input.getWidth(), i_input.getHeight(), 3);
}

IppStatus scaleRows(Ipp16u* io_rows, int i_step, IppiSize i_size, unsigned int i_usedBits)
{
    const Ipp16u d = divisorOf(i_usedBits);
    const Ipp16u divisors[3] = {d, d, d};
    return ippiDivC_16u_C3IRSfs(divisors, io_rows, i_step, i_size, 0);
}

IppStatus toBytes(const cImg& i_work, cImg& io_result)
{
    return ippiConvert_16u8u_C3R(i_work.getConstPixel<Ipp16u>(0, 0), int(i_work.getYPitch()),
                                 io_result.getPixel<Ipp8u>(0, 0), int(io_result.getYPitch()), functorChecks::roiOf(i_work));
}

} // namespace bayerSupport
