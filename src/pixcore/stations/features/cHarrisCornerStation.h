#pragma once
// "ipp/image/computerVision/harrisCorner": the Harris response of "img",
// mapped into "normalizeRange", on "img", and the pixels of the mapped
// response above "threshold", row by row, on "corners".

#include "pixcore/cCornerHarrisFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/cImg.h"
#include "pixcore/pixcore_export.h"

#include "basecore/c2DPoint.h"
#include "flowcore/cBufferT.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"

#include <QVector>

namespace cipp {

class PIXCORE_EXPORT cHarrisCornerStation : public cFunctorStationT<cCornerHarrisFunctor, void, void, void>
{
public:
    cHarrisCornerStation();
    ~cHarrisCornerStation() override;

    virtual void process(cBufferT<cImg>* i_buffer);

    float threshold = 0.5f;

private:
    cPortGroup<cImg> m_group;
    cOPort<cImg> m_img;
    cOPort<QVector<c2DPoint<int>>> m_corners;
};

} // namespace cipp
