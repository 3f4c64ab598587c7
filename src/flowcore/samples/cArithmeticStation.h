#pragma once

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

#include <QString>

// Adds (or multiplies) "i1" and "i2"; with "i2" unconnected, "constant".
class cArithmeticStation : public cStation
{
public:
    ~cArithmeticStation() override;

protected:
    cArithmeticStation();
    virtual double combine(double i_a, double i_b) const = 0;

private:
    void process();
    double m_constant = 1.0;
    // Members go in reverse: the output ports before the group, the group
    // before the station.
    cPortGroup<double, double> m_group;
    cOPort<double> m_out{this, QStringLiteral("o1"), 50000};
};
