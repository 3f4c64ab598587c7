/*
 * Builds the unsigned 32-bit image type from the shared template, with the default routes, display
 * and fill.
 */
#include "pixcore/cImgTypeUInt32.h"

#include "cImgTypeT_impl.h"

using namespace pixsteps;

struct PIXCORE_EXPORT cImgTypeUInt32Traits : pixtypes::ScalarTraits<unsigned int, cImgType::UInt32>
{
};

template class cImgTypeT<unsigned int, 1, cImgTypeUInt32Traits>;

cImgTypeUInt32::cImgTypeUInt32()
    : cImgTypeT(UInt32, cRange<double>(0.0, 4294967295.0))
{
}

cImgTypeUInt32::cImgTypeUInt32(const cRange<double>& maxRange_, ImageTypes typeId_)
    : cImgTypeT(typeId_, maxRange_)
{
}

cImgType* cImgTypeUInt32::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeUInt32>(channels);
}
