#pragma once
// The base of stations that produce data on a thread of their own: players,
// receivers, generators. A derived class makes one cycle in createData; the
// base paces the cycles against project time by "dataRate", counts them
// against the run's budget, honours freeze and stop, turns exceptions into
// error records and tells the project why it ended.

#include "flowcore/EStartStopReason.h"
#include "flowcore/cStation.h"
#include "flowcore/flowcore_export.h"

#include <QPair>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

class FLOWCORE_EXPORT cDataSourceStation : public cStation
{
    Q_OBJECT

public:
    // Runs one source's loop; the project owns one per registered source.
    class FLOWCORE_EXPORT Thread : public QThread
    {
    public:
        explicit Thread(cDataSourceStation* i_station);
        ~Thread() override;
        cDataSourceStation* getStation() const { return m_station; }

    protected:
        void run() override;

    private:
        cDataSourceStation* m_station;
    };

    // An empty icon name selects the default station icon.
    explicit cDataSourceStation(const QString& i_pixmapName);
    ~cDataSourceStation() override;

    void initialize(const cMapObj& i_params) override;
    void start(QFlags<EStartReason> i_reason) override;
    // Ends the loop after the cycle in progress; a pacing sleep ends at once.
    void stop() override;
    void destroy() override;
    void enableChanged(bool i_on) override;

    // Whether the source can be stopped and resumed where it was.
    virtual bool supportsPause() const = 0;
    // One cycle; false when there is nothing more to produce.
    virtual bool createData() = 0;

    void freeze(bool i_freeze);
    bool isFrozen() const { return m_frozen.load(); }
    // Cycles of the next run; 0 means no limit.
    void setCycles(int i_cycles) { m_cycles.store(i_cycles); }
    int getCycles() const { return m_cycles.load(); }
    // Cycles produced since construction; it keeps counting across runs.
    qint64 getCycleCounter() const { return m_cycleCounter.load(); }
    // True when the last run ended because it had made its cycles.
    bool usedUpCycles() const
    {
        const int cycles = m_cycles.load();
        return cycles != 0 && m_cycleCounter.load() - m_cycleBase >= cycles;
    }
    double getDataRate() const { return m_dataRate; }

    qint64 getExecutionTime() const { return m_lastExecutionTime.load(); }
    qint64 getMeanExecutionTime() const;
    QPair<qint64, qint64> getMinMaxExecutionTime() const;
    void resetExecutionTime();

signals:
    void finished(EStopReasons i_reason);
    void dataDropped();

protected:
    // The default rate of a derived source, before parameters are applied.
    void setDataRate(double i_rate) { m_dataRate = i_rate; }
    // Records one cycle time in ns.
    void setExecutionTime(qint64 i_ns);

    // For sources that loop inside createData: the stop request, the reason
    // the run will report, the cycle counter with its snapshot at start, and
    // the cycles of the run (0: no limit).
    bool isStopRequested() const { return m_stopRequest.load() != 0; }
    int getStopReason() const { return m_stopReason.load(); }
    void setStopReason(int i_reason) { m_stopReason.store(i_reason); }
    void addToCycleCounter(qint64 i_cycles) { m_cycleCounter.fetch_add(i_cycles); }
    qint64 getCycleBase() const { return m_cycleBase; }
    void addToCycleBase(qint64 i_cycles) { m_cycleBase += i_cycles; }
    // Sleeps up to i_ns unless a stop comes first.
    void pacingSleep(qint64 i_ns);

private:
    friend class Thread;
    void threadRun();

    std::atomic<int> m_stopRequest{0};
    std::atomic<qint64> m_cycleCounter{0};
    qint64 m_cycleBase = 0;
    std::atomic<int> m_cycles{0};
    double m_dataRate = 0.0;
    // Set by the source's thread, read by the stopping one.
    std::atomic<int> m_stopReason{StopReasonNone};
    std::atomic<bool> m_frozen{false};
    std::atomic<qint64> m_lastExecutionTime{0};
    std::atomic<double> m_totalExecutionTime{0.0};
    std::atomic<qint64> m_minExecutionTime{-1};
    std::atomic<qint64> m_maxExecutionTime{0};
    qint64 m_pacingCounter = 0;
    std::atomic<quint32> m_measuredCycles{0};
    bool m_measureExecutionTime = true;

    std::mutex m_sleepMutex;
    std::condition_variable m_sleepCondition;
};
