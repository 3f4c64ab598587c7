#pragma once
// "ipp/image/computerVision/houghLineP": the lines of cipp::cHoughLinesPFunctor on
// "lines". The input accepts any image; the functor refuses what it cannot use.

#include "pixcore/cHoughLinesPFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

#include "basecore/c2DLine.h"

#include <QVector>

namespace cipp {

class PIXCORE_EXPORT cHoughLinesPStation : public cFunctorStationT<cHoughLinesPFunctor, QVector<c2DLine<float>>, cImg, void>
{
public:
    cHoughLinesPStation();
    ~cHoughLinesPStation() override;
};

} // namespace cipp
