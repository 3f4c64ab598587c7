/*
 * Computes the standard deviation inside a rectangle at each position of an image, working from
 * its integral and the integral of its squares, so the cost per result does not depend on the
 * rectangle's size. The call checks that both integrals agree and that the rectangle fits, then
 * uses IPP for SInt32 and Float32 sums and deviationOf64f for Float64 sums. The result is Float32.
 */
#include "pixcore/cRectStdDevFunctor.h"

#include "pixcore/cImg.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"

#include <QLatin1String>

#include <algorithm>
#include <cmath>

using namespace filterSupport;

namespace {

const char* const kWhere = "cRectStdDevFunctor::operator ()";

// A Float64 integral has no primitive: the same deviation in double.
void deviationOf64f(const cImg& i_sum, const cImg& i_sqr, cImg& io_result, const IppiRect& i_r)
{
    const double n = double(i_r.width) * i_r.height;
    for (unsigned y = 0; y < io_result.getHeight(); ++y) {
        // s0 and s1 are the rows of the rectangle's top and bottom edges, already shifted by its
        // left offset, so index x is the left edge and x + w the right. q0 and q1 are the same for
        // the squares.
        const double* s0 = i_sum.getConstLine<double>(y + unsigned(i_r.y)) + i_r.x;
        const double* s1 = i_sum.getConstLine<double>(y + unsigned(i_r.y + i_r.height)) + i_r.x;
        const double* q0 = i_sqr.getConstLine<double>(y + unsigned(i_r.y)) + i_r.x;
        const double* q1 = i_sqr.getConstLine<double>(y + unsigned(i_r.y + i_r.height)) + i_r.x;
        float* out = io_result.getLine<float>(y);
        const int w = i_r.width;
        for (unsigned x = 0; x < io_result.getWidth(); ++x) {
            // Four corners give the sum inside the rectangle. For the two pixels 1 and 3 the sums
            // are 4 and 10, so mean is 2, q is 5 and the deviation is the root of 5 - 4, which is
            // 1.
            const double mean = (s1[x + w] - s1[x] - s0[x + w] + s0[x]) / n;
            const double q = (q1[x + w] - q1[x] - q0[x + w] + q0[x]) / n;
            // In a flat area rounding can leave the variance slightly below zero; without the
            // clamp the root would be NaN.
            out[x] = float(std::sqrt(std::max(0.0, q - mean * mean)));
        }
    }
}

} // namespace

cRectStdDevFunctor::cRectStdDevFunctor()
{
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::Float64, 1);
    addSupportedInput(cImgType::SInt32, 1);
}

cRectStdDevFunctor::~cRectStdDevFunctor() = default;

void cRectStdDevFunctor::refreshParams(cObj* params)
{
    bindValue(params, rect, QStringLiteral("rect"));
}

cImg cRectStdDevFunctor::operator()(const cImg& integral, const cImg& sqrIntegral) const
{
    functorChecks::checkImage(*this, integral, kWhere);
    // The registered types describe the first integral, so the squares get checks of their own.
    // Validity comes first, before the type is dereferenced.
    if (!sqrIntegral.isValid())
        functorChecks::fail(QStringLiteral("%1: Invalid image.").arg(QLatin1String(kWhere)));
    if (sqrIntegral.getImgType()->getTypeId() != cImgType::Float64)
        functorChecks::fail(QStringLiteral("%1: Unsupported image format (%2) or channel count (%3).")
                                .arg(QLatin1String(kWhere), sqrIntegral.getImgType()->getName())
                                .arg(sqrIntegral.getNumChannels()));
    if (integral.getNumChannels() != sqrIntegral.getNumChannels())
        functorChecks::fail(QStringLiteral("%1: Number of channels must be equal.").arg(QLatin1String(kWhere)));
    if (integral.getWidth() != sqrIntegral.getWidth() || integral.getHeight() != sqrIntegral.getHeight())
        functorChecks::fail(QStringLiteral("%1: Image sizes must be equal.").arg(QLatin1String(kWhere)));
    // The rectangle must lie inside the integrals at the last position: a
    // negative or empty one would make the result larger than they are.
    const qint64 W = integral.getWidth(), H = integral.getHeight();
    const IppiRect r{rect.getLeft(), rect.getTop(), rect.getWidth(), rect.getHeight()};
    // The sums are taken in 64 bits so that large rectangles cannot overflow int. With W at 11, x
    // at 0 and a width of 10 there is room for one position; a width of 11 is refused.
    if (r.x < 0 || r.y < 0 || r.width < 1 || r.height < 1 || qint64(r.x) + r.width >= W || qint64(r.y) + r.height >= H)
        functorChecks::checkStatus(ippStsStepErr, kWhere);
    // At the last output column the right edge reads column W - 1 of the integrals, and the bottom
    // edge likewise reads row H - 1, so a larger result would read past them.
    cImg result(cImgType::Float32, unsigned(W - r.x - r.width), unsigned(H - r.y - r.height), 1);
    const IppiSize roi = functorChecks::roiOf(result);
    IppStatus status = ippStsNoErr;
    switch (integral.getImgType()->getTypeId()) {
    case cImgType::SInt32:
        status = ippiRectStdDev_32s32f_C1R(firstOf<Ipp32s>(integral), stepOf(integral), firstOf<Ipp64f>(sqrIntegral), stepOf(sqrIntegral),
                                           firstOf<Ipp32f>(result), stepOf(result), roi, r);
        break;
    case cImgType::Float32:
        status = ippiRectStdDev_32f_C1R(firstOf<Ipp32f>(integral), stepOf(integral), firstOf<Ipp64f>(sqrIntegral), stepOf(sqrIntegral),
                                        firstOf<Ipp32f>(result), stepOf(result), roi, r);
        break;
    // Float64 is the one registered type without a case above.
    default:
        deviationOf64f(integral, sqrIntegral, result, r);
        break;
    }
    functorChecks::checkStatus(status, kWhere);
    return result;
}
