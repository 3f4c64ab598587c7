#pragma once
// Stations of the audit and performance tests: a worker with one input and
// one output, and a source whose cycle times the test records itself.

#include "flowcore/cBufferT.h"
#include "flowcore/cDataSourceStation.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

namespace dockstest {

class WorkStation : public cStation
{
public:
    cPortGroup<double> group{this, &WorkStation::process, "in"};
    cOPort<double> out{this, QStringLiteral("out"), 4};

private:
    void process(cBufferT<double>* i_buffer) { out.send(i_buffer->getValue(), i_buffer->getStamp()); }
};

class TimedSource : public cDataSourceStation
{
public:
    TimedSource() : cDataSourceStation(QString()) {}

    bool supportsPause() const override { return false; }
    bool createData() override { return false; }
    void recordCycle(qint64 i_ns) { setExecutionTime(i_ns); }

    cOPort<double> out{this, QStringLiteral("out"), 4};
};

inline void registerDockStations()
{
    static const bool done = [] {
        cStation::registercStation(QStringLiteral("docksTest/work"), [] { return new WorkStation; });
        cStation::registercStation(QStringLiteral("docksTest/source"), [] { return new TimedSource; });
        return true;
    }();
    (void)done;
}

} // namespace dockstest
