// The player station's merge rounds and positionings, shown with the tests'
// own counting players: where the data ends, stepping back, looping,
// skipping when late, a positioning without players, and the marker at the
// end of the play list.
#include "countingPlayer.h"
#include "playerSupport.h"

#include "flowcore/EmptyType.h"
#include "viewcore/cMainWindow.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

using namespace playertest;

namespace {

// Counts the markers arriving on its "endofseq" input.
class MarkerSink : public cStation
{
public:
    std::atomic<int> markers{0};

private:
    void process(cBufferT<EmptyType>*) { ++markers; }

public:
    cPortGroup<EmptyType> group{this, &MarkerSink::process, "endofseq"};
};

using Log = QList<QPair<QString, qint64>>;

class Merge : public ProjectFixture
{
protected:
    Merge()
    {
        registerTestFactory();
        static const bool registered = cStation::registercStation(QStringLiteral("mediacoreTest/markerSink"),
                                                                  [] { return new MarkerSink(); });
        (void)registered;
        CountingPlayer::sent = &log;
    }
    ~Merge() override
    {
        if (project->isPlaying()) {
            project->stopProject(EStopReasons(StopReasonUser));
            waitUntil([this] { return !project->isPlaying(); });
        }
        CountingPlayer::sent = nullptr;
    }
    // A fresh player station; the one before it is disabled, since a data
    // flow holds one player.
    cMultiPlayerStation* player(const QStringList& i_files, const QString& i_more = QString())
    {
        if (m_last)
            m_last->setEnabled(false);
        m_last = addPlayer(i_files, i_more);
        EXPECT_NE(m_last, nullptr);
        return m_last;
    }
    Log sent() const
    {
        std::lock_guard<std::mutex> lock(CountingPlayer::sentMutex());
        return log;
    }
    void clearLog()
    {
        std::lock_guard<std::mutex> lock(CountingPlayer::sentMutex());
        log.clear();
    }
    // The stamps one file sent, in order.
    QList<qint64> stampsOf(const QString& i_file) const
    {
        QList<qint64> stamps;
        for (const auto& entry : sent())
            if (entry.first == i_file)
                stamps << entry.second;
        return stamps;
    }
    // Starts the project and waits for it to stop by itself.
    bool playToTheEnd(int i_cycles)
    {
        QSignalSpy stopped(project, &cProject::stopped);
        project->startProject(i_cycles);
        return waitUntil([&] { return stopped.count() >= 1 && !project->isPlaying(); });
    }

    // A file of the counting player of its own, so that a play list of one
    // file finds it; its folder holds no other.
    QString single(const QString& i_name)
    {
        const QString folder = m_files.filePath(i_name + QStringLiteral(".d"));
        QDir().mkpath(folder);
        QFile file(folder + QLatin1Char('/') + i_name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return QFileInfo(file).absoluteFilePath();
    }

    Log log;

private:
    QTemporaryDir m_files;
    cMultiPlayerStation* m_last = nullptr;
};

} // namespace

TEST_F(Merge, TheDataEndsRightAfterTheLastFrameInRangeOrWhenTheMainPlayerHasNoMore)
{
    struct Row
    {
        const char* name;
        const char* mainFile;
        const char* otherFile;
        QList<qint64> mainStamps, otherStamps;
    };
    const QList<qint64> three = {0, 10, 20}, five = {0, 10, 20, 30, 40};
    const Row rows[] = {
        // The main player still has frames 3 and 4, and so has the other.
        {"the range ends before the main player's data", "cut.tst", "b.tst", three, three},
        {"the main player's data ends before its range", "overstated.tst", "b.tst", three, three},
        {"the other player ends first and the main one goes on alone", "a.tst", "short.tst", five, three},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString mainFile = QLatin1String(row.mainFile), otherFile = QLatin1String(row.otherFile);
        cMultiPlayerStation* station = player({mainFile, otherFile});
        ASSERT_TRUE(station->canStart());
        clearLog();
        QSignalSpy ended(station, &cMultiPlayerStation::endOfSequence);
        ASSERT_TRUE(playToTheEnd(0));
        EXPECT_EQ(stampsOf(mainFile), row.mainStamps);
        EXPECT_EQ(stampsOf(otherFile), row.otherStamps);
        // Nothing follows the main player's last frame.
        ASSERT_FALSE(sent().isEmpty());
        EXPECT_EQ(sent().last(), qMakePair(mainFile, row.mainStamps.last()));
        EXPECT_EQ(ended.count(), 1);
    }
}

TEST_F(Merge, SteppingBackRunsOneCycleAtThePreviousFrameAndAtZeroStaysAtZero)
{
    struct Row
    {
        const char* name;
        int cyclesBefore;
        qint64 stamp;
    };
    for (const Row& row : {Row{"before anything was sent", 0, 0}, Row{"after frames 0, 1 and 2", 3, 10},
                           Row{"after frame 0", 1, 0}}) {
        SCOPED_TRACE(row.name);
        const QString file = single(QStringLiteral("a.tst"));
        cMultiPlayerStation* station = player({file});
        if (row.cyclesBefore > 0) {
            ASSERT_TRUE(playToTheEnd(row.cyclesBefore));
        }
        clearLog();
        QSignalSpy stopped(project, &cProject::stopped);
        station->doStepBackward();
        ASSERT_TRUE(waitUntil([&] { return stopped.count() >= 1 && !project->isPlaying(); }));
        EXPECT_EQ(sent(), (Log{qMakePair(file, row.stamp)}));
    }
}

TEST_F(Merge, LoopingRewindsAndStartsAgainWithTheSameCycles)
{
    // Looping is switched off from the GUI thread while the producer runs:
    // by the action's slot or in the parameter view.
    struct Row
    {
        const char* name;
        std::function<void(cMultiPlayerStation*)> switchOff;
    };
    const Row rows[] = {
        {"the action", [](cMultiPlayerStation*) {
             cMainWindow::instance().getAction(QStringLiteral("actionCyclic"))->trigger();
         }},
        {"the parameter", [](cMultiPlayerStation* i_station) {
             i_station->getParams().writeObjValue<bool>(false, QStringLiteral("looping"));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = single(QStringLiteral("a.tst"));
        cMultiPlayerStation* station = player({file}, QStringLiteral("looping = true;"));
        clearLog();
        // Counted on this thread: the player's thread emits them while the
        // test reads the counts (a spy would append there).
        QObject here;
        QList<int> started;
        int ended = 0;
        QObject::connect(
            project, &cProject::started, &here, [&](int i_cycles) { started.append(i_cycles); }, Qt::QueuedConnection);
        QObject::connect(
            station, &cMultiPlayerStation::endOfSequence, &here, [&] { ++ended; }, Qt::QueuedConnection);
        project->startProject(7);
        ASSERT_TRUE(waitUntil([&] { return started.count() >= 3; }));
        row.switchOff(station);
        bool looping = true;
        EXPECT_TRUE(station->getParams().getValue<bool>(looping, QStringLiteral("looping")));
        EXPECT_FALSE(looping);
        ASSERT_TRUE(waitUntil([&] { return ended >= 1 && !project->isPlaying(); }));
        for (int cycles : started) {
            EXPECT_EQ(cycles, 7);
        }
        // Every pass runs 0 to 40: each end rewound to the first frame.
        const QList<qint64> stamps = stampsOf(file);
        ASSERT_GE(stamps.size(), 15);
        for (int i = 0; i < stamps.size(); ++i) {
            EXPECT_EQ(stamps[i], 10 * (i % 5)) << i;
        }
        EXPECT_EQ(stamps.size() % 5, 0);
        EXPECT_EQ(ended, 1);
    }
}

TEST_F(Merge, ALateStationSkipsAheadOnlyWithAllowSkip)
{
    // Frames 10 ns apart are late as soon as the clock runs.
    struct Row
    {
        const char* name;
        bool allowSkip;
    };
    for (const Row& row : {Row{"allowSkip off", false}, Row{"allowSkip on", true}}) {
        SCOPED_TRACE(row.name);
        const QString file = single(QStringLiteral("a.tst"));
        player({file}, QStringLiteral("allowSkip = %1;").arg(row.allowSkip ? QStringLiteral("true") : QStringLiteral("false")));
        clearLog();
        ASSERT_TRUE(playToTheEnd(0));
        const QList<qint64> stamps = stampsOf(file);
        ASSERT_FALSE(stamps.isEmpty());
        EXPECT_EQ(stamps.first(), 0);
        if (row.allowSkip) {
            EXPECT_LT(stamps.size(), 5) << "the lateness reaches past the last frame";
        } else {
            EXPECT_EQ(stamps, (QList<qint64>{0, 10, 20, 30, 40}));
        }
    }
}

TEST_F(Merge, PositioningByFrameWithoutAMainPlayerFailsAndLeavesTheRunningProjectAlone)
{
    cMultiPlayerStation* empty = player({});
    ASSERT_FALSE(empty->canStart());
    const QString video = Videos::instance().make(QStringLiteral("a.mp4"), 100);
    cMultiPlayerStation* playing = player({video});
    auto* sink = dynamic_cast<ImageSink*>(add(QStringLiteral("mediacoreTest/imageSink"), QStringLiteral("sink")));
    ASSERT_NE(project->createChannel(playing->getName() + QStringLiteral(".video_img"), QStringLiteral("sink.img")), nullptr);
    QSignalSpy stopped(project, &cProject::stopped);
    project->startProject(0);
    ASSERT_TRUE(waitUntil([&] { return !sink->seen().empty(); }));
    EXPECT_FALSE(empty->setStep(3, true));
    EXPECT_FALSE(empty->setStep(0, false));
    // A stop asked for would be handled by now; the video plays for 4 s.
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(project->isPlaying());
    EXPECT_EQ(stopped.count(), 0);
    EXPECT_TRUE(empty->setTime(0, true)) << "no player failed";
}

TEST_F(Merge, TheEndOfThePlayListSendsOneMarkerOnEndofseq)
{
    cMultiPlayerStation* station = player({single(QStringLiteral("a.tst"))});
    auto* marks = dynamic_cast<MarkerSink*>(add(QStringLiteral("mediacoreTest/markerSink"), QStringLiteral("marks")));
    ASSERT_NE(marks, nullptr);
    ASSERT_NE(project->createChannel(station->getName() + QStringLiteral(".endofseq"), QStringLiteral("marks.endofseq")), nullptr);
    ASSERT_TRUE(playToTheEnd(0));
    ASSERT_TRUE(waitUntil([&] { return marks->markers.load() >= 1; }));
    EXPECT_EQ(marks->markers.load(), 1);
}
