// The player station's play list: sequence files found in "autotest",
// moving between scenes by jump, next and previous and by autojump, and
// its two dialogs, adding a file and exporting the current scene.
#include "countingPlayer.h"
#include "playerSupport.h"

#include "mediacore/cSceneFile.h"

#include "basecore/cDataValObj.h"
#include "basecore/cReg.h"
#include "basecore/cVectorObj.h"
#include "flowcore/EmptyType.h"
#include "flowcore/cPrompt.h"

#include <QAction>
#include <QDir>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>

using namespace playertest;

namespace {

// Counts the markers arriving on each of the station's three marker ports.
class SceneMarkerSink : public cStation
{
public:
    // Atomic, so a test can poll them in waitUntil whichever thread the handlers run on. They are
    // declared before the port groups, so they are built first and destroyed last, and a handler
    // never meets a dead counter.
    std::atomic<int> snippets{0}, files{0}, sequences{0};

private:
    // The handlers ignore the buffer; a marker counts by its arrival alone.
    void snippet(cBufferT<EmptyType>*) { ++snippets; }
    void file(cBufferT<EmptyType>*) { ++files; }
    void sequence(cBufferT<EmptyType>*) { ++sequences; }

public:
    // These port names must equal the player's marker port names, because markersOf() builds both
    // ends of a channel from the same string.
    cPortGroup<EmptyType> snippetGroup{this, &SceneMarkerSink::snippet, "endofsnippet"};
    cPortGroup<EmptyType> fileGroup{this, &SceneMarkerSink::file, "endoffile"};
    cPortGroup<EmptyType> sequenceGroup{this, &SceneMarkerSink::sequence, "endofseq"};
};

// A runtime folder of the program's own, so that "autotest" look-ups find
// what the tests put there.
QString runtimeFolder()
{
    // Static, so the tests of one process share the folder, and it is removed when the process
    // ends rather than after a test.
    static QTemporaryDir s_dir;
    // The static initialiser adds the path on the first call and keeps the result, so later calls
    // check the stored answer again without adding the path twice.
    static const bool added = cReg::instance().addRuntimePath(s_dir.path());
    EXPECT_TRUE(added);
    return s_dir.path();
}

// A fresh fixture is built for each test, so the temporary folder, the file list and the log of
// sends start empty. The file factory and the sink type are registered in the constructor, before
// a test body can add stations that depend on them.
class PlayList : public ProjectFixture
{
protected:
    PlayList()
    {
        registerTestFactory();
        // Registered once per process through the static, since the constructor runs again for
        // every test. markersOf() later creates the sink by this name.
        static const bool registered = cStation::registercStation(QStringLiteral("mediacoreTest/sceneMarkerSink"),
                                                                  [] { return new SceneMarkerSink(); });
        (void)registered;
        // The pointer is static and shared by the players, so it has to be set before a test plays
        // anything and taken back in the destructor.
        CountingPlayer::sent = &m_log;
    }
    // Stops a run that a failed assertion may have left going. The order matters: the project must
    // have stopped before the log pointer is cleared, and both must happen before m_log is
    // destroyed, which follows directly after this body.
    ~PlayList() override
    {
        if (project->isPlaying()) {
            project->stopProject(EStopReasons(StopReasonUser));
            waitUntil([this] { return !project->isPlaying(); });
        }
        CountingPlayer::sent = nullptr;
    }
    // Creates missing parent folders, replaces an existing file and returns the absolute path, the
    // form in which tests compare played and listed files. The QFile closes on return, so the
    // content is on disk when the caller hands the path to a player.
    QString write(const QString& i_path, const QByteArray& i_bytes)
    {
        QDir().mkpath(QFileInfo(i_path).absolutePath());
        QFile file(i_path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(i_bytes);
        return QFileInfo(i_path).absoluteFilePath();
    }
    // A sequence of three counting-player files a, b and c, beside them.
    QString threeScenes(const QString& i_folder)
    {
        // Appends to files in scene order, so files[1] is the file of scene 1. A second call in
        // the same test would append three more entries behind these.
        for (const char* name : {"a.tst", "b.tst", "c.tst"})
            files << write(i_folder + QLatin1Char('/') + QLatin1String(name), QByteArray("x"));
        // The entries are bare names, so they have to be resolved against the folder of the
        // sequence file and not the working directory.
        return write(i_folder + QStringLiteral("/three.seq"), QByteArray("a.tst\nb.tst\nc.tst\n"));
    }
    // Adds the counting sink and connects the three marker ports to it, returning the sink so that
    // the test can read its counters. A port that can't be connected fails the test here, not
    // later as a count of zero.
    SceneMarkerSink* markersOf(cMultiPlayerStation* i_station)
    {
        auto* sink = dynamic_cast<SceneMarkerSink*>(add(QStringLiteral("mediacoreTest/sceneMarkerSink"), QStringLiteral("marks")));
        EXPECT_NE(sink, nullptr);
        for (const char* port : {"endofsnippet", "endoffile", "endofseq"})
            EXPECT_NE(project->createChannel(i_station->getName() + QLatin1Char('.') + QLatin1String(port),
                                             QStringLiteral("marks.") + QLatin1String(port)),
                      nullptr);
        return sink;
    }
    // The files the players sent from, in order, each once per run of sends.
    QStringList playedFiles() const
    {
        // Sends are logged while a run is going on, so reading takes the same mutex as clearing.
        std::lock_guard<std::mutex> lock(CountingPlayer::sentMutex());
        QStringList played;
        // Merges only neighbouring entries: sends from a, a, b, b, a give a, b, a, so a return to
        // an earlier scene stays visible.
        for (const auto& entry : m_log)
            if (played.isEmpty() || played.last() != entry.first)
                played << entry.first;
        return played;
    }
    // Called before an action, so that the next playedFiles() shows just what that action played.
    void clearLog()
    {
        std::lock_guard<std::mutex> lock(CountingPlayer::sentMutex());
        m_log.clear();
    }

    QTemporaryDir dir;
    QStringList files;

private:
    // Filled through CountingPlayer::sent. The first of each pair is the file name, the one part
    // read here.
    QList<QPair<QString, qint64>> m_log;
};

} // namespace

// Two look-ups follow one another: the bare name is found under "autotest", then its entry
// nested/three.seq and that file's entries are resolved from the folder of the list naming them.
TEST_F(PlayList, ARelativeSequenceThatIsNotHereIsLookedUpInAutotest)
{
    // The process id keeps the name from matching a file in the working directory, which would
    // bypass the look-up.
    const QString name = QStringLiteral("playListTest_%1.seq").arg(QCoreApplication::applicationPid());
    threeScenes(runtimeFolder() + QStringLiteral("/autotest/nested"));
    write(runtimeFolder() + QStringLiteral("/autotest/") + name, QByteArray("nested/three.seq\n"));
    cMultiPlayerStation* station = addPlayer({name});
    ASSERT_NE(station, nullptr);
    EXPECT_TRUE(trace.errors().isEmpty()) << trace.errors().join('\n').toStdString();
    EXPECT_TRUE(station->canStart());
    EXPECT_TRUE(station->hasNextFile());
    EXPECT_FALSE(station->hasPrevFile());
    // The count belongs to the current scene: three scenes of equal files could not add up to 5.
    EXPECT_EQ(station->getNumFrames(), 5);
}

TEST_F(PlayList, PreviousAtTheFirstSceneDoesNothing)
{
    cMultiPlayerStation* station = addPlayer({threeScenes(dir.path())});
    ASSERT_NE(station, nullptr);
    SceneMarkerSink* marks = markersOf(station);
    QSignalSpy endOfFile(station, &cMultiPlayerStation::endOfFile);
    QSignalSpy endOfSequence(station, &cMultiPlayerStation::endOfSequence);
    QSignalSpy started(project, &cProject::started);
    station->prevFileAction();
    // Lets queued signals and a posted start come through, so the zeros below don't merely mean
    // that nothing was delivered yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(endOfFile.count(), 0);
    EXPECT_EQ(endOfSequence.count(), 0);
    EXPECT_EQ(started.count(), 0);
    EXPECT_FALSE(project->isPlaying());
    // The counters only rise, so a sum of zero proves that each of them is zero.
    EXPECT_EQ(marks->files.load() + marks->snippets.load() + marks->sequences.load(), 0);
    EXPECT_FALSE(station->hasPrevFile());
}

TEST_F(PlayList, AJumpEndsTheSceneAndTheNextStartPlaysTheChosenOne)
{
    cMultiPlayerStation* station = addPlayer({threeScenes(dir.path())});
    ASSERT_NE(station, nullptr);
    // A marker is a buffer and a finish; the finish is seen on the port even
    // while no channel delivers.
    QSignalSpy snippetMarks(station->getOutport(QStringLiteral("endofsnippet")), &cOPortBase::aboutToFinish);
    QSignalSpy fileMarks(station->getOutport(QStringLiteral("endoffile")), &cOPortBase::aboutToFinish);
    QSignalSpy sequenceMarks(station->getOutport(QStringLiteral("endofseq")), &cOPortBase::aboutToFinish);
    QSignalSpy endOfFile(station, &cMultiPlayerStation::endOfFile);
    QSignalSpy stopped(project, &cProject::stopped);
    clearLog();
    // No startProject() follows: the jump itself brings about the run. The end-of-file signal and
    // the two markers are checked before any waiting, so they must come within this call.
    station->jump2File(1);
    EXPECT_EQ(endOfFile.count(), 1);
    EXPECT_EQ(snippetMarks.count(), 1);
    EXPECT_EQ(fileMarks.count(), 1);
    EXPECT_EQ(sequenceMarks.count(), 0);
    // The signal count shows that a run took place; isPlaying() alone is already false before the
    // run begins.
    ASSERT_TRUE(waitUntil([&] { return stopped.count() >= 1 && !project->isPlaying(); }));
    EXPECT_EQ(playedFiles(), QStringList{files[1]});
    EXPECT_TRUE(station->hasPrevFile());
    EXPECT_TRUE(station->hasNextFile());

    // One past the last scene is no scene.
    station->jump2File(3);
    // Valid scenes are 0 to 2, so 3 and -1 lie just outside on either side, and the end-of-file
    // count stays at 1.
    station->jump2File(-1);
    EXPECT_EQ(endOfFile.count(), 1);
    EXPECT_FALSE(project->isPlaying());

    // Next and previous move one scene and run one cycle each.
    clearLog();
    // The spy restarts at zero, so the next action waits for the first stop and the previous
    // action for the second.
    stopped.clear();
    station->nextFileAction();
    ASSERT_TRUE(waitUntil([&] { return stopped.count() >= 1 && !project->isPlaying(); }));
    EXPECT_EQ(playedFiles(), QStringList{files[2]});
    EXPECT_FALSE(station->hasNextFile());
    // Scene 2 is the last, so the count stays at 2: one from the jump and one from the earlier
    // next.
    station->nextFileAction();
    EXPECT_EQ(endOfFile.count(), 2) << "no scene after the last";
    clearLog();
    station->prevFileAction();
    ASSERT_TRUE(waitUntil([&] { return stopped.count() >= 2 && !project->isPlaying(); }));
    EXPECT_EQ(playedFiles(), QStringList{files[1]});
    // Jump, next and previous make three scene ends, with one file marker each. No sequence marker
    // comes, as none of these moves runs off the end of the list.
    EXPECT_EQ(endOfFile.count(), 3);
    EXPECT_EQ(fileMarks.count(), 3);
    EXPECT_EQ(sequenceMarks.count(), 0);
}

TEST_F(PlayList, AutojumpPlaysTheScenesInOrderAndEndsTheSequence)
{
    cMultiPlayerStation* station = addPlayer({threeScenes(dir.path())}, QStringLiteral("autojump = true;"));
    ASSERT_NE(station, nullptr);
    SceneMarkerSink* marks = markersOf(station);
    QSignalSpy endOfFile(station, &cMultiPlayerStation::endOfFile);
    QSignalSpy endOfSequence(station, &cMultiPlayerStation::endOfSequence);
    clearLog();
    project->startProject(0);
    // The marker reaches the sink through a channel, so it is awaited by itself before the end of
    // the run; the exact counts are compared after both.
    ASSERT_TRUE(waitUntil([&] { return marks->sequences.load() >= 1; }));
    ASSERT_TRUE(waitUntil([&] { return !project->isPlaying(); }));
    EXPECT_EQ(playedFiles(), files);
    // Three scenes have two changes, a to b and b to c. The end of c is reported as the end of the
    // sequence and not as a third end of file.
    EXPECT_EQ(endOfFile.count(), 2);
    EXPECT_EQ(endOfSequence.count(), 1);
    EXPECT_EQ(marks->files.load(), 2);
    EXPECT_EQ(marks->sequences.load(), 1);
    EXPECT_FALSE(station->hasNextFile());
}

TEST_F(PlayList, AddingAFileAsksWithThePlayerFiltersAndRemembersTheFolder)
{
    cMultiPlayerStation* station = addPlayer({});
    ASSERT_NE(station, nullptr);
    const QString chosen = write(dir.filePath(QStringLiteral("a.tst")), QByteArray("x"));
    cPrompt::OpenFileRequest asked;
    int questions = 0;
    // The handler captures asked, questions and chosen by reference, so they are declared before
    // the scope and outlive it.
    cPrompt::HandlerScope answers{cPrompt::AskFunction()};
    answers.setOpenFileHandler([&](const cPrompt::OpenFileRequest& request) {
        asked = request;
        ++questions;
        return QStringList{chosen};
    });
    station->addFilename();
    ASSERT_EQ(questions, 1);
    EXPECT_EQ(asked.title, QStringLiteral("Select filename for player"));
    // "*.tst" belongs to the factory the fixture registers, so the filter must take in registered
    // player types beside the play lists.
    for (const char* filter : {"*.seq", "*.scene", "*.cseq", "*.tst"})
        EXPECT_TRUE(asked.filter.contains(QLatin1String(filter))) << filter << " in " << asked.filter.toStdString();
    QString listed;
    ASSERT_EQ(station->getParams().getSubObject(QStringLiteral("filenames"))->getNumEntries(), 1u);
    station->getParams().getSubObject(QStringLiteral("filenames"))->getSubObject(0u)->getValue<QString>(listed);
    EXPECT_EQ(listed, chosen);
    EXPECT_TRUE(station->canStart()) << "the new list was read";
    // The setting holds the full path of the chosen file, not its folder alone, and the next
    // dialog gets it unchanged as its directory.
    EXPECT_EQ(QSettings().value(QStringLiteral("Player/directory")).toString(), chosen);

    // The next dialog starts where the last one ended; a disabled station
    // asks nothing.
    station->addFilename();
    EXPECT_EQ(asked.directory, chosen);
    // An action may carry a filter of its own.
    cMapObj data;
    data[QStringLiteral("Filter")] = new cDataValObj<QString>(QStringLiteral("*.tst;Test only"), 0);
    QAction action(nullptr);
    // The variant remembers the exact pointer type, so the map goes in as cObj*. It holds a bare
    // pointer, which is why data is declared before the action and outlives it.
    action.setData(QVariant::fromValue(static_cast<cObj*>(&data)));
    QObject::connect(&action, &QAction::triggered, station, &cMultiPlayerStation::addFilename);
    // Goes through the signal because a plain call gives the slot no action whose data it could
    // read. This is the third question after two direct calls.
    action.trigger();
    EXPECT_EQ(questions, 3);
    EXPECT_EQ(asked.filter, QStringLiteral("*.tst;Test only"));

    station->setEnabled(false);
    station->addFilename();
    EXPECT_EQ(questions, 3);
}

TEST_F(PlayList, ExportingWritesTheCurrentSceneUnderANameEndingInScene)
{
    const QString first = write(dir.filePath(QStringLiteral("a.tst")), QByteArray("x"));
    const QString second = write(dir.filePath(QStringLiteral("b.tst")), QByteArray("x"));
    cMultiPlayerStation* station = addPlayer({first, second});
    ASSERT_NE(station, nullptr);
    struct Row
    {
        const char* name;
        const char* answer;
        const char* written;
    };
    // The suffix test is case-sensitive: "upper.SCENE" does not count as ending in ".scene" and
    // gets the suffix appended.
    const Row rows[] = {
        {"a name without the suffix", "take", "take.scene"},
        {"a name with the suffix", "kept.scene", "kept.scene"},
        {"the suffix in capitals", "upper.SCENE", "upper.SCENE.scene"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared inside the loop, so a row can't pass on the title or filter left by the one
        // before.
        cPrompt::SaveFileRequest asked;
        cPrompt::HandlerScope answers(cPrompt::AskFunction(), [&](const cPrompt::SaveFileRequest& request) {
            asked = request;
            return dir.filePath(QLatin1String(row.answer));
        });
        station->exportScene();
        EXPECT_EQ(asked.filter, QStringLiteral("*.scene"));
        EXPECT_EQ(asked.title, QStringLiteral("Save scene file"));
        const QString written = dir.filePath(QLatin1String(row.written));
        // The remembered name is the one written, with the suffix added, and not the dialog's
        // answer: "take" is stored as take.scene.
        EXPECT_EQ(QSettings().value(QStringLiteral("ExportScene/lastFilename")).toString(), written);
        cSceneFile back(written, QString(), cRange<qint64>(0, 0), QString());
        back.expandScene();
        // The two files form one scene but are written as two collections of one file each, in the
        // order of the play list.
        ASSERT_EQ(back.getCollections().size(), 2);
        EXPECT_EQ(back.getCollections()[0].files, QStringList{first});
        EXPECT_EQ(back.getCollections()[1].files, QStringList{second});
    }
    // A cancelled dialog writes nothing.
    cPrompt::HandlerScope cancel(cPrompt::AskFunction(), [](const cPrompt::SaveFileRequest&) { return QString(); });
    const int before = QDir(dir.path()).entryList(QDir::Files).size();
    station->exportScene();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), before);
}

TEST_F(PlayList, ASceneFileIsReadWhenItIsAboutToPlay)
{
    const QString first = write(dir.filePath(QStringLiteral("a.tst")), QByteArray("x"));
    const QString second = write(dir.filePath(QStringLiteral("b.tst")), QByteArray("x"));
    // The scene format used here is a vector of maps, each with a "filename" entry.
    cVectorObj scene;
    for (const QString& file : {first, second}) {
        auto* entry = new cMapObj;
        (*entry)[QStringLiteral("filename")].setValData(file, cObj::ObjFlagNone);
        scene.append(entry);
    }
    const QString path = dir.filePath(QStringLiteral("both.scene"));
    ASSERT_TRUE(scene.write(path));
    cMultiPlayerStation* station = addPlayer({path});
    ASSERT_NE(station, nullptr);
    EXPECT_TRUE(trace.errors().isEmpty()) << trace.errors().join('\n').toStdString();
    ASSERT_TRUE(station->canStart());
    // Both files play side by side, so the scene is 5 frames long and not 10.
    EXPECT_EQ(station->getNumFrames(), 5);
    QSignalSpy stopped(project, &cProject::stopped);
    project->startProject(0);
    ASSERT_TRUE(waitUntil([&] { return stopped.count() >= 1 && !project->isPlaying(); }));
    // The two players' sends may interleave, such as a, b, a, b, which playedFiles() keeps as four
    // entries. Without removing duplicates and sorting, the comparison would depend on timing.
    QStringList played = playedFiles();
    played.removeDuplicates();
    played.sort();
    EXPECT_EQ(played, (QStringList{first, second}));
}

TEST_F(PlayList, AContinuousSequencePlaysItsFilesAsOneStream)
{
    const QString first = Videos::instance().make(QStringLiteral("a.mp4"), 100);
    const QString second = Videos::instance().make(QStringLiteral("b.mp4"), 50);
    // One entry is quoted and the other bare, so both ways of writing a line are read. The
    // two-argument arg() fills both places in one pass, so a percent sign in the first path is not
    // taken for a place marker.
    const QString list = write(dir.filePath(QStringLiteral("joined.cseq")),
                               (QStringLiteral("\"%1\"\n%2\n").arg(first, second)).toUtf8());
    cMultiPlayerStation* station = addPlayer({list});
    ASSERT_NE(station, nullptr);
    EXPECT_TRUE(trace.errors().isEmpty()) << trace.errors().join('\n').toStdString();
    ASSERT_TRUE(station->canStart());
    // The joined files make a single scene: there is no next one, and the length is the sum 100 +
    // 50, unlike files playing side by side.
    EXPECT_FALSE(station->hasNextFile());
    EXPECT_EQ(station->getNumFrames(), 150);
}
