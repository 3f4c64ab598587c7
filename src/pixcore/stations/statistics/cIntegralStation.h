/*
 * Uses the one-input template with cIntegralFunctor; source and result are both cImg, and no step
 * of the inherited processing is replaced.
 */
#pragma once
// "ipp/image/statistics/integral": the integral image of cIntegralFunctor.

#include "pixcore/cIntegralFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cIntegralStation : public cFunctorStationT<cIntegralFunctor, cImg, cImg, void>
{
public:
    cIntegralStation();
    ~cIntegralStation() override;
};
