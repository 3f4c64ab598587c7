// Raw binary recordings: what the writer puts down, what the reader makes of
// it, older versions, unclosed files and files with hostile counts.
#include "rawRecordings.h"

#include "mediacore/internal/cRawFileReader.h"
#include "cRawFileWriter.h"

#include "basecore/cMapObj.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace rawtest;

namespace {

// Writes recordings with the real writer, or crafts their bytes by hand, and checks what the
// reader makes of them. A test gets a file from write() or craft(), hands it to open(), which
// replaces the shared reader and settings, and then looks at counts, seeks and readAll(). The
// expected values rest on the layout: a header, three 8-byte values at dataStart, the records, the
// index and the list of offsets. A record is 12 bytes, stamp and length, followed by its payload.
// Consecutive records with one stamp are read as a group.
class RawFile : public ::testing::Test
{
protected:
    QString path(const char* i_name) const { return dir.filePath(QLatin1String(i_name)); }
    // Writes the records with the settings text as header.
    QString write(const char* i_name, const QList<QPair<qint64, QByteArray>>& i_records,
                  const QString& i_settings = QStringLiteral("{}"))
    {
        cMapObj settings;
        EXPECT_TRUE(settings.readString(i_settings));
        cRawFileWriter writer;
        // EXPECT is used throughout because ASSERT cannot return from a function with a result; a
        // failure is reported, but the path still comes back.
        EXPECT_TRUE(writer.open(path(i_name)));
        EXPECT_TRUE(writer.writeHeader(&settings, QStringLiteral("Default")));
        for (const auto& record : i_records)
            EXPECT_TRUE(writer.writeRecord(record.first, record.second));
        EXPECT_TRUE(writer.close());
        return path(i_name);
    }
    static cMapObj headerWith(const QString& i_note)
    {
        cMapObj header;
        header[QStringLiteral("note")].setValData(i_note, cObj::ObjFlagNone);
        return header;
    }
    QString craft(const char* i_name, const QByteArray& i_bytes)
    {
        EXPECT_TRUE(writeFile(path(i_name), i_bytes));
        return path(i_name);
    }
    void open(const QString& i_name)
    {
        // A new reader and empty settings for each file, so nothing of the file opened before can
        // show up in the checks.
        reader.reset(new cRawFileReader);
        settings = cMapObj();
        reader->open(i_name, settings);
    }
    // Every record from the first one written on, group by group.
    cRawFileStream::Records readAll()
    {
        cRawFileStream::Records all;
        // Without records the list of offsets is empty and has no first entry to seek to.
        if (reader->getRecordCount() == 0)
            return all;
        // Moves the device itself, past the reader's own seeks: a seek by stamp would land on the
        // latest record of a shared stamp and skip those before it. The cast is needed because
        // getStream() hands out a const stream.
        const_cast<QDataStream&>(reader->getStream().stream).device()->seek(reader->getStream().offsets.first());
        // The bound lets a reader that never reports its end fail the comparison instead of
        // hanging the test.
        for (int guard = 0; guard < 100000; ++guard) {
            const auto records = reader->readRecords();
            if (records.isEmpty())
                break;
            all += records;
        }
        return all;
    }
    QTemporaryDir dir;
    std::unique_ptr<cRawFileReader> reader;
    cMapObj settings;
};

} // namespace

TEST_F(RawFile, AHeaderOnlyFileHasNoRecordsAndItsValuesPointBehindTheHeader)
{
    const QString name = write("empty.bin", {});
    open(name);
    EXPECT_EQ(reader->getRecordCount(), 0);
    EXPECT_EQ(reader->getIndexSize(), 0);
    EXPECT_EQ(reader->getDuration(), 0);
    const qint64 dataStart = reader->getStream().dataStart;
    // Behind the three 8-byte values, 24 bytes, come the index count and the offset count, 4 bytes
    // each and both 0, which makes the file end at dataStart + 32.
    EXPECT_EQ(reader->getStream().indexOffset, dataStart + 24);
    EXPECT_EQ(reader->getStream().offsetListOffset, dataStart + 28);
    EXPECT_EQ(readFile(name).size(), dataStart + 32);
    EXPECT_TRUE(reader->readRecords().isEmpty());

    // Closed without a header, the writer must leave an empty file and not write an index into it.
    cRawFileWriter bare;
    ASSERT_TRUE(bare.open(path("bare.bin")));
    EXPECT_TRUE(bare.close());
    EXPECT_EQ(readFile(path("bare.bin")).size(), 0);
}

TEST_F(RawFile, EqualStampsAreIndexedLatestFirstAndReadAsOneGroup)
{
    const QString name = write("group.bin", {{5, "a"}, {5, "b"}, {7, "c"}});
    open(name);
    ASSERT_EQ(reader->getRecordCount(), 3);
    const QList<qint64> at = reader->getStream().offsets;
    // The pairs on disk: from the last map entry to the first.
    const QByteArray bytes = readFile(name);
    QList<QPair<qint64, qint64>> pairs;
    // Skips the 4-byte count; each pair is a stamp and an offset, 16 bytes, big-endian.
    qint64 p = reader->getStream().indexOffset + 4;
    for (int i = 0; i < 3; ++i, p += 16)
        pairs.append(qMakePair(qFromBigEndian<qint64>(bytes.constData() + p),
                               qFromBigEndian<qint64>(bytes.constData() + p + 8)));
    // A multimap gives the latest of equal keys first, here b before a. Written backwards that
    // becomes c, a, b, and inserting the pairs in this order restores the same map.
    EXPECT_EQ(pairs, (QList<QPair<qint64, qint64>>{{7, at[2]}, {5, at[0]}, {5, at[1]}}));
    EXPECT_EQ(reader->getStartStamp(), 5);
    EXPECT_EQ(reader->getDuration(), 2);

    // A seek to the shared stamp lands on its latest record, alone.
    qint64 stamp = 5;
    ASSERT_TRUE(reader->seekToStamp(stamp));
    EXPECT_EQ(reader->readRecords(), (cRawFileStream::Records{{5, "b"}}));
    // Between two stamps the seek goes to the next one and writes the stamp it found back into the
    // argument: 6 becomes 7.
    stamp = 6;
    ASSERT_TRUE(reader->seekToStamp(stamp));
    EXPECT_EQ(stamp, 7);
    EXPECT_EQ(reader->getCurrentStamp(), 7);
    // Behind the last stamp there is nothing to land on, so the seek fails and the argument stays
    // as it was.
    stamp = 8;
    EXPECT_FALSE(reader->seekToStamp(stamp));
    EXPECT_EQ(stamp, 8);
    ASSERT_TRUE(reader->seekToIndex(2, stamp));
    EXPECT_EQ(stamp, 7);
    EXPECT_FALSE(reader->seekToIndex(3, stamp));

    // Sequentially from the first record the group comes whole.
    EXPECT_EQ(readAll(), (cRawFileStream::Records{{5, "a"}, {5, "b"}, {7, "c"}}));
    EXPECT_TRUE(reader->isAtEnd());
}

TEST_F(RawFile, RecordsOfAnySizeReadWholeWhereverTheyLieInTheFile)
{
    // The reader takes records from a window of the file: records
    // that cross its end, are larger than it, or start right where it ends
    // must come whole, in groups, and positionings must not read from an old
    // window.
    const auto bytes = [](int i_size, char i_seed) {
        QByteArray b(i_size, Qt::Uninitialized);
        // The seed and the step of 7 make neighbouring bytes differ, so payloads taken from a
        // wrong place do not compare equal.
        for (int i = 0; i < i_size; ++i)
            b[i] = char(i_seed + i * 7);
        return b;
    };
    const int window = cRawFileStream::WindowSize;
    QList<QPair<qint64, QByteArray>> records{
        {10, bytes(100, 1)},
        // The next record starts where the first window ends.
        {20, bytes(window - 112 - 12, 2)},
        {25, bytes(40000, 3)},
        {30, bytes(40000, 4)},
        {30, bytes(40000, 8)}, // a group across a window's end
        {40, bytes(3 * window + 5, 5)},
        {50, QByteArray()},
        {60, QByteArray("")},
        {70, bytes(1, 6)},
    };
    // Three records share each stamp, 100 to 199, with sizes from 97 to 146, so many small groups
    // meet window ends at varying places.
    for (int i = 0; i < 300; ++i)
        records.append({100 + i / 3, bytes(97 + i % 50, char(i))});
    open(write("sizes.bin", records));
    ASSERT_EQ(reader->getRecordCount(), records.size());
    // Makes sure of the sizes chosen above: 112 bytes of first record, 12 of header and window -
    // 124 of payload add up to one window.
    EXPECT_EQ(reader->getStream().offsets[2] - reader->getStream().offsets[0], window);
    const cRawFileStream::Records all = readAll();
    ASSERT_EQ(all.size(), records.size());
    for (int i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i].first, records[i].first);
        EXPECT_EQ(all[i].second, records[i].second);
        // Comparing the bytes does not tell a null payload from an empty one, so this is checked
        // apart; stamps 50 and 60 hold one of each.
        EXPECT_EQ(all[i].second.isNull(), records[i].second.isNull());
    }
    EXPECT_TRUE(reader->isAtEnd());

    // Positioned right at the end of the window the first record filled.
    ASSERT_TRUE(reader->seekToFirstRecord());
    EXPECT_EQ(reader->readRecords(), (cRawFileStream::Records{records[0]}));
    // The record number is that of the record to be read next, so it is 1 after record 0.
    EXPECT_EQ(reader->getRecordNumber(), 1);
    qint64 stamp = 25;
    ASSERT_TRUE(reader->seekToStamp(stamp));
    EXPECT_EQ(reader->readRecords(), (cRawFileStream::Records{records[2]}));
    // The latest written of a group first, then the reading goes on.
    stamp = 30;
    ASSERT_TRUE(reader->seekToStamp(stamp));
    EXPECT_EQ(reader->readRecords(), (cRawFileStream::Records{records[4]}));
    // Record 3 shares stamp 30 but was written earlier, so going on from record 4 leads to 40 and
    // not back to it.
    EXPECT_EQ(reader->readRecords(), (cRawFileStream::Records{records[5]}));
    ASSERT_TRUE(reader->seekToIndex(1, stamp));
    EXPECT_EQ(stamp, 20);
    EXPECT_EQ(reader->getRecordNumber(), 1);
    EXPECT_EQ(reader->readRecords(), (cRawFileStream::Records{records[1]}));
    EXPECT_EQ(reader->readRecords(), (cRawFileStream::Records{records[2]}));
    // Read in sequence, unlike after the seek to 30, both records of the stamp come together.
    EXPECT_EQ(reader->readRecords(), (cRawFileStream::Records{records[3], records[4]}));
    EXPECT_EQ(reader->getRecordNumber(), 5);
    EXPECT_EQ(reader->getRecordNumber(5), 5);
    EXPECT_EQ(reader->getRecordNumber(7), 5);
}

TEST_F(RawFile, ARecordCutOffBehindTheReadersBackIsNotDelivered)
{
    // A record larger than the reader's window is read in two steps; when
    // the file shrank since it was opened, the second comes short, and
    // neither the record nor a part of it may come out.
    const int window = cRawFileStream::WindowSize;
    const QList<QPair<qint64, QByteArray>> records{
        {10, QByteArray(100, 'a')}, {20, QByteArray(3 * window + 5, 'b')}, {30, QByteArray(10, 'c')}};
    const QString file = write("shrinking.bin", records);
    open(file);
    ASSERT_EQ(reader->getRecordCount(), 3);
    // Cut after opening, so the reader still counts three records. What remains of the second is
    // its 12-byte header and two windows of a payload of 3 * window + 5 bytes.
    ASSERT_TRUE(QFile::resize(file, reader->getStream().offsets[1] + 12 + 2 * window));
    const cRawFileStream::Records all = readAll();
    EXPECT_EQ(all, (cRawFileStream::Records{records[0]}));
}

TEST_F(RawFile, ARecordingRoundTripsItsRecordsIdAndSettings)
{
    // ASCII, Latin-1 and beyond: each comes back as written.
    for (const char* text : {"a=1", "\xC3\xA4=1", "\xCE\xA9 \xC3\xA4"}) {
        SCOPED_TRACE(text);
        const cMapObj header = headerWith(QString::fromUtf8(text));
        // 20 records from stamp 1000 in steps of 10 end at 1190, hence the duration of 190.
        const QString name = write("round.bin", numbered(20, 1000, 10), header.toString(false));
        open(name);
        EXPECT_EQ(settings.toString(false), header.toString(false));
        EXPECT_EQ(settings.getSubObject(QStringLiteral("note"))->toString(true), QString::fromUtf8(text));
        EXPECT_EQ(reader->getStream().id, QStringLiteral("Default"));
        EXPECT_EQ(reader->getStream().version, 11061u);
        EXPECT_EQ(reader->getRecordCount(), 20);
        EXPECT_EQ(reader->getStartStamp(), 1000);
        EXPECT_EQ(reader->getDuration(), 190);
        EXPECT_EQ(readAll(), numbered(20, 1000, 10));
    }
}

TEST_F(RawFile, SettingsWrittenAsLatin1BeforeReadAsTheyWere)
{
    const cMapObj header = headerWith(QString::fromUtf8("\xC3\xA4=1"));
    RawImage image;
    // The explicit length of 11 keeps the leading zero byte and the closing one; without it the
    // array would end at once. Settings stop at the first zero byte, so the tail must not appear
    // in what is read.
    image.settings = header.toString(false).toLatin1() + QByteArray("\0{tail=1;}", 11);
    image.records = numbered(2, 0, 1);
    open(craft("latin1.bin", image.build()));
    EXPECT_EQ(settings.toString(false), header.toString(false));
}

TEST_F(RawFile, OlderVersionsReadInNanoseconds)
{
    RawImage micro;
    // Stamps of this version are in microseconds and are multiplied by 1000 when read: 10 becomes
    // 10000.
    micro.version = 1106;
    micro.records = {{10, "x"}, {20, "y"}};
    open(craft("v1106.bin", micro.build()));
    EXPECT_EQ(reader->getIndexSize(), 2);
    EXPECT_EQ(reader->getStartStamp(), 10000);
    EXPECT_EQ(reader->getDuration(), 10000);
    EXPECT_EQ(readAll(), (cRawFileStream::Records{{10000, "x"}, {20000, "y"}}));

    // Scaling saturates instead of overflowing.
    micro.records = {{qint64(1) << 62, "x"}, {-(qint64(1) << 62), "y"}};
    open(craft("v1106big.bin", micro.build()));
    EXPECT_EQ(reader->getStream().stampIndex().lastKey(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(reader->getStream().stampIndex().firstKey(), std::numeric_limits<qint64>::min());

    RawImage unversioned;
    unversioned.withVersion = false;
    unversioned.records = {{10, "x"}, {20, "y"}};
    open(craft("noversion.bin", unversioned.build()));
    EXPECT_EQ(reader->getStream().version, 14u);
    EXPECT_EQ(reader->getStream().id, QStringLiteral("Default"));
    // No scaling without a version: the stamps 10 and 20 stay as they are.
    EXPECT_EQ(reader->getDuration(), 10);
    EXPECT_EQ(readAll(), unversioned.records);
}

TEST_F(RawFile, AnUnclosedRecordingIsReadFromItsRecords)
{
    // As a killed process leaves it: the header values 0, no index, and
    // the last record cut off.
    RawImage image;
    image.closed = false;
    image.records = numbered(51, 100, 5);
    QByteArray bytes = image.build();
    // One missing byte makes the 51st record incomplete, so it is dropped and 50 remain, with
    // stamps from 100 to 345.
    bytes.chop(1);
    const QString name = craft("killed.bin", bytes);
    open(name);
    ASSERT_EQ(reader->getRecordCount(), 50);
    // The file has no index, so these entries were built from the records.
    EXPECT_EQ(reader->getIndexSize(), 50);
    EXPECT_EQ(reader->getStartStamp(), 100);
    EXPECT_EQ(reader->getDuration(), 49 * 5);
    EXPECT_EQ(readAll(), numbered(50, 100, 5));
    qint64 stamp = 0;
    ASSERT_TRUE(reader->seekToIndex(49, stamp));
    EXPECT_EQ(stamp, 100 + 49 * 5);
    // The rebuilt index stays in memory; opening and reading must not change the file.
    EXPECT_EQ(readFile(name), bytes);
}

TEST_F(RawFile, HostileCountsAndLengthsLeaveTheFileUnusableOrEndTheReading)
{
    Layout layout;
    RawImage image;
    image.records = numbered(4, 0, 10);
    const QByteArray good = image.build(&layout);
    const qint64 idLength = 4;
    // Version and id length take 4 bytes each, the id "Default" 14, so the settings length lies at
    // 22.
    const qint64 settingsLength = 4 + 4 + 14;
    struct Row
    {
        const char* what;
        std::function<void(QByteArray&)> patch;
        int records;  // what the reader keeps
        int readable; // what a sequential read delivers
    };
    const qint64 huge = std::numeric_limits<qint64>::max();
    // Damage to the header, index or offset list costs all records. A wrong payload length leaves
    // the index intact, so 4 records are counted, but reading stops before the damaged one: after
    // 2 for the third, after 3 for the last.
    const std::vector<Row> rows = {
        {"id length", [&](QByteArray& b) { putU32(b, idLength, 0xFFFFFFF0u); }, 0, 0},
        {"id beyond the file", [&](QByteArray& b) { putU32(b, idLength, quint32(b.size())); }, 0, 0},
        {"settings length", [&](QByteArray& b) { putU32(b, settingsLength, 0x7FFFFFFFu); }, 0, 0},
        {"index offset past the end", [&](QByteArray& b) { putI64(b, layout.dataStart, b.size() + 1); }, 0, 0},
        {"index offset inside the header", [&](QByteArray& b) { putI64(b, layout.dataStart, 8); }, 0, 0},
        {"negative index offset", [&](QByteArray& b) { putI64(b, layout.dataStart, -16); }, 0, 0},
        {"offset list past the end", [&](QByteArray& b) { putI64(b, layout.dataStart + 8, huge); }, 0, 0},
        {"index count", [&](QByteArray& b) { putU32(b, layout.indexOffset, 0xFFFFFFFFu); }, 0, 0},
        {"offset count", [&](QByteArray& b) { putU32(b, layout.offsetListOffset, 0xFFFFFFFFu); }, 0, 0},
        {"offset count one too many", [&](QByteArray& b) { putU32(b, layout.offsetListOffset, 5); }, 0, 0},
        {"payload length", [&](QByteArray& b) { putU32(b, layout.records[2] + 8, 0xFFFFFFF0u); }, 4, 2},
        {"payload into the index", [&](QByteArray& b) { putU32(b, layout.records[3] + 8, 9); }, 4, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row patches a fresh copy, so one damage cannot hide another.
        QByteArray bytes = good;
        row.patch(bytes);
        open(craft("hostile.bin", bytes));
        EXPECT_EQ(reader->getRecordCount(), row.records);
        if (row.records == 0) {
            EXPECT_EQ(reader->getIndexSize(), 0);
        }
        EXPECT_EQ(readAll().size(), row.readable);
    }
    // An unclosed file whose last record claims more than is there.
    RawImage unclosed = image;
    unclosed.closed = false;
    // This refills the layout that the patches above refer to, so it has to come after their loop.
    QByteArray bytes = unclosed.build(&layout);
    putU32(bytes, layout.records[3] + 8, 0xFFFFFFF0u);
    open(craft("hostileUnclosed.bin", bytes));
    // Without an index the reader counts by walking the records, so here the damaged one is
    // missing from the count as well.
    EXPECT_EQ(reader->getRecordCount(), 3);
    EXPECT_EQ(readAll().size(), 3);
}

TEST_F(RawFile, AMissingOrTruncatedFileHasNoRecords)
{
    open(path("missing.bin"));
    EXPECT_EQ(reader->getRecordCount(), 0);
    const QByteArray good = RawImage{}.build();
    // The cuts fall at nothing at all, inside the version, inside the id length and inside the id,
    // which runs from byte 8 to 21.
    for (int size : {0, 3, 7, 20}) {
        SCOPED_TRACE(size);
        open(craft("short.bin", good.left(size)));
        EXPECT_EQ(reader->getRecordCount(), 0);
        EXPECT_TRUE(reader->readRecords().isEmpty());
    }
}
