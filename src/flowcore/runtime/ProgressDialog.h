#pragma once
// The dialog of a stop that takes long: it counts the executions still
// queued, shows how many of the largest backlog have run, and accepts itself
// once every started source has finished and nothing is queued or running.

#include "flowcore/flowcore_export.h"

#include <QProgressDialog>

class QTimer;
class cProject;
class cProjectPrivate;

class FLOWCORE_EXPORT ProgressDialog : public QProgressDialog
{
public:
    ProgressDialog(QWidget* i_parent, cProject* i_project, cProjectPrivate* i_projectPrivate);
    ~ProgressDialog() override;

    // One poll; the timer calls it every 100 ms. Only the progress display
    // depends on it: the end of a stop comes from the thread that finished
    // last.
    void update();
    // Polls made in this process, for tests.
    static int pollCount();
    // Dialogs made in this process, one per stop that outlasted its quiet
    // wait, for tests.
    static int madeCount();
    int getMaximum() const { return m_maximum; }

private:
    cProject* m_project;
    cProjectPrivate* m_projectPrivate;
    int m_maximum = 0;
    QTimer* m_timer;
};
