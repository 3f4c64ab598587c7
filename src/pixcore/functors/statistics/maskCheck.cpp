/*
 * Refuses a mask, through functorChecks::fail, unless it is a valid one-channel UInt8 image that
 * covers the whole image.
 */
#include "maskCheck.h"

#include "pixcore/cImg.h"

#include "../functorChecks.h"

namespace statistics {

void checkMask(const cImg& i_image, const cImg& i_mask, const char* i_where)
{
    const cImgType* type = i_mask.getImgType();
    if (!i_mask.isValid() || type->getTypeId() != cImgType::UInt8 || i_mask.getNumChannels() != 1)
        functorChecks::fail(QStringLiteral("%1: Unsupported image format (%2) or channel count (%3).")
                                .arg(QLatin1String(i_where), type ? type->getName() : QString())
                                .arg(i_mask.getNumChannels()));
    // Only a smaller mask is refused; with a larger one the callers use the part that lies over
    // the image.
    if (i_mask.getWidth() < i_image.getWidth() || i_mask.getHeight() < i_image.getHeight())
        functorChecks::fail(QStringLiteral("%1: Image sizes must be equal.").arg(QLatin1String(i_where)));
}

} // namespace statistics
