#pragma once
// "ipp/image/statistics/meanStdDev": the mean on "mean" and the standard
// deviation on "stdDev" of "img", under the image on "mask" when one is
// there ("mask" is not required), with the group's stamp.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cImg.h"
#include "pixcore/cMeanStdDevFunctor.h"
#include "pixcore/pixcore_export.h"

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"

class PIXCORE_EXPORT cMeanStdDevStation : public cFunctorStationT<cMeanStdDevFunctor, void, void, void>
{
public:
    cMeanStdDevStation();
    ~cMeanStdDevStation() override;

    virtual void process();

private:
    cPortGroup<cImg, cImg> m_group;
    cOPort<double> m_mean;
    cOPort<double> m_stdDev;
};
