/*
 * A one-input specialisation for cBoundSegmentsFunctor: cImg in, cImg out, and void for the second
 * input that this station does not have.
 */
#pragma once
// "ipp/image/segmentation/boundSegments": "img" through cBoundSegmentsFunctor.

#include "pixcore/cBoundSegmentsFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cBoundSegmentsFunctorStation : public cFunctorStationT<cBoundSegmentsFunctor, cImg, cImg, void>
{
public:
    cBoundSegmentsFunctorStation();
    ~cBoundSegmentsFunctorStation() override;
};
