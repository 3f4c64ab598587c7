#pragma once
// "ipp/image/morphology/reconstructErode": the reconstruction of cMorphReconstructErodeFunctor;
// "img1" the mask, "img2" the marker.

#include "pixcore/cMorphReconstructErodeFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cMorphReconstructErodeStation : public cFunctorStationT<cMorphReconstructErodeFunctor, cImg, cImg, cImg>
{
public:
    cMorphReconstructErodeStation();
    ~cMorphReconstructErodeStation() override;
};
