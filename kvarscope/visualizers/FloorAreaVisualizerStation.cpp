/*
 * Draws the floor area and the coloured floor map as overlays on one layer. The input handlers
 * store area points, floor map and calibration, and processMode chooses whether the area comes
 * from the points or from the map's outline. The toggles set m_redrawPending; processImage then
 * clears the layer, draws what is switched on and resets the flag, so the frames in between send
 * nothing. Button changes go through signals to slots, because handlers may run outside the GUI
 * thread.
 */
#include "kvarscope/visualizers/FloorAreaVisualizerStation.h"

#include "kvarscope/geometry/TRVX_CameraModel.h"
#include "kvarscope/geometry/TRVX_Contour.h"
#include "kvarscope/geometry/TRVX_DepthMap.h"
#include "kvarscope/geometry/TRVX_Image.h"
#include "kvarscope/kvarscopeLibrary.h"
#include "kvarscope/visualizers/displayToggle.h"
#include "kvarscope/visualizers/floorMapRows.h"

#include "viewcore/cCircleViscomT.h"
#include "viewcore/cDeleteViscom.h"
#include "viewcore/cImageViscom.h"
#include "viewcore/cMainWindow.h"
#include "viewcore/cPolygonViscomT.h"

#include "basecore/cCircle.h"
#include "basecore/cPolygon.h"
#include "basecore/cRect.h"
#include "basecore/cTracer.h"

#include "flowcore/cPortGroup_impl.h"

#include <QAction>
#include <QBrush>
#include <QColor>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const char* const kAreaAction = "actionToggleFA";
const char* const kFloorMapAction = "actionToggleFloorMap";
const char* const kLayer = "FloorAreaVis";

void traceError(const QString& i_text)
{
    cTracer& error = kvarscope::tracer(kvarscope::ETrace::FloorAreaVisualizerError);
    error << i_text;
    error.endMessage(__FILE__, __LINE__);
}

// Shared by every instance; made once, so no instance writes them while
// another draws.
struct FloorAreaResources
{
    QPen areaPen{QBrush(QColor(255, 175, 0, 255)), 3};
    QPen vertexPen{QBrush(QColor(QStringLiteral("Black"))), 2};
    QBrush vertexBrush{QColor(255, 175, 0, 255), Qt::SolidPattern};
};

const FloorAreaResources& resources()
{
    static const FloorAreaResources shared;
    return shared;
}

// The one-channel 16-bit map's pixels, rows packed.
std::vector<quint16> packedPixels(const cImg& i_map)
{
    const unsigned width = i_map.getWidth(), height = i_map.getHeight();
    std::vector<quint16> pixels(std::size_t(width) * height);
    for (unsigned y = 0; y < height; ++y) {
        // Copied row by row because the image's rows may be padded, while the users of the result
        // compute an index as y * width + x.
        const quint16* row = i_map.getConstPixel<quint16>(0, y);
        std::copy(row, row + width, pixels.begin() + std::ptrdiff_t(y) * width);
    }
    return pixels;
}

// Reads a key as a number or, failing that, as a flag turned into 1 or 0. When neither works,
// o_value is 0 and the failure is traced, so a caller may use the value without checking the
// result.
bool readModeKey(const cMapObj& i_map, const char* i_key, unsigned int& o_value)
{
    if (i_map.getValue<unsigned int>(o_value, QString::fromLatin1(i_key)))
        return true;
    bool flag = false;
    if (i_map.getValue<bool>(flag, QString::fromLatin1(i_key))) {
        o_value = flag ? 1u : 0u;
        return true;
    }
    o_value = 0;
    traceError(QStringLiteral("Could not receive key '") + QString::fromLatin1(i_key) +
               QStringLiteral("' from map ") + i_map.toString(false));
    return false;
}

} // namespace

FloorAreaVisualizerStation::FloorAreaVisualizerStation()
    : m_areaGroup(this, &FloorAreaVisualizerStation::processAreaParams, "elevMapAoi")
    , m_floorMapGroup(this, &FloorAreaVisualizerStation::processFloorMap, "calib", "floorMap")
    , m_imgGroup(this, &FloorAreaVisualizerStation::processImage, "img")
    , m_modeGroup(this, &FloorAreaVisualizerStation::processMode, "version", "msfModeInfo")
    , m_viscom(this, QStringLiteral("viscom"), 50000)
{
    // Builds the shared pens and brushes during construction, before a handler of this station
    // needs them.
    resources();
    m_areaGroup.registerOutPorts({});
    m_floorMapGroup.registerOutPorts({});
    m_imgGroup.registerOutPorts({&m_viscom});
    m_modeGroup.registerOutPorts({});
    getParams()[QStringLiteral("FloorMapMinDepth")].setRefData(m_minDepth, cObj::ObjFlagNone);
    getParams()[QStringLiteral("FloorMapMaxDepth")].setRefData(m_maxDepth, cObj::ObjFlagNone);

    // Both buttons wait for data, but in different ways: the area button is visible and disabled,
    // the floor map button is hidden altogether.
    if (kvarscope::setUpToggleAction(kAreaAction, this, "toggleFA()", false))
        kvarscope::setActionEnabled(kAreaAction, false);
    connect(this, &FloorAreaVisualizerStation::sigEnableButton, this, &FloorAreaVisualizerStation::onEnableButton);
    if (QAction* floorMap = kvarscope::setUpToggleAction(kFloorMapAction, this, "toggleFloorMap()", m_floorMapShown))
        floorMap->setVisible(false);
    connect(this, &FloorAreaVisualizerStation::sigEnableFloorMap, this,
            &FloorAreaVisualizerStation::onEnableFloorMap);
}

FloorAreaVisualizerStation::~FloorAreaVisualizerStation() = default;

void FloorAreaVisualizerStation::start(QFlags<EStartReason> i_reason)
{
    cStation::start(i_reason);
    // Other start reasons keep the received inputs, so a drawing can go on with them.
    if (!i_reason.testFlag(StartReasonRestartData))
        return;
    m_paramsReceived = false;
    m_floorMapReceived = false;
    m_redrawPending = true;
    emit sigEnableButton(false);
}

void FloorAreaVisualizerStation::toggleFA()
{
    // The new state is stored before the redraw request and the repeated frame, so that frame
    // draws with it. Both toggles share the one request flag, because clearing the layer removes
    // both drawings and both must be built again.
    kvarscope::storeCheckedState(kAreaAction, m_areaShown);
    m_redrawPending = true;
    kvarscope::repeatFrameUnlessPlaying();
}

void FloorAreaVisualizerStation::toggleFloorMap()
{
    kvarscope::storeCheckedState(kFloorMapAction, m_floorMapShown);
    m_redrawPending = true;
    kvarscope::repeatFrameUnlessPlaying();
}

void FloorAreaVisualizerStation::onEnableButton(bool i_enable)
{
    kvarscope::setActionEnabled(kAreaAction, i_enable);
}

void FloorAreaVisualizerStation::onEnableFloorMap(bool i_enable)
{
    // Only the visibility changes here; the action's checked state and m_floorMapShown stay as
    // they were. A main window without this action is tolerated.
    if (QAction* action = kvarscope::mainWindowAction(kFloorMapAction))
        action->setVisible(i_enable);
}

void FloorAreaVisualizerStation::processAreaParams()
{
    const auto* buffer = m_areaGroup.getBuffer<0>();
    // A missing buffer or key yields an empty map, which ends as a count of 0 instead of an error.
    const QVariantMap root = buffer ? buffer->getValue() : QVariantMap();
    const QVariantMap params = root.value(QStringLiteral("IP_ElevMapAoi_Params")).toMap();
    // The record holds 20 points.
    m_pointCount = std::min(params.value(QStringLiteral("Count")).toUInt(), kMaxPoints);
    const QVariantMap list = params.value(QStringLiteral("PointList")).toMap();
    for (quint32 i = 0; i < m_pointCount; ++i) {
        // The keys count from 1 and the array from 0, so "Point1" fills m_points[0]. A point
        // missing from the list becomes (0, 0).
        const QVariantMap point = list.value(QStringLiteral("Point") + QString::number(i + 1)).toMap();
        m_points[i].x = quint16(point.value(QStringLiteral("X")).toUInt());
        m_points[i].y = quint16(point.value(QStringLiteral("Y")).toUInt());
    }
    m_paramsReceived = true;
    emit sigEnableButton(true);
}

void FloorAreaVisualizerStation::processFloorMap()
{
    const auto* calib = m_floorMapGroup.getBuffer<0>();
    const auto* map = m_floorMapGroup.getBuffer<1>();
    if (map) {
        const cImg& floorMap = map->getValue();
        const cImgType* type = floorMap.getImgType();
        // The outline and the depth map read the pixels as 16-bit heights.
        if (!type || type->getTypeId() != cImgType::UInt16 || floorMap.getNumChannels() != 1) {
            traceError(QStringLiteral("Floor map must be a 16-bit image with one channel"));
            // Leaves before the calibration is stored, so a rejected map changes nothing: the
            // earlier map stays paired with its own calibration.
            return;
        }
        m_floorMap = floorMap;
    }
    if (calib)
        m_calibration = calib->getValue();
    m_floorMapReceived = true;
    emit sigEnableButton(true);
    emit sigEnableFloorMap(true);
}

void FloorAreaVisualizerStation::processMode()
{
    const auto* version = m_modeGroup.getBuffer<0>();
    const auto* msfInfo = m_modeGroup.getBuffer<1>();
    bool msf = false;
    // A missing buffer or unreadable key counts as fusion mode being off.
    if (!msfInfo || !msfInfo->getValue().getValue<bool>(msf, QStringLiteral("MSFMode_Active")))
        msf = false;
    const cMapObj versionMap = version ? version->getValue() : cMapObj();
    unsigned int rs = 0, fw = 0;
    // Without a version buffer both reads give 0, which leads to the fw < 2 branch and the area
    // parameters.
    readModeKey(versionMap, "isRSMode", rs);
    readModeKey(versionMap, "FW_Major", fw);
    // Keeps the low 16 bits, so 0x10002 counts as 2.
    fw &= 0xFFFFu;
    // Picks the area's source. A set isRSMode uses the parameters whatever the firmware, and here
    // an active fusion mode disables the button. Otherwise FW_Major 1 uses the parameters and 2 or
    // more the floor map's outline. The floor map button is offered just in the outline case, and
    // there once a map has been received.
    if (rs != 0) {
        m_areaFromOutline = false;
        emit sigEnableFloorMap(false);
        emit sigEnableButton(!msf && m_paramsReceived);
    } else if (fw < 2) {
        m_areaFromOutline = false;
        emit sigEnableFloorMap(false);
        emit sigEnableButton(m_paramsReceived);
    } else {
        m_areaFromOutline = true;
        emit sigEnableButton(m_floorMapReceived);
        emit sigEnableFloorMap(m_floorMapReceived);
    }
}

// Takes over the object: i_viscom must be newly allocated and not deleted by the caller. Callers
// finish setting it up before they pass it in.
void FloorAreaVisualizerStation::send(cViscom* i_viscom, const cBufferStamp& i_stamp)
{
    m_viscom.send(QExplicitlySharedDataPointer<cViscom>(i_viscom), i_stamp);
}

void FloorAreaVisualizerStation::processImage()
{
    if (!m_redrawPending)
        return;
    const cBufferStamp stamp = m_imgGroup.getStamp();
    // Everything drawn below uses this layer, so one delete clears it all; sent any later, it
    // would remove the new items too.
    send(new cDeleteViscom(QString::fromLatin1(kLayer)), stamp);
    if (m_areaShown) {
        if (!m_areaFromOutline) {
            if (m_paramsReceived)
                drawAreaFromParams(stamp);
            else
                traceError(QStringLiteral("Could not draw Floor AOI because parameter is missing!"));
        } else if (m_floorMapReceived) {
            drawAreaFromOutline(stamp);
        } else {
            traceError(QStringLiteral("Could not draw Floor AOI because floormap is missing!"));
        }
    }
    if (m_floorMapShown) {
        if (m_floorMapReceived)
            drawFloorMapImage(stamp);
        else
            traceError(QStringLiteral("Could not draw floor map because parameters are missing!"));
    }
    // Cleared even when an input was missing, so the error is traced once for each redraw request
    // and not with every frame.
    m_redrawPending = false;
}

void FloorAreaVisualizerStation::drawAreaFromParams(const cBufferStamp& i_stamp)
{
    const QString layer = QString::fromLatin1(kLayer);
    const FloorAreaResources& shared = resources();
    QVector<c2DPoint<int>> points;
    // The stored points are used directly as image coordinates, without the calibration. With no
    // points, an empty polygon is sent and no vertex marks.
    for (quint32 i = 0; i < m_pointCount; ++i)
        points.append(c2DPoint<int>(m_points[i].x, m_points[i].y));
    auto* polygon = new cPolygonViscomT<int>(cPolygon<int>(points), layer, shared.areaPen, QBrush(Qt::NoBrush), 0);
    polygon->setAntialiasing(true);
    polygon->setZValue(0);
    send(polygon, i_stamp);
    for (const c2DPoint<int>& point : points) {
        auto* vertex = new cCircleViscomT<int>(cCircle<int>(point.getX(), point.getY(), 8), layer, shared.vertexPen,
                                               shared.vertexBrush, 0);
        vertex->setAntialiasing(true);
        vertex->setZValue(0);
        send(vertex, i_stamp);
    }
}

void FloorAreaVisualizerStation::drawAreaFromOutline(const cBufferStamp& i_stamp)
{
    const int width = int(m_floorMap.getWidth()), height = int(m_floorMap.getHeight());
    std::vector<quint16> pixels = packedPixels(m_floorMap);
    TRVX_Image image;
    // The image is set up on the vector's own memory, so pixels must stay alive and keep its size
    // until the trace is done.
    TRVX_InitImage(&image, width, height, TRVX_U16, pixels.data());
    // The bound the trace may reach.
    std::vector<TRVX_Point2> room(std::size_t(width) * std::size_t(height) + 1);
    TRVX_Contour contour;
    contour.points = room.data();
    if (!TRVX_FindContour(&image, &contour)) {
        traceError(QStringLiteral("Failed finding contour in floor map image"));
        return;
    }
    QVector<c2DPoint<int>> kept;
    for (uint32_t i = 0; i < contour.count; ++i) {
        const TRVX_Point2& p = room[i];
        // The map's value at the outline point is its height, which gridToPixel needs besides the
        // cell to find the image position.
        const float value = float(pixels[std::size_t(p.y) * std::size_t(width) + std::size_t(p.x)]);
        TRVX_Vec2 pixel;
        TRVX_Vec2 cell;
        cell.x = float(p.x);
        cell.y = float(p.y);
        if (!m_calibration.gridToPixel(cell, value, pixel))
            continue;
        // Also drops a non-finite result.
        if (pixel.x >= 0.0f && pixel.x <= 639.0f && pixel.y >= 0.0f && pixel.y <= 479.0f)
            kept.append(c2DPoint<int>(int(pixel.x), int(pixel.y)));
    }
    auto* polygon = new cPolygonViscomT<int>(cPolygon<int>(kept), QString::fromLatin1(kLayer), resources().areaPen,
                                             QBrush(Qt::NoBrush), 0);
    polygon->setAntialiasing(true);
    polygon->setZValue(2.0);
    send(polygon, i_stamp);
}

const FloorAreaVisualizerStation::ColourTable& FloorAreaVisualizerStation::colourTable()
{
    // Computed on the first call and shared afterwards; C++ makes the initialization of a local
    // static happen once, even with several threads.
    static const ColourTable table = [] {
        ColourTable colours{};
        // Starts at 1 so that entry 0 keeps the black of the zero initialization.
        for (int c = 1; c < kColourCount; ++c) {
            double hue = 0.0, value = 1.0;
            if (c <= 1900) {
                hue = 0.8055556;
            } else if (c < 3000) {
                // The hue runs on from the fixed one below: 1901 gives -0.1937, wrapped to 0.8063,
                // close to 0.8056. At 2450 it is 0.2153, and at 2999 it reaches 0.6243, close to
                // the 0.625 used from 3000 on.
                hue = (c - 1900) / 1100.0 * 0.8194444 - 0.19444445;
                // QColor takes hues from 0 to 1, so the negative results, which occur up to 2161,
                // are moved round the colour circle by one turn.
                if (hue < 0.0)
                    hue += 1.0;
                else if (hue > 1.0)
                    hue -= 1.0;
                // Darkens slightly with height, from almost 1.0 at 1901 through 0.9 at 2450 to
                // about 0.8 at 2999.
                value = std::min(1.0, (3000 - c) / 1100.0 * 0.2 + 0.8);
            } else {
                hue = 0.625;
                // Falls from 0.6 at 3000 to about 0.003 at 4094. The table ends before 4100, where
                // the value would reach 0, so it stays positive.
                value = (4100 - c) * 0.6 / 1100.0;
            }
            const QColor colour = QColor::fromHsvF(hue, 1.0, value, 1.0);
            colours[std::size_t(c)] = {quint8(colour.red()), quint8(colour.green()), quint8(colour.blue())};
        }
        return colours;
    }();
    return table;
}

void FloorAreaVisualizerStation::colourFloorMap(const quint16* i_heights, cImg& io_rgba)
{
    // The row function is chosen once for the whole image by what the processor supports; the
    // three share one signature.
    const auto row = floorMapRows::hasAvx512() ? floorMapRows::colourRowAvx512
                     : floorMapRows::hasAvx2() ? floorMapRows::colourRowAvx2
                                               : floorMapRows::colourRow;
    for (int y = 0; y < kImageHeight; ++y)
        row(i_heights + std::size_t(y) * kImageWidth, io_rgba.getLine<quint32>(unsigned(y)), kImageWidth);
}

void FloorAreaVisualizerStation::drawFloorMapImage(const cBufferStamp& i_stamp)
{
    TRVX_CameraModel model;
    // The camera model is built anew for each drawing, so it matches the calibration stored at
    // that time.
    TRVX_SetupCameraModel(model, m_calibration.internal, m_calibration.mounting, m_calibration.grid);
    std::vector<quint16> sparsePixels = packedPixels(m_floorMap);
    TRVX_Image sparse;
    TRVX_InitImage(&sparse, int(m_floorMap.getWidth()), int(m_floorMap.getHeight()), TRVX_U16, sparsePixels.data());
    // Starts at 0, the height that is coloured clear, so pixels the depth map does not fill let
    // the camera frame show through.
    std::vector<quint16> densePixels(std::size_t(kImageWidth) * kImageHeight, 0);
    TRVX_Image dense;
    TRVX_InitImage(&dense, kImageWidth, kImageHeight, TRVX_U16, densePixels.data());
    const int rc = TRVX_CreateDepthMap(&sparse, &model, &dense, nullptr);
    // On an error nothing is sent for the floor map; an area drawn earlier in the same pass stays.
    if (rc != 0) {
        traceError(QStringLiteral("TRVX_CreateDepthMap() returned ERROR = ") + QString::number(rc));
        return;
    }
    // A new image for each drawing, so the pixels of one already sent are not written again.
    cImg colours(cImgType::RGB32, kImageWidth, kImageHeight, 1);
    colourFloorMap(densePixels.data(), colours);
    send(new cImageViscom(colours, QString::fromLatin1(kLayer), cRect<double>(0, 0, 0, 0), 0), i_stamp);
}
