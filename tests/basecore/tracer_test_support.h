#pragma once
// Helpers of the tracer tests: a receiver that keeps every line the manager
// emits while it lives, and access to the private hooks of the manager and
// the channels.

#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"

#include "traceCapture.h"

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

using TraceLines = orvtest::TraceCapture;
