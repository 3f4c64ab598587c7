/*
 * Finds line segments in an 8-bit one-channel image with IPP's probabilistic Hough transform.
 * Unlike the polar form, the kit delivers the two end points of a segment, so the results need
 * only a conversion to float. A call sizes and initialises a spec for the region and steps, then
 * runs the search with that spec and a working buffer.
 */
#include "pixcore/cHoughLinesPFunctor.h"

#include "pixcore/cImg.h"

#include "../filter/filterSupport.h"
#include "houghSupport.h"

#include <ipp/ippcore.h>

#include <algorithm>
#include <climits>
#include <memory>

using namespace filterSupport;

namespace cipp {

namespace {

const char* const kWhere = "cipp::cHoughLinesPFunctor::operator ()";

// Lets unique_ptr release memory from ippMalloc, which must go back through ippFree and not
// through delete.
struct IppFree
{
    void operator()(void* p) const { ippFree(p); }
};

} // namespace

cHoughLinesPFunctor::cHoughLinesPFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
}

void cHoughLinesPFunctor::refreshParams(cObj* params)
{
    bindValue(params, rho, QStringLiteral("rho"));
    bindValue(params, theta, QStringLiteral("theta"));
    bindValue(params, threshold, QStringLiteral("threshold"));
    bindValue(params, maxLineCount, QStringLiteral("maxLineCount"));
    bindValue(params, lineLength, QStringLiteral("lineLength"));
    bindValue(params, lineGap, QStringLiteral("lineGap"));
}

QVector<c2DLine<float>> cHoughLinesPFunctor::operator()(const cImg& img)
{
    functorChecks::checkImage(*this, img, kWhere);
    const IppiSize roi = functorChecks::roiOf(img);
    const IppPointPolar delta = houghSupport::deltaOf(rho, theta);
    // Two points a line, counted in 64 bits: 2 x maxLineCount must not wrap.
    const int capacity = int(std::min<unsigned int>(maxLineCount, INT_MAX));
    // A segment takes two points of 8 bytes, 16 in all, so up to 134217727 segments pass the int
    // limit.
    houghSupport::checkCapacity(capacity, 2 * sizeof(IppiPoint), kWhere);
    QVarLengthArray<IppiPoint, 256> points(2 * static_cast<qint64>(capacity));

    // The kit asks for two blocks: the spec, which lives for this call only, and the working
    // buffer, which is kept for later calls.
    int specSize = 0, size = 0;
    functorChecks::checkStatus(ippiHoughProbLineGetSize_8u_C1R(roi, delta, &specSize, &size), kWhere);
    std::unique_ptr<IppiHoughProbSpec, IppFree> spec(static_cast<IppiHoughProbSpec*>(ippMalloc(specSize)));
    if (!spec)
        functorChecks::checkStatus(ippStsMemAllocErr, kWhere);
    // The spec must be initialised before the search, and with the same region and steps as were
    // used to size it. Both can change between calls, so it is built anew each time.
    functorChecks::checkStatus(ippiHoughProbLineInit_8u32f_C1R(roi, delta, ippAlgHintNone, spec.get()), kWhere);
    if (size > buffer.size())
        buffer.resize(size);

    int count = 0;
    const IppStatus status = ippiHoughProbLine_8u32f_C1R(firstOf<Ipp8u>(img), stepOf(img), roi, threshold, lineLength, lineGap,
                                                         points.data(), capacity, &count, buffer.data(), spec.get());
    // More segments than fit: the ones delivered are the result.
    if (status != ippStsDstSizeLessExpected)
        functorChecks::checkStatus(status, kWhere);
    QVector<c2DLine<float>> result;
    result.reserve(count);
    // Segment i occupies points 2i and 2i + 1, so segment 3 runs from point 6 to point 7. Only the
    // first count pairs have been filled.
    for (int i = 0; i < count; ++i)
        result.append(c2DLine<float>(float(points[2 * i].x), float(points[2 * i].y), float(points[2 * i + 1].x),
                                     float(points[2 * i + 1].y)));
    return result;
}

} // namespace cipp
