/*
 * Keeps local copies of files from remote folders and answers a file name with the path of its
 * copy once that is current. Otherwise it makes room and either copies at once or queues a job for
 * its thread and returns the original name for now. The index, the job list and the total size
 * share one recursive mutex, and the index is written back to the cache folder as it changes. A
 * lock file in that folder decides whether this process switches the cache on.
 */
#include "mediacore/internal/cCacheHandler.h"

#include "mediacoreLibrary.h"

#include "basecore/cObj.h"
#include "basecore/cReg.h"
#include "basecore/cTracer.h"
#include "os/remoteFolder.h"
#include "viewcore/cMainWindow.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSaveFile>
#include <QStorageInfo>

#include <algorithm>
#include <vector>

namespace {

const QString kIndexName = QStringLiteral("database.dat");
// Sizes count in whole megabytes, rounded down: 2,900,000 bytes count as 2.
const qint64 kMegabyte = 1000000;
// Copies move in blocks of this size, and the thread looks for a stop request before each one.
const qint64 kBlock = 1 << 20;
// Longer index lines are nobody's: skipped unread.
const int kMaxLine = 64 * 1024;

cTracer& cacheTrace()
{
    return mediacore::tracer(mediacore::ETrace::FileIOCache);
}

template <typename T>
void readSetting(const char* i_key, T& io_value)
{
    // A missing, invalid or unreadable setting leaves the caller's value, which serves as the
    // default.
    const cObj* entry = cReg::instance().getData(QString::fromLatin1(i_key));
    T value{};
    if (entry && entry->isValid() && entry->getValue<T>(value))
        io_value = value;
}

quint32 now()
{
    return quint32(QDateTime::currentSecsSinceEpoch());
}

// The folder a name lies in, absolute and clean; a share path keeps its "//".
QString absoluteFolderOf(const QString& i_name)
{
    if (i_name.startsWith(QLatin1String("//"))) {
        // The two slashes are set aside because cleaning may fold them into one.
        // "//host/share/a.dat" gives "//host/share".
        const QString rest = QDir::cleanPath(i_name.mid(2));
        const int slash = rest.lastIndexOf(QLatin1Char('/'));
        return QStringLiteral("//") + (slash < 0 ? QString() : rest.left(slash));
    }
    return QDir::cleanPath(QFileInfo(i_name).absolutePath());
}

// The folder without its root marker: the leading "//" of a share, or "/".
QString withoutRoot(const QString& i_folder)
{
    int at = 0;
    // "//host/share" gives "host/share" and "/data" gives "data", so that the result can be
    // appended to the cache folder.
    while (at < i_folder.size() && at < 2 && i_folder[at] == QLatin1Char('/'))
        ++at;
    return i_folder.mid(at);
}

// The nearest existing ancestor resolved (symbolic links followed), with the
// missing rest appended.
QString resolvedPath(const QString& i_path)
{
    QString existing = QDir::cleanPath(QFileInfo(i_path).absoluteFilePath());
    QString rest;
    // A canonical path exists only for existing files, so the missing names are collected on the
    // way up. If only "/cache" exists, "/cache/new/x.dat" stops at "/cache" with "new/x.dat" as
    // the rest.
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        const QString parent = info.path();
        // Not even the root exists; the empty result counts as outside the cache.
        if (parent == existing)
            return QString();
        rest = rest.isEmpty() ? info.fileName() : info.fileName() + QLatin1Char('/') + rest;
        existing = parent;
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        return QString();
    return rest.isEmpty() ? canonical : QDir::cleanPath(canonical + QLatin1Char('/') + rest);
}

} // namespace

cCacheHandler& cacheHandlerInstance()
{
    static cCacheHandler s_handler;
    return s_handler;
}

cCacheHandler::cCacheHandler()
{
    readSettings();
    if (m_cacheDir.isEmpty())
        return;
    // The folder must exist first, since the canonical path of a missing one is empty and takeLock
    // would then give up.
    QDir().mkpath(m_cacheDir);
    m_canonicalCacheDir = QFileInfo(m_cacheDir).canonicalFilePath();
    if (takeLock()) {
        offerSwitch();
    } else {
        cTracer::cerr << "Warning: Cache will be deactivated because of another Orvellane application!";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }
    // Direct: the close waits here for the copy thread, in the closing thread.
    connect(&cReg::instance(), &cReg::applicationClosed, this, &cCacheHandler::closeDown, Qt::DirectConnection);
    // Comes after takeLock, because holding the lock decides whether outdated copies may be
    // deleted and the index rewritten.
    readIndex();
}

cCacheHandler::~cCacheHandler()
{
    closeDown();
    wait();
}

void cCacheHandler::readSettings()
{
    unsigned int limit = 0;
    readSetting("globals/fileIO/cacheSize", limit);
    // A limit of 0 is replaced in readIndex, where the free space and the size of the cache are
    // known.
    m_limit = limit;
    readSetting("globals/fileIO/cacheDir", m_cacheDir);
    readSetting("globals/fileIO/LRU", m_lru);
    readSetting("globals/fileIO/preCaching", m_preCaching);
    readSetting("globals/fileIO/readOnly", m_readOnly);
}

bool cCacheHandler::takeLock()
{
    if (m_canonicalCacheDir.isEmpty())
        return false;
    m_lock.reset(new QLockFile(m_canonicalCacheDir + QStringLiteral("/cache.lock")));
    // Held for the program's life: only a dead holder makes it stale.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    // A null lock is the sign, for readIndex too, that the folder is not this process's own.
    m_lock.reset();
    return false;
}

void cCacheHandler::offerSwitch()
{
    cMainWindow& shell = cMainWindow::instance();
    const QString name = QStringLiteral("actionEnableFileCache");
    shell.connectAction(name, this, SIGNAL(triggered(bool)), SLOT(enableFileCache(bool)), true);
    // Checking the action from code does not emit triggered, so the flag is set directly below.
    if (QAction* action = shell.getAction(name))
        action->setChecked(true);
    m_enabled.store(true);
}

void cCacheHandler::enableFileCache(bool i_on)
{
    // Affects later name lookups only; jobs already queued are still copied.
    m_enabled.store(i_on);
}

qint64 cCacheHandler::getLimit() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_limit;
}

qint64 cCacheHandler::getTotal() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_total;
}

int cCacheHandler::getPendingJobs() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_jobs.size() + (m_runningKey.isEmpty() ? 0 : 1);
}

QString cCacheHandler::copyPathOf(const QString& i_name) const
{
    // The copy mirrors the original's folders: "//host/share/a.dat" lies at "host/share/a.dat"
    // below the cache folder, so equal names from different folders do not collide.
    const QString relative = withoutRoot(absoluteFolderOf(i_name));
    const QString folder = relative.isEmpty() ? m_cacheDir : m_cacheDir + QLatin1Char('/') + relative;
    return QDir::cleanPath(folder + QLatin1Char('/') + QFileInfo(i_name).fileName());
}

bool cCacheHandler::isInsideCache(const QString& i_path) const
{
    if (m_canonicalCacheDir.isEmpty())
        return false;
    const QString resolved = resolvedPath(i_path);
    // Compared with links resolved and with the slash added, so that neither "/cache2/x" nor the
    // folder itself passes for a file inside "/cache".
    return resolved.startsWith(m_canonicalCacheDir + QLatin1Char('/'));
}

void cCacheHandler::removeCopy(const QString& i_copyPath) const
{
    // The path may come from the index file, so nothing outside the cache folder is deleted,
    // whatever a line says.
    if (!isInsideCache(i_copyPath) || !QFileInfo::exists(i_copyPath))
        return;
    // Writable for its owner only, never for everybody.
    QFile::setPermissions(i_copyPath, QFile::permissions(i_copyPath) | QFileDevice::WriteOwner);
    QFile::remove(i_copyPath);
}

void cCacheHandler::readIndex()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_total = 0;
    bool rewrite = false;
    // Which entry holds each copy (by its resolved path): a line naming a
    // copy that another entry holds would count it twice, or delete it
    // under that entry when its own original is gone.
    QHash<QString, QString> holders;
    QFile file(m_cacheDir + QLatin1Char('/') + kIndexName);
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd()) {
            // The two extra bytes leave room for a carriage return and line feed after the longest
            // accepted line.
            QByteArray line = file.readLine(kMaxLine + 2);
            if (!line.endsWith('\n') && !file.atEnd()) {
                // Too long: its rest goes unread.
                while (!file.atEnd() && !file.readLine(kMaxLine).endsWith('\n')) {
                }
                continue;
            }
            while (line.endsWith('\n') || line.endsWith('\r'))
                line.chop(1);
            // A line one character too long still fits the read with its line feed and is caught
            // here.
            if (line.size() > kMaxLine)
                continue;
            // The fields are original, copy, hits, last use and pin mark, in the order writeIndex
            // puts them. Further fields are ignored, and a number that cannot be parsed becomes 0.
            const QStringList parts = QString::fromLocal8Bit(line).split(QLatin1Char('\t'), Qt::SkipEmptyParts);
            if (parts.size() < 5)
                continue;
            Entry entry;
            entry.key = parts[0];
            entry.copyPath = parts[1];
            entry.hits = parts[2].toUInt();
            entry.lastUse = parts[3].toUInt();
            entry.pinned = parts[4] == QLatin1String("+");
            if (!isInsideCache(entry.copyPath)) {
                cacheTrace() << "Cached copy lies outside the cache folder, entry dropped: " << entry.copyPath;
                cacheTrace().endMessage(__FILE__, __LINE__);
                rewrite = true;
                continue;
            }
            // Resolved, so that two spellings of one file count as the same copy.
            const QString copy = resolvedPath(entry.copyPath);
            const auto holder = holders.constFind(copy);
            if (holder != holders.constEnd() && *holder != entry.key) {
                cacheTrace() << "Cached copy belongs to another entry, entry dropped: " << entry.copyPath;
                cacheTrace().endMessage(__FILE__, __LINE__);
                rewrite = true;
                continue;
            }
            if (QFileInfo::exists(entry.key)) {
                // The size is not stored in the index but measured, so it follows the file on
                // disk.
                entry.size = QFileInfo(entry.copyPath).size() / kMegabyte;
            } else if (m_lock) {
                cacheTrace() << "Cached file no more accessible, will be removed from cache: " << entry.key;
                cacheTrace().endMessage(__FILE__, __LINE__);
                removeCopy(entry.copyPath);
                rewrite = true;
            }
            // A copy that is missing or counts 0 MB is not taken into the index.
            if (entry.size != 0) {
                const auto old = m_index.constFind(entry.key);
                // Of two lines for one original the later wins, and the earlier size is taken
                // back: 5 MB followed by 7 MB counts 7.
                if (old != m_index.constEnd()) {
                    m_total -= old->size;
                    // Removed before the new holder is inserted, since both lines may name the
                    // same copy.
                    holders.remove(resolvedPath(old->copyPath));
                }
                m_index.insert(entry.key, entry);
                m_total += entry.size;
                holders.insert(copy, entry.key);
            }
        }
        file.close();
    }
    // The folder of another program is only read.
    if (rewrite && m_lock)
        writeIndex();
    // Without a configured limit the cache may fill the disk: 300 MB free and 50 MB already cached
    // give 350.
    if (m_limit == 0) {
        const QStorageInfo storage(m_cacheDir);
        if (storage.isValid() && storage.bytesAvailable() >= 0)
            m_limit = storage.bytesAvailable() / kMegabyte + m_total;
    }
    if (m_total > m_limit && !m_readOnly) {
        cTracer::cerr << "File cache exhausted: " << m_limit << " MB for " << m_cacheDir;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }
}

void cCacheHandler::writeIndex()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Written to a temporary file that replaces the index on commit, so an interrupted write
    // leaves the old index intact.
    QSaveFile file(m_cacheDir + QLatin1Char('/') + kIndexName);
    if (!file.open(QIODevice::WriteOnly))
        return;
    for (const Entry& entry : m_index) {
        const QString line = entry.key + QLatin1Char('\t') + entry.copyPath + QLatin1Char('\t')
                             + QString::number(entry.hits) + QLatin1Char('\t') + QString::number(entry.lastUse)
                             + QLatin1Char('\t') + QLatin1Char(entry.pinned ? '+' : '-') + QLatin1Char('\n');
        file.write(line.toLocal8Bit());
    }
    file.commit();
}

bool cCacheHandler::isQueued(const QString& i_key) const
{
    // Reads the running key and the job list without locking; the caller must hold the mutex.
    if (m_runningKey == i_key)
        return true;
    for (const auto& job : m_jobs)
        if (job.first == i_key)
            return true;
    return false;
}

QString cCacheHandler::getCachedName(const QString& i_name)
{
    const QString folder = absoluteFolderOf(i_name);
    // With the cache off, for a file directly under the root, or for a folder that is not remote,
    // the name comes back unchanged.
    if (!m_enabled.load() || folder.size() < 2 || !orvos::isRemoteFolder(folder))
        return i_name;
    // The canonical path makes links and other spellings share one entry; it is empty when the
    // original cannot be found.
    const QString key = QFileInfo(i_name).canonicalFilePath();
    const QString copyPath = copyPathOf(i_name);
    // A name whose copy would leave the folder (a link inside it) is not cached.
    if (key.isEmpty() || !QDir().mkpath(QFileInfo(copyPath).path()) || !isInsideCache(copyPath))
        return i_name;

    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto found = m_index.find(key);
    // Read-only use neither counts hits nor copies anything, and it does not compare the copy with
    // the original.
    if (m_readOnly)
        return found == m_index.end() ? i_name : found->copyPath;
    if (found != m_index.end()) {
        ++found->hits;
        found->lastUse = now();
        writeIndex();
    }
    const QFileInfo source(key);
    const QFileInfo copy(copyPath);
    // Size and modification time must both match, which is why copyFile sets the copy's time last.
    // A copy being renewed differs in one of them until then, so it is not handed out half
    // written.
    if (found != m_index.end() && copy.exists() && copy.size() == source.size()
        && copy.lastModified() == source.lastModified())
        return copyPath;
    // makeRoom stands last because it deletes copies, which must not happen for a file that will
    // not be queued.
    if (m_closed || isQueued(key) || !makeRoom(source.size() / kMegabyte))
        return i_name;
    // Copied in the calling thread with the mutex held, so other lookups wait; copyFile can lock
    // again because the mutex is recursive.
    if (m_preCaching)
        return copyFile(key, copyPath, true) ? copyPath : i_name;
    m_jobs.append(qMakePair(key, copyPath));
    // The flag changes only under the mutex, and run() clears it in the same locked step that
    // finds no work. A new job is therefore either seen by the running thread or starts it again.
    if (!m_threadActive) {
        // A thread that has just found the list empty is on its way out.
        wait();
        m_threadActive = true;
        start();
    }
    return i_name;
}

bool cCacheHandler::makeRoom(qint64 i_megabytes)
{
    if (m_total + i_megabytes > m_limit) {
        // Works on a copy of the entries, since the loop removes them from the index. Those used
        // longest ago, or with the fewest hits, go first. With a limit of 100, a total of 90 and a
        // file of 20, copies go until the total is at most 80.
        std::vector<Entry> candidates(m_index.begin(), m_index.end());
        std::stable_sort(candidates.begin(), candidates.end(), [this](const Entry& a, const Entry& b) {
            return m_lru ? a.lastUse < b.lastUse : a.hits < b.hits;
        });
        for (const Entry& entry : candidates) {
            if (m_total + i_megabytes <= m_limit)
                break;
            if (entry.pinned)
                continue;
            m_total -= entry.size;
            m_index.remove(entry.key);
            removeCopy(entry.copyPath);
        }
    }
    // Still true when pinned entries take up the space or the file alone is larger than the limit.
    if (m_total + i_megabytes > m_limit) {
        cacheTrace() << "File cache exhausted: " << m_limit << " MB for " << m_cacheDir;
        cacheTrace().endMessage(__FILE__, __LINE__);
        return false;
    }
    return true;
}

bool cCacheHandler::copyFile(const QString& i_key, const QString& i_copyPath, bool i_synchronous)
{
    QElapsedTimer watch;
    watch.start();
    cacheTrace() << "Starting download job " << i_key;
    cacheTrace().endMessage(__FILE__, __LINE__);
    QFile source(i_key);
    QFile copy(i_copyPath);
    bool ok = source.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // Remembered so that a failure removes the copy only if this call has opened and emptied it.
    const bool created = ok && copy.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    ok = ok && created;
    bool stopped = false;
    if (ok) {
        std::unique_ptr<char[]> buffer(new char[kBlock]);
        for (;;) {
            // Only the thread's jobs can be stopped; a synchronous copy runs while the state may
            // be 0 and would end at once.
            if (!i_synchronous && m_copyState.load() != 1) {
                stopped = true;
                break;
            }
            const qint64 read = source.read(buffer.get(), kBlock);
            if (read == 0)
                break;
            // Any error ends the job: a failing read never reaches the end.
            if (read < 0 || copy.write(buffer.get(), read) != read) {
                ok = false;
                break;
            }
        }
    }
    if (ok && !stopped) {
        // Set after the last write, which would change the times again, and before close, since Qt
        // needs the file open for it.
        const QFileInfo times(i_key);
        copy.setFileTime(times.lastRead(), QFileDevice::FileAccessTime);
        copy.setFileTime(times.lastModified(), QFileDevice::FileModificationTime);
    }
    copy.close();
    source.close();
    if (!ok || stopped) {
        // A partial copy is deleted, so that it does not stay behind in the cache folder.
        if (created)
            removeCopy(i_copyPath);
        return false;
    }
    cacheTrace() << "Finished download job " << i_key << ": " << double(watch.elapsed()) / 1000.0 << " secs";
    cacheTrace().endMessage(__FILE__, __LINE__);

    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Entry entry;
    entry.key = i_key;
    entry.copyPath = i_copyPath;
    entry.lastUse = now();
    entry.size = QFileInfo(i_key).size() / kMegabyte;
    // A copy made again replaces what the old one counted.
    const auto old = m_index.constFind(i_key);
    if (old != m_index.constEnd())
        m_total -= old->size;
    m_index.insert(i_key, entry);
    m_total += entry.size;
    writeIndex();
    return true;
}

void cCacheHandler::run()
{
    int idle = 0;
    // If closeDown came before this step, it found 0 and left it, but it had emptied the job list,
    // so the loop ends at once.
    m_copyState.compare_exchange_strong(idle, 1);
    for (;;) {
        QPair<QString, QString> job;
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            // The last job is over, copied or not, so its file may be requested again.
            m_runningKey.clear();
            if (m_jobs.isEmpty() || m_copyState.load() != 1) {
                m_jobs.clear();
                m_threadActive = false;
                m_copyState.store(0);
                return;
            }
            job = m_jobs.takeFirst();
            m_runningKey = job.first;
        }
        // Runs without the mutex, so that lookups go on during a long download; copyFile locks
        // only to enter the result.
        copyFile(job.first, job.second, false);
    }
}

void cCacheHandler::closeDown()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Set in the same locked step that empties the list, so no lookup can add a job
        // afterwards.
        m_closed = true;
        m_jobs.clear();
        int running = 1;
        // Only a running thread is told to stop; it gives up before its next block.
        m_copyState.compare_exchange_strong(running, 2);
    }
    // Outside the lock, because the thread needs the mutex to finish and would otherwise never
    // end.
    wait();
}
