/*
 * Computes the image quadrilateral that counts as working area and shades the rest of the frame.
 * Parameters, calibration and file names arrive separately and are kept in members; a calibration
 * then runs the geometry, and the next image draws the result. Parameters and the values-file flag
 * therefore take effect with the calibration that follows them. Images that find m_redraw unset
 * pass without sending anything. The button slot reaches the image handler through the atomics
 * m_showArea and m_redraw.
 */
#include "kvarscope/visualizers/WorkingAreaVisualizer.h"

#include "kvarscope/geometry/TRVX_Projection.h"
#include "kvarscope/kvarscopeLibrary.h"
#include "kvarscope/parameterFolder.h"
#include "kvarscope/recordingFiles.h"
#include "kvarscope/visualizers/displayToggle.h"

#include "viewcore/cDeleteViscom.h"
#include "viewcore/cPolygonViscomT.h"

#include "basecore/cPolygon.h"
#include "basecore/cTracer.h"

#include "flowcore/cPortGroup_impl.h"

#include <QBrush>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

const char* const kAction = "actionToggleWA";
const char* const kLayer = "WorkingAreaVis";
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;

void trace(kvarscope::ETrace i_which, const QString& i_text)
{
    cTracer& out = kvarscope::tracer(i_which);
    out << i_text;
    out.endMessage(__FILE__, __LINE__);
}

const QBrush& shadingBrush()
{
    static const QBrush brush = [] {
        QColor red(QStringLiteral("Red"));
        red.setAlpha(40);
        return QBrush(red, Qt::SolidPattern);
    }();
    return brush;
}

// Truncated toward zero inside [0, i_last]; limiting first keeps the
// conversion defined for far-off corners and changes nothing inside.
bool framePixel(float i_value, int i_last, int& o_pixel)
{
    // Converting NaN to int is undefined and std::clamp does not remove it, so it is refused here,
    // as are infinities. With i_last 639, 12.9 gives 12, -3.2 gives 0 and 700 gives 639.
    if (!std::isfinite(i_value))
        return false;
    o_pixel = int(std::clamp(i_value, 0.0f, float(i_last)));
    return true;
}

bool cornerPixel(float i_x, float i_y, c2DPoint<int>& o_corner)
{
    int x = 0, y = 0;
    if (!framePixel(i_x, kFrameWidth - 1, x) || !framePixel(i_y, kFrameHeight - 1, y))
        return false;
    o_corner = c2DPoint<int>(x, y);
    return true;
}

} // namespace

WorkingAreaVisualizer::WorkingAreaVisualizer()
    : m_paramsGroup(this, &WorkingAreaVisualizer::processAreaParams, "elevMapParams", "coordTrafoParams")
    , m_calibGroup(this, &WorkingAreaVisualizer::processAreaCalib, "calib")
    , m_imgGroup(this, &WorkingAreaVisualizer::processAreaImage, "img")
    , m_filenamesGroup(this, &WorkingAreaVisualizer::processAreaFilenames, "filenames")
    , m_msfModeGroup(this, &WorkingAreaVisualizer::processAreaMsfMode, "msfModeInfo")
    , m_viscom(this, QStringLiteral("viscom"), 50000)
{
    m_paramsGroup.registerOutPorts({});
    m_calibGroup.registerOutPorts({});
    m_imgGroup.registerOutPorts({&m_viscom});
    m_filenamesGroup.registerOutPorts({});
    m_msfModeGroup.registerOutPorts({});

    if (kvarscope::setUpToggleAction(kAction, this, "toggleWA()", false))
        kvarscope::setActionEnabled(kAction, false);
    // Handlers emit the signal instead of touching the action themselves; when the emit comes from
    // another thread, Qt's automatic connection runs the slot in the thread this object belongs
    // to.
    connect(this, &WorkingAreaVisualizer::sigEnableButton, this, &WorkingAreaVisualizer::onEnableButton);
}

WorkingAreaVisualizer::~WorkingAreaVisualizer() = default;

void WorkingAreaVisualizer::start(QFlags<EStartReason> i_reason)
{
    cStation::start(i_reason);
    if (!i_reason.testFlag(StartReasonRestartData))
        return;
    m_paramsReceived = false;
    // The next image then removes shading left from the previous data, since with an empty area no
    // new polygons follow the delete.
    m_redraw = true;
    m_workingArea.clear();
    emit sigEnableButton(false);
}

QVector<c2DPoint<int>> WorkingAreaVisualizer::computeWorkingArea(const sIP_ElevationMap_Params_t& i_elevation,
                                                                 const sIP_CoordTrafo_Params_t& i_area,
                                                                 StereoCalibration_flt& io_calibration,
                                                                 bool i_valuesFilePresent)
{
    // The square of the elevation map around the floor point seen at the
    // principal point; 65535 x 65535 does not fit an int.
    const float d = float((qint64(i_elevation.cellSizeX) * qint64(i_elevation.gridWidth)) / 2);
    TRVX_Vec3 p;
    if (!io_calibration.pixelToWorld(TRVX_Vec2{io_calibration.intrinsics.cx, io_calibration.intrinsics.cy}, p))
        return {};
    // d is half the side of the square in whole numbers: 20 x 301 gives 6020, so 3010. The corner
    // order is the one c, sx and sy follow too, so index i means the same corner throughout.
    const TRVX_Vec3 e[4] = {{p.x - d, p.y - d, p.z}, {p.x - d, p.y + d, p.z}, {p.x + d, p.y + d, p.z},
                            {p.x + d, p.y - d, p.z}};

    // The area of interest seen at a height above the floor, moved by a
    // margin: outwards with a values file beside the video, inwards without.
    const float heightConstant = i_valuesFilePresent ? 1300.0f : float(i_elevation.elevOffset);
    const float margin = i_valuesFilePresent ? 200.0f : -100.0f;
    const TRVX_Vec2 c[4] = {{float(i_area.areaLeft), float(i_area.areaTop)},
                            {float(i_area.areaLeft), float(i_area.areaBottom)},
                            {float(i_area.areaRight), float(i_area.areaBottom)},
                            {float(i_area.areaRight), float(i_area.areaTop)}};
    const float h = io_calibration.mounting.mountingHeight;
    // Lowering the mounting height makes pixelToWorld meet a plane above the floor: with h 3000
    // and a values file, it works with a height of 1700.
    io_calibration.setMountingHeight(h - heightConstant);
    TRVX_Vec3 w[4];
    bool seen = true;
    for (int i = 0; i < 4 && seen; ++i)
        seen = io_calibration.pixelToWorld(c[i], w[i]);
    // Restored before the failure check, because io_calibration belongs to the caller and the
    // projections below need the pose of the real height.
    io_calibration.setMountingHeight(h);
    if (!seen)
        return {};
    const float sx[4] = {-1, -1, 1, 1};
    const float sy[4] = {-1, 1, 1, -1};
    TRVX_Vec2 ep[4], wp[4];
    for (int i = 0; i < 4; ++i) {
        // The signs turn a positive margin outwards: corner 0 at (-1000, -800) becomes (-1200,
        // -1000) with 200 and (-900, -700) with -100.
        w[i] = TRVX_Vec3{w[i].x + sx[i] * margin, w[i].y + sy[i] * margin, h};
        TRVX_ProjectToPixel(e[i], ep[i], io_calibration.pose, io_calibration.intrinsics);
        TRVX_ProjectToPixel(w[i], wp[i], io_calibration.pose, io_calibration.intrinsics);
    }

    // Corner by corner the tighter of the two.
    QVector<c2DPoint<int>> area(4);
    // Left corners take the larger x, right ones the smaller; top corners take the larger y,
    // bottom ones the smaller. If corner 0 is (50, 30) from the elevation map and (80, 20) from
    // the area of interest, the result is (80, 30). A failing corner stops the chain with area
    // partly filled, so the whole result is dropped.
    const bool inFrame = cornerPixel(std::max(ep[0].x, wp[0].x), std::max(ep[0].y, wp[0].y), area[0]) &&
                         cornerPixel(std::max(ep[1].x, wp[1].x), std::min(ep[1].y, wp[1].y), area[1]) &&
                         cornerPixel(std::min(ep[2].x, wp[2].x), std::min(ep[2].y, wp[2].y), area[2]) &&
                         cornerPixel(std::min(ep[3].x, wp[3].x), std::max(ep[3].y, wp[3].y), area[3]);
    if (!inFrame)
        return {};
    return area;
}

void WorkingAreaVisualizer::updateWorkingArea()
{
    m_workingArea = computeWorkingArea(m_elevation, m_area, m_calibration, m_valuesFilePresent);
    // The empty result has already replaced the former area, so a failed calculation also removes
    // the shading at the next redraw.
    if (m_workingArea.isEmpty()) {
        trace(kvarscope::ETrace::WorkingAreaVisualizerError, QStringLiteral("Could not compute working area"));
        return;
    }
    trace(kvarscope::ETrace::WorkingAreaVisualizerDebug, QStringLiteral("Working Area: "));
    for (const c2DPoint<int>& corner : qAsConst(m_workingArea))
        trace(kvarscope::ETrace::WorkingAreaVisualizerDebug, QStringLiteral("(") + QString::number(corner.getX()) +
                                                                 QStringLiteral(",") + QString::number(corner.getY()) +
                                                                 QStringLiteral(")"));
}

void WorkingAreaVisualizer::processAreaParams()
{
    const auto* elevation = m_paramsGroup.getBuffer<0>();
    const auto* area = m_paramsGroup.getBuffer<1>();
    m_elevation = elevation ? elevation->getValue() : sIP_ElevationMap_Params_t();
    m_area = area ? area->getValue() : sIP_CoordTrafo_Params_t();
    m_paramsReceived = true;
    emit sigEnableButton(true);
}

void WorkingAreaVisualizer::processAreaCalib(cBufferT<StereoCalibration_flt>* i_buffer)
{
    m_calibration = i_buffer->getValue();
    if (m_paramsReceived)
        updateWorkingArea();
    m_redraw = true;
}

void WorkingAreaVisualizer::processAreaImage(cBufferT<cImg>*)
{
    if (!m_redraw)
        return;
    const cBufferStamp stamp = m_imgGroup.getStamp();
    const QString layer = QString::fromLatin1(kLayer);
    // Deleting the layer first keeps polygons from piling up, and it is also what clears the
    // shading when it is switched off or the area is empty.
    m_viscom.send(QExplicitlySharedDataPointer<cViscom>(new cDeleteViscom(layer)), stamp);
    if (m_showArea && m_workingArea.size() == 4) {
        const c2DPoint<int>& q0 = m_workingArea[0];
        const c2DPoint<int>& q1 = m_workingArea[1];
        const c2DPoint<int>& q2 = m_workingArea[2];
        const c2DPoint<int>& q3 = m_workingArea[3];
        // The outer corners lie on the frame's edge at 640 and 480, one beyond the largest pixel
        // of a working-area corner. The two polygons below meet along the lines from the bottom
        // frame corners to q1 and q2, so the translucent red is not laid on twice there.
        const c2DPoint<int> topLeft(0, 0), topRight(kFrameWidth, 0), bottomRight(kFrameWidth, kFrameHeight),
            bottomLeft(0, kFrameHeight);
        // Above and beside the area, then below it.
        const cPolygon<int> shades[2] = {
            {topLeft, topRight, bottomRight, q2, q3, q0, q1, bottomLeft, topLeft},
            {bottomLeft, q1, q2, bottomRight, bottomLeft},
        };
        for (const cPolygon<int>& shade : shades) {
            auto* polygon = new cPolygonViscomT<int>(shade, layer, QPen(Qt::NoPen), shadingBrush(), 0);
            polygon->setAntialiasing(true);
            m_viscom.send(QExplicitlySharedDataPointer<cViscom>(polygon), stamp);
        }
    }
    m_redraw = false;
}

void WorkingAreaVisualizer::processAreaFilenames(cBufferT<cVectorObj>* i_buffer)
{
    // Cleared first so that a list without a usable video path leaves the flag false;
    // computeWorkingArea then uses elevOffset and the inward margin.
    m_valuesFilePresent = false;
    QString video;
    if (!kvarscope::findVideoPath(i_buffer->getValue(), QStringLiteral("filenames"),
                                  kvarscope::tracer(kvarscope::ETrace::WorkingAreaVisualizerError), video))
        return;
    QDir folder = QFileInfo(video).absoluteDir();
    kvarscope::findParameterFolder(video, kvarscope::defaultParameterFolderSuffix(), folder);
    // Only its presence counts; the file is not read.
    m_valuesFilePresent =
        folder.exists() && QFileInfo(folder.absolutePath() + QStringLiteral("/ip_zonemonitoring_values.xml")).exists();
}

void WorkingAreaVisualizer::processAreaMsfMode(cBufferT<cMapObj>* i_buffer)
{
    // Leaving the fusion mode must not enable the button before parameters have arrived, hence the
    // second condition.
    emit sigEnableButton(!kvarscope::isFusionModeActive(i_buffer->getValue()) && m_paramsReceived);
}

void WorkingAreaVisualizer::toggleWA()
{
    // The checked state is stored before m_redraw is raised, so a handler that sees the flag also
    // sees the new state.
    kvarscope::storeCheckedState(kAction, m_showArea);
    m_redraw = true;
    kvarscope::repeatFrameUnlessPlaying();
}

void WorkingAreaVisualizer::onEnableButton(bool i_enable)
{
    kvarscope::setActionEnabled(kAction, i_enable);
}
