/*
 * Declares a station with one input, one output and a whole-number exponent, which squares its
 * input by default.
 */
#pragma once
// "i1" to the power "exponent".

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

#include <QString>

class cPowStation : public cStation
{
public:
    cPowStation();
    ~cPowStation() override;

private:
    void process(cBufferT<double>* i_buffer);
    int m_exponent = 2;
    cPortGroup<double> m_group{this, &cPowStation::process, "i1"};
    // Declared after the group, so that it is destroyed before it.
    cOPort<double> m_out{this, QStringLiteral("o1"), 50000};
};
