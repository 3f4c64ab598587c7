// The project manager's side of graph files: finding the file, opening it
// as the current project, rebuilding the project from its backup, the
// automatic start; and files that come back byte for byte through a read.

#include "reader_support.h"

#include "basecore/cDataValObj.h"

#include <QCoreApplication>
#include <QMap>
#include <QSignalSpy>

namespace {

// Adds the manager to what `ReaderTest` supplies. Most tests use `write` to put down a graph text,
// go through `manager()` to open, reload or autostart it, and then look at `project()`. They ask
// for `project()` again after each of these calls, because a successful open or reload can replace
// the object an earlier pointer referred to.
class ProjectOpenTest : public ReaderTest
{
protected:
    static cProjectManager* manager() { return &cProjectManager::instance(); }
};

// Sets a configuration subtree for one test.
class ScopedTree
{
public:
    ScopedTree(const QString& i_key, const QString& i_text) : m_key(i_key)
    {
        cMapObj* map = new cMapObj();
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and so cannot
        // be used in a constructor. A text that does not parse is reported, and whatever the map
        // holds is still stored.
        EXPECT_TRUE(map->readString(i_text)) << i_text.toStdString();
        cReg::instance().setData(map, m_key);
    }
    // An empty key addresses the root of the registry, from which the subtree is removed by its
    // own key.
    ~ScopedTree() { cReg::instance().getData(QString())->remove(m_key); }
    // A copy would remove the same key a second time, possibly while the first object still needs
    // it.
    ScopedTree(const ScopedTree&) = delete;
    ScopedTree& operator=(const ScopedTree&) = delete;

private:
    QString m_key;
};

TEST_F(ProjectOpenTest, StationMissingItsParenthesisFailsTheOpen)
{
    // The first Station never closes its parenthesis, so the reader notices at the next token, the
    // second Station. That word starts in the third line after two blanks, which gives the
    // position (3, 3) expected below.
    const QString file = write(QStringLiteral("broken.cgraph"), "Graph (flow\n"
                                                                "  Station (test/number n1 {value = 1;}\n"
                                                                "  Station (test/number n2)\n"
                                                                ")\n");
    manager()->newProject(QStringLiteral("old"));
    // The spy is made after `newProject`, so its count covers the failed open alone.
    QSignalSpy loaded(manager(), &cProjectManager::projectLoaded);
    const orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    EXPECT_FALSE(manager()->openProject(file, cObj::voidObject()));
    const QString where = QStringLiteral(" (3, 3) in file ") + file + QStringLiteral(".");
    // The error climbs outwards: the station reports first, then the graph around it at the same
    // position, then the file as a whole. `getOpenError` keeps the first and innermost of these,
    // with the file name in front.
    EXPECT_EQ(capture.errors(), QStringList({"Invalid cStation definition. A \")\" is expected at " + where,
                                             "Invalid cGraph definition. A \")\" is expected at " + where,
                                             file + " could not be loaded."}));
    EXPECT_EQ(manager()->getOpenError(),
              file + ": Invalid cStation definition. A \")\" is expected at " + where);
    ASSERT_NE(project(), nullptr);
    EXPECT_EQ(project()->getName(), QStringLiteral("old")) << "a failed open keeps the open project";
    EXPECT_FALSE(project()->hasChanged());
    EXPECT_EQ(loaded.count(), 0);
}

TEST_F(ProjectOpenTest, FailedOpensKeepTheOpenProjectAndSayWhy)
{
    const QString folder = path(QStringLiteral("folder.cgraph"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The random bytes need their explicit length of 9, since a plain literal would end at the NUL
    // in third place. In the UTF-8 row, C3 opens a two-byte sequence that 28, a plain parenthesis,
    // cannot continue; the leading EF BB BF is the mark the reason speaks of.
    const struct
    {
        const char* name;
        QString file;
        QString reason;
    } rows[] = {
        {"random bytes", write(QStringLiteral("random.cgraph"), QByteArray("\x01\x9f\0\xffGraph", 9)),
         "This is not a text file: it holds NUL bytes."},
        {"invalid UTF-8", write(QStringLiteral("utf.cgraph"), "\xEF\xBB\xBFGraph (f\xC3\x28)"),
         "This is not a text file: it is marked as UTF-8 but is not valid UTF-8."},
        {"a folder", folder, "This is a folder, not a graph file."},
        {"no graph in it", write(QStringLiteral("words.cgraph"), "just words"), "The file holds no graph."},
    };
    cProject* old = manager()->newProject(QStringLiteral("old"));
    // One station gives the old project content to lose, and the reset clears the changed flag, so
    // the loop can detect a failed open that touches either.
    old->addStation(QStringLiteral("test/readerBox"), QStringLiteral("kept"), nullptr, -1);
    old->resetChanged();
    QSignalSpy created(manager(), &cProjectManager::projectCreated);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(manager()->openProject(row.file, cObj::voidObject()));
        EXPECT_EQ(manager()->getOpenError().toStdString(), (row.file + ": " + row.reason).toStdString());
        // Compares the pointer, not the name: the very same object must still be open, not a
        // rebuilt one.
        EXPECT_EQ(project(), old);
        EXPECT_EQ(old->getNumChildren(), 1u);
        EXPECT_FALSE(old->hasChanged());
    }
    // Checked after the loop, so no row may have created even a temporary project that the manager
    // announced.
    EXPECT_EQ(created.count(), 0);
}

TEST_F(ProjectOpenTest, OpenedFileIsTheUnchangedCurrentProject)
{
    const QString file = write(QStringLiteral("two.cgraph"), "Graph (flow Station (test/readerBox a) "
                                                             "Station (test/readerBox b) Channel (a.out -> b.in))");
    // Opening has to replace a project that is already there; the name check below would still see
    // "old" if it did not.
    manager()->newProject(QStringLiteral("old"));
    QSignalSpy loaded(manager(), &cProjectManager::projectLoaded);
    ASSERT_TRUE(manager()->openProject(file, cObj::voidObject()));
    ASSERT_NE(project(), nullptr);
    EXPECT_EQ(project()->getName(), QStringLiteral("flow"));
    EXPECT_FALSE(project()->hasChanged());
    EXPECT_FALSE(project()->isLoading());
    EXPECT_EQ(project()->getFilename(), file);
    EXPECT_EQ(loaded.count(), 1);
}

TEST_F(ProjectOpenTest, NamesAreFoundInTheRuntimeGraphs)
{
    // The process id keeps the names apart when several test processes run at once. With id 4711
    // the files are open4711.cgraph and open4711.txt; they share a stem but hold differently named
    // graphs, so the project name tells which one was opened.
    const QString stem = QStringLiteral("open%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(writeFile(runtimeFolder() + "/graphs/" + stem + ".cgraph", "Graph (fromGraphs)"));
    ASSERT_TRUE(writeFile(runtimeFolder() + "/graphs/" + stem + ".txt", "Graph (withSuffix)"));
    const struct
    {
        const char* name;
        QString given;
        QString opened;
    } rows[] = {
        {"relative without suffix", stem, QStringLiteral("fromGraphs")},
        {"relative with its own suffix", stem + ".txt", QStringLiteral("withSuffix")},
        {"absolute", write(QStringLiteral("abs.cgraph"), "Graph (absolute)"), QStringLiteral("absolute")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(manager()->openProject(row.given, cObj::voidObject()));
        EXPECT_EQ(project()->getName(), row.opened);
    }
}

TEST_F(ProjectOpenTest, NameNoFolderHoldsIsReportedAsPassed)
{
    cProject* old = manager()->newProject(QStringLiteral("old"));
    EXPECT_FALSE(manager()->openProject(QStringLiteral("no/such/graph"), cObj::voidObject()));
    // Checked before the second open, so that whatever the empty name reports does not count here.
    // The message repeats the name as given, without a folder or suffix added during the search.
    EXPECT_EQ(trace.errors(), QStringList({"Can't find data flow file: no/such/graph"}));
    EXPECT_EQ(project(), old);
    EXPECT_FALSE(manager()->openProject(QString(), cObj::voidObject()));
    EXPECT_EQ(project(), old);
}

TEST_F(ProjectOpenTest, ReloadKeepsFileNameAndChangedStateAndLeavesNoBackup)
{
    const QString file = write(QStringLiteral("re.cgraph"), "Graph (flow Station (test/readerBox a {value = 7;}))");
    // Both rounds open the file afresh, and it still says 7 on disk because nothing here saves it.
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed" : "unchanged");
        ASSERT_TRUE(manager()->openProject(file, cObj::voidObject()));
        cProject* before = project();
        // Differs from the 7 in the file, so finding 8 after the reload proves that the value came
        // from the backup of the live project and not from the original file.
        box(before, "a")->m_value = 8;
        // The flag is set explicitly either way, so the round does not depend on whether opening
        // or the direct write to the member affects it.
        if (changed)
            before->setChanged();
        else
            before->resetChanged();
        QSignalSpy loaded(manager(), &cProjectManager::projectLoaded);
        manager()->reloadProject();
        EXPECT_EQ(loaded.count(), 1);
        ASSERT_NE(project(), nullptr);
        EXPECT_EQ(project()->getName(), QStringLiteral("flow"));
        // The project was read from the backup, yet it must still carry the name of the user's
        // file, or a later save would go to the wrong place.
        EXPECT_EQ(project()->getFilename(), file);
        EXPECT_EQ(project()->hasChanged(), changed);
        EXPECT_EQ(valueOf(box(project(), "a")), 8);
        EXPECT_FALSE(QFileInfo::exists(cProject::getAutosaveFilename()));
    }
}

TEST_F(ProjectOpenTest, ReloadKeepsTheProjectWhenTheBackupCannotBeWritten)
{
    const QString file = write(QStringLiteral("re.cgraph"), "Graph (flow Station (test/readerBox a))");
    ASSERT_TRUE(manager()->openProject(file, cObj::voidObject()));
    cProject* before = project();
    before->setChanged();
    // A folder where the backup would go cannot be written as a file.
    const QString backup = cProject::getAutosaveFilename();
    ASSERT_TRUE(QDir().mkpath(backup));
    manager()->reloadProject();
    // Removed before the checks, so a failing ASSERT cannot leave the folder blocking later
    // backups.
    QDir(backup).removeRecursively();
    // The old object itself must survive, which means the backup has to succeed before the open
    // project is given up.
    EXPECT_EQ(project(), before);
    EXPECT_TRUE(before->hasChanged());
    ASSERT_FALSE(trace.errors().isEmpty());
    EXPECT_EQ(trace.errors().last(),
              "The data flow could not be reloaded: " + backup + " could not be written.");
}

TEST_F(ProjectOpenTest, AutostartOpensRenamesAndPlaysWhenAsked)
{
    // The companion the writer puts beside a graph saved without parameters.
    {
        // The inner block ends this project before the autostart opens the written file.
        ScopedProject scoped(QStringLiteral("flow"));
        scoped.project->addStation(QString::fromLatin1(ReaderBox::typeName()), QStringLiteral("a"));
        ASSERT_TRUE(scoped.project->writeGraph(path(QStringLiteral("auto.cgraph")), false, false, false));
    }
    ASSERT_TRUE(QFileInfo::exists(path(QStringLiteral("auto.cfg"))));
    cMapObj companion;
    ASSERT_TRUE(companion.readFile(path(QStringLiteral("auto.cfg"))));
    cObj* autostart = companion.getSubObject(QStringLiteral("autostart"));
    ASSERT_TRUE(autostart->isValid());
    // The companion names the graph without its folder.
    autostart->getSubObject(QStringLiteral("flow"))->getSubObject(QStringLiteral("graph"))
        ->setVariant(path(QStringLiteral("auto")));

    // Each `extra` is put between braces and merged over the settings of "flow"; the last row
    // becomes {name = "renamed"; play = false;}. An empty one gives {} and leaves the companion's
    // own settings in force.
    const struct
    {
        const char* name;
        const char* extra;
        bool plays;
        QString projectName;
    } rows[] = {
        {"plays by default", "", true, QStringLiteral("flow")},
        {"play false does not start", "play = false;", false, QStringLiteral("flow")},
        {"renamed", "name = \"renamed\"; play = false;", false, QStringLiteral("renamed")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        cMapObj settings;
        // Merging into a fresh map for every row keeps `autostart` unchanged, so one row's
        // additions do not reach the next.
        settings.merge(autostart, QFlags<ObjMergeFlag>());
        cMapObj extra;
        ASSERT_TRUE(extra.readString(QStringLiteral("{%1}").arg(QString::fromLatin1(row.extra))));
        settings.getSubObject(QStringLiteral("flow"))->merge(&extra, QFlags<ObjMergeFlag>());
        // The registry gets a clone, because `settings` is a local that ends with this round.
        cReg::instance().setData(settings.clone(), QStringLiteral("autostart"));
        QSignalSpy started(manager(), &cProjectManager::projectStarted);
        EXPECT_TRUE(manager()->tryAutostart());
        // Taken out before the ASSERT, which could otherwise return and leave the key for later
        // tests.
        cReg::instance().getData(QString())->remove(QStringLiteral("autostart"));
        ASSERT_NE(project(), nullptr);
        EXPECT_EQ(project()->getName(), row.projectName);
        EXPECT_NE(box(project(), "a"), nullptr);
        EXPECT_EQ(started.count() > 0, row.plays);
        // Stopped before it is removed, also in the rows that did not play, so the next row starts
        // without a project.
        project()->stopProject(EStopReasons(StopReasonUser));
        manager()->removeProject();
    }
}

TEST_F(ProjectOpenTest, AutostartOfAMissingGraphFailsAndLeavesAProject)
{
    // Here `graph` and `play` stand directly in the subtree, without the level named after a graph
    // that the companion file uses.
    ScopedTree autostart(QStringLiteral("autostart"), QStringLiteral("{ graph = \"no/such/file\"; play = false; }"));
    EXPECT_FALSE(manager()->tryAutostart());
    ASSERT_NE(project(), nullptr);
    EXPECT_EQ(project()->getName(), QStringLiteral("unnamed"));
    EXPECT_EQ(trace.errors(), QStringList({"Can't find data flow file: no/such/file"}));
}

TEST_F(ProjectOpenTest, AutostartOverridesReachTheStations)
{
    const QString file = write(QStringLiteral("ov.cgraph"), "Graph (flow Station (test/readerBox a {value = 1;}))");
    // Overrides are addressed by station name and then parameter: param, a, value. The 5 has to
    // win over the 1 written in the graph.
    ScopedTree autostart(QStringLiteral("autostart"),
                         "{ graph = \"" + file + "\"; play = false; param = { a = { value = 5; }; }; }");
    EXPECT_TRUE(manager()->tryAutostart());
    EXPECT_EQ(valueOf(box(project(), "a")), 5);
}

TEST_F(ProjectOpenTest, ShortDelayIsAnnouncedBeforeTheStart)
{
    // This test sets no autostart subtree, only the delay, and still expects success and a
    // project.
    ScopedSetting delay(QStringLiteral("globals/dataflow/delay"), 0.05);
    EXPECT_TRUE(manager()->tryAutostart());
    EXPECT_TRUE(trace.general().contains(QStringLiteral("Delaying start for 0.05 seconds.")))
        << trace.general().join('\n').toStdString();
    EXPECT_NE(project(), nullptr);
}

// A project saved with changed parameters, read and saved again, gives the
// same bytes; in the multiple-files mode the sub-graph files keep the names
// the first write gave them.
TEST_F(ProjectOpenTest, SavedProjectReadsBackToTheSameBytes)
{
    const QString single = path(QStringLiteral("single/flow.cgraph"));
    const QString multi = path(QStringLiteral("multi/flow.cgraph"));
    // The multiple-files project needs a folder of its own, because the comparison below takes in
    // every file it finds there.
    QDir().mkpath(path(QStringLiteral("single")));
    QDir().mkpath(path(QStringLiteral("multi")));
    {
        ScopedProject scoped(QStringLiteral("flow"));
        cProject* flow = scoped.project;
        const QString type = QString::fromLatin1(ReaderBox::typeName());
        static_cast<ReaderBox*>(flow->addStation(type, QStringLiteral("a")))->m_value = 3;
        cMapObj params;
        cGraph* sub = flow->createGraph(&params, QStringLiteral("sub"));
        static_cast<ReaderBox*>(sub->addStation(type, QStringLiteral("inner")))->m_gain = 2.5;
        sub->addStation(type, QStringLiteral("deep"));
        sub->createChannel(QStringLiteral("inner.out"), QStringLiteral("deep.in"));
        // The import and export give the inner ports outside names, and must exist before the
        // channels of `flow` can refer to them as sub.subIn and sub.subOut.
        sub->createImport(sub->findInPort(QStringLiteral("inner"), QStringLiteral("in")), QStringLiteral("subIn"));
        sub->createExport(sub->findOutPort(QStringLiteral("deep"), QStringLiteral("out")), QStringLiteral("subOut"));
        flow->addStation(type, QStringLiteral("b"));
        flow->createChannel(QStringLiteral("a.out"), QStringLiteral("sub.subIn"));
        flow->createChannel(QStringLiteral("sub.subOut"), QStringLiteral("b.in"));
        // Counts the channels of `flow` itself; inner.out to deep.in belongs to `sub`. A channel
        // that failed to connect would otherwise go unnoticed, since both saves would lack it
        // alike.
        ASSERT_EQ(flow->getNumChannel(), 2u);
        ASSERT_TRUE(flow->writeGraph(single, true, false, true));
        ASSERT_TRUE(flow->writeGraph(multi, true, true, true));
    }
    // Read now, because the project is written back over the same path.
    const QByteArray first = readFile(single);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(manager()->openProject(single, cObj::voidObject()));
    ASSERT_EQ(project()->getNumChannel(), 2u);
    ASSERT_TRUE(project()->writeGraph(single, true, false, true));
    EXPECT_EQ(readFile(single).toStdString(), first.toStdString());

    // Reads the folder anew at each call. With names as keys, comparing two results also catches a
    // file that was added, lost or renamed, not just changed bytes.
    const auto files = [this] {
        QMap<QString, QByteArray> bytes;
        for (const QString& name : QDir(path(QStringLiteral("multi"))).entryList(QDir::Files, QDir::Name))
            bytes.insert(name, readFile(path(QStringLiteral("multi/")) + name));
        return bytes;
    };
    ASSERT_TRUE(manager()->openProject(multi, cObj::voidObject()));
    ASSERT_TRUE(project()->writeGraph(multi, true, true, true));
    // The reference is taken after one read and rewrite, so the final comparison is between the
    // second and third writes. At least two files are required, the graph and its sub-graph, so
    // that an empty or single-file result cannot pass.
    const QMap<QString, QByteArray> second = files();
    EXPECT_GE(second.size(), 2);
    ASSERT_TRUE(manager()->openProject(multi, cObj::voidObject()));
    EXPECT_EQ(project()->getNumChannel(), 2u);
    ASSERT_TRUE(project()->writeGraph(multi, true, true, true));
    EXPECT_EQ(files(), second);
}

} // namespace
