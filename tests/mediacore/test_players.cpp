// The player base with a player of the test's own, the factory registry and
// the image player on small videos.
#include "countingPlayer.h"
#include "playerSupport.h"

#include "mediacore/cAbstractPlayer.h"
#include "mediacore/cImagePlayer.h"
#include "mediacore/cPlayerFactory.h"

#include "basecore/cError.h"
#include "basecore/cMsg.h"
#include "basecore/cMsgFileIO.h"
#include "basecore/cTracer.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace playertest;

namespace {

// Checks how players position, prepare, send and fail, and that ports outlive their player but not
// their station. The fixture registers the test factory and adds one station without files;
// counting() and imagePlayer() make players on that station, already initialized and given a
// range, so a test goes on with positioning, start() and sendData(). A start prepares on another
// thread, which is why tests wait with getStamp() or waitUntil() before they look at what it left.
// collectErrors() has to be called before the start that is to fail.
class Players : public ProjectFixture
{
protected:
    Players()
    {
        registerTestFactory();
        station = addPlayer({});
    }
    std::unique_ptr<CountingPlayer> counting()
    {
        std::unique_ptr<CountingPlayer> player(new CountingPlayer({QStringLiteral("first.tst"), QStringLiteral("b.tst")}, station));
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile
        // in a function that returns the player.
        EXPECT_TRUE(player->init(QStringLiteral("count"), cMapObj()));
        // Both range ends are exclusive: five frames, 0 to 4, with stamps 10 apart, 0 to 40. Stamp
        // 50 and frame 5 are the first values outside.
        player->setRange(cRange<qint64>(0, 50), cRange<qint64>(0, 5));
        return player;
    }
    std::unique_ptr<cImagePlayer> imagePlayer(const QStringList& i_files, const QString& i_params = QStringLiteral("{}"))
    {
        std::unique_ptr<cImagePlayer> player(new cImagePlayer(i_files, station));
        EXPECT_TRUE(player->init(QStringLiteral("video"), mapOf(i_params)));
        // The range comes from the player's own totals, so it covers all its files together, such
        // as 150 frames for videos of 100 and 50.
        player->setRange(cRange<qint64>(0, qint64(player->getDuration())), cRange<qint64>(0, player->getNumFrames()));
        return player;
    }
    // Every error record reported from now on, in order.
    const QList<cError>& collectErrors()
    {
        // The direct connection appends in the thread that reports, so a test reads the list once
        // that thread has ended. Call this once per test: a second call connects again and doubles
        // the records.
        QObject::connect(&cProjectManager::instance(), &cProjectManager::exceptionOccured, &m_errorContext,
                         [this](const cError& e) { m_errors << e; }, Qt::DirectConnection);
        return m_errors;
    }
    cMultiPlayerStation* station = nullptr;

private:
    QList<cError> m_errors;
    // Declared after the list and therefore destroyed before it, so the connection is cut while
    // the list still exists.
    QObject m_errorContext;
};

} // namespace

TEST_F(Players, TheFactoryGoesByTheFirstFilesExtensionAndFallsBackToTheImagePlayer)
{
    struct Row
    {
        const char* file;
        bool test;
    };
    // The match ignores case but needs the whole extension, so "Test" does not count as "tst". The
    // second file is an .avi in each row and must not influence the choice.
    for (const Row& row : {Row{"A.TST", true}, Row{"a.tst", true}, Row{"noSuffix", false}, Row{"a.Test", false},
                           Row{"a.avi", false}}) {
        SCOPED_TRACE(row.file);
        std::unique_ptr<cAbstractPlayer> player(cPlayerFactory::create({QLatin1String(row.file), "x.avi"}, station));
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(dynamic_cast<CountingPlayer*>(player.get()) != nullptr, row.test);
        EXPECT_EQ(dynamic_cast<cImagePlayer*>(player.get()) != nullptr, !row.test);
    }
}

TEST_F(Players, AStampAtTheRangeEndFailsAndInvalidatesOneLessSucceeds)
{
    auto player = counting();
    // The failed positioning also drops the old position, which is why the stamp reads -1
    // afterwards.
    EXPECT_FALSE(player->setStamp(50));
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("s exceeds the range of first.tst")), 1);
    EXPECT_EQ(player->getStamp(), -1);
    // A stamp between two frames goes to the frame before it: 49 lies in frame 4, which begins at
    // 40.
    EXPECT_TRUE(player->setStamp(49));
    player->start();
    EXPECT_EQ(player->getStamp(), 40);
    EXPECT_EQ(player->getFrame(), 4);
}

TEST_F(Players, APositioningOutsideTheRangeWithoutInvalidateKeepsThePosition)
{
    auto player = counting();
    ASSERT_TRUE(player->setFrame(2));
    player->start();
    ASSERT_EQ(player->getStamp(), 20);
    // Frame 5 is the exclusive end of the range. Unlike a failing setStamp(), this call leaves
    // stamp 20 and frame 2 in place.
    EXPECT_FALSE(player->setFrameWithoutInvalidate(5));
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("5 exceeds the range of first.tst")), 1);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(player->getStamp(), 20);
    EXPECT_EQ(player->getFrame(), 2);
    // The position must still be there without a new preparation to wait for; a getStamp() that
    // blocked would show up here.
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST_F(Players, AfterThePrerollThreadEndedTheStampIsThereAtOnce)
{
    auto player = counting();
    player->start();
    qint64 stamp;
    int frame;
    // Uses up all five frames of the range, so no next stamp is left and getStamp() gives -1.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(player->sendData(stamp, frame));
    EXPECT_EQ(player->getStamp(), -1);
    ASSERT_TRUE(waitUntil([&] { return !player->isThreadRunning(); }));
    QElapsedTimer timer;
    timer.start();
    // With the thread gone nobody would wake a waiting caller, so both calls have to answer from
    // the state the thread left.
    EXPECT_EQ(player->getStamp(), -1);
    EXPECT_FALSE(player->sendData(stamp, frame));
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST_F(Players, RepeatingBeforeAnythingWasSentPositionsAtZero)
{
    auto player = counting();
    ASSERT_TRUE(player->setFrame(3));
    // With nothing sent there is no cycle to repeat, so the position becomes 0 and the frame 3 set
    // before is dropped.
    player->repeatCycle();
    player->start();
    EXPECT_EQ(player->getStamp(), 0);
}

TEST_F(Players, APortAPlayerGaveBackGoesWithItsStationWhenTheProjectIsDeletedDirectly)
{
    QPointer<cOPortBase> att;
    {
        // The inner scope destroys the player while the station lives on, which leaves the port
        // without a player.
        auto player = counting();
        att = station->getOutport(QStringLiteral("count_att"));
        ASSERT_FALSE(att.isNull());
    }
    // Given back, the port waits as a spare for the station's next player.
    ASSERT_FALSE(att.isNull());
    cProject* const played = project;
    // The manager gets the next project before the old one is deleted, and the fixture's pointer
    // moves along, so neither is left with the deleted project.
    project = new cProject(QStringLiteral("nextProject"));
    cProjectManager::instance().setProject(project);
    delete played;
    EXPECT_TRUE(att.isNull());
}

// A derived station that makes the ports its graph connects before any
// recording is loaded, as the sensor player does.
class PortMakingStation : public cMultiPlayerStation
{
public:
    // The port is not kept in a member; it belongs to the station passed as its parent and is
    // found again by name.
    PortMakingStation() { new cOPort<cMsg>(this, QStringLiteral("made_msg"), 5); }
};

TEST_F(Players, APortADerivedStationMadeGoesWithItEvenWithoutAnInitialize)
{
    auto* made = new PortMakingStation;
    // A QPointer turns null when its object is destroyed, so it can be asked after the delete.
    const QPointer<cOPortBase> port = made->getOutport(QStringLiteral("made_msg"));
    ASSERT_FALSE(port.isNull());
    delete made;
    EXPECT_TRUE(port.isNull());
}

TEST_F(Players, AnExceptionWhilePreparingIsOneErrorRecordFromTheFirstFile)
{
    auto player = counting();
    // Set before the start, since the preparing thread reads it.
    player->throwInPrepare = true;
    const QList<cError>& errors = collectErrors();
    player->start();
    ASSERT_TRUE(waitUntil([&] { return !player->isThreadRunning(); }));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].getOrigin(), QStringLiteral("first.tst"));
    EXPECT_EQ(errors[0].getMessage(), QStringLiteral("prepare broke"));
    qint64 stamp;
    int frame;
    // A failed preparation leaves nothing to send; the call must return false instead of waiting
    // for data.
    EXPECT_FALSE(player->sendData(stamp, frame));
}

// The preparations run on threads the process keeps: the one that ended
// last is lent to the next start, of the same player or another, and
// players running at once each have their own.
TEST_F(Players, APreparationRunsOnTheKeptThreadThatEndedLastAndPlayersAtOnceOnTheirOwn)
{
    auto first = counting();
    auto second = counting();
    first->start();
    second->start();
    // getStamp waits for the first preparation under the player's lock.
    ASSERT_EQ(first->getStamp(), 0);
    ASSERT_EQ(second->getStamp(), 0);
    const std::thread::id one = first->preparedOn, two = second->preparedOn;
    EXPECT_NE(one, two);
    EXPECT_NE(one, std::this_thread::get_id());
    // The order matters: the first player stops last, so its thread is the one lent next, and the
    // second player's thread comes after it.
    second->stop();
    first->stop();

    struct Row
    {
        const char* name;
        CountingPlayer* player;
        std::thread::id expected;
        bool keepsRunning;
    };
    auto third = counting();
    // The rows build on each other. The third player takes thread one and gives it back, the
    // second takes it and keeps it, so the first player is left with thread two.
    for (const Row& row : {Row{"a new player: the one ended last", third.get(), one, false},
                           Row{"a player started again: the same", second.get(), one, true},
                           Row{"while that one runs: the one ended before", first.get(), two, true}}) {
        SCOPED_TRACE(row.name);
        // Back to frame 0, so that the stamp 0 below shows a finished preparation for players that
        // ran before too.
        ASSERT_TRUE(row.player->setFrame(0));
        row.player->start();
        ASSERT_EQ(row.player->getStamp(), 0);
        EXPECT_EQ(row.player->preparedOn, row.expected);
        if (!row.keepsRunning)
            row.player->stop();
    }
    first->stop();
    second->stop();
}

// A kept thread translates hardware faults on every run it is lent for.
TEST_F(Players, AHardwareFaultWhilePreparingIsOneErrorRecordOnEveryRun)
{
    auto player = counting();
    player->faultInPrepare = true;
    const QList<cError>& errors = collectErrors();
    // The second run shows that the fault handling is still in place when a thread is used again;
    // the list must grow by exactly one record per run.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        player->start();
        ASSERT_TRUE(waitUntil([&] { return !player->isThreadRunning(); }));
        player->stop();
        ASSERT_EQ(errors.size(), run);
        EXPECT_EQ(errors.last().getErrorLevel(), cError::ErrorLevelSEHException);
        EXPECT_EQ(errors.last().getOrigin(), QStringLiteral("first.tst"));
    }
}

TEST_F(Players, TwoVideosPlayAsOneStreamAndPositionAcrossTheFiles)
{
    const QString a = Videos::instance().make(QStringLiteral("a.mp4"), 100);
    const QString b = Videos::instance().make(QStringLiteral("b.mp4"), 50);
    auto player = imagePlayer({a, b});
    EXPECT_EQ(player->getNumFrames(), 150u);
    // 150 frames of 40000000 each, the same step that gives the stamps in the rows below.
    EXPECT_EQ(player->getDuration(), 6000000000u);
    EXPECT_NE(station->getOutport(QStringLiteral("video_img")), nullptr);
    EXPECT_NE(station->getOutport(QStringLiteral("video_att")), nullptr);
    struct Row
    {
        int frame;
        qint64 stamp;
    };
    qint64 stamp;
    int frame;
    // Frame 120 is the 21st of the second file, 120 * 40000000 = 4800000000; the next row goes
    // back into the first. Frame 99 has to come last, because the send after the loop continues
    // from it.
    for (const Row& row : {Row{120, 4800000000}, Row{10, 400000000}, Row{99, 3960000000}}) {
        SCOPED_TRACE(row.frame);
        ASSERT_TRUE(player->setFrame(row.frame));
        player->start();
        ASSERT_TRUE(player->sendData(stamp, frame));
        EXPECT_EQ(frame, row.frame);
        EXPECT_EQ(stamp, row.stamp);
    }
    // From the last frame of the first file on into the second.
    ASSERT_TRUE(player->sendData(stamp, frame));
    EXPECT_EQ(frame, 100);
    EXPECT_EQ(stamp, 4000000000);
}

TEST_F(Players, AMappedImagePortTakesItsNewNameAndMetadataStaysOnAtt)
{
    const QString a = Videos::instance().make(QStringLiteral("a.mp4"), 100);
    auto player = imagePlayer({a}, QStringLiteral("{mapping = [{source = \"img\"; dest = \"left\";}];}"));
    EXPECT_NE(station->getOutport(QStringLiteral("video_left")), nullptr);
    // The mapping replaces the port's name and does not add a second port.
    EXPECT_EQ(station->getOutport(QStringLiteral("video_img")), nullptr);
    EXPECT_NE(station->getOutport(QStringLiteral("video_att")), nullptr);
}

TEST_F(Players, AStampFileBesideTheVideoGivesTheStampsRecbinBeforeRec)
{
    QTemporaryDir dir;
    const QString video = dir.filePath(QStringLiteral("v.mp4"));
    // A copy in a directory of its own keeps the stamp files away from the shared video that other
    // tests play.
    ASSERT_TRUE(QFile::copy(Videos::instance().make(QStringLiteral("b.mp4"), 50), video));
    auto writeStamps = [&](const QString& i_ext, double i_first) {
        cMsgFileIO writer;
        ASSERT_TRUE(writer.createFile(dir.filePath(QStringLiteral("v.") + i_ext), cMapObj()));
        for (int i = 0; i < 50; ++i) {
            cMsg message(cMsg::Frame, 1, 0, nullptr, i_first + 0.04 * i);
            message.setFrameNumber(i);
            writer.writeMessage(message);
        }
        writer.closeFile();
    };
    writeStamps(QStringLiteral("rec"), 100.0);
    {
        auto player = imagePlayer({video}, QStringLiteral("{useStampFile = true;}"));
        // Counted before v.recbin exists: "v.rec" is also the beginning of that name, so a later
        // count would include both lines.
        EXPECT_EQ(trace.countContaining(cTracer::cout, QStringLiteral("Using stamp file: ") + dir.filePath(QStringLiteral("v.rec"))), 1);
    }
    writeStamps(QStringLiteral("recbin"), 200.0);
    // Both stamp files now lie beside the video, so this shows which of them wins.
    auto player = imagePlayer({video}, QStringLiteral("{useStampFile = true;}"));
    EXPECT_EQ(trace.countContaining(cTracer::cout, QStringLiteral("Using stamp file: ") + dir.filePath(QStringLiteral("v.recbin"))), 1);
}

TEST_F(Players, MirroringHoldsAfterARepositioning)
{
    const QString a = Videos::instance().make(QStringLiteral("a.mp4"), 100);
    cImg plain, mirrored;
    auto grab = [&](const QString& i_params, int i_frame) {
        auto player = imagePlayer({a}, i_params);
        cImg seen;
        player->setFrame(i_frame);
        auto* port = dynamic_cast<cOPort<cImg>*>(station->getOutport(QStringLiteral("video_img")));
        port->setSendHook([&](const cImg& i_img, const QString&) { seen = i_img; });
        player->start();
        qint64 stamp;
        int frame;
        player->sendData(stamp, frame);
        // The hook refers to local variables of this call, while the port can outlive the player,
        // so it is taken off before returning.
        port->setSendHook(nullptr);
        return seen;
    };
    plain = grab(QStringLiteral("{}"), 10);
    mirrored = grab(QStringLiteral("{mirror = true;}"), 10);
    ASSERT_TRUE(plain.isValid() && mirrored.isValid());
    const unsigned last = plain.getHeight() - 1;
    // Mirroring swaps top and bottom: the first row of the plain image is the last of the mirrored
    // one, compared at three bytes per pixel.
    EXPECT_EQ(memcmp(plain.getConstPixelPrivate(0, 0), mirrored.getConstPixelPrivate(0, last), plain.getWidth() * 3), 0);
    // Guards the check above: an image whose rows are all alike would pass it unmirrored.
    EXPECT_NE(memcmp(plain.getConstPixelPrivate(0, 0), mirrored.getConstPixelPrivate(0, 0), plain.getWidth() * 3), 0);
}

TEST_F(Players, EqualStampsSendTheOtherPlayerFirstAndAnEndedMainPlayerEndsTheRound)
{
    struct Row
    {
        const char* name;
        QStringList files;
        int mainSends, otherSends;
    };
    // The first file belongs to the main player. When it ends after 3 frames, the other player's
    // remaining 2 of 5 are not sent.
    const Row rows[] = {
        {"equal lengths", {QStringLiteral("a.tst"), QStringLiteral("b.tst")}, 5, 5},
        {"the main player ends first", {QStringLiteral("short.tst"), QStringLiteral("b.tst")}, 3, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QList<QPair<QString, qint64>> sent;
        CountingPlayer::sent = &sent;
        // Takes the station of the fixture, or of the row before, out of the run so that the
        // merged one plays alone.
        station->setEnabled(false);
        cMultiPlayerStation* merged = addPlayer(row.files);
        ASSERT_NE(merged, nullptr);
        ASSERT_TRUE(merged->canStart());
        QSignalSpy stopped(project, &cProject::stopped);
        project->startProject(0);
        ASSERT_TRUE(waitUntil([&] { return stopped.count() >= 1; }));
        // The players record through this static pointer, so it is cleared before the list it
        // points to goes out of scope.
        CountingPlayer::sent = nullptr;
        int main = 0, other = 0;
        for (int i = 0; i < sent.size(); ++i) {
            const bool isMain = sent[i].first == row.files[0];
            (isMain ? main : other)++;
            // Per stamp the other player goes first, the main player last.
            if (isMain) {
                ASSERT_GT(i, 0);
                EXPECT_EQ(sent[i - 1].first, row.files[1]);
                EXPECT_EQ(sent[i - 1].second, sent[i].second);
            }
        }
        EXPECT_EQ(main, row.mainSends);
        EXPECT_EQ(other, row.otherSends);
        merged->setEnabled(false);
        station = merged;
    }
}
