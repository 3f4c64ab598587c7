/*
 * Draws a circle for each pairing of a tag with an anchor, centred on the anchor's projected
 * pixel. The calibration, fusion, master-slave and image handlers only store values or raise
 * flags; the record handler acts on those flags before it places a circle. A tag's circles are
 * sent to the viewer once, when its first drawable record arrives. Later records change the same
 * items through the shared pointers kept in the tag list, so that list and the viewer's layer have
 * to be cleared together.
 */
#include "kvarscope/visualizers/UWBDataVisualizerStation.h"

#include "kvarscope/geometry/TRVX_Projection.h"
#include "kvarscope/kvarscopeLibrary.h"

#include "viewcore/cDeleteViscom.h"

#include "basecore/cCircle.h"
#include "basecore/cTracer.h"

#include "flowcore/cPortGroup_impl.h"

#include <QBrush>
#include <QColor>
#include <QPen>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const char* const kLayer = "UWBDistVis";

void traceInfo(const char* i_text)
{
    cTracer& out = kvarscope::tracer(kvarscope::ETrace::UwbDataVisualizerInfo);
    out << QString::fromLatin1(i_text);
    out.endMessage(__FILE__, __LINE__);
}

// One pen per tag colour; the n-th new tag takes pen n mod 5.
const std::array<QPen, 5>& tagPens()
{
    static const std::array<QPen, 5> pens = [] {
        std::array<QPen, 5> made;
        const char* const names[] = {"lightblue", "lightpink", "darkseagreen", "cadetblue", "peachpuff"};
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = QPen(QBrush(QColor(QLatin1String(names[i])), Qt::SolidPattern), 4, Qt::SolidLine, Qt::SquareCap,
                           Qt::BevelJoin);
        return made;
    }();
    return pens;
}

// Pixels far off the frame stay far off: limited to the int range first.
int truncatedPixel(float i_value)
{
    // A NaN would pass through the clamp unchanged and has no int value, so it becomes 0, as does
    // an infinity.
    if (!std::isfinite(i_value))
        return 0;
    // The clamp works in double because double holds both int limits exactly; as a float, INT_MAX
    // would round up to a value outside the range.
    return int(std::clamp(double(i_value), double(INT_MIN), double(INT_MAX)));
}

} // namespace

UWBDataVisualizerStation::UWBDataVisualizerStation()
    : m_calibGroup(this, &UWBDataVisualizerStation::processCalibration, "stereoCalib")
    , m_recordGroup(this, &UWBDataVisualizerStation::processRecord, "UWBData")
    , m_fusionGroup(this, &UWBDataVisualizerStation::processFusionParams, "UWBFusionParams")
    , m_masterSlaveGroup(this, &UWBDataVisualizerStation::processMasterSlave, "MasterSlaveParams")
    , m_imgGroup(this, &UWBDataVisualizerStation::processImage, "img")
    , m_viscom(this, QStringLiteral("viscom"), 50000)
{
    m_calibGroup.registerOutPorts({});
    m_recordGroup.registerOutPorts({&m_viscom});
    m_fusionGroup.registerOutPorts({});
    m_masterSlaveGroup.registerOutPorts({});
    m_imgGroup.registerOutPorts({});
    getParams()[QStringLiteral("ShowDistData")].setRefData(m_showDistData, cObj::ObjFlagNone);
}

UWBDataVisualizerStation::~UWBDataVisualizerStation() = default;

void UWBDataVisualizerStation::start(QFlags<EStartReason> i_reason)
{
    cStation::start(i_reason);
    // A start without the restart-data flag leaves tags, calibration and anchors as they are, so
    // the circles already sent stay in use.
    if (!i_reason.testFlag(StartReasonRestartData))
        return;
    traceInfo("Reset");
    const cBufferStamp noStamp;
    // The layer name must be the one the circles were created with. The tag list is emptied along
    // with it, or later records would go on changing circles taken off the viewer.
    m_viscom.send(QExplicitlySharedDataPointer<cViscom>(new cDeleteViscom(QString::fromLatin1(kLayer))), noStamp);
    m_viscom.sendFinish(noStamp);
    m_tags.clear();
    // With the scale at zero and the calibration invalid, records draw nothing until a new
    // calibration arrives. The reference height keeps its value.
    m_pixelsPerMetre = 0.0f;
    m_calibrationValid = false;
    resetAnchors();
    m_anchorPixels.fill(c2DPoint<int>(0, 0));
}

int UWBDataVisualizerStation::circleRadius(qint32 i_distance, qint64 i_heightDifference, float i_pixelsPerMetre)
{
    // The squares are taken in double because a 32-bit product would overflow from a distance of
    // about 46 m. For example, d = 5000 and dz = 3000 leave 4000 mm, which at 50 pixels per metre
    // gives 200. When dz is at least d, the horizontal part is 0 and the radius 5.
    const double d2 = double(i_distance) * double(i_distance);
    const double dz2 = double(i_heightDifference) * double(i_heightDifference);
    const double horizontal = d2 > dz2 ? std::floor(std::sqrt(d2 - dz2)) : 0.0;
    const double radius = std::max(horizontal * double(i_pixelsPerMetre) / 1000.0, 5.0);
    // A NaN scale gets through std::max, since the comparison with it is false, and is caught here
    // together with an infinite one.
    if (!std::isfinite(radius))
        return INT_MAX;
    return int(std::min(radius, double(INT_MAX)));
}

void UWBDataVisualizerStation::processCalibration(cBufferT<StereoCalibration_flt>* i_buffer)
{
    m_calibration = i_buffer->getValue();
    // The projection waits for the next record, so several calibrations or set-ups in a row cost
    // one recomputation.
    m_recomputeAnchors = true;
    m_calibrationValid = true;
    traceInfo("Received StereoCalib");
}

void UWBDataVisualizerStation::processFusionParams(cBufferT<UWBFusion_Params_t>* i_buffer)
{
    m_referenceHeight = i_buffer->getValue().referenceHeight;
    traceInfo("Received Params");
}

void UWBDataVisualizerStation::processMasterSlave(cBufferT<MasterSlaveParams_t>* i_buffer)
{
    traceInfo("Received MasterSlave Params");
    // Every anchor goes back to the origin first, so a slave no longer in use does not keep its
    // old position. The loop starts at 1 because anchor 0 has to stay at the origin.
    resetAnchors();
    const MasterSlaveParams_t& params = i_buffer->getValue();
    for (int k = 1; k < kAnchorCount; ++k) {
        const MasterSlaveEntry_t& entry = params.entries[k];
        if (entry.slaveInUse != 0)
            m_anchors[size_t(k)] = c2DPoint<int>(entry.slaveX, entry.slaveY);
    }
    m_recomputeAnchors = true;
}

void UWBDataVisualizerStation::processImage(cBufferT<cImg>*)
{
    // Hiding is left to the next record. The old circles therefore stay visible until newer data
    // comes, and the records that follow one image add up on the viewer.
    m_hideAll = true;
}

void UWBDataVisualizerStation::resetAnchors()
{
    m_anchors.fill(c2DPoint<int>(0, 0));
}

void UWBDataVisualizerStation::recomputeAnchorPixels()
{
    const float height = m_calibration.mounting.mountingHeight;
    for (int i = 0; i < kAnchorCount; ++i) {
        const c2DPoint<int>& anchor = m_anchors[size_t(i)];
        TRVX_Vec2 pixel;
        TRVX_ProjectToPixel(TRVX_Vec3{float(anchor.getX()), float(anchor.getY()), height}, pixel,
                            m_calibration.pose, m_calibration.intrinsics);
        m_anchorPixels[size_t(i)] = c2DPoint<int>(truncatedPixel(pixel.x), truncatedPixel(pixel.y));
        // Anchor 0 lies at the origin, so the pixel distance in x to a point 1000 mm along the x
        // axis is the scale. If the two land at x = 320 and x = 380, the scale is 60 pixels per
        // metre.
        if (i == 0) {
            TRVX_Vec2 metre;
            TRVX_ProjectToPixel(TRVX_Vec3{1000.0f, 0.0f, height}, metre, m_calibration.pose,
                                m_calibration.intrinsics);
            m_pixelsPerMetre = std::fabs(metre.x - pixel.x);
        }
    }
}

void UWBDataVisualizerStation::processRecord(cBufferT<VR_UWB_Data_t>* i_buffer)
{
    const VR_UWB_Data_t& record = i_buffer->getValue();
    // This comes before the early returns, so circles also vanish after ShowDistData has been
    // switched off.
    if (m_hideAll) {
        for (const UWBTagCircles& tag : qAsConst(m_tags))
            for (const auto& circle : tag.circles)
                circle->hide();
        m_hideAll = false;
    }
    // Without a calibration the flag stays set, so anchors received early are projected once the
    // calibration is there.
    if (m_recomputeAnchors && m_calibrationValid) {
        recomputeAnchorPixels();
        m_recomputeAnchors = false;
    }
    if (!m_showDistData || !m_calibrationValid || m_pixelsPerMetre == 0.0f || !std::isfinite(m_pixelsPerMetre))
        return;
    // An anchor the set-up cannot have changes no circle.
    if (record.anchorIndex >= quint32(kAnchorCount))
        return;
    const size_t anchor = record.anchorIndex;
    // Both heights are widened first, so the subtraction cannot wrap at 32 bits.
    const qint64 dz = qint64(record.tagHeight) - qint64(m_referenceHeight);
    const cCircle<int> placed(m_anchorPixels[anchor],
                              circleRadius(record.distance, dz, m_pixelsPerMetre));

    for (UWBTagCircles& tag : m_tags) {
        if (tag.tagId != record.tagId)
            continue;
        tag.circles[anchor]->setCircle(placed);
        tag.circles[anchor]->show();
        return;
    }

    UWBTagCircles tag;
    tag.tagId = record.tagId;
    // The size is read before the append: the first tag takes pen 0 and the sixth, with five
    // already stored, takes pen 0 again.
    const QPen& pen = tagPens()[size_t(m_tags.size()) % tagPens().size()];
    const cBufferStamp stamp = m_recordGroup.getStamp();
    // The whole set is made and sent now, so a later record for another anchor only has to move
    // and show its circle.
    for (auto& circle : tag.circles) {
        circle = QExplicitlySharedDataPointer<cCircleViscomT<int>>(
            new cCircleViscomT<int>(cCircle<int>(0, 0, 0), QString::fromLatin1(kLayer), pen, QBrush(), 0));
        // Hidden before sending, so circles of anchors without a distance do not appear.
        circle->hide();
        circle->setAntialiasing(true);
        // The reference count lives in the item itself, so this second pointer made from the raw
        // one shares ownership with the tag's pointer.
        m_viscom.send(QExplicitlySharedDataPointer<cViscom>(circle.data()), stamp);
    }
    tag.circles[anchor]->setCircle(placed);
    tag.circles[anchor]->show();
    m_tags.append(tag);
}
