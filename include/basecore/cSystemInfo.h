#pragma once
// The process's processor and memory monitor. From its first use it samples
// the process's processor share and working set once a second into two
// histories of fixed length and checks the watchdog limits of the
// configuration; a crossed limit is traced on the error channel and signalled.

#include "basecore/basecore_export.h"

#include "basecore/cNumberTypes.h"

#include <QList>
#include <QObject>

#include <memory>

class cSystemInfoPrivate;
struct cSystemInfoPlatform;

class BASECORE_EXPORT cSystemInfo : public QObject
{
    Q_OBJECT

public:
    static cSystemInfo& instance();

    // Number of per-processor counters; 0 when the system lists none.
    qint32 getNumCPUs() const;
    // Load of one processor in percent over the last sampling period.
    double getCurrentCPUUsage(unsigned int cpu) const;
    // The process's processor share in percent since the previous call,
    // the sampling tick included.
    double getCurrentCPUUsage();
    qint64 getCurrentRAMUsage() const;
    void getCurrentSystemRAMInfo(qint64& available, qint64& total) const;

    quint32 getStartupTime() const;
    qint32 getPerformanceHistoryMaxSize() const;
    const QList<double>& getPerformanceHistory() const;
    const QList<qint64>& getRAMHistory() const;

signals:
    void cpuExceedsAllowedLimit(float64 i_value);
    void ramExceedsAllowedLimit(sint64 i_value);
    void ramExceedsVariation(float64 i_value);
    void ramIsBelowAllowedLimit(float64 i_value);

private:
    friend class cSystemInfoPrivate;
    friend struct cSystemInfoTestAccess;

    // Without a platform the figures come from the running system.
    explicit cSystemInfo(const cSystemInfoPlatform* platform = nullptr);
    ~cSystemInfo() override;
    Q_DISABLE_COPY(cSystemInfo)

    std::unique_ptr<cSystemInfoPrivate> d;
};
