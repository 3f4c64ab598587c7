#pragma once
// "ipp/image/morphology/reconstructDilate": the reconstruction of cMorphReconstructDilateFunctor;
// "img1" the mask, "img2" the marker.

#include "pixcore/cMorphReconstructDilateFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cMorphReconstructDilateStation : public cFunctorStationT<cMorphReconstructDilateFunctor, cImg, cImg, cImg>
{
public:
    cMorphReconstructDilateStation();
    ~cMorphReconstructDilateStation() override;
};
