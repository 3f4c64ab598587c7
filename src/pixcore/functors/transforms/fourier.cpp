/*
 * Computes forward and inverse Fourier transforms between real Float32 images and full Complex
 * spectra. DftKit and FftKit hide the kit's two families behind the same member names, so one
 * forward and one inverse template serve both. Each call queries the sizes, grows the kept
 * buffers, builds a specification that lives for that call, and passes through the packed image.
 * The four public functions only choose the kit and its size.
 */
#include "fourier.h"

#include "../checkIPPStatus.h"
#include "../workBuffer.h"

#include <ipp/ippcore.h>
#include <ipp/ippi.h>

#include <cmath>

namespace fourier {

namespace {

// The call's specification from the kit's allocator.
class cSpecMemory
{
public:
    explicit cSpecMemory(int size) : m_bytes(ippsMalloc_8u(size)) {}
    ~cSpecMemory() { ippsFree(m_bytes); }
    // A copy would free the same bytes twice.
    cSpecMemory(const cSpecMemory&) = delete;
    cSpecMemory& operator=(const cSpecMemory&) = delete;
    Ipp8u* get() const { return m_bytes; }

private:
    Ipp8u* m_bytes;
};

// The DFT takes the image size as it is. The templates rely on the four method names and on size,
// so a change here must be matched in FftKit.
struct DftKit
{
    IppiSize size;

    IppStatus getSize(int flag, int* spec, int* init, int* buffer) const
    {
        return ippiDFTGetSize_R_32f(size, flag, ippAlgHintNone, spec, init, buffer);
    }
    IppStatus init(int flag, Ipp8u* spec, Ipp8u* initBuffer) const
    {
        return ippiDFTInit_R_32f(size, flag, ippAlgHintNone, reinterpret_cast<IppiDFTSpec_R_32f*>(spec), initBuffer);
    }
    IppStatus forward(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, const Ipp8u* spec, Ipp8u* buffer) const
    {
        return ippiDFTFwd_RToPack_32f_C1R(src, srcStep, dst, dstStep, reinterpret_cast<const IppiDFTSpec_R_32f*>(spec), buffer);
    }
    IppStatus inverse(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, const Ipp8u* spec, Ipp8u* buffer) const
    {
        return ippiDFTInv_PackToR_32f_C1R(src, srcStep, dst, dstStep, reinterpret_cast<const IppiDFTSpec_R_32f*>(spec), buffer);
    }
};

struct FftKit
{
    // The kit takes the region as powers of two, while the images and the packing need it in
    // pixels. Both must describe the same region: orders 9 and 8 go with 512 x 256.
    int orderX, orderY;
    IppiSize size;

    IppStatus getSize(int flag, int* spec, int* init, int* buffer) const
    {
        return ippiFFTGetSize_R_32f(orderX, orderY, flag, ippAlgHintNone, spec, init, buffer);
    }
    IppStatus init(int flag, Ipp8u* spec, Ipp8u* initBuffer) const
    {
        return ippiFFTInit_R_32f(orderX, orderY, flag, ippAlgHintNone, reinterpret_cast<IppiFFTSpec_R_32f*>(spec), initBuffer);
    }
    IppStatus forward(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, const Ipp8u* spec, Ipp8u* buffer) const
    {
        return ippiFFTFwd_RToPack_32f_C1R(src, srcStep, dst, dstStep, reinterpret_cast<const IppiFFTSpec_R_32f*>(spec), buffer);
    }
    IppStatus inverse(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, const Ipp8u* spec, Ipp8u* buffer) const
    {
        return ippiFFTInv_PackToR_32f_C1R(src, srcStep, dst, dstStep, reinterpret_cast<const IppiFFTSpec_R_32f*>(spec), buffer);
    }
};

FftKit fftKitOf(const cImg& input)
{
    // Each side is rounded down on its own. An input of 640 x 480 gives orders 9 and 8, so only
    // its top left 512 x 256 pixels are transformed.
    const int orderX = orderOf(input.getWidth());
    const int orderY = orderOf(input.getHeight());
    return FftKit{orderX, orderY, IppiSize{1 << orderX, 1 << orderY}};
}

void keepPacked(cImg& io_packed, IppiSize size)
{
    // The packed image is reused while its type and size fit and replaced otherwise. Its old
    // contents don't matter, as both templates fill it before reading it.
    if (!io_packed.isValid() || !io_packed.isKindOf(cImgType::Float32) || int(io_packed.getWidth()) != size.width
        || int(io_packed.getHeight()) != size.height)
        io_packed = cImg(cImgType::Float32, unsigned(size.width), unsigned(size.height), 1);
}

// The kit's sizes, queried on every call.
template <typename Kit>
int querySpecSize(const Kit& kit, int flag, Kept kept)
{
    int specSize = 0, initSize = 0, bufferSize = 0;
    checkIPPStatus(kit.getSize(flag, &specSize, &initSize, &bufferSize));
    // Both arrays must be grown before the callers take their data pointers, because growing can
    // move the bytes.
    growScratch(kept.init, initSize);
    growScratch(kept.work, bufferSize);
    return specSize;
}

template <typename Kit>
cImg forward(const Kit& kit, const cImg& input, int flag, Kept kept)
{
    // The result has the kit's size, not the input's; for the FFT it may be smaller than the
    // input.
    cImg result(cImgType::Complex, unsigned(kit.size.width), unsigned(kit.size.height), 2);
    // The size query has to come first: it yields the specification's size and also grows the
    // initialisation buffer that the next line uses.
    const cSpecMemory spec(querySpecSize(kit, flag, kept));
    checkIPPStatus(kit.init(flag, spec.get(), reinterpret_cast<Ipp8u*>(kept.init.data())));
    keepPacked(kept.packed, kit.size);
    Ipp32f* packed = kept.packed.getPixel<Ipp32f>(0, 0);
    const int packedStep = int(kept.packed.getYPitch());
    checkIPPStatus(kit.forward(input.getConstPixel<Ipp32f>(0, 0), int(input.getYPitch()), packed, packedStep, spec.get(),
                               reinterpret_cast<Ipp8u*>(kept.work.data())));
    // The spectrum of a real image is conjugate symmetric, so the packed form stores half of it in
    // as many floats as there are pixels. This step fills in the other half.
    checkIPPStatus(ippiPackToCplxExtend_32f32fc_C1R(packed, kit.size, packedStep, result.getPixel<Ipp32fc>(0, 0),
                                                    int(result.getYPitch())));
    return result;
}

template <typename Kit>
cImg inverse(const Kit& kit, const cImg& input, int flag, Kept kept)
{
    cImg result(cImgType::Float32, unsigned(kit.size.width), unsigned(kit.size.height), 1);
    const cSpecMemory spec(querySpecSize(kit, flag, kept));
    checkIPPStatus(kit.init(flag, spec.get(), reinterpret_cast<Ipp8u*>(kept.init.data())));
    keepPacked(kept.packed, kit.size);
    Ipp32f* packed = kept.packed.getPixel<Ipp32f>(0, 0);
    const int packedStep = int(kept.packed.getYPitch());
    // The packed form has room for only half of the spectrum, so the input is taken to be the
    // symmetric spectrum of a real image. An asymmetric one can't be carried through.
    checkIPPStatus(ippiCplxExtendToPack_32fc32f_C1R(input.getConstPixel<Ipp32fc>(0, 0), int(input.getYPitch()), kit.size,
                                                    packed, packedStep));
    checkIPPStatus(kit.inverse(packed, packedStep, result.getPixel<Ipp32f>(0, 0), int(result.getYPitch()), spec.get(),
                               reinterpret_cast<Ipp8u*>(kept.work.data())));
    return result;
}

} // namespace

int orderOf(unsigned int n)
{
    // The logarithm is only a first estimate, which the two loops correct with whole numbers. For
    // n = 8 a quotient of 2.999 truncates to 2, and the first loop raises it to 3 because 1 << 3
    // is not above 8. The limit of 31 keeps the shift within 32 bits.
    int order = int(std::log(double(n)) / std::log(2.0));
    // The quotient may land a hair below a whole number at a power of two.
    while (order < 31 && (1u << (order + 1)) <= n)
        ++order;
    // Covers an estimate rounded up: 4 for n = 15 drops to 3, since 16 is above 15.
    while (order > 0 && (1u << order) > n)
        --order;
    return order;
}

cImg dftForward(const cImg& input, int flag, Kept kept)
{
    return forward(DftKit{functorChecks::roiOf(input)}, input, flag, kept);
}

cImg dftInverse(const cImg& input, int flag, Kept kept)
{
    return inverse(DftKit{functorChecks::roiOf(input)}, input, flag, kept);
}

cImg fftForward(const cImg& input, int flag, Kept kept)
{
    return forward(fftKitOf(input), input, flag, kept);
}

cImg fftInverse(const cImg& input, int flag, Kept kept)
{
    return inverse(fftKitOf(input), input, flag, kept);
}

} // namespace fourier
