#pragma once
// "KVAR/WorkingAreaVisualizer": shades in translucent red what the sensor
// does not evaluate. The working area is an image quadrilateral combined
// corner by corner from the square of the elevation map and the area of
// interest of the coordinate transformation, both seen through the
// calibration. The "actionToggleWA" button switches the shading; it is
// enabled while parameters are present and the fusion mode is off.

#include "kvarscope/kvarscope_export.h"

#include "kvarscope/geometry/StereoCalibration_flt.h"
#include "kvarscope/paramio/paramRecords.h"

#include "viewcore/cViscomPort.h"

#include "basecore/c2DPoint.h"
#include "basecore/cMapObj.h"
#include "basecore/cVectorObj.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"

#include <QVector>

#include <atomic>

class KVARSCOPE_EXPORT WorkingAreaVisualizer : public cStation
{
    Q_OBJECT

public:
    WorkingAreaVisualizer();
    ~WorkingAreaVisualizer() override;

    // A first start, or one after an error or the end of the data, forgets
    // the parameters and the area and disables the button.
    void start(QFlags<EStartReason> i_reason) override;

    // The four corners (top-left, bottom-left, bottom-right, top-right) of
    // the area inside the 640 x 480 frame; empty when the geometry has no
    // answer (a viewing ray parallel to the floor, a corner that is not a
    // number). io_calibration's pose is rebuilt from its mounting on the way.
    static QVector<c2DPoint<int>> computeWorkingArea(const sIP_ElevationMap_Params_t& i_elevation,
                                                     const sIP_CoordTrafo_Params_t& i_area,
                                                     StereoCalibration_flt& io_calibration, bool i_valuesFilePresent);

    // For the tests.
    const QVector<c2DPoint<int>>& getWorkingArea() const { return m_workingArea; }
    bool isValuesFilePresent() const { return m_valuesFilePresent; }
    bool isParamsReceived() const { return m_paramsReceived; }

signals:
    void sigEnableButton(bool i_enable);

public slots:
    void toggleWA();
    void onEnableButton(bool i_enable);

private:
    void processAreaParams();
    void processAreaCalib(cBufferT<StereoCalibration_flt>* i_buffer);
    void processAreaImage(cBufferT<cImg>* i_buffer);
    void processAreaFilenames(cBufferT<cVectorObj>* i_buffer);
    void processAreaMsfMode(cBufferT<cMapObj>* i_buffer);
    void updateWorkingArea();

    cPortGroup<sIP_ElevationMap_Params_t, sIP_CoordTrafo_Params_t> m_paramsGroup;
    cPortGroup<StereoCalibration_flt> m_calibGroup;
    cPortGroup<cImg> m_imgGroup;
    cPortGroup<cVectorObj> m_filenamesGroup;
    cPortGroup<cMapObj> m_msfModeGroup;
    cOPort<QExplicitlySharedDataPointer<cViscom>> m_viscom;

    sIP_ElevationMap_Params_t m_elevation;
    sIP_CoordTrafo_Params_t m_area;
    StereoCalibration_flt m_calibration;
    QVector<c2DPoint<int>> m_workingArea;
    bool m_paramsReceived = false;
    bool m_valuesFilePresent = false;
    // Written by the slot on the GUI thread, read by the image handler.
    std::atomic<bool> m_redraw{true};
    std::atomic<bool> m_showArea{false};
};
