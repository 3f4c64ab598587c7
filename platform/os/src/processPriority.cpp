/*
 * Maps a priority class number to a nice value and applies it to the threads of this process. An
 * unknown class fails before any thread is touched. On Linux setpriority with a thread id changes
 * that one thread, hence the walk over /proc/self/task; if it can't be listed, only the calling
 * thread is set.
 */
#include "os/processPriority.h"

#include <QDir>
#include <QStringList>

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orvos {

bool niceForPriorityClass(quint32 priorityClass, int& o_nice)
{
    switch (priorityClass) {
    case 64: o_nice = 19; return true;
    case 16384: o_nice = 10; return true;
    case 32: o_nice = 0; return true;
    case 32768: o_nice = -5; return true;
    case 128: o_nice = -10; return true;
    case 256: o_nice = -20; return true;
    default: return false;
    }
}

bool setProcessPriorityClass(quint32 priorityClass)
{
    int nice = 0;
    if (!niceForPriorityClass(priorityClass, nice))
        return false;
    QStringList tasks = QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (tasks.isEmpty())
        tasks.append(QString::number(static_cast<long>(syscall(SYS_gettid))));
    bool applied = true;
    for (const QString& task : tasks) {
        bool ok = false;
        const id_t tid = task.toUInt(&ok);
        if (!ok)
            continue;
        // A thread that ended in between has nothing left to set.
        if (setpriority(PRIO_PROCESS, tid, nice) != 0) {
            if (errno != ESRCH)
                applied = false;
            continue;
        }
        // -1 is also a valid nice value, so only errno, cleared beforehand, tells an error from a
        // result.
        errno = 0;
        const int now = getpriority(PRIO_PROCESS, tid);
        if (errno == 0 && now != nice)
            applied = false;
    }
    return applied;
}

} // namespace orvos
