#pragma once
// The scheduler's state of a thread of this process, as /proc shows it: 'S'
// asleep, 'R' running or ready to run, 0 when the thread is gone. A thread
// that keeps looking for work instead of sleeping shows 'R' however often
// it yields, where its count of voluntary switches stays still.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

inline long currentThreadId()
{
    return long(::syscall(SYS_gettid));
}

inline char threadState(long i_tid)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(i_tid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // "tid (name) S ...": the name may hold spaces and brackets.
    const int close = text.lastIndexOf(')');
    return close >= 0 && close + 2 < text.size() ? text.at(close + 2) : 0;
}

} // namespace testsupport
