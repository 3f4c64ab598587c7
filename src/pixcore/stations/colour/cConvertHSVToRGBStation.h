/*
 * Runs the conversion functor on single images; input and output share the type cImg, so the
 * template arguments don't show the change of colour space.
 */
#pragma once
// "ipp/image/colorConversion/HSVToRGB": the image through cConvertHSVToRGBFunctor.

#include "pixcore/cConvertHSVToRGBFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cConvertHSVToRGBStation : public cFunctorStationT<cConvertHSVToRGBFunctor, cImg, cImg, void>
{
public:
    cConvertHSVToRGBStation();
    ~cConvertHSVToRGBStation() override;
};
