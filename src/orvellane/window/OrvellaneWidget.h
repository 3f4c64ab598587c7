#pragma once
// The program's main window on viewcore's shell: the form with its docks,
// the speed box, the navigator toolbar with the station menu, the status
// bar, the project commands with the recent files, and the deferred
// initialisation once the registry says the application has started.

#include "dialogs/cUpdateChecker.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>

class QCloseEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QEvent;
class QMimeData;
class QDialog;
class QDoubleSpinBox;
class QLabel;
class QListWidgetItem;
class QMdiSubWindow;
class QMenu;
class QSettings;
class QToolButton;
class Ui_MainWindow;
class cIncludeWidget;
class cObj;
class cProject;
class cDfpNode;
class cEvent;
class cStation;
class cVectorObj;

class OrvellaneWidget : public QMainWindow
{
    Q_OBJECT

public:
    // The one main window, made on first use; null again once main has
    // deleted it (no second window is made then).
    static OrvellaneWidget* instance();

    ~OrvellaneWidget() override;

    QMenu* createPopupMenu() override;

    // Window settings: to the user and the project settings, or to one file.
    // True when every settings file written reports no error once synced.
    bool writeAllSettings(const QString& i_fileName = QString());
    // Applies the first view set of that name in the runtime folders.
    void loadViewSetByName(const QString& i_name);

    void addRecentFile(const QString& i_path);
    void removeRecentFile(const QString& i_path);

    // Adds the station type to the station menu below menu, one submenu per
    // leading '/'-separated part of i_path.
    void addStationMenuEntry(QMenu* i_menu, const QString& i_path, const QString& i_fullName);

    Ui_MainWindow* form() const { return m_ui; }
    QDoubleSpinBox* speedBox() const { return m_speedBox; }
    QMenu* recentFilesMenu() const { return m_recentFilesMenu; }
    QToolButton* addStationButton() const { return m_addStationButton; }
    // The status bar's project state ("Playing", "Paused", "Stopped") and
    // last error line (its tool tip holds the whole text).
    QLabel* projectStateLabel() const { return m_stateLabel; }
    QLabel* lastErrorLabel() const { return m_errorLabel; }
    cUpdateChecker& updateChecker() { return m_updateChecker; }
    QWidget* tutorialGallery() const { return m_tutorialGallery; }

    // Runs the recent-files dialog of the start-up; exec() unless tests put
    // in one that works the dialog without blocking.
    using DialogRunner = std::function<int(QDialog& i_dialog)>;
    static void setRecentDialogRunner(DialogRunner i_runner);

public slots:
    void init();

    void newProject();
    void newProjectCreated(cProject* i_project, bool i_empty);
    // True when the file was opened as the project.
    bool openProject(QString i_name);
    void openProject();
    void openRecentFile();
    void itemDoubleClicked(QListWidgetItem* i_item);
    void addSubGraph();
    void saveProject();
    void saveProjectAs();
    void saveProjectInMultipleFiles();

    // ---- View sets, settings reset, drops and file selection, about box ----
public:
    // A new project holding a player station on the files, with a viewer on
    // each of its outputs that does not carry a map; false when none came.
    bool createPlayerProject(const QStringList& i_files);
    // The play list becomes the files, announced by one change of the node.
    static void replacePlayerFiles(cVectorObj* i_node, const QStringList& i_files);
    // The about box filled in, not shown; the caller owns it.
    QDialog* createAboutDialog();
    // "<name>: a.b.c.d" from the version suffix of the file the path names
    // (links resolved), "<name>: ?.?.?" without one.
    static QString libraryVersionLine(const QString& i_name, const QString& i_path);
    // The restart after a settings reset: this executable with the process's
    // parameters (i_processArguments without its first entry), unchanged,
    // then "--resetsettings".
    static QStringList restartArguments(const QStringList& i_processArguments);

public slots:
    void actionSaveViewSet();
    void actionLoadViewSet();
    void resetSettings();
    void openTempFile();
    void dropEventSlot(const QMimeData* i_data);
    void selectFileName();
    void showAbout();

protected:
    void dragEnterEvent(QDragEnterEvent* i_event) override;
    void dragMoveEvent(QDragMoveEvent* i_event) override;
    void dropEvent(QDropEvent* i_event) override;
    // Sees whether a close asked for by the settings reset was accepted.
    bool event(QEvent* i_event) override;

private:
    // Moves and sizes a graph window into the visible part of its area.
    static void placeInsideArea(QMdiSubWindow* i_sub);
    // A settings reset waits for the window's close; the restart follows
    // only an accepted one.
    bool m_resetPending = false;
    // ---- end view sets ----

signals:
    void createGraphFromFile(QString i_filename, QString i_name);

    // ---- Project state, windows opened on request, styles, station help and
    // the transport actions (OrvellaneWidgetState.cpp, OrvellaneWidgetTransport.cpp)
public:
    // Opens the documentation page of a station class: i_text is a class
    // name as "class <name>" or a registered station type.
    static void showStationHelp(const QString& i_text);
    // The page name showStationHelp opens, "" when i_text names no class.
    static QString stationHelpPage(const QString& i_text);
    // Handlers of the recording events 1003 and 1004.
    void recordingStarted(cEvent* i_event);
    void recordingStopped(cEvent* i_event);

public slots:
    // Opens a new graph window for the node (every call a new one).
    void showGraphWindow(cDfpNode* i_node);
    void updateMenus();
    void projectChanged(bool i_changed);
    void projectStarted(int i_cycles);
    void projectStopped();
    void dataSourceCountChanged(unsigned int i_number);
    void projectIsWorking(unsigned int i_speed);
    void cpsEditChanged();
    void toggleRecording(bool on);
    void selectRecorderFilename();
    void showStationParamDialog();
    void showPerfButtonTriggered(bool i_state);
    void showTutorialGallery(bool i_state);
    void showIncludeDependencies(bool i_state);
    void openPluginManager();
    void findInNavigator(cStation* i_station);
    void showTipOfDay();
    void helpInfo();
    void switch2WindowsStyle();
    void switch2WindowsXPStyle();
    void switch2VistaStyle();
    void switch2FusionStyle();

private:
    // Called once while the actions are wired: the transport handlers on the
    // visible transport actions, the recording event handlers, and the style
    // actions of styles this platform lacks disabled.
    void connectTransportActions();
    void switchStyle(const char* i_action, const QString& i_key);
    // ---- end of project state and transport

protected:
    void closeEvent(QCloseEvent* i_event) override;

private slots:
    void closeAfterStop();

private:
    OrvellaneWidget();
    friend void deleteOrvellaneWidget();
    friend struct OrvellaneWidgetTestAccess;

    void storeSubState();
    void restoreSubState();
    void buildNavigatorToolbar();
    void wireActions();
    QString findBackup() const;

    Ui_MainWindow* m_ui;
    QDoubleSpinBox* m_speedBox;
    QMenu* m_recentFilesMenu = nullptr;
    QToolButton* m_addStationButton = nullptr;
    QLabel* m_stateLabel = nullptr;
    QLabel* m_errorLabel = nullptr;
    // A pause was asked for: the stop that follows shows as one.
    bool m_pauseAsked = false;
    void showLastError(const QString& i_text);
    QPointer<cIncludeWidget> m_includeWidget;
    cUpdateChecker m_updateChecker;
    QPointer<QWidget> m_tutorialGallery;
    // A close asked for while the project played waits for its stop.
    bool m_closeAfterStop = false;
};

// Deletes the main window made by instance(); instance() answers null after.
void deleteOrvellaneWidget();
