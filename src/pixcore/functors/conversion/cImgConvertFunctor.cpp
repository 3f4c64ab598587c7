/*
 * Converts an image to a pixel type chosen by name, mapping an input range to an output range.
 * refreshParams exposes the settings; operator () brings the target type up to date, measures the
 * input range if asked to, and lets the image's own type do the conversion with the ranges passed
 * as parameters. The target type and the range parameters are kept between calls, so a call
 * changes the functor and must not overlap another one on the same object.
 */
#include "pixcore/cImgConvertFunctor.h"

#include "pixcore/cImageTypeFactory.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgType.h"
#include "pixcore/cImgTypeUtils.h"
#include "pixcore/cMinMaxFunctor.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"

#include "basecore/cDataValObj.h"

#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace {

const char* const kWhere = "cImgConvertFunctor::operator ()";

// The value of a key of cImgType's ImageTypes; UInt8 for a text that is no key.
cImgType::ImageTypes imageTypeOf(const QString& i_key)
{
    return cImgType::ImageTypes(enumKeyToValue<cImgType>(i_key, QStringLiteral("ImageTypes"), cImgType::UInt8));
}

} // namespace

cImgConvertFunctor::cImgConvertFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt8, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::SInt32, 1);
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::Float64, 1);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cImgConvertFunctor::~cImgConvertFunctor() = default;

void cImgConvertFunctor::refreshParams(cObj* params)
{
    filterSupport::bindValue(params, autoRange, QStringLiteral("autoRange"));
    filterSupport::bindValue(params, inputRange, QStringLiteral("inputRange"));
    filterSupport::bindValue(params, outputRange, QStringLiteral("outputRange"));
    filterSupport::bindValue(params, outputType, QStringLiteral("outputType"));
    // These texts are looked up as ImageTypes keys in operator (), so they must match the
    // enumeration's spelling.
    const QStringList choices = {QStringLiteral("UInt8"),  QStringLiteral("UInt16"),  QStringLiteral("SInt8"),
                                 QStringLiteral("SInt16"), QStringLiteral("SInt32"),  QStringLiteral("Float32"),
                                 QStringLiteral("Float64"), QStringLiteral("RGB24"), QStringLiteral("RGB32")};
    // Needs the binding of outputType above, which puts the sub-object in place.
    params->getSubObject(QStringLiteral("outputType"))->setEnumeration(new cDataValObj<QStringList>(choices, 0));
}

cImg cImgConvertFunctor::operator()(const cImg& image)
{
    functorChecks::checkImage(*this, image, kWhere);
    // The type object is reused while its name equals outputType. A text that is no key gives a
    // UInt8 type, whose name never matches it, so the object is then made again on each call.
    if (!targetType || targetType->getName() != outputType)
        targetType.reset(cImageTypeFactory::create(imageTypeOf(outputType), 1));
    cImg result;
    if (!targetType)
        functorChecks::fail(
            QStringLiteral("%1: %2").arg(QLatin1String(kWhere), QStringLiteral("No valid image target type has been set.")));
    // The measured range overwrites the inputRange member. With autoRange switched off later, the
    // last measured range stays in force until inputRange is set again.
    if (autoRange) {
        QVariant minimum, maximum;
        cMinMaxFunctor()(image, minimum, maximum);
        const double a = minimum.toDouble(), b = maximum.toDouble();
        // Ordering the two values guarantees a lower bound that is not above the upper one.
        inputRange = cRange<double>(std::min(a, b), std::max(a, b));
    }
    // Once: the leaves refer to the members, so later edits reach every conversion.
    if (conversionParams.getNumEntries() == 0) {
        filterSupport::bindValue(&conversionParams, inputRange, QStringLiteral("inputRange"));
        filterSupport::bindValue(&conversionParams, outputRange, QStringLiteral("outputRange"));
    }
    image.getImgType()->convertTo(image, *targetType, result, &conversionParams);
    return result;
}
