#pragma once
// The desktop shell every part of the system reaches the main window through:
// the windows the program registers, the named actions with their menus and
// toolbars (from the menu configuration), the sub-windows of the main area,
// status texts, the project settings file, window settings and view sets.
//
// One shell per process: instance() makes it on first use, destroyInstance()
// ends it (the program does so before it deletes its main window; any order
// is safe, the shell only holds guarded pointers to what it did not make).
// The named actions exist from construction on, before createMenus and with
// no main window; getAction may be called from any thread.

#include "viewcore/viewcore_export.h"

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QLabel;
class QMainWindow;
class QMdiArea;
class QMenu;
class QMenuBar;
class QMimeData;
class QProgressBar;
class QSettings;
class QToolBar;
class QWidget;

class cDockWidgetHandler;
class cImageWidget;
class cMainWindowPrivate;
class cStation;

class VIEWCORE_EXPORT cMainWindow : public QObject
{
    Q_OBJECT

public:
    // The process-wide shell, made on first use (never null).
    static cMainWindow& instance();
    // Deletes the shell; a later instance() makes a fresh one.
    static void destroyInstance();

    // Windows the program fills in while it builds its main window. The
    // shell keeps them as guarded pointers and never deletes them.
    void setMainWindow(QMainWindow* window);
    QMainWindow* getMainWindow() const;
    // The inner main window; the shell's sub-window area becomes part of its
    // central widget.
    void setMainArea(QMainWindow* area);
    QMainWindow* getMainArea() const;
    void setLogView(QWidget* view);
    QWidget* getLogView() const;
    // Labels 0 to 2 of the status bar; other indices are ignored (null).
    void setStatusLabel(int index, QLabel* label);
    QLabel* getStatusLabel(int index) const;
    void setProgressBar(QProgressBar* bar);
    QProgressBar* getProgressBar() const;

    // The area holding the sub-windows (graph views, viewers).
    QMdiArea* getMdiArea() const;

    // Toolbars by name. addToolbar registers the toolbar and puts it into the
    // main window's top area; registerToolbar only remembers it.
    void registerToolbar(const QString& name, QToolBar* toolbar);
    void addToolbar(QToolBar* toolbar, const QString& name);
    QToolBar* getToolbar(const QString& name) const;
    // The registered toolbars that still exist, in name order.
    QList<QToolBar*> getToolbars() const;

    // The action of that name; null (traced once per name) when the menu
    // configuration has none. Read-only after construction: any thread.
    QAction* getAction(const QString& name) const;

    // Fills the menu bar (the main window's, or a detached one without a
    // main window) and the configured toolbars. Only the first call acts.
    void createMenus();
    QMenuBar* getMenuBar() const;
    // The menu at a path of exact titles joined by '/', from the menu bar
    // ("&View", "&File/Recent Files"); null when a step is missing.
    QMenu* getMenu(const QString& path) const;

    // Connects the named action's signal (and that of its aliases) to the
    // receiver's slot, once: a repeated call succeeds and adds nothing.
    // Signal and slot texts work with or without Qt's code digit
    // ("2triggered()" or "triggered()"). checkable true makes the action
    // checkable; false leaves it as it is. False (traced) for an unknown
    // name, a null receiver or a connection Qt refuses.
    bool connectAction(const QString& name, QObject* receiver, const char* signal, const char* slot,
                       bool checkable);

    // Status texts and progress; from any thread (a call off the GUI thread
    // is posted to it).
    void setProgress1Text(const QString& text);
    void setProgress2Text(const QString& text);
    void setProgress(int value, int maximum);

    // The main window's deferred initialisation: from now on the shell reads
    // its per-project keys whenever a project is created or loaded. Only the
    // first call acts.
    void init();
    // Uses the system's proxy configuration for all network requests.
    static void setupAppProxy();

    // The INI file of the current project's window settings, in the folder
    // "projects" beside the user settings file (made on demand).
    QString getProjectSettingsFilename() const;

    // Window settings. writeSettings stores the sub-windows, writeGlobalSettings
    // the checked state of the remembered actions; restoreSettings applies
    // whatever of both and of the main window's group it finds.
    void restoreSettings(QSettings& settings);
    void writeSettings(QSettings& settings);
    void writeGlobalSettings(QSettings& settings);
    // restoreSettings from the INI file of a view set; a missing file changes
    // nothing.
    void loadViewSet(const QString& fileName);
    // QMainWindow::restoreState(state, 0) for a state Qt can restore safely;
    // a damaged one changes nothing and gives false.
    static bool restoreWindowState(QMainWindow* window, const QByteArray& state);

    // Brings the sub-window holding widget to the front (shown, not
    // minimised, active), or raises widget's window; null does nothing.
    void activateWidget(QWidget* widget);

public slots:
    void cascadeSubWindows();
    void tileSubWindows();
    void closeAllSubWindows();
    void closeActiveSubWindow();

signals:
    // Files dropped on the sub-window area or a sub-window; emitted inside
    // the drop with the event's own data.
    void sigDropEvent(const QMimeData* data);
    void findInNavigator(cStation* station);
    // The command-line widget; this shell has none, so it is never emitted.
    void setScriptEdit(QWidget* widget);
    void imageWidgetAdded(cImageWidget* widget);

private:
    cMainWindow();
    ~cMainWindow() override;
    cMainWindow(const cMainWindow&) = delete;
    cMainWindow& operator=(const cMainWindow&) = delete;

    friend class cMainWindowPrivate;
    friend class cDockWidgetHandler;
    cMainWindowPrivate* d;
};
