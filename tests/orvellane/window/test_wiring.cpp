// What the main window hands to its dialogs and the start-up: the recent
// files offered when the command line asks, the tip of the day and the
// tutorial gallery at start, the gallery's tutorials opened as the project,
// and the update check from the menu.
#include "urlCatcher.h"
#include "../fakeReply.h"
#include "windowTestSupport.h"

#include "ui_MainWindow.h"

#include "catalogue/getVisibleStationTypes.h"
#include "dialogs/cTipOfDay.h"
#include "dialogs/cTutorialGallery.h"
#include "navigator/cDataFlowModel.h"
#include "navigator/cDataFlowNavigator.h"
#include "window/cCommandLine.h"

#include "flowcore/cProject.h"
#include "flowcore/cStation.h"

#include "basecore/cTracerManager.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMimeData>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

using windowtest::WindowFixture;

namespace {

// The project is local, so nothing but the file is left for the window to open. The && gives false
// if either the station or the file fails.
bool writeGraph(const QString& file, const QString& name)
{
    cProject project(name);
    return project.addStation(QStringLiteral("sink/print"), QStringLiteral("printer"))
        && project.writeGraph(file, true, false, true);
}

// Objects released with deleteLater() normally wait for an event loop to take them, and a test has
// none running. Pending events go first, since they may release further objects; then all deferred
// deletions are carried out at once.
void flushDeletes()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The start-up values main fills, put back after each test.
class RecentDialogFlag
{
public:
    // Sets the flag for the life of the object, so it is cleared even when an assertion leaves the
    // test early. The destructor writes false rather than the earlier value, so two of these
    // should not be nested.
    explicit RecentDialogFlag(bool on) { orvellane::startupValues().recentDialog = on; }
    ~RecentDialogFlag() { orvellane::startupValues().recentDialog = false; }
};

} // namespace

class WindowWiring : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        // The tests put tutorials.cfg into config and their graphs into graphs; a name such as
        // lesson.cgraph is then found through the runtime path added below.
        for (const char* sub : {"config", "graphs", "videos"})
            ASSERT_TRUE(QDir(m_dir.path()).mkpath(QLatin1String(sub)));
        cReg::instance().addRuntimePath(m_dir.path());
    }
    void TearDown() override
    {
        // The runners set by the tests capture local variables by reference. An empty runner
        // replaces them here, before a later dialog could call one whose variables are gone.
        OrvellaneWidget::setRecentDialogRunner(OrvellaneWidget::DialogRunner());
        // Deferred deletions are done while the fixture is still in place, before the base class
        // tears it down.
        flushDeletes();
        WindowFixture::TearDown();
    }
    QString path(const QString& sub, const QString& name) const { return m_dir.path() + "/" + sub + "/" + name; }

    QTemporaryDir m_dir;
};

// ---------------------------------------------------------------------------
// "--recentdialog"

TEST_F(WindowWiring, TheRecentDialogOffersTheRecentFilesOnlyWhenAskedAndAnyAreThere)
{
    // The dialog needs both the flag and at least one recent file; the second and third rows each
    // take one of them away.
    const struct
    {
        const char* name;
        bool flag;
        int recentFiles;
        bool shown;
    } rows[] = {
        {"asked, with files", true, 2, true},
        {"asked, no files", true, 0, false},
        {"not asked", false, 2, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        cPrompt::HandlerScope scope([](const cPrompt::Question&) { return cPrompt::No; });
        RecentDialogFlag flag(row.flag);
        // The old window goes before the settings are changed, so that the new one, made by
        // window() below, starts from this row's list.
        m_window.reset();
        QSettings().remove("RecentFiles");
        QStringList files;
        // Only the paths are needed: the files do not exist, and the rejected dialog opens none of
        // them.
        for (int i = 0; i < row.recentFiles; ++i)
            files.append(path("graphs", QStringLiteral("recent%1.cgraph").arg(i)));
        QSettings().setValue("RecentFiles", files);
        int runs = 0;
        // The runner stands in for showing the dialog, so nothing waits for a user. It counts its
        // calls and answers as if the dialog had been dismissed.
        OrvellaneWidget::setRecentDialogRunner([&](QDialog&) {
            ++runs;
            return int(QDialog::Rejected);
        });
        window()->init();
        EXPECT_EQ(runs, row.shown ? 1 : 0);
    }
}

TEST_F(WindowWiring, ADoubleClickInTheRecentDialogOpensThatFileAndAcceptsTheDialog)
{
    const QString first = path("graphs", "first.cgraph");
    const QString second = path("graphs", "second.cgraph");
    ASSERT_TRUE(writeGraph(first, "first"));
    ASSERT_TRUE(writeGraph(second, "second"));
    // Stored newest first: the menu shows first above second.
    QSettings().setValue("RecentFiles", QStringList{first, second});
    RecentDialogFlag flag(true);
    cPrompt::HandlerScope scope([](const cPrompt::Question&) { return cPrompt::No; });

    QString title;
    QStringList listed;
    int width = -1;
    int expectedWidth = -2;
    int result = -1;
    // Gets the finished dialog in place of a user: it notes what the dialog shows, then acts on
    // it. The values are checked after init(), outside the callback.
    OrvellaneWidget::setRecentDialogRunner([&](QDialog& dialog) {
        title = dialog.windowTitle();
        auto* list = dialog.findChild<QListWidget*>();
        // Without a list the dialog is rejected, and the test fails on the empty list of names
        // instead of on a null pointer.
        if (!list)
            return int(QDialog::Rejected);
        for (int i = 0; i < list->count(); ++i)
            listed.append(list->item(i)->text());
        width = list->width();
        // The list should be as wide as its widest entry plus 5 pixels. The different start
        // values, -1 and -2, keep the comparison from passing if the runner was not called.
        expectedWidth = list->sizeHintForColumn(0) + 5;
        // As the list reports a double click on the second row.
        emit list->itemDoubleClicked(list->item(1));
        // Read after the signal, so it shows whether the double click itself accepted the dialog.
        // Returning it gives the window the same answer a real run of the dialog would.
        result = dialog.result();
        return result;
    });
    window()->init();

    EXPECT_EQ(title, "Recent files");
    EXPECT_EQ(listed, (QStringList{first, second}));
    EXPECT_EQ(width, expectedWidth);
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(cProjectManager::instance().getProject()->getFilename(), second);
    // The list is checked first because first() must not be called on an empty one.
    ASSERT_FALSE(window()->recentFilesMenu()->actions().isEmpty());
    // The stored order was first, second; opening the second file has to turn it round.
    EXPECT_EQ(window()->recentFilesMenu()->actions().first()->data().toString(), second)
        << "the opened file moves to the top";
}

// ---------------------------------------------------------------------------
// Tip of the day and tutorial gallery at start

TEST_F(WindowWiring, TheStartShowsTheTipAndTheGalleryAsConfiguredAndAsTheUserLeftThem)
{
    // The configuration has the last word: false hides both windows even if the user's key is
    // true. When it is true, a missing user key counts as yes and only a stored false switches
    // them off.
    const struct
    {
        const char* name;
        bool configured;
        QVariant userKey; // invalid: never set
        bool shown;
    } rows[] = {
        {"configured, first start", true, QVariant(), true},
        {"configured, user kept it", true, QVariant(true), true},
        {"configured, user switched it off", true, QVariant(false), false},
        {"not configured", false, QVariant(true), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        cPrompt::HandlerScope scope([](const cPrompt::Question&) { return cPrompt::No; });
        m_window.reset();
        // The window's tip and gallery from the previous row must be gone, or they would be
        // counted again in this one.
        flushDeletes();
        set<bool>("globals/showTipOfDay", row.configured);
        set<bool>("globals/showTutorialGallery", row.configured);
        // Removing the key is not the same as storing false: it recreates a first start, on which
        // both windows appear.
        for (const char* key : {"showTipOfDay", "showTutorialGallery"}) {
            if (row.userKey.isValid())
                QSettings().setValue(key, row.userKey);
            else
                QSettings().remove(key);
        }
        window()->init();
        flushDeletes();

        // The tip is looked for among the children of the window, so one made without that parent
        // would count as missing.
        const QList<cTipOfDay*> tips = window()->findChildren<cTipOfDay*>();
        EXPECT_EQ(tips.size(), row.shown ? 1 : 0);
        if (!tips.isEmpty()) {
            EXPECT_TRUE(tips.first()->isVisible());
        }
        QWidget* gallery = window()->tutorialGallery();
        EXPECT_EQ(gallery != nullptr, row.shown);
        if (gallery) {
            EXPECT_EQ(gallery->parentWidget(), window());
            EXPECT_TRUE(gallery->isVisible());
        }
        // Read while both are still open. In the first row no key was stored, so showing the
        // windows must itself leave true behind.
        if (row.shown) {
            EXPECT_TRUE(QSettings().value("showTipOfDay").toBool());
            EXPECT_TRUE(QSettings().value("showTutorialGallery").toBool());
        }
        // Tip and gallery are closed in each row, and the flush below completes deletions that
        // closing them put off, so the next row begins without them.
        for (cTipOfDay* tip : tips)
            tip->close();
        if (gallery)
            gallery->close();
        flushDeletes();
    }
}

// ---------------------------------------------------------------------------
// The gallery opens its tutorials through the window

class GalleryThroughWindow : public WindowWiring
{
protected:
    void SetUp() override
    {
        WindowWiring::SetUp();
        // Only lesson.cgraph is written. The configuration below also lists lost.cgraph, so row 0
        // of the table can be opened and row 1 cannot.
        ASSERT_TRUE(writeGraph(path("graphs", "lesson.cgraph"), "lesson"));
        // The file is closed at the end of the set-up, which brings the text to disk before a test
        // creates a gallery. One category gives one tab, with its two entries as rows in this
        // order.
        QFile config(path("config", "tutorials.cfg"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[ { category = \"Basics\"; content = [ "
                     "{ name = \"Lesson\"; description = \"\"; image = \"\"; file = \"lesson.cgraph\"; link = \"\"; }, "
                     "{ name = \"Lost\"; description = \"\"; image = \"\"; file = \"lost.cgraph\"; link = \"\"; } ]; } ]");
    }

    // The gallery from the menu with row i of its only tab chosen, then
    // "Open Tutorial" pressed.
    void openRow(int i)
    {
        // The window is passed as parent because the gallery opens tutorials through it; the test
        // without a window passes null instead.
        auto* gallery = new cTutorialGallery(true, window());
        auto* tabs = gallery->findChild<QTabWidget*>("tabWidget");
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(0);
        auto* table = qobject_cast<QTableWidget*>(tabs->currentWidget());
        ASSERT_NE(table, nullptr);
        // The current cell decides which tutorial the button opens, so it has to be set before the
        // click.
        table->setCurrentCell(i, 0);
        // click() acts like a user's press and does nothing on a disabled button, so the button's
        // own state is part of what is tested.
        gallery->findChild<QPushButton*>("openButton")->click();
        gallery->close();
        flushDeletes();
    }
};

TEST_F(GalleryThroughWindow, ATutorialOpensAsTheWindowsProjectAndRunsOneCycle)
{
    cPrompt::HandlerScope scope([](const cPrompt::Question&) { return cPrompt::No; });
    // Called only to have the window made, so that it exists before the project is created and the
    // gallery asks for an opening.
    window();
    cProjectManager::instance().newProject(QString());
    // The spy comes after the new project and before the click, so it holds only the start that
    // the gallery causes.
    QSignalSpy started(&cProjectManager::instance(), &cProjectManager::projectStarted);
    openRow(0);
    cProject* project = cProjectManager::instance().getProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(QFileInfo(project->getFilename()).fileName(), "lesson.cgraph");
    ASSERT_EQ(started.size(), 1);
    // The signal's argument is the number of cycles: the tutorial is started for one.
    EXPECT_EQ(started.first().first().toInt(), 1);
    EXPECT_EQ(window()->recentFilesMenu()->actions().first()->data().toString(), path("graphs", "lesson.cgraph"));
}

TEST_F(GalleryThroughWindow, ATutorialWhoseGraphIsMissingStartsNothing)
{
    cPrompt::HandlerScope scope([](const cPrompt::Question&) { return cPrompt::No; });
    window();
    cProjectManager::instance().newProject(QString());
    cProject* before = cProjectManager::instance().getProject();
    // The name marks this project. Any replacement, even an empty project, would not be called
    // kept.
    before->setName("kept");
    QSignalSpy started(&cProjectManager::instance(), &cProjectManager::projectStarted);
    openRow(1);
    EXPECT_EQ(started.size(), 0);
    EXPECT_EQ(cProjectManager::instance().getProject()->getName(), "kept");
}

TEST_F(GalleryThroughWindow, WithoutAWindowTheGalleryOpensNothing)
{
    cPrompt::HandlerScope scope([](const cPrompt::Question&) { return cPrompt::No; });
    window();
    // The window is made and then deleted on purpose, so that an opening it had registered would
    // still be called here if its destruction did not take it back.
    m_window.reset();
    cProjectManager::instance().newProject(QString());
    cProjectManager::instance().getProject()->setName("kept");
    QSignalSpy started(&cProjectManager::instance(), &cProjectManager::projectStarted);
    // With no parent window the gallery has to work alone: choosing a tutorial and pressing the
    // button must leave the project as it is.
    auto* gallery = new cTutorialGallery(true, nullptr);
    auto* table = qobject_cast<QTableWidget*>(gallery->findChild<QTabWidget*>("tabWidget")->widget(0));
    ASSERT_NE(table, nullptr);
    table->setCurrentCell(0, 0);
    gallery->findChild<QPushButton*>("openButton")->click();
    gallery->close();
    flushDeletes();
    EXPECT_EQ(started.size(), 0) << "a deleted window's opening is not called";
    EXPECT_EQ(cProjectManager::instance().getProject()->getName(), "kept");
}

// ---------------------------------------------------------------------------
// The update check from the menu

namespace {

// Answers every request with an up-to-date version and notes its address.
class VersionSite : public QNetworkAccessManager
{
public:
    // The list belongs to the caller and is written through the pointer, so it has to outlive the
    // manager. The test can thus read the addresses even when the manager is gone.
    explicit VersionSite(QStringList* o_requests) : m_requests(o_requests) {}

protected:
    // QNetworkAccessManager sends its requests through this method, so overriding it keeps the
    // test off the network. The reply has the manager as its parent.
    QNetworkReply* createRequest(Operation, const QNetworkRequest& i_request, QIODevice*) override
    {
        m_requests->append(i_request.url().toString());
        // The answer equals the version in the expected request, v=11.7.7, so the checker has to
        // report that nothing newer exists.
        return new orvtest::FakeReply(i_request, {QByteArrayLiteral("11.7.7"), QUrl()}, this);
    }

private:
    QStringList* m_requests;
};

} // namespace

TEST_F(WindowWiring, TheMenuActionChecksForUpdatesAtTheConfiguredHost)
{
    set<QString>("globals/updateHost", "updates.example.org");
    QStringList requests;
    // The checker gets its network manager from this factory. It is set before the action is
    // triggered and taken back after the wait, because it refers to the local list of requests.
    cUpdateChecker::setManagerFactory([&] { return new VersionSite(&requests); });
    QStringList lines;
    // The lambda has no receiver object that would end the connection, so the connection is kept
    // and cut by hand before lines goes out of scope.
    auto connection = QObject::connect(&cTracerManager::instance(), &cTracerManager::newText,
                                       [&](const cTracerManager::Info& info) { lines.append(info.text); });
    // Starts with no stored keys, so any counter found at the end must have been written by the
    // menu's check.
    QSettings().clear();

    window();
    QAction* action = cMainWindow::instance().getAction("actionCheckUpdate");
    ASSERT_NE(action, nullptr);
    action->trigger();
    // The answer arrives through the event loop. Each of at most 100 rounds handles events and
    // waits 10 ms, and the loop ends early once the message has been traced.
    for (int i = 0; i < 100 && !lines.join("\n").contains("up to date"); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(10);
    }
    QObject::disconnect(connection);
    cUpdateChecker::setManagerFactory(cUpdateChecker::ManagerFactory());

    ASSERT_EQ(requests.size(), 1);
    // The configured value is only a host name; the scheme, the path and the query are put around
    // it by the checker.
    EXPECT_EQ(requests.first(), "https://updates.example.org/sites/default/files/downloads/orvellane/"
                                "updateVersion.php?id=0&v=11.7.7");
    EXPECT_TRUE(lines.join("\n").contains("Your version is up to date. There is no newer version available."));
    // These keys were cleared above, so their mere presence would mean a change.
    for (const char* key : {"luc", "rtr", "rt", "rc", "is", "isc"})
        EXPECT_FALSE(QSettings().contains(key)) << key << ": the menu's check changes no counter";
}

TEST_F(WindowWiring, TheShippedConfigurationNamesAnHttpsHostAndLeavesTheCheckOff)
{
    cMapObj config;
    // The macro has to be a string literal, since it is joined with the file name at compile time.
    // The test reads the file directly and not through the registry, so values set by other tests
    // have no effect.
    ASSERT_TRUE(config.readFile(QStringLiteral(ORV_RUNTIME_CONFIG "/default.cfg")));
    const cObj* globals = config.getSubObject("globals");
    ASSERT_TRUE(globals && globals->isValid());
    QString host;
    ASSERT_TRUE(globals->getValue(host, "updateHost"));
    EXPECT_FALSE(host.isEmpty());
    // A value such as example.org/path would end up in the middle of the built address.
    EXPECT_FALSE(host.contains('/')) << "a plain host: the checker puts https:// and the path around it";
    // Starts as true, so the false expected below can come only from the configuration.
    bool check = true;
    ASSERT_TRUE(globals->getValue(check, "check4Updates"));
    EXPECT_FALSE(check);
}

// ---------------------------------------------------------------------------
// Construction and start-up connect the shell, the project manager, the
// speed box, the toolbar toggle, the View menu and the catalogue to the
// window's slots

namespace {

// Looks through all widgets of the application, since a frame need not be a child of the window.
// The class is compared by name through Qt's meta object, so its header is not needed.
int graphFrames()
{
    int count = 0;
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->inherits("cDataFlowWidgetFrame"))
            ++count;
    return count;
}

QAction* shellAction(const char* name)
{
    return cMainWindow::instance().getAction(QString::fromLatin1(name));
}

} // namespace

TEST_F(WindowWiring, EachSignalReachesTheSlotTheWindowConnectedItTo)
{
    // Starts as false so that one press of the toggle has a visible effect.
    set<bool>("globals/GUI/showPerformance", false);
    set<QString>("globals/web/stationDoc", "https://docs.example.org/api/");
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("viewsets"));
    // The QSettings object is temporary; its destruction at the end of the statement writes
    // lab.ini.
    QSettings(path("viewsets", "lab.ini"), QSettings::IniFormat).setValue("subState", QByteArray("x"));
    ASSERT_TRUE(writeGraph(path("graphs", "dropped.cgraph"), "dropped"));
    // Every question is noted by its title and cancelled.
    QStringList asked;
    cPrompt::HandlerScope scope([&](const cPrompt::Question& q) {
        asked.append(q.title);
        // No rather than Cancel: a cancelled save question keeps the open project, and the drop in
        // the last row has to replace it.
        return cPrompt::No;
    });
    // False, like the empty file list below, means that nothing was chosen. Each action stops
    // after its question, and the noted title is enough to show that its slot ran.
    scope.setItemHandler([&](const cPrompt::ItemRequest& r, QString&) {
        asked.append(r.title);
        return false;
    });
    scope.setOpenFileHandler([&](const cPrompt::OpenFileRequest& r) {
        asked.append(r.title);
        return QStringList();
    });
    // Two catchers keep web pages and local files apart, so the help page and the settings file
    // are checked in separate lists.
    orvtest::UrlCatcher pages(QStringLiteral("https"));
    orvtest::UrlCatcher files(QStringLiteral("file"));
    OrvellaneWidget* w = window();
    w->init();
    cProject* project = cProjectManager::instance().getProject();
    ASSERT_NE(project, nullptr);
    // The station belongs to the project and is used by the first row, which therefore has to run
    // before a row that replaces the project.
    cStation* station = project->addStation(QStringLiteral("sink/print"), QStringLiteral("printer"));
    ASSERT_NE(station, nullptr);

    // The order of the rows counts. The start signal leaves the step action checked and the speed
    // box disabled, which is the state the stop row needs for its effect to be false at first. The
    // signals are emitted by hand, so no project really runs.
    const struct
    {
        const char* name;
        std::function<void()> cause;
        std::function<bool()> effect; // false before the cause, true after
    } rows[] = {
        {"shell findInNavigator → findInNavigator",
         [&] { emit cMainWindow::instance().findInNavigator(station); },
         [&] { return w->form()->dataFlowNavigator->currentIndex() == cDataFlowModel::instance()->indexOfNode(station); }},
        {"speed box editingFinished → cpsEditChanged",
         [&] {
             // setValue() does not emit editingFinished, which comes from the Return key or the
             // loss of focus, so the next line emits it.
             w->speedBox()->setValue(2.5);
             emit w->speedBox()->editingFinished();
         },
         [&] { return project->getTimeScale() == 2.5; }},
        {"manager working → projectIsWorking",
         [&] { emit cProjectManager::instance().working(7); },
         [&] { return cMainWindow::instance().getStatusLabel(0)->text() == "Processing 7 per second"; }},
        {"manager projectStarted → projectStarted",
         [&] { emit cProjectManager::instance().projectStarted(3); },
         [&] { return shellAction("actionStationStep")->isChecked() && !w->speedBox()->isEnabled(); }},
        {"manager projectStopped → projectStopped",
         [&] { emit cProjectManager::instance().projectStopped(); },
         [&] { return !shellAction("actionStationStep")->isChecked() && w->speedBox()->isEnabled(); }},
        {"manager dataSourceCountChanged → dataSourceCountChanged",
         [&] { emit cProjectManager::instance().dataSourceCountChanged(0); },
         [&] { return !shellAction("actionProgramPlay")->isEnabled(); }},
        {"project changedSignal → projectChanged",
         [&] { emit project->changedSignal(false); },
         [&] { return !w->isWindowModified(); }},
        {"performance toggle → showPerfButtonTriggered",
         [&] { w->findChild<QAction*>("performanceToggle")->trigger(); },
         [&] {
             // Stays false if the value cannot be read, so a missing entry fails the row instead
             // of passing it.
             bool shown = false;
             cReg::instance().getData("globals/GUI/showPerformance")->getValue(shown);
             return shown;
         }},
        {"View menu aboutToShow → updateMenus",
         [&] { emit cMainWindow::instance().getMenu("&View")->aboutToShow(); },
         [&] { return shellAction("actionLogWindow")->isChecked(); }},
        {"actionTipOfDay → showTipOfDay",
         [&] { shellAction("actionTipOfDay")->trigger(); },
         [&] { return !w->findChildren<cTipOfDay*>().isEmpty(); }},
        {"actionTutorialGallery → showTutorialGallery",
         [&] { shellAction("actionTutorialGallery")->trigger(); },
         [&] { return w->tutorialGallery() != nullptr; }},
        {"catalogue Help → showStationHelp",
         [&] { orvellane::showStationHelp("sink/print"); },
         [&] { return !pages.urls.isEmpty() && pages.urls.first().toString().startsWith("https://docs.example.org/api/"); }},
        {"actionResetSettings → resetSettings",
         [&] { shellAction("actionResetSettings")->trigger(); },
         [&] { return asked.contains("Reset Settings"); }},
        {"actionLoadViewSet → actionLoadViewSet",
         [&] { shellAction("actionLoadViewSet")->trigger(); },
         [&] { return asked.contains("View Set Name"); }},
        {"actionSaveViewSet → actionSaveViewSet",
         [&] { shellAction("actionSaveViewSet")->trigger(); },
         [&] { return asked.contains("Runtime Folder"); }},
        {"actionPlayerFilename → selectFileName",
         [&] { shellAction("actionPlayerFilename")->trigger(); },
         [&] { return asked.contains("Select filename for Player"); }},
        {"actionOpenTempFile → openTempFile",
         [&] { shellAction("actionOpenTempFile")->trigger(); },
         [&] { return files.urls.contains(QUrl::fromLocalFile(QSettings().fileName())); }},
        {"actionDataflowLayout → the navigator's showGraphLayout",
         [&] { shellAction("actionDataflowLayout")->trigger(); },
         [&] { return graphFrames() > 0; }},
        // Last: the drop replaces the project the rows above use.
        {"shell sigDropEvent → dropEventSlot",
         [&] {
             // The mime data is a local object passed by pointer, so the slot must run during the
             // emit and not keep the pointer afterwards.
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(path("graphs", "dropped.cgraph"))});
             emit cMainWindow::instance().sigDropEvent(&data);
         },
         [&] {
             cProject* now = cProjectManager::instance().getProject();
             return now && QFileInfo(now->getFilename()).fileName() == "dropped.cgraph";
         }},
    };
    // The added station marked the project changed; the log dock shows while
    // its action says otherwise.
    ASSERT_TRUE(w->isWindowModified());
    // The View menu row needs this mismatch: with the action already checked its effect would hold
    // before the menu is about to show.
    w->form()->logWindowDockWidget->setVisible(true);
    shellAction("actionLogWindow")->setChecked(false);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Checked first, since an effect that already holds would prove nothing about the
        // connection.
        EXPECT_FALSE(row.effect()) << "already so before the signal";
        row.cause();
        EXPECT_TRUE(row.effect());
    }
    // The rows above opened these windows and left them open. They are closed here, and the flush
    // at the end completes their deferred deletion before the fixture is torn down.
    for (cTipOfDay* tip : w->findChildren<cTipOfDay*>())
        tip->close();
    if (QWidget* gallery = w->tutorialGallery())
        gallery->close();
    // The layout frames are found the same way graphFrames() counts them, wherever they sit in the
    // widget tree.
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->inherits("cDataFlowWidgetFrame"))
            widget->close();
    flushDeletes();
}
