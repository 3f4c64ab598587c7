/*
 * Applies a threshold to a colour image, channel by channel, with colours as levels and as
 * replacement values. The thresholdType text selects cutting off, replacing one side, or replacing
 * both sides, and the pixel type selects the table with the matching primitives. For RGB32 the
 * three colour channels are processed and the result becomes fully opaque, whatever alpha the
 * source has.
 */
#include "pixcore/cThresholdRGBFunctor.h"

#include "pixcore/cImg.h"
#include "pixcore/cImgTypeUtils.h"

#include "../functorChecks.h"
#include "enumParameter.h"

#include "basecore/cDataRefObj.h"

#include <ipp/ippi.h>

namespace {

const char* const kWhere = "cThresholdRGBFunctor::operator ()";

// Wraps the array so that bytesOf can return it by value; IPP takes it as a pointer to three
// levels.
struct Bytes
{
    Ipp8u b[3];
};

// Alpha is dropped, as neither table has a primitive that reads a fourth level. The order is red,
// green, blue, and entry n acts on channel n.
Bytes bytesOf(const QColor& i_colour)
{
    return {{Ipp8u(i_colour.red() & 0xFF), Ipp8u(i_colour.green() & 0xFF), Ipp8u(i_colour.blue() & 0xFF)}};
}

// Both tables share these signatures, as the layouts differ only in the function called. Each
// table lists its entries in the field order.
struct Primitives
{
    IppStatus (*value)(const Ipp8u*, int, Ipp8u*, int, IppiSize, const Ipp8u*, const Ipp8u*, IppCmpOp);
    IppStatus (*truncate)(const Ipp8u*, int, Ipp8u*, int, IppiSize, const Ipp8u*, IppCmpOp);
    IppStatus (*doubleValue)(const Ipp8u*, int, Ipp8u*, int, IppiSize, const Ipp8u*, const Ipp8u*, const Ipp8u*, const Ipp8u*);
};

const Primitives kRgb24 = {ippiThreshold_Val_8u_C3R, ippiThreshold_8u_C3R, ippiThreshold_LTValGTVal_8u_C3R};
// The alpha-keeping forms: the result's fourth channel is set beforehand.
const Primitives kRgb32 = {ippiThreshold_Val_8u_AC4R, ippiThreshold_8u_AC4R, ippiThreshold_LTValGTVal_8u_AC4R};

} // namespace

cThresholdRGBFunctor::cThresholdRGBFunctor()
{
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cThresholdRGBFunctor::~cThresholdRGBFunctor() = default;

void cThresholdRGBFunctor::refreshParams(cObj* params)
{
    if (!params)
        return;
    params->setSubObject(new cDataRefObj<QColor>(threshold, cObj::ObjFlagNone), QStringLiteral("threshold"), true);
    params->setSubObject(new cDataRefObj<QColor>(thresholdGT, cObj::ObjFlagNone), QStringLiteral("thresholdGT"), true);
    params->setSubObject(new cDataRefObj<QColor>(value, cObj::ObjFlagNone), QStringLiteral("value"), true);
    params->setSubObject(new cDataRefObj<QColor>(valueGT, cObj::ObjFlagNone), QStringLiteral("valueGT"), true);
    addEnumParameter<cThresholdRGBFunctor>(params, compareMode, QStringLiteral("compareMode"), QStringLiteral("ECmpMode"));
    addEnumParameter<cThresholdRGBFunctor>(params, thresholdType, QStringLiteral("thresholdType"),
                                           QStringLiteral("EThresholdType"));
}

cImg cThresholdRGBFunctor::operator()(const cImg& source) const
{
    functorChecks::checkImage(*this, source, kWhere);
    const IppCmpOp cmp = IppCmpOp(enumKeyToValue<cThresholdRGBFunctor>(compareMode, QStringLiteral("ECmpMode"), 0));
    cImg result(source.getImgType()->getTypeId(), source.getWidth(), source.getHeight(), 1);
    const int kind = enumKeyToValue<cThresholdRGBFunctor>(thresholdType, QStringLiteral("EThresholdType"), 0);
    // Chosen once here, so the switch over the operation below need not know the pixel type.
    const Primitives* p = nullptr;
    switch (source.getImgType()->getTypeId()) {
    case cImgType::RGB24: p = &kRgb24; break;
    case cImgType::RGB32: p = &kRgb32; break;
    default: return result;
    }
    Ipp8u* d = result.getPixel<Ipp8u>(0, 0);
    const int ds = int(result.getYPitch());
    const IppiSize roi = functorChecks::roiOf(source);
    // The AC4R primitives leave the fourth byte of a result pixel alone, so it has to be filled
    // here. The pointer starts at byte 3 and the C4CR form moves on four bytes per pixel, so the
    // colour bytes are not touched.
    if (p == &kRgb32)
        ippiSet_8u_C4CR(255, d + 3, ds, roi);
    const Ipp8u* s = source.getConstPixel<Ipp8u>(0, 0);
    const int ss = int(source.getYPitch());
    const Bytes t = bytesOf(threshold), tg = bytesOf(thresholdGT), v = bytesOf(value), vg = bytesOf(valueGT);
    IppStatus status = ippStsNoErr;
    switch (kind) {
    // Channels are cut off independently: with level (100, 100, 100) and greater-than, the pixel
    // (180, 60, 100) becomes (100, 60, 100).
    case Truncate: status = p->truncate(s, ss, d, ds, roi, t.b, cmp); break;
    // IPP wants the lower level with its value first, then the upper pair, and a lower level no
    // higher than the upper one in each channel.
    case DoubleValue: status = p->doubleValue(s, ss, d, ds, roi, t.b, v.b, tg.b, vg.b); break;
    default: status = p->value(s, ss, d, ds, roi, t.b, v.b, cmp); break;
    }
    functorChecks::checkStatus(status, kWhere);
    return result;
}
