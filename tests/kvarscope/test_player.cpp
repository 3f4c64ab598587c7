// The sensor player with the real 7-Zip and archives made by the tar tool:
// construction, opening archives and their neighbours, what an archive may
// not contain, unpacking, the data-flow inputs and outputs, unpaced play and
// the about dialog.

#include "kvarscope/KVARAboutDialog.h"
#include "kvarscope/KVARPlayerStation.h"
#include "kvarscope/recordingArchive.h"

#include "SensorRecordingBuilder.h"
#include "stationPorts.h"
#include "testStations.h"
#include "traceCapture.h"

#include "basecore/cMsg.h"
#include "basecore/cVectorObj.h"
#include "flowcore/cIPort.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cPrompt.h"
#include "pixcore/cImg.h"
#include "viewcore/cImageWidget.h"
#include "viewcore/cMainWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtEndian>

#include <gtest/gtest.h>

#include <thread>

using namespace pixtest;
using kvartest::SensorRecordingBuilder;

namespace {

// Drives a KVARPlayerStation inside a small station world and checks what shows from outside: its
// parameters, the folders on disk, the main window's actions, the trace lines and the values on
// its outputs. The first fixture creates the player under a temporary path of its own and joins
// recorders to two outputs before a test body runs; tests then write archives, open them directly,
// by an action or by an input, and compare. A derived fixture adds image and message recorders and
// a feeder for jumps, and runs the project for real, so its checks wait for events. The main
// window, its actions and TMPDIR belong to the whole process, so state can pass from one test to
// the next unless a fixture sets it.
const char kInfo[] = "KVAR/VisDataManagerStation/Info";
const char kError[] = "KVAR/VisDataManagerStation/Error";

// Looks the action up by name at each call. The fixture's constructor allows for a null result,
// while the tests use the pointer directly, so a renamed action would crash them rather than fail
// a check.
QAction* action(const char* i_name)
{
    return cMainWindow::instance().getAction(QLatin1String(i_name));
}

// Members are built in the order declared and destroyed in reverse, and the tests rely on it: the
// trace listens before the player exists, and the world with its stations goes before the label
// and the temporary folders do.
class Player : public ::testing::Test
{
protected:
    Player()
    {
        // Each test program extracts into a temporary folder of its own.
        m_savedTmp = qgetenv("TMPDIR");
        // Set before the player is created, so that the path it derives for its own folder lies
        // inside m_tmp. The construction test expects exactly m_tmp/KVARPlayerTemp.
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        // The player writes its "2 of 3 files" text to the main window's label 1. Putting our own
        // label there lets progress() read it back.
        cMainWindow::instance().setStatusLabel(1, &m_progress);
        // The actions outlive a test, and an earlier one may have left them disabled. Enabling
        // them first also gives the construction test its meaning: when it finds the two jump
        // actions disabled, the player has done that.
        for (const char* name : {"actionJumpPrevFileKVAR", "actionJumpNextFileKVAR", "actionSpeedUp"})
            if (QAction* a = action(name))
                a->setEnabled(true);
        // The helper station types have to be known under these names before world.add asks for
        // them below.
        registerOnce<Recorder<QString>>("kvartest/textRecorder");
        registerOnce<Recorder<bool>>("kvartest/flagRecorder");
        registerOnce<Feeder<QString>>("kvartest/textFeeder");
        player = world.add<KVARPlayerStation>("KVAR/KVARPlayerStation", "player");
        tarNames = world.add<Recorder<QString>>("kvartest/textRecorder", "tarNames");
        shows = world.add<Recorder<bool>>("kvartest/flagRecorder", "shows");
        // Joined before any archive is opened, so the recorders hold the very first value and
        // tests can compare exact counts.
        EXPECT_TRUE(world.join("player.tarFilename", "tarNames.in"));
        EXPECT_TRUE(world.join("player.show", "shows.in"));
    }
    ~Player() override
    {
        // The main window outlives this fixture, and m_progress is destroyed right after this
        // body. Without the reset the window would keep a pointer to a dead label.
        cMainWindow::instance().setStatusLabel(1, nullptr);
        qputenv("TMPDIR", m_savedTmp);
    }

    // Archives of the tests live here, apart from the extraction folder.
    QString archive(const QString& i_name, SensorRecordingBuilder i_builder)
    {
        const QString path = m_archives.filePath(i_name);
        QString error;
        // A failed write marks the test as failed but still returns the path, so the test goes on
        // and its later checks will most likely fail as well. The first message, with the tool's
        // error text, is the one to read.
        EXPECT_TRUE(i_builder.writeTar(path, &error)) << error.toStdString();
        return path;
    }

    // Reads the player's "filenames" parameter entry by entry. A parameter that does not exist
    // gives the same empty list as one without entries. After opening b.tar the list holds one
    // entry, the path of recB.scene in the extraction.
    QStringList playList() const
    {
        QStringList files;
        const cObj* list = player->getParams().getSubObject(QStringLiteral("filenames"));
        for (unsigned i = 0; list && i < list->getNumEntries(); ++i) {
            QString file;
            list->getSubObject(i)->getValue(file);
            files.append(file);
        }
        return files;
    }

    // Names of the folders directly inside the player's temporary folder, sorted by name. Plain
    // files are not listed, and a folder that does not exist gives an empty list. A link to a
    // folder counts as a folder, so a leftover link would show up here.
    QStringList extractions() const
    {
        return QDir(player->getTempFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    QString progress() const { return m_progress.text(); }

    // Declared first so that it already records when the world creates the player. The
    // construction test looks for an error line written at that moment.
    orvtest::TraceCapture trace{orvtest::TraceCapture::DropHeldBack};
    QTemporaryDir m_tmp;
    QTemporaryDir m_archiveDir;
    // Built from m_archiveDir, which must therefore stay declared above it.
    QDir m_archives{m_archiveDir.path()};
    QByteArray m_savedTmp;
    QLabel m_progress;
    StationWorld world;
    // This and the two recorders below point to stations made by world.add. The fixture never
    // deletes them, and they must not be used once the world is gone.
    KVARPlayerStation* player = nullptr;
    Recorder<QString>* tarNames = nullptr;
    Recorder<bool>* shows = nullptr;
};

TEST_F(Player, ConstructionPortsFoldersTitleAndActions)
{
    EXPECT_EQ(kvartest::inNames(player), QStringList({"jump2Frame", "filename"}));
    EXPECT_NE(dynamic_cast<cIPort<unsigned int>*>(player->getInport(QStringLiteral("jump2Frame"))), nullptr);
    EXPECT_NE(dynamic_cast<cIPort<QString>*>(player->getInport(QStringLiteral("filename"))), nullptr);
    // One expected output port: its name, its getMaxBufferCount and a cast that succeeds only for
    // the right value type. The type cannot be held as plain data, so each row brings its own
    // function.
    struct Out
    {
        const char* name;
        int pool;
        std::function<bool(cOPortBase*)> typed;
    };
    const Out outs[] = {
        {"tarFilename", 1, [](cOPortBase* p) { return dynamic_cast<cOPort<QString>*>(p) != nullptr; }},
        {"show", 50000, [](cOPortBase* p) { return dynamic_cast<cOPort<bool>*>(p) != nullptr; }},
        {"video_img", 5, [](cOPortBase* p) { return dynamic_cast<cOPort<cImg>*>(p) != nullptr; }},
        {"rec_msg", 50000, [](cOPortBase* p) { return dynamic_cast<cOPort<cMsg>*>(p) != nullptr; }},
        {"rec_att", 50000, [](cOPortBase* p) { return dynamic_cast<cOPort<cMapObj>*>(p) != nullptr; }},
    };
    for (const Out& out : outs) {
        SCOPED_TRACE(out.name);
        cOPortBase* port = player->getOutport(QLatin1String(out.name));
        // An ASSERT, because the lines below dereference the port. A missing port ends the test
        // here instead of crashing it.
        ASSERT_NE(port, nullptr);
        EXPECT_TRUE(out.typed(port));
        EXPECT_EQ(port->getMaxBufferCount(), out.pool);
    }

    EXPECT_EQ(player->getTempFolder(), QDir(m_tmp.path()).absoluteFilePath(QStringLiteral("KVARPlayerTemp")));
    // Four levels above the program's folder: a program in /r/a/b/c/d has the root /r.
    // absolutePath resolves the ".." parts, so both sides compare as plain paths.
    EXPECT_EQ(player->getRootFolder(), QDir(QCoreApplication::applicationDirPath() + "/../../../..").absolutePath());
    // No version file beside this build.
    EXPECT_EQ(player->getWindowTitle(), QStringLiteral("Sensor Player UNKNOWN"));
    EXPECT_EQ(trace.textsOf(QLatin1String(kError)).filter(QStringLiteral("Could not get version string from file ")).size(),
              1);
    EXPECT_FALSE(action("actionJumpPrevFileKVAR")->isEnabled());
    EXPECT_FALSE(action("actionJumpNextFileKVAR")->isEnabled());
    EXPECT_TRUE(action("actionSpeedUp")->isCheckable());
    // These are the values before any archive is opened. They differ from those of an archive that
    // is missing from its folder's list, which gives index -1.
    EXPECT_EQ(player->getFileIndex(), 0);
    EXPECT_EQ(player->getFileCount(), 1);
}

// Opens the middle archive of three and then walks to both ends with the jump actions. The order
// is b, c, b, a, which makes the four steps and four sent names counted at the end.
TEST_F(Player, ThreeArchivesOfAFolderAndTheirNeighbours)
{
    // File name and inner folder differ on purpose, a.tar holding recA. A check can thus tell the
    // archive's path from the name of its extraction.
    const QString a = archive(QStringLiteral("a.tar"), SensorRecordingBuilder(QStringLiteral("recA")));
    const QString b = archive(QStringLiteral("b.tar"), SensorRecordingBuilder(QStringLiteral("recB")));
    const QString c = archive(QStringLiteral("c.tar"), SensorRecordingBuilder(QStringLiteral("recC")));
    // No channel leads from the player to this viewer, yet its title is expected to carry the name
    // of the opened recording.
    cStation* viewer = world.add("view/img", "viewer");
    ASSERT_NE(viewer, nullptr);
    QSignalSpy steps(action("actionStationStep"), &QAction::triggered);
    QSignalSpy plays(action("actionProgramPlay"), &QAction::triggered);

    // With false the archive is shown by one step and not played, as the two spies confirm below.
    // The jump tests pass true and see one play instead.
    player->openTarFile(b, false);
    EXPECT_EQ(player->getCurrentFile(), b);
    EXPECT_EQ(player->getPreviousFile(), a);
    EXPECT_EQ(player->getNextFile(), c);
    EXPECT_TRUE(action("actionJumpPrevFileKVAR")->isEnabled());
    EXPECT_TRUE(action("actionJumpNextFileKVAR")->isEnabled());
    EXPECT_EQ(progress(), QStringLiteral("2 of 3 files"));
    EXPECT_EQ(extractions(), QStringList({"recB"}));
    const QString temp = player->getTempFolder();
    EXPECT_EQ(playList(), QStringList({temp + "/recB/recB.scene"}));
    EXPECT_TRUE(QFile::exists(temp + "/recB/recB.rec")) << "the recording is unpacked";
    EXPECT_EQ(steps.size(), 1);
    EXPECT_EQ(plays.size(), 0);
    QString title;
    viewer->getParams().getValue(title, QStringLiteral("title"));
    EXPECT_EQ(title, QStringLiteral("Viewer - recB"));
    ASSERT_EQ(tarNames->items().size(), 1);
    EXPECT_EQ(tarNames->items()[0].value, b);
    // The name is sent outside the recording's own time, under stamp -1, and the receiver must
    // also see that stamp finished.
    EXPECT_EQ(tarNames->items()[0].stamp, -1);
    EXPECT_TRUE(tarNames->finished().contains(-1));

    // The next archive replaces the extraction of the first.
    action("actionJumpNextFileKVAR")->trigger();
    EXPECT_EQ(player->getCurrentFile(), c);
    EXPECT_EQ(extractions(), QStringList({"recC"}));
    EXPECT_EQ(progress(), QStringLiteral("3 of 3 files"));
    EXPECT_TRUE(action("actionJumpPrevFileKVAR")->isEnabled());
    EXPECT_FALSE(action("actionJumpNextFileKVAR")->isEnabled());
    EXPECT_TRUE(player->getNextFile().isEmpty());
    // At least one, since only the removal of recB before recC is of interest here and other opens
    // may write the same line.
    EXPECT_GE(trace.textsOf(QLatin1String(kInfo)).filter(QStringLiteral("Successfully removed temp dir ")).size(), 1);

    // From c back to b and then to a. Arriving at the first file must disable the previous action
    // and enable the next one again.
    action("actionJumpPrevFileKVAR")->trigger();
    action("actionJumpPrevFileKVAR")->trigger();
    EXPECT_EQ(player->getCurrentFile(), a);
    EXPECT_EQ(progress(), QStringLiteral("1 of 3 files"));
    EXPECT_FALSE(action("actionJumpPrevFileKVAR")->isEnabled());
    EXPECT_TRUE(action("actionJumpNextFileKVAR")->isEnabled());
    EXPECT_EQ(steps.size(), 4);
    EXPECT_EQ(tarNames->items().size(), 4);
}

// The folder's list takes only the three .tar files, so recording.bin opens but has no place in
// it. The index becomes -1, and the progress text, which shows index plus one, reads "0 of 3
// files". Both jump actions keep the state that opening b gave them.
TEST_F(Player, AnArchiveOutsideItsFolderListKeepsTheNeighbourActions)
{
    archive(QStringLiteral("a.tar"), SensorRecordingBuilder(QStringLiteral("recA")));
    const QString b = archive(QStringLiteral("b.tar"), SensorRecordingBuilder(QStringLiteral("recB")));
    archive(QStringLiteral("c.tar"), SensorRecordingBuilder(QStringLiteral("recC")));
    const QString other = archive(QStringLiteral("recording.bin"), SensorRecordingBuilder(QStringLiteral("recX")));
    player->openTarFile(b, false);
    ASSERT_TRUE(action("actionJumpPrevFileKVAR")->isEnabled());

    player->openTarFile(other, false);
    EXPECT_EQ(player->getFileIndex(), -1);
    EXPECT_EQ(progress(), QStringLiteral("0 of 3 files"));
    EXPECT_TRUE(action("actionJumpPrevFileKVAR")->isEnabled());
    EXPECT_TRUE(action("actionJumpNextFileKVAR")->isEnabled());
    EXPECT_EQ(extractions(), QStringList({"recX"}));
}

// Opens one good archive and then four that yield nothing to play. The play list must stay that of
// good.tar through all rows. The extraction does not stay: recG is gone after the first row, and
// the archive without a scene leaves its own recS behind. The rows share one player, so each
// starts from what the one before left.
TEST_F(Player, RefusedArchivesChangeNeitherPlayListNorExtraction)
{
    const QString good = archive(QStringLiteral("good.tar"), SensorRecordingBuilder(QStringLiteral("recG")));
    player->openTarFile(good, false);
    const QStringList before = playList();
    ASSERT_EQ(before.size(), 1);

    SensorRecordingBuilder escaping(QStringLiteral("recE"));
    escaping.addFile(QStringLiteral("evil"), "outside");
    // The tar tool rewrites the name while packing, so the file recE/evil on disk is stored as
    // recE/../evil. The expression uses commas as separators, which spares escaping the slashes in
    // the path.
    escaping.setTarArguments({QStringLiteral("--transform=s,^recE/evil$,recE/../evil,")});
    SensorRecordingBuilder sceneless(QStringLiteral("recS"));
    sceneless.setWithScene(false);
    // Recording, video and scene are all switched off, so the added file with a blank in its name
    // is what remains. The player is expected to report that it found no files at all.
    SensorRecordingBuilder blankOnly(QStringLiteral("recN"));
    blankOnly.setWithRecording(false);
    blankOnly.setWithVideo(false);
    blankOnly.setWithScene(false);
    blankOnly.addFile(QStringLiteral("with blank.txt"), "x");

    // One refused archive: the trace channel and a piece of the line it must cause, and the
    // folders left in the extraction folder afterwards.
    struct Row
    {
        const char* name;
        QString path;
        const char* channel;
        QString line;
        QStringList extracted;
    };
    const QString escapingPath = archive(QStringLiteral("escaping.tar"), escaping);
    const QString blankPath = archive(QStringLiteral("blank.tar"), blankOnly);
    QFile::copy(good, m_archives.filePath(QStringLiteral("notar.tar")));
    QFile broken(m_archives.filePath(QStringLiteral("broken.tar")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Plain text under a .tar name makes the listing process itself fail. The other rows are
    // listed without error and are refused for their contents.
    broken.write("this is no archive");
    broken.close();
    const Row rows[] = {
        {"a '..' entry", escapingPath, kError,
         QStringLiteral("Unsafe entry in tar file '") + escapingPath + QStringLiteral("': recE/../evil"), {}},
        {"no scene", archive(QStringLiteral("sceneless.tar"), sceneless), kInfo, QStringLiteral("Scene file missing"),
         {"recS"}},
        {"only a name with a blank", blankPath, kError,
         QStringLiteral("Could not find files in tar file '") + blankPath + QStringLiteral("'"), {}},
        {"no archive", broken.fileName(), kError, QStringLiteral("7zip 'list' process returned an error (hasFinished = 1"),
         {}},
    };
    int boxes = 0;
    // Counts the questions and answers each with Ok at once, so that no message box waits for a
    // user who is not there.
    cPrompt::HandlerScope prompts([&boxes](const cPrompt::Question&) {
        ++boxes;
        return cPrompt::Ok;
    });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The trace keeps growing over the rows, so the lines are counted before the open and
        // exactly one more is expected after it.
        const int lines = trace.textsOf(QLatin1String(row.channel)).filter(row.line).size();
        player->openTarFile(row.path, false);
        EXPECT_EQ(trace.textsOf(QLatin1String(row.channel)).filter(row.line).size(), lines + 1)
            << trace.textsOf(QLatin1String(row.channel)).join('\n').toStdString();
        EXPECT_EQ(playList(), before);
        EXPECT_EQ(extractions(), row.extracted);
    }
    EXPECT_EQ(boxes, 1) << "only the failed listing asks the user";
    // Extracted as written, recE/../evil would land directly in the player's folder. The next
    // check looks one level higher, in the test's temporary folder.
    EXPECT_FALSE(QFile::exists(QDir(player->getTempFolder()).absoluteFilePath(QStringLiteral("evil"))));
    EXPECT_FALSE(QFile::exists(m_tmp.path() + QStringLiteral("/evil")));
}

// The data would be damaged by reading it as text: a CR LF pair, each of the 256 byte values
// including zero, and a long run of 0xE4, which is not valid UTF-8. That makes 8 + 256 + 200000 =
// 200264 bytes, which must come back equal. The entry latin.rec.gz is unpacked to latin.rec.
TEST_F(Player, UnpackedRecordingsKeepEveryByte)
{
    QByteArray latin1 = "header\r\n";
    for (int c = 0; c < 256; ++c)
        latin1.append(char(c));
    latin1.append(QByteArray(200000, char(0xE4)));
    SensorRecordingBuilder builder(QStringLiteral("recL"));
    builder.addGzFile(QStringLiteral("latin.rec.gz"), latin1);
    player->openTarFile(archive(QStringLiteral("latin.tar"), builder), false);
    QFile unpacked(player->getTempFolder() + QStringLiteral("/recL/latin.rec"));
    ASSERT_TRUE(unpacked.open(QIODevice::ReadOnly));
    EXPECT_TRUE(unpacked.readAll() == latin1);
}

// Calls unpackRecGz directly, without opening an archive. Both failures must return false and
// write one line each, with different texts for a target that cannot be created and a source that
// cannot be opened.
TEST_F(Player, AFailedUnpackingLeavesNoPartialRecording)
{
    QTemporaryDir dir;
    const QString gz = dir.filePath(QStringLiteral("blocked.rec.gz"));
    ASSERT_TRUE(SensorRecordingBuilder::gzipFile(gz, QByteArray(300000, 'x')));
    // The target's name is taken by a folder: the write cannot complete.
    const QString target = dir.filePath(QStringLiteral("blocked.rec"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("blocked.rec")));
    EXPECT_FALSE(kvarscope::unpackRecGz(gz));
    EXPECT_TRUE(QFileInfo(target).isDir());
    // Lists files only, so the blocking folder is left out and any half-written file, whatever its
    // name, would appear beside the source.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"blocked.rec.gz"})) << "no partial file";
    EXPECT_EQ(trace.textsOf(QLatin1String(kInfo)).filter(QStringLiteral("Could not create rec-file ") + target).size(),
              1);

    EXPECT_FALSE(kvarscope::unpackRecGz(dir.filePath(QStringLiteral("missing.rec.gz"))));
    EXPECT_EQ(trace.textsOf(QLatin1String(kInfo))
                  .filter(QStringLiteral("Could not open gzipped file ") + dir.filePath(QStringLiteral("missing.rec.gz")))
                  .size(),
              1);
}

// The two names are chosen so that the rule shows: by character code "B.scene" comes before
// "a.scene", ignoring case it comes after. The player warns once and lists only the chosen scene.
TEST_F(Player, SeveralScenesPlayTheFirstByNameIgnoringCase)
{
    SensorRecordingBuilder builder(QStringLiteral("recM"));
    builder.setWithScene(false);
    builder.addFile(QStringLiteral("B.scene"), "[ ]");
    builder.addFile(QStringLiteral("a.scene"), "[ ]");
    player->openTarFile(archive(QStringLiteral("multi.tar"), builder), false);
    EXPECT_EQ(trace.textsOf(QLatin1String(kInfo)).filter(QStringLiteral("Warning: Multiple scene files")).size(), 1);
    EXPECT_EQ(playList(), QStringList({player->getTempFolder() + QStringLiteral("/recM/a.scene")}));
}

TEST_F(Player, TheTemporaryFolderMustBeOursAndReal)
{
    // A link in place of the folder: nothing is extracted through it.
    QTemporaryDir elsewhere;
    // This folder is the witness for both halves of the test. If a removal followed a link into
    // "elsewhere", it would disappear.
    QDir(elsewhere.path()).mkdir(QStringLiteral("keep"));
    // No archive has been opened yet, so the path of the temporary folder is still free for the
    // link.
    ASSERT_TRUE(QFile::link(elsewhere.path(), player->getTempFolder()));
    player->openTarFile(archive(QStringLiteral("a.tar"), SensorRecordingBuilder(QStringLiteral("recA"))), false);
    EXPECT_EQ(trace.textsOf(QLatin1String(kInfo)).filter(QStringLiteral("Failed while creating temp dir:") +
                                                         player->getTempFolder()).size(),
              1);
    EXPECT_TRUE(QDir(elsewhere.path()).exists(QStringLiteral("keep")));
    EXPECT_FALSE(QDir(elsewhere.path()).exists(QStringLiteral("recA")));
    EXPECT_TRUE(playList().isEmpty());

    // Made by the player: a private folder; a link inside it is removed as a
    // link, never followed.
    ASSERT_TRUE(QFile::remove(player->getTempFolder()));
    player->openTarFile(m_archives.filePath(QStringLiteral("a.tar")), false);
    // The mask keeps the permission bits of owner, user, group and others. Qt reports the owner's
    // rights and, separately, those of the current user, and both are set because the test owns
    // the folder. Any right for group or others makes the comparison fail.
    EXPECT_EQ(QFileInfo(player->getTempFolder()).permissions() & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
                  QFile::ExeUser);
    // The next open has to clear the old extraction and meets this link while doing so. The link
    // must be gone afterwards, while the folder it points to keeps its content.
    ASSERT_TRUE(QFile::link(elsewhere.path(), player->getTempFolder() + QStringLiteral("/linked")));
    player->openTarFile(m_archives.filePath(QStringLiteral("a.tar")), false);
    EXPECT_TRUE(QDir(elsewhere.path()).exists(QStringLiteral("keep")));
    EXPECT_EQ(extractions(), QStringList({"recA"}));
}

// The input only hands the name over; stopping, opening and playing wait for the event loop. After
// world.run nothing may have happened, and one processEvents must then deliver all of it. Opening
// inside the input's execution would fail the first two checks.
TEST_F(Player, ANameFromTheDataFlowStopsOpensAndPlays)
{
    const QString path = archive(QStringLiteral("flow.tar"), SensorRecordingBuilder(QStringLiteral("recF")));
    auto* feeder = world.add<Feeder<QString>>("kvartest/textFeeder", "names");
    ASSERT_TRUE(world.join("names.o1", "player.filename"));
    QSignalSpy stops(action("actionProgramStop"), &QAction::triggered);
    QSignalSpy plays(action("actionProgramPlay"), &QAction::triggered);
    feeder->send(feeder->o1, path, 3);
    world.run();
    // Opened after the input's execution, on the station's thread.
    EXPECT_TRUE(player->getCurrentFile().isEmpty());
    EXPECT_EQ(stops.size(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(stops.size(), 1);
    EXPECT_EQ(plays.size(), 1);
    EXPECT_EQ(player->getCurrentFile(), path);
    EXPECT_EQ(extractions(), QStringList({"recF"}));
}

TEST_F(Player, TheFileDialogStartsAtTheLastChoiceAndRemembersTheNext)
{
    const QString path = archive(QStringLiteral("chosen.tar"), SensorRecordingBuilder(QStringLiteral("recD")));
    {
        QSettings settings;
        // Despite the key's name the stored value is the whole path of the last chosen file. The
        // dialog is expected to get it unchanged as its start.
        settings.setValue(QStringLiteral("PlayerFileNameSelect/directory"), QStringLiteral("/nowhere/last.tar"));
    }
    // One answer per dialog: the first cancels, the second picks the archive. The list is declared
    // before the handler that refers to it and so outlives it.
    QStringList answers = {QString(), path};
    QList<cPrompt::OpenFileRequest> asked;
    cPrompt::HandlerScope prompts(nullptr);
    prompts.setOpenFileHandler([&](const cPrompt::OpenFileRequest& i_request) {
        asked.append(i_request);
        return answers.isEmpty() ? QStringList() : QStringList({answers.takeFirst()});
    });

    // Cancelled: nothing opens and the setting stays.
    action("actionSelectTar")->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, QStringLiteral("Select filename for Player"));
    EXPECT_EQ(asked[0].directory, QStringLiteral("/nowhere/last.tar"));
    EXPECT_EQ(asked[0].filter, QStringLiteral("*.tar"));
    EXPECT_TRUE(player->getCurrentFile().isEmpty());

    // Created after the cancelled dialog, so it counts only what the real choice causes.
    QSignalSpy steps(action("actionStationStep"), &QAction::triggered);
    action("actionSelectTar")->trigger();
    EXPECT_EQ(player->getCurrentFile(), path);
    EXPECT_EQ(steps.size(), 1) << "a chosen file is shown, not played";
    EXPECT_EQ(QSettings().value(QStringLiteral("PlayerFileNameSelect/directory")).toString(), path);
}

// The widgets are never put on screen; the main window's signal alone must make the player send
// true and switch off their context menus. One value per widget is expected, not one for both.
TEST_F(Player, EachImageWidgetIsAnnouncedOnShow)
{
    cImageWidget first, second;
    first.setContextMenuPolicy(Qt::DefaultContextMenu);
    emit cMainWindow::instance().imageWidgetAdded(&first);
    emit cMainWindow::instance().imageWidgetAdded(&second);
    ASSERT_EQ(shows->items().size(), 2);
    for (const auto& item : shows->items()) {
        EXPECT_TRUE(item.value);
        EXPECT_EQ(item.stamp, -1);
    }
    EXPECT_EQ(first.contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(second.contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_F(Player, UnpacedPlayFollowsTheActionAtTheNextStart)
{
    QAction* speed = action("actionSpeedUp");
    // Gives a known state whatever an earlier test left. In Qt setChecked does not emit triggered,
    // so only the trigger calls below act like a user's click.
    speed->setChecked(false);
    speed->setChecked(true);
    speed->trigger(); // a checkable action toggles: now off
    EXPECT_FALSE(player->isSpeedUp());
    speed->trigger();
    EXPECT_TRUE(player->isSpeedUp());

    world.project->setTimeScale(1.0);
    player->start(StartReasonFirstStart | StartReasonRestartData);
    // A time scale of 0.0 is the unpaced play. The value is checked after start, since start is
    // where the player applies the action's state, and the action stays locked until stop.
    EXPECT_EQ(world.project->getTimeScale(), 0.0);
    EXPECT_FALSE(speed->isEnabled());
    player->stop();
    EXPECT_TRUE(speed->isEnabled());

    // Switched off again, the next start must bring the scale back to 1.0, this time with another
    // start reason.
    speed->trigger();
    EXPECT_FALSE(player->isSpeedUp());
    player->start(StartReasonRestart);
    EXPECT_EQ(world.project->getTimeScale(), 1.0);
    player->stop();
}

// A recording whose frame f carries one message (id 50) holding f, read
// back from what the player sends; the image and message outputs and the
// jump input are wired to the fixture's recorders and a feeder.
class PlayerJump : public Player
{
protected:
    static constexpr int kFrames = 50;

    PlayerJump()
    {
        registerOnce<Recorder<cMsg>>("kvartest/msgRecorder");
        registerOnce<Recorder<cImg>>("kvartest/imgRecorder");
        registerOnce<Feeder<unsigned int>>("kvartest/uintFeeder");
        messages = world.add<Recorder<cMsg>>("kvartest/msgRecorder", "messages");
        images = world.add<Recorder<cImg>>("kvartest/imgRecorder", "images");
        jumps = world.add<Feeder<unsigned int>>("kvartest/uintFeeder", "jumps");
        EXPECT_TRUE(world.join("player.rec_msg", "messages.in"));
        EXPECT_TRUE(world.join("player.video_img", "images.in"));
        EXPECT_TRUE(world.join("jumps.o1", "player.jump2Frame"));
        // The program's play action starts the project.
        QObject::connect(action("actionProgramPlay"), &QAction::triggered, &m_context,
                         [this] { world.project->startProject(0); });
        SensorRecordingBuilder builder(QStringLiteral("recJ"));
        builder.setFrameCount(kFrames);
        for (int f = 0; f < kFrames; ++f) {
            // The frame number as four little-endian bytes, so frame 35 is 23 00 00 00 in
            // hexadecimal. messageFrames() reads it back the same way.
            QByteArray payload(4, '\0');
            qToLittleEndian<qint32>(f, payload.data());
            builder.addMessage(f, 50, payload);
        }
        m_path = archive(QStringLiteral("jump.tar"), builder);
    }
    ~PlayerJump() override
    {
        // A failed ASSERT can leave the project playing. Stopping takes effect later, so wait for
        // it here, before the recorders and the world are destroyed under the running stations.
        if (world.project->isPlaying()) {
            world.project->stopProject(EStopReasons(StopReasonUser));
            waitUntil([this] { return !world.project->isPlaying(); });
        }
    }

    QList<int> imageFrames() const
    {
        QList<int> frames;
        for (const auto& item : images->items())
            frames.append(int(item.value.getFrameIndex()));
        return frames;
    }
    // The frame each message of id 50 belongs to, in arrival order.
    QList<int> messageFrames() const
    {
        QList<int> frames;
        // The output also carries messages of other kinds. The length is tested before the payload
        // is read, because the conversion takes four bytes without checking.
        for (const auto& item : messages->items())
            if (item.value.getType() == cMsg::Msg && item.value.getID() == 50 && item.value.getLength() == 4)
                frames.append(qFromLittleEndian<qint32>(item.value.getArray()));
        return frames;
    }
    // The signal alone is not enough, as the project may still count as playing when it arrives.
    // The required count tells the final stop from the one a jump causes. Gives false after the
    // time limit.
    bool stoppedAfter(const QSignalSpy& i_stops, int i_count)
    {
        return waitUntil([&] { return i_stops.size() >= i_count && !world.project->isPlaying(); }, 30000);
    }

    // Receiver of the play connection made in the constructor. The action outlives the fixture,
    // but Qt drops the connection when this object is destroyed, so a later test's play cannot
    // call into a dead fixture.
    QObject m_context;
    QString m_path;
    Recorder<cMsg>* messages = nullptr;
    Recorder<cImg>* images = nullptr;
    Feeder<unsigned int>* jumps = nullptr;
};

// A run of consecutive frames from i_first to i_last.
QList<int> framesFrom(int i_first, int i_last)
{
    QList<int> frames;
    for (int f = i_first; f <= i_last; ++f)
        frames.append(f);
    return frames;
}

TEST_F(PlayerJump, WhilePlayingItStopsSeeksAndPlaysOnFromThatFrame)
{
    // Far enough into the 50 frames that the jump arrives well before normal play would get there.
    constexpr int kTarget = 35;
    QSignalSpy stops(world.project, &cProject::stopped);
    QSignalSpy plays(action("actionProgramPlay"), &QAction::triggered);
    player->openTarFile(m_path, true);
    ASSERT_EQ(plays.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return images->items().size() >= 3; }, 30000)) << "the recording does not play";
    ASSERT_TRUE(world.project->isPlaying());
    jumps->send(jumps->o1, kTarget, 1);
    // Stopped for the jump, played on by the play action, stopped at the end.
    ASSERT_TRUE(waitUntil([&] { return plays.size() >= 2; }, 30000)) << "the jump did not play on";
    ASSERT_TRUE(stoppedAfter(stops, 2));

    // Every frame before the jump comes once and in order, then the jump's
    // frame and all after it; nothing of the frames passed over. The last
    // frame's message has no marker after it and is not played.
    struct Row
    {
        const char* name;
        QList<int> frames;
        int last;
    };
    for (const auto& row : {Row{"images", imageFrames(), kFrames - 1}, {"messages", messageFrames(), kFrames - 2}}) {
        SCOPED_TRACE(row.name);
        const QList<int>& frames = row.frames;
        const int jumpAt = frames.indexOf(kTarget);
        // indexOf gives -1 if the frame never came and 0 if nothing was played before it. The next
        // check refuses 34 and more: at 35 the stream would simply have played through. A jump
        // after frames 0 to 4 gives 5, so the first five must be 0 to 4 and the rest 35 to 49.
        ASSERT_GT(jumpAt, 0);
        ASSERT_LT(jumpAt, kTarget - 1) << "the jump came too late to show";
        EXPECT_EQ(frames.mid(0, jumpAt), framesFrom(0, jumpAt - 1));
        EXPECT_EQ(frames.mid(jumpAt), framesFrom(kTarget, row.last));
    }
    // The stamps after the jump are those of the frames sent.
    const QList<Recorder<cImg>::Item> shown = images->items();
    // The stamp follows from the frame index and not from the number of frames sent: frame 35
    // carries 1400000000 even if it is the sixth image.
    for (const auto& item : shown)
        EXPECT_EQ(item.stamp, qint64(item.value.getFrameIndex()) * 40000000) << item.value.getFrameIndex();
}

TEST_F(PlayerJump, WhileStoppedItSeeksAndShowsThatFrameOnly)
{
    constexpr int kTarget = 17;
    QSignalSpy stops(world.project, &cProject::stopped);
    QSignalSpy plays(action("actionProgramPlay"), &QAction::triggered);
    player->openTarFile(m_path, false);
    jumps->send(jumps->o1, kTarget, 1);
    // Off the GUI thread, as a worker of the project runs the input: the
    // project's requests then reach it through its event loop.
    std::thread worker([this] { world.run(); });
    // This thread handles no events while it waits here, so the worker must finish without needing
    // an answer from it. Whatever it requested is delivered once waitUntil runs.
    worker.join();
    ASSERT_TRUE(waitUntil([&] { return !images->items().isEmpty(); }, 30000)) << "nothing shown";
    ASSERT_TRUE(stoppedAfter(stops, 1));
    EXPECT_EQ(plays.size(), 0) << "one cycle, not playing on";
    EXPECT_EQ(imageFrames(), QList<int>({kTarget}));

    // Played on from there, both streams continue at that frame.
    world.project->startProject(0);
    // The recorders are not cleared between the two runs, so the lists cover both. Frame 17 from
    // the single cycle must appear once, followed directly by 18.
    ASSERT_TRUE(stoppedAfter(stops, 2));
    EXPECT_EQ(imageFrames(), framesFrom(kTarget, kFrames - 1));
    EXPECT_EQ(messageFrames(), framesFrom(kTarget, kFrames - 2));
}

// The three refused calls each lack one thing, and each must write its own line once. The same
// folders succeed as soon as the licence file exists.
TEST(PlayerAbout, NeedsLogoAndLicenceFolderAndLicenceFile)
{
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    QTemporaryDir bitmap, licenses;
    EXPECT_EQ(kvarscope::createAboutDialog("Sensor Player 1.0", QString(), licenses.path()), nullptr);
    EXPECT_EQ(kvarscope::createAboutDialog("Sensor Player 1.0", bitmap.path(), QString()), nullptr);
    EXPECT_EQ(kvarscope::createAboutDialog("Sensor Player 1.0", bitmap.path(), licenses.path()), nullptr);
    const QStringList lines = trace.textsOf(QLatin1String(kInfo));
    EXPECT_EQ(lines.filter(QStringLiteral("Could not find img dir")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("Could not find license dir")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("Could not find license file: ") + licenses.path() +
                           QStringLiteral("/LicenseScan.htm")).size(),
              1);

    QFile licence(licenses.filePath(QStringLiteral("LicenseScan.htm")));
    ASSERT_TRUE(licence.open(QIODevice::WriteOnly));
    licence.write("<p>Qt 5: LGPL-3.0</p>");
    licence.close();
    // The bitmap folder is still empty. The dialog needs the folder's path, but a missing picture
    // in it does not prevent the dialog.
    std::unique_ptr<QDialog> dialog = kvarscope::createAboutDialog("Sensor Player 1.0", bitmap.path(), licenses.path());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Information"));
    EXPECT_EQ(dialog->size(), QSize(656, 559));
    auto* page0 = dialog->findChild<QTextBrowser*>(QStringLiteral("textBrowser1"));
    auto* page1 = dialog->findChild<QTextBrowser*>(QStringLiteral("textBrowser2"));
    ASSERT_NE(page0, nullptr);
    ASSERT_NE(page1, nullptr);
    EXPECT_TRUE(page0->toHtml().contains(QStringLiteral("Sensor Player 1.0")));
    EXPECT_TRUE(page0->toHtml().contains(QStringLiteral("qolmlogomd.png")));
    // The second page starts with its own heading, followed by the text of the licence file
    // written above.
    EXPECT_TRUE(page1->toPlainText().contains(QStringLiteral("Qt 5: LGPL-3.0")));
    EXPECT_TRUE(page1->toPlainText().startsWith(QStringLiteral("Open Source Licenses")));
    auto* stack = dialog->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->currentIndex(), 0);
    // The licence button turns to the second page, and that page's own button turns back to the
    // first.
    dialog->findChild<QPushButton*>(QStringLiteral("licButton"))->click();
    EXPECT_EQ(stack->currentIndex(), 1);
    dialog->findChild<QPushButton*>(QStringLiteral("okButton2"))->click();
    EXPECT_EQ(stack->currentIndex(), 0);
}

// Looks into the runtime folder of the source tree, so that tree must be present where the test
// runs. Names are searched as plain, case-sensitive text anywhere in the file.
TEST(PlayerAbout, TheBuildShipsItsLogoAndLicenceText)
{
    const QString runtime = QStringLiteral(ORV_RUNTIME_SOURCE);
    EXPECT_TRUE(QFile::exists(runtime + QStringLiteral("/bitmap/qolmlogomd.png")));
    QFile licence(runtime + QStringLiteral("/licenses/LicenseScan.htm"));
    ASSERT_TRUE(licence.open(QIODevice::ReadOnly));
    const QByteArray text = licence.readAll();
    for (const char* component : {"Qt", "QuaZip", "OpenCV", "FFmpeg", "7-Zip"})
        EXPECT_TRUE(text.contains(component)) << component;
}

} // namespace
