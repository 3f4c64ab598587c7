#pragma once
// SIGTERM, SIGINT and SIGHUP as a signal of the thread that makes the
// notifier: the handlers only write the signal number into a pipe, which a
// socket notifier reads in the event loop, so the receiver may do anything
// (close the main window, ask to save). One notifier lives at a time; the
// handlers it replaced come back when it ends.

#include "os/os_export.h"

#include <QObject>

class QSocketNotifier;

namespace orvos {

class OS_EXPORT TerminationNotifier : public QObject
{
    Q_OBJECT

public:
    explicit TerminationNotifier(QObject* parent = nullptr);
    ~TerminationNotifier() override;

    // False when the pipe or a handler could not be set up (or another
    // notifier is active); the process then keeps its default handling.
    bool isActive() const { return m_notifier != nullptr; }

signals:
    void terminationRequested(int i_signal);

private:
    void readSignal();

    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace orvos
