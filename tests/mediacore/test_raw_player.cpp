// The raw player on recordings the writer made: positioning by frame and by
// stamp over two files, frames that go on from a positioning, the factory's
// choice and what a derived player is given.
#include "payloadPlayer.h"
#include "playerSupport.h"
#include "rawRecordings.h"

#include "cRawFileWriter.h"

#include "mediacore/cImagePlayer.h"
#include "mediacore/cPlayerFactory.h"
#include "mediacore/cRawPlayer.h"
#include "mediacore/internal/cRawFileStream.h"

#include "flowcore/cOPort.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace playertest;
using namespace rawtest;

namespace {

// Stamps count nanoseconds, so this is one millisecond; 5000 * kMs is 5 s.
const qint64 kMs = 1000000;

// Each test writes its recordings into a temporary folder of its own and builds players on one
// shared station, so a port looked up on the station can outlive the player that sends through it.
class RawPlayers : public ProjectFixture
{
protected:
    // The station starts with an empty file list because the tests construct their players
    // themselves and only need a station to attach them to.
    RawPlayers() { station = addPlayer({}); }
    // Writes a complete recording and returns its path. The writer wants this order: open, header,
    // records, close. Failures are reported through EXPECT and the path is returned all the same,
    // so a test goes on and may fail again further down. Names must differ within a test, as they
    // become paths in the same folder. i_id is the stream id the factory test relies on.
    QString record(const char* i_name, const QList<QPair<qint64, QByteArray>>& i_records,
                   const QString& i_id = QStringLiteral("Default"))
    {
        const QString name = dir.filePath(QLatin1String(i_name));
        cRawFileWriter writer;
        EXPECT_TRUE(writer.open(name));
        cMapObj header;
        header[QStringLiteral("source")].setValData(QString::fromLatin1(i_name), cObj::ObjFlagNone);
        EXPECT_TRUE(writer.writeHeader(&header, i_id));
        for (const auto& r : i_records)
            EXPECT_TRUE(writer.writeRecord(r.first, r.second));
        EXPECT_TRUE(writer.close());
        return name;
    }
    // Builds a player that is ready to start. The template argument lets a test put in a derived
    // player, such as PayloadPlayer, where it needs to see the payloads.
    template <typename Player = cRawPlayer>
    std::unique_ptr<Player> player(const QStringList& i_files)
    {
        std::unique_ptr<Player> p(new Player(i_files, station));
        EXPECT_TRUE(p->init(QStringLiteral("raw"), cMapObj()));
        // The range can only be set after init, since it is taken from the duration and the frame
        // count of the opened files. For the two files below the bounds are 0 to 1980 ms plus one
        // nanosecond, and frames 0 to 200.
        p->setRange(cRange<qint64>(0, qint64(p->getDuration()) + 1), cRange<qint64>(0, p->getNumFrames()));
        return p;
    }
    // Two files of 100 records, 10 ms apart; the second starts at 5 s.
    QStringList twoFiles()
    {
        // Local stamps run from 0 to 990 ms in the first file and from 5000 to 5990 ms in the
        // second.
        return {record("first.bin", numbered(100, 0, 10 * kMs)), record("second.bin", numbered(100, 5000 * kMs, 10 * kMs))};
    }
    QTemporaryDir dir;
    cMultiPlayerStation* station = nullptr;
};

} // namespace

TEST_F(RawPlayers, PositioningByFrameChoosesTheFileAndFramesGoOnFromThere)
{
    auto p = player(twoFiles());
    EXPECT_EQ(p->getNumFrames(), 200u);
    // A hundred records 10 ms apart span 99 gaps, hence 990 ms a file. The second file's start at
    // 5 s adds nothing to the duration.
    EXPECT_EQ(p->getDuration(), 2u * 990 * quint64(kMs));
    p->start();
    struct Row
    {
        int frame;
        // The record's own stamp plus the duration of the file before it: frame 100 has 5000 ms in
        // its file and 990 ms in front, which makes 5990 ms.
        qint64 stamp; // stream domain
    };
    // Frame 100 is the second file's first record, 99 the first file's last.
    for (const Row& row : {Row{100, 990 * kMs + 5000 * kMs}, Row{99, 990 * kMs}, Row{42, 420 * kMs}, Row{0, 0}}) {
        SCOPED_TRACE(row.frame);
        // The rows run backwards, so each positioning has to go back behind what the previous row
        // already sent, from the second file into the first as well.
        ASSERT_TRUE(p->setFrame(row.frame));
        qint64 stamp = -1;
        int frame = -1;
        ASSERT_TRUE(p->sendData(stamp, frame));
        EXPECT_EQ(frame, row.frame);
        EXPECT_EQ(stamp, row.stamp);
        // A second send without a new positioning must carry on with the next record. For frame 99
        // that means changing files, to frame 100.
        ASSERT_TRUE(p->sendData(stamp, frame));
        EXPECT_EQ(frame, row.frame + 1);
    }
}

TEST_F(RawPlayers, PlayingThroughBothFilesShiftsTheSecondByTheFirstsDuration)
{
    auto p = player(twoFiles());
    p->start();
    qint64 stamp = -1;
    int frame = -1;
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(p->sendData(stamp, frame)) << i;
        ASSERT_EQ(frame, i);
        // The stamp as written in the file: i = 99 gives 990 ms, i = 100 gives 5000 ms. With the
        // first file's 990 ms added below, the stream steps from 990 ms to 5990 ms, so the second
        // file's late start stays visible in the stamps.
        const qint64 local = i < 100 ? i * 10 * kMs : 5000 * kMs + (i - 100) * 10 * kMs;
        ASSERT_EQ(stamp, (i < 100 ? 0 : 990 * kMs) + local) << i;
    }
    // After the last of the 200 records sendData reports the end by returning false.
    EXPECT_FALSE(p->sendData(stamp, frame));
}

// The player fills the payloads its port's buffers give back, unless
// someone still shares them: what a receiver keeps stays as recorded.
TEST_F(RawPlayers, EveryPayloadIsSentAsRecordedWhetherItsReceiverKeepsItOrNot)
{
    // Sizes that grow and shrink, so that some payloads fit what came back
    // and some do not.
    QList<QPair<qint64, QByteArray>> records;
    for (int i = 0; i < 400; ++i) {
        // Record 0 is empty, record 40 has 1480 + 1 = 1481 bytes and record 41 falls back to 17 +
        // 1 = 18, as 41 * 37 = 1517 wraps at 1500.
        const int size = (i * 37) % 1500 + (i % 7 == 0 ? 0 : 1);
        QByteArray bytes(size, Qt::Uninitialized);
        // The content depends on record and position, so bytes left over from an earlier payload
        // in a reused buffer would show up in the comparison.
        for (int k = 0; k < size; ++k)
            bytes[k] = char(i * 31 + k);
        records.append({qint64(i) * kMs, bytes});
    }
    const QString file = record("sizes.bin", records);
    struct Row
    {
        const char* name;
        // True appends the received QByteArray itself, which shares its data with the sender's;
        // false makes a deep copy from pointer and size, so the hook leaves no share behind.
        bool keepShared;
    };
    for (const Row& row : {Row{"the receiver keeps each payload", true}, Row{"the receiver keeps a copy", false}}) {
        SCOPED_TRACE(row.name);
        auto p = player({file});
        auto* port = dynamic_cast<cOPort<QByteArray>*>(station->getOutport(QStringLiteral("raw_data")));
        ASSERT_NE(port, nullptr);
        QList<QByteArray> seen;
        port->setSendHook([&](QByteArray i_value, QString) {
            seen.append(row.keepShared ? i_value : QByteArray(i_value.constData(), i_value.size()));
        });
        p->start();
        qint64 stamp = -1;
        int frame = -1;
        while (p->sendData(stamp, frame)) {
        }
        // The hook refers to seen and row, which end with this pass of the loop, while the port
        // belongs to the station and lives on. It has to be taken off before they go.
        port->setSendHook(nullptr);
        ASSERT_EQ(seen.size(), records.size());
        for (int i = 0; i < records.size(); ++i)
            ASSERT_EQ(seen[i], records[i].second) << i;
    }
}

TEST_F(RawPlayers, PositioningByStampLandsOnTheRecordAtOrAfterIt)
{
    auto p = player(twoFiles());
    p->start();
    qint64 stamp = -1;
    int frame = -1;
    // 425 ms lies between record 42 at 420 ms and record 43 at 430 ms; the later one is sent.
    ASSERT_TRUE(p->setStamp(425 * kMs));
    ASSERT_TRUE(p->sendData(stamp, frame));
    EXPECT_EQ(stamp, 430 * kMs);
    EXPECT_EQ(frame, 43);
}

TEST_F(RawPlayers, AGroupOfEqualStampsIsOneStep)
{
    auto p = player<PayloadPlayer>({record("group.bin", {{5, "a"}, {5, "b"}, {7, "c"}})});
    p->start();
    qint64 stamp = -1;
    int frame = -1;
    ASSERT_TRUE(p->sendData(stamp, frame));
    EXPECT_EQ(p->seen, (QList<QByteArray>{"a", "b"}));
    EXPECT_EQ(frame, 0);
    ASSERT_TRUE(p->sendData(stamp, frame));
    EXPECT_EQ(p->seen.last(), QByteArray("c"));
    // Frame numbers count records, not sends. The first send took records 0 and 1, so the next one
    // starts at 2.
    EXPECT_EQ(frame, 2);
    EXPECT_EQ(stamp, 7);
}

// Groups are read many at a time ahead of their sends; each send must still
// be exactly one group, numbered by its first record, wherever the groups
// and the records larger than the read window fall, from the start and
// from a positioning.
TEST_F(RawPlayers, EachSendIsOneGroupNumberedByItsFirstRecordHoweverGroupsAndSizesFall)
{
    struct Group
    {
        qint64 stamp;
        int first; // record number
        QList<QByteArray> payloads;
    };
    QList<Group> groups;
    QList<QPair<qint64, QByteArray>> records;
    for (int g = 0; g < 300; ++g) {
        // The size is read before the group's records are appended, so it is the number of the
        // group's first record.
        Group group{qint64(g) * kMs, records.size(), {}};
        // The first matching test wins, so group 15 has three records, not two. Groups 0 to 5 have
        // 3, 1, 1, 2, 1 and 3 records and begin at records 0, 3, 4, 5, 7 and 8.
        const int count = g % 5 == 0 ? 3 : g % 3 == 0 ? 2 : 1;
        for (int r = 0; r < count; ++r) {
            // Every 37th group holds a record larger than the read window.
            const int size = (g % 37 == 5 && r == 0) ? cRawFileStream::WindowSize + 100 + g : 1 + (g * 13 + r * 101) % 700;
            QByteArray bytes(size, Qt::Uninitialized);
            for (int k = 0; k < size; ++k)
                bytes[k] = char(g * 7 + r * 3 + k);
            group.payloads.append(bytes);
            records.append({group.stamp, bytes});
        }
        groups.append(group);
    }
    const QString file = record("groups.bin", records);
    struct Row
    {
        const char* name;
        // Group 112 is a start close to a large record: 116 % 37 is 5, so the window is exceeded
        // four groups later.
        int fromGroup; // -1: from the start
    };
    for (const Row& row : {Row{"from the start", -1}, Row{"from a positioning", 112}}) {
        SCOPED_TRACE(row.name);
        auto p = player<PayloadPlayer>({file});
        p->start();
        int g = 0;
        if (row.fromGroup >= 0) {
            g = row.fromGroup;
            // setFrame wants a record number, so the group index has to be translated first.
            ASSERT_TRUE(p->setFrame(groups[g].first));
        }
        qint64 stamp = -1;
        int frame = -1;
        for (; g < groups.size(); ++g) {
            SCOPED_TRACE(g);
            // The player's list grows over all sends; what lies behind this mark came from the
            // current send alone, and a record too many or too few makes the comparison fail.
            const int before = p->seen.size();
            ASSERT_TRUE(p->sendData(stamp, frame));
            EXPECT_EQ(frame, groups[g].first);
            EXPECT_EQ(stamp, groups[g].stamp);
            ASSERT_EQ(p->seen.mid(before), groups[g].payloads);
        }
        EXPECT_FALSE(p->sendData(stamp, frame));
    }
}

TEST_F(RawPlayers, AStreamWithAFileWithoutRecordsDoesNotOpen)
{
    const QString good = record("good.bin", numbered(3, 0, 1));
    const QString empty = record("empty.bin", {});
    for (const QStringList& files : {QStringList{good, empty}, QStringList{dir.filePath("missing.bin")}}) {
        // Built directly, since the player helper expects init to succeed. One file without
        // records makes init fail even when a readable file stands before it.
        cRawPlayer p(files, station);
        EXPECT_FALSE(p.init(QStringLiteral("raw"), cMapObj()));
    }
}

TEST_F(RawPlayers, TheDatarateIsRecordsPerSecondOfTheCurrentFile)
{
    // 49 records from 0 to 4800 ms and one more at 5000 ms: 50 records in 5 s give 10 per second.
    QList<QPair<qint64, QByteArray>> records = numbered(49, 0, 100 * kMs);
    records.append(qMakePair(5000 * kMs, QByteArray("last")));
    EXPECT_DOUBLE_EQ(player({record("rate.bin", records)})->getDatarate(), 10.0);
    // A single record has no duration, and the rate is then infinite.
    EXPECT_TRUE(std::isinf(player({record("one.bin", numbered(1, 7, 1))})->getDatarate()));
}

TEST_F(RawPlayers, TheFactoryTakesRawRecordingsOfTheDefaultIdOnly)
{
    // The upper case name checks that the extension is matched without regard to case.
    const QString upper = record("UPPER.BIN", numbered(2, 0, 1));
    const QString other = record("other.bin", numbered(2, 0, 1), QStringLiteral("Serial"));
    struct Row
    {
        QString file;
        bool raw;
    };
    for (const Row& row : {Row{upper, true}, Row{other, false}, Row{dir.filePath("missing.bin"), false}}) {
        SCOPED_TRACE(row.file.toStdString());
        std::unique_ptr<cAbstractPlayer> p(cPlayerFactory::create({row.file}, station));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(dynamic_cast<cRawPlayer*>(p.get()) != nullptr, row.raw);
        // Whatever the raw player does not take goes to the image player, even a file that does
        // not exist, so the factory returns a player in each row.
        EXPECT_EQ(dynamic_cast<cImagePlayer*>(p.get()) != nullptr, !row.raw);
    }
    // Support and prefix are asked of a player that was not initialized.
    cRawPlayer raw({upper}, station);
    EXPECT_TRUE(raw.isSupported());
    EXPECT_EQ(raw.getPrefix(), QStringLiteral("binary"));
}

TEST_F(RawPlayers, TheStartTimeIsTheFirstStampOfTheCurrentFile)
{
    auto p = player(twoFiles());
    EXPECT_EQ(p->getStartTime(), 0);
    qint64 stamp = -1;
    int frame = -1;
    p->start();
    ASSERT_TRUE(p->setFrame(150));
    ASSERT_TRUE(p->sendData(stamp, frame));
    // The start time is the stamp as recorded in the second file, without the 990 ms that shift
    // its frames in the stream.
    EXPECT_EQ(p->getStartTime(), 5000 * kMs);
}
