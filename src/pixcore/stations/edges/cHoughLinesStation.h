#pragma once
// "ipp/image/computerVision/houghLine": the lines of cipp::cHoughLinesFunctor on
// "lines". The input accepts any image; the functor refuses what it cannot use.

#include "pixcore/cHoughLinesFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

#include "basecore/c2DLine.h"

#include <QVector>

namespace cipp {

class PIXCORE_EXPORT cHoughLinesStation : public cFunctorStationT<cHoughLinesFunctor, QVector<c2DLine<float>>, cImg, void>
{
public:
    cHoughLinesStation();
    ~cHoughLinesStation() override;
};

} // namespace cipp
