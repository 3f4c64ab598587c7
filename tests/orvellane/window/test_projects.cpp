// Projects in the window: opening (missing files leave the recent list),
// the recent list's order, sub-graphs by name, and closing: a cancelled save
// question keeps the window, a playing project stops once before the close.
#include "windowTestSupport.h"

#include "flowcore/cProject.h"
#include "flowcore/cStation.h"

#include "basecore/cMapObj.h"

#include <QAction>
#include <QFile>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include <iostream>

using windowtest::Errors;
using windowtest::WindowFixture;

namespace {

// Reads the path from each action's data, in menu order, and not from its text, which carries a
// number. An action without data would add an empty string and so break the exact comparisons in
// the tests.
QStringList recentPaths(OrvellaneWidget* w)
{
    QStringList paths;
    for (QAction* action : w->recentFilesMenu()->actions())
        paths.append(action->data().toString());
    return paths;
}

// The file needs only one station to be a graph that opens. The && stops before writing when the
// station could not be added, so a true result means a complete file is on disk.
bool writeSmallGraph(const QString& file)
{
    cProject project(QStringLiteral("small"));
    return project.addStation(QStringLiteral("sink/print"), QStringLiteral("printer"))
        && project.writeGraph(file, true, false, true);
}

} // namespace

class WindowProjects : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(WindowProjects, OpeningMovesTheFileToTheTopAndAMissingFileLeavesTheList)
{
    const QString a = path("a.cgraph");
    const QString b = path("b.cgraph");
    ASSERT_TRUE(writeSmallGraph(a));
    ASSERT_TRUE(writeSmallGraph(b));
    OrvellaneWidget* w = window();
    // recentPaths() follows this pointer without a check, so the test has to end here if the menu
    // is missing.
    ASSERT_NE(w->recentFilesMenu(), nullptr);

    w->openProject(a);
    w->openProject(b);
    EXPECT_EQ(recentPaths(w), (QStringList{b, a}));
    // Opening a file that is already listed moves its entry: {b, a} becomes {a, b}, without a
    // second entry for a.
    w->openProject(a);
    EXPECT_EQ(recentPaths(w), (QStringList{a, b}));
    EXPECT_EQ(cProjectManager::instance().getProject()->getFilename(), a);
    // The setting keeps the whole path of the opened file, not just its folder.
    EXPECT_EQ(QSettings().value("RootProject/openprojectdir").toString(), a);

    // The file goes while its entry is still in the list; the next open has to notice that and
    // drop the entry.
    ASSERT_TRUE(QFile::remove(b));
    Errors errors;
    QStringList told;
    {
        // The handler lives only for this block, so told holds what the one failing open asked and
        // nothing from later calls.
        cPrompt::HandlerScope scope{[&](const cPrompt::Question& q) {
            told.append(q.text);
            return cPrompt::Ok;
        }};
        w->openProject(b);
    }
    EXPECT_TRUE(errors.texts().contains("File could not be found: " + b)) << errors.texts().join('\n').toStdString();
    EXPECT_EQ(told, QStringList{"File could not be found: " + b});
    EXPECT_EQ(recentPaths(w), QStringList{a});
    // The list exists twice, as menu and as stored setting. Both must lose the entry, or the
    // missing file would come back with the next start.
    EXPECT_EQ(QSettings().value("RecentFiles").toStringList(), QStringList{a});
    EXPECT_EQ(cProjectManager::instance().getProject()->getFilename(), a) << "the open project stays";
    // The number is the position in the list, and the ampersand makes Qt use the 1 as the entry's
    // mnemonic key. The entry for a has moved up to first place.
    EXPECT_EQ(w->recentFilesMenu()->actions().first()->text(), "&1 " + a);
}

TEST_F(WindowProjects, AFailedOpenKeepsTheOpenProjectAndSaysWhy)
{
    const QString a = path("a.cgraph");
    ASSERT_TRUE(writeSmallGraph(a));
    // A folder with the graph extension passes a check of the name or of mere existence, so the
    // open has to tell a folder from a file.
    const QString folder = path("folder.cgraph");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString corrupt = path("corrupt.cgraph");
    const QString random = path("random.cgraph");
    const QString locked = path("locked.cgraph");
    {
        // Both files are closed when this block ends, which flushes their content to disk before
        // the window tries to read them.
        QFile file(corrupt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Two parentheses are opened and only one is closed, on the third line. The parser
        // therefore still expects one at (3, 2), the position in the message below.
        file.write("Graph (flow\n  Station (sink/print p\n)\n");
        QFile bytes(random);
        ASSERT_TRUE(bytes.open(QIODevice::WriteOnly));
        // A fixed pattern, the same in each run: it starts with 13 and 252. Since 7919 is odd, 256
        // successive values of i give each byte value once, so the 512 bytes hold NUL twice, which
        // the expected message relies on.
        for (int i = 0; i < 512; ++i)
            bytes.putChar(char((i * 7919 + 13) % 256));
    }
    ASSERT_TRUE(writeSmallGraph(locked));
    // An empty permission set takes read access from everyone, the owner included.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    // Permissions do not stop a privileged user, for whom the file would simply open. Trying it
    // here tells whether the row can fail as expected; if not, the loop skips it.
    const bool root = QFile(locked).open(QIODevice::ReadOnly);

    const struct
    {
        const char* name;
        QString file;
        QString text;
    } rows[] = {
        {"missing file", path("missing.cgraph"), "File could not be found: " + path("missing.cgraph")},
        {"corrupt graph", corrupt,
         "File could not be opened: " + corrupt + ": Invalid cGraph definition. A \")\" is expected at  (3, 2) in file "
             + corrupt + "."},
        {"random bytes", random, "File could not be opened: " + random + ": This is not a text file: it holds NUL bytes."},
        {"a directory", folder, "File could not be opened: " + folder + ": This is a folder, not a graph file."},
        {"an unreadable file", locked,
         "File could not be opened: " + locked + ": The file could not be read: Permission denied"},
    };
    OrvellaneWidget* w = window();
    ASSERT_TRUE(w->openProject(a));
    // The state with a open is noted once, before the loop. Since a failed open may change
    // nothing, the rows share it and can run in any order.
    cProject* open = cProjectManager::instance().getProject();
    ASSERT_NE(open, nullptr);
    const QString name = open->getName();
    const unsigned stations = open->getNumChildren();
    const QStringList recent = recentPaths(w);

    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.file == locked && root) {
            std::cout << "[ SKIPPED  ] " << row.name << ": root reads every file\n";
            continue;
        }
        QList<cPrompt::Question> asked;
        // The handler and the error collector are made anew for each row, so the counts below
        // belong to a single open.
        cPrompt::HandlerScope scope{[&](const cPrompt::Question& q) {
            asked.append(q);
            return cPrompt::Ok;
        }};
        Errors errors;
        EXPECT_FALSE(w->openProject(row.file));
        // An assertion, because the next lines read asked[0]. Exactly one question also means that
        // the user is not told twice.
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].text.toStdString(), row.text.toStdString());
        EXPECT_EQ(asked[0].icon, cPrompt::EIcon::Warning);
        // The text shown to the user must also reach the error log, and only once.
        EXPECT_EQ(errors.texts().count(row.text), 1) << errors.texts().join('\n').toStdString();
        // Compares the pointer: the project must be the same object, not a copy loaded again from
        // a.
        EXPECT_EQ(cProjectManager::instance().getProject(), open);
        EXPECT_EQ(open->getName(), name);
        EXPECT_EQ(open->getNumChildren(), stations);
        EXPECT_FALSE(open->hasChanged());
        EXPECT_EQ(recentPaths(w), recent);
    }
    // Gives the owner access again before the temporary folder is removed with its files.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(WindowProjects, WithoutANameTheOpenDialogIsAskedFromTheLastFolder)
{
    const QString a = path("a.cgraph");
    ASSERT_TRUE(writeSmallGraph(a));
    // Here the setting holds a folder, which must reach the dialog as it is.
    QSettings().setValue("RootProject/openprojectdir", m_dir.path());
    cPrompt::OpenFileRequest seen;
    // An empty ask function: this test handles only the open-file request, through the handler set
    // next.
    cPrompt::HandlerScope scope{cPrompt::AskFunction()};
    scope.setOpenFileHandler([&](const cPrompt::OpenFileRequest& r) {
        // The request is copied, because the reference is good only during the call and the checks
        // come after openProject().
        seen = r;
        return QStringList{a};
    });
    OrvellaneWidget* w = window();
    w->openProject();
    EXPECT_EQ(seen.title, "Open file");
    EXPECT_EQ(seen.directory, m_dir.path());
    EXPECT_EQ(seen.filter, "Graph Files (*.cgraph)");
    EXPECT_EQ(seen.parent, w);
    EXPECT_EQ(cProjectManager::instance().getProject()->getFilename(), a);
}

TEST_F(WindowProjects, SubGraphNamesResolveInTheRuntimeGraphsFolders)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("graphs"));
    ASSERT_TRUE(writeSmallGraph(path("graphs/sub.cgraph")));
    ASSERT_TRUE(writeSmallGraph(path("graphs/x.CGRAPH")));
    // Names are looked up in the graphs folder below a runtime path, so the temporary folder
    // itself is registered, not its graphs folder.
    ASSERT_TRUE(cReg::instance().addRuntimePath(m_dir.path()));
    OrvellaneWidget* w = window();
    // The signal carries the resolved file and the name for the sub-graph, in that order; no graph
    // has to be built to check the lookup.
    QSignalSpy spy(w, &OrvellaneWidget::createGraphFromFile);
    const struct
    {
        const char* name;
        const char* filename;
        QString expected;
    } rows[] = {
        {"extension added", "sub", path("graphs/sub.cgraph")},
        {"upper-case extension kept", "x.CGRAPH", path("graphs/x.CGRAPH")},
        {"missing file emits nothing", "none", QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        spy.clear();
        // Declared before the action, and so destroyed after it: the action's data holds a bare
        // pointer to this local object, which has to be alive when the slot runs.
        cMapObj node;
        node.setSubObject(new cDataValObj<QString>(QString::fromLatin1(row.filename), 0), "filename", true);
        node.setSubObject(new cDataValObj<QString>(QStringLiteral("inner"), 0), "name", true);
        QAction action;
        // The type is spelled out because QVariant remembers the exact pointer type; a cMapObj*
        // stored here could not be read back as a cObj*.
        action.setData(QVariant::fromValue<cObj*>(&node));
        // The string form finds the slot by name at run time, so C++ access rules do not apply.
        // The slot gets no arguments; the node reaches it through the triggering action.
        QObject::connect(&action, SIGNAL(triggered()), w, SLOT(addSubGraph()));
        action.trigger();
        if (row.expected.isEmpty()) {
            EXPECT_EQ(spy.count(), 0);
            continue;
        }
        ASSERT_EQ(spy.count(), 1);
        // Cleaning both sides lets the lookup join folders with doubled slashes or dots without
        // failing the comparison.
        EXPECT_EQ(QDir::cleanPath(spy.at(0).at(0).toString()), QDir::cleanPath(row.expected));
        EXPECT_EQ(spy.at(0).at(1).toString(), "inner");
    }
}

TEST_F(WindowProjects, CancelledSaveQuestionKeepsTheWindowOpen)
{
    OrvellaneWidget* w = window();
    // A window that was not shown would fail the visibility check at the end for the wrong reason.
    w->show();
    cProjectManager::instance().newProject(QString());
    cProjectManager::instance().getProject()->addStation(QStringLiteral("sink/print"), QStringLiteral("p"));
    // Without unsaved changes there would be nothing to ask about, and the window would just
    // close.
    cProjectManager::instance().getProject()->setChanged();
    int asked = 0;
    cPrompt::HandlerScope scope([&](const cPrompt::Question&) {
        ++asked;
        return cPrompt::Cancel;
    });
    // QWidget::close() returns false when the close event was ignored, which is how Cancel becomes
    // visible to the caller.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(w->isVisible());
    EXPECT_NE(cProjectManager::instance().getProject(), nullptr);
}

TEST_F(WindowProjects, ClosingWhilePlayingStopsOnceAndClosesAfterTheStop)
{
    OrvellaneWidget* w = window();
    w->show();
    // The window's project connections are made by its initialisation.
    w->init();
    cProjectManager* manager = &cProjectManager::instance();
    manager->newProject(QString());
    cProject* project = manager->getProject();
    ASSERT_NE(project->addStation(QStringLiteral("source/numbers/const"), QStringLiteral("number")), nullptr);
    ASSERT_NE(project->addStation(QStringLiteral("sink/print"), QStringLiteral("printer")), nullptr);
    // The constant feeds the printer, so the project has a source and a connected sink to run.
    ASSERT_NE(project->createChannel(QStringLiteral("number.o1"), QStringLiteral("printer.i1")), nullptr);
    QSignalSpy started(manager, &cProjectManager::projectStarted);
    QSignalSpy stopped(manager, &cProjectManager::projectStopped);
    project->startProject(0);
    // Waits up to 100 times 50 ms, about 5 seconds. The loop asks isPlaying() and not only the
    // spy, because the signal may have come before the first wait.
    for (int i = 0; i < 100 && !project->isPlaying(); ++i)
        started.wait(50);
    ASSERT_TRUE(project->isPlaying());

    int asked = 0;
    cPrompt::HandlerScope scope([&](const cPrompt::Question&) {
        ++asked;
        return cPrompt::No;
    });
    EXPECT_FALSE(w->close()) << "the first request only stops the project";
    // Further requests while it stops neither stop it again nor close early.
    for (int i = 0; i < 100 && w->isVisible(); ++i) {
        // Each round asks again and then lets events run for 50 ms, so the stop can complete
        // between two requests. The loop gives up after about 5 seconds if the window stays.
        w->close();
        QTest::qWait(50);
    }
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_FALSE(w->isVisible());
    // Adding stations changed the project, so a save question may come; the repeated close
    // requests must not multiply it.
    EXPECT_LE(asked, 1);
}
