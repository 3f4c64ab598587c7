#pragma once
// Finding and describing shared libraries on Linux. The dynamic loader reads
// neither PATH nor a LD_LIBRARY_PATH changed at run time, so the registry
// keeps its own search list and loads every library by absolute path.

#include "os/os_export.h"

#include <QString>
#include <QStringList>

namespace osLibraryFiles {

// The platform name that stands for "${Platform}" in configured paths.
OS_EXPORT QString platformName();

// The folder, named after toolchain and platform, that holds a build's
// binaries (add-on binaries, libraries folders next to the installation).
OS_EXPORT QString toolchainFolder();

// The file names tried for a bare library name, in order: the name itself,
// "lib<name>.so" and "<name>.so". A trailing ".dll" is dropped first.
OS_EXPORT QStringList candidateNames(const QString& name);

// The first existing file of candidateNames(name) in the folders, in order;
// an absolute name is taken as it is when it exists. Empty when none exists.
OS_EXPORT QString resolve(const QString& name, const QStringList& folders);

// "major.minor.build" from the suffix of a library file name
// (libx.so.11.7.7 gives 11.7.7, libx.so.2 gives 2.0.0); "0.0.0" without one.
OS_EXPORT QString versionFromFileName(const QString& fileName);

// Full path of a library that the process has loaded under this file name,
// as the loader records it; empty when it is not loaded.
OS_EXPORT QString loadedModulePath(const QString& fileName);

} // namespace osLibraryFiles
