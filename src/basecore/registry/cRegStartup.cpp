// Start-up of the registry, the executable search path and library loading.

#include "basecore/cReg.h"

#include "registry/cRegPrivate.h"
#include "registry/regPaths.h"

#include "basecore/cDataValObj.h"
#include "basecore/cFileSystem.h"
#include "basecore/cObj.h"
#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"
#include "basecore/cVectorObj.h"

#include "os/osLibraryFiles.h"

#include <QDebug>
#include <QFileInfo>
#include <QLibrary>

namespace {

using regPaths::slashes;

// "${Configuration}" and "${Platform}" of configured paths; old files name
// the platform "Win64", which stands for ours as well.
QString expandPathVariables(const QString& path)
{
    // Backslashes go first, as the split below knows only '/'. "Win64" is replaced only as a whole
    // folder name: "libs\Win64\x" becomes "libs/", the platform name and "/x", while "Win64_old"
    // stays as it is.
    QString result = slashes(path);
    result.replace(QStringLiteral("${Configuration}"), QStringLiteral("Release"));
    result.replace(QStringLiteral("${Platform}"), osLibraryFiles::platformName());
    QStringList parts = result.split(QLatin1Char('/'));
    for (QString& part : parts) {
        if (part == QLatin1String("Win64"))
            part = osLibraryFiles::platformName();
    }
    return parts.join(QLatin1Char('/'));
}

// True for a file as well as for a folder; only existence and read permission count.
bool isReadableEntry(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isReadable();
}

QString libraryBaseName(const QString& name)
{
    const QString file = QFileInfo(slashes(name)).fileName();
    // The cut is at the first dot, not the last, so that a version suffix goes too:
    // "libs/foo.so.1.2" gives "foo".
    const int dot = file.indexOf(QLatin1Char('.'));
    return dot < 0 ? file : file.left(dot);
}

} // namespace

// Returns true when at least one of the files, or else one of the two fallbacks, was taken; the
// plug-in list read before them does not count. The order matters: the runtime folders are set
// before any configuration is looked up, and the vendors folder is in the search list before a
// configuration can ask for a library.
bool cReg::init(const QStringList& files, const QString& workspace)
{
    cRegPrivate& p = *d;
    p.baseFolder = cFileSystem::getExefolder();
    p.workspace = workspace.isEmpty() ? cFileSystem::getUserDocumentsPath() : cFileSystem::getAbsolutePath(workspace);

    addRuntimePath(p.baseFolder + QStringLiteral("runtime/"));
    addRuntimePath(p.baseFolder + QStringLiteral("../../runtime/"));
    addRuntimePath(p.workspace);
    addRuntimePath(cFileSystem::getUserDocumentsPath());

    setVendorsPath();

    const QString workspacePlugins = p.workspace + QStringLiteral("/config/plugins.cfg");
    // Without the test for an empty workspace the name would be "/config/plugins.cfg", at the root
    // of the file system.
    if (!p.workspace.isEmpty() && QFileInfo(workspacePlugins).isFile())
        addConfig(QDir::cleanPath(workspacePlugins), true);
    else
        addConfig(QStringLiteral("plugins.cfg"), true);

    bool result = false;
    for (const QString& entry : files) {
        QString file = entry;
        // An entry may name an add-on before a '$': "tools$main.cfg" sets the add-on "tools" and
        // then reads "main.cfg". With no '$', or with one in first place, the whole entry is the
        // file name.
        const int dollar = entry.indexOf(QLatin1Char('$'));
        if (dollar > 0) {
            setAddOn(entry.left(dollar));
            file = entry.mid(dollar + 1);
        }
        if (addConfig(file, true))
            result = true;
    }
    if (!result) {
        // The fallbacks are tried only when none of the given files was taken, and "main.cfg" only
        // when "default.cfg" failed as well.
        result = addConfig(QStringLiteral("default.cfg"), true);
        if (!result)
            result = addConfig(QStringLiteral("main.cfg"), true);
    }

    // From here on the tracers follow the configuration, so the failures collected while it was
    // read are logged below under these settings.
    applyTracerSettings(getData(QStringLiteral("tracer")), QString());

    cObj* path = getData(QStringLiteral("path"));
    // PATH is copied into the tree only now, so folders that the configurations put on it are
    // included. A configured vector is kept and extended; a valid node of another kind is left as
    // it is.
    if (!path->isValid()) {
        path = new cVectorObj();
        setData(path, QStringLiteral("path"));
    }
    if (path->isVector()) {
        const QStringList entries = getPathVariable().split(QLatin1Char(':'));
        for (const QString& entry : entries)
            *path << new cDataValObj<QString>(entry, 0);
    }

    for (const QString& addon : p.failedAddons) {
        cTracer::cerr << "The desired #addon path has not been found: " << addon;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }
    for (const QString& failed : p.failedPaths) {
        cTracer::cerr << "ERROR: Can't find #path: " << failed;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }
    for (const QString& note : p.configNotes) {
        cTracer::debug << note;
        cTracer::debug.endMessage(__FILE__, __LINE__);
    }
    return result;
}

// Walks the map recursively. The reserved keys act on the tracer named by the keys passed on the
// way down, every other key leads one level deeper: "LOGWIN" set to false below "net" and "http"
// ends in setTracing("net/http", false). A reserved key at the top acts on the empty name path.
void cReg::applyTracerSettings(const cObj* node, const QString& namePath)
{
    // This also ends the recursion: an unknown key that holds a plain value arrives here and is
    // ignored.
    if (!node->isMap())
        return;
    const cMapObj* map = static_cast<const cMapObj*>(node);
    cTracerManager& manager = cTracerManager::instance();
    const QStringList keys = map->getKeys();
    for (const QString& key : keys) {
        const cObj* child = map->getSubObject(key);
        if (key == QLatin1String("LOGWIN")) {
            bool on = true;
            child->getValue<bool>(on);
            manager.setTracing(namePath, on);
        } else if (key == QLatin1String("DISABLELOGWIN")) {
            bool off = true;
            child->getValue<bool>(off);
            manager.setTracing(namePath, !off);
        } else if (key == QLatin1String("LOGFILE")) {
            QString file;
            child->getValue<QString>(file);
            manager.setFileTrace(namePath, file);
        } else if (key == QLatin1String("DISABLELOGFILE")) {
            manager.setFileTrace(namePath, QString());
        } else if (key == QLatin1String("HIDDEN")) {
            manager.setHidden(namePath);
        } else {
            applyTracerSettings(child, namePath.isEmpty() ? key : namePath + QLatin1Char('/') + key);
        }
    }
}

// Puts the vendors folder first in both the library search list and PATH. When the access check
// fails, neither is changed.
bool cReg::setVendorsPath()
{
    const QString folder = d->baseFolder + QStringLiteral("../../vendors");
    if (!cFileSystem::accessPath(folder, cFileSystem::eReadWrite))
        return false;
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // Removing the folder first moves an entry already listed to the front instead of doubling it.
    d->librarySearch.removeAll(absolute);
    d->librarySearch.prepend(absolute);
    const QString current = getPathVariable();
    return setPathVariable(current.isEmpty() ? absolute : absolute + QLatin1Char(':') + current);
}

// The argument is input and output: it becomes the absolute path on success and keeps its text on
// failure.
bool cReg::checkPath(QString& path) const
{
    const QString absolute = cFileSystem::getAbsolutePath(path);
    if (!cFileSystem::accessPath(absolute, cFileSystem::eReadWrite))
        return false;
    path = absolute;
    return true;
}

// The folder must come in cleaned, absolute form, since it is compared as text: a PATH entry
// "/opt/lib/" is cleaned to "/opt/lib" before the comparison, the argument is not. A folder
// already in one of the two lists keeps its place there.
bool cReg::prependSearchFolder(const QString& folder)
{
    if (!d->librarySearch.contains(folder))
        d->librarySearch.prepend(folder);
    // Entries are compared whole: a folder that is only part of a longer
    // entry is not on the path.
    const QString current = qEnvironmentVariable("PATH");
    const QStringList entries = current.split(QLatin1Char(':'));
    for (const QString& entry : entries) {
        if (!entry.isEmpty() && QDir::cleanPath(entry) == folder)
            return true;
    }
    return setPathVariable(current.isEmpty() ? folder : folder + QLatin1Char(':') + current);
}

bool cReg::addEnvironmentPath(const QString& path)
{
    const QString expanded = expandPathVariables(path);
    QString found;
    if (cFileSystem::isAbsolutePath(expanded)) {
        if (isReadableEntry(expanded))
            found = expanded;
    } else if (!expanded.isEmpty()) {
        // A relative path is tried beside the executable, then one and two folders above it, then
        // among the libraries; the first readable one wins. For the executable folder
        // "/opt/app/bin/" and the path "tools" that means "/opt/app/bin/tools", "/opt/app/tools"
        // and "/opt/tools".
        const QString exe = cFileSystem::getExefolder();
        const QStringList candidates = {
            QStringLiteral("%1%2").arg(exe, expanded),
            QStringLiteral("%1../%2").arg(exe, expanded),
            QStringLiteral("%1../../%2").arg(exe, expanded),
            cFileSystem::getLibrariesPath(expanded),
        };
        for (const QString& candidate : candidates) {
            if (!candidate.isEmpty() && isReadableEntry(candidate)) {
                found = candidate;
                break;
            }
        }
    }
    if (found.isEmpty()) {
        qDebug() << "ERROR: can't find additional absPath: " << expanded;
        pathFailedList(expanded);
        return false;
    }
    // A candidate may still contain "..", so it is cleaned here into the form prependSearchFolder
    // compares.
    prependSearchFolder(QDir::cleanPath(QFileInfo(found).absoluteFilePath()));
    return true;
}

bool cReg::loadLibrary(const QString& name, const QString& configFile)
{
    cRegPrivate& p = *d;
    // Libraries are kept under their base name, so that is what is looked
    // up: "name.so" after "name" is the same library, not a second load.
    const QString base = libraryBaseName(name);
    // A library already loaded counts as success. The flag in the record is false for such a name
    // and true for one whose load is attempted below.
    if (p.loadedLibs.contains(base)) {
        if (!p.readStack.isEmpty())
            p.readStack.top().libraries << qMakePair(name, false);
        return true;
    }
    // The name is noted before the load is tried, so a record can also hold a library that failed.
    // With a configFile it goes to the matching configuration records, otherwise to the file being
    // read, if there is one.
    if (!configFile.isEmpty()) {
        const QFileInfo wanted(configFile);
        for (ConfigFile& record : p.configs) {
            if (QFileInfo(record.path) == wanted)
                record.libraries << qMakePair(name, true);
        }
    } else if (!p.readStack.isEmpty()) {
        p.readStack.top().libraries << qMakePair(name, true);
    }

    // The loader ignores PATH, so a bare name is resolved against our own
    // search list; what is not found there is left to the loader's own search.
    // A relative name with folders would be taken from the working folder.
    QString file = osLibraryFiles::resolve(name, p.librarySearch);
    if (file.isEmpty()) {
        // Takes the first file name the platform offers, or the name itself if there is none. A
        // bare "foo" goes on to the loader, while "sub/foo" stops here.
        file = osLibraryFiles::candidateNames(name).value(0, name);
        if (!cFileSystem::isAbsolutePath(file) && slashes(file).contains(QLatin1Char('/'))) {
            p.failedLibs << name;
            cTracer::cerr << "Cannot load library " << name << ": not found in the library search path";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            return false;
        }
    }
    // The object may go out of scope at the end of the method: the destructor of QLibrary does not
    // unload the library.
    QLibrary library(file);
    // Makes the library's symbols available to libraries loaded after it.
    library.setLoadHints(QLibrary::ExportExternalSymbolsHint);
    if (!library.load()) {
        p.failedLibs << name;
        cTracer::cerr << library.errorString();
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }

    QString modulePath = osLibraryFiles::loadedModulePath(library.fileName());
    if (modulePath.isEmpty())
        modulePath = library.fileName();
    // Symbolic links are followed because the version may stand only in the real file's name, as
    // when "libfoo.so" points to "libfoo.so.1.2". canonicalFilePath() is empty for a file that
    // does not exist; then the module path serves.
    const QString resolved = QFileInfo(modulePath).canonicalFilePath();
    const QString version = osLibraryFiles::versionFromFileName(resolved.isEmpty() ? modulePath : resolved);
    p.loadedLibs.insert(base, LibraryInfo(modulePath, version));

    // Mirrors the entry of loadedLibs into the tree, under the same base name. If "modules" is not
    // a map yet, a new map takes its place.
    cObj* modules = getData(QStringLiteral("modules"));
    if (!modules->isMap()) {
        modules = new cMapObj();
        setData(modules, QStringLiteral("modules"));
    }
    cMapObj* entry = new cMapObj();
    entry->setSubObject(new cDataValObj<QString>(modulePath, 0), QStringLiteral("path"), true);
    entry->setSubObject(new cDataValObj<QString>(version, 0), QStringLiteral("version"), true);
    modules->setSubObject(entry, base, true);
    return true;
}

// The reference is to the live map, which grows with later loads; copy it to keep a fixed state.
const QMap<QString, cReg::LibraryInfo>& cReg::getLoadedLibs() const
{
    return d->loadedLibs;
}

QStringList cReg::getFailedLibs() const
{
    return d->failedLibs;
}
