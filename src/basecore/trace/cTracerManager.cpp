#include "basecore/cTracerManager.h"

#include "basecore/cTracer.h"
#include "trace/OutputDebugStringBuf.h"
#include "settings/readSetting.h"
#include "trace/cStreamCapture.h"
#include "trace/cTracerNameTree.h"
#include "trace/traceStartup.h"

#include <QMetaMethod>
#include <QRegExp>
#include <QTimerEvent>

#include <iostream>

#include <atomic>
#include <limits>
#include <mutex>

namespace {

// Channel names written the old way, with '.', are compared as paths.
QString pathName(const QString& name)
{
    QString path = name;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    return path;
}

// A pattern selects a channel when it matches, case-insensitively, text that
// begins at the first character of the name; the match may stop short of
// the end, so a pattern names a whole group.
class cTracerPattern
{
public:
    explicit cTracerPattern(const QString& pattern)
        : m_all(pattern.isEmpty()),
          m_rx(pattern, Qt::CaseInsensitive, QRegExp::Wildcard)
    {
    }

    bool selects(const QString& name) const
    {
        return m_all || m_rx.indexIn(pathName(name)) == 0;
    }

private:
    bool m_all;
    QRegExp m_rx;
};

} // namespace

QDateTime cTracerManager::Info::now()
{
    // Asking for the local time reads the time-zone rules again each time,
    // which costs more than the rest of a trace line. The offset from UTC
    // changes only at a whole second, so it is looked up once per second and
    // the line's local time is UTC plus that offset. The second and the
    // offset share one word, so that any thread reads a matching pair.
    static std::atomic<qint64> cached(std::numeric_limits<qint64>::min());
    constexpr int offsetBits = 20;
    constexpr qint64 offsetBias = qint64(1) << (offsetBits - 1);
    const qint64 msecs = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = msecs >= 0 ? msecs / 1000 : (msecs - 999) / 1000;
    const auto offsetOf = [](qint64 packed) {
        return static_cast<int>((packed & ((qint64(1) << offsetBits) - 1)) - offsetBias);
    };
    qint64 packed = cached.load(std::memory_order_relaxed);
    if ((packed >> offsetBits) != second) {
        // One thread at a time asks the C library for the zone: its own lock
        // is one that ThreadSanitizer cannot see.
        static std::mutex zoneMutex;
        std::lock_guard<std::mutex> lock(zoneMutex);
        packed = cached.load(std::memory_order_relaxed);
        if ((packed >> offsetBits) != second) {
            const int offset = QDateTime::fromMSecsSinceEpoch(second * 1000, Qt::LocalTime).offsetFromUtc();
            packed = second * (qint64(1) << offsetBits) + (offset + offsetBias);
            cached.store(packed, std::memory_order_relaxed);
        }
    }
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, offsetOf(packed));
}

cTracerManager& cTracerManager::instance()
{
    static cTracerManager manager;
    return manager;
}

cTracerManager::cTracerManager()
    : QObject(nullptr),
      m_dropped(0),
      m_queueing(true),
      m_capturing(cStreamCapture::instance().install(this))
{
    if (m_capturing) {
        // The manager comes up while the channels are constructed, ahead of
        // ordinary statics: the iostream objects must exist before their
        // buffer is replaced, or their own start-up would put theirs back.
        static std::ios_base::Init iostreamsReady;
        std::cerr.rdbuf(&processErrorStreamBuf());
        std::clog.rdbuf(&processErrorStreamBuf());
        std::cout.rdbuf(&processStreamBuf());
    }
}

// Trace files stay open: the channels release their shares as they go. The
// iostream objects keep their buffer; the stdio streams get their own back.
cTracerManager::~cTracerManager()
{
    if (m_capturing)
        cStreamCapture::instance().uninstall(this);
}

void cTracerManager::flushOutStreams()
{
    QByteArray gathered[2];
    cStreamCapture::instance().take(gathered[0], gathered[1]);
    for (QByteArray& bytes : gathered) {
        // A zero byte ends nothing here: the pipe carries exactly what was written.
        bytes.replace('\0', QByteArray());
        if (bytes.isEmpty())
            continue;
        cTracer::cstdout << QString::fromUtf8(bytes);
        cTracer::cstdout.endMessage(__FILE__, __LINE__);
    }
}

void cTracerManager::startFlushTimer(int msec)
{
    m_flushTimer.start(msec, this);
}

void cTracerManager::timerEvent(QTimerEvent* event)
{
    Q_UNUSED(event);
    int interval = 500;
    readSetting(QStringLiteral("globals/logwindow/outStreams"), interval);
    // A negative interval pauses the flushing; the timer keeps its period,
    // so the setting is read again at the next tick.
    if (interval < 0)
        return;
    flushOutStreams();
    startFlushTimer(interval);
}

cTracer& cTracerManager::getTracer(const QString& name) const
{
    std::lock_guard<std::recursive_mutex> lock(cTracer::s_mutex);
    auto it = m_tracers.constFind(name);
    return it != m_tracers.constEnd() ? **it : cTracer::cout;
}

QList<cTracer*> cTracerManager::findMatchingTracer(const QString& prefix) const
{
    std::lock_guard<std::recursive_mutex> lock(cTracer::s_mutex);
    QList<cTracer*> found;
    for (auto it = m_tracers.constBegin(); it != m_tracers.constEnd(); ++it)
        if (it.key().startsWith(prefix))
            found.append(it.value());
    return found;
}

void cTracerManager::closeFilestream(const QString& prefix)
{
    std::lock_guard<std::recursive_mutex> lock(cTracer::s_mutex);
    for (cTracer* tracer : findMatchingTracer(prefix))
        tracer->closeFilestream();
}

void cTracerManager::closeFilestream(const QList<cTracer*>& tracers)
{
    std::lock_guard<std::recursive_mutex> lock(cTracer::s_mutex);
    for (cTracer* tracer : tracers)
        if (tracer)
            tracer->closeFilestream();
}

void cTracerManager::disconnectReceiver(const QObject* receiver)
{
    if (!receiver)
        return;
    std::lock_guard<std::recursive_mutex> lock(cTracer::s_mutex);
    disconnect(this, &cTracerManager::newText, receiver, nullptr);
}

void cTracerManager::fireNewText(const Info& info)
{
    std::lock_guard<std::recursive_mutex> lock(cTracer::s_mutex);
    if (!m_queueing) {
        emit newText(info);
        return;
    }
    if (m_pending.size() >= s_pendingLimit) {
        m_pending.removeFirst();
        ++m_dropped;
    }
    m_pending.append(info);
}

void cTracerManager::connectNotify(const QMetaMethod& signal)
{
    if (signal != QMetaMethod::fromSignal(&cTracerManager::newText))
        return;
    std::lock_guard<std::recursive_mutex> lock(cTracer::s_mutex);
    if (!m_queueing)
        return;
    m_queueing = false;
    // The queue is replayed once; nothing would read it again afterwards.
    const QList<Info> pending = m_pending;
    m_pending.clear();
    if (m_dropped > 0) {
        // The reader learns first that what it gets is not the whole story.
        Info note;
        note.position = QStringLiteral(" %1 (%2)").arg(QString::fromUtf8(__FILE__), QString::number(__LINE__));
        note.text = m_dropped == 1 ? QStringLiteral("1 earlier message was dropped")
                                  : QStringLiteral("%1 earlier messages were dropped").arg(m_dropped);
        note.tracer = cTracer::cerr.m_name;
        note.color = *cTracer::cerr.m_color;
        m_dropped = 0;
        emit newText(note);
    }
    for (const Info& info : pending)
        emit newText(info);
}

void cTracerManager::setTracing(const QString& i_name, bool i_enable)
{
    const cTracerPattern pattern(i_name);
    std::lock_guard<std::recursive_mutex> lock(cTracer::s_mutex);
    for (cTracer* tracer : qAsConst(m_tracers))
        if (pattern.selects(tracer->m_name))
            tracer->enableTracer(i_enable);
}

namespace {

QString expandTraceFileName(const QString& i_filename)
{
    QString fileName = i_filename;
    fileName.replace(QLatin1String("%t"),
                     QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")));
    if (fileName.contains(QLatin1String("%id"))) {
        int n = 0;
        while (QFile::exists(QString(fileName).replace(QLatin1String("%id"), QString::number(n))))
            ++n;
        fileName.replace(QLatin1String("%id"), QString::number(n));
    }
    return fileName;
}

} // namespace

void cTracerManager::setFileTrace(const QList<cTracer*>& tracers, const QString& i_filename)
{
    const QString fileName = expandTraceFileName(i_filename);
    std::lock_guard<std::recursive_mutex> lock(cTracer::s_mutex);
    for (cTracer* tracer : tracers)
        if (tracer)
            tracer->setFileName(fileName);
}

void cTracerManager::setFileTrace(const QString& i_name, const QString& i_filename)
{
    const QString fileName = expandTraceFileName(i_filename);
    const cTracerPattern pattern(i_name);
    std::lock_guard<std::recursive_mutex> lock(cTracer::s_mutex);
    const QList<cTracer*> tracers = m_tracers.values();
    for (cTracer* tracer : tracers)
        if (pattern.selects(tracer->m_name))
            tracer->setFileName(fileName);
}

void cTracerManager::setHidden(const QString& i_name)
{
    std::lock_guard<std::recursive_mutex> lock(cTracer::s_mutex);
    for (cTracer* tracer : qAsConst(m_tracers)) {
        const QString name = pathName(tracer->m_name);
        if (i_name.isEmpty() || name == i_name
            || (name.startsWith(i_name) && name.at(i_name.size()) == QLatin1Char('/')))
            tracer->m_hidden = true;
    }
}

void cTracerManager::addTracer(cTracer* tracer)
{
    std::lock_guard<std::recursive_mutex> lock(cTracer::s_mutex);
    m_tracers.insert(tracer->m_name, tracer);
}

void cTracerManager::removeTracer(const QString& name, const cTracer* tracer)
{
    std::lock_guard<std::recursive_mutex> lock(cTracer::s_mutex);
    auto it = m_tracers.find(name);
    if (it != m_tracers.end() && it.value() == tracer)
        m_tracers.erase(it);
}

void cTracerManager::checkTracer()
{
    startFlushTimer(500);
    std::lock_guard<std::recursive_mutex> lock(cTracer::s_mutex);
    cTracerNameTree tree;
    // Walk a snapshot: a renamed channel is entered again and must not be
    // visited a second time if its new name sorts later.
    const QList<QPair<QString, cTracer*>> walk = [this] {
        QList<QPair<QString, cTracer*>> entries;
        for (auto it = m_tracers.constBegin(); it != m_tracers.constEnd(); ++it)
            entries.append(qMakePair(it.key(), it.value()));
        return entries;
    }();
    for (const auto& entry : walk) {
        const QString& name = entry.first;
        const int slash = name.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            continue;
        QString newName = name;
        if (tree.kind(name.left(slash)) == cTracerNameTree::NodeLeaf) {
            for (int n = 1;; ++n) {
                // The new name must not be taken either, or it would push a
                // channel already listed under it out of the map.
                const QString parent = name.left(slash) + QLatin1Char('#') + QString::number(n);
                const QString candidate = parent + name.mid(slash);
                if (tree.kind(parent) != cTracerNameTree::NodeLeaf
                    && tree.kind(candidate) == cTracerNameTree::NodeAbsent && !m_tracers.contains(candidate)) {
                    newName = candidate;
                    break;
                }
            }
        } else if (tree.kind(name) != cTracerNameTree::NodeAbsent) {
            for (int n = 1;; ++n) {
                const QString candidate = name + QLatin1Char('#') + QString::number(n);
                if (tree.kind(candidate) == cTracerNameTree::NodeAbsent && !m_tracers.contains(candidate)) {
                    newName = candidate;
                    break;
                }
            }
        }
        if (newName != name) {
            cTracer::cerr << "WARNING: Multiple definition of tracer " << name
                          << ". Renaming it to: " << newName;
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            cTracer* tracer = entry.second;
            removeTracer(name, tracer);
            tracer->setName(newName);
            m_tracers.insert(newName, tracer);
        }
        tree.insertLeaf(newName);
    }
}

namespace {

// Destroyed just before the standard channels: from then on iostream text
// goes to the real streams only.
struct cCaptureDetach
{
    ~cCaptureDetach()
    {
        processStreamBuf().detach();
        processErrorStreamBuf().detach();
    }
} s_captureDetach __attribute__((init_priority(1005)));

} // namespace
