#pragma once
// "ipp/image/computerVision/fastN": the FAST-N corner image on "cornerImg",
// the score image on "score" and, when somebody takes it, the corner list on
// "corners", all with the group's stamp.

#include "pixcore/cFastNFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/cImg.h"
#include "pixcore/pixcore_export.h"

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"

#include <QVector>

class PIXCORE_EXPORT cFastNStation : public cFunctorStationT<cFastNFunctor, void, void, void>
{
public:
    cFastNStation();
    ~cFastNStation() override;

    virtual void process();

private:
    cPortGroup<cImg> m_group;
    cOPort<cImg> m_cornerImg;
    cOPort<cImg> m_score;
    cOPort<QVector<cFastNFunctor::CornerFastN>> m_corners;
};
