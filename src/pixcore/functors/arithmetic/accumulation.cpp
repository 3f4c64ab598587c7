/*
 * Keeps a running Float32 sum of squares or products of images in a caller-owned image. A caller
 * runs fit before add, since add takes the sum's shape on trust and writes through its raw
 * pointer. After that each add accumulates onto what earlier calls left, until zero clears it.
 */
#include "accumulation.h"

#include "../functorChecks.h"

#include "pixcore/cImg.h"

#include <ipp/ippi.h>

namespace accumulation {

void zero(cImg& io_sum)
{
    if (!io_sum.isValid())
        return;
    // Channels are folded into the width so that the one-channel set clears them all: 640 pixels
    // of 3 channels become a row of 1920 values.
    const IppiSize roi{int(io_sum.getWidth() * io_sum.getNumChannels()), int(io_sum.getHeight())};
    ippiSet_32f_C1R(0.0f, io_sum.getPixel<Ipp32f>(0, 0), int(io_sum.getYPitch()), roi);
}

void fit(cImg& io_sum, const cImg& i_input)
{
    if (io_sum.isKindOf(cImgType::Float32) && io_sum.getWidth() == i_input.getWidth()
        && io_sum.getHeight() == i_input.getHeight() && io_sum.getNumChannels() == i_input.getNumChannels())
        return;
    io_sum = cImg(cImgType::Float32, i_input.getWidth(), i_input.getHeight(), i_input.getNumChannels());
    zero(io_sum);
}

void add(cImg& io_sum, const cImg& i_a, const cImg* i_b, const char* i_where)
{
    const IppiSize roi = functorChecks::roiOf(i_a);
    const int as = int(i_a.getYPitch());
    const int bs = i_b ? int(i_b->getYPitch()) : 0;
    // The detaching accessor: an earlier result still held elsewhere keeps its pixels.
    Ipp32f* sum = io_sum.getPixel<Ipp32f>(0, 0);
    // Read after the detaching access above, so that the step belongs to the buffer sum points
    // into.
    const int ss = int(io_sum.getYPitch());
    IppStatus status = ippStsNoErr;
    // Only the type of i_a is looked at; i_b is read as the same type and over the same region, so
    // it must match.
    switch (i_a.getImgType()->getTypeId()) {
    case cImgType::UInt8: {
        const Ipp8u* a = i_a.getConstPixel<Ipp8u>(0, 0);
        status = i_b ? ippiAddProduct_8u32f_C1IR(a, as, i_b->getConstPixel<Ipp8u>(0, 0), bs, sum, ss, roi)
                     : ippiAddSquare_8u32f_C1IR(a, as, sum, ss, roi);
        break;
    }
    case cImgType::UInt16: {
        const Ipp16u* a = i_a.getConstPixel<Ipp16u>(0, 0);
        status = i_b ? ippiAddProduct_16u32f_C1IR(a, as, i_b->getConstPixel<Ipp16u>(0, 0), bs, sum, ss, roi)
                     : ippiAddSquare_16u32f_C1IR(a, as, sum, ss, roi);
        break;
    }
    case cImgType::Float32: {
        const Ipp32f* a = i_a.getConstPixel<Ipp32f>(0, 0);
        status = i_b ? ippiAddProduct_32f_C1IR(a, as, i_b->getConstPixel<Ipp32f>(0, 0), bs, sum, ss, roi)
                     : ippiAddSquare_32f_C1IR(a, as, sum, ss, roi);
        break;
    }
    default:
        // Another pixel type leaves the sum unchanged and the status at no error.
        break;
    }
    functorChecks::checkStatus(status, i_where);
}

} // namespace accumulation
