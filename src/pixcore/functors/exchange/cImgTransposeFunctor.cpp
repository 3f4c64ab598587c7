/*
 * Transposes an image with the IPP primitive that matches its pixel layout. The constructor
 * registers the kinds from exchange::layoutKinds; the call operator checks the input, makes a
 * result with width and height swapped, dispatches on exchange::layoutOf and checks the one status
 * at the end.
 */
#include "pixcore/cImgTransposeFunctor.h"

#include "pixcore/cImg.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"
#include "exchangeSupport.h"

using namespace filterSupport;

namespace {

template <typename T>
IppStatus turned(const cImg& i_in, cImg& io_out, IppStatus (*i_f)(const T*, int, T*, int, IppiSize))
{
    // The size handed over is the source's: for a 640 x 480 input the primitive gets 640 x 480,
    // while the result is 480 wide and 640 high.
    return i_f(firstOf<T>(i_in), stepOf(i_in), firstOf<T>(io_out), stepOf(io_out), functorChecks::roiOf(i_in));
}

} // namespace

cImgTransposeFunctor::cImgTransposeFunctor()
{
    for (const auto& kind : exchange::layoutKinds())
        addSupportedInput(kind.first, kind.second);
}

cImgTransposeFunctor::~cImgTransposeFunctor() = default;

cImg cImgTransposeFunctor::operator()(const cImg& input) const
{
    const char* const where = "cImgTransposeFunctor::operator ()";
    functorChecks::checkImage(*this, input, where);
    cImg result = exchange::newOfKind(input, input.getHeight(), input.getWidth());
    IppStatus status = ippStsNoErr;
    switch (exchange::layoutOf(input)) {
    case exchange::U8C1: status = turned<Ipp8u>(input, result, ippiTranspose_8u_C1R); break;
    case exchange::U16C1: status = turned<Ipp16u>(input, result, ippiTranspose_16u_C1R); break;
    case exchange::S16C1: status = turned<Ipp16s>(input, result, ippiTranspose_16s_C1R); break;
    case exchange::S32C1: status = turned<Ipp32s>(input, result, ippiTranspose_32s_C1R); break;
    case exchange::F32C1: status = turned<Ipp32f>(input, result, ippiTranspose_32f_C1R); break;
    case exchange::U8C3: status = turned<Ipp8u>(input, result, ippiTranspose_8u_C3R); break;
    // U8C4 lands here, and so would NoLayout: a kind added to layoutKinds needs a case of its own.
    default: status = turned<Ipp8u>(input, result, ippiTranspose_8u_C4R); break;
    }
    functorChecks::checkStatus(status, where);
    return result;
}
