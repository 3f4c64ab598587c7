/*
 * Polls the project's runtime from a timer owned by the dialog and turns the backlog into a
 * progress bar; two process-wide counters record dialogs and polls.
 */
#include "runtime/ProgressDialog.h"

#include "runtime/cProjectPrivate.h"

#include <QTimer>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int> g_polls{0};
std::atomic<int> g_made{0};

} // namespace

int ProgressDialog::pollCount()
{
    return g_polls.load();
}

int ProgressDialog::madeCount()
{
    return g_made.load();
}

ProgressDialog::ProgressDialog(QWidget* i_parent, cProject* i_project, cProjectPrivate* i_projectPrivate)
    : QProgressDialog(i_parent)
    , m_project(i_project)
    , m_projectPrivate(i_projectPrivate)
    , m_timer(new QTimer(this))
{
    g_made.fetch_add(1);
    setLabelText(QStringLiteral(
        "The project is going to be stopped. Press the button to stop the project without waiting to be finished."));
    setMinimum(0);
    // Equal bounds make Qt show a busy bar until a poll finds queued work.
    setMaximum(0);
    setValue(0);
    // A full bar only means an empty queue. An execution may still be running, so Qt must not
    // close the dialog itself.
    setAutoClose(false);
    setAutoReset(false);
    setMinimumDuration(5000);
    activateWindow();
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &ProgressDialog::update);
    m_timer->start();
}

ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::update()
{
    g_polls.fetch_add(1);
    const int queued = m_projectPrivate->pendingExecutions();
    // The maximum never shrinks: polls of 8 and then 3 give a value of 5 out of 8.
    m_maximum = std::max(m_maximum, queued);
    setMaximum(m_maximum);
    const bool done = m_projectPrivate->getFinishedSources() == m_projectPrivate->getStartedSources()
        && m_projectPrivate->isIdle();
    setValue(m_maximum - queued);
    if (done)
        accept();
}
