#pragma once
// Helpers of the tracer tests: a receiver that keeps every line the manager
// emits while it lives, and access to the private hooks of the manager and
// the channels.

#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <mutex>

struct cTracerManagerTestAccess
{
    static void checkTracer() { cTracerManager::instance().checkTracer(); }
    static cTracerManager::FileMap& files() { return cTracerManager::instance().filesMap(); }
    static cTracerManager* create() { return new cTracerManager; }
    static void destroy(cTracerManager* manager) { delete manager; }
    static void startFlushTimer(int msec) { cTracerManager::instance().startFlushTimer(msec); }
    static void stopFlushTimer() { cTracerManager::instance().m_flushTimer.stop(); }
    static bool isFlushTimerActive() { return cTracerManager::instance().m_flushTimer.isActive(); }
    static int pendingLimit() { return cTracerManager::s_pendingLimit; }
};

struct cTracerTestAccess
{
    // Holds the trace mutex as a thread delivering a line does.
    static std::unique_lock<std::recursive_mutex> holdTraceMutex()
    {
        return std::unique_lock<std::recursive_mutex>(cTracer::s_mutex);
    }
};

// Standard locks only, so that ThreadSanitizer sees every hand-over.
class TraceLines
{
public:
    TraceLines()
    {
        QObject::connect(&cTracerManager::instance(), &cTracerManager::newText, &m_context,
                         [this](const cTracerManager::Info& info) {
                             std::lock_guard<std::mutex> lock(m_mutex);
                             m_lines.append(info);
                         },
                         Qt::DirectConnection);
    }

    QList<cTracerManager::Info> of(const QString& tracer) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QList<cTracerManager::Info> found;
        for (const cTracerManager::Info& info : m_lines)
            if (info.tracer == tracer)
                found.append(info);
        return found;
    }

    QStringList textsOf(const QString& tracer) const
    {
        QStringList texts;
        for (const cTracerManager::Info& info : of(tracer))
            texts.append(info.text);
        return texts;
    }

private:
    QObject m_context;
    mutable std::mutex m_mutex;
    QList<cTracerManager::Info> m_lines;
};
