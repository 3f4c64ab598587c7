/*
 * Registers three one-channel input types and publishes mode and norm as text parameters, each
 * with the list of keys it may take. Two helpers translate between the keys of an enum and their
 * values.
 */
#include "pixcore/cProximityFunctor.h"

#include "pixcore/cImgTypeUtils.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cDataValObj.h"
#include "basecore/cObj.h"

#include <QLatin1String>

cProximityFunctor::cProximityFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cProximityFunctor::~cProximityFunctor() = default;

void cProximityFunctor::refreshParams(cObj* params)
{
    const struct
    {
        QString* member;
        QString key;
        QStringList choices;
    } texts[] = {
        {&mode, QStringLiteral("mode"), {QStringLiteral("Full"), QStringLiteral("Same"), QStringLiteral("Valid")}},
        {&norm, QStringLiteral("norm"), enumKeys("ENorm")},
    };
    for (const auto& text : texts) {
        // The leaf must be in params before getSubObject can find it and the choices can be
        // attached.
        params->setSubObject(new cDataRefObj<QString>(*text.member, 0), text.key, true);
        if (cObj* leaf = params->getSubObject(text.key))
            leaf->setEnumeration(new cDataValObj<QStringList>(text.choices, 0));
    }
}

QStringList cProximityFunctor::enumKeys(const char* enumName)
{
    // The leading :: is needed because this method hides the free template of the same name.
    return ::enumKeys<cProximityFunctor>(QLatin1String(enumName));
}

int cProximityFunctor::enumValue(const char* enumName, const QString& key)
{
    // A text that is no key yields 0.
    return enumKeyToValue<cProximityFunctor>(key, QLatin1String(enumName), 0);
}
