/*
 * Declares a station whose port group on "i1" hands buffers to process, which sends one result for
 * each on "o1".
 */
#pragma once
// The square root of "i1".

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

#include <QString>

class cSqrtStation : public cStation
{
public:
    cSqrtStation();
    ~cSqrtStation() override;

private:
    void process(cBufferT<double>* i_buffer);
    cPortGroup<double> m_group{this, &cSqrtStation::process, "i1"};
    cOPort<double> m_out{this, QStringLiteral("o1"), 50000};
};
