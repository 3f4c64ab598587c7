/*
 * Runs a window function over an image by choosing the kit primitive that fits its pixel type. A
 * Window table holds the buffer query and the copying and in-place primitives of one window, so
 * the code below serves Bartlett and Hamming alike. Both entry points size the work buffer, then
 * switch on the type and return the primitive's status to the caller.
 */
#include "windowPrimitives.h"

#include "../functorChecks.h"
#include "../workBuffer.h"

namespace windowPrimitives {

// The order follows the fields of Window: the query, then 8-bit, 16-bit and float, each with the
// copying form before the in-place one.
const Window kBartlett = {ippiWinBartlettGetBufferSize,
                          {ippiWinBartlett_8u_C1R, ippiWinBartlett_8u_C1IR},
                          {ippiWinBartlett_16u_C1R, ippiWinBartlett_16u_C1IR},
                          {ippiWinBartlett_32f_C1R, ippiWinBartlett_32f_C1IR}};
const Window kHamming = {ippiWinHammingGetBufferSize,
                         {ippiWinHamming_8u_C1R, ippiWinHamming_8u_C1IR},
                         {ippiWinHamming_16u_C1R, ippiWinHamming_16u_C1IR},
                         {ippiWinHamming_32f_C1R, ippiWinHamming_32f_C1IR}};

namespace {

// The kit's code of the pixel type; -1 cannot pass the accepted kinds.
IppDataType codeOf(const cImg& image)
{
    switch (image.getImgType()->getTypeId()) {
    case cImgType::UInt8: return ipp8u;
    case cImgType::UInt16: return ipp16u;
    case cImgType::Float32: return ipp32f;
    default: return IppDataType(-1);
    }
}

Ipp8u* workFor(const Window& window, const cImg& image, QVarLengthArray<char, 256>& io_work)
{
    // Starting from 0 means that a query which writes no size leaves the array as it is.
    int size = 0;
    window.getBufferSize(codeOf(image), functorChecks::roiOf(image), &size);
    return growScratch(io_work, size);
}

template <typename T>
IppStatus copyForm(const Forms<T>& forms, const cImg& input, cImg& result, Ipp8u* work)
{
    // T must be the image's real pixel type; the switch in applyCopy ensures it.
    return forms.copy(input.getConstPixel<T>(0, 0), int(input.getYPitch()), result.getPixel<T>(0, 0), int(result.getYPitch()),
                      functorChecks::roiOf(input), work);
}

template <typename T>
IppStatus inPlaceForm(const Forms<T>& forms, cImg& image, Ipp8u* work)
{
    return forms.inPlace(image.getPixel<T>(0, 0), int(image.getYPitch()), functorChecks::roiOf(image), work);
}

} // namespace

IppStatus applyCopy(const Window& window, const cImg& input, cImg& result, QVarLengthArray<char, 256>& io_work)
{
    Ipp8u* work = workFor(window, input, io_work);
    switch (codeOf(input)) {
    case ipp8u: return copyForm(window.u8, input, result, work);
    case ipp16u: return copyForm(window.u16, input, result, work);
    case ipp32f: return copyForm(window.f32, input, result, work);
    default: return ippStsBadArgErr;
    }
}

IppStatus applyInPlace(const Window& window, cImg& image, QVarLengthArray<char, 256>& io_work)
{
    Ipp8u* work = workFor(window, image, io_work);
    // The primitive overwrites its input, so the image must first stop sharing pixels with other
    // images, which would change with it.
    image.detach();
    switch (codeOf(image)) {
    case ipp8u: return inPlaceForm(window.u8, image, work);
    case ipp16u: return inPlaceForm(window.u16, image, work);
    case ipp32f: return inPlaceForm(window.f32, image, work);
    // A type without a primitive ends as an error status, with no pixel touched.
    default: return ippStsBadArgErr;
    }
}

} // namespace windowPrimitives
