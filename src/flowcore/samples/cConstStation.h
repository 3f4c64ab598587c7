#pragma once
// A source that sends "val" at its data rate.

#include "flowcore/cDataSourceStation.h"
#include "flowcore/cOPort.h"

#include <QString>

class cConstStation : public cDataSourceStation
{
public:
    cConstStation();
    ~cConstStation() override;
    bool supportsPause() const override { return true; }
    bool createData() override;

private:
    double m_value = 0.0;
    cOPort<double> m_out{this, QStringLiteral("o1"), 50000};
};
