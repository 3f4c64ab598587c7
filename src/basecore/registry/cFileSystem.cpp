/*
 * Finds the program's files and folders and takes path strings apart. The central lookup,
 * getRuntimeFilename(), tries a name below each folder of the registry's runtime list, in list
 * order; its first call offers the state folder to that list. The user folders hang below one
 * documents folder that is made on demand, and the path helpers pass their input through slashes()
 * so that both kinds of separator work. A lookup that finds nothing returns an empty string.
 */
#include "basecore/cFileSystem.h"

#include "basecore/cReg.h"
#include "basecore/cVersion.h"

#include "registry/regPaths.h"

#include "os/osLibraryFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>

namespace {

using regPaths::slashes;

bool endsWithSeparator(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'));
}

// The last component of a path, separators of both kinds counted.
QString lastComponent(const QString& path)
{
    const QString clean = slashes(path);
    return clean.mid(clean.lastIndexOf(QLatin1Char('/')) + 1);
}

std::atomic<bool>& stateFolderOffered()
{
    static std::atomic<bool> s_offered(false);
    return s_offered;
}

} // namespace

namespace cFileSystem {

// Worked out on the first call and kept. The application object must exist by then, since
// getExefolder() gives just "/" without it.
QString getStateFolder()
{
    // Fixed below the installation: an environment variable must not decide
    // where machine-wide configuration is read from.
    static const QString s_folder =
        QDir::cleanPath(getExefolder() + QStringLiteral("../Brimo-Quenta/statefolder")) + QLatin1Char('/');
    return s_folder;
}

QString getRuntimeFilename(const QString& name, const QString& subFolder, QString* note)
{
    // exchange() lets a single call in the process offer the state folder, however many threads
    // arrive here. The folder joins the list only if it exists and can be both read and written.
    if (!stateFolderOffered().exchange(true)) {
        const QString state = getStateFolder();
        if (accessPath(state, eReadWrite))
            cReg::instance().addRuntimePath(state);
    }
    if (name.isEmpty() && subFolder.isEmpty())
        return QString();
    // An existing absolute file bypasses the search and is returned as it was spelled.
    if (isAbsolutePath(name) && QFileInfo::exists(slashes(name)))
        return name;

    // Subfolder "config" and name "a.cfg" give "config/a.cfg", tried below each runtime folder.
    const QString relative = slashes(subFolder) + QLatin1Char('/') + slashes(name);
    QStringList matches;
    const QList<QDir> folders = cReg::instance().getRuntimeList();
    for (const QDir& folder : folders) {
        const QString candidate = folder.absolutePath() + QLatin1Char('/') + relative;
        if (QFileInfo::exists(candidate))
            matches << candidate;
    }
    // Several matches are no failure: the first one is still returned, and the note tells which it
    // was.
    if (note) {
        if (matches.size() > 1)
            *note = QStringLiteral("Multiple files found: ") + QFileInfo(matches.first()).absoluteFilePath();
        else if (matches.isEmpty())
            *note = QStringLiteral("Could not open: ") + lastComponent(name.isEmpty() ? slashes(subFolder) : relative);
    }
    if (matches.isEmpty())
        return QString();
    // Links are resolved here, so a file found through two runtime folders that lead to the same
    // place has one spelling. cReg::beginConfig() compares paths as text to notice a repeated
    // request.
    return QFileInfo(matches.first()).canonicalFilePath();
}

QString getUserDocumentsPath()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return QString();
    const QString result = documents + QStringLiteral("/Orvellane/" ORV_VERSION_MAJOR_MINOR "/");
    if (QFileInfo(result).isDir())
        return result;
    QDir dir;
    // mkpath() also makes the parent folder, which the two mkdir() calls need. They fail on a
    // folder that already exists, but this point is reached only while the parent is absent.
    if (!dir.mkpath(result + QStringLiteral("plugins")) || !dir.mkdir(result + QStringLiteral("config"))
        || !dir.mkdir(result + QStringLiteral("graphs")))
        return QString();
    return result;
}

QString getUserGraphsPath()
{
    const QString base = getUserDocumentsPath();
    return base.isEmpty() ? QString() : base + QStringLiteral("graphs/");
}

QString getUserPluginsPath()
{
    const QString base = getUserDocumentsPath();
    return base.isEmpty() ? QString() : base + QStringLiteral("plugins/");
}

QString getUserConfigPath()
{
    const QString base = getUserDocumentsPath();
    return base.isEmpty() ? QString() : base + QStringLiteral("config/");
}

QString getExefolder()
{
    const QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return folder + QLatin1Char('/');
}

QString getLibrariesPath(const QString& name)
{
    const QString exe = getExefolder();
    const QString lib = osLibraryFiles::toolchainFolder();
    const QString clean = slashes(name);
    // In order of preference: the first candidate that is a folder wins, and a plain file of that
    // name is passed over.
    const QStringList candidates = {
        exe + QStringLiteral("/../../../") + lib + QLatin1Char('/') + clean,
        exe + QStringLiteral("/../../") + lib + QLatin1Char('/') + clean,
        exe + QStringLiteral("/../../vendors/") + clean,
        exe + QStringLiteral("/vendors/") + clean,
        exe + clean,
    };
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isDir())
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return QString();
}

QString getAbsolutePath(const QString& path)
{
    const QString clean = slashes(path);
    QString result = QDir::cleanPath(QDir::current().absoluteFilePath(clean));
    // cleanPath() drops a trailing separator; it is put back because callers may append a name
    // directly. "a/" below "/w" gives "/w/a/".
    if (!path.isEmpty() && endsWithSeparator(path) && !result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

bool accessPath(const QString& path, cFileSystem::EFileAccess kind)
{
    const QFileInfo info(slashes(path));
    if (!info.exists())
        return false;
    switch (kind) {
    case eWrite:
        return info.isWritable();
    case eRead:
        return info.isReadable();
    case eReadWrite:
        return info.isWritable() && info.isReadable();
    default:
        return true;
    }
}

bool makeDirectory(const QString& path)
{
    const QString clean = slashes(path);
    // The result of mkpath() is not used: the test below decides, so a folder that was there
    // before counts as success.
    QDir().mkpath(clean);
    return QFileInfo(clean).isDir();
}

bool isAbsolutePath(const QString& path)
{
    return !QFileInfo(slashes(path)).isRelative();
}

QChar extractDrive(const QString& path)
{
    if (path.isEmpty())
        return QChar();
    // A relative path is completed from the working folder first, so it yields that folder's
    // drive. Where absolute paths begin with "/", the result is a null QChar.
    const QString folder = QFileInfo(slashes(path)).absolutePath();
    if (!folder.isEmpty() && folder.at(0).isLetter())
        return folder.at(0);
    return QChar();
}

QString extractDirName(const QString& path)
{
    if (path.isEmpty())
        return QString();
    QString folder = QFileInfo(slashes(path)).absolutePath();
    // The result ends with a separator, the platform's own kind when one is added.
    // cReg::readConfig() therefore turns backslashes back before it searches the folder.
    if (!endsWithSeparator(folder))
        folder += QDir::separator();
    return folder;
}

QString extractFileName(const QString& path, bool withExtension)
{
    const QString file = lastComponent(path);
    if (withExtension)
        return file;
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "a.tar.gz" gives "a.tar".
    return dot < 0 ? file : file.left(dot);
}

QString extractExtension(const QString& path)
{
    const QString file = lastComponent(path);
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    // A name that ends in its dot has no extension: "a." gives an empty string, "a.tar.gz" gives
    // ".gz".
    if (dot < 0 || dot == file.size() - 1)
        return QString();
    return file.mid(dot);
}

QString changeExt(const QString& path, const QString& ext)
{
    const QString base = extractFileName(path, false);
    const QString clean = slashes(path);
    QString result;
    if (!path.isEmpty() && QFileInfo(clean).isRelative()) {
        const int slash = clean.lastIndexOf(QLatin1Char('/'));
        const QString folder = slash < 0 ? QStringLiteral(".") : clean.left(slash);
        // A bare name stays bare, while a leading "./" is kept: with "cfg", "a.txt" becomes
        // "a.cfg" and "./a.txt" becomes "./a.cfg".
        if (folder == QLatin1String(".") && !clean.startsWith(QLatin1Char('.')))
            result = base;
        else
            result = folder + QLatin1Char('/') + base;
    } else {
        QString folder = path.isEmpty() ? QString() : QFileInfo(clean).absolutePath();
        // The root folder already ends in a slash, so "/a.txt" gets no second one.
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        result = folder + base;
    }
    return result + QLatin1Char('.') + ext;
}

} // namespace cFileSystem
