/*
 * Builds a one-input station from the functor; the first cImg is the result, the second the input,
 * and void stands for no further input.
 */
#pragma once
// "ipp/image/colorConversion/RGBToHSV": the image through cConvertRGBToHSVFunctor.

#include "pixcore/cConvertRGBToHSVFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cConvertRGBToHSVStation : public cFunctorStationT<cConvertRGBToHSVFunctor, cImg, cImg, void>
{
public:
    cConvertRGBToHSVStation();
    ~cConvertRGBToHSVStation() override;
};
