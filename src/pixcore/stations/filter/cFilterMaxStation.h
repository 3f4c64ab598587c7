/*
 * Wraps cFilterMaxFunctor as a station for single images; the class adds no state or processing of
 * its own.
 */
#pragma once
// "ipp/image/filtering/maxFilter": the maximum filter of cFilterMaxFunctor.

#include "pixcore/cFilterMaxFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cFilterMaxStation : public cFunctorStationT<cFilterMaxFunctor, cImg, cImg, void>
{
public:
    cFilterMaxStation();
    ~cFilterMaxStation() override;
};
