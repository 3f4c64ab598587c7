#pragma once
// Private part of the registry: the root of the configuration tree with the
// registry's bookkeeping beside it.

#include "basecore/cMapObj.h"
#include "basecore/cPrivate.h"
#include "basecore/cReg.h"

#include <QDir>
#include <QList>
#include <QMap>
#include <QStack>
#include <QStringList>

#include <shared_mutex>

class cRegPrivate : public cPrivate<cReg>
{
public:
    explicit cRegPrivate(cReg* owner) : cPrivate<cReg>(owner) {}

    // The merged configuration tree.
    cMapObj tree;

    QString baseFolder;
    // The runtime folders as QDir::path() gives them; text, not QDir: the
    // copies of a QDir share caches that even its const members fill, so a
    // list of them handed to other threads would be written from several.
    QStringList runtimePaths;
    QMap<QString, cReg::LibraryInfo> loadedLibs;
    QStringList filesTried;
    QString workspace;
    QStack<cReg::ConfigFile> readStack;
    QList<cReg::ConfigFile> configs;
    int configCounter = 0;
    QStringList failedAddons;
    QStringList failedPaths;
    QStringList playerExtensions;
    QStringList configNotes;

    // Folders searched for libraries named without a path, first first.
    QStringList librarySearch;
    QStringList failedLibs;

    // Worker threads look files up while a command may add a runtime folder.
    // A standard lock, so that ThreadSanitizer sees it (it cannot see Qt's).
    mutable std::shared_mutex runtimeLock;
};
