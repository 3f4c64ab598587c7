/*
 * Decides whether a folder lies on a network share. An installed predicate has the final say;
 * without one, a path starting with "//" is remote and any other is judged by its file system.
 * That check compares the type number from statfs and consults the mount table only for FUSE. The
 * predicate is shared by all threads and guarded by a mutex.
 */
#include "os/remoteFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/vfs.h>

#include <mutex>

namespace orvos {
namespace {

struct cRemotePredicate
{
    std::mutex mutex;
    std::function<bool(const QString&)> predicate;
};

// A function-local static is built on first use, so it is ready even for callers that run during
// static initialisation.
cRemotePredicate& remotePredicate()
{
    static cRemotePredicate s_predicate;
    return s_predicate;
}

// statfs's f_type of the network file systems.
bool isNetworkMagic(unsigned long i_magic)
{
    switch (i_magic) {
    case 0x6969ul:     // NFS
    case 0x517Bul:     // SMB
    case 0xFF534D42ul: // CIFS
    case 0xFE534D42ul: // SMB2
    case 0x5346414Ful: // AFS
    case 0x73757245ul: // Coda
    case 0x564Cul:     // NCP
    case 0x01021997ul: // 9P
    case 0x00C36400ul: // Ceph
        return true;
    default:
        return false;
    }
}

const unsigned long kFuseMagic = 0x65735546ul;

// The file system type /proc/self/mounts gives for the mount that holds
// i_path: the longest mount point that is a prefix of it.
QByteArray mountTypeOf(const QByteArray& i_path)
{
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray best;
    int bestLength = -1;
    for (QByteArray line = mounts.readLine(); !line.isEmpty(); line = mounts.readLine()) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3)
            continue;
        // Blanks in mount points are written as \040.
        const QByteArray point = QByteArray(fields[1]).replace("\\040", " ");
        // The character after the mount point must be '/', so "/mnt/ab" is not inside "/mnt/a".
        // The root needs its own test because its slash is already part of the point.
        const bool inside = i_path == point || point == "/"
                            || (i_path.startsWith(point) && i_path.size() > point.size() && i_path[point.size()] == '/');
        if (inside && point.size() > bestLength) {
            bestLength = point.size();
            best = fields[2];
        }
    }
    return best;
}

bool fileSystemIsRemote(const QString& i_folder)
{
    QString folder = QDir::cleanPath(QFileInfo(i_folder).absoluteFilePath());
    // statfs needs an existing path, so a folder yet to be created is judged by its nearest
    // existing parent. The root is its own parent and ends the climb.
    while (!folder.isEmpty() && !QFileInfo::exists(folder)) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            break;
        folder = parent;
    }
    const QByteArray path = QFile::encodeName(folder);
    struct statfs info;
    if (path.isEmpty() || statfs(path.constData(), &info) != 0)
        return false;
    // Where f_type is a signed 32-bit type, a value such as 0xFF534D42 would be sign-extended and
    // miss its case without the mask.
    const unsigned long magic = static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFul;
    if (isNetworkMagic(magic))
        return true;
    // FUSE carries many file systems; only sshfs is a share.
    if (magic == kFuseMagic) {
        // The mount table holds real paths, so symbolic links are resolved before prefixes are
        // compared.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        return mountTypeOf(QFile::encodeName(canonical.isEmpty() ? folder : canonical)) == "fuse.sshfs";
    }
    return false;
}

} // namespace

bool isRemoteFolder(const QString& i_folder)
{
    // The predicate is copied under the lock and called after its release, so it may call back
    // into these functions without deadlock.
    std::function<bool(const QString&)> predicate;
    {
        cRemotePredicate& set = remotePredicate();
        std::lock_guard<std::mutex> lock(set.mutex);
        predicate = set.predicate;
    }
    if (predicate)
        return predicate(i_folder);
    if (i_folder.startsWith(QLatin1String("//")))
        return true;
    return fileSystemIsRemote(i_folder);
}

// An empty function brings back the built-in check. A call already under way in another thread may
// still finish with the old predicate.
void setRemoteFolderPredicate(std::function<bool(const QString&)> i_predicate)
{
    cRemotePredicate& set = remotePredicate();
    std::lock_guard<std::mutex> lock(set.mutex);
    set.predicate = std::move(i_predicate);
}

} // namespace orvos
