#pragma once
// Turns a recording header into the switches of the edition-specific parts of
// a graph: KVAR-M on or off, KVAR-RS on or off, the right rectification on
// or off, and the firmware version for the message converters.

#include "kvarscope/kvarscope_export.h"

#include "basecore/cMapObj.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

#include <QString>

class KVARSCOPE_EXPORT ConfigureKvarStation : public cStation
{
    Q_OBJECT

public:
    ConfigureKvarStation();
    ~ConfigureKvarStation() override;

private:
    void process(cBufferT<cMapObj>* i_header);

    // "KvarMode" shows the mode decided for the last header.
    QString m_kvarMode;
    QString m_forceKvarMode;

    cPortGroup<cMapObj> m_group{this, &ConfigureKvarStation::process, "att"};
    cOPort<cMapObj> m_activateKvarM{this, QStringLiteral("activateKvarM"), 50000};
    cOPort<cMapObj> m_activateKvarRS{this, QStringLiteral("activateKvarRS"), 50000};
    cOPort<cMapObj> m_activateRectR{this, QStringLiteral("activateRectR"), 50000};
    cOPort<cMapObj> m_versionData{this, QStringLiteral("versionData"), 50000};
};
