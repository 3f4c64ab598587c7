#pragma once
// The untyped base of a station's port groups: what the project, the
// channels, the input ports and the diagnostic views need of a group
// without knowing its value types. The typed templates hold the queues,
// match the stamps and run the processing function.

#include "flowcore/briefLock.h"
#include "flowcore/cBufferStamp.h"
#include "flowcore/cThreadWatch.h"
#include "flowcore/flowcore_export.h"

#include "basecore/cMapObj.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>
#include <limits>
#include <mutex>

class cError;
class cIPortBase;
class cOPortBase;
class cStation;

// What one input of a port group asks for; a plain name gives the
// defaults.
struct FLOWCORE_EXPORT cIPortSpec
{
    cIPortSpec(const QString& i_name = QString()) : name(i_name) {}
    cIPortSpec(const char* i_name) : name(QString::fromLatin1(i_name)) {}

    QString name;
    bool required = true;
    int id = -1;
    bool leading = false;
    unsigned int delay = 0;
    bool warnOnDrop = true;
    cMapObj params;
};

class FLOWCORE_EXPORT cPortGroupBase : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 NoStamp = std::numeric_limits<qint64>::min();

    cPortGroupBase();
    ~cPortGroupBase() override;

    // Per-group and per-input operations of the typed groups; a port that is
    // not one of the group's inputs gets the "unknown" answers.
    virtual QString getPortsDescription() const = 0;
    // Drops and releases everything held from that sender; null: all senders.
    virtual void clearSender(cOPortBase* i_sender) = 0;
    virtual void reset() = 0;
    virtual QList<QPair<qint64, QString>> serializeQueue(const cIPortBase* i_port) const = 0;
    virtual const cIPortSpec& getPortSpec(const cIPortBase* i_port) const = 0;
    virtual unsigned int getQueuedBufferCount(const cIPortBase* i_port) const = 0;
    virtual unsigned int getQueuedStampCount(const cIPortBase* i_port) const = 0;
    virtual qint64 getOldestBufferStamp(const cIPortBase* i_port) const = 0;
    virtual qint64 getNewestBufferStamp(const cIPortBase* i_port) const = 0;
    virtual qint64 getOldestStamp(const cIPortBase* i_port) const = 0;
    virtual qint64 getNewestStamp(const cIPortBase* i_port) const = 0;
    virtual QList<cIPortBase*> getPorts() const;

    cBriefMutex& getBufferMutex() { return m_bufferMutex; }
    cStation* getStation() const { return m_station; }
    cBufferStamp getStamp() const { return m_stamp; }
    // The buffer stamp of getStamp() for display code on other threads.
    qint64 getShownStamp() const { return m_shownStamp.load(std::memory_order_relaxed); }
    bool isReady() const { return (m_state.load() & StateReady) != 0; }
    bool isDropping() const { return m_dropping.load() != 0; }

    // Switches dropping on when one of the inputs has a reset port.
    bool enableDropping();

    void registerOutPort(cOPortBase& i_port);
    void registerOutPorts(const QList<cOPortBase*>& i_ports);
    const QList<cOPortBase*>& getOutPorts() const { return m_outPorts; }
    bool hasRegisteredOutPorts() const { return m_outPortsRegistered; }

    void addExecutionTime(qint64 i_ns);
    qint64 getExecutionTime() const { return m_lastExecutionTime.load(); }
    QList<qint64> getExecutionTimes() const;
    QPair<qint64, qint64> getMinMaxExecutionTime() const;
    qint64 getMeanExecutionTime() const;
    void enableAndClearHistory(bool i_on);

public slots:
    void disableDropping();

protected:
    void emitException(const cError& i_error);

    std::function<void()> m_processFunction;
    std::function<void(int)> m_processFunctionId;
    cBriefMutex m_bufferMutex; // taken once or twice per hop by each side

    std::recursive_mutex* m_inputMutex = nullptr;
    cStation* m_station = nullptr;
    // The execution state in one word, changed only by read-modify-writes:
    // ready (no execution owns the held sets), a stamp pending for the
    // owning execution's end, that execution giving its sets back without
    // the buffer mutex, and the counts of executions inside execute() and of
    // clears under way (see cPortGroupBaseT::releaseAndCheck).
    static constexpr unsigned StateReady = 1u, StatePending = 2u, StateReleasing = 4u;
    static constexpr unsigned StateRunOne = 1u << 4, StateClearOne = 1u << 18;
    static constexpr unsigned StateRunMask = StateClearOne - StateRunOne;
    std::atomic<unsigned> m_state{StateReady};
    std::atomic<int> m_dropping{0}; // read by every delivery: on the state's line

    cBufferStamp m_stamp{NoStamp, 0};
    cBufferStamp m_previousStamp{NoStamp, 0};
    std::atomic<qint64> m_shownStamp{NoStamp};
    QList<cOPortBase*> m_outPorts;
    bool m_outPortsRegistered = false;
    cThreadWatch m_threadWatch;

private:
    mutable std::mutex m_executionTimeMutex;
    QList<qint64> m_executionTimes;
    std::atomic<qint64> m_lastExecutionTime{0};
    double m_totalExecutionTime = 0.0;
    // Written under m_executionTimeMutex; an execution looks at it first, so
    // that it takes the lock only while times are collected.
    std::atomic<bool> m_collectExecutionTimes{false};
};
