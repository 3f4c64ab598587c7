#include "pixcore/cImgTypeSInt8.h"

#include "typeRoutes.h"

using namespace pixsteps;

namespace {

const ScalarRoutes& routes()
{
    static const ScalarRoutes table = [] {
        ScalarRoutes r = standardRoutes<signed char>(cImgType::SInt8);
        return r;
    }();
    return table;
}

} // namespace

cImgTypeSInt8::cImgTypeSInt8()
    : cImgType(1, SInt8, cRange<double>(-128.0, 127.0))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    routes().addTargets(conversionTargets);
}

cImgType* cImgTypeSInt8::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeSInt8>(channels);
}

bool cImgTypeSInt8::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    return routes().run(*this, target, src, dst, in, out);
}
