#pragma once
// Names the worker thread that runs each execution (scheduler test).

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

#include <QString>

class cThreadInfoStation : public cStation
{
public:
    cThreadInfoStation();
    ~cThreadInfoStation() override;

private:
    void process(cBufferT<double>* i_buffer);
    quint32 m_id = 0;
    cPortGroup<double> m_group{this, &cThreadInfoStation::process, "float64"};
};
