#pragma once
// "KVAR/UWBDataVisualizer": ultra-wideband distances between tags and up to
// ten anchors drawn as circles around the anchors' floor positions, their
// radius the horizontal part of the measured distance. Anchor 0 is the
// master at the floor's origin, anchors 1 to 9 the slaves of a master and
// slave set-up. "ShowDistData" switches the drawing on.

#include "kvarscope/kvarscope_export.h"

#include "kvarscope/converters/VR_UWB_Data_t.h"
#include "kvarscope/geometry/StereoCalibration_flt.h"
#include "kvarscope/paramio/paramRecords.h"

#include "viewcore/cCircleViscomT.h"
#include "viewcore/cViscomPort.h"

#include "basecore/c2DPoint.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"

#include <QVector>

#include <array>

// The circles of one tag, one per anchor; the viewer holds the same items.
struct UWBTagCircles
{
    quint32 tagId = 0;
    std::array<QExplicitlySharedDataPointer<cCircleViscomT<int>>, 10> circles;
};

class KVARSCOPE_EXPORT UWBDataVisualizerStation : public cStation
{
public:
    static constexpr int kAnchorCount = 10;

    UWBDataVisualizerStation();
    ~UWBDataVisualizerStation() override;

    // A first start, or one after an error or the end of the data, takes the
    // circles off the viewer and forgets tags, calibration and anchors.
    void start(QFlags<EStartReason> i_reason) override;

    // The circle's radius in pixels for a distance d (mm) measured at a
    // height difference dz (mm): the horizontal part, scaled, at least 5.
    static int circleRadius(qint32 i_distance, qint64 i_heightDifference, float i_pixelsPerMetre);

    // For the tests.
    const QVector<UWBTagCircles>& getTags() const { return m_tags; }
    float getPixelsPerMetre() const { return m_pixelsPerMetre; }
    c2DPoint<int> getAnchorPixel(int i_anchor) const { return m_anchorPixels[size_t(i_anchor)]; }
    qint32 getReferenceHeight() const { return m_referenceHeight; }

private:
    void processCalibration(cBufferT<StereoCalibration_flt>* i_buffer);
    void processRecord(cBufferT<VR_UWB_Data_t>* i_buffer);
    void processFusionParams(cBufferT<UWBFusion_Params_t>* i_buffer);
    void processMasterSlave(cBufferT<MasterSlaveParams_t>* i_buffer);
    void processImage(cBufferT<cImg>* i_buffer);

    void recomputeAnchorPixels();
    void resetAnchors();

    cPortGroup<StereoCalibration_flt> m_calibGroup;
    cPortGroup<VR_UWB_Data_t> m_recordGroup;
    cPortGroup<UWBFusion_Params_t> m_fusionGroup;
    cPortGroup<MasterSlaveParams_t> m_masterSlaveGroup;
    cPortGroup<cImg> m_imgGroup;
    cOPort<QExplicitlySharedDataPointer<cViscom>> m_viscom;

    bool m_showDistData = false;
    // Floor positions (mm); anchor 0 always stays at the origin.
    std::array<c2DPoint<int>, kAnchorCount> m_anchors;
    std::array<c2DPoint<int>, kAnchorCount> m_anchorPixels;
    StereoCalibration_flt m_calibration;
    bool m_calibrationValid = false;
    float m_pixelsPerMetre = 0.0f;
    qint32 m_referenceHeight = 1000;
    bool m_hideAll = false;
    bool m_recomputeAnchors = false;
    QVector<UWBTagCircles> m_tags;
};
