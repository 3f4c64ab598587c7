// The shell: its one instance, the registered windows, the named actions
// from the menu configuration, menus, toolbars, wiring by name, sub-windows
// and status texts. Settings live in cMainWindowSettings.cpp.

#include "shell/cMainWindowPrivate.h"

#include "basecore/cAttrCmd.h"
#include "basecore/cFileSystem.h"
#include "basecore/cMapObj.h"
#include "basecore/cTracer.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QNetworkProxyFactory>
#include <QProgressBar>
#include <QStyle>
#include <QStyleFactory>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Qt resource path, used when there is no runtime menu file or when that file cannot be read.
const char* const kBuiltInMenus = ":/viewcore/menus.cfg";

// A function-local static is built on first call, so the lock exists even when another static
// object asks for the shell during program start.
std::mutex& instanceMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Hands out the pointer by reference, so that instance() can fill it and destroyInstance() can
// empty it. Both do so while holding instanceMutex().
cMainWindow*& instancePointer()
{
    static cMainWindow* shell = nullptr;
    return shell;
}

// The file and line in the trace are those of this helper, so the text itself has to tell which
// operation failed and on what.
void traceError(const QString& text)
{
    cTracer::cerr << text;
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

// Attribute text is Latin-1 unless it starts with a UTF-8 byte-order mark.
QString decodeAttributeText(const QByteArray& bytes)
{
    // The three mark bytes are cut off before decoding. The bytes C3 A9 become the single letter é
    // after a mark, but two Latin-1 characters without one.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return QString::fromLatin1(bytes);
}

// Returns false both when the file cannot be opened and when its text does not parse. The caller
// clears config before it tries another source.
bool readConfiguration(const QString& fileName, cMapObj& config)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = decodeAttributeText(file.readAll());
    // A menu file is outside input: it may read values, never run commands.
    cAttrCmd::PolicyScope policy(cAttrCmd::eRestrictedCommands);
    return config.readString(text);
}

// A missing node, a node that is no map and a missing key all give an empty string, so callers
// cannot tell "absent" from "empty".
QString stringAt(const cObj* node, const QString& key)
{
    QString value;
    if (node && node->isMap())
        node->getValue(value, key);
    return value;
}

bool boolAt(const cObj* node, const QString& key, bool fallback)
{
    bool value = fallback;
    // The fallback also covers a key whose value does not read as a bool. It is assigned again
    // then, because a failed getValue() is not relied on to leave the variable alone.
    if (node && node->isMap() && node->getSubObject(key))
        if (!node->getValue(value, key))
            value = fallback;
    return value;
}

// The result is borrowed from the parent node. Whatever has to outlive the configuration must be
// cloned, as loadConfiguration() does.
const cObj* childAt(const cObj* node, const QString& key)
{
    if (!node || !node->isMap())
        return nullptr;
    // A missing key gives the shared void node, which is no entry at all.
    const cObj* child = node->getSubObject(key);
    return child && child != cObj::voidObject() && child->isValid() ? child : nullptr;
}

// Qt's code digit in front of a signature: 2 for a signal, 1 for a slot.
QByteArray withCode(const char* text, char code)
{
    QByteArray s(text);
    // Text from the SIGNAL and SLOT macros has its digit already and keeps it, while a plain
    // "triggered()" asked for as a signal becomes "2triggered()". An existing digit wins over the
    // requested code, so a receiver's signal can be given where a slot is expected.
    if (!s.isEmpty() && s.at(0) >= '0' && s.at(0) <= '2')
        return s;
    return code + s;
}

// The method a coded signature names, or an invalid one.
QMetaMethod methodOf(const QObject* object, const QByteArray& coded)
{
    // The leading digit is skipped and the rest brought into Qt's normal form, so "toggled( bool
    // )" finds "toggled(bool)". The text must not be empty, which withCode() ensures by adding at
    // least the digit.
    const QByteArray signature = QMetaObject::normalizedSignature(coded.constData() + 1);
    const QMetaObject* meta = object->metaObject();
    int index = -1;
    switch (coded.at(0)) {
    case '2':
        index = meta->indexOfSignal(signature.constData());
        break;
    case '1':
        index = meta->indexOfSlot(signature.constData());
        break;
    default:
        index = meta->indexOfMethod(signature.constData());
        break;
    }
    return index < 0 ? QMetaMethod() : meta->method(index);
}

// A name starting with "SP_" is looked up among the style's standard pixmaps by its enum name, and
// an unknown one gives an empty icon. Any other text is taken as a file or resource path.
QIcon iconFor(const QString& spec)
{
    if (spec.isEmpty())
        return QIcon();
    if (spec.startsWith(QLatin1String("SP_"))) {
        const QMetaEnum pixmaps = QMetaEnum::fromType<QStyle::StandardPixmap>();
        bool ok = false;
        const int value = pixmaps.keyToValue(spec.toLatin1().constData(), &ok);
        if (ok && QApplication::style())
            return QApplication::style()->standardIcon(QStyle::StandardPixmap(value));
        return QIcon();
    }
    return QIcon(spec);
}

bool isGuiApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Instance

cMainWindow& cMainWindow::instance()
{
    // The lock is held while the shell is constructed, so two threads cannot both make one. The
    // mutex is not recursive: nothing reached from the constructor may call instance().
    std::lock_guard<std::mutex> lock(instanceMutex());
    cMainWindow*& shell = instancePointer();
    if (!shell) {
        shell = new cMainWindow;
        // Whoever asks first, the shell and its actions live on the GUI thread.
        QCoreApplication* app = QCoreApplication::instance();
        // Qt lets an object be pushed to another thread only from the thread it lives in, which is
        // this one, as the shell was just made here. The actions are its children and move along.
        if (app && app->thread() != QThread::currentThread())
            shell->moveToThread(app->thread());
    }
    return *shell;
}

void cMainWindow::destroyInstance()
{
    cMainWindow* shell = nullptr;
    {
        std::lock_guard<std::mutex> lock(instanceMutex());
        // The pointer is taken out under the lock but deleted after it is released, so code run by
        // the destructor can take the lock without blocking itself. A later instance() call builds
        // a new shell.
        std::swap(shell, instancePointer());
    }
    delete shell;
}

cMainWindow::cMainWindow() : QObject(nullptr), d(new cMainWindowPrivate(this))
{
    // Runs once d is set, because the actions built here take the shell as their parent. Named
    // actions therefore exist before any caller gets hold of the shell.
    d->loadConfiguration();
}

cMainWindow::~cMainWindow()
{
    // Happens before the QObject base is torn down. Actions deleted in there leave the shell's
    // list of children, so the base does not delete them a second time.
    delete d;
}

cMainWindowPrivate::cMainWindowPrivate(cMainWindow* shell) : cPrivate<cMainWindow>(shell) {}

cMainWindowPrivate::~cMainWindowPrivate()
{
    // Only what the shell made and nobody else took over; registered
    // windows belong to the program.
    if (ownMenuBar && !ownMenuBar->parent())
        delete ownMenuBar.data();
    for (const QPointer<QToolBar>& toolbar : ownToolbars)
        if (toolbar && !toolbar->parent())
            delete toolbar.data();
    if (mdiArea && !mdiArea->parent()) {
        // The sub-windows and the widgets in them belong to their dock
        // handlers, which release them when their widgets go.
        for (QMdiSubWindow* sub : mdiArea->subWindowList())
            mdiArea->removeSubWindow(sub);
        delete mdiArea.data();
    }
    // Actions go before the maps their data points to.
    for (const AliasEntry& alias : aliasList)
        delete alias.action;
    // The alias lists inside the entries repeat pointers that the loop above has just deleted, so
    // only the main action is deleted here.
    for (const ActionEntry& entry : actions)
        delete entry.action;
    actionData.clear();
}

// ---------------------------------------------------------------------------
// Menu configuration

void cMainWindowPrivate::loadConfiguration()
{
    cMapObj config;
    bool loaded = false;
    const QString runtimeFile = cFileSystem::getRuntimeFilename(QStringLiteral("menus.cfg"), QStringLiteral("config"));
    // An empty name means there is no runtime file, which is no error: the built-in menus are then
    // read without a trace.
    if (!runtimeFile.isEmpty()) {
        loaded = readConfiguration(runtimeFile, config);
        if (!loaded) {
            traceError(QStringLiteral("Could not read the menu configuration %1; the built-in menus are used.")
                           .arg(runtimeFile));
            // Drops whatever the failed read may have left, so that it does not mix with the
            // built-in menus.
            config.clear();
        }
    }
    if (!loaded && !readConfiguration(QString::fromLatin1(kBuiltInMenus), config))
        traceError(QStringLiteral("The built-in menu configuration could not be read."));

    // Actions come first because the on-demand menus and the aliases look their names up in the
    // finished table.
    buildActions(childAt(&config, QStringLiteral("actions")));
    if (const cObj* menus = childAt(&config, QStringLiteral("menus"))) {
        // config ends with this function, but createMenus() reads the menus and toolbars later, so
        // both are kept as clones.
        menusConfig.reset(menus->clone());
        noteOnDemandMenus(menusConfig.get());
    }
    if (const cObj* bars = childAt(&config, QStringLiteral("toolbars")))
        toolbarsConfig.reset(bars->clone());
    buildAliases(childAt(&config, QStringLiteral("aliases")));
}

void cMainWindowPrivate::buildActions(const cObj* list)
{
    if (!list || !list->isMap())
        return;
    const QStringList styleKeys = QStyleFactory::keys();
    const QStringList names = static_cast<const cMapObj*>(list)->getKeys();
    for (const QString& name : names) {
        const cObj* spec = list->getSubObject(name);
        // Entries that are not maps are skipped, and a name already in the table keeps its first
        // action.
        if (!spec || !spec->isMap() || actions.contains(name))
            continue;
        ActionEntry entry;
        QAction* action = new QAction(m_public);
        action->setObjectName(name);
        action->setText(stringAt(spec, QStringLiteral("text")));
        const QString shortcut = stringAt(spec, QStringLiteral("shortcut"));
        if (!shortcut.isEmpty())
            action->setShortcut(QKeySequence(shortcut));
        const QString tip = stringAt(spec, QStringLiteral("tip"));
        if (!tip.isEmpty()) {
            action->setToolTip(tip);
            action->setStatusTip(tip);
        }
        action->setCheckable(boolAt(spec, QStringLiteral("checkable"), false));
        // Checkable is set first, because a check state has an effect only on an action that can
        // be checked.
        action->setChecked(boolAt(spec, QStringLiteral("checked"), false));
        action->setEnabled(boolAt(spec, QStringLiteral("enabled"), true));
        action->setVisible(boolAt(spec, QStringLiteral("visible"), true));
        entry.persist = boolAt(spec, QStringLiteral("persist"), false);
        entry.icon = stringAt(spec, QStringLiteral("icon"));
        entry.style = stringAt(spec, QStringLiteral("style"));
        // Hides an action for a widget style this installation lacks, even if "visible" was set to
        // true. Case is ignored, so "fusion" matches the factory's "Fusion".
        if (!entry.style.isEmpty() && !styleKeys.contains(entry.style, Qt::CaseInsensitive))
            action->setVisible(false);
        const cObj* data = childAt(spec, QStringLiteral("data"));
        if (data && data->isMap()) {
            actionData.emplace_back(static_cast<const cMapObj*>(data)->clone());
            // The variant holds a bare pointer, and actionData owns the map. Growing the vector
            // moves only the unique pointers, so the address stays valid. The stored type is
            // cObj*, and readers must ask for exactly that.
            action->setData(QVariant::fromValue<cObj*>(actionData.back().get()));
        }
        entry.action = action;
        actions.insert(name, entry);
        // The hash has no order of its own, so the order of the keys is kept separately.
        actionOrder.append(name);
    }
}

void cMainWindowPrivate::buildAliases(const cObj* list)
{
    if (!list || !list->isContainer())
        return;
    for (unsigned int i = 0; i < list->getNumEntries(); ++i) {
        const cObj* spec = list->getSubObject(i);
        const QString name = stringAt(spec, QStringLiteral("action"));
        auto it = actions.find(name);
        if (it == actions.end()) {
            traceError(QStringLiteral("The menu configuration names an alias of the unknown action '%1'.").arg(name));
            continue;
        }
        // An alias takes over only the name of its action and has its own text and data. Shortcut,
        // icon and check state stay with the main action.
        QAction* alias = new QAction(m_public);
        alias->setObjectName(name);
        alias->setText(stringAt(spec, QStringLiteral("text")));
        const cObj* data = childAt(spec, QStringLiteral("data"));
        if (data && data->isMap()) {
            actionData.emplace_back(static_cast<const cMapObj*>(data)->clone());
            alias->setData(QVariant::fromValue<cObj*>(actionData.back().get()));
        }
        // The alias is noted twice: here so that connectAction() wires it with its action, and in
        // aliasList for its place in the menus and for its deletion.
        it->aliases.append(alias);
        aliasList.push_back(AliasEntry{alias, stringAt(spec, QStringLiteral("menu"))});
    }
}

void cMainWindowPrivate::noteOnDemandMenus(const cObj* menus)
{
    if (!menus->isContainer())
        return;
    for (unsigned int i = 0; i < menus->getNumEntries(); ++i) {
        const cObj* spec = menus->getSubObject(i);
        if (!boolAt(spec, QStringLiteral("onDemand"), false))
            continue;
        const QString title = stringAt(spec, QStringLiteral("title"));
        // Every action of the menu and its sub-menus.
        std::vector<const cObj*> pending{childAt(spec, QStringLiteral("entries"))};
        // Nested menus are walked with a stack instead of recursion. A sub-menu without entries
        // pushes a null pointer, which the next round skips. Actions found at any depth get the
        // title of the top menu, since that is the one to be shown.
        while (!pending.empty()) {
            const cObj* entries = pending.back();
            pending.pop_back();
            if (!entries || !entries->isContainer())
                continue;
            for (unsigned int k = 0; k < entries->getNumEntries(); ++k) {
                const cObj* entry = entries->getSubObject(k);
                if (entry && entry->isMap()) {
                    pending.push_back(childAt(entry, QStringLiteral("entries")));
                    continue;
                }
                QString name;
                // The check comes before the [] operator, which would insert an entry with a null
                // action for an unknown name. An action listed in several on-demand menus ends up
                // with the title of the last.
                if (entry && entry->getValue(name) && actions.contains(name))
                    actions[name].onDemandMenu = title;
            }
        }
    }
}

// Looks up without tracing or inserting, and leaves it to the caller how to treat a null result.
QAction* cMainWindowPrivate::findAction(const QString& name) const
{
    const auto it = actions.constFind(name);
    return it == actions.constEnd() ? nullptr : it->action;
}

void cMainWindowPrivate::traceUnknownAction(const QString& name) const
{
    {
        std::lock_guard<std::mutex> lock(unknownMutex);
        if (unknownTraced.contains(name))
            return;
        // The name is recorded under the lock and the trace written after it, so writing does not
        // hold up other threads asking for actions.
        unknownTraced.insert(name);
    }
    traceError(QStringLiteral("The main window has no action named '%1'.").arg(name));
}

QAction* cMainWindow::getAction(const QString& name) const
{
    QAction* action = d->findAction(name);
    if (!action)
        d->traceUnknownAction(name);
    return action;
}

// ---------------------------------------------------------------------------
// Menus and toolbars

void cMainWindowPrivate::fillMenu(QMenu* menu, const cObj* entries)
{
    if (!entries || !entries->isContainer())
        return;
    for (unsigned int i = 0; i < entries->getNumEntries(); ++i) {
        const cObj* entry = entries->getSubObject(i);
        if (!entry)
            continue;
        // A map is a sub-menu and is filled by recursion. Other entries are read as text: "-"
        // gives a separator, anything else an action name. Unknown names are traced by getAction()
        // and left out.
        if (entry->isMap()) {
            QMenu* sub = menu->addMenu(stringAt(entry, QStringLiteral("title")));
            fillMenu(sub, childAt(entry, QStringLiteral("entries")));
            continue;
        }
        QString name;
        if (!entry->getValue(name))
            continue;
        if (name == QLatin1String("-"))
            menu->addSeparator();
        else if (QAction* action = m_public->getAction(name))
            menu->addAction(action);
    }
}

void cMainWindowPrivate::fillToolbar(QToolBar* toolbar, const cObj* entries)
{
    if (!entries || !entries->isContainer())
        return;
    for (unsigned int i = 0; i < entries->getNumEntries(); ++i) {
        QString name;
        const cObj* entry = entries->getSubObject(i);
        if (!entry || !entry->getValue(name))
            continue;
        if (name == QLatin1String("-"))
            toolbar->addSeparator();
        else if (QAction* action = m_public->getAction(name))
            toolbar->addAction(action);
    }
}

// Walks the titles from the menu bar downwards: "File/Export" looks for "File" in the bar, then
// for "Export" in that menu. Titles must match the whole text, including any "&" in it. There is
// no result before createMenus() has set the bar.
QMenu* cMainWindowPrivate::menuAt(const QString& path, bool create)
{
    if (path.isEmpty() || !menuBar)
        return nullptr;
    const QStringList titles = path.split(QLatin1Char('/'));
    QMenu* menu = nullptr;
    for (const QString& title : titles) {
        // An empty part, as in "File//Export", ends the walk with null. With create set, menus
        // made for the parts before it remain.
        if (title.isEmpty())
            return nullptr;
        const QList<QAction*> entries = menu ? menu->actions() : menuBar->actions();
        QMenu* found = nullptr;
        for (QAction* entry : entries)
            if (entry->menu() && entry->text() == title) {
                found = entry->menu();
                break;
            }
        if (!found) {
            if (!create)
                return nullptr;
            found = menu ? menu->addMenu(title) : menuBar->addMenu(title);
        }
        menu = found;
    }
    return menu;
}

// buildActions() stores only the icon text. The icons are made here, since they need a
// QApplication and the shell can exist without one.
void cMainWindowPrivate::applyIcons()
{
    if (!isGuiApplication())
        return;
    for (const ActionEntry& entry : actions)
        if (!entry.icon.isEmpty())
            entry.action->setIcon(iconFor(entry.icon));
}

void cMainWindow::createMenus()
{
    // Only the first call builds anything, so setMainWindow() has to come before it. A window set
    // later does not receive these menus and toolbars.
    if (d->menusCreated)
        return;
    d->menusCreated = true;

    if (d->mainWindow) {
        d->menuBar = d->mainWindow->menuBar();
    } else {
        // Without a main window the bar has no parent and stays the shell's to delete. A bar taken
        // from the window belongs to that window and is not noted as own.
        d->ownMenuBar = new QMenuBar;
        d->menuBar = d->ownMenuBar;
    }
    d->applyIcons();

    const cObj* menus = d->menusConfig.get();
    for (unsigned int i = 0; menus && menus->isContainer() && i < menus->getNumEntries(); ++i) {
        const cObj* spec = menus->getSubObject(i);
        const QString title = stringAt(spec, QStringLiteral("title"));
        QMenu* menu = d->menuBar->addMenu(title);
        d->fillMenu(menu, childAt(spec, QStringLiteral("entries")));
        if (boolAt(spec, QStringLiteral("onDemand"), false)) {
            d->onDemandMenus.insert(title, menu);
            // Wiring may come before or after the menus are built. Titles wired earlier are
            // already in the set and show at once; for the others connectAction() makes the menu
            // visible later.
            menu->menuAction()->setVisible(d->wiredOnDemandMenus.contains(title));
        }
    }

    // Runs after the configured menus exist, so that an alias joins the menu of that title. A path
    // that matches none creates its menus at the end.
    for (const cMainWindowPrivate::AliasEntry& alias : d->aliasList) {
        if (QMenu* menu = d->menuAt(alias.menuPath, true))
            menu->addAction(alias.action);
        else
            d->traceUnknownAction(alias.action->objectName());
    }

    const cObj* bars = d->toolbarsConfig.get();
    for (unsigned int i = 0; bars && bars->isContainer() && i < bars->getNumEntries(); ++i) {
        const cObj* spec = bars->getSubObject(i);
        const QString name = stringAt(spec, QStringLiteral("name"));
        QToolBar* toolbar = new QToolBar(name);
        toolbar->setObjectName(name);
        d->fillToolbar(toolbar, childAt(spec, QStringLiteral("entries")));
        d->ownToolbars.append(toolbar);
        // With a main window the toolbar gets it as parent, and the shell's destructor leaves it
        // alone. Otherwise it is only registered by name and deleted with the shell, unless
        // someone has given it a parent by then.
        if (d->mainWindow)
            addToolbar(toolbar, name);
        else
            registerToolbar(name, toolbar);
    }
}

QMenuBar* cMainWindow::getMenuBar() const
{
    return d->menuBar;
}

// Never creates a menu: an unknown path gives null, as does a call before createMenus().
QMenu* cMainWindow::getMenu(const QString& path) const
{
    return d->menuAt(path, false);
}

void cMainWindow::registerToolbar(const QString& name, QToolBar* toolbar)
{
    // A name in use is taken over by the new toolbar. The old one is not deleted, only no longer
    // found by that name.
    if (toolbar)
        d->toolbars.insert(name, toolbar);
}

void cMainWindow::addToolbar(QToolBar* toolbar, const QString& name)
{
    if (!toolbar)
        return;
    registerToolbar(name, toolbar);
    // Without a main window the toolbar is just registered, and a window set later does not pick
    // it up.
    if (d->mainWindow) {
        d->mainWindow->addToolBar(Qt::TopToolBarArea, toolbar);
        toolbar->setVisible(true);
    }
}

QToolBar* cMainWindow::getToolbar(const QString& name) const
{
    return d->toolbars.value(name);
}

// Toolbars deleted in the meantime are skipped. The order is that of the registered names, since
// the map sorts by key.
QList<QToolBar*> cMainWindow::getToolbars() const
{
    QList<QToolBar*> list;
    for (const QPointer<QToolBar>& toolbar : d->toolbars)
        if (toolbar)
            list.append(toolbar);
    return list;
}

// ---------------------------------------------------------------------------
// Wiring by name

bool cMainWindow::connectAction(const QString& name, QObject* receiver, const char* signal, const char* slot,
                                bool checkable)
{
    QAction* action = getAction(name);
    if (!action) {
        traceError(QStringLiteral("connectAction: no action named '%1'.").arg(name));
        return false;
    }
    if (!receiver || !signal || !slot || !*signal || !*slot) {
        traceError(QStringLiteral("connectAction: nothing to connect the action '%1' to.").arg(name));
        return false;
    }
    const QByteArray signalText = withCode(signal, '2');
    const QByteArray slotText = withCode(slot, '1');
    const QMetaMethod slotMethod = methodOf(receiver, slotText);

    // The entry surely exists, because getAction() has just found the same name.
    const cMainWindowPrivate::ActionEntry& entry = *d->actions.constFind(name);
    QList<QAction*> senders{action};
    senders += entry.aliases;
    for (QAction* sender : senders) {
        // A slot may take fewer arguments than the signal sends: "triggered(bool)" fits "run()",
        // while "toggled(bool)" does not fit "run(int)". The senders are all plain QActions and
        // pass or fail alike, so a refusal comes at the first one, before anything is connected.
        const QMetaMethod signalMethod = methodOf(sender, signalText);
        // Checked first, so that a refusal is told apart from a connection
        // that exists already (which Qt's unique connect also refuses).
        if (!signalMethod.isValid() || signalMethod.methodType() != QMetaMethod::Signal || !slotMethod.isValid()
            || !QMetaObject::checkConnectArgs(signalMethod, slotMethod)) {
            traceError(QStringLiteral("connectAction: the action '%1' cannot connect %2 to %3 of %4.")
                           .arg(name, QString::fromLatin1(signalText.mid(1)), QString::fromLatin1(slotText.mid(1)),
                                QString::fromLatin1(receiver->metaObject()->className())));
            return false;
        }
        // The result is not looked at: a connection that exists already is refused by Qt, yet the
        // call still counts as success.
        QObject::connect(sender, signalMethod, receiver, slotMethod, Qt::UniqueConnection);
    }
    // Can only switch the property on. False leaves the configured state, and aliases are not
    // changed.
    if (checkable)
        action->setCheckable(true);
    if (!entry.onDemandMenu.isEmpty()) {
        // Recorded even when the menu is not built yet, because createMenus() consults this set.
        d->wiredOnDemandMenus.insert(entry.onDemandMenu);
        if (QMenu* menu = d->onDemandMenus.value(entry.onDemandMenu))
            menu->menuAction()->setVisible(true);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Registered windows

void cMainWindow::setMainWindow(QMainWindow* window)
{
    // Only stores the window. It must stand before createMenus(), which picks the menu bar and the
    // home of the toolbars by it.
    d->mainWindow = window;
}

QMainWindow* cMainWindow::getMainWindow() const
{
    return d->mainWindow;
}

void cMainWindow::setMainArea(QMainWindow* area)
{
    // Null just clears the pointer and leaves the sub-window area where it is.
    d->mainArea = area;
    if (!area)
        return;
    QMdiArea* mdi = getMdiArea();
    QWidget* central = area->centralWidget();
    // An empty main area takes the sub-window area as its central widget. A foreign central widget
    // keeps its place and gets the area added to its layout, which is made if missing. If the area
    // is central already, it is only shown.
    if (!central) {
        area->setCentralWidget(mdi);
    } else if (central != mdi) {
        QLayout* layout = central->layout();
        if (!layout) {
            layout = new QVBoxLayout(central);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(mdi);
    }
    mdi->show();
}

QMainWindow* cMainWindow::getMainArea() const
{
    return d->mainArea;
}

void cMainWindow::setLogView(QWidget* view)
{
    d->logView = view;
}

QWidget* cMainWindow::getLogView() const
{
    return d->logView;
}

void cMainWindow::setStatusLabel(int index, QLabel* label)
{
    // Valid indexes are 0 to 2; others are ignored here and give null in getStatusLabel().
    if (index >= 0 && index < 3)
        d->statusLabels[index] = label;
}

QLabel* cMainWindow::getStatusLabel(int index) const
{
    return index >= 0 && index < 3 ? d->statusLabels[index].data() : nullptr;
}

void cMainWindow::setProgressBar(QProgressBar* bar)
{
    d->progressBar = bar;
}

QProgressBar* cMainWindow::getProgressBar() const
{
    return d->progressBar;
}

QMdiArea* cMainWindow::getMdiArea() const
{
    // Made on first use (widgets belong to the GUI thread); made again when
    // the main area it lived in was deleted.
    if (!d->mdiArea)
        d->mdiArea = new viewcoreShell::cShellMdiArea(const_cast<cMainWindow*>(this));
    return d->mdiArea;
}

// ---------------------------------------------------------------------------
// Sub-windows

void cMainWindow::cascadeSubWindows()
{
    // This and the next three commands go through getMdiArea(), which makes an empty area if there
    // is none yet.
    getMdiArea()->cascadeSubWindows();
}

void cMainWindow::tileSubWindows()
{
    getMdiArea()->tileSubWindows();
}

void cMainWindow::closeAllSubWindows()
{
    getMdiArea()->closeAllSubWindows();
}

void cMainWindow::closeActiveSubWindow()
{
    getMdiArea()->closeActiveSubWindow();
}

void cMainWindow::activateWidget(QWidget* widget)
{
    if (!widget)
        return;
    // Climbs from the widget itself to the nearest enclosing sub-window and stops there, so outer
    // sub-windows are not touched.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(w);
        if (!sub)
            continue;
        // show() would leave a minimised sub-window minimised. For the others it is preferred,
        // because showNormal() would undo a maximised state.
        if (sub->isMinimized())
            sub->showNormal();
        else
            sub->show();
        // The content can be hidden on its own, which would leave an empty frame on screen.
        if (sub->widget() && sub->widget()->isHidden())
            sub->widget()->show();
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        sub->raise();
        return;
    }
    // No sub-window was found on the way up, so the widget's top-level window is brought forward
    // instead.
    QWidget* window = widget->window();
    window->raise();
    window->activateWindow();
}

// ---------------------------------------------------------------------------
// Status texts

void cMainWindowPrivate::showStatusText(int label, const QString& text)
{
    // The index is not checked here and must be 0 to 2; the callers pass 1 and 2. A missing or
    // deleted label drops the text.
    if (statusLabels[label])
        statusLabels[label]->setText(text);
}

void cMainWindowPrivate::showProgress(int value, int maximum)
{
    if (!progressBar)
        return;
    // The maximum goes first because the bar ignores values outside its range. With an old maximum
    // of 100, setting 150 of 200 in the other order would lose the 150.
    progressBar->setMaximum(maximum);
    progressBar->setValue(value);
}

void cMainWindow::setProgress1Text(const QString& text)
{
    // Widgets may be touched only on the GUI thread, so a call from elsewhere is queued to the
    // shell's thread with its own copy of the text. With the shell as context, a call still
    // waiting is dropped when the shell goes.
    if (QThread::currentThread() != thread())
        QMetaObject::invokeMethod(this, [this, text] { d->showStatusText(1, text); }, Qt::QueuedConnection);
    else
        d->showStatusText(1, text);
}

void cMainWindow::setProgress2Text(const QString& text)
{
    // Works like setProgress1Text(), but writes to label 2.
    if (QThread::currentThread() != thread())
        QMetaObject::invokeMethod(this, [this, text] { d->showStatusText(2, text); }, Qt::QueuedConnection);
    else
        d->showStatusText(2, text);
}

void cMainWindow::setProgress(int value, int maximum)
{
    // Both numbers travel in one queued call, so a value is not paired with the maximum of another
    // call.
    if (QThread::currentThread() != thread())
        QMetaObject::invokeMethod(this, [this, value, maximum] { d->showProgress(value, maximum); },
                                  Qt::QueuedConnection);
    else
        d->showProgress(value, maximum);
}

// ---------------------------------------------------------------------------
// Start-up

void cMainWindow::init()
{
    // A second call would connect the lambdas again, as Qt cannot recognise them as duplicates,
    // and the settings would be read twice for each project.
    if (d->initialised)
        return;
    d->initialised = true;
    cProjectManager* manager = &cProjectManager::instance();
    // A new project and a loaded one are treated alike. The shell is the context object, so both
    // connections end with it.
    connect(manager, &cProjectManager::projectCreated, this, [this] { d->readProjectSettings(); });
    connect(manager, &cProjectManager::projectLoaded, this, [this] { d->readProjectSettings(); });
}

void cMainWindow::setupAppProxy()
{
    // Holds for the whole application, not just for the shell: Qt then asks the system for a proxy
    // wherever none was set explicitly.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}
