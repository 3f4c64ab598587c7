#include "pixcore/cImgTypeSInt32.h"

#include "typeRoutes.h"

using namespace pixsteps;

namespace {

const ScalarRoutes& routes()
{
    static const ScalarRoutes table = [] {
        ScalarRoutes r = standardRoutes<int>(cImgType::SInt32);
        r.floatKeepsRange = false;
        return r;
    }();
    return table;
}

} // namespace

cImgTypeSInt32::cImgTypeSInt32()
    : cImgType(4, SInt32, cRange<double>(-2147483648.0, 2147483647.0))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    routes().addTargets(conversionTargets);
}

cImgType* cImgTypeSInt32::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeSInt32>(channels);
}

bool cImgTypeSInt32::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    return routes().run(*this, target, src, dst, in, out);
}
