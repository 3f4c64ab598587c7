/*
 * A one-input station around cNotFunctor; the class adds just construction and destruction to the
 * inherited behaviour.
 */
#pragma once
// "ipp/image/logical/not": the image through cNotFunctor.

#include "pixcore/cNotFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cNotStation : public cFunctorStationT<cNotFunctor, cImg, cImg, void>
{
public:
    cNotStation();
    ~cNotStation() override;
};
