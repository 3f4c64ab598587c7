#pragma once
// "KVAR/FloorAreaVisualizer": the sensor's floor area of interest over the
// camera frames, from the area parameters or, for sensors that work on the
// floor map, from the map's outline, and on request the floor map itself
// coloured by height. Two main-window buttons switch the drawings.

#include "kvarscope/kvarscope_export.h"

#include "kvarscope/geometry/StereoCalibration_flt.h"
#include "kvarscope/paramio/paramRecords.h"

#include "viewcore/cViscomPort.h"

#include "basecore/cMapObj.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <array>
#include <atomic>

class KVARSCOPE_EXPORT FloorAreaVisualizerStation : public cStation
{
    Q_OBJECT

public:
    static constexpr quint32 kMaxPoints = 20;
    static constexpr int kImageWidth = 640;
    static constexpr int kImageHeight = 480;
    static constexpr int kColourCount = 4095;
    // Red, green, blue of each height; entry 0 is black.
    using ColourTable = std::array<std::array<quint8, 3>, kColourCount>;

    FloorAreaVisualizerStation();
    ~FloorAreaVisualizerStation() override;

    // A start after an error or the end of the data forgets both inputs.
    void start(QFlags<EStartReason> i_reason) override;

    static const ColourTable& colourTable();
    // A 640 x 480 height map into RGBA bytes (alpha 180); 0 stays clear.
    static void colourFloorMap(const quint16* i_heights, cImg& io_rgba);

    // For the tests.
    quint32 getPointCount() const { return m_pointCount; }
    const sParamPoint_t* getPoints() const { return m_points.data(); }
    bool isAreaFromOutline() const { return m_areaFromOutline; }
    bool isFloorMapReceived() const { return m_floorMapReceived; }
    bool isParamsReceived() const { return m_paramsReceived; }

signals:
    void sigEnableButton(bool i_enable);
    void sigEnableFloorMap(bool i_enable);

public slots:
    void toggleFA();
    void toggleFloorMap();
    void onEnableButton(bool i_enable);
    void onEnableFloorMap(bool i_enable);

private:
    void processAreaParams();
    void processFloorMap();
    void processImage();
    void processMode();

    void drawAreaFromParams(const cBufferStamp& i_stamp);
    void drawAreaFromOutline(const cBufferStamp& i_stamp);
    void drawFloorMapImage(const cBufferStamp& i_stamp);
    void send(cViscom* i_viscom, const cBufferStamp& i_stamp);

    cPortGroup<QMap<QString, QVariant>> m_areaGroup;
    cPortGroup<StereoCalibration_flt, cImg> m_floorMapGroup;
    cPortGroup<cImg> m_imgGroup;
    cPortGroup<cMapObj, cMapObj> m_modeGroup;
    cOPort<QExplicitlySharedDataPointer<cViscom>> m_viscom;

    // Kept as parameters; the colour scale uses its own 1900 and 3000.
    quint32 m_minDepth = 1900;
    quint32 m_maxDepth = 3000;

    quint32 m_pointCount = 0;
    std::array<sParamPoint_t, kMaxPoints> m_points{};
    cImg m_floorMap;
    StereoCalibration_flt m_calibration;

    std::atomic<bool> m_paramsReceived{false};
    std::atomic<bool> m_floorMapReceived{false};
    // Written by the slots on the GUI thread, read by the draw handler.
    std::atomic<bool> m_redrawPending{true};
    std::atomic<bool> m_areaShown{false};
    std::atomic<bool> m_floorMapShown{false};
    std::atomic<bool> m_areaFromOutline{false};
};
