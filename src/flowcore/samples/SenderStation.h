#pragma once
// Sends a random number of values and their count (scheduler test).

#include "flowcore/cDataSourceStation.h"
#include "flowcore/cOPort.h"

#include <QString>

class SenderStation : public cDataSourceStation
{
public:
    SenderStation();
    ~SenderStation() override;
    bool supportsPause() const override { return true; }
    bool createData() override;

private:
    cOPort<double> m_data{this, QStringLiteral("data"), 50000};
    cOPort<unsigned int> m_size{this, QStringLiteral("size"), 50000};
};
