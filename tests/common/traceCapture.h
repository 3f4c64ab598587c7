#pragma once
// Keeps every line the tracer manager emits while the object lives, so a test
// can look at what one channel said. Standard locks only, so that
// ThreadSanitizer sees every hand-over from a delivering thread.

#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <mutex>

namespace orvtest {

class TraceCapture
{
public:
    enum HeldBack { KeepHeldBack, DropHeldBack };

    // The first listener is handed the lines held back so far; DropHeldBack
    // starts the capture empty all the same.
    explicit TraceCapture(HeldBack i_heldBack = KeepHeldBack)
    {
        QObject::connect(&cTracerManager::instance(), &cTracerManager::newText, &m_context,
                         [this](const cTracerManager::Info& info) {
                             std::lock_guard<std::mutex> lock(m_mutex);
                             m_lines.append(info);
                         },
                         Qt::DirectConnection);
        if (i_heldBack == DropHeldBack) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.clear();
        }
    }

    QList<cTracerManager::Info> of(const QString& i_tracer) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QList<cTracerManager::Info> found;
        for (const cTracerManager::Info& info : m_lines)
            if (info.tracer == i_tracer)
                found.append(info);
        return found;
    }

    QStringList textsOf(const QString& i_tracer) const
    {
        QStringList texts;
        for (const cTracerManager::Info& info : of(i_tracer))
            texts.append(info.text);
        return texts;
    }
    QStringList textsOf(const cTracer& i_tracer) const { return textsOf(i_tracer.getName()); }

    QStringList errors() const { return textsOf(cTracer::cerr); }
    QStringList general() const { return textsOf(cTracer::cout); }

    // Forgets what was captured so far, for the next row of a table.
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }

    int countContaining(const cTracer& i_tracer, const QString& i_part) const
    {
        int n = 0;
        for (const QString& t : textsOf(i_tracer))
            if (t.contains(i_part))
                ++n;
        return n;
    }

private:
    QObject m_context;
    mutable std::mutex m_mutex;
    QList<cTracerManager::Info> m_lines;
};

} // namespace orvtest
