#include "pixcore/cImgTypeUInt16.h"

#include "typeRoutes.h"

using namespace pixsteps;

namespace {

const ScalarRoutes& routes()
{
    static const ScalarRoutes table = [] {
        ScalarRoutes r = standardRoutes<unsigned short>(cImgType::UInt16);
        r.set(cImgType::UInt8, scaleRangeUInt16ToUInt8);
        r.set(cImgType::UInt16, scaleRangeUInt16ToUInt16);
        r.set(cImgType::Float32, scaleRangeUInt16ToFloat32);
        r.floatKeepsRange = false;
        return r;
    }();
    return table;
}

} // namespace

cImgTypeUInt16::cImgTypeUInt16()
    : cImgType(2, UInt16, cRange<double>(0.0, 65535.0))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    routes().addTargets(conversionTargets);
}

cImgTypeUInt16::cImgTypeUInt16(const cRange<double>& maxRange_, ImageTypes typeId_)
    : cImgType(2, typeId_, maxRange_)
{
    routes().addTargets(conversionTargets);
}

cImgType* cImgTypeUInt16::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeUInt16>(channels);
}

bool cImgTypeUInt16::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    return routes().run(*this, target, src, dst, in, out);
}
