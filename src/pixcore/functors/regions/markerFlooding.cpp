/*
 * Prepares and vets the marker image for the segmentation functors.
 */
#include "markerFlooding.h"

#include "pixcore/cImgFunctor.h"

#include "basecore/cRect.h"

namespace markerFlooding {

cImg markerCopy(const cImgFunctor& i_functor, const cImg& i_img, const cImg& i_marker, const char* i_where)
{
    functorChecks::checkImage(i_functor, i_img, i_where);
    return cImg(i_marker, true, cRect<int>());
}

bool floods(const cImg& i_img, const cImg& i_marker, cImgType::ImageTypes i_type, const char* i_where)
{
    // Validity is tested before the type is read, and the type before the size, so a caller can
    // try one type after another without raising an error.
    if (!i_marker.isValid() || i_marker.getImgType()->getTypeId() != i_type)
        return false;
    if (i_marker.getWidth() < i_img.getWidth() || i_marker.getHeight() < i_img.getHeight())
        functorChecks::fail(QStringLiteral("%1: Image sizes must be equal.").arg(QLatin1String(i_where)));
    return true;
}

} // namespace markerFlooding
