#pragma once
// Private state of the shell, shared by the shell's sources and the dock
// handler.

#include "viewcore/cMainWindow.h"

#include "basecore/cPrivate.h"

#include <QHash>
#include <QMap>
#include <QMdiArea>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <mutex>
#include <vector>

class QAction;
class QLabel;
class QMainWindow;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QProgressBar;
class QToolBar;
class cMapObj;
class cObj;

namespace viewcoreShell {

// Geometry and window state of a sub-window as stored in settings; a
// member that is not valid is left alone when applied.
struct SubWindowSettings
{
    QVariant geometry;
    QVariant state;
};

// Applies stored settings to a sub-window: a rectangle is taken when it is
// one (moved into the area when it lies outside), a state when it reads as
// a number.
void applySubWindowSettings(QMdiSubWindow* subWindow, const SubWindowSettings& settings);
SubWindowSettings subWindowSettingsOf(const QMdiSubWindow* subWindow);

// The sub-window area: takes file drops on itself and on every sub-window
// placed in it, and hands them to the shell inside the drop.
class cShellMdiArea : public QMdiArea
{
    Q_OBJECT

public:
    explicit cShellMdiArea(cMainWindow* shell);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<cMainWindow> m_shell;
};

} // namespace viewcoreShell

class cMainWindowPrivate : public cPrivate<cMainWindow>
{
public:
    struct ActionEntry
    {
        QAction* action = nullptr;
        QList<QAction*> aliases;
        QString icon;
        QString style;
        QString onDemandMenu; // title of the on-demand menu holding it
        bool persist = false;
    };

    struct AliasEntry
    {
        QAction* action = nullptr;
        QString menuPath;
    };

    explicit cMainWindowPrivate(cMainWindow* shell);
    ~cMainWindowPrivate() override;

    void loadConfiguration();
    void buildActions(const cObj* actions);
    void buildAliases(const cObj* aliases);
    void noteOnDemandMenus(const cObj* menus);
    void fillMenu(QMenu* menu, const cObj* entries);
    void fillToolbar(QToolBar* toolbar, const cObj* entries);
    QMenu* menuAt(const QString& path, bool create);
    void applyIcons();
    QAction* findAction(const QString& name) const;
    void traceUnknownAction(const QString& name) const;
    void subWindowAdded(QMdiSubWindow* subWindow);
    void readSubWindowSettings(QSettings& settings);
    void readProjectSettings();
    void showStatusText(int label, const QString& text);
    void showProgress(int value, int maximum);

    // Named actions, filled at construction and only read afterwards.
    QHash<QString, ActionEntry> actions;
    QStringList actionOrder;
    std::vector<AliasEntry> aliasList;
    std::vector<std::unique_ptr<cMapObj>> actionData;
    std::unique_ptr<cObj> menusConfig;
    std::unique_ptr<cObj> toolbarsConfig;

    // Names traced as unknown, so that each is traced once.
    mutable std::mutex unknownMutex;
    mutable QSet<QString> unknownTraced;

    QPointer<QMainWindow> mainWindow;
    QPointer<QMainWindow> mainArea;
    QPointer<QWidget> logView;
    QPointer<QLabel> statusLabels[3];
    QPointer<QProgressBar> progressBar;
    QPointer<viewcoreShell::cShellMdiArea> mdiArea;
    QPointer<QMenuBar> menuBar;
    QMap<QString, QPointer<QToolBar>> toolbars;
    QMap<QString, QPointer<QMenu>> onDemandMenus;
    QSet<QString> wiredOnDemandMenus;
    // Sub-window settings by sub-window name, kept for sub-windows that
    // appear later.
    QMap<QString, viewcoreShell::SubWindowSettings> subWindowSettings;

    // What the shell made itself and deletes unless someone else took it.
    QPointer<QMenuBar> ownMenuBar;
    QList<QPointer<QToolBar>> ownToolbars;

    bool menusCreated = false;
    bool initialised = false;
};
