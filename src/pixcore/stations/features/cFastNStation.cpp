/*
 * Runs the FAST-N functor once per group and sends two images and a corner list from that single
 * run.
 */
#include "cFastNStation.h"

#include <QMetaType>

cFastNStation::cFastNStation()
    : cFunctorStationT(QString()),
      m_group(this, &cFastNStation::process, "img"),
      m_cornerImg(this, QStringLiteral("cornerImg"), 5),
      m_score(this, QStringLiteral("score"), 5),
      m_corners(this, QStringLiteral("corners"), 50000)
{
    // A function-local static is initialised once, so further stations do not register the stream
    // operators again.
    static const int registered = [] {
        qRegisterMetaTypeStreamOperators<cFastNFunctor::CornerFastN>("cFastNFunctor::CornerFastN");
        qRegisterMetaTypeStreamOperators<QVector<cFastNFunctor::CornerFastN>>("QVector<cFastNFunctor::CornerFastN>");
        return 0;
    }();
    (void)registered;
    m_functor.initSupportedTypes(m_group.getPort<0>());
}

cFastNStation::~cFastNStation() = default;

void cFastNStation::process()
{
    const bool wantsList = m_corners.requestsData();
    if (!m_score.requestsData() && !m_cornerImg.requestsData() && !wantsList)
        return;
    cImg cornerImg, scoreImg;
    QVector<cFastNFunctor::CornerFastN> corners;
    // The list is asked for only when somebody takes it; otherwise the functor gets a null pointer
    // and corners stays empty.
    m_functor(m_group.getValue<0>(), cornerImg, scoreImg, wantsList ? &corners : nullptr);
    m_cornerImg.send(cornerImg, m_group.getStamp());
    m_score.send(scoreImg, m_group.getStamp());
    m_corners.send(corners, m_group.getStamp());
}
