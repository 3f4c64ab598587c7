#include "registry/cRegCommands.h"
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
    found.sort();
    if (found.size() > 1) {
        cTracer::debug << "Multiple files found: " << found.first();
        cTracer::debug.endMessage(__FILE__, __LINE__);
    }
    return found.first();
}

void traceNotFound(const QString& file)
{
    cTracer::cerr << "The plugin: " << file << " could not be found.";
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

} // namespace

cPluginCmd::~cPluginCmd() {}

bool cPluginCmd::execute(cObj* argument, cObj**, cObj*)
{
    const QString text = AttrCmdHelpers::argumentText(argument);
    cReg& reg = cReg::instance();
    QString file = regPaths::slashes(text.section(QLatin1Char(','), 0, 0));
    QString flag = text.section(QLatin1Char(','), 1, 1);
    flag.remove(QRegularExpression(QStringLiteral("\\s")));
    if (file.isEmpty() || flag != QLatin1String("true"))
        return true;
    if (cFileSystem::extractExtension(file) != QLatin1String(".cfg"))
        file += QStringLiteral(".cfg");

    if (!cFileSystem::isAbsolutePath(file)) {
        const QString found = findInWorkspace(file);
        if (!found.isEmpty())
            file = found;
    }

    // The file is resolved and read once: its commands run once, and the
    // map that gives its keys is the one merged into the registry's tree.
    const QString resolved = reg.resolveConfig(file, true);
    if (resolved.isEmpty()) {
        traceNotFound(file);
        return false;
    }
    if (pluginChain().contains(resolved)) {
        cTracer::cerr << "The plugin: " << file << " depends on itself: " << pluginChain().join(QStringLiteral(" -> "))
                      << " -> " << resolved;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    cReg::ConfigFile record;
    switch (reg.beginConfig(resolved, record)) {
    case cReg::ConfigNew:
        break;
    case cReg::ConfigRepeated:
        // Named before (in the list and as a dependency, say): set up once.
        return true;
    case cReg::ConfigMissing:
        traceNotFound(file);
        return false;
    }
    const ChainEntry chainEntry(resolved);
    cMapObj map;
    if (!reg.readConfig(record, map)) {
        traceNotFound(file);
        return false;
    }

    QStringList libraries = textList(map, QStringLiteral("binary"));
    if (!map.getSubObject(QStringLiteral("binary"))->isVector())
        libraries = textList(map, QStringLiteral("binaries"));
    const QStringList configurationFiles = textList(map, QStringLiteral("configurationFiles"));
    const QStringList paths = textList(map, QStringLiteral("paths"));
    const QStringList dependsOn = textList(map, QStringLiteral("dependsOn"));

    for (const QString& dependency : dependsOn) {
        cDataValObj<QString> leaf(dependency + QStringLiteral(", true"), 0);
        execute(&leaf, nullptr, nullptr);
    }

    QString name;
    map.getValue<QString>(name, QStringLiteral("name"));
    if (name.isEmpty()) {
        cTracer::cerr << "The plugin: " << file << " has no \"name\"; its libraries are not loaded.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return true;
    }
    // Dependencies are complete before the dependent's file reaches the tree.
    reg.mergeConfig(record, map);

    if (cFileSystem::isAbsolutePath(file)) {
        QDir dir(QFileInfo(file).absolutePath());
        bool found = false;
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
    for (const QString& library : libraries) {
        if (!reg.loadLibrary(library, resolved)) {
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
