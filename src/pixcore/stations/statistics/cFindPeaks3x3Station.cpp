/*
 * Extends the one-input template with a second output: the peaks go out as points and, if wanted,
 * also as a path of crosses.
 */
#include "cFindPeaks3x3Station.h"

namespace {

// Per peak (x, y): (x - 1, y - 1) to (x + 2, y + 2), then (x - 1, y + 2)
// to (x + 2, y - 1).
QPainterPath crossesOver(const QVector<c2DPoint<int>>& i_peaks)
{
    QPainterPath path;
    // A peak at (10, 20) gives (9, 19) to (12, 22) and (9, 22) to (12, 19), which cross at (10.5,
    // 20.5), the middle of that pixel. Each moveTo starts a new subpath, so the strokes stay
    // unconnected; no peaks give an empty path.
    for (const c2DPoint<int>& p : i_peaks) {
        path.moveTo(p.getX() - 1, p.getY() - 1);
        path.lineTo(p.getX() + 2, p.getY() + 2);
        path.moveTo(p.getX() - 1, p.getY() + 2);
        path.lineTo(p.getX() + 2, p.getY() - 1);
    }
    return path;
}

} // namespace

cFindPeaks3x3Station::cFindPeaks3x3Station()
    : cFunctorStationT(QStringLiteral("img"), QStringLiteral("peaks"), QString()), m_path(this, QStringLiteral("path"), 50000)
{
    m_functor.initSupportedTypes(m_group.getPort<0>());
}

cFindPeaks3x3Station::~cFindPeaks3x3Station() = default;

void cFindPeaks3x3Station::process(cBufferT<cImg>* i_buffer)
{
    // Asked once, so the early exit and the later send act on the same answer.
    const bool wantsPath = m_path.requestsData();
    if (!m_out.requestsData() && !wantsPath)
        return;
    const QVector<c2DPoint<int>> peaks = m_functor(i_buffer->getValue());
    m_out.send(peaks, i_buffer->getStamp());
    if (wantsPath)
        m_path.send(crossesOver(peaks), i_buffer->getStamp());
}
