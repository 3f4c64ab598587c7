/*
 * Carries out commands that a configuration gives as text, mostly by handing them to the registry.
 * The plug-in command does the most: it reads the plug-in's file, handles its dependencies first,
 * then adds its configuration, add-on folder and search paths, and at last loads its libraries,
 * which may need all of these. It calls itself for dependencies, and a list kept for each thread
 * stops it from going round in a cycle. A false result means that the command was refused or
 * failed.
 */
#include "registry/regCommands.h"
#include "registry/regPaths.h"

#include "basecore/cDataValObj.h"
#include "basecore/cFileSystem.h"
#include "basecore/cMapObj.h"
#include "basecore/cReg.h"
#include "basecore/cTracer.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The texts of the vector under key; empty when the key holds no vector.
QStringList textList(const cMapObj& map, const QString& key)
{
    QStringList texts;
    const cObj* node = map.getSubObject(key);
    if (!node->isVector())
        return texts;
    for (unsigned int i = 0; i < node->getNumEntries(); ++i) {
        QString text;
        node->getSubObject(i)->getValue<QString>(text);
        texts << text;
    }
    return texts;
}

// Plug-in files being handled on this thread, outermost first: a plug-in
// met again further down its own dependencies is a cycle.
QStringList& pluginChain()
{
    thread_local QStringList s_chain;
    return s_chain;
}

// Keeps a file in the chain for as long as its plug-in is being handled, whichever return ends it.
// Entries must nest like the calls do, because the destructor removes the last file, not a
// particular one. Copying is barred, as a copy would remove a second one.
struct ChainEntry
{
    explicit ChainEntry(const QString& file) { pluginChain() << file; }
    ~ChainEntry() { pluginChain().removeLast(); }
    ChainEntry(const ChainEntry&) = delete;
    ChainEntry& operator=(const ChainEntry&) = delete;
};

// The plug-in file below the workspace whose file name is exactly name;
// the first in path order when several are.
QString findInWorkspace(const QString& name)
{
    const QString workspace = cReg::instance().getWorkspace();
    // Only a bare file name is searched for; a name with folders is left to the lookup in the
    // runtime folders.
    if (workspace.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QString();
    QStringList found;
    QDirIterator it(workspace, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileName() == name)
            found << QDir::cleanPath(it.filePath());
    }
    if (found.isEmpty())
        return QString();
    // QDirIterator gives no fixed order, so sorting makes the choice the same on each run.
    found.sort();
    if (found.size() > 1) {
        cTracer::debug << "Multiple files found: " << found.first();
        cTracer::debug.endMessage(__FILE__, __LINE__);
    }
    return found.first();
}

} // namespace

namespace regCommands {

bool addon(const QString& text)
{
    return cReg::instance().setAddOn(text);
}

bool path(const QString& text)
{
    return cReg::instance().addEnvironmentPath(text);
}

bool setEnv(const QString& text)
{
    const QString name = text.section(QLatin1Char(','), 0, 0).trimmed();
    const QString value = text.section(QLatin1Char(','), 1, 1).trimmed();
    // Loader variables would let a configuration file decide which code the
    // process runs.
    if (name.startsWith(QLatin1String("LD_"), Qt::CaseInsensitive)) {
        cTracer::cerr << "#setEnv: the loader variable " << name << " is not set.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    // An environment entry has the form name=value, so a '=' cannot be part of the name.
    if (name.isEmpty() || name.contains(QLatin1Char('='))) {
        cTracer::cerr << "#setEnv: invalid variable name \"" << name << "\".";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    const bool ok = qputenv(name.toLocal8Bit().constData(), value.toLatin1());
    if (ok) {
        cTracer::cout << "#setEnv: " << name << " = " << value;
        cTracer::cout.endMessage(__FILE__, __LINE__);
    }
    return ok;
}

bool runtime(const QString& text)
{
    // Only a folder name near the runtime folders, never a path elsewhere.
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String("..")
        || text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\'))) {
        cTracer::cerr << "#runtime: \"" << text << "\" is not a folder name.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    QString candidate;
    const QList<QDir> folders = cReg::instance().getRuntimeList();
    for (const QDir& folder : folders) {
        QDir dir(folder);
        // Looks in up to four parents of each runtime folder: for "/a/b/runtime" and "extra" first
        // in "/a/b/extra", then in "/a/extra". After a hit, cdUp() returns to the same parent, so
        // the nearest one counts, and a hit from a later runtime folder replaces it.
        for (int level = 0; level < 4; ++level) {
            dir.cdUp();
            if (dir.cd(text))
                candidate = dir.absolutePath();
        }
    }
    return cReg::instance().addRuntimePath(candidate);
}

bool plugin(const QString& text)
{
    cReg& reg = cReg::instance();
    QString file = regPaths::slashes(text.section(QLatin1Char(','), 0, 0));
    QString flag = text.section(QLatin1Char(','), 1, 1);
    flag.remove(QRegularExpression(QStringLiteral("\\s")));
    // Only the exact word "true" switches a plug-in on; "foo, true" goes on, while "foo", "foo,
    // false" and "foo, True" do nothing and still count as success.
    if (file.isEmpty() || flag != QLatin1String("true"))
        return true;
    if (cFileSystem::extractExtension(file) != QLatin1String(".cfg"))
        file += QStringLiteral(".cfg");

    // A match in the workspace takes precedence over the runtime folders and makes the path
    // absolute, which also turns on the search for the add-on folder below.
    if (!cFileSystem::isAbsolutePath(file)) {
        const QString found = findInWorkspace(file);
        if (!found.isEmpty())
            file = found;
    }

    const QString resolved = cFileSystem::getRuntimeFilename(file, QStringLiteral("config"), nullptr);
    cMapObj map;
    if (resolved.isEmpty() || !map.readFile(resolved)) {
        cTracer::cerr << "The plugin: " << file << " could not be found.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    // The resolved path is compared, so different spellings of a name that lead to the same path
    // are recognised. If A needs B and B needs A, the second A is refused here. A plug-in needed
    // by two others is no cycle, as its entry is gone once it has been handled.
    if (pluginChain().contains(resolved)) {
        cTracer::cerr << "The plugin: " << file << " depends on itself: " << pluginChain().join(QStringLiteral(" -> "))
                      << " -> " << resolved;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    const ChainEntry chainEntry(resolved);

    QStringList libraries = textList(map, QStringLiteral("binary"));
    // "binaries" is read only when "binary" is no vector; an empty "binary" vector still hides it.
    if (!map.getSubObject(QStringLiteral("binary"))->isVector())
        libraries = textList(map, QStringLiteral("binaries"));
    const QStringList configurationFiles = textList(map, QStringLiteral("configurationFiles"));
    const QStringList paths = textList(map, QStringLiteral("paths"));
    const QStringList dependsOn = textList(map, QStringLiteral("dependsOn"));

    // Dependencies come before anything of this plug-in, so their libraries are loaded when its
    // own need them. Their results are not used: a failed dependency does not stop this plug-in.
    for (const QString& dependency : dependsOn)
        plugin(dependency + QStringLiteral(", true"));

    QString name;
    map.getValue<QString>(name, QStringLiteral("name"));
    if (name.isEmpty()) {
        cTracer::cerr << "The plugin: " << file << " has no \"name\"; its libraries are not loaded.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return true;
    }
    // When the configuration is not taken, the plug-in ends here without its paths and libraries,
    // but counts as success.
    if (!reg.addConfig(file, true))
        return true;

    if (cFileSystem::isAbsolutePath(file)) {
        QDir dir(QFileInfo(file).absolutePath());
        bool found = false;
        // Climbs from the file's own folder to the nearest one with a "runtime" folder in it:
        // "/w/tool/config/tool.cfg" beside "/w/tool/runtime" makes "/w/tool" the add-on. The loop
        // ends at the root, where cdUp() fails.
        for (;;) {
            if (QFileInfo(dir.filePath(QStringLiteral("runtime"))).isDir()) {
                found = true;
                break;
            }
            if (!dir.cdUp())
                break;
        }
        if (!found) {
            cTracer::cerr << "The plugin: " << file << " lies in no folder with a \"runtime\" folder above it.";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            return false;
        }
        reg.setAddOn(QDir::cleanPath(dir.absolutePath()));
    }

    for (const QString& entry : paths)
        reg.addEnvironmentPath(entry);

    // Every library must load; after a failure the rest would run without it.
    bool result = true;
    // loadLibrary notes each library with the configuration whose path equals this one; an empty
    // path would have it noted with the file being read instead.
    const QString configFile = cFileSystem::getRuntimeFilename(file, QStringLiteral("config"), nullptr);
    for (const QString& library : libraries) {
        if (!reg.loadLibrary(library, configFile)) {
            result = false;
            break;
        }
    }
    if (result) {
        for (const QString& configuration : configurationFiles)
            result = reg.addConfig(configuration, true);
    }
    return result;
}

} // namespace regCommands
