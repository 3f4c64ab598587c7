#pragma once
// The process-wide keeper of the current project. It is created when flowcore
// loads; stations report their exceptions through it, and every recorded port
// event draws its sequence number from its counter.

#include "flowcore/flowcore_export.h"

#include <QObject>

#include <atomic>

class cError;
class cProject;

class FLOWCORE_EXPORT cProjectManager : public QObject
{
    Q_OBJECT

public:
    static cProjectManager* instance();

    // The current project, or null. Read from every thread.
    cProject* getProject() const { return m_project.load(std::memory_order_acquire); }
    // Makes project the current one (not owned here) and answers the one it
    // replaces.
    cProject* setProject(cProject* i_project);

    // The next sequence number of a recorded port event.
    int nextHistoryId() { return m_historyId.fetch_add(1, std::memory_order_relaxed); }
    // Every start numbers its events from 0 again.
    void resetHistoryId() { m_historyId.store(0, std::memory_order_relaxed); }

signals:
    // Every exception caught in station code; the record is valid only during
    // the emission.
    void exceptionOccured(const cError& i_error);
    void dataSourceCountChanged(unsigned int i_count);
    void projectStarted(int i_cycles);
    void projectStopped();
    void projectCreated(cProject* i_project, bool i_isNew);

private:
    cProjectManager();
    ~cProjectManager() override;
    Q_DISABLE_COPY(cProjectManager)

    std::atomic<cProject*> m_project{nullptr};
    std::atomic<int> m_historyId{0};
};
