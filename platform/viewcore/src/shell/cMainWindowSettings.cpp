// The shell's settings: the project settings file, window settings written
// and restored, view sets.

#include "shell/cMainWindowPrivate.h"
#include "shell/windowStateCheck.h"

#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QUrl>

#include <memory>

namespace {

// It goes to beginGroup() and so has no slash at the end; kActionsGroup is put straight in front
// of an action's name and needs one.
const QString kSubWindowsGroup = QStringLiteral("viewcore/subWindows");
const QString kActionsGroup = QStringLiteral("viewcore/actions/");

// QSettings reads a slash in a key as a group level. Encoded, "a/b" becomes "a%2Fb" and stays one
// group, which childGroups() returns whole. The result is plain ASCII, so Latin-1 loses nothing.
QString encodedName(const QString& name)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(name));
}

// The inverse of encodedName, used when the groups are read back.
QString decodedName(const QString& key)
{
    return QUrl::fromPercentEncoding(key.toLatin1());
}

// A stored byte array, or an empty one when the value is something else.
QByteArray bytesOf(const QVariant& value)
{
    return value.type() == QVariant::ByteArray ? value.toByteArray() : QByteArray();
}

// A stored flag: a bool, or the text an INI file gives back for one.
bool flagOf(const QVariant& value, bool* ok)
{
    *ok = true;
    // A flag set during this session still comes back as a bool, one read from an INI file as
    // text. Other values clear ok, so the caller leaves the action alone instead of taking false
    // for an answer.
    if (value.type() == QVariant::Bool)
        return value.toBool();
    const QString text = value.type() == QVariant::String ? value.toString() : QString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    *ok = false;
    return false;
}

// A window larger than all screens together is made to fit them: a stored
// geometry from a larger desktop or a damaged file would otherwise ask for
// a backing store of gigabytes. A window whose frame is on no screen is
// moved onto the available area of the primary screen.
void keepOnScreen(QWidget* window)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Without a screen there is no primary screen either, and target would be null below.
    if (screens.isEmpty())
        return;
    QRect frame = window->frameGeometry();
    QScreen* target = nullptr;
    for (QScreen* screen : screens)
        if (screen->availableGeometry().intersects(frame)) {
            target = screen;
            break;
        }
    const bool onScreen = target != nullptr;
    if (!onScreen)
        target = QGuiApplication::primaryScreen();
    const QRect available = target->availableGeometry();
    // What the window manager adds around the window. The limit is meant for the whole frame, but
    // resize() takes the size without it, so the decoration is subtracted from the desktop.
    const QSize decoration = frame.size() - window->size();
    const QSize desktop = target->availableVirtualGeometry().size();
    // With a desktop of 1920x1080 and a decoration of 2x30, the limit is 1918x1050: a window of
    // 30000x800 becomes 1918x800.
    const QSize fitting = window->size().boundedTo(desktop - decoration.expandedTo(QSize(0, 0)));
    if (fitting != window->size()) {
        // The minimum size wins over the limit. The frame is read again because the move below
        // works with its new width and height.
        window->resize(fitting.expandedTo(window->minimumSize()));
        frame = window->frameGeometry();
    }
    if (onScreen)
        return;
    // On an area from 0 to 1919, a frame 800 wide may start at 1120 at most, so that its last
    // column is 1919. The inner qMax keeps the upper bound from falling below the lower one: a
    // frame wider than the area starts at its left edge.
    const int x = qBound(available.left(), frame.left(), qMax(available.left(), available.right() - frame.width() + 1));
    const int y = qBound(available.top(), frame.top(), qMax(available.top(), available.bottom() - frame.height() + 1));
    window->move(x, y);
}

} // namespace

// Gives each graph file its own settings file in a "projects" folder beside the application's
// settings. The folder is created here, so a caller can write to the path at once.
QString cMainWindow::getProjectSettingsFilename() const
{
    const QString folder = QFileInfo(QSettings().fileName()).absolutePath() + QStringLiteral("/projects");
    QDir().mkpath(folder);
    const cProject* project = cProjectManager::instance().getProject();
    const QString graphFile = project ? project->getFilename() : QString();
    // No project and a project without a file name share one settings file.
    if (graphFile.isEmpty())
        return folder + QStringLiteral("/unnamed.ini");
    const QFileInfo info(graphFile);
    // The canonical path resolves links, so a graph reached by two routes has one settings file.
    // It is empty for a file that does not exist, and then the absolute path stands in.
    QString path = info.canonicalFilePath();
    if (path.isEmpty())
        path = info.absoluteFilePath();
    // The seed is fixed because the hash becomes part of a file name that has to be found again in
    // the next run.
    const uint hash = qHash(path, 0);
    // "plan.xml" with the hash 0x1a2b gives "plan_00001a2b.ini". The hash keeps graphs of the same
    // name in different folders apart.
    return folder + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('_')
           + QStringLiteral("%1").arg(hash, 8, 16, QLatin1Char('0')) + QStringLiteral(".ini");
}

// Stores the checked flags of the actions marked persist, which restoreSettings reads back under
// the same keys. Every name in actionOrder must have its entry in actions, as the lookup is
// dereferenced without a test.
void cMainWindow::writeGlobalSettings(QSettings& settings)
{
    for (const QString& name : d->actionOrder) {
        const cMainWindowPrivate::ActionEntry& entry = *d->actions.constFind(name);
        if (entry.persist)
            settings.setValue(kActionsGroup + name, entry.action->isChecked());
    }
}

void cMainWindow::writeSettings(QSettings& settings)
{
    if (!d->mdiArea)
        return;
    settings.beginGroup(kSubWindowsGroup);
    for (QMdiSubWindow* sub : d->mdiArea->subWindowList()) {
        // The object name is the key by which a window is found again, so one without a name
        // cannot be stored.
        if (sub->objectName().isEmpty())
            continue;
        const viewcoreShell::SubWindowSettings stored = viewcoreShell::subWindowSettingsOf(sub);
        const QString key = encodedName(sub->objectName());
        settings.setValue(key + QStringLiteral("/geometry"), stored.geometry);
        settings.setValue(key + QStringLiteral("/state"), stored.state);
    }
    settings.endGroup();
}

// Puts the stored settings into subWindowSettings and applies them to the sub-windows already
// open; subWindowAdded serves those that come later. The map is not emptied first, so names
// missing from this file keep what an earlier read gave them.
void cMainWindowPrivate::readSubWindowSettings(QSettings& settings)
{
    settings.beginGroup(kSubWindowsGroup);
    // Only the direct child groups, one per encoded window name; "geometry" and "state" are keys
    // inside them.
    const QStringList keys = settings.childGroups();
    for (const QString& key : keys) {
        viewcoreShell::SubWindowSettings stored;
        stored.geometry = settings.value(key + QStringLiteral("/geometry"));
        stored.state = settings.value(key + QStringLiteral("/state"));
        subWindowSettings.insert(decodedName(key), stored);
    }
    settings.endGroup();
    if (!mdiArea || keys.isEmpty())
        return;
    for (QMdiSubWindow* sub : mdiArea->subWindowList()) {
        const auto it = subWindowSettings.constFind(sub->objectName());
        if (!sub->objectName().isEmpty() && it != subWindowSettings.constEnd())
            viewcoreShell::applySubWindowSettings(sub, *it);
    }
}

// The counterpart of readSubWindowSettings for a window opened after the read. The window needs
// its object name by now, or nothing is found for it.
void cMainWindowPrivate::subWindowAdded(QMdiSubWindow* subWindow)
{
    const auto it = subWindowSettings.constFind(subWindow->objectName());
    if (!subWindow->objectName().isEmpty() && it != subWindowSettings.constEnd())
        viewcoreShell::applySubWindowSettings(subWindow, *it);
}

void cMainWindowPrivate::readProjectSettings()
{
    QSettings settings(m_public->getProjectSettingsFilename(), QSettings::IniFormat);
    readSubWindowSettings(settings);
}

// Applies what the settings hold and leaves the rest as it is: a missing or unusable value changes
// nothing. Actions are triggered on the way, so whatever they are connected to runs during this
// call.
void cMainWindow::restoreSettings(QSettings& settings)
{
    // Geometry, states and checked flags only: nothing of a view set runs.
    if (d->mainWindow) {
        const QByteArray geometry = bytesOf(settings.value(QStringLiteral("MainWindow/geometry")));
        // The position is corrected only after a restore that worked; otherwise the window stays
        // where it was.
        if (!geometry.isEmpty() && d->mainWindow->restoreGeometry(geometry))
            keepOnScreen(d->mainWindow);
        restoreWindowState(d->mainWindow, bytesOf(settings.value(QStringLiteral("MainWindow/state"))));
    }
    if (d->mainArea)
        restoreWindowState(d->mainArea, bytesOf(settings.value(QStringLiteral("subState"))));

    const QVariant style = settings.value(QStringLiteral("MainWindow/style"));
    if (style.type() == QVariant::String && !style.toString().isEmpty()) {
        const QString wanted = style.toString();
        // The settings hold the style's class name, while an action holds the factory's key:
        // "Fusion" creates a QFusionStyle. So each candidate is built just to compare its class
        // name, and the action is triggered on a match.
        for (const QString& name : d->actionOrder) {
            const cMainWindowPrivate::ActionEntry& entry = *d->actions.constFind(name);
            if (entry.style.isEmpty() || !entry.action->isVisible() || !entry.action->isEnabled())
                continue;
            // The factory hands over ownership; the trial style is deleted at the end of each
            // round.
            std::unique_ptr<QStyle> candidate(QStyleFactory::create(entry.style));
            if (candidate && wanted == QLatin1String(candidate->metaObject()->className())) {
                entry.action->trigger();
                break;
            }
        }
    }

    for (const QString& name : d->actionOrder) {
        const cMainWindowPrivate::ActionEntry& entry = *d->actions.constFind(name);
        const QString key = kActionsGroup + name;
        if (!entry.persist || !entry.action->isCheckable() || !settings.contains(key))
            continue;
        bool ok = false;
        const bool checked = flagOf(settings.value(key), &ok);
        // trigger() toggles a checkable action, so one that already has the stored value must be
        // skipped or it would be flipped away from it. A disabled action ignores trigger() and has
        // its flag set directly.
        if (!ok || checked == entry.action->isChecked())
            continue;
        // Triggered, so that what the action is wired to follows it.
        if (entry.action->isEnabled())
            entry.action->trigger();
        else
            entry.action->setChecked(checked);
    }

    d->readSubWindowSettings(settings);
}

bool cMainWindow::restoreWindowState(QMainWindow* window, const QByteArray& state)
{
    // The check has to come before restoreState(), which is called only for a state that passed.
    // The 0 is the version Qt compares with the one in the state; a state saved under another is
    // refused.
    return window && !state.isEmpty() && viewcoreShell::isRestorableWindowState(state)
           && window->restoreState(state, 0);
}

void cMainWindow::loadViewSet(const QString& fileName)
{
    // QSettings accepts a path that does not exist and would simply read as empty, so the file is
    // tested first.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    QSettings settings(fileName, QSettings::IniFormat);
    restoreSettings(settings);
}
