/*
 * Finds straight lines in an 8-bit one-channel image with IPP's Hough transform. The kit reports a
 * line as a distance from the origin and the angle of its normal, and the call turns each into a
 * pair of points far apart on that line. With all four bounds at 0 the whole parameter space is
 * searched, otherwise only the region between the lower and upper bounds.
 */
#include "pixcore/cHoughLinesFunctor.h"

#include "pixcore/cImg.h"

#include "../filter/filterSupport.h"
#include "houghSupport.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

using namespace filterSupport;

namespace cipp {

namespace {
const char* const kWhere = "cipp::cHoughLinesFunctor::operator ()";
}

cHoughLinesFunctor::cHoughLinesFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
}

void cHoughLinesFunctor::refreshParams(cObj* params)
{
    bindValue(params, rho, QStringLiteral("rho"));
    bindValue(params, theta, QStringLiteral("theta"));
    bindValue(params, threshold, QStringLiteral("threshold"));
    bindValue(params, maxLineCount, QStringLiteral("maxLineCount"));
    bindValue(params, lowerRho, QStringLiteral("lower/rho"));
    bindValue(params, lowerTheta, QStringLiteral("lower/theta"));
    bindValue(params, upperRho, QStringLiteral("upper/rho"));
    bindValue(params, upperTheta, QStringLiteral("upper/theta"));
}

QVector<c2DLine<float>> cHoughLinesFunctor::operator()(const cImg& img)
{
    functorChecks::checkImage(*this, img, kWhere);
    const IppiSize roi = functorChecks::roiOf(img);
    const IppPointPolar delta = houghSupport::deltaOf(rho, theta);
    // A NaN or huge count must not reach an undefined conversion.
    const int capacity = functorChecks::saturateConstant<int>(maxLineCount);
    // A polar point is two floats, 8 bytes, so at most 268435455 lines pass: one more would need
    // 2147483648 bytes, just over INT_MAX. This has to come before the array is sized.
    houghSupport::checkCapacity(capacity, sizeof(IppPointPolar), kWhere);
    // A negative capacity becomes an empty array here, while the size query below still gets the
    // original number and can refuse it.
    QVarLengthArray<IppPointPolar, 256> lines(std::max(capacity, 0));
    int size = 0;
    functorChecks::checkStatus(ippiHoughLineGetSize_8u_C1R(roi, delta, capacity, &size), kWhere);
    QVarLengthArray<Ipp8u, 256> work(std::max(size, 0));
    int count = 0;
    // A NaN bound is no 0 either.
    const bool everywhere = lowerRho == 0 && lowerTheta == 0 && upperRho == 0 && upperTheta == 0;
    IppStatus status;
    if (everywhere) {
        status = ippiHoughLine_8u32f_C1R(firstOf<Ipp8u>(img), stepOf(img), roi, delta, threshold, lines.data(), capacity, &count,
                                         work.data());
    } else {
        IppPointPolar region[2] = {{lowerRho, lowerTheta}, {upperRho, upperTheta}};
        status = ippiHoughLine_Region_8u32f_C1R(firstOf<Ipp8u>(img), stepOf(img), roi, lines.data(), region, capacity, &count, delta,
                                                threshold, work.data());
    }
    functorChecks::checkStatus(status, kWhere);

    // The line's nearest point to the origin is (r cos, r sin), and the ends lie reach pixels from
    // it either way along the line. In a 100 x 50 image, rho 10 and theta 0 give (10, 100) and
    // (10, -100), the vertical line x = 10. The ends may therefore lie outside the image.
    const double reach = std::max(img.getWidth(), img.getHeight());
    QVector<c2DLine<float>> result;
    result.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double r = lines[i].rho, c = std::cos(double(lines[i].theta)), s = std::sin(double(lines[i].theta));
        result.append(c2DLine<float>(float(r * c - reach * s), float(r * s + reach * c), float(r * c + reach * s),
                                     float(r * s - reach * c)));
    }
    return result;
}

} // namespace cipp
