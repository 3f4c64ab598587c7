/*
 * Finds local peaks above a threshold in a Float32 or SInt32 image and returns their positions.
 * The result vector is allocated at its largest useful size, IPP writes the points straight into
 * its storage, and it is then cut to the number found. The norm, border and threshold parameters
 * are converted to IPP's types on the way.
 */
#include "pixcore/cFindPeaks3x3Functor.h"

#include "pixcore/cImg.h"
#include "pixcore/cImgTypeUtils.h"

#include "../functorChecks.h"
#include "../threshold/enumParameter.h"
#include "../workBuffer.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cObj.h"

#include <ipp/ippi.h>

#include <algorithm>
#include <limits>

namespace {

const char* const kWhere = "cFindPeaks3x3Functor::operator ()";

// The result vector's storage is handed to IPP as IppiPoint records, so a size mismatch would
// spoil every point after the first.
static_assert(sizeof(c2DPoint<int>) == sizeof(IppiPoint), "a peak is the kit's point record");

// Caps at INT_MAX, since a plain cast could turn a large border negative: 3000000000 becomes
// 2147483647.
int toKit(unsigned int i_value)
{
    return int(std::min<unsigned int>(i_value, unsigned(std::numeric_limits<int>::max())));
}

} // namespace

cFindPeaks3x3Functor::cFindPeaks3x3Functor()
{
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::SInt32, 1);
}

cFindPeaks3x3Functor::~cFindPeaks3x3Functor() = default;

void cFindPeaks3x3Functor::refreshParams(cObj* params)
{
    if (!params)
        return;
    params->setSubObject(new cDataRefObj<float>(threshold, cObj::ObjFlagNone), QStringLiteral("threshold"), true);
    params->setSubObject(new cDataRefObj<unsigned int>(maxPeaks, cObj::ObjFlagNone), QStringLiteral("maxPeaks"), true);
    params->setSubObject(new cDataRefObj<unsigned int>(border, cObj::ObjFlagNone), QStringLiteral("border"), true);
    addEnumParameter<cFindPeaks3x3Functor>(params, norm, QStringLiteral("norm"), QStringLiteral("ENorm"));
}

QVector<c2DPoint<int>> cFindPeaks3x3Functor::operator()(const cImg& image) const
{
    functorChecks::checkImage(*this, image, kWhere);
    if (maxPeaks == 0)
        functorChecks::fail(QStringLiteral("%1: %2").arg(QLatin1String(kWhere),
                                                         QStringLiteral("maxPeaks must be > 0 and norm must be < 2.")));
    const IppiNorm kitNorm = IppiNorm(enumKeyToValue<cFindPeaks3x3Functor>(norm, QStringLiteral("ENorm"), 1));
    // No image holds more peaks than pixels: the list never asks for more,
    // however large "maxPeaks" is.
    const qint64 pixels = qint64(image.getWidth()) * image.getHeight();
    // The minimum is taken in 64 bits, so the narrowing to int cannot overflow. With maxPeaks at
    // 1000000, an image of 640 x 480 gives a capacity of 307200.
    const int capacity = int(std::min<qint64>({qint64(maxPeaks), pixels, qint64(std::numeric_limits<int>::max())}));
    QVector<c2DPoint<int>> peaks(capacity);
    // This pointer is good only while peaks keeps its storage, so the vector must not be resized
    // or copied until IPP has finished.
    IppiPoint* points = reinterpret_cast<IppiPoint*>(peaks.data());
    const int step = int(image.getYPitch());
    const IppiSize roi = functorChecks::roiOf(image);
    int count = 0;
    IppStatus status = ippStsNoErr;
    if (image.getImgType()->getTypeId() == cImgType::SInt32) {
        // The scratch depends on the row width alone and is released at the end of the branch.
        cIppScratch buffer([&](int* size) { return ippiFindPeaks3x3GetBufferSize_32s_C1R(roi.width, size); });
        // The float threshold is cut to a whole number within the Ipp32s range, so 10.5 is
        // compared as 10.
        status = ippiFindPeaks3x3_32s_C1R(image.getConstLine<Ipp32s>(0), step, roi,
                                          functorChecks::saturateConstant<Ipp32s>(threshold), points, capacity, &count,
                                          kitNorm, toKit(border), buffer.data());
    } else {
        cIppScratch buffer([&](int* size) { return ippiFindPeaks3x3GetBufferSize_32f_C1R(roi.width, size); });
        status = ippiFindPeaks3x3_32f_C1R(image.getConstLine<Ipp32f>(0), step, roi, threshold, points, capacity, &count,
                                          kitNorm, toKit(border), buffer.data());
    }
    functorChecks::checkStatus(status, kWhere);
    // Drops the unused entries at the end; without this the caller would take them for peaks.
    peaks.resize(count);
    return peaks;
}
