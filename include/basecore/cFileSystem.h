#pragma once
// File names and folders of the system: the look-up of configuration and
// resource files along the registry's runtime folders, the per-user product
// folders, the libraries folders and the pieces of a path. Paths use '/' in
// results; '\' is accepted on input.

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
QString getRuntimeFilename(const QString& name, const QString& subFolder, QString* note = nullptr);

QString getUserDocumentsPath();
QString getUserGraphsPath();
QString getUserPluginsPath();
QString getUserConfigPath();
QString getExefolder();
QString getLibrariesPath(const QString& name);
QString getAbsolutePath(const QString& path);
bool accessPath(const QString& path, cFileSystem::EFileAccess kind);
bool makeDirectory(const QString& path);
bool isAbsolutePath(const QString& path);
QChar extractDrive(const QString& path);
QString extractDirName(const QString& path);
QString extractFileName(const QString& path, bool withExtension);
QString extractExtension(const QString& path);
QString changeExt(const QString& path, const QString& ext);

// The folder under the installation that holds the machine-wide state; it
// becomes a runtime folder on the first look-up when it is usable.
QString getStateFolder();

} // namespace cFileSystem
