/*
 * Offers the functor as a station with a single mosaic input; the conversion is the functor's, the
 * ports are the base's.
 */
#pragma once
// "ipp/image/colorConversion/demosaicAHD": the mosaic through cDemosaicAHDFunctor.

#include "pixcore/cDemosaicAHDFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cDemosaicAHDStation : public cFunctorStationT<cDemosaicAHDFunctor, cImg, cImg, void>
{
public:
    cDemosaicAHDStation();
    ~cDemosaicAHDStation() override;
};
