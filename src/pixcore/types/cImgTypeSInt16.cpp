#include "pixcore/cImgTypeSInt16.h"

#include "typeRoutes.h"

using namespace pixsteps;

namespace {

const ScalarRoutes& routes()
{
    static const ScalarRoutes table = [] {
        ScalarRoutes r = standardRoutes<short>(cImgType::SInt16);
        return r;
    }();
    return table;
}

} // namespace

cImgTypeSInt16::cImgTypeSInt16()
    : cImgType(2, SInt16, cRange<double>(-32768.0, 32767.0))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    routes().addTargets(conversionTargets);
}

cImgType* cImgTypeSInt16::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeSInt16>(channels);
}

bool cImgTypeSInt16::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    return routes().run(*this, target, src, dst, in, out);
}
