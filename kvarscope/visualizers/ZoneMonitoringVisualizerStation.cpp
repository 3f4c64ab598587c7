/*
 * Outlines the active zones on the image and sends their values to the data manager with each
 * image. Reading a recording fills three tables with a row per frame, which the image handler
 * indexes by frame number. New parameters and the button set m_paramsChanged; the next image then
 * redraws the outlines and rebuilds the zone entries before filling in values. The recording has
 * to be read before its images arrive, or there are no rows to look up.
 */
#include "kvarscope/visualizers/ZoneMonitoringVisualizerStation.h"

#include "kvarscope/converters/ZoneMonitoringConverter.h"
#include "kvarscope/kvarscopeLibrary.h"
#include "kvarscope/recordingFiles.h"
#include "kvarscope/visualizers/displayToggle.h"
#include "kvarscope/visualizers/paramRecordFields.h"

#include "viewcore/cDeleteViscom.h"
#include "viewcore/cPolygonViscomT.h"

#include "basecore/cMsgFileIO.h"
#include "basecore/cPolygon.h"
#include "basecore/cTracer.h"

#include "flowcore/cPortGroup_impl.h"

#include <QPen>

namespace {

const char* const kAction = "actionToggleZM";
const char* const kLayer = "ZoneVis";

cTracer& errorTracer()
{
    return kvarscope::tracer(kvarscope::ETrace::ZoneMonitoringVisualizerError);
}

void traceError(const QString& i_text)
{
    cTracer& error = errorTracer();
    error << i_text;
    error.endMessage(__FILE__, __LINE__);
}

ZoneMonitoringVisualizerStation::ZoneRow zeroRow()
{
    ZoneMonitoringVisualizerStation::ZoneRow row;
    row.fill(QVector<qint32>(9, 0));
    return row;
}

} // namespace

ZoneMonitoringVisualizerStation::ZoneMonitoringVisualizerStation()
    : m_paramsGroup(this, &ZoneMonitoringVisualizerStation::processZoneParams, "zmParams")
    , m_filenamesGroup(this, &ZoneMonitoringVisualizerStation::processZoneRecording, "filenames")
    , m_imgGroup(this, &ZoneMonitoringVisualizerStation::processZoneImage, "img")
    , m_zmVisData(this, QStringLiteral("zmVisData"), 50000)
    , m_viscom(this, QStringLiteral("viscom"), 50000)
{
    m_paramsGroup.registerOutPorts({});
    m_filenamesGroup.registerOutPorts({});
    m_imgGroup.registerOutPorts({&m_viscom, &m_zmVisData});
    kvarscope::setUpToggleAction(kAction, this, "toggleZM()", true);
}

ZoneMonitoringVisualizerStation::~ZoneMonitoringVisualizerStation() = default;

void ZoneMonitoringVisualizerStation::toggleZM()
{
    kvarscope::storeCheckedState(kAction, m_showZones);
    m_paramsChanged = true;
    kvarscope::repeatFrameUnlessPlaying();
}

void ZoneMonitoringVisualizerStation::processZoneParams(cBufferT<IP_ZoneMonitoring_Params_t>* i_buffer)
{
    if (i_buffer)
        m_params = i_buffer->getValue();
    // A call without a buffer keeps the former parameters but still causes a redraw.
    m_paramsChanged = true;
}

void ZoneMonitoringVisualizerStation::processZoneRecording(cBufferT<cVectorObj>* i_buffer)
{
    // Emptying the tables and going back to mode 1 before the open means that a failed open leaves
    // no values of an earlier recording.
    zoneTableA.clear();
    zoneTableB.clear();
    zoneTableC.clear();
    m_visData.mode = 1;
    const cVectorObj empty;
    cMsgFileIO file;
    if (!kvarscope::openRecording(i_buffer ? i_buffer->getValue() : empty, m_filenamesGroup.getPortsDescription(),
                                  errorTracer(), file))
        return;
    if (readZoneTables(file, zoneTableA, zoneTableB, zoneTableC))
        m_visData.mode = 2;
    file.closeFile();
}

bool ZoneMonitoringVisualizerStation::readZoneTables(cMsgFileIO& io_file, QVector<ZoneRow>& o_a,
                                                     QVector<ZoneRow>& o_b, QVector<ZoneRow>& o_c)
{
    o_a.clear();
    o_b.clear();
    o_c.clear();
    const int frames = int(io_file.getNumFrames());
    o_a.reserve(frames);
    o_b.reserve(frames);
    o_c.reserve(frames);
    // A zone without an entry in a frame keeps its last values.
    ZoneRow runningA = zeroRow(), runningB = zeroRow(), runningC = zeroRow();
    bool marked = false;
    bool anyMarked = false;
    // Appends the running values for frames not yet stored, up to but excluding i_frame, whose row
    // stays open because more messages may belong to it. With zone messages in frames 2 and 5
    // alone, rows 0 and 1 hold zeros and rows 2 to 4 repeat what frame 2 delivered. This relies on
    // messages coming in ascending frame order.
    const auto closeFramesBefore = [&](quint32 i_frame) {
        while (quint32(o_a.size()) < i_frame) {
            o_a.append(runningA);
            o_b.append(runningB);
            o_c.append(runningC);
            anyMarked = anyMarked || marked;
            marked = false;
        }
    };
    ZoneMonitoringConverter converter;
    kvarscope::forEachFrameMessage(io_file, [&](quint32 i_frame, const cMsg& i_message) {
        closeFramesBefore(i_frame);
        if (i_message.getID() != 33)
            return;
        ZoneMonitoringResult result;
        if (!converter.convert(i_message, result))
            return;
        for (const ZoneMonitoringZone& zone : result.zones) {
            // The running lists have a place per zone index only.
            if (zone.zoneId < 0 || zone.zoneId >= kZoneCount)
                continue;
            runningA[std::size_t(zone.zoneId)] = zone.valuesA;
            // An entry without a second list leaves B and C at their previous values; a single one
            // with it is enough for mode 2.
            if (!zone.valuesB.isEmpty()) {
                runningB[std::size_t(zone.zoneId)] = zone.valuesB;
                runningC[std::size_t(zone.zoneId)] = zone.valuesC;
                marked = true;
            }
        }
    });
    // Fills the rows from the last message to the end of the recording, so that late frames can be
    // looked up too.
    closeFramesBefore(io_file.getNumFrames());
    return anyMarked;
}

void ZoneMonitoringVisualizerStation::processZoneImage(cBufferT<cImg>* i_buffer)
{
    const unsigned int frame = i_buffer ? i_buffer->getValue().getFrameIndex() : 0;
    // Reading and clearing in one step keeps a toggle that arrives during the drawing: it sets the
    // flag again and the next image handles it.
    if (m_paramsChanged.exchange(false)) {
        drawZones();
        buildZoneVisData();
    } else {
        m_visData.changed = false;
    }
    // Has to follow the rebuild, since fresh entries start with zeros.
    updateZoneValues(frame);
    m_zmVisData.send(m_visData, m_imgGroup.getStamp());
}

void ZoneMonitoringVisualizerStation::drawZones()
{
    const cBufferStamp stamp = m_imgGroup.getStamp();
    const QString layer = QString::fromLatin1(kLayer);
    // Sent before the visibility check, so switching the zones off removes the outlines already
    // shown.
    m_viscom.send(QExplicitlySharedDataPointer<cViscom>(new cDeleteViscom(layer)), stamp);
    if (!m_showZones)
        return;
    for (const IP_ZoneMonitoring_Zone_t& zone : m_params.zones) {
        if (zone.zoneMode != 1)
            continue;
        const QPen pen(QBrush(QColor(kvarscope::recordText(zone.zoneColor, sizeof(zone.zoneColor)))), 3, Qt::SolidLine,
                       Qt::SquareCap, Qt::BevelJoin);
        auto* polygon = new cPolygonViscomT<int>(kvarscope::recordPolygon(zone.points, zone.pointCount, kMaxPoints),
                                                 layer, pen, QBrush(Qt::NoBrush), 0);
        polygon->setZValue(0);
        polygon->setAntialiasing(true);
        m_viscom.send(QExplicitlySharedDataPointer<cViscom>(polygon), stamp);
    }
}

void ZoneMonitoringVisualizerStation::buildZoneVisData()
{
    m_visData.changed = true;
    m_visData.zones.clear();
    if (!m_showZones)
        return;
    for (int i = 0; i < kZoneCount; ++i) {
        const IP_ZoneMonitoring_Zone_t& zone = m_params.zones[i];
        if (zone.zoneMode != 1)
            continue;
        MonitoredZoneVisData entry;
        // Inactive zones are skipped, so a position in the list is not a zone index: with zones 0
        // and 3 active, the second entry carries 3, which updateZoneValues needs to find its
        // values.
        entry.zoneIndex = i;
        // The stored number is taken as a UTF-16 code unit, so 65 becomes A.
        entry.label = QString(QChar(ushort(zone.zoneLabel)));
        entry.name = kvarscope::recordText(zone.zoneName, sizeof(zone.zoneName));
        entry.colour = QColor(kvarscope::recordText(zone.zoneColor, sizeof(zone.zoneColor)));
        entry.objClassMask = quint32(zone.zoneParam);
        m_visData.zones.append(entry);
    }
}

void ZoneMonitoringVisualizerStation::updateZoneValues(unsigned int i_frame)
{
    if (!m_showZones)
        return;
    // The three tables grow together, so checking one is enough. With 100 rows, frames 0 to 99 are
    // found, while frame 100 reports the error and the entries keep the values they had.
    if (i_frame >= unsigned(zoneTableA.size())) {
        traceError(QStringLiteral("Error in parsing of Rec File"));
        return;
    }
    const int f = int(i_frame);
    for (MonitoredZoneVisData& entry : m_visData.zones) {
        const std::size_t j = std::size_t(entry.zoneIndex);
        entry.valuesA = zoneTableA[f][j];
        entry.valuesB = zoneTableB[f][j];
        entry.valuesC = zoneTableC[f][j];
    }
}
