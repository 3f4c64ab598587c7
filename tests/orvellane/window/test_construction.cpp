// Building the main window: title, speed box and its toolbar, the navigator
// toolbar with the station menu, the recent files, the popup menu, and the
// rows of the action table wired to their receivers.
#include "windowTestSupport.h"

#include "ui_MainWindow.h"

#include "flowcore/cProject.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

using windowtest::WindowFixture;

namespace {

// Keeps the menu's order and leaves out separators, so positions in the result match the visible
// entries.
QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            texts.append(action->text());
    return texts;
}

} // namespace

class WindowConstruction : public WindowFixture
{
};

TEST_F(WindowConstruction, TitleAndSpeedBox)
{
    OrvellaneWidget* w = window();
    EXPECT_EQ(w->windowTitle(), "Orvellane Studio[*]");
    QDoubleSpinBox* speed = w->speedBox();
    EXPECT_EQ(speed->minimum(), 0.0);
    EXPECT_EQ(speed->maximum(), 10000.0);
    EXPECT_EQ(speed->value(), 1.0);
    EXPECT_EQ(speed->decimals(), 3);
    EXPECT_EQ(speed->toolTip(), "Specifies the multiplier of the data flow time scale.");
    // Building the window also registers it, its main area and its log view with the cMainWindow
    // singleton, where other code looks them up.
    EXPECT_EQ(cMainWindow::instance().getMainWindow(), w);
    EXPECT_EQ(cMainWindow::instance().getMainArea(), w->form()->subMainWidget);
    EXPECT_EQ(cMainWindow::instance().getLogView(), w->form()->logTextEdit);
    EXPECT_EQ(w->windowOpacity(), 0.0) << "main fades the window in";
    // An ASSERT, because the next line dereferences the toolbar.
    ASSERT_NE(cMainWindow::instance().getToolbar("Data Flow Speed"), nullptr);
    EXPECT_EQ(cMainWindow::instance().getToolbar("Data Flow Speed")->parent(), w);
}

TEST_F(WindowConstruction, SpeedToolbarAndPerformanceToggleFollowTheConfiguration)
{
    struct Row
    {
        const char* name;
        // With -1 the key is not written at all, which tests the built-in default rather than a
        // configured value.
        int showSpeed; // -1 missing
        int showPerformance;
        bool speedToolbar;
        bool toggleVisible;
    };
    // Setting showPerformance at all makes the toggle visible; its value only decides whether it
    // is checked. Without the key the toggle exists but stays hidden.
    const Row rows[] = {
        {"defaults", -1, -1, true, false},
        {"no speed", 0, -1, false, false},
        {"performance configured off", 1, 0, true, true},
        {"performance configured on", 1, 1, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The window goes first, then the singleton it registered with, then the registry. This
        // way no key, toolbar or window of the previous row reaches the next one.
        m_window.reset();
        cMainWindow::destroyInstance();
        cRegTestAccess::reset();
        if (row.showSpeed >= 0)
            set<bool>("globals/GUI/showDataflowSpeed", row.showSpeed != 0);
        if (row.showPerformance >= 0)
            set<bool>("globals/GUI/showPerformance", row.showPerformance != 0);
        // The keys must be in place by now, as nothing refreshes the window between this call and
        // the checks.
        OrvellaneWidget* w = window();
        QToolBar* speed = nullptr;
        for (QToolBar* toolbar : w->findChildren<QToolBar*>())
            if (toolbar->objectName() == "Data Flow Speed")
                speed = toolbar;
        EXPECT_EQ(speed != nullptr, row.speedToolbar);
        // The window is not shown here, so isVisible() would be false in every row. isVisibleTo(w)
        // tells whether the box would appear once the window does.
        EXPECT_EQ(w->speedBox()->isVisibleTo(w), row.speedToolbar);
        QAction* toggle = w->findChild<QAction*>("performanceToggle");
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->isVisible(), row.toggleVisible);
        // A missing key (-1) and a configured 0 both leave the toggle unchecked.
        EXPECT_EQ(toggle->isChecked(), row.showPerformance == 1);
        EXPECT_EQ(toggle->toolTip(), "Toggles the display of performance values");
    }
}

// For "a/b/x" the parts before the last become nested menus a and b, and x becomes the action.
// "a/c" then has to reuse menu a, which is why the top level holds one action only.
TEST_F(WindowConstruction, StationMenuNestsByPathParts)
{
    OrvellaneWidget* w = window();
    QMenu menu;
    for (const char* type : {"a/b/x", "a/c"})
        w->addStationMenuEntry(&menu, type, type);
    ASSERT_EQ(menu.actions().size(), 1);
    QMenu* a = menu.actions().first()->menu();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->title(), "a");
    EXPECT_EQ(a->objectName(), "a");
    ASSERT_EQ(a->actions().size(), 2);
    QMenu* b = a->actions().at(0)->menu();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->title(), "b");
    ASSERT_EQ(b->actions().size(), 1);
    EXPECT_EQ(b->actions().first()->text(), "x");
    // The text is only the last path part, while the object name keeps the whole type, so equal
    // last parts in different menus stay distinguishable.
    EXPECT_EQ(b->actions().first()->objectName(), "a/b/x");
    EXPECT_EQ(a->actions().at(1)->text(), "c");
    EXPECT_EQ(a->actions().at(1)->objectName(), "a/c");
    EXPECT_EQ(a->actions().at(1)->menu(), nullptr);

    // The add-station button opens the menu of every registered type.
    QToolButton* add = w->addStationButton();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(add->toolTip(), "Adds a new station to the current graph");
    ASSERT_NE(add->menu(), nullptr);
    // findChild() searches all levels below the menu by object name, so this does not depend on
    // where the entry stands.
    EXPECT_NE(add->menu()->findChild<QMenu*>("mathematics"), nullptr);
}

TEST_F(WindowConstruction, FifteenStoredRecentFilesShowTheFirstElevenFirstOnTop)
{
    QStringList stored;
    for (int i = 0; i < 15; ++i)
        stored.append(QStringLiteral("/graphs/g%1.cgraph").arg(i));
    // Stored before window() is called, so the new window finds the list already there.
    QSettings().setValue("RecentFiles", stored);
    OrvellaneWidget* w = window();
    ASSERT_NE(w->recentFilesMenu(), nullptr);
    const QStringList texts = actionTexts(w->recentFilesMenu());
    // Of g0 to g14 the first eleven remain, numbered from 1, so g10 carries "&11" and g11 to g14
    // are dropped.
    ASSERT_EQ(texts.size(), 11);
    EXPECT_EQ(texts.first(), "&1 /graphs/g0.cgraph");
    EXPECT_EQ(texts.last(), "&11 /graphs/g10.cgraph");
    // The action's data holds the bare path without the number prefix of its text.
    EXPECT_EQ(w->recentFilesMenu()->actions().first()->data().toString(), "/graphs/g0.cgraph");
    // The stored list is shortened as well, not just the menu.
    EXPECT_EQ(QSettings().value("RecentFiles").toStringList(), stored.mid(0, 11));
}

TEST_F(WindowConstruction, PopupMenuListsToolbarsAndDocks)
{
    OrvellaneWidget* w = window();
    // createPopupMenu() leaves ownership of the menu with the caller, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(w->createPopupMenu());
    QStringList sections;
    int toggles = 0;
    for (QAction* action : menu->actions()) {
        // The section titles are separators that carry a text; every other action counts as a
        // toggle.
        if (action->isSeparator())
            sections.append(action->text());
        else
            ++toggles;
    }
    EXPECT_EQ(sections, (QStringList{"Toolbars", "Dock Widgets"}));
    // Toolbars are counted from the shell's list and docks from the window's children, so the
    // expected number grows with either.
    const int expected = cMainWindow::instance().getToolbars().size() + w->findChildren<QDockWidget*>().size();
    EXPECT_EQ(toggles, expected);
}

TEST_F(WindowConstruction, ActionRowsReachTheirReceivers)
{
    OrvellaneWidget* w = window();
    // isVisible() is true for a dock only if its window is shown too, so the checks below need
    // this.
    w->show();
    cMainWindow& shell = cMainWindow::instance();
    // A dock follows its action.
    QAction* log = shell.getAction("actionLogWindow");
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isCheckable());
    // trigger() flips a checkable action. Starting from checked makes the first trigger hide the
    // dock and the second show it again, whatever the initial state was.
    log->setChecked(true);
    log->trigger();
    EXPECT_FALSE(w->form()->logWindowDockWidget->isVisible());
    log->trigger();
    EXPECT_TRUE(w->form()->logWindowDockWidget->isVisible());
    // So does the status bar.
    QAction* status = shell.getAction("actionStatusBar");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isCheckable());
    status->setChecked(true);
    status->trigger();
    EXPECT_FALSE(w->statusBar()->isVisible());
    // A new project replaces the current one.
    QPointer<cProject> before = cProjectManager::instance().newProject(QString());
    ASSERT_NE(shell.getAction("actionEmptyProject"), nullptr);
    shell.getAction("actionEmptyProject")->trigger();
    // The QPointer turns null only once the old project is destroyed. No events are processed in
    // between, so the deletion has to happen within trigger() itself.
    EXPECT_TRUE(before.isNull());
    EXPECT_NE(cProjectManager::instance().getProject(), nullptr);
}

TEST_F(WindowConstruction, TheShownWindowPaintsItsDocksAndTitle)
{
    OrvellaneWidget* w = window();
    // The window is built with opacity 0 and would otherwise stay transparent here.
    w->setWindowOpacity(1.0);
    w->resize(994, 985);
    w->show();
    QApplication::processEvents();
    const QImage image = w->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // Not one colour: docks, tabs and the status bar draw something.
    const QRgb first = image.pixel(0, 0);
    bool varied = false;
    // Samples every seventh pixel both ways and stops at the first one that differs. A 994 by 985
    // image needs at most 142 by 141 samples.
    for (int y = 0; y < image.height() && !varied; y += 7)
        for (int x = 0; x < image.width() && !varied; x += 7)
            varied = image.pixel(x, y) != first;
    EXPECT_TRUE(varied);
    const QString folder = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(QDir(folder).filePath("orvellane-window.png")));
    }
}
