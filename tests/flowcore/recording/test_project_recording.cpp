// The project's recording: every enabled recorder station starts with one
// start time and stops together, a recorder that cannot start stops the
// others, and neither ever falls inside a recorder's processing.

#include "runtime/runtime_support.h"

#include "flowcore/cAbstractRecorderStation.h"

#include "basecore/RecordingStartedEvent.h"
#include "basecore/cEvent.h"
#include "basecore/cEventManager.h"

#include <QSignalSpy>

#include <atomic>
#include <vector>

using namespace runtimetest;

namespace {

// Records nothing to disk: it counts its starts and stops, can refuse to
// start, and tells when a start or stop came while it processed a buffer.
class ProbeRecorder : public cAbstractRecorderStation
{
public:
    ProbeRecorder()
        : m_data(this, &ProbeRecorder::process, "in")
    {
        // Binds the parameter to the member, so "{fail = true;}" given when the station is added
        // makes it refuse later.
        getParams()[QStringLiteral("fail")].setRefData(fail, cObj::ObjFlagNone);
        m_data.registerOutPorts({getOutport(QStringLiteral("writtenDataCurrent")),
                                 getOutport(QStringLiteral("writtenDataTotal"))});
    }

    QStringList getFileFilters(QString& o_default) const override
    {
        o_default = QStringLiteral("*.probe");
        return {o_default};
    }

    // A start while already recording is not counted, but a refused one is, since the counter
    // rises before fail is checked. The tests can so tell a recorder that refused from one that
    // was never asked. It prepares no file name, so none has to be set.
    bool startRecording() override
    {
        if (getState() != 0)
            return true;
        noteOverlap();
        ++starts;
        if (fail)
            return false;
        return cAbstractRecorderStation::startRecording();
    }

    // A stop in state 0 is not counted, so stops tells how many recordings really ended.
    void stopRecording() override
    {
        if (getState() == 0)
            return;
        noteOverlap();
        ++stops;
        cAbstractRecorderStation::stopRecording();
    }

    // This and the two counters below are plain because processing does not touch them. The atomic
    // ones are changed while a buffer is processed or read by the test while the project runs.
    bool fail = false;
    int starts = 0;
    int stops = 0;
    std::atomic<int> overlaps{0};
    std::atomic<int> processed{0};
    std::atomic<int> recorded{0};

private:
    // Has to be called before the base changes the state. It finds an overlap only while
    // m_processing is set, that is, between the first and the last line of process().
    void noteOverlap()
    {
        if (m_processing.load())
            overlaps.fetch_add(1);
    }

    // Counts every buffer in processed, but in recorded only those that come while a recording
    // runs. The flag is set first and cleared last, so the whole body, sleep included, counts as
    // processing.
    void process(cBufferT<double>*)
    {
        m_processing.store(true);
        processed.fetch_add(1);
        if (getState() != 0)
            recorded.fetch_add(1);
        // Long enough that a start or stop taken without the input mutex
        // would land inside it.
        QThread::usleep(200);
        m_processing.store(false);
    }

    std::atomic<bool> m_processing{false};
    cPortGroup<double> m_data;
};

// Looks like a recorder by its path, but is none.
class NotARecorder : public cStation
{
};

// Runs for each test, but the static makes the registration happen once per process. The first two
// types share one class and differ in their path alone; the third has a recorder's path with
// another class. Together they show that a project start needs both to fit.
void registerRecorders()
{
    static const bool done = [] {
        cStation::registercStation(QStringLiteral("sink/probeRecorder"), [] { return new ProbeRecorder; });
        cStation::registercStation(QStringLiteral("recordingTest/probeRecorder"), [] { return new ProbeRecorder; });
        cStation::registercStation(QStringLiteral("sink/plainRecorder"), [] { return new NotARecorder; });
        return true;
    }();
    (void)done;
}

// The recording events delivered while it lives.
class RecordingEvents
{
public:
    // Delivers older posts before registering, so a test that creates this after a start does not
    // see that start's event.
    RecordingEvents()
    {
        QCoreApplication::sendPostedEvents();
        m_ids.push_back(cEventManager::registerEventHandler(cEvent::RecordingStartedEventType, [this](cEvent* e) {
            started.append(static_cast<orvellane::events::RecordingStartedEvent*>(e)->startTime());
        }));
        m_ids.push_back(cEventManager::registerEventHandler(cEvent::RecordingStoppedEventType,
                                                            [this](cEvent*) { ++stopped; }));
    }
    // The handlers capture this object and write to its members, so they must not outlive it.
    ~RecordingEvents()
    {
        for (quint64 id : m_ids)
            cEventManager::unregisterEventHandler(id);
    }
    void deliver() { QCoreApplication::sendPostedEvents(); }

    QList<QDateTime> started;
    int stopped = 0;

private:
    std::vector<quint64> m_ids;
};

// Takes the tree down as the project manager does, channels included.
void tearDown(cProject* i_project)
{
    i_project->setLoading(true);
    i_project->destroy();
    // The iterator is fetched anew in each pass, because removing a child changes the container it
    // points into.
    while (i_project->getNumChildren() > 0)
        i_project->removeChild(*i_project->childBegin());
}

class ProjectRecordingTest : public RuntimeFixture
{
protected:
    ProjectRecordingTest() { registerRecorders(); }
    // Uses current.project and not project, because the test with refusing recorders points
    // project at projects of its own, which it takes down itself.
    ~ProjectRecordingTest() override { tearDown(current.project); }

    // Returns null when the station was not created or is no ProbeRecorder, so callers check the
    // result before using it.
    ProbeRecorder* recorder(cGraph* i_graph, const QString& i_name, const char* i_params = "{}",
                            const QString& i_type = QStringLiteral("sink/probeRecorder"))
    {
        const cMapObj params = mapOf(i_params);
        return dynamic_cast<ProbeRecorder*>(i_graph->addStation(i_type, i_name, &params));
    }
};

TEST_F(ProjectRecordingTest, WithoutRecordersTheStartSucceedsAndIsAnnounced)
{
    RecordingEvents events;
    QSignalSpy started(project, &cProject::recordingStarted);
    // Its path is that of a sink but its class is no recorder, so it must neither be started nor
    // make the start fail.
    add(QStringLiteral("sink/plainRecorder"), QStringLiteral("plain"));
    EXPECT_TRUE(project->startRecording());
    events.deliver();
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(events.started.size(), 1);
    // A successful start is not enough for isRecording(): with no recorder at work it stays false,
    // although the start was announced.
    EXPECT_FALSE(project->isRecording());
}

TEST_F(ProjectRecordingTest, EveryEnabledRecorderStartsWithOneStartTime)
{
    cGraph* g = project->createGraph(nullptr, QStringLiteral("g"));
    ProbeRecorder* top = recorder(project, QStringLiteral("top"));
    ProbeRecorder* inner = recorder(g, QStringLiteral("inner"));
    // These two cover the reasons to be passed over: one has the right type but is disabled, the
    // other is enabled but registered under another path.
    ProbeRecorder* disabled = recorder(project, QStringLiteral("off"), "{enabled = false;}");
    ProbeRecorder* otherPath = recorder(project, QStringLiteral("elsewhere"), "{}",
                                        QStringLiteral("recordingTest/probeRecorder"));
    ASSERT_TRUE(top && inner && disabled && otherPath);
    RecordingEvents events;
    QSignalSpy started(project, &cProject::recordingStarted);

    EXPECT_FALSE(project->isRecording());
    EXPECT_TRUE(project->startRecording());
    events.deliver();

    EXPECT_TRUE(project->isRecording());
    EXPECT_TRUE(top->isRecording());
    EXPECT_TRUE(inner->isRecording());
    EXPECT_FALSE(disabled->isRecording());
    EXPECT_FALSE(otherPath->isRecording());
    // Starts also counts refused attempts, so 0 means that neither was even asked.
    EXPECT_EQ(disabled->starts + otherPath->starts, 0);
    EXPECT_EQ(started.count(), 1);
    ASSERT_EQ(events.started.size(), 1);
    EXPECT_TRUE(events.started.first().isValid());
    // Equal times here and in the nested graph show that the time is taken once and handed on; a
    // recorder reading the clock itself would differ.
    EXPECT_EQ(top->getStartTime(), events.started.first());
    EXPECT_EQ(inner->getStartTime(), events.started.first());
}

TEST_F(ProjectRecordingTest, ARecorderThatCannotStartStopsTheOthersAndIsNamed)
{
    struct Row
    {
        const char* name;
        int failing;          // which of the three recorders refuses
        QStringList stopped;  // the lines on the general channel
    };
    // For failing = 1: r0 starts, r1 refuses, r2 is never asked. That gives starts of 1, 1, 0 and
    // stops of 1, 0, 0, with one line for r0.
    const Row rows[] = {
        {"the first refuses: nothing had started", 0, {}},
        {"the second refuses: the first is stopped", 1, {"g/r0: Recording stopped."}},
        {"the last refuses: both before it are stopped", 2, {"g/r0: Recording stopped.", "g/r1: Recording stopped."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared before the events and spies of the row, so the project outlives them. A new
        // project per row also lets all counters begin at 0.
        ScopedProject scoped(QStringLiteral("recording"));
        project = scoped.project;
        cGraph* g = project->createGraph(nullptr, QStringLiteral("g"));
        QList<ProbeRecorder*> recorders;
        for (int i = 0; i < 3; ++i) {
            recorders.append(recorder(g, QStringLiteral("r%1").arg(i), i == row.failing ? "{fail = true;}" : "{}"));
            ASSERT_NE(recorders.last(), nullptr);
        }
        RecordingEvents events;
        QSignalSpy started(project, &cProject::recordingStarted);
        QSignalSpy stopped(project, &cProject::recordingStopped);
        TraceLines lines;

        EXPECT_FALSE(project->startRecording());
        events.deliver();

        EXPECT_EQ(lines.errors(), QStringList{QStringLiteral("g/r%1: Recording could not be started.").arg(row.failing)});
        EXPECT_EQ(lines.general(), row.stopped);
        EXPECT_FALSE(project->isRecording());
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(recorders.at(i)->starts, i <= row.failing ? 1 : 0);
            // The refusing recorder itself is not stopped, since its state never left 0.
            EXPECT_EQ(recorders.at(i)->stops, i < row.failing ? 1 : 0);
        }
        EXPECT_EQ(started.count(), 0);
        EXPECT_TRUE(events.started.isEmpty());
        // Stopping what had started announces the stop; with nothing started
        // there is nothing to announce.
        const int announced = row.failing > 0 ? 1 : 0;
        EXPECT_EQ(stopped.count(), announced);
        EXPECT_EQ(events.stopped, announced);
        tearDown(project);
    }
}

TEST_F(ProjectRecordingTest, AStopTracesEachRecorderAndASecondStopDoesNothing)
{
    // Depth first, in the order of the children.
    ProbeRecorder* first = recorder(project, QStringLiteral("first"));
    cGraph* g = project->createGraph(nullptr, QStringLiteral("g"));
    ProbeRecorder* second = recorder(g, QStringLiteral("second"));
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(project->startRecording());
    // Created after the start, so just the announcements of the stops are counted.
    RecordingEvents events;
    QSignalSpy stopped(project, &cProject::recordingStopped);
    TraceLines lines;

    project->stopRecording();
    events.deliver();
    EXPECT_EQ(lines.general(),
              (QStringList{QStringLiteral("first: Recording stopped."), QStringLiteral("g/second: Recording stopped.")}));
    EXPECT_TRUE(lines.errors().isEmpty());
    EXPECT_FALSE(project->isRecording());
    EXPECT_EQ(first->stops + second->stops, 2);
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(events.stopped, 1);

    project->stopRecording();
    events.deliver();
    // The totals stay at 2 lines, 1 signal and 1 event: a stop without a running recording leaves
    // no trace and no announcement.
    EXPECT_EQ(lines.general().size(), 2);
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(events.stopped, 1);
}

TEST_F(ProjectRecordingTest, StartsAndStopsWaitForTheBufferBeingProcessed)
{
    add(QStringLiteral("runtimeTest/source"), QStringLiteral("src"), "{dataRate = 2000.0;}");
    ProbeRecorder* rec = recorder(project, QStringLiteral("rec"));
    ASSERT_NE(rec, nullptr);
    join("src.o1", "rec.in");
    project->startProject(0);
    ASSERT_TRUE(waitUntil([this] { return project->isPlaying(); }));
    // Waits for the first buffer, so that the first start already meets a running stream.
    ASSERT_TRUE(waitUntil([rec] { return rec->processed.load() > 0; }));

    // From the GUI thread, as the main program does, while buffers arrive.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(project->startRecording());
        const int before = rec->processed.load();
        // Waits for at least three more buffers. One may have been under way during the start, but
        // the later ones begin after it, so each round has buffers arriving while it records.
        ASSERT_TRUE(waitUntil([rec, before] { return rec->processed.load() > before + 2; }));
        project->stopRecording();
    }
    // The project is stopped before the counters are compared, so no buffer is being processed any
    // more.
    project->stopProject(EStopReasons(StopReasonUser));
    ASSERT_TRUE(waitStopped());

    // Exactly 40 means that each round took effect: a start that found the recorder still running
    // would have returned early, uncounted.
    EXPECT_EQ(rec->starts, 40);
    EXPECT_EQ(rec->stops, 40);
    // Guards the check below, which would hold trivially if no buffer had come during a recording.
    EXPECT_GT(rec->recorded.load(), 0);
    // Covers all 80 calls, 40 starts and 40 stops: a single one landing inside process() makes
    // this fail.
    EXPECT_EQ(rec->overlaps.load(), 0);
}

} // namespace
