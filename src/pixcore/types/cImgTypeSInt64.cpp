#include "pixcore/cImgTypeSInt64.h"

#include "typeRoutes.h"

using namespace pixsteps;

namespace {

// Converts only to itself.
const ScalarRoutes& routes()
{
    static const ScalarRoutes table = [] {
        ScalarRoutes r;
        r.own = cImgType::SInt64;
        r.set(cImgType::SInt64, convertRange<qint64, qint64>);
        return r;
    }();
    return table;
}

} // namespace

cImgTypeSInt64::cImgTypeSInt64()
    : cImgType(8, SInt64, cRange<double>(-9223372036854775808.0, 9223372036854775808.0))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    routes().addTargets(conversionTargets);
}

cImgType* cImgTypeSInt64::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeSInt64>(channels);
}

bool cImgTypeSInt64::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    return routes().run(*this, target, src, dst, in, out);
}
