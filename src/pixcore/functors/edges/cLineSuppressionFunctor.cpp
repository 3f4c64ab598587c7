/*
 * Runs IPP's line suppression on an 8-bit one-channel image, optionally guided by a second image
 * of features, and returns a new image of the source's size. The call checks both images, turns
 * the stored settings into the kit's enumerations, asks how much working memory they need and then
 * filters. The source is left unchanged.
 */
#include "pixcore/cLineSuppressionFunctor.h"

#include "pixcore/cImg.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"

using namespace filterSupport;

namespace cipp {

namespace {
const char* const kWhere = "cipp::cLineSuppressionFunctor::operator ()";
}

cLineSuppressionFunctor::cLineSuppressionFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
}

void cLineSuppressionFunctor::refreshParams(cObj* params)
{
    bindValue(params, avgWndSize, QStringLiteral("avgWndSize"));
    bindValue(params, threshold, QStringLiteral("threshold"));
    bindEnum<cLineSuppressionFunctor>(params, filterMask, QStringLiteral("filterMask"), "EMaskSize");
    bindEnum<cLineSuppressionFunctor>(params, borderType, QStringLiteral("borderType"), "EBorderType");
    bindEnum<cLineSuppressionFunctor>(params, filterType, QStringLiteral("filterType"), "EFilterType");
}

// The number is cast straight to IppiDifferentialKernel by the call operator, so the values of
// EFilterType have to equal the kit's own.
int cLineSuppressionFunctor::getFilterValue() const
{
    return valueOf<cLineSuppressionFunctor>(filterType, "EFilterType", FilterTypeSobel);
}

cImg cLineSuppressionFunctor::operator()(const cImg& img, const cImg& featureImg)
{
    functorChecks::checkImage(*this, img, kWhere);
    // The kit reads the feature image over the source's region.
    if (featureImg.isValid() && (featureImg.getWidth() < img.getWidth() || featureImg.getHeight() < img.getHeight()))
        functorChecks::fail(QStringLiteral("%1: Image sizes must be equal.").arg(QLatin1String(kWhere)));
    const auto filter = IppiDifferentialKernel(getFilterValue());
    const auto border = IppiBorderType(valueOf<cLineSuppressionFunctor>(borderType, "EBorderType", BorderConst));
    const auto mask = IppiMaskSize(valueOf<cLineSuppressionFunctor>(filterMask, "EMaskSize", MaskSize3x3));
    const IppiSize roi = functorChecks::roiOf(img);
    int size = 0;
    // The size depends on the region, the mask and the averaging window, so the query must use the
    // same values as the filter call below. A smaller buffer would be overrun.
    functorChecks::checkStatus(ippiLineSuppressionGetBufferSize(roi, mask, avgWndSize, ipp8u, 1, &size), kWhere);
    cImg result(cImgType::UInt8, img.getWidth(), img.getHeight(), 1);
    if (size > buffer.size())
        buffer.resize(size);
    // An invalid feature image means none was given, and the kit then gets a null pointer with
    // step 0. One larger than the source is accepted: with a 640 x 480 source and an 800 x 600
    // feature image, only the top left 640 x 480 pixels are covered by the region.
    const Ipp8u* feature = featureImg.isValid() ? firstOf<Ipp8u>(featureImg) : nullptr;
    const int featureStep = featureImg.isValid() ? stepOf(featureImg) : 0;
    functorChecks::checkStatus(ippiLineSuppression_8u_C1R(firstOf<Ipp8u>(img), stepOf(img), feature, featureStep, firstOf<Ipp8u>(result),
                                                          stepOf(result), roi, filter, mask, avgWndSize, threshold, border, 0,
                                                          buffer.data()),
                               kWhere);
    return result;
}

} // namespace cipp
