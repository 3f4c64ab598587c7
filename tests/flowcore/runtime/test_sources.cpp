// Data sources: why they end, their pacing, their faults, and the sender and
// receiver pair that checks buffers crossing threads.

#include "runtime_support.h"

#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/historyFiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace runtimetest;

namespace {

class SourcesTest : public RuntimeFixture
{
protected:
    // Builds the smallest graph for these tests, one source feeding one sink, and keeps the sink
    // in the fixture so a test can read what arrived. The casts are unchecked, so the type names
    // must match the classes they are cast to.
    TestSource* source(const char* i_params)
    {
        auto* src = static_cast<TestSource*>(add(QStringLiteral("runtimeTest/source"), QStringLiteral("src"), i_params));
        sink = static_cast<StampSink*>(add(QStringLiteral("runtimeTest/sink"), QStringLiteral("sink")));
        join("src.o1", "sink.i1");
        return src;
    }
    // Errors reported through the manager, from whatever thread.
    void collectErrors()
    {
        // The signal belongs to a manager that outlives the test, so the connection hangs on
        // context, whose destruction drops it. The direct connection runs the lambda in the
        // emitting thread, which is why the list needs the mutex.
        QObject::connect(&cProjectManager::instance(), &cProjectManager::exceptionOccured, &context,
                         [this](const cError& e) {
                             std::lock_guard<std::mutex> lock(mutex);
                             errors.append(qMakePair(int(e.getErrorLevel()), e.getMessage()));
                         },
                         Qt::DirectConnection);
    }

    StampSink* sink = nullptr;
    QObject context;
    std::mutex mutex;
    QList<QPair<int, QString>> errors;
};

TEST_F(SourcesTest, HowASourceEndsDecidesTheStopReason)
{
    struct Row
    {
        const char* name;
        const char* params;
        // Passed to startProject. The first row passes 0 and still counts three cycles, so 0 sets
        // no budget and leaves the end to endAfter.
        int cycles;
        int reason;
        qint64 counted;
    };
    const Row rows[] = {
        {"data ends in the third cycle", "{mode = 1; endAfter = 3; dataRate = 0.0;}", 0, 4, 3},
        {"a budget ends a source that can pause", "{dataRate = 0.0;}", 5, 2, 5},
        {"a budget ends a source that cannot pause", "{pause = false; dataRate = 0.0;}", 5, 8, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedProject scoped(QStringLiteral("sources"));
        // Points the fixture at this row's own project before source() adds stations, so counters
        // and stop reasons do not carry over from the row before.
        project = scoped.project;
        TestSource* src = source(row.params);
        project->startProject(row.cycles);
        ASSERT_TRUE(waitUntil([&] { return runtime()->getFinishedSources() == 1; }));
        ASSERT_TRUE(waitStopped());
        // Compared as a whole rather than by bit, so a further reason set beside the expected one
        // fails the row too.
        EXPECT_EQ(runtime()->getStopReasons(), row.reason);
        EXPECT_EQ(src->getCycleCounter(), row.counted);
    }
}

TEST_F(SourcesTest, APacedSourceSendsEachCycleNoEarlierThanItsTime)
{
    // Ten cycles a second make a period of 100 ms, which is the 100000000 ns used in the check
    // below.
    source("{dataRate = 10.0;}");
    project->startProject(4);
    ASSERT_TRUE(waitStopped());
    const std::vector<StampSink::Seen> seen = sink->seen();
    ASSERT_EQ(seen.size(), 4u);
    for (size_t n = 0; n < seen.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(seen[n].stamp, qint64(n));
        // Just a lower bound, because a busy machine may deliver late but pacing must not deliver
        // early. The cycle with stamp 3, for example, may not arrive before 300000000.
        EXPECT_GE(seen[n].projectStamp, qint64(n) * 100000000);
    }
}

TEST_F(SourcesTest, ExceptionsAndFaultsOfACycleBecomeOneRecordAndEndTheRun)
{
    struct Row
    {
        const char* name;
        const char* params;
        int level;
        // Compared with the end of the reported text, so whatever the runtime puts in front of it
        // does not matter. c0000094 is the Windows exception code for an integer division by zero.
        const char* message;
    };
    const Row rows[] = {
        {"standard exception", "{mode = 2; dataRate = 0.0;}", 0, "source broke"},
        {"division by zero", "{mode = 3; dataRate = 0.0;}", 1, "c0000094"},
    };
    // Connected once, outside the loop. Connecting again for the second row would record its error
    // twice and break the count of one.
    collectErrors();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        {
            // The inner block releases the mutex before the run starts. The error handler takes
            // the same mutex, so holding it here would block the reporting thread while the test
            // waits for it.
            std::lock_guard<std::mutex> lock(mutex);
            errors.clear();
        }
        ScopedProject scoped(QStringLiteral("faults"));
        project = scoped.project;
        TraceLines lines;
        source(row.params);
        project->startProject(0);
        ASSERT_TRUE(waitUntil([&] { return runtime()->getFinishedSources() == 1; }));
        ASSERT_TRUE(waitStopped());
        // Declared after scoped, so it is released before the project is torn down, and an error
        // reported during teardown does not block on it.
        std::lock_guard<std::mutex> lock(mutex);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors.at(0).first, row.level);
        EXPECT_TRUE(errors.at(0).second.endsWith(QString::fromLatin1(row.message))) << errors.at(0).second.toStdString();
        // Checks the trace as well as the signal: one fault must leave exactly one error line
        // naming the state in which it happened.
        EXPECT_EQ(lines.errors().filter(QStringLiteral("DataflowStateCreateData")).size(), 1);
        // The source can pause: after the fault it is a plain stop.
        EXPECT_EQ(runtime()->getStopReasons(), 2);
    }
}

// A source removed from its graph without being destroyed leaves the
// project's source table, so that no later start or stop reaches a freed
// station (ASan shows the use after free this guards against).
TEST_F(SourcesTest, ASourceRemovedWithoutDestroyLeavesTheSourceTable)
{
    ScopedProject scoped(QStringLiteral("removal"));
    project = scoped.project;
    cGraph* graph = project->createGraph(nullptr, QStringLiteral("g"));
    ASSERT_NE(graph, nullptr);
    const cMapObj params = mapOf("{dataRate = 0.0;}");
    cStation* src = graph->addStation(QStringLiteral("runtimeTest/source"), QStringLiteral("src"), &params);
    ASSERT_NE(src, nullptr);
    ASSERT_EQ(project->findDataSource(QStringLiteral("g/src")), src);

    // Created after the source was added, so the recorded signals come from the removal and not
    // from the setup.
    QSignalSpy counts(&cProjectManager::instance(), &cProjectManager::dataSourceCountChanged);
    graph->removeChild(src);
    EXPECT_EQ(project->findDataSource(QStringLiteral("g/src")), nullptr);
    // Must be an assert, because last() on an empty list is not allowed.
    ASSERT_FALSE(counts.isEmpty());
    EXPECT_EQ(counts.last().at(0).toUInt(), 0u);

    // The whole sub-graph goes the same way.
    cStation* again = graph->addStation(QStringLiteral("runtimeTest/source"), QStringLiteral("src"), &params);
    // Adding under the same name again also shows that the removal freed the name within the
    // graph.
    ASSERT_NE(again, nullptr);
    project->removeChild(graph);
    EXPECT_EQ(project->findDataSource(QStringLiteral("g/src")), nullptr);
}

class SenderReceiverTest : public RuntimeFixture
{
protected:
    // Joins sender a, and with 2 also sender b, to the one receiver r, and tells the receiver how
    // many senders to expect. A test that wants a mismatch adds and joins the extra sender itself.
    void build(int i_connected)
    {
        add(QStringLiteral("test/sender"), QStringLiteral("a"));
        if (i_connected == 2)
            add(QStringLiteral("test/sender"), QStringLiteral("b"));
        const QByteArray params = QStringLiteral("{connectedSender = %1; threadGroup = 1;}").arg(i_connected).toLatin1();
        add(QStringLiteral("test/receiver"), QStringLiteral("r"), params.constData());
        join("a.data", "r.data");
        join("a.size", "r.size");
        if (i_connected == 2) {
            join("b.data", "r.data");
            join("b.size", "r.size");
        }
        // Gives thread group 1, the group the receiver was put in above, four workers. This is
        // done before the test starts the project.
        cObj* table = project->getParams().getSubObject(QStringLiteral("threadGroupWorkers"));
        (*static_cast<cMapObj*>(table))[QStringLiteral("1")].setValData<int>(4, cObj::ObjFlagNone);
        QObject::connect(&cProjectManager::instance(), &cProjectManager::exceptionOccured, &context,
                         [this](const cError&) { exceptions.fetch_add(1); }, Qt::DirectConnection);
    }
    QList<cOPortBase*> outputs() const
    {
        QList<cOPortBase*> ports;
        for (cDfpNode* node : project->getChildren(true))
            for (auto it = node->outportsBegin(); it != node->outportsEnd(); ++it)
                ports.append(*it);
        return ports;
    }

    QObject context;
    std::atomic<int> exceptions{0};
    // The group keeps its execution times while a history path is set.
    QTemporaryDir historyDir;
    // Declared after historyDir because its initializer reads that path. Destruction runs in
    // reverse, so the setting goes before the folder is deleted.
    ScopedSetting history{QStringLiteral("globals/dataflow/historyFilePath"), historyDir.path()};
};

TEST_F(SenderReceiverTest, TwoSendersReachOneReceiverWithoutLossAcrossFourWorkers)
{
    build(2);
    // Each sender tells its count per cycle through its "size" port. A
    // cycle in which both send no data leaves the required "data" input
    // empty, so the receiver skips that stamp (about one run in thirty).
    std::mutex countMutex;
    QMap<QString, QVector<unsigned int>> counts;
    for (cOPortBase* port : outputs()) {
        if (auto* size = dynamic_cast<cOPort<unsigned int>*>(port)) {
            // The hook refers to locals of the test and may run in the senders' threads, hence the
            // lock. Those locals must outlive the run, so the test waits for the stop before it
            // leaves.
            size->setSendHook([&](unsigned int i_count, const QString& i_path) {
                std::lock_guard<std::mutex> lock(countMutex);
                counts[i_path].append(i_count);
            });
        }
    }
    TraceLines lines;
    project->startProject(300);
    ASSERT_TRUE(waitUntil([this] { return runtime()->getFinishedSources() == 2; }, 60000));
    ASSERT_TRUE(waitStopped());
    // Comparing with an empty list, not a size, makes a failure print the offending lines.
    EXPECT_EQ(lines.errors().filter(QStringLiteral("Wrong data")), QStringList());
    EXPECT_EQ(exceptions.load(), 0);
    EXPECT_EQ(runtime()->getStopReasons(), 2);
    int withData = 0;
    {
        std::lock_guard<std::mutex> lock(countMutex);
        ASSERT_EQ(counts.size(), 2);
        const QVector<unsigned int>& a = counts.first();
        const QVector<unsigned int>& b = counts.last();
        ASSERT_EQ(a.size(), 300);
        ASSERT_EQ(b.size(), 300);
        // Both lists hold 300 entries, so equal indexes stand for the same cycle. Counts of 0 and
        // 7 add one to withData, while 0 and 0 add nothing.
        for (int cycle = 0; cycle < 300; ++cycle)
            withData += a.at(cycle) + b.at(cycle) > 0 ? 1 : 0;
    }
    cIPortBase* data = project->findInPort(QStringLiteral("r"), QStringLiteral("data"));
    ASSERT_NE(data, nullptr);
    // One execution time per stamp that carried data: fewer means a lost stamp, more means one was
    // executed twice or without data.
    EXPECT_EQ(data->getPortGroup()->getExecutionTimes().size(), withData);
    QMap<QString, int> workers;
    for (auto* worker : runtime()->getWorkers())
        ++workers[worker->objectName()];
    // The map's keys are distinct names, so this counts four different workers of group 1, not one
    // worker listed four times.
    EXPECT_EQ(workers.keys().filter(QStringLiteral("MsgQueue[1,")).size(), 4);
    // After the stop, no buffer may still be held by a queued message or by the receiver.
    for (cOPortBase* port : outputs())
        EXPECT_EQ(port->getUsedBufferCount(), 0) << port->getPortPath().toStdString();

    // The stop wrote the run's history and execution times; saving the
    // history again writes a second pair beside them.
    waitForHistoryFiles();
    const QDir folder(historyDir.path());
    ASSERT_EQ(folder.entryList({QStringLiteral("orvLog_*.txt")}).size(), 1);
    const QStringList times = folder.entryList({QStringLiteral("orvLogTimes_*.txt")});
    ASSERT_EQ(times.size(), 1);
    QFile table(folder.filePath(times.first()));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = table.readAll().split('\n');
    ASSERT_GE(rows.size(), 2);
    EXPECT_TRUE(rows.first().startsWith("Name\tr/")) << rows.first().constData();
    // One line per execution plus four others, the name line among them. With 290 executions the
    // file has 294 lines and split gives 295 parts.
    EXPECT_EQ(rows.size() - 1, 4 + withData); // the last line feed leaves one empty part
    project->saveHistory();
    // No wait comes before this check, so it relies on saveHistory having written both files by
    // the time it returns.
    EXPECT_EQ(folder.entryList({QStringLiteral("orvLog_*.txt")}).size(), 2);
    EXPECT_EQ(folder.entryList({QStringLiteral("orvLogTimes_*.txt")}).size(), 2);
}

TEST_F(SenderReceiverTest, TwoSendersForAReceiverThatExpectsOneStopWithAnError)
{
    // One sender's buffers, one receiver: connectedSender 1 with two senders
    // connected is a mismatch in the first execution.
    add(QStringLiteral("test/sender"), QStringLiteral("b"));
    // Adds sender a and the receiver, which expects one sender. The joins of b have to follow,
    // since r does not exist earlier.
    build(1);
    join("b.data", "r.data");
    join("b.size", "r.size");
    TraceLines lines;
    // No cycle budget is given, so it is the receiver's error that has to end the run.
    project->startProject(0);
    ASSERT_TRUE(waitUntil([this] { return runtime()->getStopReasons() & StopReasonEndOfData; }, 60000));
    ASSERT_TRUE(waitStopped());
    // In the message, 2 is the number of buffers that arrived and 1 the number expected. At least
    // one line is asked for, because several workers may hit the mismatch before the stop takes
    // effect.
    EXPECT_GE(lines.errors().filter(QStringLiteral("Wrong data number size :2!=1")).size(), 1);
    EXPECT_GE(lines.errors().filter(QStringLiteral("ErrorLevelException,DataflowStateCallback,r")).size(), 1);
    EXPECT_GE(lines.errors().filter(QStringLiteral("Project is going to stop because a callback could not be processed: data:size:")).size(), 1);
    EXPECT_GE(exceptions.load(), 1);
    EXPECT_TRUE(runtime()->getStopReasons() & StopReasonEndOfData);
}

} // namespace
