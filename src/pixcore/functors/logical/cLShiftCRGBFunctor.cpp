/*
 * Shifts the channels of a colour image left, taking the components of a colour as the bit counts.
 */
#include "pixcore/cLShiftCRGBFunctor.h"

#include "pixcore/cImg.h"

#include "bitConstant.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cObj.h"

namespace {
const char* const kWhere = "cLShiftCRGBFunctor::operator ()";
}

cLShiftCRGBFunctor::cLShiftCRGBFunctor()
{
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cLShiftCRGBFunctor::~cLShiftCRGBFunctor() = default;

void cLShiftCRGBFunctor::refreshParams(cObj* params)
{
    if (params)
        params->setSubObject(new cDataRefObj<QColor>(constant, cObj::ObjFlagNone), QStringLiteral("constant"), true);
}

void cLShiftCRGBFunctor::operator()(cImg& image) const
{
    // QColor(1, 2, 0) doubles small red values and leaves blue alone. For RGB32 the alpha is the
    // fourth channel's count, and it is 255 unless set, so keeping that channel needs an alpha of
    // 0.
    bitConstant::inPlace(*this, image, bitConstant::LShift, constant, kWhere);
}

cImg cLShiftCRGBFunctor::operator()(const cImg& source) const
{
    return bitConstant::copy(*this, source, bitConstant::LShift, constant, kWhere);
}
