/*
 * Gathers the port histories and execution times of the stations in a graph tree and writes them
 * as a pair of tab-separated text files. The collectors read the graph on the calling thread, and
 * the writing works only on what they gathered. That writing can be done directly, or queued for a
 * single background thread that runs the same function job by job. A mutex guards the queue and
 * its two counters, which let a caller wait until the queued work is done.
 */
#include "flowcore/historyFiles.h"

#include "flowcore/cDfpNode.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QVector>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Descends into nested graphs but reads ports of stations only, so a graph's own border ports add
// no entries.
void collectHistory(const cGraph* i_graph, tHistoryEntries& o_entries)
{
    for (auto it = i_graph->childBegin(); it != i_graph->childEnd(); ++it) {
        const cDfpNode* node = *it;
        if (node->isGraph()) {
            collectHistory(static_cast<const cGraph*>(node), o_entries);
        } else if (node->isStation()) {
            for (auto in = node->inportsBegin(); in != node->inportsEnd(); ++in) {
                // Held in a local so that both iterators of the loop come from the same map.
                const cPortBase::HistoryMap history = (*in)->getHistory();
                for (auto entry = history.constBegin(); entry != history.constEnd(); ++entry)
                    o_entries.insert(entry.key(), entry.value());
            }
            for (auto out = node->outportsBegin(); out != node->outportsEnd(); ++out) {
                const cPortBase::HistoryMap history = (*out)->getHistory();
                for (auto entry = history.constBegin(); entry != history.constEnd(); ++entry)
                    o_entries.insert(entry.key(), entry.value());
            }
        }
    }
}

void collectExecutions(const cGraph* i_graph, tExecutionEntries& o_entries)
{
    for (auto it = i_graph->childBegin(); it != i_graph->childEnd(); ++it) {
        const cDfpNode* node = *it;
        if (node->isGraph()) {
            collectExecutions(static_cast<const cGraph*>(node), o_entries);
            continue;
        }
        if (!node->isStation())
            continue;
        // Several inputs may share one port group; the list lets each group of the node through
        // once, in the order of its first port. Inputs without a group are skipped.
        QList<cPortGroupBase*> groups;
        for (auto in = node->inportsBegin(); in != node->inportsEnd(); ++in) {
            cPortGroupBase* group = (*in)->getPortGroup();
            if (group && !groups.contains(group))
                groups.append(group);
        }
        for (const cPortGroupBase* group : qAsConst(groups)) {
            const QPair<qint64, qint64> minMax = group->getMinMaxExecutionTime();
            o_entries.insert(node->getPathName() + QLatin1Char('/') + group->getPortsDescription(),
                             GraphExecutionEntry(group->getExecutionTimes(), group->getMeanExecutionTime(),
                                                 minMax.first, minMax.second));
        }
    }
}

// Number 0 adds no suffix: prefix "orvLog_" with time "T" gives orvLog_T.txt for 0 and
// orvLog_T_2.txt for 2.
QString fileName(const QString& i_folder, const char* i_prefix, const QString& i_time, int i_number)
{
    QString name = i_folder + QLatin1Char('/') + QLatin1String(i_prefix) + i_time;
    if (i_number > 0)
        name += QLatin1Char('_') + QString::number(i_number);
    return name + QStringLiteral(".txt");
}

void writeHistory(QFile& io_file, const tHistoryEntries& i_entries)
{
    QTextStream stream(&io_file);
    stream.setCodec("UTF-8");
    // The header names seven columns while a row is just key, tab and value, so the value text has
    // to carry its own tabs for the columns behind the ID.
    stream << "ID\tBuffer Stamp\tProject Stamp\tPort\tType\tThread\tUsed Buffers\n";
    for (auto it = i_entries.constBegin(); it != i_entries.constEnd(); ++it)
        stream << it.key() << '\t' << it.value() << '\n';
}

void writeExecutions(QFile& io_file, const tExecutionEntries& i_executions)
{
    // Columns of text, the labels in front; every row takes one cell of each
    // column, "0" for a column that has run out.
    QVector<QStringList> columns;
    columns.reserve(i_executions.size() + 1);
    // Holds the front place for the labels, whose number is known only after the loop has found
    // the longest column.
    columns.append(QStringList());
    int longest = 0;
    for (auto it = i_executions.constBegin(); it != i_executions.constEnd(); ++it) {
        const GraphExecutionEntry& entry = it.value();
        QStringList column;
        column.reserve(4 + entry.times.size());
        column << it.key() << QString::number(entry.mean) << QString::number(entry.min)
               << QString::number(entry.max);
        for (qint64 time : entry.times)
            column << QString::number(time);
        longest = qMax(longest, entry.times.size());
        columns.append(column);
    }
    QStringList& labels = columns.first();
    labels << QStringLiteral("Name") << QStringLiteral("Mean") << QStringLiteral("Min") << QStringLiteral("Max");
    // With groups of 3 and 1 recorded times, longest is 3 and the labels fill 4 + 3 = 7 rows. The
    // second group's column has 5 cells, so its last two rows are written as 0.
    for (int n = 0; n < longest; ++n)
        labels << QString::number(n);

    QTextStream stream(&io_file);
    stream.setCodec("UTF-8");
    // The label column is the longest one.
    for (int row = 0; row < labels.size(); ++row) {
        for (const QStringList& column : qAsConst(columns)) {
            if (row < column.size())
                stream << column.at(row);
            else
                stream << '0';
            stream << '\t';
        }
        stream << '\n';
    }
}

// The one writer of the process: jobs in hand-over order, joined when the
// library goes.
class HistoryWriter
{
public:
    struct Job
    {
        QString folder;
        tHistoryEntries entries;
        tExecutionEntries executions;
    };

    static HistoryWriter& instance()
    {
        static HistoryWriter writer;
        return writer;
    }

    ~HistoryWriter()
    {
        {
            // The flag is set under the mutex so that the worker can't miss it between testing its
            // condition and going to sleep. The lock is released before the join, because the
            // worker needs it to finish.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closing = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void queue(Job&& i_job)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(std::move(i_job));
            ++m_queued;
            // The thread starts with the first job. Testing and starting under the mutex keeps two
            // callers from starting one each; the new thread waits in run() until this lock is
            // released.
            if (!m_thread.joinable())
                m_thread = std::thread([this] { run(); });
        }
        m_wake.notify_all();
    }

    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Compares counters instead of testing for an empty queue, because the job being written
        // has already left it. Returns at once if nothing was ever queued; jobs that others add
        // meanwhile prolong the wait.
        m_done.wait(lock, [this] { return m_written == m_queued; });
    }

private:
    HistoryWriter() = default;

    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_closing || !m_jobs.empty(); });
            // Closing still writes what was handed over.
            if (m_jobs.empty())
                return;
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // The files are written without the lock, so queue() is not held up by the disk.
            lock.unlock();
            writeHistoryFiles(job.folder, job.entries, job.executions);
            // Releases the job's data before the lock is taken again and before the job counts as
            // written.
            job = Job();
            lock.lock();
            // Counts a job as done even when no file could be opened, so wait() tells of
            // completion, not of success.
            ++m_written;
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Job> m_jobs;
    quint64 m_queued = 0;
    quint64 m_written = 0;
    bool m_closing = false;
    std::thread m_thread;
};

} // namespace

tHistoryEntries collectHistoryEntries(const cGraph* i_project)
{
    tHistoryEntries entries;
    if (i_project)
        collectHistory(i_project, entries);
    return entries;
}

tExecutionEntries collectExecutionEntries(const cGraph* i_project)
{
    tExecutionEntries entries;
    if (i_project)
        collectExecutions(i_project, entries);
    return entries;
}

// Returns the paths of the files that could be opened. The folder is not created: if it is
// missing, both opens fail and the list is empty. One file failing to open does not stop the
// other.
QStringList writeHistoryFiles(const QString& i_folder, const tHistoryEntries& i_entries,
                              const tExecutionEntries& i_executions, const QDateTime& i_time)
{
    QStringList written;
    if (i_folder.isEmpty())
        return written;
    const QString time =
        (i_time.isValid() ? i_time : QDateTime::currentDateTime()).toString(QStringLiteral("yyyyMMdd_hhmmss"));
    // Writes are serialised, so the first free number stays free until used.
    int number = 0;
    // Both names must be free so that the pair shares one number: an existing orvLogTimes_ file
    // alone moves both files on to the next.
    while (QFileInfo::exists(fileName(i_folder, "orvLog_", time, number)) ||
           QFileInfo::exists(fileName(i_folder, "orvLogTimes_", time, number)))
        ++number;

    QFile history(fileName(i_folder, "orvLog_", time, number));
    if (history.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        writeHistory(history, i_entries);
        history.close();
        written << history.fileName();
    }
    QFile times(fileName(i_folder, "orvLogTimes_", time, number));
    if (times.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        writeExecutions(times, i_executions);
        times.close();
        written << times.fileName();
    }
    return written;
}

void queueHistoryFiles(const QString& i_folder, const tHistoryEntries& i_entries,
                       const tExecutionEntries& i_executions)
{
    if (i_folder.isEmpty())
        return;
    // The job holds its own copies, so the caller's arguments may go once this returns. The worker
    // drops the list of written paths, so a failed open is not reported back.
    HistoryWriter::instance().queue(HistoryWriter::Job{i_folder, i_entries, i_executions});
}

void waitForHistoryFiles()
{
    HistoryWriter::instance().wait();
}
