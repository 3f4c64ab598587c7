#pragma once
// The file cache: local copies of the files the players open from network
// shares, kept in one cache folder and made on the handler's own thread. The
// players ask getCachedName for every file and open what it answers: the
// copy once it is current, the remote name until then. "database.dat" in the
// folder indexes the copies; when the configured size is reached, copies go
// in order of last use (or of fewest hits). The cache only ever deletes and
// changes files below its own folder, and holds the folder's "cache.lock"
// while it lives, so a second program leaves the cache alone.

#include "mediacore/mediacore_export.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>

class QLockFile;

// Exported for the unit tests.
class MEDIACORE_EXPORT cCacheHandler : public QThread
{
    Q_OBJECT

public:
    // Reads the five settings of "globals/fileIO" once. With a cache folder
    // it takes the folder's lock, offers the main window's switch, follows
    // the application's close and reads the index.
    cCacheHandler();
    ~cCacheHandler() override;

    // The name the caller should open: the copy when a current one exists,
    // else i_name (queueing or, with pre-caching, making the copy).
    QString getCachedName(const QString& i_name);

    bool isEnabled() const { return m_enabled.load(); }
    // In MB of 1,000,000 bytes.
    qint64 getLimit() const;
    qint64 getTotal() const;
    // Copies waiting or running.
    int getPendingJobs() const;
    // The copy path a file of that name would have.
    QString copyPathOf(const QString& i_name) const;

    // What the application's close does: queued copies are dropped, the
    // running one stops after its block and deletes its partial file, and
    // the copy thread has ended on return. No copy is made afterwards.
    void closeDown();

private slots:
    void enableFileCache(bool i_on);

protected:
    void run() override;

private:
    struct Entry
    {
        QString key;
        QString copyPath;
        quint32 hits = 0;
        quint32 lastUse = 0;
        qint64 size = 0;
        bool pinned = false;
    };

    void readSettings();
    bool takeLock();
    void offerSwitch();
    void readIndex();
    void writeIndex();
    bool makeRoom(qint64 i_megabytes);
    bool copyFile(const QString& i_key, const QString& i_copyPath, bool i_synchronous);
    bool isInsideCache(const QString& i_path) const;
    // Deletes a copy below the cache folder, made writable for its owner.
    void removeCopy(const QString& i_copyPath) const;
    bool isQueued(const QString& i_key) const;

    QMap<QString, Entry> m_index;
    qint64 m_total = 0;
    QList<QPair<QString, QString>> m_jobs;
    QString m_runningKey;
    mutable std::recursive_mutex m_mutex;
    QString m_cacheDir;
    QString m_canonicalCacheDir;
    qint64 m_limit = 0;
    bool m_lru = true;
    bool m_preCaching = false;
    std::atomic<bool> m_enabled{false};
    bool m_readOnly = false;
    // 0 no copy thread, 1 copying, 2 stop requested.
    std::atomic<int> m_copyState{0};
    bool m_threadActive = false;
    bool m_closed = false;
    std::unique_ptr<QLockFile> m_lock;
};

// The process-wide handler, made on the first call.
MEDIACORE_EXPORT cCacheHandler& cacheHandlerInstance();
