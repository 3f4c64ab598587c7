// The file cache on real files: a cache folder and a "remote" folder in a
// temporary directory (the remote answer comes through the seam, since no
// share is mounted here), real copies made by the handler's thread.
#include "guiWait.h"
#include "scopedSetting.h"
#include "traceCapture.h"

#include "mediacore/internal/cCacheHandler.h"
#include "mediacoreLibrary.h"

#include "basecore/cTracer.h"
#include "os/remoteFolder.h"
#include "viewcore/cMainWindow.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <thread>

namespace {

// Sizes are in decimal megabytes: megabytes(3, 'a') is 3000000 bytes, and the handler's total for
// such a file is 3.
const qint64 kMB = 1000000;

// Each test runs on a fresh fixture, so it gets empty folders of its own. The remote predicate,
// the tracer switch and the SIGPIPE handling belong to the whole process, so the destructor has to
// undo them for the next test.
class FileCache : public ::testing::Test
{
protected:
    FileCache()
    {
        // The folders must exist before any path helper runs, because canonicalFilePath() returns
        // an empty string for a path that is not there.
        QDir(m_root.path()).mkpath(QStringLiteral("cache"));
        QDir(m_root.path()).mkpath(QStringLiteral("remote"));
        QDir(m_root.path()).mkpath(QStringLiteral("local"));
        // The path is resolved once and captured by value, so the predicate holds no reference to
        // the fixture.
        const QString remote = QFileInfo(m_root.filePath(QStringLiteral("remote"))).canonicalFilePath();
        // Only the folder itself or something below it counts as remote. The added slash matters:
        // ".../remote/rec" matches, while a sibling such as ".../remote2" does not.
        orvos::setRemoteFolderPredicate([remote](const QString& i_folder) {
            return i_folder == remote || i_folder.startsWith(remote + QLatin1Char('/'));
        });
        // Several tests check the cache's trace lines, so its tracer has to be on before a handler
        // is made.
        mediacore::tracer(mediacore::ETrace::FileIOCache).enableTracer(true);
        // The pipe tests' writers may write after the copy closed its end:
        // that write must fail with EPIPE, not end the test program.
        m_previousSigpipe = std::signal(SIGPIPE, SIG_IGN);
    }
    ~FileCache() override
    {
        // Handlers and threads local to a test body are gone by now, so no pipe writer of theirs
        // is left to meet the restored signal handling. The temporary folder is removed only after
        // this body, with the members.
        std::signal(SIGPIPE, m_previousSigpipe);
        orvos::setRemoteFolderPredicate(nullptr);
        mediacore::tracer(mediacore::ETrace::FileIOCache).enableTracer(false);
    }

    // A handler over the fixture's folders; the settings hold while it is
    // made, as the handler reads them once.
    std::unique_ptr<cCacheHandler> handler(unsigned int i_sizeMB = 100, bool i_lru = true, bool i_preCaching = false,
                                           bool i_readOnly = false)
    {
        // The defaults give the ordinary mode: 100 MB, eviction by last use, copies made in the
        // background, index writable. A test passes only what it wants different.
        orvtest::ScopedSetting dir{QStringLiteral("globals/fileIO/cacheDir"), cacheDir()};
        orvtest::ScopedSetting size{QStringLiteral("globals/fileIO/cacheSize"), i_sizeMB};
        orvtest::ScopedSetting lru{QStringLiteral("globals/fileIO/LRU"), i_lru};
        orvtest::ScopedSetting pre{QStringLiteral("globals/fileIO/preCaching"), i_preCaching};
        orvtest::ScopedSetting readOnly{QStringLiteral("globals/fileIO/readOnly"), i_readOnly};
        return std::unique_ptr<cCacheHandler>(new cCacheHandler());
    }

    // Canonical, so that comparing strings still works when the temporary directory is itself
    // reached through a symbolic link.
    QString cacheDir() const { return QFileInfo(m_root.filePath(QStringLiteral("cache"))).canonicalFilePath(); }
    QString remote(const QString& i_name) const
    {
        // Only the folder is resolved, not the file, so this also works for a name that does not
        // exist yet.
        return QFileInfo(m_root.filePath(QStringLiteral("remote"))).canonicalFilePath() + QLatin1Char('/') + i_name;
    }
    QString path(const QString& i_name) const
    {
        return QFileInfo(m_root.path()).canonicalFilePath() + QLatin1Char('/') + i_name;
    }
    // The copy path of a remote file: the cache folder and the file's full path.
    QString copyOf(const QString& i_name) const { return cacheDir() + remote(i_name); }
    QString indexFile() const { return cacheDir() + QStringLiteral("/database.dat"); }

    // Creates missing parent folders and replaces old content. A failed ASSERT leaves only this
    // helper: the test is marked as failed but carries on after the call.
    static void write(const QString& i_file, const QByteArray& i_bytes)
    {
        QDir().mkpath(QFileInfo(i_file).path());
        QFile file(i_file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(i_bytes), i_bytes.size());
    }
    // A missing file and an empty one both give an empty array, so tests that care about the
    // difference ask QFile::exists.
    static QByteArray read(const QString& i_file)
    {
        QFile file(i_file);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QByteArray megabytes(int i_count, char i_fill)
    {
        // The product is formed in 64 bits, but the cast to int keeps i_count to 2147 at most.
        return QByteArray(int(i_count * kMB), i_fill);
    }
    // First waits for the job count to reach 0, then up to 20 seconds for the handler's thread to
    // end. If the first wait fails, the second is not tried and the result is false.
    static bool idle(cCacheHandler& i_cache)
    {
        return orvtest::waitUntil([&] { return i_cache.getPendingJobs() == 0; }) && i_cache.wait(20000);
    }
    // Fetches a remote file until its copy is made; the copy path.
    static QString fetch(cCacheHandler& i_cache, const QString& i_file)
    {
        // The first request only starts the copy and its answer is dropped; the second one finds
        // the copy. If the copy failed or took too long, the result is not the copy path, so
        // callers compare it or read the file behind it.
        i_cache.getCachedName(i_file);
        idle(i_cache);
        return i_cache.getCachedName(i_file);
    }
    // An index with a copy of each remote file already made.
    void seed(const QList<QPair<QString, QString>>& i_lines)
    {
        // A line is original, copy, hits, last use and pin mark, separated by tabs; i_lines
        // supplies the last three as one string, such as "9\t100\t-". Call this before handler(),
        // because the index is read while the handler is made.
        QByteArray index;
        for (const auto& line : i_lines) {
            write(remote(line.first), megabytes(1, 'r'));
            write(copyOf(line.first), megabytes(1, 'r'));
            index += (remote(line.first) + QLatin1Char('\t') + copyOf(line.first) + QLatin1Char('\t') + line.second
                      + QLatin1Char('\n'))
                         .toLocal8Bit();
        }
        write(indexFile(), index);
    }

    // As a member it already exists when the constructor body runs, so it also catches what a
    // handler traces while it is being made.
    orvtest::TraceCapture trace{orvtest::TraceCapture::DropHeldBack};

private:
    // Deletes the folder and everything in it when the fixture goes.
    QTemporaryDir m_root;
    void (*m_previousSigpipe)(int) = SIG_DFL;
};

} // namespace

TEST_F(FileCache, CopyPathsKeepTheWholePathWithoutItsRootAndTheirCase)
{
    auto cache = handler();
    struct Row
    {
        const char* name;
        const char* relative;
    };
    // Two leading slashes become one, a ".." step is folded away and upper case stays. With the
    // cache folder /c, "/mnt/z/rec/../rec/x.bin" gives "/c/mnt/z/rec/x.bin". None of these files
    // has to exist.
    const Row rows[] = {
        {"//server/share/a/b.avi", "/server/share/a/b.avi"},
        {"/mnt/Z/Rec/X.BIN", "/mnt/Z/Rec/X.BIN"},
        {"/mnt/z/rec/../rec/x.bin", "/mnt/z/rec/x.bin"},
        {"/top.bin", "/top.bin"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(cache->copyPathOf(QLatin1String(row.name)), cacheDir() + QLatin1String(row.relative));
    }
}

TEST_F(FileCache, ALocalFileComesBackUnchangedAndLeavesTheIndexAlone)
{
    auto cache = handler();
    ASSERT_TRUE(cache->isEnabled());
    const QString local = path(QStringLiteral("local/a.bin"));
    write(local, megabytes(1, 'l'));
    EXPECT_EQ(cache->getCachedName(local), local);
    EXPECT_EQ(cache->getPendingJobs(), 0);
    // Neither making a handler on an empty cache folder nor asking for a local file creates an
    // index.
    EXPECT_FALSE(QFile::exists(indexFile()));
    EXPECT_FALSE(QFile::exists(cacheDir() + path(QStringLiteral("local/a.bin"))));
}

TEST_F(FileCache, ARemoteFileIsCopiedOnceAndThenReadFromItsCopy)
{
    auto cache = handler();
    const QString file = remote(QStringLiteral("rec/a.bin"));
    // 3000004 bytes: the four extra ones show that the end of the file is copied too, although the
    // total below still counts 3.
    const QByteArray bytes = megabytes(3, 'a') + "tail";
    write(file, bytes);

    // The first request does not wait for the copy. It answers with the remote name and leaves the
    // work to the handler's thread.
    EXPECT_EQ(cache->getCachedName(file), file);
    ASSERT_TRUE(idle(*cache));
    ASSERT_EQ(read(copyOf(QStringLiteral("rec/a.bin"))), bytes);
    // The copy takes over the source's modification time. A later request can compare the two, and
    // a source with another time is copied again.
    EXPECT_EQ(QFileInfo(copyOf(QStringLiteral("rec/a.bin"))).lastModified(), QFileInfo(file).lastModified());
    EXPECT_EQ(cache->getTotal(), 3);

    EXPECT_EQ(cache->getCachedName(file), copyOf(QStringLiteral("rec/a.bin")));
    EXPECT_EQ(cache->getPendingJobs(), 0);
    // The hit count is 1 because only the second request was served from the copy; making the copy
    // does not count as a hit. The index on disk is already up to date when that request returns.
    const QList<QByteArray> fields = read(indexFile()).trimmed().split('\t');
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(fields[0], file.toLocal8Bit());
    EXPECT_EQ(fields[1], copyOf(QStringLiteral("rec/a.bin")).toLocal8Bit());
    EXPECT_EQ(fields[2], QByteArray("1"));
    EXPECT_NEAR(fields[3].toDouble(), double(QDateTime::currentSecsSinceEpoch()), 5.0);
    EXPECT_EQ(fields[4], QByteArray("-"));
    const QStringList cacheLines = trace.textsOf(mediacore::tracer(mediacore::ETrace::FileIOCache));
    EXPECT_TRUE(cacheLines.contains(QStringLiteral("Starting download job ") + file));
    // One finished job after two requests: the second was answered from the copy and started no
    // other.
    EXPECT_EQ(trace.countContaining(mediacore::tracer(mediacore::ETrace::FileIOCache), "Finished download job "), 1);
}

TEST_F(FileCache, AChangedSourceIsCopiedAgainAndTheRemoteNameServesUntilThen)
{
    struct Row
    {
        const char* name;
        bool grow;
        bool touch;
    };
    // In the second row the size stays at 2000000 bytes, so only the modification time can give
    // the change away. In the first row the size goes from 2 to 3 MB.
    const Row rows[] = {{"other size", true, false}, {"other modification time", false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto cache = handler();
        const QString file = remote(QStringLiteral("changed.bin"));
        write(file, megabytes(2, 'x'));
        const QString copy = fetch(*cache, file);
        ASSERT_EQ(copy, copyOf(QStringLiteral("changed.bin")));
        QByteArray changed = megabytes(2, 'y');
        if (row.grow)
            changed += megabytes(1, 'y');
        write(file, changed);
        // The time is set one hour back, not forward: a source has to count as changed when its
        // time differs, not only when it is newer. Opening it with ReadWrite keeps the bytes just
        // written.
        if (row.touch) {
            QFile source(file);
            ASSERT_TRUE(source.open(QIODevice::ReadWrite));
            ASSERT_TRUE(source.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                           QFileDevice::FileModificationTime));
        }
        // The outdated copy is not handed out while the new one is being made.
        EXPECT_EQ(cache->getCachedName(file), file);
        ASSERT_TRUE(idle(*cache));
        EXPECT_EQ(cache->getCachedName(file), copy);
        EXPECT_EQ(read(copy), changed);
        // The old copy's size no longer counts.
        EXPECT_EQ(cache->getTotal(), row.grow ? 3 : 2);
        // The handler goes before its index is removed, so it cannot write the file again. The
        // next row's handler then finds the folder free and starts without entries, although the
        // old copy is still on disk.
        cache.reset();
        QFile::remove(indexFile());
    }
}

TEST_F(FileCache, ARequestWhileTheCopyRunsQueuesNothing)
{
    auto cache = handler();
    // A pipe holds the copy open until the test writes to it.
    const QString file = remote(QStringLiteral("slow.bin"));
    // Opening a pipe for reading blocks until a writer opens it, so the copy cannot finish before
    // the test lets it.
    ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    EXPECT_EQ(cache->getCachedName(file), file);
    EXPECT_EQ(cache->getPendingJobs(), 1);
    // The unfinished job still counts as pending, so a second job for the same file would show as
    // 2 here.
    EXPECT_EQ(cache->getCachedName(file), file);
    EXPECT_EQ(cache->getPendingJobs(), 1);
    {
        // The braces matter: closing the writer gives the copy its end of file. With the pipe left
        // open the job would not end and idle() would run into its time limit.
        QFile writer(file);
        ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
        writer.write("stream");
    }
    ASSERT_TRUE(idle(*cache));
    EXPECT_EQ(read(copyOf(QStringLiteral("slow.bin"))), QByteArray("stream"));
}

TEST_F(FileCache, NamesThatDifferInCaseHaveCopiesOfTheirOwn)
{
    auto cache = handler();
    // Needs a file system that tells upper from lower case; elsewhere the second write would
    // replace the first file.
    write(remote(QStringLiteral("A.bin")), megabytes(1, 'A'));
    write(remote(QStringLiteral("a.bin")), megabytes(1, 'a'));
    const QString upper = fetch(*cache, remote(QStringLiteral("A.bin")));
    const QString lower = fetch(*cache, remote(QStringLiteral("a.bin")));
    EXPECT_NE(upper, lower);
    EXPECT_EQ(read(upper), megabytes(1, 'A'));
    EXPECT_EQ(read(lower), megabytes(1, 'a'));
}

TEST_F(FileCache, TheIndexAfterTwoCopiesHoldsOneLinePerFileInKeyOrder)
{
    auto cache = handler();
    write(remote(QStringLiteral("b.bin")), megabytes(1, 'b'));
    write(remote(QStringLiteral("a.bin")), megabytes(2, 'a'));
    // "b.bin" is copied first and waited for, so an index in order of copying would start with it.
    // The test expects "a.bin" first.
    cache->getCachedName(remote(QStringLiteral("b.bin")));
    ASSERT_TRUE(idle(*cache));
    cache->getCachedName(remote(QStringLiteral("a.bin")));
    ASSERT_TRUE(idle(*cache));
    const QByteArray index = read(indexFile());
    const QList<QByteArray> lines = index.split('\n');
    // Two lines, each ended by a newline, split into three parts, the last one empty.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].isEmpty());
    // The last use is the copy's second; everything else is fixed.
    auto expected = [&](const char* i_name, const QByteArray& i_line) {
        const QByteArray stamp = i_line.split('\t').value(3);
        return (remote(QLatin1String(i_name)) + QLatin1Char('\t') + copyOf(QLatin1String(i_name))).toLocal8Bit()
               + "\t0\t" + stamp + "\t-";
    };
    EXPECT_EQ(lines[0], expected("a.bin", lines[0]));
    EXPECT_EQ(lines[1], expected("b.bin", lines[1]));
    EXPECT_FALSE(index.contains('\r'));
}

TEST_F(FileCache, EvictionTakesTheLeastRecentlyOrLeastOftenUsedAndPassesOverPinnedEntries)
{
    struct Row
    {
        const char* name;
        bool lru;
        const char* pinOld; // "+" pins the entry used longest ago
        const char* evicted;
        const char* kept;
    };
    // "old" was used longest ago but most often, "new" lately and once.
    const Row rows[] = {
        {"by last use", true, "-", "old.bin", "new.bin"},
        {"by hits", false, "-", "new.bin", "old.bin"},
        {"pinned oldest", true, "+", "new.bin", "old.bin"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        seed({{QStringLiteral("old.bin"), QStringLiteral("9\t100\t") + QLatin1String(row.pinOld)},
              {QStringLiteral("new.bin"), QStringLiteral("1\t200\t-")}});
        // The limit of 2 MB is already filled by the two seeded copies of 1 MB each, so the third
        // file fits only if exactly one of them goes.
        auto cache = handler(2, row.lru);
        ASSERT_EQ(cache->getTotal(), 2);
        write(remote(QStringLiteral("third.bin")), megabytes(1, 't'));
        EXPECT_EQ(cache->getCachedName(remote(QStringLiteral("third.bin"))), remote(QStringLiteral("third.bin")));
        ASSERT_TRUE(idle(*cache));
        EXPECT_FALSE(QFile::exists(copyOf(QLatin1String(row.evicted))));
        EXPECT_TRUE(QFile::exists(copyOf(QLatin1String(row.kept))));
        EXPECT_TRUE(QFile::exists(copyOf(QStringLiteral("third.bin"))));
        EXPECT_EQ(cache->getTotal(), 2);
        // seed() rewrites the index and its own two copies for the next row, but not the copy of
        // "third.bin", which has to be removed here once the handler is gone.
        cache.reset();
        QFile::remove(copyOf(QStringLiteral("third.bin")));
    }
}

TEST_F(FileCache, WhenOnlyPinnedEntriesAreLeftTheRemoteNameIsReturned)
{
    seed({{QStringLiteral("pinned.bin"), QStringLiteral("0\t1\t+")}});
    // The pinned copy fills the whole limit of 1 MB, so nothing can be evicted. The request must
    // then queue no job at all, rather than go over the limit.
    auto cache = handler(1);
    write(remote(QStringLiteral("more.bin")), megabytes(1, 'm'));
    EXPECT_EQ(cache->getCachedName(remote(QStringLiteral("more.bin"))), remote(QStringLiteral("more.bin")));
    EXPECT_EQ(cache->getPendingJobs(), 0);
    EXPECT_TRUE(QFile::exists(copyOf(QStringLiteral("pinned.bin"))));
    EXPECT_TRUE(trace.textsOf(mediacore::tracer(mediacore::ETrace::FileIOCache))
                    .contains(QStringLiteral("File cache exhausted: 1 MB for ") + cacheDir()));
}

TEST_F(FileCache, UntrustedIndexLinesAreSkippedAndCopiesOutsideTheFolderAreNeverTouched)
{
    const QString outside = path(QStringLiteral("local/keep.bin"));
    write(outside, megabytes(1, 'k'));
    // A symbolic link inside the cache folder that leads out of it: "link/keep.bin" looks like a
    // path in the folder but is the file in "local".
    ASSERT_TRUE(QFile::link(path(QStringLiteral("local")), cacheDir() + QStringLiteral("/link")));
    write(remote(QStringLiteral("good.bin")), megabytes(1, 'g'));
    write(copyOf(QStringLiteral("good.bin")), megabytes(1, 'g'));
    write(remote(QStringLiteral("gone.bin")), QByteArray());
    QFile::remove(remote(QStringLiteral("gone.bin")));
    write(copyOf(QStringLiteral("gone.bin")), megabytes(1, 'o'));
    const QByteArray key = remote(QStringLiteral("good.bin")).toLocal8Bit();
    // The bad lines with the key of "good.bin" come before its good line, so a skipped line must
    // not occupy the key. The first three name the same outside file: directly, through ".." and
    // through the link.
    QByteArray index;
    index += key + "\t" + outside.toLocal8Bit() + "\t1\t1\t-\n";
    index += key + "\t" + (cacheDir() + QStringLiteral("/../local/keep.bin")).toLocal8Bit() + "\t1\t1\t-\n";
    index += key + "\t" + (cacheDir() + QStringLiteral("/link/keep.bin")).toLocal8Bit() + "\t1\t1\t-\n";
    // Four fields instead of five.
    index += key + "\tfour\tfields\t-\n";
    // A copy path of 71680 characters, which must be skipped without disturbing the lines after
    // it.
    index += key + "\t" + QByteArray(70 * 1024, 'l') + "\t1\t1\t-\n";
    index += remote(QStringLiteral("gone.bin")).toLocal8Bit() + "\t" + copyOf(QStringLiteral("gone.bin")).toLocal8Bit()
             + "\t1\t1\t-\n";
    // The hit count is not a number and the line ends in "\r\n". Both are accepted: the count
    // reads as 0 and the index is written back with a plain "\n".
    index += key + "\t" + copyOf(QStringLiteral("good.bin")).toLocal8Bit() + "\tmany\t7\t-\r\n";
    write(indexFile(), index);

    auto cache = handler();
    EXPECT_EQ(read(outside), megabytes(1, 'k'));
    // Both files were created by the same helper, so they start with equal permissions; a
    // difference would mean the handler had changed the outside file.
    EXPECT_EQ(QFileInfo(outside).permissions(), QFileInfo(remote(QStringLiteral("good.bin"))).permissions());
    EXPECT_FALSE(QFile::exists(copyOf(QStringLiteral("gone.bin"))));
    EXPECT_EQ(cache->getTotal(), 1);
    const QStringList lines = trace.textsOf(mediacore::tracer(mediacore::ETrace::FileIOCache));
    EXPECT_EQ(trace.countContaining(mediacore::tracer(mediacore::ETrace::FileIOCache), "outside the cache folder"), 3)
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Cached file no more accessible, will be removed from cache: ")
                               + remote(QStringLiteral("gone.bin"))));
    // Rewritten with the one good line, its hits read as 0.
    EXPECT_EQ(read(indexFile()), key + "\t" + copyOf(QStringLiteral("good.bin")).toLocal8Bit() + "\t0\t7\t-\n");
}

TEST_F(FileCache, ACopyNamedByASecondEntryStaysWithTheFirstCountedOnce)
{
    struct Case
    {
        const char* what;
        const char* second;     // the second line's original
        bool secondExists;
        const char* copyInfix;  // spelling of the shared copy's path
    };
    // An entry whose original is gone normally has its copy deleted. Here that would destroy the
    // copy the first entry still uses.
    const Case cases[] = {
        {"an entry whose original is gone", "gone.bin", false, "/"},
        {"an entry whose original exists", "other.bin", true, "/"},
        {"the copy spelled with a dot folder", "gone.bin", false, "/./"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(remote(QStringLiteral("good.bin")), megabytes(1, 'g'));
        write(copyOf(QStringLiteral("good.bin")), megabytes(1, 'g'));
        // Clears what an earlier row may have left; removing a file that is not there does no
        // harm.
        QFile::remove(remote(QLatin1String(c.second)));
        if (c.secondExists)
            write(remote(QLatin1String(c.second)), megabytes(1, 's'));
        const QString copy = copyOf(QStringLiteral("good.bin"));
        const int slash = copy.lastIndexOf(QLatin1Char('/'));
        // With the third infix "/c/r/good.bin" becomes "/c/r/./good.bin": the same file under
        // another spelling, so comparing the raw strings would miss it.
        const QString spelled = copy.left(slash) + QLatin1String(c.copyInfix) + copy.mid(slash + 1);
        QByteArray index = remote(QStringLiteral("good.bin")).toLocal8Bit() + "\t" + copy.toLocal8Bit() + "\t1\t1\t-\n";
        index += remote(QLatin1String(c.second)).toLocal8Bit() + "\t" + spelled.toLocal8Bit() + "\t1\t1\t-\n";
        write(indexFile(), index);

        auto cache = handler();
        EXPECT_TRUE(read(copy) == megabytes(1, 'g')) << "the copy is kept";
        EXPECT_EQ(cache->getTotal(), 1);
        EXPECT_EQ(trace.countContaining(mediacore::tracer(mediacore::ETrace::FileIOCache), "belongs to another entry"),
                  1);
        EXPECT_EQ(read(indexFile()),
                  remote(QStringLiteral("good.bin")).toLocal8Bit() + "\t" + copy.toLocal8Bit() + "\t1\t1\t-\n");
        // The handler goes first, so anything it traces while closing is cleared as well and the
        // next row counts its single message from zero.
        cache.reset();
        trace.clear();
    }
}

TEST_F(FileCache, PreCachingCopiesInTheCallersThreadAndAFailedCopyAnswersTheRemoteName)
{
    auto cache = handler(100, true, true);
    const QString file = remote(QStringLiteral("pre.bin"));
    write(file, megabytes(1, 'p'));
    // No idle() is needed: with pre-caching on, the copy is complete when the request returns, so
    // the first answer is already the copy path.
    EXPECT_EQ(cache->getCachedName(file), copyOf(QStringLiteral("pre.bin")));
    EXPECT_EQ(read(copyOf(QStringLiteral("pre.bin"))), megabytes(1, 'p'));

    // A copy that cannot be written (a folder holds its name): nothing is
    // copied and the player opens the remote file.
    const QString blocked = remote(QStringLiteral("blocked.bin"));
    write(blocked, megabytes(1, 'b'));
    // A folder with the copy's name makes opening the copy for writing fail. It must survive the
    // attempt, and the total must stay at the 1 MB of "pre.bin".
    ASSERT_TRUE(QDir().mkpath(copyOf(QStringLiteral("blocked.bin"))));
    EXPECT_EQ(cache->getCachedName(blocked), blocked);
    EXPECT_TRUE(QFileInfo(copyOf(QStringLiteral("blocked.bin"))).isDir());
    EXPECT_EQ(cache->getTotal(), 1);
}

TEST_F(FileCache, ReadOnlyAnswersIndexedCopiesWithoutCheckingOrCopying)
{
    seed({{QStringLiteral("known.bin"), QStringLiteral("4\t50\t-")}});
    const QByteArray before = read(indexFile());
    auto cache = handler(100, true, false, true);
    // The source now has 2 MB against the copy's 1 MB. In the ordinary mode this would bring back
    // the remote name and a new copy; read-only does not look at the source.
    write(remote(QStringLiteral("known.bin")), megabytes(2, 'n'));
    write(remote(QStringLiteral("unknown.bin")), megabytes(1, 'u'));
    EXPECT_EQ(cache->getCachedName(remote(QStringLiteral("known.bin"))), copyOf(QStringLiteral("known.bin")));
    EXPECT_EQ(cache->getCachedName(remote(QStringLiteral("unknown.bin"))), remote(QStringLiteral("unknown.bin")));
    EXPECT_EQ(cache->getPendingJobs(), 0);
    // Identical to the byte, so the served request has not raised the hit count of 4 either.
    EXPECT_EQ(read(indexFile()), before);
}

TEST_F(FileCache, ClosingDuringACopyLeavesNoPartialCopyAndDropsTheQueue)
{
    auto cache = handler();
    const QString file = remote(QStringLiteral("stream.bin"));
    ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    write(remote(QStringLiteral("queued.bin")), megabytes(1, 'q'));
    std::atomic<bool> closing{false};
    // Opening the pipe waits for the copy to open its end. Unbuffered makes each write reach the
    // pipe at once, and the writer stays open between the two blocks, so the copy sees no end of
    // file and is still running when it is told to stop.
    std::thread feeder([&] {
        QFile writer(file);
        if (!writer.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        writer.write(QByteArray(1 << 20, 's'));
        while (!closing.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The copy sees the stop after this block.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Wakes a copy that is blocked reading the empty pipe. If the copy has already closed its
        // end, this write just fails, as the fixture ignores SIGPIPE.
        writer.write(QByteArray(1 << 20, 's'));
    });
    cache->getCachedName(file);
    cache->getCachedName(remote(QStringLiteral("queued.bin")));
    // The running copy and the queued one both count.
    EXPECT_EQ(cache->getPendingJobs(), 2);
    // The unfinished file already stands under the copy's final name, so its size tells when the
    // first 1048576 bytes have arrived. From then on there is a partial copy to clean up.
    ASSERT_TRUE(orvtest::waitUntil([&] { return QFileInfo(copyOf(QStringLiteral("stream.bin"))).size() >= (1 << 20); }));
    // The flag has to be set before closeDown(): a copy waiting on the empty pipe gets no more
    // data until the feeder sees it, and its thread could not end.
    closing.store(true);
    cache->closeDown();
    feeder.join();
    EXPECT_EQ(cache->getPendingJobs(), 0);
    EXPECT_FALSE(cache->isRunning());
    EXPECT_FALSE(QFile::exists(copyOf(QStringLiteral("stream.bin"))));
    EXPECT_FALSE(QFile::exists(copyOf(QStringLiteral("queued.bin"))));
    // Closed: nothing is queued any more.
    EXPECT_EQ(cache->getCachedName(remote(QStringLiteral("queued.bin"))), remote(QStringLiteral("queued.bin")));
    EXPECT_EQ(cache->getPendingJobs(), 0);
}

TEST_F(FileCache, ASecondProgramOnTheFolderLeavesTheCacheOff)
{
    // Stands in for the other program by holding the lock file in the cache folder. It has to be
    // taken before the handler is made, which is when the handler finds the folder in use.
    QLockFile other(cacheDir() + QStringLiteral("/cache.lock"));
    ASSERT_TRUE(other.tryLock(0));
    auto cache = handler();
    EXPECT_TRUE(trace.errors().contains(
        QStringLiteral("Warning: Cache will be deactivated because of another Orvellane application!")));
    EXPECT_FALSE(cache->isEnabled());
    const QString file = remote(QStringLiteral("x.bin"));
    write(file, megabytes(1, 'x'));
    EXPECT_EQ(cache->getCachedName(file), file);
    EXPECT_EQ(cache->getPendingJobs(), 0);
    // The switched-off handler is still alive for the last check, so that check also shows it
    // holds no lock of its own.
    other.unlock();
    // Once the first has gone a new handler takes the folder.
    EXPECT_TRUE(handler()->isEnabled());
}

TEST_F(FileCache, WithoutACacheFolderEveryNameComesBackUnchanged)
{
    // Made directly, not through handler(), so no cache folder is set for it.
    cCacheHandler cache;
    EXPECT_FALSE(cache.isEnabled());
    const QString file = remote(QStringLiteral("x.bin"));
    write(file, megabytes(1, 'x'));
    EXPECT_EQ(cache.getCachedName(file), file);
}

TEST_F(FileCache, TheMainWindowsSwitchTurnsTheCacheOffAndOn)
{
    auto cache = handler();
    QAction* action = cMainWindow::instance().getAction(QStringLiteral("actionEnableFileCache"));
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isCheckable());
    EXPECT_TRUE(action->isChecked());
    ASSERT_TRUE(cache->isEnabled());
    const QString file = remote(QStringLiteral("switch.bin"));
    write(file, megabytes(1, 's'));
    // Triggering flips the checked state. The window is shared by the whole program, so the second
    // trigger below also puts the switch back on for later tests.
    action->trigger();
    EXPECT_FALSE(cache->isEnabled());
    EXPECT_EQ(cache->getCachedName(file), file);
    EXPECT_EQ(cache->getPendingJobs(), 0);
    action->trigger();
    EXPECT_TRUE(cache->isEnabled());
    EXPECT_EQ(fetch(*cache, file), copyOf(QStringLiteral("switch.bin")));
}
