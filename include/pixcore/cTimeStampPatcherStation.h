#pragma once
// Gives the values of one stream the time stamps of another: the n-th value
// after a start leaves with the stamp of the (n+1)-th "time" buffer, and the
// first "time" buffer passes through with its own value. So a value stream
// runs one step of the time stream late. Pairing is by arrival order only.
//
// Each queue holds at most MaxWaiting entries: without a partner stream the
// oldest entry goes, so that memory does not grow at frame rate.

#include "flowcore/cBufferStamp.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

#include "basecore/cTracer.h"

#include <QList>
#include <QPair>
#include <QString>

template <typename TValue, typename TTime>
class cTimeStampPatcherStation : public cStation
{
public:
    static constexpr int MaxWaiting = 100;

    cTimeStampPatcherStation() {}
    ~cTimeStampPatcherStation() override {}

    void initialize(const cMapObj& i_params) override
    {
        cStation::initialize(i_params);
        // Neither group finishes the output on its own: the station announces
        // each stamp as it pairs it.
        m_timeGroup.registerOutPorts(QList<cOPortBase*>());
        m_valueGroup.registerOutPorts(QList<cOPortBase*>());
    }

    void start(QFlags<EStartReason> i_reason) override
    {
        cStation::start(i_reason);
        if (i_reason != QFlags<EStartReason>(StartReasonResume)) {
            m_first = true;
            m_values.clear();
            m_times.clear();
        }
        m_valuesOverflowTraced = false;
        m_timesOverflowTraced = false;
    }

protected:
    // Both run under the station's input mutex, one at a time.
    void onTime(cBufferT<TTime>* i_buffer)
    {
        const cBufferStamp stamp = i_buffer->getStamp();
        if (m_first) {
            m_out.send(TValue(i_buffer->getValue()), stamp);
            m_out.sendFinish(stamp);
            m_first = false;
            return;
        }
        m_times.append(qMakePair(stamp, i_buffer->getValue()));
        pair();
        if (m_times.size() > MaxWaiting) {
            traceOverflow(m_timesOverflowTraced, "time stamps wait for an image");
            // The stamp is over for the receivers all the same.
            m_out.sendFinish(m_times.takeFirst().first);
        }
    }

    void onValue(cBufferT<TValue>* i_buffer)
    {
        m_values.append(i_buffer->getValue());
        pair();
        if (m_values.size() > MaxWaiting) {
            traceOverflow(m_valuesOverflowTraced, "images wait for a time stamp");
            m_values.removeFirst();
        }
    }

    cPortGroup<TTime> m_timeGroup{this, &cTimeStampPatcherStation::onTime, "time"};
    cPortGroup<TValue> m_valueGroup{this, &cTimeStampPatcherStation::onValue, "value"};
    cOPort<TValue> m_out{this, QStringLiteral("value"), 5};
    bool m_first = true;
    QList<TValue> m_values;
    QList<QPair<cBufferStamp, TTime>> m_times;

private:
    void pair()
    {
        while (!m_times.isEmpty() && !m_values.isEmpty()) {
            const cBufferStamp stamp = m_times.first().first;
            m_out.send(m_values.takeFirst(), stamp);
            m_times.removeFirst();
            m_out.sendFinish(stamp);
        }
    }

    void traceOverflow(bool& io_traced, const char* i_what)
    {
        if (io_traced)
            return;
        io_traced = true;
        cTracer::cerr << "Warning: " << getPathName() << ": more than " << MaxWaiting << " " << i_what
                      << ", the oldest is dropped.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }

    bool m_valuesOverflowTraced = false;
    bool m_timesOverflowTraced = false;
};
