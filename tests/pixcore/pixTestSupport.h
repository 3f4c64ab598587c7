#pragma once
// Helpers of the image tests: trace capture, and a child process that
// reports how much resident memory a piece of work needed at its peak.

#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"

#include "traceCapture.h"

#include <QFile>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QStringList>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

class TraceLines : public orvtest::TraceCapture
{
public:
    TraceLines() : TraceCapture(DropHeldBack) {}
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
