// The main window's form: fixed object names and classes (the stored window
// state and the tracer widget find their widgets by them), the docks in
// their default areas and order, the first station-factory page current.
#include "ui_MainWindow.h"

#include "docks/cAuditWidget.h"
#include "docks/cLogWindow.h"
#include "docks/cSystemWidget.h"
#include "docks/cTracerConfigWidget.h"

#include "catalogue/cStationSelectListWidget.h"
#include "catalogue/cStationSelectWidget.h"
#include "navigator/cDataFlowNavigator.h"
#include "navigator/cParameterNavigator.h"

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Returns the first match at any depth below the window, or null if there is none. The window
// itself is not searched, so its own name is checked separately.
QObject* findNamed(QMainWindow& window, const QString& name)
{
    for (QObject* object : window.findChildren<QObject*>(name))
        return object;
    return nullptr;
}

} // namespace

// Looks up each widget and layout by its name as a string rather than through the ui members,
// because that is how code outside the form finds them. Renaming an object therefore fails here
// even if the member keeps its name.
TEST(MainWindowForm, ObjectNamesAndClasses)
{
    QMainWindow window;
    Ui_MainWindow ui;
    // Creates the whole tree as children of the window, which also deletes it at the end of the
    // test.
    ui.setupUi(&window);
    const struct
    {
        const char* name;
        const char* className;
    } rows[] = {
        {"centralwidget", "QWidget"},
        {"verticalLayout_2", "QVBoxLayout"},
        {"verticalLayout_4", "QVBoxLayout"},
        {"subMainWidget", "QMainWindow"},
        {"centralwidget2", "QWidget"},
        {"verticalLayout_22", "QVBoxLayout"},
        {"menubar", "QMenuBar"},
        {"statusbar", "QStatusBar"},
        {"dataFlowDockWidget", "QDockWidget"},
        {"dataFlowDockWidgeContent", "QWidget"},
        {"dataFlowDockWidgeContentLayout", "QVBoxLayout"},
        {"dataFlowDockWidgeContentLayout2", "QHBoxLayout"},
        {"dataFlowNavigatorLabel", "QLabel"},
        {"dataFlowNavigatorLineEdit", "QLineEdit"},
        {"dataFlowNavigator", "cDataFlowNavigator"},
        {"parameterDockWidget", "QDockWidget"},
        {"parametersTreeView", "cParameterNavigator"},
        {"logWindowDockWidget", "QDockWidget"},
        {"logTextEdit", "cLogWindow"},
        {"stationFactoryDockWidget", "QDockWidget"},
        {"stationFactoryTabWidget", "QTabWidget"},
        {"tab", "QWidget"},
        {"verticalLayout_11", "QVBoxLayout"},
        {"horizontalLayout_6", "QHBoxLayout"},
        {"stationFactoryConfigLabel", "QLabel"},
        {"stationSelectTreeLineEdit", "QLineEdit"},
        {"stationSelectTreeView", "cStationSelectWidget"},
        {"tab_2", "QWidget"},
        {"verticalLayout_12", "QVBoxLayout"},
        {"horizontalLayout", "QHBoxLayout"},
        {"stationFactoryConfigLabel2", "QLabel"},
        {"stationSelectListLineEdit", "QLineEdit"},
        {"stationSelectListView", "cStationSelectListWidget"},
        {"performanceDockWidget", "QDockWidget"},
        {"performanceLabel", "cSystemWidget"},
        {"tracerDockWidget", "QDockWidget"},
        {"tracerDockWidgetContents", "cTracerConfigWidget"},
        {"verticalLayout_10", "QVBoxLayout"},
        {"horizontalLayout_2", "QHBoxLayout"},
        {"tracerConfigLabel", "QLabel"},
        {"tracerConfigLineEdit", "QLineEdit"},
        {"tracerTreeWidget", "QTreeWidget"},
        {"auditDockWidget", "QDockWidget"},
        {"auditTreeWidget", "cAuditWidget"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QObject* object = findNamed(window, QString::fromLatin1(row.name));
        // An ASSERT inside the loop ends the whole test at the first missing name, so the rows
        // after it are not checked in that run.
        ASSERT_NE(object, nullptr);
        const QString className = QString::fromLatin1(row.className);
        // metaObject()->className() gives the nearest class that declares Q_OBJECT, so a class
        // without that macro would show up under its base's name. The project's own classes are
        // therefore tested with dynamic_cast, which would also accept a subclass. Plain Qt classes
        // fall through to the exact comparison of names at the end. A new custom class in the
        // table needs its own branch here, unless it declares Q_OBJECT.
        if (className == "cParameterNavigator")
            EXPECT_NE(dynamic_cast<cParameterNavigator*>(object), nullptr);
        else if (className == "cDataFlowNavigator")
            EXPECT_NE(dynamic_cast<cDataFlowNavigator*>(object), nullptr);
        else if (className == "cStationSelectWidget")
            EXPECT_NE(dynamic_cast<cStationSelectWidget*>(object), nullptr);
        else if (className == "cStationSelectListWidget")
            EXPECT_NE(dynamic_cast<cStationSelectListWidget*>(object), nullptr);
        else if (className == "cSystemWidget")
            EXPECT_NE(dynamic_cast<cSystemWidget*>(object), nullptr);
        else if (className == "cLogWindow")
            EXPECT_NE(dynamic_cast<cLogWindow*>(object), nullptr);
        else if (className == "cTracerConfigWidget")
            EXPECT_NE(dynamic_cast<cTracerConfigWidget*>(object), nullptr);
        else if (className == "cAuditWidget")
            EXPECT_NE(dynamic_cast<cAuditWidget*>(object), nullptr);
        else
            EXPECT_STREQ(object->metaObject()->className(), row.className);
    }
    // The window had no name before setupUi(), so it receives the form's default. The test with a
    // named window covers the other case.
    EXPECT_EQ(window.objectName(), "MainWindow");
    EXPECT_EQ(window.windowTitle(), "MainWindow");
    EXPECT_EQ(window.size(), QSize(994, 985));
    EXPECT_TRUE(window.isDockNestingEnabled());
    EXPECT_EQ(window.menuBar(), ui.menubar);
    EXPECT_EQ(window.statusBar(), ui.statusbar);
    // The form has two nested main windows: the inner subMainWidget has a central widget of its
    // own, apart from the outer one.
    EXPECT_EQ(ui.subMainWidget->centralWidget(), ui.centralwidget2);
    // Compares the page itself rather than an index, so it holds only while the hierarchic page is
    // the one selected at the start.
    EXPECT_EQ(ui.stationFactoryTabWidget->currentWidget(), ui.tab);
    EXPECT_EQ(ui.stationFactoryTabWidget->tabText(0), "Hierarchic");
    EXPECT_EQ(ui.stationFactoryTabWidget->tabText(1), "Plain");
    EXPECT_TRUE(ui.logTextEdit->isReadOnly());
    EXPECT_EQ(ui.logWindowDockWidget->minimumSize(), QSize(80, 93));
    EXPECT_EQ(ui.tracerTreeWidget->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(ui.tracerTreeWidget->isHeaderHidden());
    EXPECT_TRUE(ui.auditTreeWidget->isHeaderHidden());
    EXPECT_FALSE(ui.auditTreeWidget->itemsExpandable());
    EXPECT_EQ(ui.dataFlowNavigatorLineEdit->focusPolicy(), Qt::ClickFocus);
    // Qt::ReturnByValue picks the overload that returns a QPixmap object instead of a pointer, so
    // a label without a picture gives a null pixmap rather than a null pointer.
    EXPECT_FALSE(ui.dataFlowNavigatorLabel->pixmap(Qt::ReturnByValue).isNull());
}

TEST(MainWindowForm, DocksStandInTheirDefaultAreasWithTheirTitles)
{
    QMainWindow window;
    Ui_MainWindow ui;
    ui.setupUi(&window);
    const struct
    {
        QDockWidget* dock;
        Qt::DockWidgetArea area;
        const char* title;
    } rows[] = {
        {ui.dataFlowDockWidget, Qt::LeftDockWidgetArea, "Data Flow Navigator"},
        {ui.parameterDockWidget, Qt::LeftDockWidgetArea, "Parameters"},
        {ui.logWindowDockWidget, Qt::BottomDockWidgetArea, "Log Window"},
        {ui.stationFactoryDockWidget, Qt::RightDockWidgetArea, "Station Factory"},
        {ui.performanceDockWidget, Qt::LeftDockWidgetArea, "System Information"},
        {ui.tracerDockWidget, Qt::RightDockWidgetArea, "Tracer Configuration"},
        {ui.auditDockWidget, Qt::RightDockWidgetArea, "Audit Overview"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(window.dockWidgetArea(row.dock), row.area);
        EXPECT_EQ(row.dock->windowTitle(), row.title);
        // The docks must be direct children of the outer window, not of the inner subMainWidget.
        EXPECT_EQ(row.dock->parent(), &window);
    }
    // The docks get their final positions when the window is shown and its layout runs, so the y
    // values are compared only after this.
    window.show();
    // Stacked in the order they were added: top to bottom.
    EXPECT_LT(ui.dataFlowDockWidget->y(), ui.parameterDockWidget->y());
    // The y values are relative to the common parent, so they can be compared directly. On the
    // left the order is navigator, parameters, system information; on the right it is station
    // factory, tracer, audit. The log window is alone at the bottom and needs no comparison.
    EXPECT_LT(ui.parameterDockWidget->y(), ui.performanceDockWidget->y());
    EXPECT_LT(ui.stationFactoryDockWidget->y(), ui.tracerDockWidget->y());
    EXPECT_LT(ui.tracerDockWidget->y(), ui.auditDockWidget->y());
    EXPECT_EQ(ui.dataFlowDockWidget->allowedAreas(), Qt::AllDockWidgetAreas);
}

// setupUi() gives the window a name only if it has none, so a name set beforehand must survive.
// The order of the two calls is what this test depends on.
TEST(MainWindowForm, ANamedWindowKeepsItsName)
{
    QMainWindow window;
    window.setObjectName("own");
    Ui_MainWindow ui;
    ui.setupUi(&window);
    EXPECT_EQ(window.objectName(), "own");
}

TEST(MainWindowForm, FilterFieldsHandTheWholeTextToTheirViewsOnEachChange)
{
    QMainWindow window;
    Ui_MainWindow ui;
    ui.setupUi(&window);
    // The list holds the registered station types.
    const auto add = ui.stationSelectListView->findItems("add", Qt::MatchContains);
    // The filter hides items instead of removing them, so these pointers stay valid through the
    // text changes below.
    const auto print = ui.stationSelectListView->findItems("print", Qt::MatchContains);
    // Both lists must have an entry, since first() on an empty list is not allowed.
    ASSERT_FALSE(add.isEmpty());
    ASSERT_FALSE(print.isEmpty());
    // setText() emits textChanged but not textEdited, so the filter has to react to the former.
    // "pri" is contained in "print" but not in "add", so one item stays and the other is hidden.
    ui.stationSelectListLineEdit->setText("pri");
    EXPECT_TRUE(add.first()->isHidden());
    EXPECT_FALSE(print.first()->isHidden());
    // An empty filter matches everything, so the item hidden a moment ago has to return.
    ui.stationSelectListLineEdit->setText("");
    EXPECT_FALSE(add.first()->isHidden());
}
