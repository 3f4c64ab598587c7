#pragma once
// Builds the camera-geometry record of the sensor from its calibration
// parameter sets. "calib_new" always carries the first coordinate mode's
// record; "calib_f32" the record of the mode the tracked-object messages
// report, once that mode is known.

#include "kvarscope/TrackedObjectList.h"
#include "kvarscope/geometry/StereoCalibration_flt.h"
#include "kvarscope/kvarscope_export.h"
#include "kvarscope/sensorParamRecords.h"

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

class KVARSCOPE_EXPORT CreateCalibStation : public cStation
{
public:
    CreateCalibStation();
    ~CreateCalibStation() override;

    // A first start, or one after an error or the end of the data, forgets
    // the mode and the parameters.
    void start(QFlags<EStartReason> i_reason) override;

private:
    void processMode(cBufferT<TrackedObjectList>* i_list);
    void processParams();
    // The record of the known mode on "calib_f32".
    void sendModeRecord();
    bool build(StereoCalibration_flt& o_record, bool i_secondMode) const;

    cPortGroup<TrackedObjectList> m_modeGroup{this, &CreateCalibStation::processMode, "trackedObjList"};
    cPortGroup<s_INTERN_RELATIVE_CALIB_t, sIP_ExtCalib_Params_t, sIP_ElevationMap_Params_t> m_paramGroup{
        this, &CreateCalibStation::processParams, "internalParams", "externalParams", "elevGridParams"};
    cOPort<StereoCalibration_flt> m_calibF32{this, QStringLiteral("calib_f32"), 50000};
    cOPort<StereoCalibration_flt> m_calibNew{this, QStringLiteral("calib_new"), 50000};

    s_INTERN_RELATIVE_CALIB_t m_internalParams;
    sIP_ExtCalib_Params_t m_mounting;
    TRVX_FloorGrid m_grid;
    cBufferStamp m_paramStamp;
    bool m_paramsReceived = false;
    qint32 m_coordinateMode = 0;
};
