#pragma once
// "KVAR/ZoneOccupancyVisualizer": the sensor's occupancy zones as four
// dashed outlines over the camera image and, per image, the occupancy the
// sensor recorded for that frame, for the data manager's boxes. The four
// overlays are made when a viewer is added and afterwards only reshaped,
// shown and hidden in place.

#include "kvarscope/kvarscope_export.h"

#include "kvarscope/MsgMap.h"
#include "kvarscope/converters/ZoneOccupancyResultsMsg_Generic.h"
#include "kvarscope/paramio/paramRecords.h"
#include "kvarscope/visualizers/ZoneOccupancyVisDataList.h"

#include "viewcore/cViscomPort.h"

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"

#include <QColor>
#include <QExplicitlySharedDataPointer>
#include <QVector>

#include <array>
#include <atomic>
#include <mutex>

#include "viewcore/cImageWidget.h"

class KVARSCOPE_EXPORT ZoneOccupancyVisualizerStation : public cStation
{
    Q_OBJECT

public:
    static constexpr int kZoneCount = 4;
    static constexpr quint32 kMaxPoints = 20;
    using Overlays = std::array<QExplicitlySharedDataPointer<cViscom>, kZoneCount>;

    ZoneOccupancyVisualizerStation();
    ~ZoneOccupancyVisualizerStation() override;

    // Bit 0 also stands for the classes of bits 1 and 2.
    static quint32 classFlags(qint32 i_zoneFlags);
    static const std::array<QColor, kZoneCount>& zoneColours();

    // For the tests.
    const QVector<ZoneOccupancyResultsMsg_Generic>& getFrameResults() const { return m_frameResults; }
    Overlays getZoneOverlays() const;
    bool isShown() const { return m_showOccupancyZones; }

public slots:
    void imgWidgetAdded(cImageWidget* i_widget);
    void toggleZo();

private:
    void processOccupancyMap(cBufferT<MsgMap>* i_buffer);
    void processOccupancyParams(cBufferT<IP_ZoneOccupancy_Params_t>* i_buffer);
    void processOccupancyImage(cBufferT<cImg>* i_buffer);
    // The zone entries of every frame from the results and the parameters.
    void buildFrameZones();

    cPortGroup<MsgMap> m_msgMapGroup;
    cPortGroup<IP_ZoneOccupancy_Params_t> m_paramsGroup;
    cPortGroup<cImg> m_imgGroup;
    cOPort<QExplicitlySharedDataPointer<cViscom>> m_viscom;
    cOPort<ZoneOccupancyVisDataList> m_visData;

    QVector<ZoneOccupancyResultsMsg_Generic> m_frameResults;
    // Per frame, the entries an image lists, made when the results or the
    // parameters change, so that an image only shares them; a frame that
    // repeats the one before shares its entries too.
    QVector<QVector<OccupancyZoneVisData>> m_frameZones;
    // Read and written by the handlers only, which never run at once.
    IP_ZoneOccupancy_Params_t m_params;
    // Bit i: zone i is in use; what the switch on the GUI thread reads.
    std::atomic<quint32> m_zonesInUse{0};

    // Replaced by the GUI thread, reshaped by the parameter handler.
    mutable std::mutex m_overlayMutex;
    Overlays m_zoneOverlays;

    std::atomic<bool> m_visDataChanged{true};
    std::atomic<bool> m_showOccupancyZones{false};
};
