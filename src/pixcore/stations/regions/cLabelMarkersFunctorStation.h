#pragma once
// "ipp/image/segmentation/labelMarkers": "img" labelled, and the number of
// labels on "numLabels", both with the input's stamp.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cLabelMarkersFunctor.h"
#include "pixcore/pixcore_export.h"

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"

class PIXCORE_EXPORT cLabelMarkersFunctorStation : public cFunctorStationT<cLabelMarkersFunctor, void, void, void>
{
public:
    cLabelMarkersFunctorStation();
    ~cLabelMarkersFunctorStation() override;

    virtual void process();

private:
    cPortGroup<cImg> m_group;
    cOPort<cImg> m_img;
    cOPort<int> m_numLabels;
};
