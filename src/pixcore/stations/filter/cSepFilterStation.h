/*
 * Runs FilterBorderFunctor as a station on one image; the template's void stands where a second
 * input would be.
 */
#pragma once
// "ipp/image/filtering/filter": the kernel filter of FilterBorderFunctor.

#include "pixcore/FilterBorderFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cSepFilterStation : public cFunctorStationT<FilterBorderFunctor, cImg, cImg, void>
{
public:
    cSepFilterStation();
    ~cSepFilterStation() override;
};
