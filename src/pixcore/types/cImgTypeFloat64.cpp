#include "pixcore/cImgTypeFloat64.h"

#include "typeRoutes.h"

using namespace pixsteps;

namespace {

const ScalarRoutes& routes()
{
    static const ScalarRoutes table = [] {
        ScalarRoutes r = standardRoutes<double>(cImgType::Float64);
        return r;
    }();
    return table;
}

} // namespace

cImgTypeFloat64::cImgTypeFloat64()
    : cImgType(8, Float64, cRange<double>(-1.7976931348623157e308, 1.7976931348623157e308))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    routes().addTargets(conversionTargets);
    // Floating images start on [-1, 1], not on the whole value scale.
    setRange(cRange<double>(-1.0, 1.0));
}

cImgType* cImgTypeFloat64::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeFloat64>(channels);
}

bool cImgTypeFloat64::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    return routes().run(*this, target, src, dst, in, out);
}
