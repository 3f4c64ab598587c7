/*
 * The station template gets cMarkSpecklesFunctor, declared in blobMarkingFunctor.h, with a single
 * cImg input; the class adds no processing of its own.
 */
#pragma once
// "ipp/image/segmentation/markSpeckles": "img" through cMarkSpecklesFunctor.

#include "pixcore/blobMarkingFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cMarkSpecklesFunctorStation : public cFunctorStationT<cMarkSpecklesFunctor, cImg, cImg, void>
{
public:
    cMarkSpecklesFunctorStation();
    ~cMarkSpecklesFunctorStation() override;
};
