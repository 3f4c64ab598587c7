/*
 * Returns a copy of an image enlarged by a border on each of its four sides, filled either with
 * zeros or by repeating the nearest edge pixels. The call checks the widths, creates the larger
 * image in the input's kind and picks the IPP functions that match its layout. Two helpers then
 * choose between the constant and the replicating form, one for single-channel pixels and one for
 * colour. No working memory is kept between calls.
 */
#include "pixcore/cBorderFunctor.h"

#include "pixcore/cImg.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"
#include "exchangeSupport.h"

#include <QLatin1String>

using namespace filterSupport;

namespace {

const char* const kWhere = "cBorderFunctor::operator ()";

// Only the top and left widths go to the kit; it takes the other two from the difference of the
// sizes. With 10 input rows, 15 output rows and a top of 2, the bottom border is 3 rows. T is
// fixed by the caller, so both functions must belong to the same pixel type.
template <typename T>
IppStatus bordered(const cImg& i_in, cImg& io_out, int i_top, int i_left, bool i_replicate,
                   IppStatus (*i_const)(const T*, int, IppiSize, T*, int, IppiSize, int, int, T),
                   IppStatus (*i_repl)(const T*, int, IppiSize, T*, int, IppiSize, int, int))
{
    const IppiSize s = functorChecks::roiOf(i_in), d = functorChecks::roiOf(io_out);
    return i_replicate ? i_repl(firstOf<T>(i_in), stepOf(i_in), s, firstOf<T>(io_out), stepOf(io_out), d, i_top, i_left)
                       : i_const(firstOf<T>(i_in), stepOf(i_in), s, firstOf<T>(io_out), stepOf(io_out), d, i_top, i_left, T(0));
}

// The colour functions take the constant border as a pointer to one value per channel, which is
// why they do not fit the template above. Four zeros serve both forms, as the three-channel one
// reads just the first three.
IppStatus borderedColour(const cImg& i_in, cImg& io_out, int i_top, int i_left, bool i_replicate,
                         IppStatus (*i_const)(const Ipp8u*, int, IppiSize, Ipp8u*, int, IppiSize, int, int, const Ipp8u*),
                         IppStatus (*i_repl)(const Ipp8u*, int, IppiSize, Ipp8u*, int, IppiSize, int, int))
{
    const Ipp8u zeros[4] = {0, 0, 0, 0};
    const IppiSize s = functorChecks::roiOf(i_in), d = functorChecks::roiOf(io_out);
    return i_replicate ? i_repl(firstOf<Ipp8u>(i_in), stepOf(i_in), s, firstOf<Ipp8u>(io_out), stepOf(io_out), d, i_top, i_left)
                       : i_const(firstOf<Ipp8u>(i_in), stepOf(i_in), s, firstOf<Ipp8u>(io_out), stepOf(io_out), d, i_top, i_left, zeros);
}

} // namespace

cBorderFunctor::cBorderFunctor()
{
    for (const auto& kind : exchange::layoutKinds())
        addSupportedInput(kind.first, kind.second);
}

cBorderFunctor::~cBorderFunctor() = default;

void cBorderFunctor::refreshParams(cObj* params)
{
    bindValue(params, left, QStringLiteral("left"));
    bindValue(params, top, QStringLiteral("top"));
    bindValue(params, bottom, QStringLiteral("bottom"));
    bindValue(params, right, QStringLiteral("right"));
    bindEnum<cBorderFunctor>(params, borderMode, QStringLiteral("borderMode"), "EBorderType");
}

cImg cBorderFunctor::operator()(const cImg& input) const
{
    functorChecks::checkImage(*this, input, kWhere);
    // The result's size comes from the widths: a negative one would wrap it.
    if (top < 0 || left < 0 || bottom < 0 || right < 0)
        functorChecks::fail(QStringLiteral("%1: %2").arg(QLatin1String(kWhere), QStringLiteral("Border widths must not be negative.")));
    // The sums are made in 64 bits because two int widths and the image may pass the int range.
    // Left and right of 2000000000 around 640 pixels give 4000000640, which is then refused
    // instead of wrapping to a wrong size. After this check the casts to unsigned below lose
    // nothing.
    const qint64 width = qint64(left) + input.getWidth() + right, height = qint64(top) + input.getHeight() + bottom;
    if (width > std::numeric_limits<int>::max() || height > std::numeric_limits<int>::max())
        functorChecks::checkStatus(ippStsSizeErr, kWhere);
    cImg result = exchange::newOfKind(input, unsigned(width), unsigned(height));
    // Any mode other than ReplicateBorder is treated as a constant border.
    const bool replicate = valueOf<cBorderFunctor>(borderMode, "EBorderType", ConstBorder) == ReplicateBorder;
    IppStatus status = ippStsNoErr;
    // Default takes the four-channel byte functions, so a further layout needs its own case, or
    // its pixels would be handled as four bytes each.
    switch (exchange::layoutOf(input)) {
    case exchange::U8C1: status = bordered<Ipp8u>(input, result, top, left, replicate, ippiCopyConstBorder_8u_C1R, ippiCopyReplicateBorder_8u_C1R); break;
    case exchange::U16C1: status = bordered<Ipp16u>(input, result, top, left, replicate, ippiCopyConstBorder_16u_C1R, ippiCopyReplicateBorder_16u_C1R); break;
    case exchange::S16C1: status = bordered<Ipp16s>(input, result, top, left, replicate, ippiCopyConstBorder_16s_C1R, ippiCopyReplicateBorder_16s_C1R); break;
    case exchange::S32C1: status = bordered<Ipp32s>(input, result, top, left, replicate, ippiCopyConstBorder_32s_C1R, ippiCopyReplicateBorder_32s_C1R); break;
    case exchange::F32C1: status = bordered<Ipp32f>(input, result, top, left, replicate, ippiCopyConstBorder_32f_C1R, ippiCopyReplicateBorder_32f_C1R); break;
    case exchange::U8C3: status = borderedColour(input, result, top, left, replicate, ippiCopyConstBorder_8u_C3R, ippiCopyReplicateBorder_8u_C3R); break;
    default: status = borderedColour(input, result, top, left, replicate, ippiCopyConstBorder_8u_C4R, ippiCopyReplicateBorder_8u_C4R); break;
    }
    functorChecks::checkStatus(status, kWhere);
    return result;
}
