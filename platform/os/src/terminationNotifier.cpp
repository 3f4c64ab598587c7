/*
 * Carries SIGTERM, SIGINT and SIGHUP from a signal handler into the Qt event loop. The handler
 * writes the signal number to a pipe, the notifier on the read end wakes, and readSignal emits
 * terminationRequested, as a handler itself may not run Qt code. The pipe's write end and the
 * previous handlers are process-wide, so an object created while another is active stays idle.
 */
#include "os/terminationNotifier.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace orvos {

namespace {

const int s_signals[] = {SIGTERM, SIGINT, SIGHUP};
std::atomic<int> s_writeEnd{-1};
struct sigaction s_previous[3];

void onSignal(int signal)
{
    // write may change errno, which the interrupted code might be about to read.
    const int saved = errno;
    const int fd = s_writeEnd.load();
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        // A full pipe drops the byte: a request is already waiting.
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = saved;
}

} // namespace

TerminationNotifier::TerminationNotifier(QObject* parent) : QObject(parent)
{
    if (s_writeEnd.load() >= 0)
        return;
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    // Published before the handlers go in, so that the first signal already finds the pipe.
    s_writeEnd.store(m_pipe[1]);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        sigaction(s_signals[i], &action, &s_previous[i]);
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationNotifier::readSignal);
}

TerminationNotifier::~TerminationNotifier()
{
    if (m_notifier) {
        for (int i = 0; i < 3; ++i)
            sigaction(s_signals[i], &s_previous[i], nullptr);
        s_writeEnd.store(-1);
    }
    if (m_pipe[0] >= 0)
        ::close(m_pipe[0]);
    if (m_pipe[1] >= 0)
        ::close(m_pipe[1]);
}

void TerminationNotifier::readSignal()
{
    unsigned char number = 0;
    // The pipe is non-blocking, so the read fails once it is empty and ends the loop.
    while (::read(m_pipe[0], &number, 1) == 1)
        emit terminationRequested(number);
}

} // namespace orvos
