#include "pixcore/cImgTypeSInt64.h"

#include "convertSteps.h"

#include "basecore/cDataValObj.h"

#include <ipp/ippbase.h>

using namespace pixsteps;

namespace {
void insertTargets(QSet<cImgType::ImageTypes>& set)
{
    // SInt64
    for (cImgType::ImageTypes t : {cImgType::SInt64})
        set.insert(t);
}
} // namespace

cImgTypeSInt64::cImgTypeSInt64()
    : cImgType(8, SInt64, cRange<double>(-9223372036854775808.0, 9223372036854775808.0))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    insertTargets(conversionTargets);
}

cImgType* cImgTypeSInt64::create(unsigned int channels)
{
    cImgTypeSInt64* type = new cImgTypeSInt64();
    initNumChannels(*type, channels);
    return type;
}

bool cImgTypeSInt64::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    switch (target.getTypeId()) {
    case SInt64:
        return copyOrMap(*this, target, src, dst, in, out, convertRange<qint64, qint64>);
    default:
        return false;
    }
}
