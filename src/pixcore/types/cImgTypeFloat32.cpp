#include "pixcore/cImgTypeFloat32.h"

#include "typeRoutes.h"

using namespace pixsteps;

namespace {

const ScalarRoutes& routes()
{
    static const ScalarRoutes table = [] {
        ScalarRoutes r = standardRoutes<float>(cImgType::Float32);
        r.set(cImgType::UInt8, scaleRangeFloat32ToUInt8);
        r.set(cImgType::UInt16, scaleRangeFloat32ToUInt16);
        r.set(cImgType::SInt8, scaleRangeFloat32ToSInt8);
        r.set(cImgType::SInt16, scaleRangeFloat32ToSInt16);
        r.set(cImgType::Float32, scaleRange32f);
        return r;
    }();
    return table;
}

} // namespace

cImgTypeFloat32::cImgTypeFloat32()
    : cImgType(4, Float32, cRange<double>(-3.4028234663852886e38, 3.4028234663852886e38))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    routes().addTargets(conversionTargets);
    // Floating images start on [-1, 1], not on the whole value scale.
    setRange(cRange<double>(-1.0, 1.0));
}

cImgType* cImgTypeFloat32::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeFloat32>(channels);
}

bool cImgTypeFloat32::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    return routes().run(*this, target, src, dst, in, out);
}
