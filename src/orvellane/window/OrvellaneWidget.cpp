/*
 * Builds the application's main window and ties its form to the shell singleton cMainWindow, to
 * the project manager and to the docks. The constructor sets up the widgets, has the shell create
 * the menus, connects their actions by name and restores the stored layout. Work that needs a
 * running application waits in init(), which connects the project signals, makes the first project
 * and then offers a backup or an autostart graph. Opening, saving and closing go through the
 * project manager, while the Recent Files menu itself serves as the list of recent paths. Closing
 * is a short state machine: a playing project is stopped first, and the end of that stop triggers
 * the close again.
 */
#include "window/OrvellaneWidget.h"

#include "ui_MainWindow.h"

#include "resources/programResources.h"
#include "catalogue/getVisibleStationTypes.h"
#include "window/cCommandLine.h"
#include "dialogs/cTutorialGallery.h"

#include "docks/cLogWindow.h"
#include "docks/cPerformanceDialog.h"
#include "navigator/cDataFlowNavigator.h"

#include "viewcore/cMainWindow.h"

#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"
#include "flowcore/cPrompt.h"

#include "basecore/cFileSystem.h"
#include "basecore/cObj.h"
#include "basecore/cReg.h"
#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QProxyStyle>
#include <QSettings>
#include <QSignalMapper>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <cerrno>
#include <csignal>

namespace {

// A reference to the pointer is returned, so instance() and deleteOrvellaneWidget() can both
// change the same slot. It is null before the window has been built and after it has been deleted.
OrvellaneWidget*& windowSlot()
{
    static OrvellaneWidget* window = nullptr;
    return window;
}

// Configuration values; a missing entry or one of another type keeps the
// default.
template <typename T>
T setting(const QString& path, T fallback)
{
    // The default is put back after a failed getValue(), so the result does not depend on what
    // that call left in the variable.
    T value = fallback;
    cObj* node = cReg::instance().getData(path);
    if (node && node->isValid() && !node->getValue(value))
        value = fallback;
    return value;
}

// Tells a missing entry from one that holds false, which setting() cannot do. The performance
// button needs both: the entry's existence shows the button, its value checks it.
bool settingExists(const QString& path)
{
    cObj* node = cReg::instance().getData(path);
    return node && node->isValid();
}

// The node an action carries as its data, or null.
const cObj* actionNode(QObject* sender)
{
    // sender() is null when the slot was called directly, and the cast of null is null again, so
    // callers must handle a call without a node. An action whose data is something else, such as a
    // path string, also gives null, because QVariant::value() then returns a default pointer.
    auto* action = qobject_cast<QAction*>(sender);
    if (!action)
        return nullptr;
    cObj* node = action->data().value<cObj*>();
    return node && node->isValid() ? node : nullptr;
}

// A missing child leaves o_value untouched, so callers set their default beforehand and may ignore
// the result.
template <typename T>
bool nodeValue(const cObj* node, const QString& key, T& o_value)
{
    cObj* child = node->getSubObject(key);
    return child && child->isValid() && child->getValue(o_value);
}

// A graph named by the configuration: ".cgraph" added when the name has no
// extension, a relative name found in the runtime "graphs" folders.
QString graphFilename(const QString& name)
{
    // An empty name stays empty, which makes openProject() ask the user for a file. "demo" becomes
    // "demo.cgraph" and is looked up in the graphs folders, while "demo.v2" already counts as
    // having the extension "v2" and gets nothing added.
    if (name.isEmpty())
        return QString();
    QString file = name;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".cgraph");
    if (QFileInfo(file).isAbsolute())
        return file;
    return cFileSystem::getRuntimeFilename(file, QStringLiteral("graphs"));
}

// The file that holds the inner window's layout under "subState". The shell is asked for the name
// at each use; no copy is kept here.
QString projectSettingsFilename()
{
    return cMainWindow::instance().getProjectSettingsFilename();
}

// Kept outside the window object, so a runner can be set without a window. While it is empty,
// init() runs the recent files dialog with exec().
OrvellaneWidget::DialogRunner& recentDialogRunner()
{
    static OrvellaneWidget::DialogRunner runner;
    return runner;
}

} // namespace

// The window is built on the first call and at no later one. The flag is separate from the pointer
// for two reasons: after deleteOrvellaneWidget() callers get null instead of a second window, and
// a call made while the constructor still runs gets null instead of starting another construction.
OrvellaneWidget* OrvellaneWidget::instance()
{
    static bool made = false;
    if (!made) {
        made = true;
        windowSlot() = new OrvellaneWidget;
    }
    return windowSlot();
}

// The slot is cleared before the delete, so code that calls instance() during the destruction sees
// null and not a half-destroyed window. If no window was ever made, this deletes null, which does
// nothing.
void deleteOrvellaneWidget()
{
    OrvellaneWidget* window = windowSlot();
    windowSlot() = nullptr;
    delete window;
}

// The order of the steps matters, because later ones look up what earlier ones made. The lookups
// of actions and menus, wireActions() among them, come after the shell's createMenus(), and the
// stored layout is restored once the docks and toolbars exist.
OrvellaneWidget::OrvellaneWidget() : QMainWindow(nullptr), m_ui(new Ui_MainWindow)
{
    orvellane::initProgramResources();
    cMainWindow& shell = cMainWindow::instance();

    // 1. The form; the inner main window becomes a plain widget of the
    // central area.
    m_ui->setupUi(this);
    m_ui->dataFlowNavigator->setUniformRowHeights(false);
    m_ui->subMainWidget->setCentralWidget(m_ui->centralwidget2);
    m_ui->subMainWidget->setWindowFlags(Qt::Widget);
    // Changing the window flags hides a widget, so it has to be shown again explicitly.
    m_ui->subMainWidget->show();

    // 2.
    setAcceptDrops(true);
    // The rest of the start-up can open projects and dialogs, so it is left to init() until the
    // registry announces that the application has started.
    connect(&cReg::instance(), SIGNAL(applicationStarted()), this, SLOT(init()));

    // 3.
    shell.setMainWindow(this);
    shell.setMainArea(m_ui->subMainWidget);
    shell.setLogView(m_ui->logTextEdit);

    // 4.
    connect(&shell, &cMainWindow::sigDropEvent, this, &OrvellaneWidget::dropEventSlot);
    connect(&shell, &cMainWindow::findInNavigator, this, &OrvellaneWidget::findInNavigator);
    // addSubGraph() only finds the file and emits this signal; adding the graph is left to the
    // navigator.
    connect(this, &OrvellaneWidget::createGraphFromFile, m_ui->dataFlowNavigator,
            &cDataFlowNavigator::createGraphFromFile);

    // 5.
    // Qt puts " — " and the project's name behind it: a blank of our own
    // before the mark would show twice.
    setWindowTitle(QStringLiteral("Orvellane Studio") + QStringLiteral("[*]"));

    // 6. The speed box.
    m_speedBox = new QDoubleSpinBox(this);
    m_speedBox->setRange(0.0, 10000.0);
    m_speedBox->setDecimals(3);
    m_speedBox->setValue(1.0);
    // The width is measured from the text "99.999" plus 30 pixels, although the range allows
    // values up to 10000.
    m_speedBox->setFixedWidth(QFontMetrics(m_speedBox->font()).horizontalAdvance(QStringLiteral("99.999")) + 30);
    m_speedBox->setToolTip(QStringLiteral("Specifies the multiplier of the data flow time scale."));
    m_speedBox->setEnabled(true);
    // editingFinished comes with Enter or the loss of focus, not with each key, so a half-typed
    // number is not applied.
    connect(m_speedBox, &QDoubleSpinBox::editingFinished, this, &OrvellaneWidget::cpsEditChanged);

    // 7. Trace lines reach the log in the thread that writes them.
    connect(&cTracerManager::instance(), &cTracerManager::newText, m_ui->logTextEdit, &cLogWindow::appendText,
            Qt::DirectConnection);

    // 8. Status bar.
    auto makeLabel = [this](int minimumWidth) {
        // A width of 0 means no minimum. Permanent widgets are lined up from left to right in the
        // order they are added, so the order of the calls below is the order on the screen: the
        // labels 0, 1 and 2, the progress bar, then the state.
        auto* label = new QLabel(this);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (minimumWidth > 0)
            label->setMinimumWidth(minimumWidth);
        statusBar()->addPermanentWidget(label);
        return label;
    };
    shell.setStatusLabel(0, makeLabel(0));
    connect(&cProjectManager::instance(), &cProjectManager::working, this, &OrvellaneWidget::projectIsWorking);
    shell.setStatusLabel(1, makeLabel(50));
    shell.setStatusLabel(2, makeLabel(50));
    auto* progress = new QProgressBar(this);
    progress->setMinimumWidth(150);
    progress->setMaximumWidth(150);
    statusBar()->addPermanentWidget(progress);
    shell.setProgressBar(progress);
    // The last error line takes the free width; the state stands beside it.
    m_errorLabel = new QLabel(this);
    m_errorLabel->setMinimumWidth(50);
    // The stretch factor 1 gives this label the space the others leave. Unlike the permanent
    // widgets it is covered while the status bar shows a temporary message.
    statusBar()->addWidget(m_errorLabel, 1);
    m_stateLabel = makeLabel(0);
    m_stateLabel->setText(QStringLiteral("Stopped"));
    connect(&cTracerManager::instance(), &cTracerManager::newText, this,
            [this](const cTracerManager::Info& i_info) {
                // The connection is direct, so this runs in the thread that writes the trace and
                // must not touch widgets. Filtering here keeps other tracers from posting calls to
                // the GUI thread.
                if (i_info.tracer != QLatin1String("Orvellane/cerr"))
                    return;
                // Any thread may trace; the label is the GUI thread's.
                const QString text = i_info.text;
                // The text is captured by value, because i_info is a reference that need not
                // outlive the signal when the call is queued. In the GUI thread the call runs at
                // once, from other threads it goes through the event loop, and with the window as
                // context it is dropped if the window is gone by then.
                QMetaObject::invokeMethod(this, [this, text] { showLastError(text); }, Qt::AutoConnection);
            },
            Qt::DirectConnection);

    // 9.
    shell.createMenus();
    // Null if the shell has no such menu; addRecentFile() and removeRecentFile() then do nothing,
    // so no recent paths are stored either.
    m_recentFilesMenu = shell.getMenu(QStringLiteral("&File/Recent Files"));
    wireActions();
    for (const char* name : {"actionProgramPause", "actionStationStep"})
        if (QAction* action = shell.getAction(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, [this, action](bool i_checked) {
                // For a checkable action, only the trigger that unchecks it counts as asking for a
                // pause. A plain action counts each time.
                if (!action->isCheckable() || !i_checked)
                    m_pauseAsked = true;
            });

    // 10. A dock shows when its action is offered at all.
    const struct
    {
        // The table is used twice: here with the action's visibility, and in step 15 with its
        // checked state. The second pass overrides the first, so a dock ends up shown only if its
        // action is checked, until step 16 restores the stored settings.
        QDockWidget* dock;
        const char* action;
    } docks[] = {
        {m_ui->logWindowDockWidget, "actionLogWindow"},
        {m_ui->dataFlowDockWidget, "actionDataflowNavigator"},
        {m_ui->parameterDockWidget, "actionStationParameter"},
        {m_ui->stationFactoryDockWidget, "actionStationFactory"},
        {m_ui->performanceDockWidget, "actionSystemInformation"},
        {m_ui->tracerDockWidget, "actionTracerConfiguration"},
        {m_ui->auditDockWidget, "actionAuditOverview"},
    };
    for (const auto& row : docks)
        if (QAction* action = shell.getAction(QString::fromLatin1(row.action)))
            row.dock->setVisible(action->isVisible());

    // 11. The speed toolbar.
    const bool showSpeed = setting<bool>(QStringLiteral("globals/GUI/showDataflowSpeed"), true);
    // The box exists in either case. Without the toolbar it stays a hidden child of the window, so
    // m_speedBox may be used without a null test.
    m_speedBox->setVisible(showSpeed);
    if (showSpeed) {
        auto* toolbar = new QToolBar(QStringLiteral("Data Flow Speed"), this);
        // QMainWindow::saveState() and restoreState() recognise toolbars and docks by their object
        // name, so changing this name loses the stored position.
        toolbar->setObjectName(QStringLiteral("Data Flow Speed"));
        shell.registerToolbar(QStringLiteral("Data Flow Speed"), toolbar);
        toolbar->addWidget(m_speedBox);
        toolbar->setVisible(true);
        addToolBar(Qt::TopToolBarArea, toolbar);
    }

    // 12.
    for (QToolBar* toolbar : shell.getToolbars())
        shell.connectAction(QStringLiteral("actionToolBar"), toolbar, SIGNAL(triggered(bool)),
                            SLOT(setVisible(bool)), true);

    // 13.
    buildNavigatorToolbar();

    // 14. The first eleven stored recent files, the first on top.
    const QStringList recent = QSettings().value(QStringLiteral("RecentFiles")).toStringList();
    // Goes backwards because addRecentFile() puts each path on top: stored a, b, c are added as c,
    // b, a and end as a, b, c. Index 10 is the eleventh entry; an empty list starts at -1 and adds
    // nothing. The list is read beforehand because each addRecentFile() call overwrites the stored
    // one.
    for (int i = qMin(recent.size() - 1, 10); i >= 0; --i)
        addRecentFile(recent.at(i));

    // 15.
    for (const auto& row : docks)
        if (QAction* action = shell.getAction(QString::fromLatin1(row.action)))
            row.dock->setVisible(action->isChecked());

    // 16.
    setWindowOpacity(0.0);
    {
        // The inner block ends the life of this QSettings before the window is shown.
        QSettings settings;
        shell.restoreSettings(settings);
    }

    // 17.
    switch (setting<int>(QStringLiteral("globals/GUI/showApp"), 1)) {
    // A missing entry counts as 1 and, like any number not listed, ends in a plain show(). The
    // opacity is still the zero set in step 16, so showing the window here does not yet make its
    // contents visible where the platform supports opacity.
    case 0: hide(); break;
    case 2: showMinimized(); break;
    case 3: showMaximized(); break;
    case 4: showFullScreen(); break;
    default: show(); break;
    }

    // 18. Dock separators.
    setStyleSheet(QStringLiteral("QMainWindow::separator { background-image: url(:/Resources/densepattern.png); "
                                 "background-repeat: repeat-xy; } "
                                 "QMainWindow::separator:hover { background: %1; }")
                      .arg(palette().color(QPalette::Highlight).name()));

    // The tutorial gallery opens its graphs as this window's project; the
    // catalogue's "Help" opens the type's documentation.
    cTutorialGallery::setProjectOpener([this](const QString& i_file) { return openProject(i_file); });
    orvellane::setStationHelpHandler(&OrvellaneWidget::showStationHelp);
}

// Has an effect only if it is set before init() reaches the recent files dialog. An empty runner
// brings back the plain exec().
void OrvellaneWidget::setRecentDialogRunner(DialogRunner i_runner)
{
    recentDialogRunner() = std::move(i_runner);
}

OrvellaneWidget::~OrvellaneWidget()
{
    // The performance dialog is a process-wide singleton: it is handed back,
    // not deleted with its window.
    cPerformanceDialog* performance = cPerformanceDialog::instance();
    // init() makes the dialog a child of this window. As a child it would be deleted by the
    // QObject destructor, and the singleton's pointer would be left dangling. If init() never ran,
    // the parent is a different one and the dialog is left alone.
    if (performance->parent() == this)
        performance->setParent(nullptr, Qt::Window);
    // The opener set in the constructor captures this window, so it must be replaced before the
    // window is gone.
    cTutorialGallery::setProjectOpener(cTutorialGallery::ProjectOpener());
    // This frees just the structure with the pointers. The widgets are children of the window and
    // are deleted with it afterwards.
    delete m_ui;
}

void OrvellaneWidget::wireActions()
{
    cMainWindow& shell = cMainWindow::instance();
    cProjectManager* manager = &cProjectManager::instance();
    const struct
    {
        // The signal belongs to the action and the slot to the receiver. Both are plain text from
        // the SIGNAL and SLOT macros, matched at run time, so a renamed slot still compiles but
        // its action no longer works. The texts must follow any change of a slot's name or
        // parameters.
        const char* action;
        QObject* receiver;
        const char* signal;
        const char* slot;
        bool checkable;
    } rows[] = {
        {"actionExit", this, SIGNAL(triggered()), SLOT(close()), false},
        {"actionStatusBar", statusBar(), SIGNAL(triggered(bool)), SLOT(setVisible(bool)), true},
        {"actionLogWindow", m_ui->logWindowDockWidget, SIGNAL(triggered(bool)), SLOT(setVisible(bool)), true},
        {"actionTracerConfiguration", m_ui->tracerDockWidget, SIGNAL(triggered(bool)), SLOT(setVisible(bool)), true},
        {"actionAuditOverview", m_ui->auditDockWidget, SIGNAL(triggered(bool)), SLOT(setVisible(bool)), true},
        {"actionDataflowNavigator", m_ui->dataFlowDockWidget, SIGNAL(triggered(bool)), SLOT(setVisible(bool)),
         true},
        {"actionStationParameter", m_ui->parameterDockWidget, SIGNAL(triggered(bool)), SLOT(setVisible(bool)),
         true},
        {"actionStationFactory", m_ui->stationFactoryDockWidget, SIGNAL(triggered(bool)), SLOT(setVisible(bool)),
         true},
        {"actionSystemInformation", m_ui->performanceDockWidget, SIGNAL(triggered(bool)), SLOT(setVisible(bool)),
         true},
        {"actionCascadeWindows", &shell, SIGNAL(triggered()), SLOT(cascadeSubWindows()), false},
        {"actionTileWindows", &shell, SIGNAL(triggered()), SLOT(tileSubWindows()), false},
        {"actionCloseAll", &shell, SIGNAL(triggered()), SLOT(closeAllSubWindows()), false},
        {"actionCloseCurrent", &shell, SIGNAL(triggered()), SLOT(closeActiveSubWindow()), false},
        {"actionOpenProject", this, SIGNAL(triggered()), SLOT(openProject()), false},
        {"actionAddSubGraph", this, SIGNAL(triggered()), SLOT(addSubGraph()), false},
        {"actionEmptyProject", this, SIGNAL(triggered()), SLOT(newProject()), false},
        {"actionSaveProject", this, SIGNAL(triggered()), SLOT(saveProject()), false},
        {"actionSaveProjectInMultipleFiles", this, SIGNAL(triggered()), SLOT(saveProjectInMultipleFiles()), false},
        {"actionSaveProjectAs", this, SIGNAL(triggered()), SLOT(saveProjectAs()), false},
        {"actionReloadProject", manager, SIGNAL(triggered()), SLOT(reloadProject()), false},
        {"actionCheckStationDoc", manager, SIGNAL(triggered()), SLOT(checkStationDoc()), false},
        {"actionDataflowLayout", m_ui->dataFlowNavigator, SIGNAL(triggered()), SLOT(showGraphLayout()), false},
        {"actionPluginManager", this, SIGNAL(triggered()), SLOT(openPluginManager()), false},
        {"actionTutorialGallery", this, SIGNAL(triggered(bool)), SLOT(showTutorialGallery(bool)), true},
        {"actionIncludeDependencies", this, SIGNAL(triggered(bool)), SLOT(showIncludeDependencies(bool)), true},
        {"actionWindowsStyle", this, SIGNAL(triggered()), SLOT(switch2WindowsStyle()), true},
        {"actionWindowsXPStyle", this, SIGNAL(triggered()), SLOT(switch2WindowsXPStyle()), true},
        {"actionVistaStyle", this, SIGNAL(triggered()), SLOT(switch2VistaStyle()), true},
        {"actionFusionStyle", this, SIGNAL(triggered()), SLOT(switch2FusionStyle()), true},
        {"actionStationParameterDialog", this, SIGNAL(triggered()), SLOT(showStationParamDialog()), false},
        {"actionOpenTempFile", this, SIGNAL(triggered()), SLOT(openTempFile()), false},
        {"actionResetSettings", this, SIGNAL(triggered()), SLOT(resetSettings()), false},
        {"actionAbout", this, SIGNAL(triggered()), SLOT(showAbout()), false},
        {"actionTipOfDay", this, SIGNAL(triggered()), SLOT(showTipOfDay()), false},
        {"actionHelpInfo", this, SIGNAL(triggered()), SLOT(helpInfo()), false},
        {"actionLoadViewSet", this, SIGNAL(triggered()), SLOT(actionLoadViewSet()), false},
        {"actionSaveViewSet", this, SIGNAL(triggered()), SLOT(actionSaveViewSet()), false},
        {"actionPlayerFilename", this, SIGNAL(triggered()), SLOT(selectFileName()), false},
        {"actionCheckUpdate", &m_updateChecker, SIGNAL(triggered()), SLOT(checkForUpdates()), false},
        {"actionStartRecording", this, SIGNAL(triggered(bool)), SLOT(toggleRecording(bool)), true},
        {"actionRecorderFilename", this, SIGNAL(triggered()), SLOT(selectRecorderFilename()), false},
    };
    for (const auto& row : rows) {
        // The shell traces an unknown name once; its row is left out.
        if (!shell.getAction(QString::fromLatin1(row.action)))
            continue;
        shell.connectAction(QString::fromLatin1(row.action), row.receiver, row.signal, row.slot, row.checkable);
    }

    // The recording events and the transport actions the shell offers.
    connectTransportActions();

    // The slot runs each time the menu is about to open, before it is drawn.
    if (QMenu* view = shell.getMenu(QStringLiteral("&View")))
        connect(view, &QMenu::aboutToShow, this, &OrvellaneWidget::updateMenus);
}

// Turns a type name with slashes into nested menus, one level per call. For "math/filter/Low" the
// first call finds or makes "math", the second "filter" inside it, and the third adds the entry
// "Low". i_fullName is passed down unchanged, since createStation() needs the whole name.
void OrvellaneWidget::addStationMenuEntry(QMenu* i_menu, const QString& i_path, const QString& i_fullName)
{
    const int slash = i_path.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        QAction* action = i_menu->addAction(i_path);
        action->setObjectName(i_fullName);
        // triggered() carries no name, so each entry has a mapper of its own that passes the full
        // type name on to createStation().
        auto* mapper = new QSignalMapper(this);
        connect(action, SIGNAL(triggered()), mapper, SLOT(map()));
        mapper->setMapping(action, i_fullName);
        connect(mapper, SIGNAL(mapped(const QString&)), m_ui->dataFlowNavigator, SLOT(createStation(const QString&)));
        return;
    }
    const QString first = i_path.left(slash);
    QMenu* sub = nullptr;
    // The search goes by object name, not by title, and looks at direct children only, so a
    // "filter" under "math" is not mistaken for one under another menu.
    for (QMenu* child : i_menu->findChildren<QMenu*>(first, Qt::FindDirectChildrenOnly))
        if (child->parent() == i_menu) {
            sub = child;
            break;
        }
    if (!sub) {
        sub = i_menu->addMenu(first);
        // addMenu() sets only the title. Without the object name the search above would find
        // nothing, and each type would open a new submenu of the same name.
        sub->setObjectName(first);
    }
    addStationMenuEntry(sub, i_path.mid(slash + 1), i_fullName);
}

void OrvellaneWidget::buildNavigatorToolbar()
{
    cMainWindow& shell = cMainWindow::instance();
    auto* stationMenu = new QMenu(this);
    QStringList types = getVisibleStationTypes();
    // Sorting puts the entries of each menu in order. The comparison is case-sensitive, so capital
    // letters come before small ones.
    types.sort();
    for (const QString& type : types)
        addStationMenuEntry(stationMenu, type, type);

    auto* toolbar = new QToolBar(QStringLiteral("Data Flow Navigator"), m_ui->dataFlowDockWidget);
    toolbar->setObjectName(QStringLiteral("Data Flow Navigator"));
    // The constructor connects actionToolBar to the registered toolbars before it calls this
    // method, so that loop does not reach this one. The toolbar still appears in
    // createPopupMenu(), which asks the shell again each time.
    shell.registerToolbar(QStringLiteral("Data Flow Navigator"), toolbar);
    toolbar->setIconSize(QSize(16, 16));
    m_ui->dataFlowDockWidgeContentLayout2->insertWidget(0, toolbar);

    if (QAction* empty = shell.getAction(QStringLiteral("actionEmptyProject")))
        toolbar->addAction(empty);

    m_addStationButton = new QToolButton(toolbar);
    m_addStationButton->setIcon(QIcon(QStringLiteral(":/Resources/01_Add_Plus.png")));
    m_addStationButton->setToolTip(QStringLiteral("Adds a new station to the current graph"));
    // The button has no action of its own, so a plain click opens the menu without delay.
    m_addStationButton->setPopupMode(QToolButton::InstantPopup);
    m_addStationButton->setMenu(stationMenu);
    toolbar->addWidget(m_addStationButton);

    auto* performance = new QAction(QIcon(QStringLiteral(":/Resources/stopwatch.png")), QString(), this);
    performance->setObjectName(QStringLiteral("performanceToggle"));
    performance->setToolTip(QStringLiteral("Toggles the display of performance values"));
    performance->setCheckable(true);
    performance->setChecked(setting<bool>(QStringLiteral("globals/GUI/showPerformance"), false));
    // An entry that says false still shows the button, only unchecked; without an entry it is
    // hidden.
    performance->setVisible(settingExists(QStringLiteral("globals/GUI/showPerformance")));
    // triggered() is emitted for the user's click and not by setChecked(), so the start value set
    // above does not call the slot.
    connect(performance, &QAction::triggered, this, &OrvellaneWidget::showPerfButtonTriggered);
    toolbar->addSeparator();
    toolbar->addAction(performance);
}

// QMainWindow calls this for its context menu and hands the menu to the caller, who has to delete
// it. This override lists the toolbars registered with the shell, including the one inside the
// navigator dock, and finds docks at any depth below the main window. A heading without entries is
// left out.
QMenu* OrvellaneWidget::createPopupMenu()
{
    cMainWindow& shell = cMainWindow::instance();
    auto* menu = new QMenu(this);
    const QList<QToolBar*> toolbars = shell.getToolbars();
    if (!toolbars.isEmpty()) {
        menu->addSection(QStringLiteral("Toolbars"));
        for (QToolBar* toolbar : toolbars)
            menu->addAction(toolbar->toggleViewAction());
    }
    QList<QDockWidget*> docks;
    if (QMainWindow* window = shell.getMainWindow())
        docks = window->findChildren<QDockWidget*>();
    if (!docks.isEmpty()) {
        menu->addSection(QStringLiteral("Dock Widgets"));
        for (QDockWidget* dock : docks)
            menu->addAction(dock->toggleViewAction());
    }
    return menu;
}

// ---------------------------------------------------------------------------
// Projects

void OrvellaneWidget::storeSubState()
{
    QSettings project(projectSettingsFilename(), QSettings::IniFormat);
    // The 0 is the version of the layout. restoreState() refuses a layout saved under another
    // version, so writeAllSettings() must use the same number for this key.
    project.setValue(QStringLiteral("subState"), m_ui->subMainWidget->saveState(0));
}

void OrvellaneWidget::restoreSubState()
{
    QSettings project(projectSettingsFilename(), QSettings::IniFormat);
    // A project without a stored layout gives an empty byte array here.
    cMainWindow::restoreWindowState(m_ui->subMainWidget, project.value(QStringLiteral("subState")).toByteArray());
}

void OrvellaneWidget::newProject()
{
    // The layout is stored before the manager replaces the project. The new project is connected
    // to the window in newProjectCreated(), which the manager's projectCreated signal calls.
    storeSubState();
    cProjectManager::instance().newProject(QString());
}

void OrvellaneWidget::newProjectCreated(cProject* i_project, bool i_empty)
{
    // These signals belong to the project object, so they have to be connected anew for each
    // project; the old connections end with the old object.
    connect(i_project, &cProject::changedSignal, this, &OrvellaneWidget::projectChanged);
    // Keeps the name in the window title current, also when openProject() gives the project its
    // configured name after loading.
    connect(i_project, &cDfpNode::nameChanged, this,
            [](const QString&, const QString& i_newName) { QGuiApplication::setApplicationDisplayName(i_newName); });
    QGuiApplication::setApplicationDisplayName(i_empty ? QString() : i_project->getName());
    setWindowModified(false);
}

void OrvellaneWidget::openProject()
{
    // A null name leaves the choice of file to the action's node or, failing that, to the file
    // dialog.
    openProject(QString());
}

bool OrvellaneWidget::openProject(QString i_name)
{
    // The file comes from the action's "graph" entry if there is one, else from i_name, else from
    // a dialog. The result is true only if the manager has opened it; a cancelled save question, a
    // cancelled dialog, a missing file and a failed load all give false.
    storeSubState();
    cProjectManager* manager = &cProjectManager::instance();
    if (manager->hasChanged() && !manager->askToSave())
        return false;
    // Set after the early return above. From here to the end there is no other way out, so the
    // cursor and the settings group are always put back; a new return in between would have to do
    // both.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);

    QString file = i_name;
    QString filter = QStringLiteral("Graph Files (*.cgraph)");
    QString projectName;
    bool hasName = false;
    bool start = false;
    const cObj* params = nullptr;
    // When a recent file was chosen, the sender is still its action, but that carries a path
    // string and no node, so i_name stands.
    if (const cObj* node = actionNode(sender())) {
        nodeValue(node, QStringLiteral("filter"), filter);
        QString graph;
        if (nodeValue(node, QStringLiteral("graph"), graph))
            file = graphFilename(graph);
        nodeValue(node, QStringLiteral("play"), start);
        // Keeps a missing name, which leaves the project its own, apart from an empty one, which
        // is set.
        hasName = nodeValue(node, QStringLiteral("name"), projectName);
        cObj* param = node->getSubObject(QStringLiteral("param"));
        // Points into the action's node and is not a copy. It stays null if the configuration has
        // no parameters.
        if (param && param->isValid())
            params = param;
    }

    QSettings settings;
    settings.beginGroup(QStringLiteral("RootProject"));
    if (file.isEmpty()) {
        cPrompt::OverrideCursorPause pause;
        cPrompt::OpenFileRequest request;
        request.title = QStringLiteral("Open file");
        request.directory = settings.value(QStringLiteral("openprojectdir")).toString();
        request.filter = filter;
        request.parent = this;
        file = cPrompt::getOpenFileName(request);
    }
    bool opened = false;
    if (!file.isEmpty()) {
        // Remembered separately so that the message below can tell a missing file from one that
        // failed to load. openProject() of the manager is not called for a missing file.
        const bool exists = QFileInfo::exists(file);
        if (exists && manager->openProject(file, params)) {
            opened = true;
            addRecentFile(file);
            if (start)
                manager->getProject()->startProject(1);
            if (hasName)
                manager->getProject()->setName(projectName);
        } else {
            // The open project stays; the user is told why the file is not.
            const QString text = exists ? QStringLiteral("File could not be opened: ") + manager->getOpenError()
                                        : QStringLiteral("File could not be found: ") + file;
            cTracer::cerr << text;
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            removeRecentFile(file);
            const cPrompt::OverrideCursorPause pause;
            cPrompt::ask(cPrompt::EIcon::Warning, QStringLiteral("Open file"), text, cPrompt::Ok);
        }
        // The whole file name is stored, not just its folder, and the next dialog gets it as its
        // start directory.
        settings.setValue(QStringLiteral("openprojectdir"), file);
    }
    settings.endGroup();

    QGuiApplication::restoreOverrideCursor();
    // Runs after a cancelled or failed opening too, not just after a successful one.
    restoreSubState();
    return opened;
}

void OrvellaneWidget::showLastError(const QString& i_text)
{
    if (!m_errorLabel)
        return;
    // The label has room for one line, so only the first line of the message goes there; the
    // tooltip keeps the whole text.
    const QString line = i_text.section(QLatin1Char('\n'), 0, 0).trimmed();
    m_errorLabel->setToolTip(i_text);
    const QFontMetrics metrics(m_errorLabel->font());
    // Before the layout is done the label can be very narrow, hence the floor: a width of 50 is
    // treated as 200, a width of 600 is used as it is. The text is cut when it is set and not
    // again when the window is resized.
    m_errorLabel->setText(metrics.elidedText(line, Qt::ElideRight, qMax(m_errorLabel->width(), 200)));
}

void OrvellaneWidget::openRecentFile()
{
    // The path is taken from the data, because the visible text has "&" and the entry's number in
    // front of it.
    if (auto* action = qobject_cast<QAction*>(sender()))
        openProject(action->data().toString());
}

void OrvellaneWidget::itemDoubleClicked(QListWidgetItem* i_item)
{
    // The sender is the list that init() puts directly into its dialog, so its parent is the
    // dialog to close. A direct call has no sender and just opens the file.
    QObject* origin = sender();
    openProject(i_item->text());
    if (origin)
        if (auto* dialog = qobject_cast<QDialog*>(origin->parent()))
            dialog->accept();
}

// The list lives in the data of the menu's actions. Each change reads it out, rebuilds all entries
// so that their numbers run from 1 again, and stores it at once. The cut to eleven entries is made
// by the constructor, not here.
void OrvellaneWidget::addRecentFile(const QString& i_path)
{
    if (!m_recentFilesMenu)
        return;
    QStringList paths;
    for (QAction* action : m_recentFilesMenu->actions()) {
        paths.append(action->data().toString());
        m_recentFilesMenu->removeAction(action);
        // This can run inside the triggered() signal of one of these very actions, by way of
        // openRecentFile() and openProject(). Deleting it at once would destroy the sender while
        // it is still emitting.
        action->deleteLater();
    }
    // A known path moves to the top instead of appearing twice: a, b, c with b added becomes b, a,
    // c.
    paths.removeAll(i_path);
    // Tests for null and not for empty; a null path adds nothing and merely renumbers the entries.
    if (!i_path.isNull())
        paths.prepend(i_path);
    for (int i = 0; i < paths.size(); ++i) {
        // The path is filled in last, so a "%1" within it is not taken for a place marker.
        QAction* action = m_recentFilesMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(paths.at(i)));
        action->setData(paths.at(i));
        connect(action, SIGNAL(triggered()), this, SLOT(openRecentFile()));
    }
    QSettings().setValue(QStringLiteral("RecentFiles"), paths);
}

// Rebuilds the menu in the same way as addRecentFile(). openProject() calls it for a file that
// could not be opened, often from that file's own action, so deleteLater() is needed here as well.
void OrvellaneWidget::removeRecentFile(const QString& i_path)
{
    if (!m_recentFilesMenu)
        return;
    QStringList paths;
    for (QAction* action : m_recentFilesMenu->actions()) {
        paths.append(action->data().toString());
        m_recentFilesMenu->removeAction(action);
        action->deleteLater();
    }
    paths.removeAll(i_path);
    for (int i = 0; i < paths.size(); ++i) {
        QAction* action = m_recentFilesMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(paths.at(i)));
        action->setData(paths.at(i));
        connect(action, SIGNAL(triggered()), this, SLOT(openRecentFile()));
    }
    QSettings().setValue(QStringLiteral("RecentFiles"), paths);
}

void OrvellaneWidget::addSubGraph()
{
    QString file;
    QString name;
    if (const cObj* node = actionNode(sender())) {
        nodeValue(node, QStringLiteral("filename"), file);
        nodeValue(node, QStringLiteral("name"), name);
        // Looks for this very ending, where graphFilename() accepts any extension: "mix.v2"
        // becomes "mix.v2.cgraph" here but would stay as it is there.
        if (!file.endsWith(QStringLiteral(".cgraph"), Qt::CaseInsensitive))
            file += QStringLiteral(".cgraph");
    }
    file = cFileSystem::getRuntimeFilename(file, QStringLiteral("graphs"));
    // If no file was found, nothing is emitted and the current graph stays as it is.
    if (!file.isEmpty())
        emit createGraphFromFile(file, name);
}

void OrvellaneWidget::saveProject()
{
    // Passed in empty for the manager to fill; if it is still empty afterwards, nothing goes into
    // the recent list.
    QString path;
    cProjectManager::instance().saveProject(path, false);
    if (!path.isEmpty())
        addRecentFile(path);
}

void OrvellaneWidget::saveProjectAs()
{
    QString path;
    cProjectManager::instance().saveProject(path, true);
    if (!path.isEmpty())
        addRecentFile(path);
}

void OrvellaneWidget::saveProjectInMultipleFiles()
{
    cProject* project = cProjectManager::instance().getProject();
    if (!project)
        return;
    // The user is asked only if the project has no file yet; otherwise its present file is written
    // again. Cancelling the dialog leaves everything as it was.
    QString file = project->getFilename();
    if (file.isEmpty()) {
        cPrompt::SaveFileRequest request;
        request.title = QStringLiteral("Save Project");
        request.directory = cFileSystem::getUserGraphsPath();
        request.filter = QStringLiteral("Graph Files (*.cgraph)");
        request.parent = this;
        file = cPrompt::getSaveFileName(request);
        if (file.isEmpty())
            return;
    }
    if (project->writeGraph(file, true, true, true)) {
        // Reset only after a successful write, so that a project that could not be written still
        // counts as changed and the close still asks.
        project->resetChanged();
        addRecentFile(file);
    }
}

void OrvellaneWidget::closeEvent(QCloseEvent* i_event)
{
    // One stop request per close: until the project has stopped, further
    // close requests are refused; the stop itself closes the window again.
    if (m_closeAfterStop) {
        i_event->ignore();
        return;
    }
    cProjectManager* manager = &cProjectManager::instance();
    cProject* project = manager->getProject();
    if (project && project->isPlaying()) {
        // Must be set before the stop. If projectStopped is emitted within stopProject(),
        // closeAfterStop() would otherwise find the flag false and the window would stay open.
        m_closeAfterStop = true;
        project->stopProject(EStopReasons(StopReasonNone));
        i_event->ignore();
        return;
    }
    if (!manager->hasChanged() || manager->askToSave()) {
        cReg::instance().sendApplicationClosed();
        // The settings are written while the project still exists; removing it comes last. If the
        // user cancels the save question, none of this happens and the window stays.
        writeAllSettings();
        manager->removeProject();
        i_event->accept();
        return;
    }
    i_event->ignore();
}

// Connected to each stop of the project, so an ordinary stop has to end at this test.
void OrvellaneWidget::closeAfterStop()
{
    if (!m_closeAfterStop)
        return;
    // Cleared first, since closeEvent() refuses every request while the flag is set.
    m_closeAfterStop = false;
    // closeEvent() removes the project, which must not happen while the project's own stop signal
    // is still being delivered. The zero timer puts the close off until control is back in the
    // event loop.
    QTimer::singleShot(0, this, &QWidget::close);
}

// ---------------------------------------------------------------------------
// Settings

bool OrvellaneWidget::writeAllSettings(const QString& i_fileName)
{
    cMainWindow& shell = cMainWindow::instance();
    QSettings* user = nullptr;
    QSettings* project = nullptr;
    if (!i_fileName.isEmpty()) {
        // With a file name, both pointers share one object and everything goes into that file.
        // Without one, the window's layout goes to the user's settings and the inner layout to the
        // project's file. Comparing the pointers later decides what is written and prevents a
        // double delete.
        user = project = new QSettings(i_fileName, QSettings::IniFormat);
    } else {
        user = new QSettings;
        project = new QSettings(projectSettingsFilename(), QSettings::IniFormat);
    }

    user->beginGroup(QStringLiteral("MainWindow"));
    user->setValue(QStringLiteral("geometry"), saveGeometry());
    user->setValue(QStringLiteral("state"), saveState(0));
    const QStyle* base = style();
    // A proxy style would be stored under its own class name, so the style it wraps is looked up
    // instead.
    if (auto* proxy = qobject_cast<const QProxyStyle*>(base))
        if (proxy->baseStyle())
            base = proxy->baseStyle();
    user->setValue(QStringLiteral("style"), QString::fromLatin1(base->metaObject()->className()));
    for (const char* name : {"actionLogWindow", "actionTracerConfiguration", "actionAuditOverview",
                             "actionDataflowNavigator", "actionStationParameter", "actionStationFactory",
                             "actionSystemInformation"}) {
        QAction* action = shell.getAction(QString::fromLatin1(name));
        // An action the shell does not offer is stored as unchecked.
        user->setValue(QString::fromLatin1(name), action && action->isChecked());
    }
    // The group must end before the inner layout is written. When both pointers are the same
    // object, the key would otherwise become "MainWindow/subState", and restoreSubState() reads it
    // from the top level.
    user->endGroup();

    project->setValue(QStringLiteral("subState"), m_ui->subMainWidget->saveState(0));

    shell.writeSettings(*project);
    bool written = true;
    if (user != project) {
        // The global settings are left out of a file named by the caller.
        shell.writeGlobalSettings(*user);
        // QSettings writes late, so a failed write shows in status() only after sync().
        project->sync();
        written = project->status() == QSettings::NoError;
        delete project;
    }
    user->sync();
    // The project's result is carried along, so one failed store is enough to report false.
    written = user->status() == QSettings::NoError && written;
    delete user;
    return written;
}

void OrvellaneWidget::loadViewSetByName(const QString& i_name)
{
    // The folders are searched in the order of the runtime list and the first match wins, so a
    // view set in an earlier folder hides one of the same name further on. A name that is not
    // found changes nothing.
    for (const QDir& runtime : cReg::instance().getRuntimeList()) {
        QDir viewsets(runtime.filePath(QStringLiteral("viewsets")));
        if (!viewsets.exists())
            continue;
        for (const QString& file : viewsets.entryList(QStringList{QStringLiteral("*.ini")}, QDir::Files,
                                                      QDir::Name)) {
            if (QString(file).remove(QStringLiteral(".ini")) != i_name)
                continue;
            QSettings settings(viewsets.absoluteFilePath(file), QSettings::IniFormat);
            cMainWindow::instance().restoreSettings(settings);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Start-up

QString OrvellaneWidget::findBackup() const
{
    // Backups are per process; one whose process still runs belongs to
    // another instance.
    const QString own = cProject::getAutosaveFilename();
    const QFileInfo ownInfo(own);
    const QString name = ownInfo.fileName();
    // Everything up to and including the last underscore is common to all instances. If the own
    // name were "save_120.cgraph", the prefix would be "save_" and the number behind it the
    // process.
    const QString prefix = name.left(name.lastIndexOf(QLatin1Char('_')) + 1);
    QDir folder = ownInfo.absoluteDir();
    // Sorted by time, newest first, so the first candidate that passes the tests is the latest
    // backup.
    const QFileInfoList candidates =
        folder.entryInfoList(QStringList{prefix + QStringLiteral("*.cgraph")}, QDir::Files, QDir::Time);
    for (const QFileInfo& candidate : candidates) {
        if (candidate.absoluteFilePath() == ownInfo.absoluteFilePath())
            continue;
        bool ok = false;
        const QString pidText = candidate.completeBaseName().mid(prefix.size());
        const qint64 pid = pidText.toLongLong(&ok);
        // Besides names without a number this keeps out 0 and negative values, which kill() would
        // take for process groups.
        if (!ok || pid <= 0)
            continue;
        // Signal 0 delivers nothing and only checks whether the process exists. EPERM means that
        // it exists but belongs to another user, so that backup is still in use as well.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)
            continue;
        return candidate.absoluteFilePath();
    }
    return QString();
}

void OrvellaneWidget::init()
{
    cMainWindow::instance().init();

    cPerformanceDialog* performance = cPerformanceDialog::instance();
    // Qt::Window keeps the dialog a window of its own although it is now a child. The destructor
    // undoes this.
    performance->setParent(this, Qt::Window);

    cProjectManager* manager = &cProjectManager::instance();
    // These connections must stand before newProject() below, or the window would miss
    // projectCreated for the first project. Slots run in the order of their connection, so
    // projectStopped() is through before closeAfterStop() is called.
    connect(manager, &cProjectManager::projectStarted, this, &OrvellaneWidget::projectStarted);
    connect(manager, &cProjectManager::projectStopped, this, &OrvellaneWidget::projectStopped);
    connect(manager, &cProjectManager::dataSourceCountChanged, this, &OrvellaneWidget::dataSourceCountChanged);
    connect(manager, &cProjectManager::projectCreated, this, &OrvellaneWidget::newProjectCreated);
    // A close that waited for the stop goes on once the stop is through.
    connect(manager, &cProjectManager::projectStopped, this, &OrvellaneWidget::closeAfterStop);

    // 4. A backup of an instance that did not end.
    QString backup = findBackup();
    bool openBackup = false;
    if (!backup.isEmpty()) {
        cPrompt::OverrideCursorPause pause;
        openBackup = cPrompt::ask(cPrompt::EIcon::Information, QString(),
                                  QStringLiteral("A backup file has been found. Do you want to load this file?"),
                                  cPrompt::Yes | cPrompt::No)
            == cPrompt::Yes;
        // A refused backup is deleted, so the next start does not ask about it again.
        if (!openBackup) {
            QFile::remove(backup);
            backup.clear();
        }
    }

    cObj* autostart = cReg::instance().getData(QStringLiteral("autostart"));
    const bool hasAutostart = autostart && autostart->isValid() && autostart->isMap();

    // 5.-8.
    manager->newProject(QString());
    bool autostartActive = false;
    // A backup the user wants takes precedence over the autostart. It goes straight to the manager
    // and not through openProject(), so its name enters neither the recent list nor the stored
    // directory.
    if (openBackup) {
        manager->openProject(backup, nullptr);
        QFile::remove(backup);
        restoreSubState();
    } else if (hasAutostart) {
        autostartActive = manager->tryAutostart();
        // tryAutostart opens, names and plays the graph; a failed one leaves
        // the empty project.
        restoreSubState();
    }
    (void)autostartActive;

    // 9. The installation page once, never over an autostart.
    {
        QSettings settings;
        settings.beginGroup(QStringLiteral("InitApp"));
        const bool justOpened = settings.value(QStringLiteral("justOpened"), false).toBool();
        // On the first start "justOpened" is missing and counts as false, so the page opens if one
        // is configured. What matters is that an autostart is configured, not that it succeeded.
        if (setting<bool>(QStringLiteral("globals/GUI/thanksInstall"), true) && !justOpened && !hasAutostart) {
            const QString page = setting<QString>(QStringLiteral("globals/web/installSuccess"), QString());
            if (!page.isEmpty())
                QDesktopServices::openUrl(QUrl(page));
        }
        // Set whether or not a page was shown, so a first start with an autostart also uses up the
        // one occasion.
        settings.setValue(QStringLiteral("justOpened"), true);
        settings.endGroup();
    }

    // 10.
    if (m_recentFilesMenu && !m_recentFilesMenu->actions().isEmpty() && orvellane::startupValues().recentDialog) {
        QDialog dialog(this);
        dialog.setWindowTitle(QStringLiteral("Recent files"));
        auto* layout = new QHBoxLayout(&dialog);
        auto* list = new QListWidget(&dialog);
        // The entries show the bare path, because itemDoubleClicked() opens the item's text as the
        // file name.
        for (QAction* action : m_recentFilesMenu->actions())
            list->addItem(action->data().toString());
        // The column's size hint comes from its entries, so the width can be fixed only after the
        // list has been filled.
        list->setFixedWidth(list->sizeHintForColumn(0) + 5);
        layout->addWidget(list);
        connect(list, &QListWidget::itemDoubleClicked, this, &OrvellaneWidget::itemDoubleClicked);
        if (recentDialogRunner())
            recentDialogRunner()(dialog);
        else
            dialog.exec();
    }

    // 11.-12. Made with the menu flag false: each shows only while the user
    // has not switched it off.
    if (setting<bool>(QStringLiteral("globals/showTipOfDay"), false))
        showTipOfDay();
    if (setting<bool>(QStringLiteral("globals/showTutorialGallery"), false))
        m_tutorialGallery = new cTutorialGallery(false, this);

    // 13.
    if (hasAutostart) {
        QString viewset;
        // Applied last, so the view set overrides the layout restored above. It depends on the
        // configuration alone and is loaded even if a backup was opened or the autostart graph
        // failed.
        if (nodeValue(autostart, QStringLiteral("viewset"), viewset) && !viewset.isEmpty())
            loadViewSetByName(viewset);
    }
}
