/*
 * Gets three counts from one functor call and spreads them over three integer outputs.
 */
#include "cCountInRangeRGBStation.h"

cCountInRangeRGBStation::cCountInRangeRGBStation()
    : cFunctorStationT(QString()),
      m_group(this, &cCountInRangeRGBStation::process, "img"),
      m_red(this, QStringLiteral("redCount"), 50000),
      m_green(this, QStringLiteral("greenCount"), 50000),
      m_blue(this, QStringLiteral("blueCount"), 50000)
{
}

cCountInRangeRGBStation::~cCountInRangeRGBStation() = default;

void cCountInRangeRGBStation::process(cBufferT<cImg>* i_buffer)
{
    // Starting from zero means that any count the functor leaves untouched is sent as 0.
    int counts[3] = {0, 0, 0};
    m_functor(i_buffer->getValue(), counts);
    // Index 0 is red, 1 green and 2 blue.
    m_red.send(counts[0], i_buffer->getStamp());
    m_green.send(counts[1], i_buffer->getStamp());
    m_blue.send(counts[2], i_buffer->getStamp());
}
