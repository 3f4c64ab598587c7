/*
 * Ands one-channel integer pixels with a constant, in place or into a new image. Both operators
 * pass the member constant to bitConstant, which does the checking and the work.
 */
#include "pixcore/cAndCFunctor.h"

#include "pixcore/cImg.h"

#include "bitConstant.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cObj.h"

namespace {
const char* const kWhere = "cAndCFunctor::operator ()";
}

cAndCFunctor::cAndCFunctor()
{
    // These must remain types that bitConstant's integer overloads have a case for.
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt32, 1);
}

cAndCFunctor::~cAndCFunctor() = default;

void cAndCFunctor::refreshParams(cObj* params)
{
    if (params)
        params->setSubObject(new cDataRefObj<unsigned int>(constant, cObj::ObjFlagNone), QStringLiteral("constant"), true);
}

void cAndCFunctor::operator()(cImg& image) const
{
    bitConstant::inPlace(*this, image, bitConstant::And, constant, kWhere);
}

cImg cAndCFunctor::operator()(const cImg& source) const
{
    return bitConstant::copy(*this, source, bitConstant::And, constant, kWhere);
}
