/*
 * Decides from a recording header, or from a forced setting, which mode a graph runs in, and sends
 * the matching switches and version data. Each header that arrives at the group's input runs
 * process once, which sends on all four output ports unless the header is not a map. An unknown
 * mode or video format is traced but does not hold back the output.
 */
#include "kvarscope/ConfigureKvarStation.h"

#include "kvarscope/kvarscopeLibrary.h"
#include "kvarscope/sensorHeader.h"

#include "basecore/cDataValObj.h"
#include "basecore/cObjTypedAccess.h"
#include "basecore/cTracer.h"

#include <QStringList>

namespace {

// The message shape shared by the three switch ports: a map with the single entry "Active".
cMapObj activeMap(bool i_on)
{
    cMapObj map;
    map[QStringLiteral("Active")].setValData(i_on, cObj::ObjFlagNone);
    return map;
}

} // namespace

// Both mode texts are bound to parameters, so a forced mode set from outside reaches process
// through m_forceKvarMode, which no code here assigns.
ConfigureKvarStation::ConfigureKvarStation()
    : m_kvarMode(kvarscope::modeText(kvarscope::EModeText::Unknown))
    , m_forceKvarMode(kvarscope::modeText(kvarscope::EModeText::Disabled))
{
    getParams()[QStringLiteral("KvarMode")].setRefData(m_kvarMode, cObj::ObjFlagActive);
    getParams()[QStringLiteral("ForceKvarMode")].setRefData(m_forceKvarMode, cObj::ObjFlagNone);
    const QStringList choices = {kvarscope::modeText(kvarscope::EModeText::Disabled),
                                 kvarscope::modeText(kvarscope::EModeText::KvarM),
                                 kvarscope::modeText(kvarscope::EModeText::KvarRS)};
    // Has to follow the setRefData calls, which create the entry looked up here.
    getParams().getSubObject(QStringLiteral("ForceKvarMode"))
        ->setEnumeration(new cDataValObj<QStringList>(choices, 0));
    m_group.registerOutPorts({&m_activateKvarM, &m_activateKvarRS, &m_activateRectR, &m_versionData});
}

ConfigureKvarStation::~ConfigureKvarStation() = default;

void ConfigureKvarStation::process(cBufferT<cMapObj>* i_header)
{
    cTracer& error = kvarscope::tracer(kvarscope::ETrace::ConfigureKvarError);
    const cMapObj empty;
    // A null header is replaced by an empty map and then takes the same path as a received one.
    const cMapObj& header = i_header ? i_header->getValue() : empty;
    if (!header.isMap()) {
        error << "ConfigureKvarStation: invalid map obj received: " << header.toString(true);
        error.endMessage(__FILE__, __LINE__);
        return;
    }

    const zuvoVersion firmware = kvarscope::readFirmwareVersion(header);
    // "Disabled" means no forcing, so the header decides. Any other text replaces the header's
    // mode, while the firmware version is still read from the header.
    if (m_forceKvarMode == kvarscope::modeText(kvarscope::EModeText::Disabled))
        m_kvarMode = kvarscope::sensorModeText(kvarscope::readSensorMode(header));
    else
        m_kvarMode = m_forceKvarMode;

    const bool kvarM = m_kvarMode == kvarscope::modeText(kvarscope::EModeText::KvarM);
    const bool kvarRS = m_kvarMode == kvarscope::modeText(kvarscope::EModeText::KvarRS);
    // With neither mode recognised the method goes on, so both switches are sent as off and do not
    // keep the state of an earlier recording.
    if (!kvarM && !kvarRS) {
        error << "Unknown mode: " << m_kvarMode;
        error.endMessage(__FILE__, __LINE__);
    }

    const cBufferStamp noStamp;
    m_activateKvarM.send(activeMap(kvarM), noStamp);
    m_activateKvarM.sendFinish(noStamp);
    m_activateKvarRS.send(activeMap(kvarRS), noStamp);
    m_activateKvarRS.sendFinish(noStamp);

    cMapObj version;
    version[QStringLiteral("isRSMode")].setValData(kvarRS, cObj::ObjFlagNone);
    version[QStringLiteral("FW_Major")].setValData(firmware.getMajor(), cObj::ObjFlagNone);
    version[QStringLiteral("FW_Minor")].setValData(firmware.getMinor(), cObj::ObjFlagNone);
    version[QStringLiteral("FW_Patch")].setValData(firmware.getPatch(), cObj::ObjFlagNone);
    m_versionData.send(std::move(version), noStamp);
    m_versionData.sendFinish(noStamp);

    // Only the "D" format lacks the right rectified image.
    bool rectR = true;
    QString format;
    // A missing format or "C" keeps the right image on, "D" turns it off, and any other text is
    // traced and also keeps it on.
    if (kvarscope::readHeaderText(header, QStringLiteral("VideoFormat"), format) && format != QLatin1String("C")) {
        if (format == QLatin1String("D")) {
            rectR = false;
        } else {
            error << "Invalid video format value: " << format;
            error.endMessage(__FILE__, __LINE__);
        }
    }
    m_activateRectR.send(activeMap(rectR), noStamp);
    m_activateRectR.sendFinish(noStamp);
}
