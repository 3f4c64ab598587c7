#pragma once
// "ipp/image/statistics/findpeaks3x3": the peaks of "img" on "peaks" and a
// diagonal cross over each on "path", with the input's stamp; the peaks
// are found and sent whenever either output is taken.

#include "pixcore/cFindPeaks3x3Functor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

#include "basecore/c2DPoint.h"
#include "flowcore/cOPort.h"

#include <QPainterPath>
#include <QVector>

class PIXCORE_EXPORT cFindPeaks3x3Station : public cFunctorStationT<cFindPeaks3x3Functor, QVector<c2DPoint<int>>, cImg, void>
{
public:
    cFindPeaks3x3Station();
    ~cFindPeaks3x3Station() override;

    void process(cBufferT<cImg>* i_buffer) override;

private:
    cOPort<QPainterPath> m_path;
};
