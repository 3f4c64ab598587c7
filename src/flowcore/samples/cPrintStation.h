#pragma once
// Prints every value of "i1" on the output channel.

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

#include <QString>

class cPrintStation : public cStation
{
public:
    cPrintStation();
    ~cPrintStation() override;

private:
    void process(cBufferT<double>* i_buffer);
    cPortGroup<double> m_group{this, &cPrintStation::process, "i1"};
};
