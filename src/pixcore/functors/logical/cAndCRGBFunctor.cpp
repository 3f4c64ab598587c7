/*
 * Ands the channels of a colour image with the matching components of a constant colour, through
 * the colour overloads of bitConstant.
 */
#include "pixcore/cAndCRGBFunctor.h"

#include "pixcore/cImg.h"

#include "bitConstant.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cObj.h"

namespace {
const char* const kWhere = "cAndCRGBFunctor::operator ()";
}

cAndCRGBFunctor::cAndCRGBFunctor()
{
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cAndCRGBFunctor::~cAndCRGBFunctor() = default;

void cAndCRGBFunctor::refreshParams(cObj* params)
{
    if (params)
        params->setSubObject(new cDataRefObj<QColor>(constant, cObj::ObjFlagNone), QStringLiteral("constant"), true);
}

void cAndCRGBFunctor::operator()(cImg& image) const
{
    // A constant of QColor(255, 0, 255) keeps red and blue and clears green; its default alpha of
    // 255 leaves an RGB32 image's fourth channel unchanged.
    bitConstant::inPlace(*this, image, bitConstant::And, constant, kWhere);
}

cImg cAndCRGBFunctor::operator()(const cImg& source) const
{
    return bitConstant::copy(*this, source, bitConstant::And, constant, kWhere);
}
