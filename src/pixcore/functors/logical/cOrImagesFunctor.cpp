/*
 * Combines two images of the same kind with a bitwise or, into a new image or into the second one,
 * through twoImageLogical.
 */
#include "pixcore/cOrImagesFunctor.h"

#include "pixcore/cImg.h"

#include "twoImageLogical.h"

namespace {
const char* const kWhere = "cOrImagesFunctor::operator ()";
}

cOrImagesFunctor::cOrImagesFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cOrImagesFunctor::~cOrImagesFunctor() = default;

// Neither input is written; bytes 0x0C and 0x0A give 0x0E in the new image.
cImg cOrImagesFunctor::operator()(const cImg& first, const cImg& second) const
{
    return twoImageLogical::copy(*this, first, second, twoImageLogical::Or, kWhere);
}

void cOrImagesFunctor::operator()(const cImg& first, cImg& second) const
{
    twoImageLogical::inPlace(*this, first, second, twoImageLogical::Or, kWhere);
}
