// Drops and the player-file dialog: one graph file alone opens as the
// project; local, existing, regular files of a kind the image handlers or the
// player extensions name go to the project's enabled player, or to a new
// project built around a new player with a viewer per non-map output; every
// other file is named in one error line. Nothing is taken while the project
// plays.
#include "viewsetsTestSupport.h"

#include "flowcore/cGraph.h"
#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cStation.h"

#include "pixcore/cImgIO.h"

#include "basecore/cMapObj.h"
#include "basecore/cVectorObj.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using viewsetstest::Errors;
using viewsetstest::WindowFixture;

namespace {

// These names tie the stations registered in registerOnce to the checks: typesOf returns them
// through getTypename, and the sorted comparison for a newly built project relies on
// "source/player" sorting before both "test/" names.
const QString kPlayer = QStringLiteral("source/player");
const QString kTextPlayer = QStringLiteral("source/playerText");
const QString kNumberViewer = QStringLiteral("test/viewNumber");
const QString kTextViewer = QStringLiteral("test/viewText");
const QString kMapViewer = QStringLiteral("test/viewMap");

// A player with a picture, a text and a map-valued output.
class TestPlayer : public cStation
{
    Q_OBJECT

public:
    TestPlayer() : cStation(QString())
    {
        // The drop finds its target by this parameter name and, as playList does, reads it as a
        // list with one text entry per file. It starts empty; projectWithPlayer puts the first
        // entry in.
        getParams().setSubObject(new cVectorObj, QStringLiteral("filenames"), true);
    }
    // The three value types differ on purpose. double and QString each have a viewer that a new
    // project should connect, while cMapObj should get none, so a project built around this player
    // ends with two channels, not three.
    cOPort<double> picture{this, QStringLiteral("picture"), 5};
    cOPort<QString> caption{this, QStringLiteral("caption"), 5};
    cOPort<cMapObj> info{this, QStringLiteral("info"), 5};
};

// A player whose list is a plain text.
class TextListPlayer : public cStation
{
    Q_OBJECT

public:
    TextListPlayer() : cStation(QString())
    {
        // Same parameter name as in TestPlayer, but the object behind it is a single text value.
        // Code that casts it to cVectorObj without checking would work on the wrong type; the text
        // "kept" shows afterwards whether it was touched.
        getParams().setSubObject(new cDataValObj<QString>(QStringLiteral("kept"), 0), QStringLiteral("filenames"),
                                 true);
    }
};

// Its input has the value type of TestPlayer's picture output, so a channel can join the two.
class NumberViewer : public cStation
{
    Q_OBJECT

public:
    NumberViewer() : cStation(QString()) {}
    cIPort<double> in{this, QStringLiteral("in")};
};

// The counterpart for the caption output, with a QString input.
class TextViewer : public cStation
{
    Q_OBJECT

public:
    TextViewer() : cStation(QString()) {}
    cIPort<QString> in{this, QStringLiteral("in")};
};

// Registered, so that only the rule keeps it off the map output.
class MapViewer : public cStation
{
    Q_OBJECT

public:
    MapViewer() : cStation(QString()) {}
    cIPort<cMapObj> in{this, QStringLiteral("in")};
};

// Makes a.png and e.tif playable through an image handler. The .avi files come in by the other
// route, the player extensions that SetUp extends, so a drop that mixes both kinds exercises both
// sources.
class TestImages : public cImgIO
{
public:
    TestImages() : cImgIO(QStringLiteral("Test images"), QStringLiteral("*.png *.tif"), cImgIO::Read) {}
    cImgIO* clone() const override { return new TestImages(*this); }
};

// Registered for saving only. A file d.sav therefore has a known handler and must still be
// refused, which fails if the pattern is matched without looking at the handler's mode.
class TestWriter : public cImgIO
{
public:
    TestWriter() : cImgIO(QStringLiteral("Test writer"), QStringLiteral("*.sav"), cImgIO::Save) {}
    cImgIO* clone() const override { return new TestWriter(*this); }
};

// SetUp calls this for each test, but the station, viewer and image registries belong to the whole
// process. The static local runs its lambda on the first call only, so later tests add no
// duplicates.
void registerOnce()
{
    static const bool done = [] {
        cStation::registercStation(kPlayer, [] { return static_cast<cStation*>(new TestPlayer); });
        cStation::registercStation(kTextPlayer, [] { return static_cast<cStation*>(new TextListPlayer); });
        cStation::registercStation(kNumberViewer, [] { return static_cast<cStation*>(new NumberViewer); });
        cStation::registercStation(kTextViewer, [] { return static_cast<cStation*>(new TextViewer); });
        // Viewers are keyed by the type_info of the value they show; this is what links an output
        // of a new player to the station type to create for it.
        cStation::viewStationsInstance().insert(&typeid(double), kNumberViewer);
        cStation::viewStationsInstance().insert(&typeid(QString), kTextViewer);
        cStation::registercStation(kMapViewer, [] { return static_cast<cStation*>(new MapViewer); });
        cStation::viewStationsInstance().insert(&typeid(cMapObj), kMapViewer);
        // Static because the registry is handed their addresses, which have to stay valid after
        // the lambda returns and through all later tests.
        static TestImages images;
        static TestWriter writer;
        cImgIO::registerFileIO(&images);
        cImgIO::registerFileIO(&writer);
        return true;
    }();
    Q_UNUSED(done);
}

// Reads the files back in list order. The player must have a "filenames" parameter, since the
// result of getParam is not checked. An entry that cannot be read as text shows up as an empty
// string instead of being skipped, so the comparison still notices it.
QStringList playList(const cStation* i_player)
{
    QStringList files;
    const cObj* node = i_player->getParam(QStringLiteral("filenames"));
    for (unsigned int i = 0; i < node->getNumEntries(); ++i) {
        QString file;
        node->getSubObject(i)->getValue(file);
        files.append(file);
    }
    return files;
}

// Lists station types in the order getChildren gives them. The isStation test is what makes the
// static_cast valid; children of other kinds, such as sub-graphs, are left out.
QStringList typesOf(const cGraph* i_graph)
{
    QStringList types;
    for (const cDfpNode* node : i_graph->getChildren(false))
        if (node->isStation())
            types.append(static_cast<const cStation*>(node)->getTypename());
    return types;
}

} // namespace

// Gives each test a directory of its own with one file for each case the rules tell apart, plus
// helpers that turn file names into drop data and build a project that can receive it.
class Drops : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        registerOnce();
        // A project replaced while changed asks to save it: never here.
        m_noSave.reset(new cPrompt::HandlerScope([](const cPrompt::Question&) { return cPrompt::No; }));
        // A reference to the shared list, so appending changes what the window sees. As SetUp runs
        // before each test, the check keeps the entry from being added again when it is still
        // there.
        QStringList& extensions = cReg::instance().getPlayerExtensions();
        if (!extensions.contains(QStringLiteral("*.avi;Audio Video Interleave")))
            extensions.append(QStringLiteral("*.avi;Audio Video Interleave"));
        ASSERT_TRUE(m_dir.isValid());
        // The files are created empty, so acceptance can depend only on name and kind of file.
        // b.AVI is in upper case to show that the pattern "*.avi" ignores case. The temporary
        // QFile closes each file at once.
        for (const char* name : {"a.png", "b.AVI", "c.txt", "d.sav", "e.tif"})
            ASSERT_TRUE(QFile(path(name)).open(QIODevice::WriteOnly)) << name;
        // Its name matches an image pattern but it is a directory, so a check of the suffix alone
        // would wrongly take it.
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.png"));
        ASSERT_TRUE(writeGraph(path("g.cgraph")));
        ASSERT_TRUE(writeGraph(path("G2.CGRAPH")));
    }

    // Saves a project holding a single "sink/print" station, which the opening test later
    // recognises by that type. The project is a local object, separate from the manager's current
    // one, and nothing is written if the station cannot be added.
    static bool writeGraph(const QString& file)
    {
        cProject project(QStringLiteral("small"));
        return project.addStation(QStringLiteral("sink/print"), QStringLiteral("printer"))
            && project.writeGraph(file, true, false, true);
    }

    // Only builds the absolute name; the file need not exist, which the tests for missing files
    // use.
    QString path(const QString& name) const { return QDir(m_dir.path()).absoluteFilePath(name); }

    // The caller owns the result. The tests hold it in a unique_ptr that outlives the drop call or
    // the events pointing to it.
    static QMimeData* mime(const QList<QUrl>& urls)
    {
        auto* data = new QMimeData;
        data->setUrls(urls);
        return data;
    }
    // Keeps the order of the names, because the play list and the error lines are compared in drop
    // order.
    QList<QUrl> local(const QStringList& names) const
    {
        QList<QUrl> urls;
        for (const QString& name : names)
            urls.append(QUrl::fromLocalFile(path(name)));
        return urls;
    }

    // A current project with an enabled player holding one file.
    cStation* projectWithPlayer()
    {
        // The new project becomes the current one, so a test gets it from the manager afterwards.
        // Both project and player are enabled explicitly, as a disabled player would be passed
        // over and a new project built instead.
        cProject* project = cProjectManager::instance().newProject(QString());
        project->setEnabled(true);
        cStation* player = project->addStation(kPlayer, QStringLiteral("player"));
        player->setEnabled(true);
        // Starting with "old.png" lets a test tell a list left alone from one that was emptied or
        // appended to. The cast is valid because kPlayer creates a TestPlayer, whose parameter is
        // a vector.
        OrvellaneWidget::replacePlayerFiles(static_cast<cVectorObj*>(player->getParam("filenames")),
                                            QStringList{QStringLiteral("old.png")});
        // Building the project marks it as changed; clearing that lets the next row or a dropped
        // graph replace it without the question about saving.
        project->resetChanged();
        return player;
    }

    // Local files are named by their absolute path, addresses by their display string; callers
    // pass the name in that form.
    QString line(const QString& name) const { return name + " is not a file type the player can open."; }

    QTemporaryDir m_dir;
    // The handler stays in force until the fixture is destroyed, so it also covers projects
    // replaced by the test body.
    std::unique_ptr<cPrompt::HandlerScope> m_noSave;
};

TEST_F(Drops, OnlyKnownLocalRegularFilesReachThePlayer)
{
    struct Row
    {
        const char* name;
        QList<QUrl> urls;
        QStringList played; // empty: the list is left as it was
        QStringList refused;
    };
    // Matches an image pattern and sits in an existing directory, so only the check that the file
    // exists can refuse it.
    const QString missing = path("missing.png");
    // The suffix is one the player could open; it is refused because the URL is not a local file.
    const QUrl remote(QStringLiteral("https://example.org/x.png"));
    const Row rows[] = {
        {"an image and a video, in order, patterns ignore case", local({"b.AVI", "a.png", "e.tif"}),
         {path("b.AVI"), path("a.png"), path("e.tif")}, {}},
        {"a graph file beside an image is refused", local({"g.cgraph", "a.png"}), {path("a.png")},
         {line(path("g.cgraph"))}},
        {"unknown kinds, a write-only kind, a folder, a missing file and an address",
         local({"c.txt", "d.sav", "folder.png"}) + QList<QUrl>{QUrl::fromLocalFile(missing), remote}
             + local({"a.png"}),
         {path("a.png")},
         {line(path("c.txt")), line(path("d.sav")), line(path("folder.png")), line(missing),
          line(remote.toDisplayString())}},
        {"nothing left changes nothing", local({"c.txt"}), {}, {line(path("c.txt"))}},
        {"one file that is not a graph", local({"a.png"}), {path("a.png")}, {}},
    };
    OrvellaneWidget* w = window();
    // Each row starts from a new project whose list is "old.png". In the third row six URLs are
    // dropped: a.png, the last, is played, and the other five each give an error line in drop
    // order.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cStation* player = projectWithPlayer();
        cProject* project = cProjectManager::instance().getProject();
        Errors errors;
        std::unique_ptr<QMimeData> data(mime(row.urls));

        w->dropEventSlot(data.get());

        // Must stop the test on failure: player belongs to this project, and reading its list
        // after a replacement would use a deleted station.
        ASSERT_EQ(cProjectManager::instance().getProject(), project) << "no new project";
        // An empty played column stands for the untouched list, so the row with only c.txt expects
        // "old.png" and not an empty list.
        EXPECT_EQ(playList(player), row.played.isEmpty() ? QStringList{"old.png"} : row.played);
        EXPECT_EQ(errors.texts(), row.refused);
    }
}

// The current project has an enabled player, yet the graph file must not land in its list. Compare
// the row above where the same g.cgraph comes with an image and is refused.
TEST_F(Drops, OneGraphFileAloneOpensAsTheProject)
{
    struct Row
    {
        const char* name;
        const char* file;
    };
    const Row rows[] = {{"lower case", "g.cgraph"}, {"upper case", "G2.CGRAPH"}};
    OrvellaneWidget* w = window();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        projectWithPlayer();
        Errors errors;
        std::unique_ptr<QMimeData> data(mime(local({row.file})));

        w->dropEventSlot(data.get());

        cProject* project = cProjectManager::instance().getProject();
        ASSERT_NE(project, nullptr);
        // Compared as files, not as strings, so a different spelling of the same path does not
        // fail the test.
        EXPECT_EQ(QFileInfo(project->getFilename()), QFileInfo(path(row.file)));
        // The single print station comes from the file, which shows that its content was loaded
        // and not just its name taken over.
        EXPECT_EQ(typesOf(project), QStringList{"sink/print"});
        EXPECT_TRUE(errors.texts().isEmpty()) << errors.texts().join('\n').toStdString();
    }
}

// The suffix alone does not select the graph path. A missing graph file falls through to the
// ordinary rules and is refused there like any other unusable file, leaving project and list
// alone.
TEST_F(Drops, AGraphFileThatIsNotThereOpensNothing)
{
    cStation* player = projectWithPlayer();
    cProject* project = cProjectManager::instance().getProject();
    Errors errors;
    std::unique_ptr<QMimeData> data(mime(local({"gone.cgraph"})));

    window()->dropEventSlot(data.get());

    EXPECT_EQ(cProjectManager::instance().getProject(), project);
    EXPECT_EQ(playList(player), QStringList{"old.png"});
    EXPECT_EQ(errors.texts(), QStringList{line(path("gone.cgraph"))});
}

TEST_F(Drops, ThePlayerIsTheFirstEnabledOneElseANewProjectIsBuilt)
{
    // The cases differ in where the player sits and what is disabled; apart from NoProject they
    // share the same structure, a sub-graph holding one player.
    enum Setup
    {
        NoProject,
        EnabledSubGraph,
        DisabledSubGraph,
        DisabledStation,
    };
    struct Row
    {
        const char* name;
        Setup setup;
        // True when the existing player's list is replaced, false when a new project has to be
        // built.
        bool replaced;
    };
    const Row rows[] = {
        {"a player in an enabled sub-graph takes the files", EnabledSubGraph, true},
        {"a player in a disabled sub-graph is ignored", DisabledSubGraph, false},
        {"a disabled player is ignored", DisabledStation, false},
        {"no project at all", NoProject, false},
    };
    OrvellaneWidget* w = window();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cProjectManager* manager = &cProjectManager::instance();
        // Drops what the previous row left, so that the NoProject row really starts without one.
        manager->removeProject();
        cStation* inner = nullptr;
        if (row.setup != NoProject) {
            cProject* project = manager->newProject(QString());
            project->setEnabled(true);
            cGraph* sub = project->createGraph(nullptr, QStringLiteral("sub"));
            sub->setEnabled(true);
            inner = sub->addStation(kPlayer, QStringLiteral("inner"));
            ASSERT_NE(inner, nullptr);
            inner->setEnabled(true);
            // The player itself was enabled just before, so this row differs from the first only
            // in the state of its graph: an enabled player inside a disabled graph does not count.
            if (row.setup == DisabledSubGraph)
                sub->setEnabled(false);
            if (row.setup == DisabledStation)
                inner->setEnabled(false);
            project->resetChanged();
        }
        // A QPointer turns null when the project is deleted. A plain pointer could not show this,
        // and a new project might even get the same address. In the NoProject row it is null from
        // the start, so the later check holds trivially.
        const QPointer<cProject> before = manager->getProject();
        std::unique_ptr<QMimeData> data(mime(local({"a.png", "b.AVI"})));

        w->dropEventSlot(data.get());

        const QStringList files{path("a.png"), path("b.AVI")};
        cProject* project = manager->getProject();
        ASSERT_NE(project, nullptr);
        if (row.replaced) {
            EXPECT_EQ(project, before.data());
            EXPECT_EQ(playList(inner), files);
            continue;
        }
        // The new project: the player and one viewer per output that does
        // not carry a map, and nothing to save.
        EXPECT_TRUE(before.isNull()) << "the old project went";
        EXPECT_FALSE(project->hasChanged());
        // Sorted because the order in which the viewers are created is not part of the rule.
        QStringList types = typesOf(project);
        types.sort();
        EXPECT_EQ(types, (QStringList{kPlayer, kNumberViewer, kTextViewer}));
        // The new project's player is found under the name "player", and it already holds the
        // dropped files.
        auto* player = dynamic_cast<cStation*>(project->findNode(QStringLiteral("player")));
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(playList(player), files);
        // One channel from picture to the number viewer and one from caption to the text viewer;
        // info carries a map and gets none, although MapViewer is registered for it.
        EXPECT_EQ(project->getNumChannel(), 2u);
    }
}

// The enabled player is still the one chosen, so no new project is built around another; its text
// parameter is simply not replaced.
TEST_F(Drops, APlayerWhoseListIsNoVectorKeepsIt)
{
    cProject* project = cProjectManager::instance().newProject(QString());
    project->setEnabled(true);
    cStation* player = project->addStation(kTextPlayer, QStringLiteral("texts"));
    ASSERT_NE(player, nullptr);
    player->setEnabled(true);
    std::unique_ptr<QMimeData> data(mime(local({"a.png"})));

    window()->dropEventSlot(data.get());

    EXPECT_EQ(cProjectManager::instance().getProject(), project);
    QString kept;
    EXPECT_TRUE(player->getParam("filenames")->getValue(kept));
    EXPECT_EQ(kept, "kept");
}

// Calls replacePlayerFiles directly on a list without a window. Replacing entries one by one would
// send a signal for each of them, which listeners would pay for a thousand times on a long image
// sequence.
TEST_F(Drops, AThousandFilesReachThePlayListAsOneChange)
{
    cVectorObj list;
    // An old entry has to be there, or a removal reported singly could not be noticed.
    list.append(new cDataValObj<QString>(QStringLiteral("old"), 0));
    QStringList files;
    for (int i = 0; i < 1000; ++i)
        files.append(QStringLiteral("/data/frame%1.png").arg(i));
    // The spies are attached after the append above, so the counts cover the replacement only.
    QSignalSpy changed(&list, &cObj::changed);
    QSignalSpy inserted(&list, &cVectorObj::childInserted);
    QSignalSpy removed(&list, &cVectorObj::childRemoved);

    OrvellaneWidget::replacePlayerFiles(&list, files);

    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    // 1000 and not 1001: the old entry was replaced, not kept in front. Index 999 then holds
    // "/data/frame999.png". None of these files exist, so checking is left to the caller.
    ASSERT_EQ(list.getNumEntries(), 1000u);
    QString last;
    list.getSubObject(999)->getValue(last);
    EXPECT_EQ(last, files.last());
    EXPECT_EQ(list.getSubObject(0)->getParentObj(), &list) << "the list owns its leaves";
}

// The other tests call dropEventSlot directly; this one sends real Qt events to check that the
// window accepts them and passes them on to the same handling.
TEST_F(Drops, ADropOnTheWindowGoesTheSameWay)
{
    OrvellaneWidget* w = window();
    w->show();
    cStation* player = projectWithPlayer();
    std::unique_ptr<QMimeData> data(mime(local({"e.tif", "b.AVI"})));
    // As a drag ends: entered, then dropped on the window that took it.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);

    QApplication::sendEvent(w, &drop);

    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(playList(player), (QStringList{path("e.tif"), path("b.AVI")}));
}

// The project is without a player, so a drop that got through would build a new project and show
// up in the checks on project and station types.
TEST_F(Drops, DragsAndDropsAreRefusedWhileTheProjectPlays)
{
    OrvellaneWidget* w = window();
    w->show();
    cProjectManager* manager = &cProjectManager::instance();
    cProject* project = manager->newProject(QString());
    std::unique_ptr<QMimeData> data(mime(local({"a.png"})));
    // Sends an enter and a move event and checks that both get the same answer, since a drag
    // accepted on entering but refused on moving, or the reverse, would confuse the user. Returns
    // that common answer.
    auto enterAccepted = [&] {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        QDragMoveEvent move(QPoint(6, 6), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        EXPECT_EQ(enter.isAccepted(), move.isAccepted());
        return enter.isAccepted();
    };
    EXPECT_TRUE(enterAccepted()) << "stopped";

    // A source joined to a sink gives the project something to run, so that it stays in the
    // playing state during the checks.
    ASSERT_NE(project->addStation(QStringLiteral("source/numbers/const"), QStringLiteral("number")), nullptr);
    ASSERT_NE(project->addStation(QStringLiteral("sink/print"), QStringLiteral("printer")), nullptr);
    ASSERT_NE(project->createChannel(QStringLiteral("number.o1"), QStringLiteral("printer.i1")), nullptr);
    // Created before the start so that the signal cannot be missed.
    QSignalSpy started(manager, &cProjectManager::projectStarted);
    QSignalSpy stopped(manager, &cProjectManager::projectStopped);
    project->startProject(0);
    // Starting is not immediate. Each wait runs the event loop for at most 50 ms, giving about
    // five seconds in all, and the loop ends as soon as the project reports that it plays.
    for (int i = 0; i < 100 && !project->isPlaying(); ++i)
        started.wait(50);
    ASSERT_TRUE(project->isPlaying());

    EXPECT_FALSE(enterAccepted()) << "playing";
    // A drop through the shell or the navigator does not pass the drag test.
    Errors errors;
    w->dropEventSlot(data.get());
    // The slot has to check the playing state itself: same project, same two stations, and no
    // error line either, as the drop is ignored and not reported.
    EXPECT_EQ(manager->getProject(), project);
    EXPECT_EQ(typesOf(project), (QStringList{"source/numbers/const", "sink/print"}));
    EXPECT_TRUE(errors.texts().isEmpty());

    // Stopping also takes time; the last check needs the stopped state, and so does a clean end of
    // the test.
    project->stopProject(EStopReasons(StopReasonNone));
    for (int i = 0; i < 100 && project->isPlaying(); ++i)
        stopped.wait(50);
    EXPECT_TRUE(enterAccepted()) << "stopped again";
}

// The setting starts the project only if the drop took at least one file; the c.txt row has it
// switched on and still expects no start.
TEST_F(Drops, OneStepAfterADropWhenConfigured)
{
    struct Row
    {
        const char* name;
        bool configured;
        QStringList files;
        int starts;
    };
    const Row rows[] = {
        {"configured", true, {"a.png"}, 1},
        {"not configured", false, {"a.png"}, 0},
        {"nothing taken starts nothing", true, {"c.txt"}, 0},
    };
    OrvellaneWidget* w = window();
    cProjectManager* manager = &cProjectManager::instance();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        set<bool>("globals/dataflow/oneStepAfterDrop", row.configured);
        projectWithPlayer();
        cProject* project = manager->getProject();
        // The player alone has no channel; this pair gives the started project something to run.
        ASSERT_NE(project->addStation(QStringLiteral("source/numbers/const"), QStringLiteral("number")), nullptr);
        ASSERT_NE(project->addStation(QStringLiteral("sink/print"), QStringLiteral("printer")), nullptr);
        ASSERT_NE(project->createChannel(QStringLiteral("number.o1"), QStringLiteral("printer.i1")), nullptr);
        QSignalSpy started(manager, &cProjectManager::projectStarted);
        QSignalSpy stopped(manager, &cProjectManager::projectStopped);
        std::unique_ptr<QMimeData> data(mime(local(row.files)));

        w->dropEventSlot(data.get());

        if (row.starts) {
            // Waits for the signal instead of the playing state, because the signal's count and
            // argument are what is checked next.
            for (int i = 0; i < 100 && started.isEmpty(); ++i)
                started.wait(50);
            ASSERT_EQ(started.count(), 1);
            EXPECT_EQ(started[0][0].toInt(), 1);
            // A stepped project waits for the next step until it is stopped.
            project->stopProject(EStopReasons(StopReasonNone));
            for (int i = 0; i < 100 && project->isPlaying(); ++i)
                stopped.wait(50);
            // The next row replaces the project, so this one has to be at rest first.
            ASSERT_FALSE(project->isPlaying());
        } else {
            // Delivers events already queued, so a start posted by the drop would be seen here and
            // not slip into the next row.
            QCoreApplication::processEvents();
            EXPECT_TRUE(started.isEmpty());
            EXPECT_FALSE(project->isPlaying());
        }
    }
}

TEST_F(Drops, TheDialogsFilesGoTheWayOfADropAndTheFirstIsRemembered)
{
    OrvellaneWidget* w = window();
    // The key holds the full path of a file, not just a directory, and the dialog is handed that
    // value unchanged.
    QSettings().setValue("PlayerFileNameSelect/directory", path("earlier.png"));
    cStation* player = projectWithPlayer();
    struct Row
    {
        const char* name;
        QStringList chosen;
        QStringList played;
        QString remembered;
    };
    // The order matters, as both rows share one player and one setting. The cancelled row leaves
    // "old.png" and earlier.png in place, which is why the second row can expect the dialog to
    // open at earlier.png again.
    const Row rows[] = {
        {"cancelled", {}, {"old.png"}, path("earlier.png")},
        {"two files", {path("e.tif"), path("a.png")}, {path("e.tif"), path("a.png")}, path("e.tif")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QList<cPrompt::OpenFileRequest> asked;
        cPrompt::HandlerScope scope([](const cPrompt::Question&) { return cPrompt::NoButton; });
        // Stands in for the file dialog: it records the request and returns the row's choice. An
        // empty list means the user cancelled.
        scope.setOpenFileHandler([&](const cPrompt::OpenFileRequest& request) {
            asked.append(request);
            return row.chosen;
        });

        w->selectFileName();

        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].title, "Select filename for Player");
        EXPECT_EQ(asked[0].directory, path("earlier.png"));
        // The filter has to be built from readable image kinds and the player extensions together,
        // the same two sources a drop is checked against.
        EXPECT_EQ(asked[0].filter,
                  cImgIO::getDlgFilterStrings(cImgIO::Read, cReg::instance().getPlayerExtensions()));
        EXPECT_TRUE(asked[0].filter.contains("*.avi")) << asked[0].filter.toStdString();
        EXPECT_TRUE(asked[0].multiple);
        EXPECT_EQ(asked[0].parent, cMainWindow::instance().getMainWindow());
        EXPECT_EQ(playList(player), row.played);
        // Only the first chosen file is stored: e.tif for the second row, not a.png.
        EXPECT_EQ(QSettings().value("PlayerFileNameSelect/directory").toString(), row.remembered);
    }
}

#include "test_drops.moc"
