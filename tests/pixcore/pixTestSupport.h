#pragma once
// Helpers of the image tests: trace capture, and a child process that
// reports how much resident memory a piece of work needed at its peak.

#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"

#include <QFile>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QStringList>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

class TraceLines
{
public:
    TraceLines()
    {
        QObject::connect(&cTracerManager::instance(), &cTracerManager::newText, &m_context,
                         [this](const cTracerManager::Info& info) {
                             QMutexLocker lock(&m_mutex);
                             m_lines.append(info);
                         },
                         Qt::DirectConnection);
        // The first listener is handed the lines held back so far.
        QMutexLocker lock(&m_mutex);
        m_lines.clear();
    }

    QStringList textsOf(const cTracer& tracer) const
    {
        QMutexLocker lock(&m_mutex);
        QStringList texts;
        for (const cTracerManager::Info& info : m_lines)
            if (info.tracer == tracer.getName())
                texts.append(info.text);
        return texts;
    }
    QStringList errors() const { return textsOf(cTracer::cerr); }
    QStringList general() const { return textsOf(cTracer::cout); }

    int countContaining(const cTracer& tracer, const QString& part) const
    {
        int n = 0;
        for (const QString& t : textsOf(tracer))
            if (t.contains(part))
                ++n;
        return n;
    }

private:
    QObject m_context;
    mutable QMutex m_mutex;
    QList<cTracerManager::Info> m_lines;
};

struct ChildOutcome
{
    bool exited = false;
    bool workOk = false;    // what the work reported
    long peakGrowthKb = -1; // resident high-water mark above the start of the work
};

inline long statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& line : lines)
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Runs work in a forked child after resetting its resident high-water mark.
inline ChildOutcome runInChild(const std::function<bool()>& work)
{
    int fds[2];
    ChildOutcome outcome;
    if (pipe(fds) != 0)
        return outcome;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        {
            QFile clear(QStringLiteral("/proc/self/clear_refs"));
            if (clear.open(QIODevice::WriteOnly))
                clear.write("5");
        }
        const long before = statusKb("VmRSS:");
        const bool ok = work();
        const long peak = statusKb("VmHWM:");
        long result[2] = {ok ? 1 : 0, peak - before};
        (void)!write(fds[1], result, sizeof(result));
        _exit(0);
    }
    close(fds[1]);
    long result[2] = {0, -1};
    const bool got = read(fds[0], result, sizeof(result)) == ssize_t(sizeof(result));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.exited = got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    outcome.workOk = result[0] == 1;
    outcome.peakGrowthKb = result[1];
    return outcome;
}
