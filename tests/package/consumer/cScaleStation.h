#pragma once
// Multiplies "i1" by the parameter "factor" and sends it on "o1".

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

class cScaleStation : public cStation
{
public:
    cScaleStation();

private:
    void process(cBufferT<double>* i_buffer);

    double m_factor = 1.0;
    cOPort<double> m_out{this, QStringLiteral("o1"), 16};
    cPortGroup<double> m_group{this, &cScaleStation::process, "i1"};
};
