#pragma once
// "KVAR/ZoneMonitoringVisualizer": the sensor's monitoring zones outlined
// over the camera image and, per image, the zone values the sensor recorded
// for that frame, for the data manager's boxes. The values come from the
// played recording, read once per file list into per-frame tables.

#include "kvarscope/kvarscope_export.h"

#include "kvarscope/paramio/paramRecords.h"
#include "kvarscope/visualizers/ZoneMonitoringVisDataList.h"

#include "viewcore/cViscomPort.h"

#include "basecore/cVectorObj.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"

#include <QExplicitlySharedDataPointer>
#include <QVector>

#include <array>
#include <atomic>

class cMsgFileIO;

class KVARSCOPE_EXPORT ZoneMonitoringVisualizerStation : public cStation
{
    Q_OBJECT

public:
    static constexpr int kZoneCount = 8;
    static constexpr quint32 kMaxPoints = 20;
    // Per frame, one value list per zone index.
    using ZoneRow = std::array<QVector<qint32>, kZoneCount>;

    ZoneMonitoringVisualizerStation();
    ~ZoneMonitoringVisualizerStation() override;

    // The three tables of an open recording, one row per frame; true when a
    // frame carried a second value list (three values per class).
    static bool readZoneTables(cMsgFileIO& io_file, QVector<ZoneRow>& o_a, QVector<ZoneRow>& o_b,
                               QVector<ZoneRow>& o_c);

    // For the tests.
    const QVector<ZoneRow>& getZoneTableA() const { return zoneTableA; }
    const QVector<ZoneRow>& getZoneTableB() const { return zoneTableB; }
    const QVector<ZoneRow>& getZoneTableC() const { return zoneTableC; }
    const ZoneMonitoringVisDataList& getVisData() const { return m_visData; }
    bool isShown() const { return m_showZones; }

public slots:
    void toggleZM();

private:
    void processZoneParams(cBufferT<IP_ZoneMonitoring_Params_t>* i_buffer);
    void processZoneRecording(cBufferT<cVectorObj>* i_buffer);
    void processZoneImage(cBufferT<cImg>* i_buffer);

    void drawZones();
    void buildZoneVisData();
    void updateZoneValues(unsigned int i_frame);

    cPortGroup<IP_ZoneMonitoring_Params_t> m_paramsGroup;
    cPortGroup<cVectorObj> m_filenamesGroup;
    cPortGroup<cImg> m_imgGroup;
    cOPort<ZoneMonitoringVisDataList> m_zmVisData;
    cOPort<QExplicitlySharedDataPointer<cViscom>> m_viscom;

    IP_ZoneMonitoring_Params_t m_params;
    ZoneMonitoringVisDataList m_visData;
    QVector<ZoneRow> zoneTableA;
    QVector<ZoneRow> zoneTableB;
    QVector<ZoneRow> zoneTableC;

    // Written by the slot on the GUI thread, read by the handlers.
    std::atomic<bool> m_paramsChanged{true};
    std::atomic<bool> m_showZones{true};
};
