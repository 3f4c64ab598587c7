/*
 * Combines two images of the same kind with a bitwise exclusive or, into a new image or into the
 * second one, through twoImageLogical.
 */
#include "pixcore/cXorImagesFunctor.h"

#include "pixcore/cImg.h"

#include "twoImageLogical.h"

namespace {
const char* const kWhere = "cXorImagesFunctor::operator ()";
}

cXorImagesFunctor::cXorImagesFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cXorImagesFunctor::~cXorImagesFunctor() = default;

cImg cXorImagesFunctor::operator()(const cImg& first, const cImg& second) const
{
    return twoImageLogical::copy(*this, first, second, twoImageLogical::Xor, kWhere);
}

// The result replaces second while first stays unchanged: 0x0C and 0x0A leave 0x06 in second.
void cXorImagesFunctor::operator()(const cImg& first, cImg& second) const
{
    twoImageLogical::inPlace(*this, first, second, twoImageLogical::Xor, kWhere);
}
