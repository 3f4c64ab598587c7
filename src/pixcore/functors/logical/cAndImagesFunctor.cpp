/*
 * Ands two images pixel by pixel, handing checks and work to twoImageLogical. One operator returns
 * a new image; the other takes its second argument as non-const, so the result replaces that image
 * while the first stays constant.
 */
#include "pixcore/cAndImagesFunctor.h"

#include "pixcore/cImg.h"

#include "twoImageLogical.h"

namespace {
const char* const kWhere = "cAndImagesFunctor::operator ()";
}

cAndImagesFunctor::cAndImagesFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cAndImagesFunctor::~cAndImagesFunctor() = default;

cImg cAndImagesFunctor::operator()(const cImg& first, const cImg& second) const
{
    return twoImageLogical::copy(*this, first, second, twoImageLogical::And, kWhere);
}

void cAndImagesFunctor::operator()(const cImg& first, cImg& second) const
{
    twoImageLogical::inPlace(*this, first, second, twoImageLogical::And, kWhere);
}
