/*
 * Makes the functor's edge map available as a station output, with one image as the sole input
 * type.
 */
#pragma once
// "ipp/image/computerVision/canny": the edge map of cCannyFunctor.

#include "pixcore/cCannyFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cCannyStation : public cFunctorStationT<cCannyFunctor, cImg, cImg, void>
{
public:
    cCannyStation();
    ~cCannyStation() override;
};
