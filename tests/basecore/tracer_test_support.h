#pragma once
// Helpers of the tracer tests: a receiver that keeps every line the manager
// emits while it lives, and access to the manager's private hooks.

#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QStringList>

struct cTracerManagerTestAccess
{
    static void checkTracer() { cTracerManager::instance().checkTracer(); }
    static cTracerManager::FileMap& files() { return cTracerManager::instance().filesMap(); }
    static cTracerManager* create() { return new cTracerManager; }
    static void destroy(cTracerManager* manager) { delete manager; }
    static void startFlushTimer(int msec) { cTracerManager::instance().startFlushTimer(msec); }
    static void stopFlushTimer() { cTracerManager::instance().m_flushTimer.stop(); }
    static bool isFlushTimerActive() { return cTracerManager::instance().m_flushTimer.isActive(); }
};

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
    }

    QList<cTracerManager::Info> of(const QString& tracer) const
    {
        QMutexLocker lock(&m_mutex);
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
    mutable QMutex m_mutex;
    QList<cTracerManager::Info> m_lines;
};
