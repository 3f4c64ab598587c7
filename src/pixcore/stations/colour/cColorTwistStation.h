#pragma once
// "ipp/image/colorConversion/colorTwist": the image on "img" through
// cColorTwistFunctor; a matrix arriving on the optional input "twist"
// becomes the functor's, and so the parameter's, matrix.

#include "pixcore/cColorTwistFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/cImg.h"
#include "pixcore/pixcore_export.h"

#include "basecore/cMatrix.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"

class PIXCORE_EXPORT cColorTwistStation : public cFunctorStationT<cColorTwistFunctor, void, void, void>
{
public:
    cColorTwistStation();
    ~cColorTwistStation() override;

    virtual void process();

private:
    cPortGroup<cImg, cMatrix<float>> m_group;
    cOPort<cImg> m_out;
};
