#pragma once
// The process-wide register of trace channels: it shares trace files between
// channels, holds the latest ended lines until the log window listens and
// addresses groups of channels by name pattern. It also captures the
// standard streams for the stdout channel: the iostream objects at once, the
// stdio streams at each tick of its flush timer.

#include "basecore/basecore_export.h"

#include <QBasicTimer>
#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QString>

class cTracer;

class BASECORE_EXPORT cTracerManager : public QObject
{
    Q_OBJECT

public:
    // One ended line of an enabled channel.
    struct Info
    {
        QString position; // " <file> (<line>)" of the trace site
        QString text;
        QString tracer;   // the channel's name
        QColor color = QColor(Qt::black);
        QDateTime time = now();

        // The local date and time, without a time-zone look-up per line.
        static QDateTime now();
    };

    typedef QMap<QString, cTracer*> TracerMap;
    typedef QMap<QString, QPair<unsigned int, QFile*>> FileMap;

    static cTracerManager& instance();

    // The channel of exactly that name; cTracer::cout for an unknown name.
    cTracer& getTracer(const QString& name) const;
    // The channels whose names start with prefix (case-sensitive), in name order.
    QList<cTracer*> findMatchingTracer(const QString& prefix) const;

    TracerMap::iterator tracerBegin() { return m_tracers.begin(); }
    TracerMap::iterator tracerEnd() { return m_tracers.end(); }
    TracerMap::const_iterator tracerBegin() const { return m_tracers.constBegin(); }
    TracerMap::const_iterator tracerEnd() const { return m_tracers.constEnd(); }

    // Every channel whose name starts with prefix releases its trace file.
    void closeFilestream(const QString& prefix);
    // Exactly these channels release their trace files.
    void closeFilestream(const QList<cTracer*>& tracers);
    // Exactly these channels write to one file; "%t" and "%id" are expanded
    // once for all of them, so that they share it.
    void setFileTrace(const QList<cTracer*>& tracers, const QString& fileName);

    // Cuts receiver's connections to newText under the trace mutex: lines are
    // delivered under it, so once this returns no thread is inside, or enters,
    // a slot of receiver through newText.
    void disconnectReceiver(const QObject* receiver);

    void fireNewText(const Info& info);

    // Sends what the stdio streams gathered since the previous flush to the
    // stdout channel, stdout first, one message per stream.
    void flushOutStreams();

signals:
    void newText(const cTracerManager::Info& i_info);

public slots:
    void setTracing(const QString& i_name, bool i_enable);
    void setFileTrace(const QString& i_name, const QString& i_filename);
    void setHidden(const QString& i_name);

protected:
    void connectNotify(const QMetaMethod& signal) override;
    void timerEvent(QTimerEvent* event) override;

private:
    friend class cTracer;
    friend class cReg;                      // runs checkTracer once the application is up
    friend struct cTracerManagerTestAccess; // unit tests reach the private hooks

    cTracerManager();
    ~cTracerManager() override;
    Q_DISABLE_COPY(cTracerManager)

    void addTracer(cTracer* tracer);
    // Forgets the entry of name only while it still refers to tracer.
    void removeTracer(const QString& name, const cTracer* tracer);
    FileMap& filesMap() { return m_files; }
    void checkTracer();
    void startFlushTimer(int msec);

    // Lines held for the first receiver: the latest ones, so that a process
    // without a log window does not grow without bound.
    static constexpr int s_pendingLimit = 5000;

    TracerMap m_tracers;
    QList<Info> m_pending;
    quint64 m_dropped; // lines that fell out of the pending list
    bool m_queueing;
    FileMap m_files;
    QBasicTimer m_flushTimer;
    // Whether this manager installed the capture of the standard streams.
    bool m_capturing;
};

Q_DECLARE_METATYPE(cTracerManager::Info)
