// The project settings file, window settings written and restored, view
// sets and the per-project keys read when a project comes.

#include "shellTestSupport.h"

#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include <QDataStream>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolBar>
#include <QUrl>

using namespace shelltest;

namespace {

// The project's graph file name for the length of a test.
class GraphFileScope
{
public:
    // Uses the current project if there is one and otherwise makes its own. The old file name is
    // read before it is overwritten, so the destructor can put it back.
    explicit GraphFileScope(const QString& file)
    {
        cProjectManager* manager = &cProjectManager::instance();
        cProject* project = manager->getProject();
        if (!project) {
            project = manager->newProject(QStringLiteral("settings"));
            m_made = true;
        }
        if (project) {
            m_previous = project->getFilename();
            project->setFilename(file);
        }
    }
    // A project made by the constructor is removed again; one that was there before stays and gets
    // its old file name back. The tests use short blocks so that this happens before the next file
    // name is set.
    ~GraphFileScope()
    {
        cProjectManager* manager = &cProjectManager::instance();
        if (m_made)
            manager->removeProject();
        else if (cProject* project = manager->getProject())
            project->setFilename(m_previous);
    }

private:
    QString m_previous;
    // Decides which way the destructor goes: true means the project itself has to go, false means
    // just its file name is put back.
    bool m_made = false;
};

// A default QSettings takes its file from the organisation and application names in force, so this
// gives the folder the running test program uses and not a fixed path.
QString userSettingsFolder()
{
    return QFileInfo(QSettings().fileName()).absolutePath();
}

// A main window with docks and a toolbar, built the same way each time.
struct DockedWindow : ProgramWindow
{
    // Qt matches docks and toolbars to a saved state by object name. Two windows built here carry
    // the same names, which is what lets the state of one be restored into the other.
    DockedWindow()
    {
        for (const char* name : {"logWindowDockWidget", "parameterDockWidget", "auditDockWidget"}) {
            QDockWidget* dock = new QDockWidget(QString::fromLatin1(name), window.get());
            dock->setObjectName(QString::fromLatin1(name));
            dock->setWidget(new QTextEdit);
            window->addDockWidget(Qt::LeftDockWidgetArea, dock);
            docks << dock;
        }
        toolbar = new QToolBar("Speed", window.get());
        toolbar->setObjectName("Data Flow Speed");
        window->addToolBar(toolbar);
        // This dock belongs to the inner main window, which has a layout of its own. The outer
        // window's saveState does not cover it, hence the separate subState key in writeAll.
        QDockWidget* innerDock = new QDockWidget("inner", inner);
        innerDock->setObjectName("innerDock");
        innerDock->setWidget(new QTextEdit);
        inner->addDockWidget(Qt::RightDockWidgetArea, innerDock);
        docks << innerDock;
    }
    // The tests use fixed positions: 0 to 2 are the outer docks in the order of the names above,
    // and 3 is the inner dock. The pointers do not own; the docks belong to their windows.
    QList<QDockWidget*> docks;
    QToolBar* toolbar = nullptr;
};

// What the program writes at close, into one file.
void writeAll(QSettings& settings, DockedWindow& window, cMainWindow& shell)
{
    // Geometry and state are stored apart because saveState covers docks and toolbars but not the
    // window's place and size.
    settings.setValue("MainWindow/geometry", window.window->saveGeometry());
    // The 0 is Qt's version number for the state; restoring with a different number fails.
    settings.setValue("MainWindow/state", window.window->saveState(0));
    settings.setValue("subState", window.inner->saveState(0));
    shell.writeSettings(settings);
    shell.writeGlobalSettings(settings);
}

} // namespace

using ShellSettings = ShellTest;

TEST_F(ShellSettings, ProjectSettingsFileIsNamedAfterTheGraphFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.path() + "/lab.setup.cgraph";
    const QString second = dir.path() + "/sub/lab.setup.cgraph";
    ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
    for (const QString& f : {first, second}) {
        // The files must really exist: canonicalFilePath() returns an empty string for a missing
        // file, and then both paths would hash alike.
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString folder = userSettingsFolder() + "/projects";

    QString unnamed, firstName, firstAgain, secondName;
    {
        // An empty graph file name stands for a project that was not saved yet, and the shared
        // unnamed.ini is expected for it.
        GraphFileScope none{QString()};
        unnamed = shell().getProjectSettingsFilename();
    }
    {
        GraphFileScope graph(first);
        firstName = shell().getProjectSettingsFilename();
        firstAgain = shell().getProjectSettingsFilename();
    }
    {
        // Same file name in another folder, so the hash of the path is all that can tell the two
        // settings files apart.
        GraphFileScope graph(second);
        secondName = shell().getProjectSettingsFilename();
    }
    EXPECT_EQ(unnamed, folder + "/unnamed.ini");
    EXPECT_EQ(firstName, firstAgain);
    EXPECT_NE(firstName, secondName);
    // The expected name is the file name without its last suffix, then the path's hash as 8 hex
    // digits padded with zeros. A hash of 48879 would give lab.setup_0000beef.ini. The fixed seed
    // 0 keeps the hash from varying between runs.
    const uint hash = qHash(QFileInfo(first).canonicalFilePath(), 0);
    EXPECT_EQ(firstName, folder + "/lab.setup_" + QString("%1").arg(hash, 8, 16, QChar('0')) + ".ini");
    EXPECT_TRUE(QFileInfo(folder).isDir()) << "made on demand";
    // Inside the sandboxed home of the tests, never the real one.
    EXPECT_TRUE(firstName.startsWith(QString::fromLocal8Bit(qgetenv("HOME")))) << firstName.toStdString();
}

TEST_F(ShellSettings, WriteThenRestoreIntoAFreshWindowGivesTheSameLayout)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/all.ini";
    QRect geometry;
    QList<bool> visible;
    {
        DockedWindow before;
        before.attach(shell());
        // Within the test screen: a larger window is made to fit it.
        before.window->setGeometry(QRect(60, 50, 700, 500));
        before.window->show();
        // Everything is moved away from where the DockedWindow constructor puts it: dock 1 from
        // left to right, dock 2 hidden, the toolbar to the bottom and the inner dock from right to
        // bottom. A restore that did nothing would therefore fail below.
        before.window->addDockWidget(Qt::RightDockWidgetArea, before.docks[1]);
        before.docks[2]->hide();
        before.window->addToolBar(Qt::BottomToolBarArea, before.toolbar);
        before.inner->addDockWidget(Qt::BottomDockWidgetArea, before.docks[3]);
        QCoreApplication::processEvents();
        // Read after the events ran, so the values compared later are those the window really took
        // and not merely those asked for.
        geometry = before.window->geometry();
        for (QDockWidget* dock : before.docks)
            visible << dock->isVisible();
        // Declared last in the block, so it is destroyed first, and its destructor writes pending
        // values to the file before the file is read again.
        QSettings settings(file, QSettings::IniFormat);
        writeAll(settings, before, shell());
    }
    // The next shell() call makes a new shell, so the layout can come back through the file alone
    // and not from anything the old shell remembered.
    cMainWindow::destroyInstance();

    DockedWindow after;
    after.attach(shell());
    QSettings settings(file, QSettings::IniFormat);
    shell().restoreSettings(settings);
    // isVisible() is false for every child of a hidden window, so the window has to be shown
    // before the docks' visibility is compared.
    after.window->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(after.window->geometry(), geometry);
    EXPECT_EQ(after.window->dockWidgetArea(after.docks[0]), Qt::LeftDockWidgetArea);
    EXPECT_EQ(after.window->dockWidgetArea(after.docks[1]), Qt::RightDockWidgetArea);
    EXPECT_EQ(after.window->toolBarArea(after.toolbar), Qt::BottomToolBarArea);
    EXPECT_EQ(after.inner->dockWidgetArea(after.docks[3]), Qt::BottomDockWidgetArea);
    for (int i = 0; i < after.docks.size(); ++i)
        EXPECT_EQ(after.docks[i]->isVisible(), visible[i]) << i;
}

TEST_F(ShellSettings, StateQtRefusesKeepsTheCurrentLayout)
{
    QTemporaryDir dir;
    DockedWindow window;
    window.attach(shell());
    // Moves dock 0 off its starting side, so that falling back to the constructor's layout would
    // be noticed as well as a wrongly applied state.
    window.window->addDockWidget(Qt::RightDockWidgetArea, window.docks[0]);
    const QByteArray state = window.window->saveState(0);
    {
        QSettings settings(dir.path() + "/bad.ini", QSettings::IniFormat);
        // The three keys hold bad values of different kinds: bytes that are no state, a plain
        // string where bytes belong, and a geometry of two bytes.
        settings.setValue("MainWindow/state", QByteArray("not a window state at all"));
        settings.setValue("subState", QString("text"));
        // A state of another version is refused as well.
        settings.setValue("MainWindow/geometry", QByteArray("\x01\x02"));
    }
    QSettings settings(dir.path() + "/bad.ini", QSettings::IniFormat);
    shell().restoreSettings(settings);
    EXPECT_EQ(window.window->dockWidgetArea(window.docks[0]), Qt::RightDockWidgetArea);
    // Compares the whole state byte for byte, which also covers the docks and the toolbar not
    // checked by name.
    EXPECT_EQ(window.window->saveState(0), state);
}

namespace {

// A main-window state as Qt writes it, with empty dock areas at the given
// positions (Qt knows four).
QByteArray stateWithDockAreas(const QList<qint32>& positions)
{
    // The positions are written unchecked and as signed numbers, so a test can ask for areas
    // outside 0 to 3, even -1. The list {0, 4} gives a count of 2 followed by two empty areas at
    // positions 0 and 4.
    QByteArray state;
    QDataStream out(&state, QIODevice::WriteOnly);
    out << qint32(0xff) << qint32(0) << quint8(0xfd) << qint32(positions.size());
    for (const qint32 position : positions)
        out << position << QSize(200, 300) << quint8(0xfc) << quint8(Qt::Vertical) << qint32(0);
    out << QSize(400, 300);
    // One entry for each of the four window corners, all given to the top area, so that the stream
    // is complete and the positions alone decide whether it is accepted.
    for (int corner = 0; corner < 4; ++corner)
        out << qint32(Qt::TopDockWidgetArea);
    return state;
}

} // namespace

TEST_F(ShellSettings, StatesWhoseDockAreasQtCannotIndexAreRefused)
{
    DockedWindow window;
    window.window->addDockWidget(Qt::RightDockWidgetArea, window.docks[0]);
    // Tabbed and floating docks make the saved state more than a flat list, so the check is also
    // tried on nested content that must be let through.
    window.window->tabifyDockWidget(window.docks[1], window.docks[2]);
    window.docks[2]->setFloating(true);
    const QByteArray saved = window.window->saveState(0);
    struct Row
    {
        const char* name;
        QByteArray state;
        // The value restoreWindowState must return. Where it is false, the window's layout must
        // also stay exactly as it was.
        bool restored;
    };
    // Positions 0 to 3 are valid, so 4 is the first one beyond. In {0, 4} it comes second, so
    // checking just the first area would not be enough.
    const Row rows[] = {
        {"savedByQt", saved, true},
        {"twoAreas", stateWithDockAreas({0, 1}), true},
        // Found by fuzzing: Qt indexed its four areas with 4096 and crashed.
        {"areaBeyondTheFour", stateWithDockAreas({4096}), false},
        {"secondAreaBeyondTheFour", stateWithDockAreas({0, 4}), false},
        {"negativeArea", stateWithDockAreas({-1}), false},
        {"cutShort", saved.left(saved.size() / 2), false},
        {"empty", QByteArray(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new window for each row, so that a state applied by one row cannot hide what the next
        // one does.
        DockedWindow fresh;
        const QByteArray before = fresh.window->saveState(0);
        EXPECT_EQ(cMainWindow::restoreWindowState(fresh.window.get(), row.state), row.restored);
        if (!row.restored) {
            EXPECT_EQ(fresh.window->saveState(0), before);
        }
    }
    // A true result alone does not prove that anything was applied, so the saved state is restored
    // once more and two docks that left their starting places are looked up.
    DockedWindow fresh;
    ASSERT_TRUE(cMainWindow::restoreWindowState(fresh.window.get(), saved));
    EXPECT_EQ(fresh.window->dockWidgetArea(fresh.docks[0]), Qt::RightDockWidgetArea);
    EXPECT_TRUE(fresh.docks[2]->isFloating());
}

TEST_F(ShellSettings, StoredGeometryIsKeptOnTheScreens)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Spans all screens of the virtual desktop, while the rectangle above covers the primary
    // screen alone. On a single screen the two are the same.
    const QRect desktop = QGuiApplication::primaryScreen()->availableVirtualGeometry();
    struct Row
    {
        const char* name;
        QRect geometry;
    };
    // The rows go wrong in position, in size and in both. On a screen 1000 pixels high the last
    // one asks for a height of 3000, starting beyond the right edge.
    const Row rows[] = {
        {"offEveryScreen", QRect(screen.right() + 5000, screen.bottom() + 5000, 400, 300)},
        // Found by fuzzing: this would ask for a 53 GB backing store.
        {"widerThanTheScreen", QRect(screen.topLeft(), QSize(16777215, 800))},
        {"tallerAndOffTheScreen", QRect(screen.right() + 10, screen.top(), 300, 3 * screen.height())},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        QByteArray stored;
        {
            // This window is never shown; it serves to let Qt encode the rectangle, so the stored
            // bytes have the genuine format and just the values are unusual.
            QMainWindow far;
            far.setGeometry(row.geometry);
            stored = far.saveGeometry();
        }
        {
            QSettings settings(dir.path() + "/far.ini", QSettings::IniFormat);
            settings.setValue("MainWindow/geometry", stored);
        }
        ProgramWindow window;
        window.attach(shell());
        QSettings settings(dir.path() + "/far.ini", QSettings::IniFormat);
        shell().restoreSettings(settings);
        const QRect frame = window.window->frameGeometry();
        bool onScreen = false;
        // Touching one screen is enough: the window may hang partly over an edge, as long as some
        // of its frame can be seen.
        for (const QScreen* s : QGuiApplication::screens())
            onScreen = onScreen || s->availableGeometry().intersects(frame);
        EXPECT_TRUE(onScreen);
        // The limit is the whole desktop and not one screen, so a window spread over two screens
        // would still be allowed.
        EXPECT_LE(frame.width(), desktop.width());
        EXPECT_LE(frame.height(), desktop.height());
    }
}

TEST_F(ShellSettings, ViewSetPlacesASubWindowMadeAfterItWasLoaded)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/lab.ini";
    const QString name = "view/img 1";
    {
        QSettings settings(file, QSettings::IniFormat);
        // QSettings takes a slash in a key as a group separator, so the name is percent-encoded:
        // "view/img 1" becomes view%2Fimg%201 and stays one level of the key.
        settings.setValue("viewcore/subWindows/" + QString::fromLatin1(QUrl::toPercentEncoding(name)) + "/geometry",
                          QRect(40, 50, 320, 240));
        settings.setValue("viewcore/subWindows/" + QString::fromLatin1(QUrl::toPercentEncoding(name)) + "/state", 0);
    }
    // Makes the area large enough for the stored rectangle, whose right and bottom edges lie at
    // about 360 and 290.
    shell().getMdiArea()->resize(900, 700);
    shell().loadViewSet(file);
    Frame first(name);
    // Nothing was shown or moved by hand, so the geometry must have been applied while the frame
    // was being made.
    EXPECT_EQ(first.handler.getSubWindow()->geometry(), QRect(40, 50, 320, 240));
    // Every later sub-window of that name gets it, others do not.
    Frame second(name);
    Frame other("view/img 2");
    EXPECT_EQ(second.handler.getSubWindow()->geometry(), QRect(40, 50, 320, 240));
    EXPECT_NE(other.handler.getSubWindow()->geometry(), QRect(40, 50, 320, 240));
}

TEST_F(ShellSettings, ViewSetMovesSubWindowsThatExistAlready)
{
    QTemporaryDir dir;
    shell().getMdiArea()->resize(900, 700);
    Frame frame("navigator view");
    frame.show();
    frame.handler.getSubWindow()->setGeometry(QRect(10, 10, 200, 150));
    const QString file = dir.path() + "/set.ini";
    {
        QSettings settings(file, QSettings::IniFormat);
        shell().writeSettings(settings);
        EXPECT_TRUE(settings.contains("viewcore/subWindows/navigator%20view/geometry"));
    }
    // Moved away after writing, so that the old rectangle can come back from the file alone.
    frame.handler.getSubWindow()->setGeometry(QRect(300, 200, 100, 100));
    shell().loadViewSet(file);
    EXPECT_EQ(frame.handler.getSubWindow()->geometry(), QRect(10, 10, 200, 150));
}

TEST_F(ShellSettings, MissingViewSetChangesNothing)
{
    QTemporaryDir dir;
    DockedWindow window;
    window.attach(shell());
    const QByteArray state = window.window->saveState(0);
    const QRect geometry = window.window->geometry();
    const QString missing = dir.path() + "/nowhere.ini";
    shell().loadViewSet(missing);
    // An empty file name must be as harmless as the name of a missing file.
    shell().loadViewSet(QString());
    // Loading must only read: trying a missing view set may not leave a new file behind.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(window.window->saveState(0), state);
    EXPECT_EQ(window.window->geometry(), geometry);
    EXPECT_TRUE(shell().getAction("actionToolBar")->isChecked());
}

TEST_F(ShellSettings, RememberedActionsAreWrittenAndTriggeredBack)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/global.ini";
    {
        QSettings settings(file, QSettings::IniFormat);
        // One action is switched off and actionToolBar is left on, so both values are seen in the
        // file and after the restore.
        shell().getAction("actionStatusBar")->setChecked(false);
        shell().writeGlobalSettings(settings);
        EXPECT_EQ(settings.value("viewcore/actions/actionToolBar").toBool(), true);
        EXPECT_EQ(settings.value("viewcore/actions/actionStatusBar").toBool(), false);
        // Only the remembered ones.
        EXPECT_FALSE(settings.contains("viewcore/actions/actionLogWindow"));
        EXPECT_FALSE(settings.contains("viewcore/actions/actionExit"));
    }
    cMainWindow::destroyInstance();

    ProgramWindow window;
    window.attach(shell());
    QStatusBar* bar = window.window->statusBar();
    // The bar is wired to triggered, which setChecked() does not emit. A restore that merely set
    // the check mark would leave the bar visible, so the stored value has to be applied by
    // triggering the action.
    ASSERT_TRUE(shell().connectAction("actionStatusBar", bar, "triggered(bool)", "setVisible(bool)", true));
    window.window->show();
    // Makes sure the bar is visible first; otherwise finding it hidden at the end would prove
    // nothing.
    ASSERT_TRUE(bar->isVisible());
    QSettings settings(file, QSettings::IniFormat);
    shell().restoreSettings(settings);
    EXPECT_FALSE(shell().getAction("actionStatusBar")->isChecked());
    EXPECT_FALSE(bar->isVisible()) << "what the action is wired to follows";
    EXPECT_TRUE(shell().getAction("actionToolBar")->isChecked());
}

TEST_F(ShellSettings, StoredStyleTriggersItsSwitch)
{
    QTemporaryDir dir;
    {
        QSettings settings(dir.path() + "/style.ini", QSettings::IniFormat);
        settings.setValue("MainWindow/style", "QFusionStyle");
    }
    // Both spies must exist before the restore to count its signals. Watching the other style too
    // shows that the stored name picks one switch and does not run through them all.
    QSignalSpy fusion(shell().getAction("actionFusionStyle"), &QAction::triggered);
    QSignalSpy windows(shell().getAction("actionWindowsStyle"), &QAction::triggered);
    QSettings settings(dir.path() + "/style.ini", QSettings::IniFormat);
    shell().restoreSettings(settings);
    EXPECT_EQ(fusion.count(), 1);
    EXPECT_EQ(windows.count(), 0);
}

TEST_F(ShellSettings, ProjectKeysAreReadWhenAProjectComes)
{
    // With no graph file name the settings go to unnamed.ini in the user settings folder, not to a
    // temporary directory.
    GraphFileScope none{QString()};
    shell().getMdiArea()->resize(900, 700);
    const QString file = shell().getProjectSettingsFilename();
    {
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue("viewcore/subWindows/project%20view/geometry", QRect(33, 44, 210, 160));
    }
    // Sent before init(), when the shell is not yet expected to listen, so the stored geometry
    // must have no effect on the frame made next.
    emit cProjectManager::instance().projectLoaded();
    Frame early("project view");
    EXPECT_NE(early.handler.getSubWindow()->geometry(), QRect(33, 44, 210, 160)) << "not before init";

    shell().init();
    shell().init(); // acts once: one read per project signal
    // The signal is sent again because the first one came before init(); a frame made from now on
    // gets the stored place.
    emit cProjectManager::instance().projectLoaded();
    Frame frame("project view");
    EXPECT_EQ(frame.handler.getSubWindow()->geometry(), QRect(33, 44, 210, 160));
    // The file lies in the folder the tests share, so leaving it would hand this geometry to later
    // tests that run with an unnamed project.
    QFile::remove(file);
}
