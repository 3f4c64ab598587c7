#pragma once
// The sensor's recording archives: listing and extracting a ".tar" with the
// 7-Zip command line, and unpacking its gzip-compressed message recordings.

#include "kvarscope/kvarscope_export.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kvarscope {

// What the 7-Zip listing of an archive says about it.
struct ArchiveListing
{
    QString baseFolder;
    // Files under the base folder with the sizes listed, in listing order;
    // the names relative to the extraction folder.
    QList<QPair<QString, quint64>> files;
    // Entries that would land outside the base folder.
    QStringList unsafeEntries;
};

// Parses the standard output of "7z l": the base folder is the first
// directory entry of size 0; files are the entries under it. A name with a
// blank takes no part in either, but every entry row is checked for names
// that are absolute, hold a ".." component or lie outside the base folder.
KVARSCOPE_EXPORT ArchiveListing parseArchiveListing(const QString& i_output);

// Gives the archive's base folder, extracted into i_tempFolder and checked
// against the listed sizes, or empty after a traced failure.
KVARSCOPE_EXPORT QString extractTarFile(const QString& i_program, const QString& i_archive,
                                        const QString& i_tempFolder);

// Streams a "*.rec.gz" into the ".rec" beside it, byte for byte. False,
// traced, when the member cannot be read or the target not written; no
// partial target is left.
KVARSCOPE_EXPORT bool unpackRecGz(const QString& i_file);

// Makes i_folder a directory of our own with mode 0700, or checks that it is
// one: no symbolic link, owned by this user. False when it is not.
KVARSCOPE_EXPORT bool ensurePrivateFolder(const QString& i_folder);

// Removes the sub-folders of i_folder (links to folders as links, never
// what they point to); plain files stay. Traces each removal.
KVARSCOPE_EXPORT void clearExtractions(const QString& i_folder);

} // namespace kvarscope
