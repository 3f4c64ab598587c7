/*
 * Shifts the channel bits of RGB24 or RGB32 images right, with the shift constant held in a
 * QColor; the work goes to bitConstant, in place or into a returned image.
 */
#include "pixcore/cRShiftCRGBFunctor.h"

#include "pixcore/cImg.h"

#include "bitConstant.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cObj.h"

namespace {
const char* const kWhere = "cRShiftCRGBFunctor::operator ()";
}

cRShiftCRGBFunctor::cRShiftCRGBFunctor()
{
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cRShiftCRGBFunctor::~cRShiftCRGBFunctor() = default;

// Registers the QColor under "constant", so a reader of the parameter must expect a colour; null
// params are skipped.
void cRShiftCRGBFunctor::refreshParams(cObj* params)
{
    if (params)
        params->setSubObject(new cDataRefObj<QColor>(constant, cObj::ObjFlagNone), QStringLiteral("constant"), true);
}

void cRShiftCRGBFunctor::operator()(cImg& image) const
{
    bitConstant::inPlace(*this, image, bitConstant::RShift, constant, kWhere);
}

cImg cRShiftCRGBFunctor::operator()(const cImg& source) const
{
    return bitConstant::copy(*this, source, bitConstant::RShift, constant, kWhere);
}
