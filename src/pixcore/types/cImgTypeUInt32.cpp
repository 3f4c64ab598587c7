#include "pixcore/cImgTypeUInt32.h"

#include "typeRoutes.h"

using namespace pixsteps;

namespace {

const ScalarRoutes& routes()
{
    static const ScalarRoutes table = [] {
        ScalarRoutes r = standardRoutes<unsigned int>(cImgType::UInt32);
        return r;
    }();
    return table;
}

} // namespace

cImgTypeUInt32::cImgTypeUInt32()
    : cImgType(4, UInt32, cRange<double>(0.0, 4294967295.0))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    routes().addTargets(conversionTargets);
}

cImgTypeUInt32::cImgTypeUInt32(const cRange<double>& maxRange_, ImageTypes typeId_)
    : cImgType(4, typeId_, maxRange_)
{
    routes().addTargets(conversionTargets);
}

cImgType* cImgTypeUInt32::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeUInt32>(channels);
}

bool cImgTypeUInt32::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    return routes().run(*this, target, src, dst, in, out);
}
