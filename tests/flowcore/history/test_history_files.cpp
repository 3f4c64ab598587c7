// The port history and execution times collected over a project, and the
// two text files written from them.

#include "test_port_support.h"

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"
#include "flowcore/historyFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

namespace {

// A station of the project's tree (the graph deletes it) with two groups:
// "a" alone and "x" with "y", and one output "o".
class HistoryStation : public cStation
{
public:
    // Both groups are built before the output, in the order of their declaration. The body runs
    // after all three members exist, so it can register the output and look up all four ports by
    // name.
    HistoryStation(cGraph* i_parent, const QString& i_name)
        : first(this, &HistoryStation::process, "a"), second(this, &HistoryStation::process, "x", "y")
    {
        setName(i_name);
        setParentGraph(i_parent);
        setEnabled(true);
        cGraphTestAccess::insert(i_parent, this);
        // The output belongs to the first group alone; the second is registered with an empty
        // list.
        first.registerOutPorts({&out});
        second.registerOutPorts({});
        // The tests enter events directly on the ports, so each port needs its history switched on
        // here. The groups are switched on separately below for their execution times.
        for (cPortBase* port : ports())
            port->enableAndClearHistory(true);
        first.enableAndClearHistory(true);
        second.enableAndClearHistory(true);
    }
    QList<cPortBase*> ports() const
    {
        return {getInport(QStringLiteral("a")), getInport(QStringLiteral("x")), getInport(QStringLiteral("y")),
                getOutport(QStringLiteral("o"))};
    }
    cIPortBase* in(const char* i_name) const { return getInport(QString::fromLatin1(i_name)); }

    // Nothing is processed in these tests: events come from updateHistory and run times from
    // addExecutionTime, which makes the expected numbers exact.
    void process() {}

    cPortGroup<double> first;
    cPortGroup<double, double> second;
    cOPort<double> out{this, QStringLiteral("o"), 8};
};

// A file that cannot be opened gives a marker text and not an empty string, so a missing file
// differs from an empty one in a failed comparison.
QString readAll(const QString& i_path)
{
    QFile file(i_path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}

const QString kHeader = QStringLiteral("ID\tBuffer Stamp\tProject Stamp\tPort\tType\tThread\tUsed Buffers\n");
// A fixed time makes the file names predictable: it becomes 20260102_030405 in them.
const QDateTime kTime(QDate(2026, 1, 2), QTime(3, 4, 5));

// A sub-graph "g" of the project, which deletes it.
cGraph* subGraph(PortWorld& io_world)
{
    PortTestGraph* graph = new PortTestGraph(&io_world.project, QStringLiteral("g"));
    cGraphTestAccess::insert(&io_world.project, graph);
    return graph;
}

// The result is only a number in the shape of a pointer, for checking how a thread is printed. It
// must never be dereferenced.
QThread* fakeThread(quintptr i_value)
{
    return reinterpret_cast<QThread*>(i_value);
}

} // namespace

TEST(HistoryCollection, UnitesTheEventsOfEveryStationInIdOrder)
{
    PortWorld world;
    HistoryStation* top = new HistoryStation(&world.project, QStringLiteral("s1"));
    // This station sits one level down, so its events are found only if the collection also
    // descends into sub-graphs.
    HistoryStation* inner = new HistoryStation(subGraph(world), QStringLiteral("s2"));
    // Not a station: its ports are left out.
    PortTestNode* plain = new PortTestNode(&world.project, QStringLiteral("plain"));
    cGraphTestAccess::insert(&world.project, plain);
    cOPort<double>& plainOut = world.out<double>(*plain, QStringLiteral("o"));
    plainOut.enableAndClearHistory(true);

    // Interleaved over ports, stations and graphs: the ids alone give the order.
    inner->in("x")->updateHistory(10, GraphHistoryEntry::ReceiveBuffer);
    // The buffer stamps rise by one with each call, so the collected stamps show directly whether
    // the order of the calls was kept.
    top->out.updateHistory(11, GraphHistoryEntry::SendBuffer);
    plainOut.updateHistory(12, GraphHistoryEntry::SendBuffer);
    top->in("a")->updateHistory(13, GraphHistoryEntry::ReceiveFinish);
    inner->out.updateHistory(14, GraphHistoryEntry::SendFinish);
    inner->in("y")->updateHistory(15, GraphHistoryEntry::LockStation);

    const tHistoryEntries entries = collectHistoryEntries(&world.project);
    QList<qint64> stamps;
    QStringList ports;
    for (const GraphHistoryEntry& entry : entries) {
        stamps.append(entry.bufferStamp);
        ports.append(entry.port);
    }
    // Stamp 12 is absent because it was recorded on the plain node's port, although that port had
    // its history on.
    EXPECT_EQ(stamps, QList<qint64>({10, 11, 13, 14, 15}));
    EXPECT_EQ(ports, QStringList({inner->in("x")->getPortPath(), top->out.getPortPath(), top->in("a")->getPortPath(),
                                  inner->out.getPortPath(), inner->in("y")->getPortPath()}));
    // The ids must rise strictly, so two events from different ports or stations may not share
    // one.
    const QList<unsigned int> ids = entries.keys();
    for (int n = 1; n < ids.size(); ++n)
        EXPECT_LT(ids.at(n - 1), ids.at(n));
    // The first entry comes from input x, where -1 stands in place of a count of used buffers.
    EXPECT_EQ(entries.first().usedBuffers, -1);
    EXPECT_EQ(entries.first().thread, QThread::currentThread());
}

TEST(HistoryCollection, OneExecutionEntryPerGroupUnderStationPathAndPorts)
{
    PortWorld world;
    HistoryStation* top = new HistoryStation(&world.project, QStringLiteral("s1"));
    HistoryStation* inner = new HistoryStation(subGraph(world), QStringLiteral("s2"));
    // The times are out of order on purpose: the list must keep the order of the runs, while the
    // minimum 1 and maximum 4 are neither both first nor both last.
    for (qint64 ns : {4, 1, 2})
        top->first.addExecutionTime(ns);
    // A little over one second: the trailing 7 ns would be lost if the mean were rounded too
    // coarsely on its way through seconds.
    inner->second.addExecutionTime(1000000007);

    // A key is the station's path within the project, a slash, and the group's port names, each
    // followed by a colon. Groups that never ran are listed too, such as g/s2/a:.
    const tExecutionEntries entries = collectExecutionEntries(&world.project);
    EXPECT_EQ(entries.keys(), QStringList({QStringLiteral("g/s2/a:"), QStringLiteral("g/s2/x:y:"),
                                           QStringLiteral("s1/a:"), QStringLiteral("s1/x:y:")}));
    struct Row
    {
        const char* key;
        QList<qint64> times;
        qint64 mean;
        qint64 min;
        qint64 max;
    };
    const Row rows[] = {
        // 7 ns in seconds over three runs, back in ns: truncated.
        {"s1/a:", {4, 1, 2}, 2, 1, 4},
        {"g/s2/x:y:", {1000000007}, 1000000007, 1000000007, 1000000007},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // Checked first because value() would quietly return a default entry for a key that is
        // absent.
        ASSERT_TRUE(entries.contains(QString::fromLatin1(row.key)));
        const GraphExecutionEntry entry = entries.value(QString::fromLatin1(row.key));
        EXPECT_EQ(entry.times, row.times);
        EXPECT_EQ(entry.mean, row.mean);
        EXPECT_EQ(entry.min, row.min);
        EXPECT_EQ(entry.max, row.max);
    }
    const GraphExecutionEntry idle = entries.value(QStringLiteral("s1/x:y:"));
    EXPECT_TRUE(idle.times.isEmpty());
    EXPECT_EQ(idle.mean, 0);
}

TEST(HistoryCollection, AnEmptyProjectGivesNothing)
{
    PortWorld world;
    EXPECT_TRUE(collectHistoryEntries(&world.project).isEmpty());
    EXPECT_TRUE(collectExecutionEntries(&world.project).isEmpty());
    // A null project is accepted and gives an empty collection.
    EXPECT_TRUE(collectHistoryEntries(nullptr).isEmpty());
}

class HistoryFiles : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a folder to write to.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    QString folder() const { return m_folder.path(); }
    QString file(const QString& i_name) const { return m_folder.path() + QLatin1Char('/') + i_name; }
    // Sorted by name, so the expected lists can be compared as they stand. Only files are listed,
    // not folders.
    QStringList files() const { return QDir(m_folder.path()).entryList(QDir::Files, QDir::Name); }

private:
    QTemporaryDir m_folder;
};

TEST_F(HistoryFiles, TheHistoryFileListsEveryEventInIdOrder)
{
    tHistoryEntries entries;
    // Entry 7 is inserted before entry 2, so the file can only match if it follows the ids and not
    // the order of insertion.
    entries.insert(7, GraphHistoryEntry(fakeThread(0x1a2b), GraphHistoryEntry::ExecuteCallback, 1000, 2000,
                                        QStringLiteral("g/s/in"), -1));
    entries.insert(2, GraphHistoryEntry(fakeThread(0xff00), GraphHistoryEntry::SendBuffer, -5, 0,
                                        QStringLiteral("src/o"), 3));
    const QStringList written = writeHistoryFiles(folder(), entries, tExecutionEntries(), kTime);

    // The history file comes first in the returned list and the times file second; other checks
    // index the list that way.
    EXPECT_EQ(written, QStringList({file(QStringLiteral("orvLog_20260102_030405.txt")),
                                    file(QStringLiteral("orvLogTimes_20260102_030405.txt"))}));
    // Entry 2 becomes id 2, buffer stamp -5, project stamp 0, then port, type, thread and 3 used
    // buffers. The thread is its pointer value in lower-case hexadecimal without padding, and a
    // row ends without a trailing tab.
    EXPECT_EQ(readAll(written.value(0)), kHeader + QStringLiteral("2\t-5\t0\tsrc/o\tSendBuffer\t0xff00\t3\n"
                                                                  "7\t1000\t2000\tg/s/in\tExecuteCallback\t0x1a2b\t-1\n"));
}

TEST_F(HistoryFiles, TheTimesFileHasOneColumnPerGroupPaddedWithZeros)
{
    struct Case
    {
        const char* name;
        tExecutionEntries executions;
        QString expected;
    };
    tExecutionEntries two;
    // s/b: goes in before s/a:, yet its column comes second, as columns follow the sorted keys.
    two.insert(QStringLiteral("s/b:"), GraphExecutionEntry({9}, 9, 9, 9));
    two.insert(QStringLiteral("s/a:"), GraphExecutionEntry({3, 1, 2}, 2, 1, 3));
    tExecutionEntries idle;
    idle.insert(QStringLiteral("t/in:"), GraphExecutionEntry());
    // The group with the most times sets the number of numbered rows. Here s/a: has three, so s/b:
    // with its single 9 gets 0 in rows 1 and 2. Without any times the numbered rows are left out,
    // and without any groups only the four labels remain. Unlike the history rows, each line ends
    // with a tab.
    const Case cases[] = {
        {"three and one times", two,
         QStringLiteral("Name\ts/a:\ts/b:\t\n"
                        "Mean\t2\t9\t\n"
                        "Min\t1\t9\t\n"
                        "Max\t3\t9\t\n"
                        "0\t3\t9\t\n"
                        "1\t1\t0\t\n"
                        "2\t2\t0\t\n")},
        {"no groups", tExecutionEntries(), QStringLiteral("Name\t\nMean\t\nMin\t\nMax\t\n")},
        {"a group without times", idle, QStringLiteral("Name\tt/in:\t\nMean\t0\t\nMin\t0\t\nMax\t0\t\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, because the shared fixed time would otherwise give the later
        // cases suffixed names.
        QTemporaryDir own;
        const QStringList written = writeHistoryFiles(own.path(), tHistoryEntries(), c.executions, kTime);
        ASSERT_EQ(written.size(), 2);
        // With no events the history file is still written and holds just its header.
        EXPECT_EQ(readAll(written.at(0)), kHeader);
        EXPECT_EQ(readAll(written.at(1)), c.expected);
    }
}

TEST_F(HistoryFiles, NoFolderWritesNothingAndAMissingFolderIsSkipped)
{
    EXPECT_TRUE(writeHistoryFiles(QString(), tHistoryEntries(), tExecutionEntries()).isEmpty());
    queueHistoryFiles(QString(), tHistoryEntries(), tExecutionEntries());
    // The queued call works on another thread, so the folder is looked at only after the wait; an
    // earlier look could pass before anything had been written.
    waitForHistoryFiles();
    EXPECT_TRUE(files().isEmpty());
    // An empty returned list is how a caller learns that nothing was written.
    EXPECT_TRUE(writeHistoryFiles(file(QStringLiteral("missing")), tHistoryEntries(), tExecutionEntries()).isEmpty());
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(HistoryFiles, StopsWithinOneSecondKeepEveryPair)
{
    for (int run = 0; run < 3; ++run) {
        tHistoryEntries entries;
        // The run number goes into the buffer stamp, so the content of a file tells which run
        // wrote it.
        entries.insert(0, GraphHistoryEntry(nullptr, GraphHistoryEntry::SendFinish, run, 0, QStringLiteral("p"), 0));
        writeHistoryFiles(folder(), entries, tExecutionEntries(), kTime);
    }
    // Both files of a run carry the same suffix. In this sorting T comes before the underscore, so
    // the times files lead, and the full stop comes before the underscore, so the name without a
    // suffix leads its group.
    EXPECT_EQ(files(), QStringList({QStringLiteral("orvLogTimes_20260102_030405.txt"),
                                    QStringLiteral("orvLogTimes_20260102_030405_1.txt"),
                                    QStringLiteral("orvLogTimes_20260102_030405_2.txt"),
                                    QStringLiteral("orvLog_20260102_030405.txt"),
                                    QStringLiteral("orvLog_20260102_030405_1.txt"),
                                    QStringLiteral("orvLog_20260102_030405_2.txt")}));
    const char* suffixes[] = {"", "_1", "_2"};
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        // Run 0 must still be found under the plain name, so later runs have not overwritten it.
        // The null thread is printed as 0x0.
        EXPECT_EQ(readAll(file(QStringLiteral("orvLog_20260102_030405%1.txt").arg(QLatin1String(suffixes[run])))),
                  kHeader + QStringLiteral("0\t%1\t0\tp\tSendFinish\t0x0\t0\n").arg(run));
    }
}

TEST_F(HistoryFiles, TheWriterThreadWritesCopiesOfEveryHandOver)
{
    const int runs = 5;
    // The hand-overs use the current time, so the names cannot be foretold. The files are
    // therefore compared by content, and the run number makes the five texts differ.
    QSet<QString> expected;
    for (int run = 0; run < runs; ++run) {
        tHistoryEntries entries;
        tExecutionEntries executions;
        for (unsigned int id = 0; id < 100; ++id)
            entries.insert(id, GraphHistoryEntry(nullptr, GraphHistoryEntry::ReceiveBuffer, run, id,
                                                 QStringLiteral("s/in"), -1));
        executions.insert(QStringLiteral("s/in:"), GraphExecutionEntry({run}, run, run, run));
        QString text = kHeader;
        // The first arg() fills both places marked %1, since the id is also the project stamp; the
        // second then fills %2. Id 5 of run 2 begins with 5, 2, 5.
        for (unsigned int id = 0; id < 100; ++id)
            text += QStringLiteral("%1\t%2\t%1\ts/in\tReceiveBuffer\t0x0\t-1\n").arg(id).arg(run);
        expected.insert(text);
        queueHistoryFiles(folder(), entries, executions);
        // The caller's records may change at once: the writer has its copies.
        entries.clear();
        executions.clear();
    }
    // Without this wait the folder could be listed while some of the five pairs were still
    // unwritten.
    waitForHistoryFiles();

    QSet<QString> histories;
    int timeFiles = 0;
    for (const QString& name : files()) {
        // The underscore belongs to the prefix: history files begin with orvLog_ and so fall to
        // the other branch.
        if (name.startsWith(QLatin1String("orvLogTimes_"))) {
            ++timeFiles;
            // Only the start is compared, since the name does not tell which run's mean should
            // follow.
            EXPECT_TRUE(readAll(file(name)).startsWith(QLatin1String("Name\ts/in:\t\nMean\t")));
        } else {
            histories.insert(readAll(file(name)));
        }
    }
    // The times files are counted one by one, as they are not gathered by content. For the
    // histories, equal sets mean that no run is missing and no text is torn or mixed with another.
    EXPECT_EQ(timeFiles, runs);
    EXPECT_EQ(histories, expected);
}
