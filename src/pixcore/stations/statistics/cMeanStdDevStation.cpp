/*
 * Measures an image once and sends both results with one stamp. The group calls process(), which
 * does no work unless an output takes data, and uses the masked overload only when the optional
 * mask input holds a valid image.
 */
#include "cMeanStdDevStation.h"

#include "optionalInput.h"

cMeanStdDevStation::cMeanStdDevStation()
    : cFunctorStationT(QString()),
      m_group(this, &cMeanStdDevStation::process, "img", optionalInput("mask")),
      m_mean(this, QStringLiteral("mean"), 50000),
      m_stdDev(this, QStringLiteral("stdDev"), 50000)
{
    m_functor.initSupportedTypes(m_group.getPort<0>());
}

cMeanStdDevStation::~cMeanStdDevStation() = default;

void cMeanStdDevStation::process()
{
    // One interested output is enough: the functor yields both numbers in a single call.
    if (!m_mean.requestsData() && !m_stdDev.requestsData())
        return;
    double mean = 0;
    double stdDev = 0;
    const cImg& mask = m_group.getValue<1>();
    if (mask.isValid())
        m_functor(m_group.getValue<0>(), mask, mean, stdDev);
    else
        m_functor(m_group.getValue<0>(), mean, stdDev);
    m_mean.send(mean, m_group.getStamp());
    m_stdDev.send(stdDev, m_group.getStamp());
}
