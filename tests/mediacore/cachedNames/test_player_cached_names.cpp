// The player station opens its files by the names the process-wide file
// cache answers. That handler reads its settings once, when it is first
// asked; this program has only this test, so the cache folder is in the
// settings before anything asks. The "remote" folder is remote through the
// seam, since no share is mounted here.
#include "guiWait.h"
#include "payloadPlayer.h"
#include "playerSupport.h"
#include "scopedSetting.h"

#include "cRawFileWriter.h"

#include "mediacore/internal/cCacheHandler.h"

#include "os/remoteFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace playertest;
using rawtest::PayloadPlayer;

namespace {

// Three records of one payload, 10 ms apart.
bool writeRecording(const QString& i_name, const QByteArray& i_payload)
{
    cRawFileWriter writer;
    bool ok = writer.open(i_name) && writer.writeHeader(nullptr, QStringLiteral("Default"));
    for (int i = 0; i < 3; ++i)
        ok = ok && writer.writeRecord(qint64(i) * 10000000, i_payload);
    return writer.close() && ok;
}

// Made before the handler, so that it outlives the handler's lock in it.
QTemporaryDir& root()
{
    static QTemporaryDir s_root;
    return s_root;
}

class PlayerCachedNames : public ProjectFixture
{
protected:
    PlayerCachedNames()
    {
        QDir(root().path()).mkpath(QStringLiteral("cache"));
        QDir(root().path()).mkpath(QStringLiteral("remote"));
        const QString remote = canonical(QStringLiteral("remote"));
        orvos::setRemoteFolderPredicate([remote](const QString& i_folder) {
            return i_folder == remote || i_folder.startsWith(remote + QLatin1Char('/'));
        });
    }
    ~PlayerCachedNames() override { orvos::setRemoteFolderPredicate(nullptr); }

    QString canonical(const QString& i_name) const
    {
        return QFileInfo(root().filePath(i_name)).canonicalFilePath();
    }

    // The payloads of one play through the file, from a new player.
    QList<QByteArray> play(cMultiPlayerStation* i_station, const QString& i_file)
    {
        EXPECT_NE(i_station, nullptr);
        PayloadPlayer player({i_file}, i_station);
        EXPECT_TRUE(player.init(QStringLiteral("raw"), cMapObj()));
        player.setRange(cRange<qint64>(0, qint64(player.getDuration()) + 1), cRange<qint64>(0, player.getNumFrames()));
        player.start();
        qint64 stamp = -1;
        int frame = -1;
        while (player.sendData(stamp, frame)) {
        }
        return player.seen;
    }
};

TEST_F(PlayerCachedNames, ThePlayerReadsTheRemoteFileUntilItsCopyIsMadeAndThenTheCopy)
{
    orvtest::ScopedSetting dir{QStringLiteral("globals/fileIO/cacheDir"), canonical(QStringLiteral("cache"))};
    orvtest::ScopedSetting size{QStringLiteral("globals/fileIO/cacheSize"), 100u};
    cCacheHandler& cache = cacheHandlerInstance();
    ASSERT_TRUE(cache.isEnabled());

    const QString remote = canonical(QStringLiteral("remote")) + QStringLiteral("/take.bin");
    ASSERT_TRUE(writeRecording(remote, "remote"));
    cMultiPlayerStation* station = addPlayer({remote});
    const QList<QByteArray> fromRemote{"remote", "remote", "remote"};
    EXPECT_EQ(play(station, remote), fromRemote);
    const QString copyPath = cache.copyPathOf(remote);
    ASSERT_TRUE(orvtest::waitUntil([&] { return cache.getPendingJobs() == 0 && QFile::exists(copyPath); }));

    // The copy is given other bytes of the same size and the source's time,
    // which the cache takes for current: what the player plays now shows
    // which file it opened.
    const QDateTime sourceTime = QFileInfo(remote).lastModified();
    ASSERT_TRUE(QFile::remove(copyPath));
    ASSERT_TRUE(writeRecording(copyPath, "copy!!"));
    ASSERT_EQ(QFileInfo(copyPath).size(), QFileInfo(remote).size());
    {
        QFile copy(copyPath);
        ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
        ASSERT_TRUE(copy.setFileTime(sourceTime, QFileDevice::FileModificationTime));
    }
    const QList<QByteArray> fromCopy{"copy!!", "copy!!", "copy!!"};
    EXPECT_EQ(play(station, remote), fromCopy);

    // A file outside the remote folder is opened by its own name.
    const QString local = canonical(QString()) + QStringLiteral("/local.bin");
    ASSERT_TRUE(writeRecording(local, "local!"));
    EXPECT_EQ(play(station, local), (QList<QByteArray>{"local!", "local!", "local!"}));
    EXPECT_FALSE(QFile::exists(cache.copyPathOf(local)));
    cache.closeDown();
}

} // namespace
