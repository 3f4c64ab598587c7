#pragma once
// The log dock's text pane. Trace lines arrive from every tracing thread,
// are queued under a lock of their own and shown in batches from a GUI
// timer, each in its tracer's colour with the tracer and source position as
// tool tip; with a log file configured they go to the file instead.

#include "basecore/cTracerManager.h"

#include <QBasicTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

#include <mutex>
#include <vector>

class cLogWindow : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit cLogWindow(QWidget* i_parent = nullptr);
    ~cLogWindow() override;

    // The extensions of the system's text formats, lower case with the dot:
    // only such files are handed to the desktop from an error line.
    static const QStringList& openableExtensions();

public slots:
    // Any thread; runs while the tracing thread holds the trace mutex.
    void appendText(const cTracerManager::Info& i_text);
    void setScriptEdit(QWidget* i_edit);
    void save();
    void findText();
    void changeFont();
    void addFilter();
    void removeFilter();
    void showTime(bool i_show);

protected:
    bool event(QEvent* i_event) override;
    void timerEvent(QTimerEvent* i_event) override;
    void mouseDoubleClickEvent(QMouseEvent* i_event) override;
    void contextMenuEvent(QContextMenuEvent* i_event) override;

private:
    // Lines not yet shown: a ring that keeps the newest m_maxLines. It grows
    // as lines come, so a large limit costs nothing until it is used.
    struct Ring
    {
        std::vector<cTracerManager::Info> items;
        size_t oldest = 0; // index of the oldest line once the ring is full
    };

    // Takes the queued lines and shows them (or writes them to the log
    // file); answers whether lines are waiting for the next tick.
    bool drain();
    // Puts the drained lines from i_done on back in front of the queue;
    // called under m_mutex.
    void requeue(size_t i_oldest, size_t i_done);
    void writeToLogFile(const std::vector<cTracerManager::Info>& i_lines, size_t i_oldest);
    // Answers how many of the batch, oldest first, were dealt with.
    size_t showLines(const std::vector<cTracerManager::Info>& i_lines, size_t i_oldest);

    Ring m_pending;
    int m_maxLines;
    bool m_toolTips;
    QFile m_logFile;
    QString m_logFileName;
    QPointer<QWidget> m_scriptEdit;
    QString m_filter;
    std::mutex m_mutex; // guards m_pending only; nothing traces under it
    QBasicTimer m_drainTimer;
    bool m_showTime;
    // The drain's own buffer, swapped with the ring's, so a tick allocates
    // nothing once both have grown.
    std::vector<cTracerManager::Info> m_draining;
    double m_lineCostNs; // smoothed time to show one line
};
