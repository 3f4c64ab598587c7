/*
 * Applies and, or, xor or a bit shift with a constant to a whole image through a single IPP call.
 * The image type selects a table of function pointers, and the operation selects the entry in it.
 * The public functions check the image first, run the primitive through runCopying or runInPlace,
 * and then check the returned status. The integer overloads reach their table through dispatchOne,
 * while the colour overloads switch on the two RGB types themselves.
 */
#include "bitConstant.h"

#include "../functorChecks.h"

#include "pixcore/cImg.h"
#include "pixcore/cImgFunctor.h"

#include <ipp/ippi.h>

#include <cstring>

namespace bitConstant {

namespace {

// Per kind: the primitives of and, or, xor (value V) and of the two shifts
// (count S), copying and in place.
template <typename T, typename V, typename S>
struct Kind
{
    // Indexed directly by EOp, so the order and, or, xor must follow And = 0, Or = 1, Xor = 2.
    IppStatus (*logic[3])(const T*, int, V, T*, int, IppiSize);
    // The in-place primitives take the constant before the data, unlike the copying ones.
    IppStatus (*logicIR[3])(V, T*, int, IppiSize);
    // Indexed by the operation minus LShift: LShift gives 3 - 3 = 0 and RShift 4 - 3 = 1, so the
    // two must stay adjacent in EOp and in this order here.
    IppStatus (*shift[2])(const T*, int, S, T*, int, IppiSize);
    IppStatus (*shiftIR[2])(S, T*, int, IppiSize);
};

// One-channel primitives take the constant and the count by value, the per-channel ones take
// pointers to arrays with an element for each channel.
template <typename T>
using OneChannel = Kind<T, T, Ipp32u>;
using PerChannel = Kind<Ipp8u, const Ipp8u*, const Ipp32u*>;

const OneChannel<Ipp8u> kUInt8 = {{ippiAndC_8u_C1R, ippiOrC_8u_C1R, ippiXorC_8u_C1R},
                                  {ippiAndC_8u_C1IR, ippiOrC_8u_C1IR, ippiXorC_8u_C1IR},
                                  {ippiLShiftC_8u_C1R, ippiRShiftC_8u_C1R},
                                  {ippiLShiftC_8u_C1IR, ippiRShiftC_8u_C1IR}};
const OneChannel<Ipp16u> kUInt16 = {{ippiAndC_16u_C1R, ippiOrC_16u_C1R, ippiXorC_16u_C1R},
                                    {ippiAndC_16u_C1IR, ippiOrC_16u_C1IR, ippiXorC_16u_C1IR},
                                    {ippiLShiftC_16u_C1R, ippiRShiftC_16u_C1R},
                                    {ippiLShiftC_16u_C1IR, ippiRShiftC_16u_C1IR}};
const OneChannel<Ipp32s> kSInt32 = {{ippiAndC_32s_C1R, ippiOrC_32s_C1R, ippiXorC_32s_C1R},
                                    {ippiAndC_32s_C1IR, ippiOrC_32s_C1IR, ippiXorC_32s_C1IR},
                                    {ippiLShiftC_32s_C1R, ippiRShiftC_32s_C1R},
                                    {ippiLShiftC_32s_C1IR, ippiRShiftC_32s_C1IR}};
const PerChannel kRgb24 = {{ippiAndC_8u_C3R, ippiOrC_8u_C3R, ippiXorC_8u_C3R},
                           {ippiAndC_8u_C3IR, ippiOrC_8u_C3IR, ippiXorC_8u_C3IR},
                           {ippiLShiftC_8u_C3R, ippiRShiftC_8u_C3R},
                           {ippiLShiftC_8u_C3IR, ippiRShiftC_8u_C3IR}};
const PerChannel kRgb32 = {{ippiAndC_8u_C4R, ippiOrC_8u_C4R, ippiXorC_8u_C4R},
                           {ippiAndC_8u_C4IR, ippiOrC_8u_C4IR, ippiXorC_8u_C4IR},
                           {ippiLShiftC_8u_C4R, ippiRShiftC_8u_C4R},
                           {ippiLShiftC_8u_C4IR, ippiRShiftC_8u_C4IR}};

bool isShift(EOp i_op)
{
    return i_op == LShift || i_op == RShift;
}

// The status goes back unchecked; the public functions check it, as they know the name to report.
// Of i_value and i_count just one is used, depending on the operation.
template <typename T, typename V, typename S>
IppStatus runCopying(const Kind<T, V, S>& i_kind, EOp i_op, V i_value, S i_count, const cImg& i_source, cImg& io_result)
{
    const T* s = i_source.getConstPixel<T>(0, 0);
    T* d = io_result.getPixel<T>(0, 0);
    const int ss = int(i_source.getYPitch());
    const int ds = int(io_result.getYPitch());
    const IppiSize roi = functorChecks::roiOf(i_source);
    if (isShift(i_op))
        return i_kind.shift[i_op - LShift](s, ss, i_count, d, ds, roi);
    return i_kind.logic[i_op](s, ss, i_value, d, ds, roi);
}

template <typename T, typename V, typename S>
IppStatus runInPlace(const Kind<T, V, S>& i_kind, EOp i_op, V i_value, S i_count, cImg& io_image)
{
    T* data = io_image.getPixel<T>(0, 0); // detaches first
    // Read after the detach, so that the pitch belongs to the buffer data points to.
    const int step = int(io_image.getYPitch());
    const IppiSize roi = functorChecks::roiOf(io_image);
    if (isShift(i_op))
        return i_kind.shiftIR[i_op - LShift](i_count, data, step, roi);
    return i_kind.logicIR[i_op](i_value, data, step, roi);
}

// The 32 bits of the constant as a signed value, without an implementation-
// defined conversion.
Ipp32s signedBits(unsigned int i_constant)
{
    Ipp32s v;
    // Copies the bits unchanged: 0xFFFFFFFF becomes -1 and 0x80000000 becomes -2147483648.
    std::memcpy(&v, &i_constant, sizeof(v));
    return v;
}

// Runs the copying form (io_result valid) or the in-place form on io_image.
template <typename Run>
IppStatus dispatchOne(const cImg& i_image, unsigned int i_constant, Run i_run)
{
    switch (i_image.getImgType()->getTypeId()) {
    // The mask drops higher bits, so 0x1FF acts as 0xFF. The cast gives the value the pixel type,
    // which the template deduction in runCopying and runInPlace requires.
    case cImgType::UInt8: return i_run(kUInt8, Ipp8u(i_constant & 0xFFu));
    case cImgType::UInt16: return i_run(kUInt16, Ipp16u(i_constant & 0xFFFFu));
    case cImgType::SInt32: return i_run(kSInt32, signedBits(i_constant));
    // A type without a case runs no primitive and counts as success, so the supported list of a
    // calling functor must stay within the three above.
    default: return ippStsNoErr;
    }
}

// Holds the same four numbers in two widths, since the logic primitives read bytes and the shift
// primitives read 32-bit counts.
struct ColourBytes
{
    Ipp8u values[4];
    Ipp32u counts[4];
};

ColourBytes bytesOf(const QColor& i_colour)
{
    // The order fixes which channel gets which component. QColor(255, 15, 0) yields 255, 15, 0,
    // 255, its alpha being opaque by default; for RGB24 the fourth element goes unused.
    const int parts[4] = {i_colour.red(), i_colour.green(), i_colour.blue(), i_colour.alpha()};
    ColourBytes b;
    for (int i = 0; i < 4; ++i) {
        b.values[i] = Ipp8u(parts[i] & 0xFF);
        b.counts[i] = Ipp32u(parts[i] & 0xFF);
    }
    return b;
}

} // namespace

cImg copy(const cImgFunctor& i_functor, const cImg& i_source, EOp i_op, unsigned int i_constant, const char* i_where)
{
    functorChecks::checkImage(i_functor, i_source, i_where);
    cImg result(i_source.getImgType()->getTypeId(), i_source.getWidth(), i_source.getHeight(), 1);
    const IppStatus status = dispatchOne(i_source, i_constant, [&](const auto& i_kind, auto i_value) {
        // The count is the whole constant, not the masked value: for a shift by 300 on UInt8,
        // i_value is 44 but the primitive gets 300.
        return runCopying(i_kind, i_op, i_value, Ipp32u(i_constant), i_source, result);
    });
    functorChecks::checkStatus(status, i_where);
    return result;
}

void inPlace(const cImgFunctor& i_functor, cImg& io_image, EOp i_op, unsigned int i_constant, const char* i_where)
{
    // Checked before runInPlace, so a rejected image is neither detached nor changed.
    functorChecks::checkImage(i_functor, io_image, i_where);
    const IppStatus status = dispatchOne(io_image, i_constant, [&](const auto& i_kind, auto i_value) {
        return runInPlace(i_kind, i_op, i_value, Ipp32u(i_constant), io_image);
    });
    functorChecks::checkStatus(status, i_where);
}

cImg copy(const cImgFunctor& i_functor, const cImg& i_source, EOp i_op, const QColor& i_constant, const char* i_where)
{
    functorChecks::checkImage(i_functor, i_source, i_where);
    cImg result(i_source.getImgType()->getTypeId(), i_source.getWidth(), i_source.getHeight(), 1);
    // The const matters: it makes the arrays decay to pointers to const, the types PerChannel
    // names, and without it the template deduction would conflict.
    const ColourBytes b = bytesOf(i_constant);
    IppStatus status = ippStsNoErr;
    switch (i_source.getImgType()->getTypeId()) {
    case cImgType::RGB24: status = runCopying<Ipp8u>(kRgb24, i_op, b.values, b.counts, i_source, result); break;
    case cImgType::RGB32: status = runCopying<Ipp8u>(kRgb32, i_op, b.values, b.counts, i_source, result); break;
    default: break;
    }
    functorChecks::checkStatus(status, i_where);
    return result;
}

void inPlace(const cImgFunctor& i_functor, cImg& io_image, EOp i_op, const QColor& i_constant, const char* i_where)
{
    functorChecks::checkImage(i_functor, io_image, i_where);
    // Must stay const for the same deduction, and must outlive the primitive call, which reads the
    // arrays through pointers.
    const ColourBytes b = bytesOf(i_constant);
    IppStatus status = ippStsNoErr;
    switch (io_image.getImgType()->getTypeId()) {
    case cImgType::RGB24: status = runInPlace<Ipp8u>(kRgb24, i_op, b.values, b.counts, io_image); break;
    case cImgType::RGB32: status = runInPlace<Ipp8u>(kRgb32, i_op, b.values, b.counts, io_image); break;
    default: break;
    }
    functorChecks::checkStatus(status, i_where);
}

} // namespace bitConstant
