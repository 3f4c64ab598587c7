/*
 * Outlines up to four zones over the camera image and sends, with each image, the zone entries
 * belonging to its frame. Results and parameters arrive through separate handlers; both store
 * their input and rebuild the same per-frame table, so either may come first, and the image
 * handler just looks up a row. The outlines are created when a viewer is added, reshaped by the
 * parameter handler under a mutex, and shown or hidden by a slot that this handler queues to the
 * GUI thread.
 */
#include "kvarscope/visualizers/ZoneOccupancyVisualizerStation.h"

#include "kvarscope/converters/ZoneOccupancyConverter.h"
#include "kvarscope/kvarscopeLibrary.h"
#include "kvarscope/visualizers/displayToggle.h"
#include "kvarscope/visualizers/paramRecordFields.h"

#include "viewcore/cDeleteViscom.h"
#include "viewcore/cMainWindow.h"
#include "viewcore/cPolygonViscomT.h"

#include "basecore/cPolygon.h"
#include "basecore/cTracer.h"

#include "flowcore/cPortGroup_impl.h"

#include <QAction>
#include <QPen>

namespace {

const char* const kAction = "actionToggleZM";
const char* const kLayer = "ZONE_OCCUPANCY_VIS";
constexpr unsigned int kOccupancyId = 41;

void traceError(const QString& i_text)
{
    cTracer& error = kvarscope::tracer(kvarscope::ETrace::ZoneOccupancyVisualizerError);
    error << i_text;
    error.endMessage(__FILE__, __LINE__);
}

void traceMissingAction()
{
    traceError(QStringLiteral("Could not find action 'actionToggleZM'"));
}

} // namespace

ZoneOccupancyVisualizerStation::ZoneOccupancyVisualizerStation()
    : m_msgMapGroup(this, &ZoneOccupancyVisualizerStation::processOccupancyMap, "msgmap")
    , m_paramsGroup(this, &ZoneOccupancyVisualizerStation::processOccupancyParams, "zoParams")
    , m_imgGroup(this, &ZoneOccupancyVisualizerStation::processOccupancyImage, "img")
    , m_viscom(this, QStringLiteral("viscom"), 50000)
    , m_visData(this, QStringLiteral("visData"), 50000)
{
    m_msgMapGroup.registerOutPorts({});
    m_paramsGroup.registerOutPorts({});
    m_imgGroup.registerOutPorts({&m_viscom, &m_visData});
    if (!kvarscope::setUpToggleAction(kAction, this, "toggleZo()", true))
        traceMissingAction();
    connect(&cMainWindow::instance(), &cMainWindow::imageWidgetAdded, this,
            &ZoneOccupancyVisualizerStation::imgWidgetAdded);
}

ZoneOccupancyVisualizerStation::~ZoneOccupancyVisualizerStation() = default;

// Sets bit 0 when bit 1 or bit 2 is set and leaves the other bits alone: 0x4 becomes 0x5, while
// 0x8 stays 0x8.
quint32 ZoneOccupancyVisualizerStation::classFlags(qint32 i_zoneFlags)
{
    quint32 flags = quint32(i_zoneFlags);
    if (flags & 0x6u)
        flags |= 0x1u;
    return flags;
}

const std::array<QColor, ZoneOccupancyVisualizerStation::kZoneCount>& ZoneOccupancyVisualizerStation::zoneColours()
{
    // The position is the zone index. Outline pens and list entries both take their colour from
    // here, so a zone's box matches its outline.
    static const std::array<QColor, kZoneCount> colours = {QColor(11, 94, 177), QColor(154, 23, 5),
                                                           QColor(31, 119, 63), QColor(168, 112, 0)};
    return colours;
}

// Copies the pointers under the lock. The copies share ownership, so a caller's outlines stay
// alive even if imgWidgetAdded replaces the set meanwhile.
ZoneOccupancyVisualizerStation::Overlays ZoneOccupancyVisualizerStation::getZoneOverlays() const
{
    std::lock_guard<std::mutex> lock(m_overlayMutex);
    return m_zoneOverlays;
}

void ZoneOccupancyVisualizerStation::imgWidgetAdded(cImageWidget*)
{
    // No handler is running here to supply a stamp, so everything sent below goes under the
    // parameter group's.
    const cBufferStamp stamp = m_paramsGroup.getStamp();
    const QString layer = QString::fromLatin1(kLayer);
    Overlays fresh;
    for (int i = 0; i < kZoneCount; ++i) {
        const QPen pen(QBrush(zoneColours()[std::size_t(i)]), 3, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
        auto* polygon = new cPolygonViscomT<int>(cPolygon<int>(), layer, pen, QBrush(Qt::NoBrush), 0);
        // An outline starts hidden and without corners: processOccupancyParams gives it its shape
        // and toggleZo its visibility.
        polygon->setVisible(false);
        fresh[std::size_t(i)] = QExplicitlySharedDataPointer<cViscom>(polygon);
    }
    bool hadOverlays = false;
    {
        std::lock_guard<std::mutex> lock(m_overlayMutex);
        // The four are replaced together, so the first pointer tells whether an earlier set
        // exists.
        hadOverlays = bool(m_zoneOverlays[0]);
        m_zoneOverlays = fresh;
    }
    // The delete names the layer that the new outlines use too, so it has to go out before them.
    if (hadOverlays)
        m_viscom.send(QExplicitlySharedDataPointer<cViscom>(new cDeleteViscom(layer)), stamp);
    for (const QExplicitlySharedDataPointer<cViscom>& overlay : fresh)
        m_viscom.send(overlay, stamp);
    // Outside a handler nothing finishes the stamp for the receivers.
    m_viscom.sendFinish(stamp);
}

void ZoneOccupancyVisualizerStation::toggleZo()
{
    QAction* action = kvarscope::mainWindowAction(kAction);
    if (!action) {
        traceMissingAction();
        return;
    }
    // The flag starts false although the constructor checks the action, so nothing is listed until
    // this slot has run once, by a click or queued by the parameter handler.
    m_showOccupancyZones = action->isChecked();
    const Overlays overlays = getZoneOverlays();
    const quint32 inUse = m_zonesInUse;
    for (int i = 0; i < kZoneCount; ++i) {
        if (!overlays[std::size_t(i)]) {
            traceError(QStringLiteral("Could not toggle ZO visibility"));
            continue;
        }
        // Both conditions must hold: with the switch on and inUse 0b0101, zones 0 and 2 show while
        // 1 and 3 are hidden.
        overlays[std::size_t(i)]->setVisible(m_showOccupancyZones && (inUse & (1u << i)));
    }
    // Set before the replay, so that the repeated image already carries the mark.
    m_visDataChanged = true;
    kvarscope::repeatFrameUnlessPlaying();
}

void ZoneOccupancyVisualizerStation::processOccupancyMap(cBufferT<MsgMap>* i_buffer)
{
    m_frameResults.clear();
    // A null buffer or a map without the id leaves no results, and images then get an empty list
    // without an error.
    const MsgMap empty;
    const MsgMap& map = i_buffer ? i_buffer->getValue() : empty;
    const auto found = map.constFind(kOccupancyId);
    if (found != map.constEnd()) {
        const QVector<QVector<cMsg>>& frames = *found;
        m_frameResults.reserve(frames.size());
        // A frame without a result repeats the latest earlier one, and
        // shares its entries.
        ZoneOccupancyConverter converter;
        ZoneOccupancyResultsMsg_Generic current;
        // Frames before the first result get what the converter makes of an empty message.
        converter.convert(cMsg(), current);
        for (const QVector<cMsg>& frame : frames) {
            if (!frame.isEmpty()) {
                current = ZoneOccupancyResultsMsg_Generic();
                // When a frame holds several messages, the last one counts. Converting into a
                // fresh object carries nothing over from the previous frame.
                converter.convert(frame.last(), current);
            }
            m_frameResults.append(current);
        }
    }
    buildFrameZones();
}

// A null buffer keeps the previous parameters; the steps below then run again on those.
void ZoneOccupancyVisualizerStation::processOccupancyParams(cBufferT<IP_ZoneOccupancy_Params_t>* i_buffer)
{
    if (i_buffer)
        m_params = i_buffer->getValue();
    quint32 inUse = 0;
    for (int i = 0; i < kZoneCount; ++i)
        if (m_params.zones[i].zoneInUse != 0)
            inUse |= 1u << i;
    // Stored before toggleZo is queued, because that slot reads it to decide which outlines to
    // show.
    m_zonesInUse = inUse;
    {
        // The overlays lock their own state: the viewer sees the new shape
        // on its next paint.
        std::lock_guard<std::mutex> lock(m_overlayMutex);
        for (int i = 0; i < kZoneCount; ++i) {
            const IP_ZoneOccupancy_Zone_t& zone = m_params.zones[i];
            // A zone not in use keeps its old shape, which does not matter as toggleZo hides it.
            if (zone.zoneInUse == 0)
                continue;
            auto* polygon = dynamic_cast<cPolygonViscomT<int>*>(m_zoneOverlays[std::size_t(i)].data());
            if (polygon)
                polygon->setPolygon(kvarscope::recordPolygon(zone.points, zone.pointCount, kMaxPoints));
            else
                traceError(QStringLiteral("Could not find polygon viscom for ZO"));
        }
    }
    buildFrameZones();
    // Visibility and the frame's replay belong to the GUI thread.
    QMetaObject::invokeMethod(this, "toggleZo", Qt::QueuedConnection);
}

void ZoneOccupancyVisualizerStation::buildFrameZones()
{
    // What an entry takes from its zone's parameters, once per zone.
    std::array<OccupancyZoneVisData, kZoneCount> fromParams;
    for (int i = 0; i < kZoneCount; ++i) {
        const IP_ZoneOccupancy_Zone_t& zone = m_params.zones[i];
        OccupancyZoneVisData& data = fromParams[std::size_t(i)];
        data.zoneIndex = i;
        data.name = kvarscope::recordText(zone.zoneName, sizeof(zone.zoneName));
        data.colour = zoneColours()[std::size_t(i)];
        data.classFlags = classFlags(zone.zoneFlags);
        data.showOccupancy = zone.zoneParam;
    }
    const QVector<ZoneOccupancyResultsMsg_Generic>& results = m_frameResults;
    m_frameZones.clear();
    m_frameZones.reserve(results.size());
    for (int f = 0; f < results.size(); ++f) {
        const QVector<ZoneOccupancyEntry>& entries = results.at(f).zones;
        // Equal data pointers mean one shared vector, hence a repeated result. With results at
        // frames 0 and 3, frames 1 and 2 reuse row 0 and frame 3 is built anew. Two empty lists
        // may match as well, and both give an empty row.
        if (f > 0 && entries.constData() == results.at(f - 1).zones.constData()) {
            m_frameZones.append(m_frameZones.constLast());
            continue;
        }
        QVector<OccupancyZoneVisData> zones;
        zones.reserve(entries.size());
        for (const ZoneOccupancyEntry& entry : entries) {
            // The parameters and colours have a place per zone index only.
            if (entry.zoneIndex >= quint32(kZoneCount))
                continue;
            OccupancyZoneVisData data = fromParams[entry.zoneIndex];
            data.occupancy = qint32(entry.thirdWord);
            data.values.reserve(entry.values.size());
            for (quint32 value : entry.values)
                data.values.append(qint32(value));
            zones.append(data);
        }
        m_frameZones.append(zones);
    }
}

// Sends a list for every image, empty while the zones are switched off or the frame has no row. A
// null buffer counts as frame 0.
void ZoneOccupancyVisualizerStation::processOccupancyImage(cBufferT<cImg>* i_buffer)
{
    const unsigned int frame = i_buffer ? i_buffer->getValue().getFrameIndex() : 0;
    ZoneOccupancyVisDataList list;
    if (m_showOccupancyZones && !m_frameResults.isEmpty()) {
        // Rows are numbered from 0: with 100 results, frame 99 is the last one found, and frame
        // 100 is traced as "100 >= 100".
        if (frame < unsigned(m_frameZones.size()))
            list.zones = m_frameZones.at(int(frame));
        else
            traceError(QStringLiteral("Could not find zone occupancy results for this frame (") +
                       QString::number(frame) + QStringLiteral(" >= ") + QString::number(m_frameResults.size()) +
                       QStringLiteral(")"));
    }
    // Reads and clears in one step. With a separate read and write, a toggle from the GUI thread
    // falling between them would be lost.
    if (m_visDataChanged.exchange(false))
        list.changed = true;
    m_visData.send(std::move(list), m_imgGroup.getStamp());
}
