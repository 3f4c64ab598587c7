// The recording builder the sensor tests share: the id-31 records land at
// their layout's offsets, and an archive holds its base folder first and a
// recording that reads back with its header, frames and messages.

#include "SensorRecordingBuilder.h"

#include "basecore/cMsgFileIO.h"
#include "basecore/cObjTypedAccess.h"

#include <quazip/quagzipfile.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using kvartest::ETrackedLayout;

namespace {

// Checks the shared builder from two sides: encoded records are read word by word at the offsets a
// table gives for each layout, and a written archive is unpacked again and read with the message
// reader. This helper and sample() serve the first check, and sample() also supplies the payload
// that has to survive the second unchanged. The archive goes through the system's tar, then
// gunzip, then cMsgFileIO, each step working on the output of the one before.
qint32 word(const QByteArray& i_bytes, int i_at)
{
    // Does not check the length: four bytes from i_at on have to lie within the array.
    return qFromLittleEndian<qint32>(i_bytes.constData() + i_at);
}

TrackedObject sample()
{
    // No two fields share a value, so a word found at the wrong offset gives away which field it
    // came from.
    TrackedObject t;
    t.leadingWord = 101;
    t.trackId = 102;
    t.position = c3DPoint<double>(103, 104, 105);
    t.secondPoint = c3DPoint<double>(106, 107, 108);
    t.height = 1750;
    t.dwell = 140;
    t.auxWord = 115;
    t.objectClass = 5;
    t.stateFlag = true;
    t.extraWord1 = 117;
    t.extraWord2 = 118;
    return t;
}

TEST(RecordingBuilder, TrackedObjectRecordsFollowTheirLayout)
{
    // Offsets count from the start of a record; -1 means that the row expects no such word and the
    // check is left out.
    struct Row
    {
        const char* name;
        ETrackedLayout layout;
        int size;
        int y, height, objectClass, state, extra1, extra2;
    };
    const Row rows[] = {
        {"L60", ETrackedLayout::L60, 60, 24, 24, 52, 56, -1, -1},
        {"L68", ETrackedLayout::L68, 68, 12, 64, 56, 60, -1, -1},
        {"RS72", ETrackedLayout::RS72, 72, 12, 64, 56, 60, 68, -1},
        {"M72", ETrackedLayout::M72, 72, 12, 68, 56, 64, -1, -1},
        {"M100", ETrackedLayout::M100, 100, 12, 68, 56, 64, -1, 72},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Two records, so that checking the second one also proves the distance between them.
        const QByteArray payload = kvartest::encodeTrackedObjects(row.layout, 77, {sample(), sample()});
        // For L60 this is 16 + 2 * 60 = 136 bytes.
        ASSERT_EQ(payload.size(), 16 + 2 * row.size);
        EXPECT_EQ(word(payload, 8), 77);
        EXPECT_EQ(word(payload, 12), 2);
        // For RS72 the second record starts at 16 + 72 = 88, so its first extra word is read at 88
        // + 68 = 156.
        const int r = 16 + row.size; // the second record
        EXPECT_EQ(word(payload, r + 0), 101);
        EXPECT_EQ(word(payload, r + 4), 102);
        EXPECT_EQ(word(payload, r + 8), 103);
        EXPECT_EQ(word(payload, r + row.height), 1750);
        // In L60 both offsets are 24 and the height is what stands there, so 104 cannot be
        // expected as well.
        if (row.y != row.height) {
            EXPECT_EQ(word(payload, r + row.y), 104);
        }
        EXPECT_EQ(word(payload, r + row.state), 1);
        EXPECT_EQ(word(payload, r + row.objectClass), 5);
        if (row.extra1 >= 0) {
            EXPECT_EQ(word(payload, r + row.extra1), 117);
        }
        if (row.extra2 >= 0) {
            EXPECT_EQ(word(payload, r + row.extra2), 118);
        }
    }
    // A count apart from the records, for the messages that lie about it.
    const QByteArray lying = kvartest::encodeTrackedObjects(ETrackedLayout::RS72, 1, {sample()}, 501);
    // The last argument changes the count word only: it claims 501 records while the payload holds
    // one, 88 bytes in all.
    EXPECT_EQ(word(lying, 12), 501);
    EXPECT_EQ(lying.size(), 16 + 72);
}

TEST(RecordingBuilder, ArchiveHoldsTheBaseFolderFirstAndAReadableRecording)
{
    QTemporaryDir dir;
    kvartest::SensorRecordingBuilder builder(QStringLiteral("rec1"));
    // Header changes have to come before writeTar(), which puts them into the recording.
    builder.header()[QStringLiteral("FirmwareVersion")].setValData(QStringLiteral("1.17.1.0"), cObj::ObjFlagNone);
    builder.setFrameCount(3);
    const QByteArray payload = kvartest::encodeTrackedObjects(ETrackedLayout::RS72, 2, {sample()});
    builder.addMessage(2, 31, payload);
    const QString tar = dir.filePath(QStringLiteral("rec1.tar"));
    QString error;
    ASSERT_TRUE(builder.writeTar(tar, &error)) << error.toStdString();

    QProcess list;
    // Listing with a separate program keeps the check independent of the code that wrote the
    // archive.
    list.start(QStringLiteral("/usr/bin/tar"), {QStringLiteral("-tf"), tar});
    ASSERT_TRUE(list.waitForFinished(30000));
    const QStringList entries = QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(entries.isEmpty());
    // The trailing slash is how tar lists a folder.
    EXPECT_EQ(entries.first(), QStringLiteral("rec1/"));
    for (const char* name : {"rec1/rec1.rec.gz", "rec1/video.avi", "rec1/rec1.scene"})
        EXPECT_TRUE(entries.contains(QLatin1String(name))) << name;

    QProcess extract;
    extract.start(QStringLiteral("/usr/bin/tar"), {QStringLiteral("-xf"), tar, QStringLiteral("-C"), dir.path()});
    ASSERT_TRUE(extract.waitForFinished(30000));
    QuaGzipFile gz(dir.filePath(QStringLiteral("rec1/rec1.rec.gz")));
    ASSERT_TRUE(gz.open(QIODevice::ReadOnly));
    QFile rec(dir.filePath(QStringLiteral("plain.rec")));
    ASSERT_TRUE(rec.open(QIODevice::WriteOnly));
    rec.write(gz.readAll());
    // Closing flushes the unpacked bytes, so the reader below finds the whole file.
    rec.close();

    cMsgFileIO reader;
    cMapObj header;
    ASSERT_TRUE(reader.readRecFile(rec.fileName(), rec.fileName(), header));
    QString firmware;
    header.getValue(firmware, QStringLiteral("FirmwareVersion"));
    EXPECT_EQ(firmware, QStringLiteral("1.17.1.0"));
    EXPECT_EQ(reader.getNumFrames(), 3u);
    int frames = 0;
    QList<cMsg> found;
    // An invalid message marks the end of the recording. Frame markers are only counted;
    // everything else is kept for the checks below.
    for (cMsg m = reader.readMessage(); m.getType() != cMsg::Invalid; m = reader.readMessage()) {
        if (m.getType() == cMsg::Frame)
            ++frames;
        else
            found.append(m);
    }
    EXPECT_EQ(frames, 3);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].getID(), 31u);
    // Built from pointer and length, because the payload contains zero bytes that would cut a C
    // string short.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(found[0].getArray()), int(found[0].getLength())), payload);
}

} // namespace
