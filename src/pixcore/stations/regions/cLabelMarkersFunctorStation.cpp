/*
 * Labels an image and counts the labels in one functor call, then sends each result on its own
 * output.
 */
#include "cLabelMarkersFunctorStation.h"

cLabelMarkersFunctorStation::cLabelMarkersFunctorStation()
    : cFunctorStationT(QString()),
      m_group(this, &cLabelMarkersFunctorStation::process, "img"),
      m_img(this, QStringLiteral("img"), 5),
      m_numLabels(this, QStringLiteral("numLabels"), 50000)
{
    // Needs the finished group, as the functor sets up the types of its first input port.
    m_functor.initSupportedTypes(m_group.getPort<0>());
}

cLabelMarkersFunctorStation::~cLabelMarkersFunctorStation() = default;

void cLabelMarkersFunctorStation::process()
{
    // Labelling is skipped only if neither output is wanted.
    if (!m_img.requestsData() && !m_numLabels.requestsData())
        return;
    const cImg& input = m_group.getValue<0>();
    int count = 0;
    cImg result = m_functor(input, &count);
    if (result.isValid()) {
        result.copyImgAttr(input);
        m_img.send(result, m_group.getStamp());
    }
    // Sent even for an invalid result; the count is then 0 unless the functor has set it.
    m_numLabels.send(count, m_group.getStamp());
}
