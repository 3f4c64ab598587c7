/*
 * Drives the 7-Zip program and a gzip reader to turn archives into files on disk, and looks after
 * the folders they go to. extractTarFile() runs the program twice: the first output goes through
 * parseArchiveListing(), and the extraction starts only when that listing names a base folder,
 * holds files and has no unsafe entry. The listed sizes then tell when the extracted files are
 * complete. The functions keep no state between calls.
 */
#include "kvarscope/recordingArchive.h"

#include "kvarscope/kvarscopeLibrary.h"

#include "basecore/cTracer.h"
#include "flowcore/cPrompt.h"

#include <quazip/quagzipfile.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QThread>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace kvarscope {
namespace {

cTracer& info()
{
    return tracer(ETrace::PlayerInfo);
}

cTracer& error()
{
    return tracer(ETrace::PlayerError);
}

// Listing and extraction each get the full limit, so extractTarFile() may wait up to 20 seconds
// for the program alone.
constexpr int kProcessWaitMs = 10000;

// A name that, extracted, would not lie inside the base folder.
bool isUnsafeEntry(const QString& i_name, const QString& i_base)
{
    if (i_name.isEmpty())
        return false;
    // Rooted names count with either slash, and so does a drive form such as "C:x", whose colon is
    // at index 1.
    if (i_name.startsWith(QLatin1Char('/')) || i_name.startsWith(QLatin1Char('\\')) ||
        (i_name.size() >= 2 && i_name.at(1) == QLatin1Char(':')))
        return true;
    // Backslashes become slashes in a copy, so both separators split alike. Only a whole component
    // ".." counts: "rec1/../x" is refused here, "rec1/a..b" is not.
    const QStringList parts = QString(i_name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (const QString& part : parts)
        if (part == QLatin1String(".."))
            return true;
    // Whole first components are compared: with base "rec1" the entry "rec10/a" is unsafe, the row
    // of "rec1" itself is not. Without a base only the tests above decide.
    return !i_base.isEmpty() && parts.first() != i_base;
}

// Runs 7-Zip with the arguments and waits for it; false, traced under the
// step's name, when it did not end well.
bool run7zip(QProcess& io_process, const QString& i_program, const QStringList& i_arguments, const char* i_step,
             const char* i_message)
{
    io_process.start(i_program, i_arguments, QIODevice::ReadWrite);
    // False on a timeout, but also when the program could not be started, so a missing 7-Zip takes
    // the same failure path.
    const bool finished = io_process.waitForFinished(kProcessWaitMs);
    if (finished && io_process.exitStatus() == QProcess::NormalExit && io_process.exitCode() == 0)
        return true;
    error() << "7zip " << i_step << " process returned an error (hasFinished = " << (finished ? 1 : 0)
            << ", exitStatus = " << int(io_process.exitStatus()) << ", exitCode = " << io_process.exitCode()
            << ")";
    error().endMessage(__FILE__, __LINE__);
    if (!finished)
        io_process.kill();
    cPrompt::ask(cPrompt::EIcon::Critical, QString(), QString::fromLatin1(i_message), cPrompt::Ok, cPrompt::Ok);
    return false;
}

} // namespace

// Walks the lines twice. The first walk cuts names by column, which keeps their blanks; the second
// splits the rows into fields for type and size. The names are judged last, because that test
// needs the base folder from the second walk.
ArchiveListing parseArchiveListing(const QString& i_output)
{
    ArchiveListing listing;
    const QStringList lines = i_output.split(QLatin1Char('\n'));

    // Entry rows lie between the two dashed rules under the column titles;
    // the name starts at the title "Name", blanks and all.
    int nameColumn = -1;
    int rules = 0;
    QStringList names;
    for (const QString& raw : lines) {
        const QString line = QString(raw).remove(QLatin1Char('\r'));
        // The title's start is the line's length less the four letters of "Name": a title line of
        // 57 characters gives column 53. Rows are taken while one rule has been seen, so the
        // totals below the second rule are left out.
        if (nameColumn < 0 && line.contains(QLatin1String("Attr")) && line.endsWith(QLatin1String("Name")))
            nameColumn = line.size() - 4;
        else if (nameColumn >= 0 && line.startsWith(QLatin1String("-----")))
            ++rules;
        else if (nameColumn >= 0 && rules == 1 && line.size() > nameColumn)
            names.append(line.mid(nameColumn));
    }

    for (const QString& raw : lines) {
        // The fields are date, time, attributes, size, packed size and name. The title line also
        // splits into six, but its third field "Attr" matches neither pattern below.
        const QStringList parts = raw.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts, Qt::CaseSensitive);
        if (parts.size() != 6)
            continue;
        if (listing.baseFolder.isEmpty()) {
            // A row with "D....", "0", "0", "rec1" makes "rec1" the base folder. Later folder rows
            // do not replace it, and file rows before it are not collected.
            if (parts[2].startsWith(QLatin1String("D...")) && parts[3] == QLatin1String("0") &&
                parts[4] == QLatin1String("0"))
                listing.baseFolder = parts[5];
        } else if (parts[2].startsWith(QLatin1String("....")) && parts[5].startsWith(listing.baseFolder)) {
            listing.files.append(qMakePair(parts[5], parts[3].toULongLong()));
        }
    }

    for (const QString& name : names)
        if (isUnsafeEntry(name, listing.baseFolder))
            listing.unsafeEntries.append(name);
    return listing;
}

QString extractTarFile(const QString& i_program, const QString& i_archive, const QString& i_tempFolder)
{
    // Absolute, so that 7-Zip never reads the name as a switch.
    const QString archive = QFileInfo(i_archive).absoluteFilePath();
    QProcess process;
    if (!run7zip(process, i_program, {QStringLiteral("l"), QStringLiteral("-y"), archive}, "'list'",
                 "ERROR: Could not list tar file. Please make a local copy of the file and try again."))
        return QString();

    ArchiveListing listing = parseArchiveListing(QString::fromUtf8(process.readAllStandardOutput()));
    // Everything up to here only reads the archive; a refusal at any of these three checks leaves
    // the temp folder untouched.
    if (!listing.unsafeEntries.isEmpty()) {
        error() << "Unsafe entry in tar file '" << i_archive << "': " << listing.unsafeEntries.first();
        error().endMessage(__FILE__, __LINE__);
        return QString();
    }
    if (listing.baseFolder.isEmpty()) {
        error() << "Could not find base dir in tar file '" << i_archive << "'";
        error().endMessage(__FILE__, __LINE__);
        return QString();
    }
    if (listing.files.isEmpty()) {
        error() << "Could not find files in tar file '" << i_archive << "'";
        error().endMessage(__FILE__, __LINE__);
        return QString();
    }

    QProcess extraction;
    // "-y" answers the program's questions, since nobody writes to its input. "-aos" keeps files
    // that already exist, so the size check below judges those too. "-o" takes the folder without
    // a blank between.
    if (!run7zip(extraction, i_program,
                 {QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-aos"), QStringLiteral("-o") + i_tempFolder,
                  archive},
                 "extraction", "ERROR: Could not extract tar file. Please make a local copy of the file and try again."))
        return QString();

    // The program may end before every file has its full size on disk.
    const QDir temp(i_tempFolder);
    // Looks at the files up to three times, a second apart, and stops a pass at the first file
    // that is missing or has another size. The wait also follows the last pass, so a failure is
    // reported after about three seconds.
    for (int pass = 0; pass < 3; ++pass) {
        bool complete = true;
        for (const auto& file : listing.files) {
            const QFileInfo extracted(temp.absoluteFilePath(file.first));
            if (!extracted.exists() || quint64(extracted.size()) != file.second) {
                complete = false;
                break;
            }
        }
        if (complete)
            return listing.baseFolder;
        QThread::msleep(1000);
    }
    error() << "7zip extraction failed";
    error().endMessage(__FILE__, __LINE__);
    return QString();
}

// Copies in blocks, so memory use does not grow with the recording.
bool unpackRecGz(const QString& i_file)
{
    QuaGzipFile gzip(i_file);
    if (!gzip.open(QIODevice::ReadOnly)) {
        info() << "Could not open gzipped file " << i_file;
        info().endMessage(__FILE__, __LINE__);
        return false;
    }
    const QString target = QString(i_file).replace(QLatin1String(".rec.gz"), QLatin1String(".rec"));
    // Written beside and renamed at the end: a failure leaves no partial file.
    QSaveFile out(target);
    bool ok = out.open(QIODevice::WriteOnly);
    if (ok) {
        QByteArray block(64 * 1024, Qt::Uninitialized);
        for (;;) {
            // A negative count is a read error, zero the end of the data. If each read fills the
            // block, 150000 bytes arrive as 65536, 65536 and 18928, then 0.
            const qint64 read = gzip.read(block.data(), block.size());
            if (read < 0) {
                ok = false;
                break;
            }
            if (read == 0)
                break;
            if (out.write(block.constData(), read) != read) {
                ok = false;
                break;
            }
        }
        // Commit is what puts the file under its final name, so it must not run after a failed
        // read or write. Its own failure counts as well.
        ok = ok && out.commit();
    }
    gzip.close();
    if (!ok) {
        out.cancelWriting();
        info() << "Could not create rec-file " << target;
        info().endMessage(__FILE__, __LINE__);
    }
    return ok;
}

// Only the last path component is created; with a missing parent the result is false.
bool ensurePrivateFolder(const QString& i_folder)
{
    const QByteArray path = QFile::encodeName(i_folder);
    // EEXIST is no failure yet: whatever has the name is examined below, and a plain file fails
    // the directory test.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status;
    // lstat: a link in place of the folder is refused, not followed.
    if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        return false;
    // Corrects an existing folder of ours, for example from 0755 to 0700, and a new one whose mode
    // the umask narrowed.
    if ((status.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

void clearExtractions(const QString& i_folder)
{
    // Hidden is needed to catch folders whose names start with a dot. A folder that does not exist
    // gives an empty list, and nothing happens.
    const QFileInfoList entries =
        QDir(i_folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.absoluteFilePath();
        // A link is removed as a link; removeRecursively never follows links
        // below it either.
        const bool removed = entry.isSymLink() ? QFile::remove(path) : QDir(path).removeRecursively();
        // A failed removal is only traced; the loop goes on with the next folder.
        if (removed)
            info() << "Successfully removed temp dir " << path;
        else
            info() << "ERROR: Could not remove temp dir " << path;
        info().endMessage(__FILE__, __LINE__);
    }
}

} // namespace kvarscope
