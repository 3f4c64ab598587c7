/*
 * Turns the sensor's parameter sets and its coordinate mode into stereo calibration records.
 * Parameters and mode arrive through separate port groups and in either order: whichever comes
 * second triggers the first record on m_calibF32, and each later parameter set renews it.
 * m_calibNew depends on the parameters alone. A record that cannot be built is traced and not
 * sent.
 */
#include "kvarscope/CreateCalibStation.h"

#include "basecore/cTracer.h"

#include "flowcore/cPortGroup_impl.h"

CreateCalibStation::CreateCalibStation()
{
    // m_calibF32 belongs to both groups because a parameter set and a mode message can each cause
    // a send on it.
    m_paramGroup.registerOutPorts({&m_calibF32, &m_calibNew});
    m_modeGroup.registerOutPorts({&m_calibF32});
}

CreateCalibStation::~CreateCalibStation() = default;

void CreateCalibStation::start(QFlags<EStartReason> i_reason)
{
    cStation::start(i_reason);
    if (i_reason & StartReasonRestartData) {
        m_coordinateMode = 0;
        m_paramsReceived = false;
    }
}

bool CreateCalibStation::build(StereoCalibration_flt& o_record, bool i_secondMode) const
{
    if (makeStereoCalibration(o_record, m_internalParams, m_mounting, m_grid, i_secondMode))
        return true;
    cTracer::cerr << "Floor plane not visible for mounting angles " << m_mounting.mountingAngle1 << ", "
                  << m_mounting.mountingAngle2;
    cTracer::cerr.endMessage(__FILE__, __LINE__);
    return false;
}

void CreateCalibStation::sendModeRecord()
{
    StereoCalibration_flt record;
    // Only mode 2 selects the second form; another nonzero mode, such as 1, builds the first.
    if (build(record, m_coordinateMode == 2))
        m_calibF32.send(record, m_paramStamp);
}

void CreateCalibStation::processParams()
{
    // An input the set lacks keeps its last value.
    if (const auto* internal = m_paramGroup.getBuffer<0>())
        m_internalParams = internal->getValue();
    if (const auto* external = m_paramGroup.getBuffer<1>())
        m_mounting = external->getValue();
    if (const auto* elevation = m_paramGroup.getBuffer<2>()) {
        const sIP_ElevationMap_Params_t& map = elevation->getValue();
        m_grid.columns = map.gridWidth;
        m_grid.rows = map.gridHeight;
        m_grid.cellWidth = map.cellSizeX;
        m_grid.cellHeight = map.cellSizeY;
    }
    // Stored before sendModeRecord runs, which sends with this stamp both here and later from
    // processMode.
    m_paramStamp = m_paramGroup.getStamp();
    m_paramsReceived = true;

    if (m_coordinateMode != 0)
        sendModeRecord();
    StereoCalibration_flt firstMode;
    if (build(firstMode, false))
        m_calibNew.send(firstMode, m_paramStamp);
}

void CreateCalibStation::processMode(cBufferT<TrackedObjectList>* i_list)
{
    const qint32 mode = i_list ? i_list->getValue().coordinateMode : 0;
    // The first nonzero mode sticks until a data restart: the modes 0, 2, 1 leave 2, and a missing
    // list counts as 0.
    if (mode == 0 || m_coordinateMode != 0)
        return;
    m_coordinateMode = mode;
    if (m_paramsReceived)
        sendModeRecord();
}
