#pragma once
// A source of uniform random numbers between "min" and "max".

#include "flowcore/cDataSourceStation.h"
#include "flowcore/cOPort.h"

#include <QString>

class cRandomStation : public cDataSourceStation
{
public:
    cRandomStation();
    ~cRandomStation() override;
    bool supportsPause() const override { return true; }
    bool createData() override;

private:
    double m_min = -1.0;
    double m_max = 1.0;
    cOPort<double> m_out{this, QStringLiteral("o1"), 50000};
};
