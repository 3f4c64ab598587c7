// The stop that waits for the drain: no dialog when it drains at once, the
// dialog when an execution blocks, and what a cancel leaves behind.

#include "runtime_support.h"

#include "runtime/ProgressDialog.h"

#include "flowcore/cPrompt.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <thread>

using namespace runtimetest;

namespace {

// Watches for the stop dialog while a stop runs; cancels it when asked to.
class DialogWatch
{
public:
    explicit DialogWatch(bool i_cancel)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, i_cancel] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QProgressDialog*>(widget);
                if (!dialog || !dialog->isVisible())
                    continue;
                seen = true;
                label = dialog->labelText();
                if (i_cancel)
                    dialog->cancel();
            }
        });
        m_timer.start(50);
    }
    bool seen = false;
    QString label;

private:
    QTimer m_timer;
};

// A gate that holds every execution of the sink until it is opened.
struct Gate
{
    void hold()
    {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        condition.notify_all();
        condition.wait(lock, [this] { return open; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        condition.notify_all();
    }
    bool hasEntered()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return entered;
    }
    std::mutex mutex;
    std::condition_variable condition;
    bool open = false;
    bool entered = false;
};

class StopDialogTest : public RuntimeFixture
{
protected:
    // The gate goes before the project: a worker still held must be out.
    ~StopDialogTest() override
    {
        gate.release();
        waitUntil([this] { return cProjectPrivate::of(current.project)->abandonedWorkers() == 0; });
    }

    void buildBlocked(cProject* i_project)
    {
        const cMapObj params = mapOf("{dataRate = 0.0;}");
        i_project->addStation(QStringLiteral("runtimeTest/source"), QStringLiteral("src"), &params);
        auto* sink = static_cast<StampSink*>(i_project->addStation(QStringLiteral("runtimeTest/sink"), QStringLiteral("sink")));
        ASSERT_NE(sink, nullptr);
        sink->hook = [this] { gate.hold(); };
        ASSERT_NE(i_project->createChannel(QStringLiteral("src.o1"), QStringLiteral("sink.i1")), nullptr);
    }
    // Starts one cycle; the source's end asks for the stop, which then waits
    // for the held execution.
    void runIntoTheBlockedStop(cProject* i_project)
    {
        i_project->startProject(1);
        ASSERT_TRUE(waitUntil([&] { return gate.hasEntered(); }));
        ASSERT_TRUE(waitUntil([&] { return !i_project->isPlaying(); }, 60000));
    }

    Gate gate;
    QList<cPrompt::Question> questions;
    cPrompt::EButton answer = cPrompt::No;
    cPrompt::HandlerScope prompts{[this](const cPrompt::Question& q) {
        questions.append(q);
        return answer;
    }};
};

TEST_F(StopDialogTest, AStopThatDrainsAtOnceShowsNoDialog)
{
    struct Row
    {
        const char* name;
        const char* params;
    };
    // At 0.1 cycles per second the source sleeps ten seconds between
    // cycles: the stop wakes it.
    const Row rows[] = {{"nothing queued", "{dataRate = 0.0;}"}, {"a slow source", "{dataRate = 0.1;}"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedProject scoped(QStringLiteral("quick"));
        project = scoped.project;
        add(QStringLiteral("runtimeTest/source"), QStringLiteral("src"), row.params);
        add(QStringLiteral("runtimeTest/sink"), QStringLiteral("sink"));
        join("src.o1", "sink.i1");
        project->startProject(0);
        ASSERT_TRUE(waitUntil([this] { return project->isPlaying(); }));
        DialogWatch watch(false);
        project->stopProject(EStopReasons(StopReasonUser));
        EXPECT_FALSE(project->isPlaying());
        EXPECT_FALSE(watch.seen);
        EXPECT_TRUE(questions.isEmpty());
    }
}

TEST_F(StopDialogTest, AStopEndsWhenTheLastExecutionEndsNotAtAPollOfTheDialog)
{
    // The held execution is let go from another thread a moment after the
    // stop began to wait for it: the worker that ends it ends the wait.
    buildBlocked(project);
    DialogWatch watch(false);
    const int polls = ProgressDialog::pollCount();
    // Cycles without end: the stop is the test's, not the source's.
    project->startProject(0);
    ASSERT_TRUE(waitUntil([&] { return gate.hasEntered(); }));
    std::thread opener([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        gate.release();
    });
    project->stopProject(EStopReasons(StopReasonUser));
    opener.join();
    EXPECT_FALSE(project->isPlaying());
    EXPECT_FALSE(watch.seen);
    EXPECT_EQ(ProgressDialog::pollCount(), polls);

    // Quick stops of a running source, one after another.
    for (int cycle = 0; cycle < 20; ++cycle) {
        project->startProject(0);
        ASSERT_TRUE(waitUntil([this] { return project->isPlaying(); }));
        project->stopProject(EStopReasons(StopReasonUser));
        EXPECT_FALSE(project->isPlaying());
    }
    EXPECT_EQ(ProgressDialog::pollCount(), polls);
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(StopDialogTest, ASourceThatAsksForTheStopAndThenEndsIsStoppedOnceTheLastValueIsProcessed)
{
    // The source's stop request and its finish are queued one right after
    // the other; the values before them are still on their way to the sink.
    struct Row
    {
        const char* name;
        int endAfter;
        int sinkMs;
    };
    const Row rows[] = {{"nothing in flight", 1, 0}, {"values in flight", 40, 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedProject scoped(QStringLiteral("ending"));
        project = scoped.project;
        const QByteArray params = QStringLiteral("{dataRate = 0.0; mode = 4; endAfter = %1;}").arg(row.endAfter).toLatin1();
        add(QStringLiteral("runtimeTest/source"), QStringLiteral("src"), params.constData());
        auto* sink = static_cast<StampSink*>(add(QStringLiteral("runtimeTest/sink"), QStringLiteral("sink")));
        ASSERT_NE(sink, nullptr);
        const int sinkMs = row.sinkMs;
        sink->hook = [sinkMs] { std::this_thread::sleep_for(std::chrono::milliseconds(sinkMs)); };
        join("src.o1", "sink.i1");
        DialogWatch watch(false);
        const int polls = ProgressDialog::pollCount(), made = ProgressDialog::madeCount();
        QSignalSpy stopped(project, &cProject::stopped);
        project->startProject(0);
        ASSERT_TRUE(waitUntil([&] { return stopped.count() >= 1 && !project->isPlaying(); }));
        EXPECT_EQ(ProgressDialog::madeCount(), made) << "the stop waited out its quiet time";
        EXPECT_EQ(ProgressDialog::pollCount(), polls);
        EXPECT_FALSE(watch.seen);
        EXPECT_EQ(int(sink->seen().size()), row.endAfter - 1);
        EXPECT_EQ(stopped.count(), 1);
    }
}

TEST_F(StopDialogTest, ACancelledStopAsksToReloadAndRefusesTheNextStart)
{
    buildBlocked(project);
    DialogWatch watch(true);
    TraceLines lines;
    runIntoTheBlockedStop(project);

    EXPECT_TRUE(watch.seen);
    EXPECT_EQ(watch.label, QStringLiteral("The project is going to be stopped. Press the button to stop the project "
                                          "without waiting to be finished."));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.at(0).icon, cPrompt::EIcon::Warning);
    EXPECT_EQ(questions.at(0).title, QStringLiteral("Stopping has been canceled."));
    EXPECT_EQ(questions.at(0).text, QStringLiteral("You should reload the current project to avoid undefined "
                                                   "behaviour. Do you want to reload the data flow?"));
    EXPECT_EQ(questions.at(0).buttons, cPrompt::Yes | cPrompt::No);
    EXPECT_TRUE(runtime()->needsReload());
    EXPECT_EQ(runtime()->abandonedWorkers(), 1);
    EXPECT_TRUE(runtime()->getWorkers().isEmpty());
    // The held station is skipped by the graph's stop, not waited for.
    EXPECT_TRUE(lines.errors().contains(QStringLiteral("sink: still busy after a cancelled stop, not stopped.")));

    project->startProject(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(project->isPlaying());
    EXPECT_TRUE(lines.errors().contains(QStringLiteral("The data flow has to be reloaded before it can be started again.")));

    gate.release();
    EXPECT_TRUE(waitUntil([this] { return runtime()->abandonedWorkers() == 0; }));
}

TEST_F(StopDialogTest, YesReloadsOnceTheStopHasReturned)
{
    buildBlocked(project);
    answer = cPrompt::Yes;
    DialogWatch watch(true);
    TraceLines lines;
    bool reloadedInside = true;
    QObject context;
    QObject::connect(project, &cProject::stopped, &context, [&] {
        reloadedInside = lines.errors().filter(QStringLiteral("Can't find data flow file")).size() > 0;
    });
    runIntoTheBlockedStop(project);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_FALSE(reloadedInside);
    // The project has no file: the reload says so, after the stop.
    EXPECT_TRUE(waitUntil([&] { return !lines.errors().filter(QStringLiteral("Can't find data flow file")).isEmpty(); }));
    gate.release();
}

TEST_F(StopDialogTest, AProjectWithABusyAbandonedWorkerIsDeletedOnceItReturns)
{
    auto* own = new cProject(QStringLiteral("abandoned"));
    cProject* previous = cProjectManager::instance().setProject(own);
    buildBlocked(own);
    DialogWatch watch(true);
    runIntoTheBlockedStop(own);
    ASSERT_EQ(cProjectPrivate::of(own)->abandonedWorkers(), 1);

    QPointer<cProject> alive(own);
    cProjectManager::instance().setProject(previous);
    cProject::deleteProject(own);
    QCoreApplication::processEvents();
    EXPECT_FALSE(alive.isNull());
    gate.release();
    EXPECT_TRUE(waitUntil([&] { return alive.isNull(); }));
}

} // namespace
