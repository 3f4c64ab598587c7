/*
 * Splits one image into four sub-bands with a single functor call. The group calls process() with
 * the input buffer, and the results leave in a fixed order.
 */
#include "cWTFwdStation.h"

cWTFwdStation::cWTFwdStation()
    : cFunctorStationT(QString()),
      m_group(this, &cWTFwdStation::process, "img"),
      m_approx(this, QStringLiteral("approxDst"), 5),
      m_detailX(this, QStringLiteral("detailXDst"), 5),
      m_detailY(this, QStringLiteral("detailYDst"), 5),
      m_detailXY(this, QStringLiteral("detailXYDst"), 5)
{
    m_functor.initSupportedTypes(m_group.getPort<0>());
}

cWTFwdStation::~cWTFwdStation() = default;

void cWTFwdStation::process(cBufferT<cImg>* i_buffer)
{
    // The call is skipped only if none of the four outputs takes data; otherwise it computes the
    // whole set.
    if (!m_approx.requestsData() && !m_detailX.requestsData() && !m_detailY.requestsData() && !m_detailXY.requestsData())
        return;
    cImg approx, detailX, detailY, detailXY;
    m_functor(i_buffer->getValue(), approx, detailX, detailY, detailXY);
    // Read once, so the four sub-bands carry the same stamp.
    const cBufferStamp stamp = i_buffer->getStamp();
    m_approx.send(approx, stamp);
    m_detailX.send(detailX, stamp);
    m_detailY.send(detailY, stamp);
    m_detailXY.send(detailXY, stamp);
}
