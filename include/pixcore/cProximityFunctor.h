#pragma once
// What the proximity measures share: the region ("mode") and the
// normalisation ("norm") of the map of a template compared at every
// position of an image, and the primitives' work buffer kept between calls.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"
#include "pixcore/cWorkBuffer.h"

#include <QObject>
#include <QString>
#include <QStringList>

class cImg;

class PIXCORE_EXPORT cProximityFunctor : public cImgFunctor
{
    Q_GADGET

public:
    // The kit's normalisation codes.
    enum ENorm
    {
        NormNone = 0,
        Norm = 256,
        NormCoefficient = 512
    };
    Q_ENUM(ENorm)

    cProximityFunctor();
    cProximityFunctor(const cProximityFunctor&) = default;
    cProximityFunctor& operator=(const cProximityFunctor&) = default;
    ~cProximityFunctor() override;

    void refreshParams(cObj* params) override;

    // The keys of the named enumeration in declaration order, and a key's
    // value (0 for a text that is no key).
    static QStringList enumKeys(const char* enumName);
    static int enumValue(const char* enumName, const QString& key);

    QString mode = QStringLiteral("Full");
    QString norm = QStringLiteral("NormNone");

protected:
    cWorkBuffer workBuffer;
};
