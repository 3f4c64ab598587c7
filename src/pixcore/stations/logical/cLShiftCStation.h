/*
 * One image in, one image out: the template arguments select cLShiftCFunctor, and void stands for
 * the absent second input.
 */
#pragma once
// "ipp/image/logical/shiftLeft": the image through cLShiftCFunctor.

#include "pixcore/cLShiftCFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cLShiftCStation : public cFunctorStationT<cLShiftCFunctor, cImg, cImg, void>
{
public:
    cLShiftCStation();
    ~cLShiftCStation() override;
};
