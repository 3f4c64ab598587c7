#pragma once
// File names and folders of the system: the look-up of configuration and
// resource files along the registry's runtime folders, the per-user product
// folders, the libraries folders and the pieces of a path. Paths use '/' in
// results; '\' is accepted on input.

#include "basecore/basecore_export.h"

#include <QChar>
#include <QString>

namespace cFileSystem {

// Access kinds of accessPath; any other value asks whether the path exists.
enum EFileAccess
{
    eExists = 0,
    eWrite = 2,
    eRead = 4,
    eReadWrite = 6
};

// The path of name in subFolder of the first runtime folder that holds it,
// canonical; empty when none does. An existing absolute name is returned as
// passed. note, when given, receives "Multiple files found: <first>" or
// "Could not open: <name>".
BASECORE_EXPORT QString getRuntimeFilename(const QString& name, const QString& subFolder, QString* note = nullptr);

BASECORE_EXPORT QString getUserDocumentsPath();
BASECORE_EXPORT QString getUserGraphsPath();
BASECORE_EXPORT QString getUserPluginsPath();
BASECORE_EXPORT QString getUserConfigPath();
BASECORE_EXPORT QString getExefolder();
BASECORE_EXPORT QString getLibrariesPath(const QString& name);
BASECORE_EXPORT QString getAbsolutePath(const QString& path);
BASECORE_EXPORT bool accessPath(const QString& path, cFileSystem::EFileAccess kind);
BASECORE_EXPORT bool makeDirectory(const QString& path);
BASECORE_EXPORT bool isAbsolutePath(const QString& path);
BASECORE_EXPORT QChar extractDrive(const QString& path);
BASECORE_EXPORT QString extractDirName(const QString& path);
BASECORE_EXPORT QString extractFileName(const QString& path, bool withExtension);
BASECORE_EXPORT QString extractExtension(const QString& path);
BASECORE_EXPORT QString changeExt(const QString& path, const QString& ext);

// The folder under the installation that holds the machine-wide state; it
// becomes a runtime folder on the first look-up when it is usable.
BASECORE_EXPORT QString getStateFolder();

} // namespace cFileSystem
