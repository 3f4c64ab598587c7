// The project's own bookkeeping: the changed mark, the data-source table,
// recording without recorders and the automatic backup.

#include "runtime_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>

using namespace runtimetest;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own. They drive the
// project from the test's thread and read the outcome from signal spies and from the runtime's
// counters, without starting a run.
class ProjectTest : public RuntimeFixture
{
};

TEST_F(ProjectTest, EverySetChangedIsSignalledAndAResetOnlyWhenChanged)
{
    // Brings the project to a known unchanged state before the spy exists, so the next reset has
    // nothing to undo and must stay silent.
    project->resetChanged();
    QSignalSpy changed(project, &cProject::changedSignal);
    project->resetChanged();
    EXPECT_EQ(changed.count(), 0);
    project->setChanged();
    // The mark is already set here, yet a second signal is expected: setting always signals, while
    // resetting does so only on a real change.
    project->setChanged();
    ASSERT_EQ(changed.count(), 2);
    EXPECT_TRUE(changed.at(1).at(0).toBool());
    EXPECT_TRUE(project->hasChanged());
    project->resetChanged();
    ASSERT_EQ(changed.count(), 3);
    EXPECT_FALSE(changed.at(2).at(0).toBool());
    EXPECT_FALSE(project->hasChanged());
}

// Building a graph must not rebuild every port's lists per edit: a burst
// of edits rebuilds them once, when the event loop runs again, so the
// number of port resets per added station does not grow with the graph.
TEST_F(ProjectTest, ABurstOfEditsRebuildsThePortListsOnceAfterwards)
{
    // Adds stations i_from up to but not including i_to, each fed by the one before. The second
    // call links s50 to s49 of the first, so both bursts form one chain of 200.
    const auto build = [this](int i_from, int i_to) {
        for (int n = i_from; n < i_to; ++n) {
            add(QStringLiteral("mathematics/sqrt"), QStringLiteral("s%1").arg(n));
            if (n > 0)
                project->createChannel(QStringLiteral("s%1.o1").arg(n - 1), QStringLiteral("s%1.i1").arg(n));
        }
    };
    build(0, 50);
    // Lets the first burst's rebuild run now, so that the count read next already holds it and
    // nothing is pending when the second burst begins.
    QCoreApplication::processEvents();
    const qint64 before = runtime()->getPortResets();
    build(50, 200);
    EXPECT_EQ(runtime()->getPortResets(), before);
    // The rebuild covers the whole graph, not just the 150 new stations: the count grows by 2 *
    // 200 = 400 rather than 300.
    QCoreApplication::processEvents();
    // One rebuild: one input and one output per station.
    EXPECT_EQ(runtime()->getPortResets(), before + 2 * 200);
    EXPECT_TRUE(project->findInPort(QStringLiteral("s199"), QStringLiteral("i1"))->receivesData());
    EXPECT_TRUE(project->findOutPort(QStringLiteral("s198"), QStringLiteral("o1"))->isConnected());
    // s0 heads the chain: build() makes no channel for n = 0, so its input stays without data.
    EXPECT_FALSE(project->findInPort(QStringLiteral("s0"), QStringLiteral("i1"))->receivesData());
}

TEST_F(ProjectTest, TheSourceTableAnswersPauseAndPaths)
{
    struct Row
    {
        const char* name;
        QList<QPair<const char*, const char*>> sources; // name, params
        bool supportsPause;
        // The last enabled count signalled; not checked in the row without sources.
        unsigned int enabled;
    };
    const QList<Row> rows = {
        {"no source can always pause", {}, true, 0},
        {"one that cannot pause decides", {{"a", "{}"}, {"b", "{pause = false;}"}}, false, 2},
        {"a disabled one does not count", {{"a", "{}"}, {"b", "{pause = false; enabled = false;}"}}, true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedProject scoped(QStringLiteral("table"));
        // add() works on the fixture's pointer, so it is turned to this row's project. It is valid
        // only until scoped ends; the next row sets it again, and it must not be used after the
        // loop.
        project = scoped.project;
        EXPECT_EQ(project->findDataSource(QString()), nullptr);
        QSignalSpy count(&cProjectManager::instance(), &cProjectManager::dataSourceCountChanged);
        for (const auto& source : row.sources)
            add(QStringLiteral("runtimeTest/source"), QString::fromLatin1(source.first), source.second);
        EXPECT_EQ(project->supportsPause(), row.supportsPause);
        // Without sources no count signal is sure to have come, and last() needs at least one.
        if (row.sources.isEmpty())
            continue;
        // More signals than sources are allowed; only the last one has to carry the right count.
        ASSERT_GE(count.count(), row.sources.size());
        EXPECT_EQ(count.last().at(0).toUInt(), row.enabled);
        EXPECT_NE(project->findDataSource(QString()), nullptr);
        cDataSourceStation* b = project->findDataSource(QStringLiteral("b"));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getName(), QStringLiteral("b"));
        EXPECT_EQ(project->findDataSource(QStringLiteral("none")), nullptr);
    }
}

// The enabled count follows each source's toggle without a walk over every
// source: reading a graph of many disabled sources stays linear.
TEST_F(ProjectTest, ASourceToggledChangesOnlyItsOwnEntryOfTheEnabledCount)
{
    // Read before the first source is added, so the comparison at the end covers adding, toggling
    // and removing alike.
    const qint64 recounts = runtime()->getSourceRecounts();
    QSignalSpy count(&cProjectManager::instance(), &cProjectManager::dataSourceCountChanged);
    QList<cStation*> sources;
    // Every fourth source, 0, 4, up to 36, starts disabled: 10 of 40, which leaves 30 enabled.
    for (int n = 0; n < 40; ++n)
        sources.append(add(QStringLiteral("runtimeTest/source"), QStringLiteral("s%1").arg(n),
                           n % 4 == 0 ? "{enabled = false;}" : "{}"));
    ASSERT_FALSE(count.isEmpty());
    EXPECT_EQ(count.last().at(0).toUInt(), 30u);
    struct Step
    {
        const char* name;
        int source;
        bool on;
        unsigned int enabled;
    };
    // The steps build on each other, so their order matters: 30 goes to 29, 30, 30 and 29.
    // Switching source 0 on twice must not count it twice.
    const Step steps[] = {
        {"an enabled one off", 1, false, 29},
        {"a disabled one on", 0, true, 30},
        {"the same one on again", 0, true, 30},
        {"another off", 39, false, 29},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        sources[step.source]->setEnabled(step.on);
        EXPECT_EQ(count.last().at(0).toUInt(), step.enabled);
    }
    // Source 2 started enabled and no step touched it, so its removal takes the count from 29 to
    // 28.
    project->removeChild(sources[2]);
    EXPECT_EQ(count.last().at(0).toUInt(), 28u);
    EXPECT_EQ(runtime()->getSourceRecounts(), recounts);
}

TEST_F(ProjectTest, WithoutRecordersRecordingStartsAtOnceAndNothingRecords)
{
    QSignalSpy started(project, &cProject::recordingStarted);
    QSignalSpy stopped(project, &cProject::recordingStopped);
    EXPECT_TRUE(project->startRecording());
    // No events are processed in between, so the signal has to come from within startRecording()
    // itself.
    EXPECT_EQ(started.count(), 1);
    EXPECT_FALSE(project->isRecording());
    project->stopRecording();
    EXPECT_EQ(stopped.count(), 0);
}

TEST_F(ProjectTest, TheBackupIsThisProcesssOwnAndGoesWithTheProject)
{
    const QString backup = cProject::getAutosaveFilename();
    EXPECT_TRUE(backup.endsWith(QStringLiteral("_%1.cgraph").arg(QCoreApplication::applicationPid())));
    EXPECT_TRUE(backup.contains(QStringLiteral("/autosave_")));
    {
        ScopedProject scoped(QStringLiteral("saved"));
        add(QStringLiteral("runtimeTest/plain"), QStringLiteral("plain"));
        scoped.project->autoSave();
        EXPECT_TRUE(QFile::exists(backup));
    }
    EXPECT_FALSE(QFile::exists(backup));
}

TEST_F(ProjectTest, AnAutosaveSettingStartsTheTimer)
{
    struct Row
    {
        const char* name;
        int seconds;
        bool active;
    };
    const Row rows[] = {{"off", 0, false}, {"a minute", 60, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The setting has to be in place before the project is constructed, since nothing after
        // construction prompts the project to read it.
        ScopedSetting setting(QStringLiteral("globals/dataflow/autoSave"), unsigned(row.seconds));
        cProject own(QStringLiteral("timer"));
        // The setting is in seconds and the interval in milliseconds: 60 becomes 60000, and 0
        // stands for no running timer.
        EXPECT_EQ(cProjectPrivate::of(&own)->autosaveInterval(), row.active ? row.seconds * 1000 : 0);
    }
}

} // namespace
