/*
 * Keeps the program's settings tree and the lists that go with it: configuration files, runtime
 * folders, library folders. A configuration file passes through resolveConfig(), beginConfig(),
 * readConfig() and mergeConfig() in that order; addConfig() runs all four. Commands in a file
 * being read can call back into the registry, so a read stack and a base folder describe the
 * innermost file and are restored when it ends. The runtime folders have a lock of their own, as
 * getRuntimeList() hands them to other threads.
 */
#include "basecore/cReg.h"

#include "registry/cRegCommands.h"
#include "registry/cRegPrivate.h"
#include "registry/regPaths.h"
#include "settings/readSetting.h"

#include "basecore/cAttrCmd.h"
#include "basecore/cDataValObj.h"
#include "basecore/cFileSystem.h"
#include "basecore/cObj.h"
#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"
#include "basecore/cVectorObj.h"

#include "os/osLibraryFiles.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace {

using regPaths::slashes;

// The vector under key in the root, created empty when the root has none.
cObj* vectorEntry(cMapObj& root, const QString& key)
{
    cObj* node = root.getSubObject(key);
    // An entry that exists but is no vector is returned as it is; appendString() then adds nothing
    // to it.
    if (!node->isValid()) {
        node = new cVectorObj();
        root.setSubObject(node, key, true);
    }
    return node;
}

// Merges source into target as merge() with ObjMergeAppend does, but moves
// the entries that target lacks instead of copying them: the map read from a
// file is dropped right after, so a copy would only build every node twice.
void mergeTaking(cMapObj& target, cMapObj& source)
{
    if (source.getNumEntries() == 0)
        return;
    if (source.getMetaData())
        target.setMetaData(source.getMetaData()->clone());
    // The keys are listed beforehand, because the loop takes entries out of source while it runs.
    const QStringList keys = source.getKeys();
    for (const QString& key : keys) {
        cObj* from = source.getSubObject(key);
        cObj* to = target.getSubObject(key);
        if (to == cObj::voidObject()) {
            // The entry leaves source and loses its parent before target receives it, so it never
            // hangs in two trees at once.
            source.setSubObject(nullptr, key, false);
            from->setParentObj(nullptr);
            target.setSubObject(from, key, true);
        } else if (from->isMap() && to->isMap()) {
            mergeTaking(*static_cast<cMapObj*>(to), *static_cast<cMapObj*>(from));
        } else if (from->isContainer()) {
            // A vector in the file adds its entries to those already in the tree instead of
            // replacing them.
            to->merge(from, ObjMergeAppend);
        } else {
            if (from->getMetaData())
                to->setMetaData(from->getMetaData()->clone());
            // The existing node stays and takes the new value, so connections made to it survive a
            // later file.
            to->assign(*from);
        }
    }
}

void appendString(cObj* vector, const QString& text)
{
    if (vector->isVector())
        *vector << new cDataValObj<QString>(text, 0);
}

// Sort key of a player file filter: the pattern before ';' without "*.".
QString playerKey(const QString& entry)
{
    // "*.avi;Video" gives "avi".
    QString key = entry.section(QLatin1Char(';'), 0, 0);
    key.remove(QStringLiteral("*."));
    return key;
}

} // namespace

cReg& cReg::instance()
{
    static cReg s_instance;
    return s_instance;
}

cReg::cReg()
    : d(new cRegPrivate(this))
{
    registerRegistryCommands();
    // The tracer manager and the system monitor read their settings here.
    setSettingsSource([](const QString& path) -> const cObj* { return cReg::instance().getData(path); });
}

cReg::~cReg()
{
    // The source set in the constructor calls instance(), which must not be reached once this
    // object is gone.
    setSettingsSource(nullptr);
}

void cReg::reset()
{
    // The new state is built before the old one is freed. Pointers and references got earlier from
    // getData() or getPlayerExtensions() are dead after this call.
    d.reset(new cRegPrivate(this));
}

cObj* cReg::getData(const QString& path) const
{
    // The root is part of the registry's own state, so the caller must not delete it.
    if (path.isEmpty())
        return &d->tree;
    return d->tree.getSubObject(path);
}

void cReg::setData(cObj* obj, const QString& path)
{
    d->tree.setSubObject(obj, path, true);
}

bool cReg::addConfig(const QString& name, bool keepNote)
{
    QString fileName = name;
    if (cFileSystem::extractExtension(fileName) != QLatin1String(".cfg"))
        fileName += QStringLiteral(".cfg");
    ConfigFile record;
    // A file that was requested before gives false here, just as a missing one does; true means
    // that this call read and merged it.
    if (beginConfig(resolveConfig(fileName, keepNote), record) != ConfigNew)
        return false;
    cMapObj map;
    if (!readConfig(record, map))
        return false;
    mergeConfig(record, map);
    return true;
}

QString cReg::resolveConfig(const QString& name, bool keepNote)
{
    QString note;
    const QString path = cFileSystem::getRuntimeFilename(name, QStringLiteral("config"), &note);
    if (keepNote && !note.isEmpty())
        d->configNotes << note;
    return path;
}

cReg::EConfigStart cReg::beginConfig(const QString& path, ConfigFile& record)
{
    cRegPrivate& p = *d;
    cObj* includes = vectorEntry(p.tree, QStringLiteral("includes"));
    record = ConfigFile();
    record.path = path;
    // The file on top of the read stack is the one whose command asked for this file; 0 marks a
    // request made outside any read.
    record.parentId = p.readStack.isEmpty() ? 0 : p.readStack.top().id;
    record.id = ++p.configCounter;

    if (p.filesTried.contains(path)) {
        // A repeated request is still listed, in "includes" and in the records, but with read set
        // to false.
        appendString(includes, path);
        record.read = false;
        p.configs << record;
        return ConfigRepeated;
    }
    // An unresolved name is no file: it is never recorded as tried, so a
    // second missing name is not taken for a repeated request.
    if (path.isEmpty())
        return ConfigMissing;
    // Recorded before the file is read, so a file that includes itself, directly or through
    // others, is met as repeated and the recursion ends.
    p.filesTried << path;
    return QFileInfo(path).isReadable() ? ConfigNew : ConfigMissing;
}

bool cReg::readConfig(ConfigFile& record, cMapObj& map)
{
    cRegPrivate& p = *d;
    QString folder = cFileSystem::extractDirName(record.path);
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Cuts the folder after its first "/config/": "/p/runtime/config/sub/" becomes
    // "/p/runtime/config/". setAddOn() resolves relative names from there, however deep the file
    // lies.
    const int configAt = folder.indexOf(QLatin1String("/config/"));
    if (configAt >= 0)
        folder = folder.left(configAt + int(qstrlen("/config/")));
    // A command in this file may read another one, which sets its own base folder; each level puts
    // back what it found, also after a failed read.
    const QString savedBase = p.baseFolder;
    p.baseFolder = folder;

    appendString(vectorEntry(p.tree, QStringLiteral("includes")), record.path);
    record.read = true;
    p.readStack.push(record);
    bool ok = false;
    {
        // Configuration files may run every command.
        cAttrCmd::PolicyScope scope(cAttrCmd::eAllCommands);
        ok = map.readFile(record.path);
    }
    // With the libraries its commands loaded meanwhile.
    record = p.readStack.pop();
    p.baseFolder = savedBase;
    return ok;
}

void cReg::mergeConfig(const ConfigFile& record, cMapObj& map)
{
    // An included file is merged while its includer is still being read. It is therefore listed
    // first, and where both set the same leaf the includer's value is assigned last and wins.
    d->configs << record;
    mergeTaking(d->tree, map);
}

QList<cReg::ConfigFile> cReg::getConfigs() const
{
    return d->configs;
}

bool cReg::addRuntimePath(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(slashes(path));
    if (!info.isDir() || !info.isReadable())
        return false;
    const QDir folder(cFileSystem::getAbsolutePath(path));
    // The search and the addition share one exclusive lock, so two threads cannot both find the
    // folder absent and add it twice.
    std::unique_lock<std::shared_mutex> lock(d->runtimeLock);
    for (const QString& known : d->runtimePaths) {
        // The same folder under another spelling or through a link counts.
        if (QDir(known) == folder)
            return false;
    }
    d->runtimePaths << folder.path();
    return true;
}

QList<QDir> cReg::getRuntimeList() const
{
    // Each caller's own QDir objects, made under the lock. Not even the list
    // is shared: a copy would let the next addition grow it in place, its
    // share count read without ordering against the reader's last look.
    std::shared_lock<std::shared_mutex> lock(d->runtimeLock);
    QList<QDir> folders;
    folders.reserve(d->runtimePaths.size());
    for (const QString& path : d->runtimePaths)
        folders << QDir(path);
    return folders;
}

QString cReg::getWorkspace() const
{
    return d->workspace;
}

QStringList& cReg::getPlayerExtensions()
{
    QStringList& list = d->playerExtensions;
    // Sorted again on each call, since callers get the list itself and may have added to it. Case
    // is ignored, and the text after ';' plays no part in the order.
    std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        return playerKey(a).compare(playerKey(b), Qt::CaseInsensitive) < 0;
    });
    return list;
}

QString cReg::getPathVariable() const
{
    const QByteArray value = qgetenv("PATH");
    // An unset PATH and an empty one look the same here, and both are traced.
    if (value.isEmpty()) {
        cTracer::cerr << "ERROR: Can't get environment variable for path!";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return QString();
    }
    return QString::fromUtf8(value);
}

bool cReg::setPathVariable(const QString& value)
{
    if (!qputenv("PATH", QFile::encodeName(value))) {
        // EINVAL stands in when errno is 0, so that a failure is not passed on with the code 0.
        cTracer::cerr.showResult(unsigned(-(errno ? errno : EINVAL)), QStringLiteral("src/basecore/cReg"),
                                 QStringLiteral("ERROR"));
        return false;
    }
    return true;
}

bool cReg::setAddOn(const QString& path)
{
    if (path.isEmpty())
        return false;
    cRegPrivate& p = *d;
    const QString clean = slashes(path);
    QString addon;
    if (cFileSystem::isAbsolutePath(clean)) {
        addon = clean;
    } else {
        const QStringList prefixes = {QString(), QStringLiteral("../"), QStringLiteral("../../"),
                                      QStringLiteral("../../../")};
        // The first folder found wins. From "/p/runtime/config/", the prefix "../../" turns
        // "tools" into "/p/tools".
        for (const QString& prefix : prefixes) {
            const QString candidate = p.baseFolder + prefix + clean;
            if (QFileInfo(candidate).isDir()) {
                addon = candidate;
                break;
            }
        }
        if (addon.isEmpty()) {
            p.failedAddons << path;
            return false;
        }
    }
    const QDir addonDir(QDir::cleanPath(QFileInfo(addon).absoluteFilePath()));
    if (!QFileInfo(addonDir.filePath(QStringLiteral("runtime"))).isDir())
        return false;
    // This also fails for a runtime folder that is already listed, so an add-on named twice does
    // not get its folders into PATH a second time.
    if (!addRuntimePath(addonDir.filePath(QStringLiteral("runtime"))))
        return false;

    QString binaries = addonDir.filePath(osLibraryFiles::toolchainFolder() + QStringLiteral("/Release"));
    // The toolchain's own folder is preferred; "bin/Release" is the fallback, and without either
    // the add-on is refused.
    if (!QFileInfo(binaries).isDir()) {
        binaries = addonDir.filePath(QStringLiteral("bin/Release"));
        if (!QFileInfo(binaries).isDir())
            return false;
    }
    QStringList front;
    front << binaries;
    appendString(vectorEntry(p.tree, QStringLiteral("addon")), addonDir.absolutePath());
    const QString vendors = addonDir.filePath(QStringLiteral("vendors"));
    if (QFileInfo(vendors).isDir())
        front.prepend(vendors);

    // Going backwards keeps the order of front: binaries is put first, then vendors before it,
    // giving vendors, binaries and the older folders. A folder already in the list moves up
    // instead of appearing twice.
    for (int i = front.size() - 1; i >= 0; --i) {
        p.librarySearch.removeAll(front.at(i));
        p.librarySearch.prepend(front.at(i));
    }
    // An empty PATH entry would search the working folder.
    const QString current = getPathVariable();
    const QString joined = front.join(QLatin1Char(':'));
    return setPathVariable(current.isEmpty() ? joined : joined + QLatin1Char(':') + current);
}

QStringList cReg::getLibrarySearchList() const
{
    return d->librarySearch;
}

void cReg::pathFailedList(const QString& path)
{
    d->failedPaths << path;
}

void cReg::sendApplicationStarted()
{
    // The tracer is checked before the signal goes out, so the receivers run after that.
    cTracerManager::instance().checkTracer();
    emit applicationStarted();
}

void cReg::sendApplicationClosed()
{
    emit applicationClosed();
}
