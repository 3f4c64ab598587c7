/*
 * Checks cMsgFileIO by writing small recordings, reopening them and comparing entries, stamps,
 * frame numbers and rates, in a binary form (.recbin) and a text form (.rec). The fixture's
 * record() runs the usual order of createFile, writeMessage and closeFile in a temporary folder,
 * and tests then open the result with readRecFile before they navigate or read. Others build or
 * patch the bytes by hand, so the offsets 13, 17 and 45 and the record size of 29 bytes plus
 * payload recur as part of the file format. Messages take stamps in seconds, while the reader
 * reports nanoseconds.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDataStream>
#include <QProgressDialog>
#include <QWidget>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTextStream>
#include <QTemporaryDir>
#include <QVector>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "basecore/cMapObj.h"
#include "basecore/cMsg.h"
#include "basecore/cMsgFileIO.h"
#include "grammarTestSupport.h"

namespace {

enum EForm { Binary, Text };

const char* formName(EForm form)
{
    return form == Binary ? "Binary" : "Text";
}

// Rows print as the form's name.
void PrintTo(EForm form, std::ostream* os)
{
    *os << formName(form);
}

cMsg frame(int number, double stamp)
{
    return cMsg(cMsg::Frame, unsigned(number), 0, nullptr, stamp);
}

// The payload is fixed at three bytes, which makes a binary record 29 + 3 = 32 bytes; the tests
// that patch files by offset rely on that size.
cMsg can(unsigned id, double stamp)
{
    const unsigned char bytes[] = {0x01, 0x02, 0x03};
    return cMsg(cMsg::CAN, id, 3, bytes, stamp);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE leaves just this helper when the file cannot be opened; the calling test carries on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct cIndexEntry
{
    qint64 recordingSize = 0;
    qint32 count = 0;
    QVector<qint64> frames;
    qint64 lastStamp = 0;
};

// Writes "recs.index" as the recording tool lays it out: the name map's
// offset, one compressed entry, then the name map.
void writeIndex(const QString& folder, const QString& recording, const cIndexEntry& entry,
                QByteArray block = QByteArray())
{
    // A null block means that the entry is to be packed from its fields. A block given by the
    // caller goes out as it is, which lets a test supply damaged data.
    if (block.isNull()) {
        QByteArray fields;
        QDataStream out(&fields, QIODevice::WriteOnly);
        out << qint64(1) << qint64(2) << entry.recordingSize << entry.count << entry.frames
            << entry.lastStamp;
        block = qCompress(fields);
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The leading zero holds the place of the map offset, which is known once the block is
    // written. The block therefore starts at byte 8, the value stored in the name map, and the
    // seek back to 0 then fills in mapPos.
    out << qint64(0) << block;
    const qint64 mapPos = bytes.size();
    QMap<QString, qint64> names;
    names.insert(recording, 8);
    out << names;
    out.device()->seek(0);
    out << mapPos;
    writeBytes(folder + "/recs.index", bytes);
}

class MsgFileTest : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Uses EXPECT_TRUE since the ASSERT macros need a function that returns void. With close set
    // to false, closeFile() is skipped and the writer is simply destroyed on return.
    QString record(const QString& name, const QVector<cMsg>& messages, bool close = true)
    {
        const QString file = path(name);
        cMsgFileIO writer;
        cMapObj header;
        EXPECT_TRUE(writer.createFile(file, header));
        for (const cMsg& msg : messages)
            writer.writeMessage(msg);
        if (close)
            writer.closeFile();
        return file;
    }

    QTemporaryDir m_dir;
};

class MsgFileFormTest : public MsgFileTest, public ::testing::WithParamInterface<EForm>
{
protected:
    QString name(const char* base) const
    {
        return QString::fromLatin1(base) + (GetParam() == Binary ? ".recbin" : ".rec");
    }
};

} // namespace

TEST_F(MsgFileTest, CreateRefusesOtherExtensions)
{
    cMapObj header;
    // The extension is compared with case, and it is the last one that counts: a.rec.bak is
    // refused although .rec occurs in it.
    for (const char* name : {"a.REC", "a.RecBin", "a.txt", "a.rec.bak"}) {
        cMsgFileIO io;
        EXPECT_FALSE(io.createFile(path(name), header)) << name;
    }
    cMsgFileIO io;
    EXPECT_FALSE(io.createFile(path("missing/folder/a.recbin"), header));
}

TEST_F(MsgFileTest, EmptyBinaryRecordingLayout)
{
    const QString file = record("empty.recbin", {});
    const QByteArray bytes = fileBytes(file);
    QDataStream in(bytes);
    // The fixed part before the header text is 9 bytes of magic, 4 of version and 4 of header
    // length, 17 in all. After the text come 28 bytes of counters: one 32-bit count and three
    // 64-bit values. Together they give the 45 that, plus the header length, marks the start of
    // the records.
    char magic[9];
    in.readRawData(magic, 9);
    EXPECT_EQ(QByteArray(magic, 9), QByteArray("BINARYREC"));
    qint32 version = 0;
    quint32 headerSize = 0;
    in >> version >> headerSize;
    EXPECT_EQ(version, 11061);
    in.skipRawData(int(headerSize));
    qint32 count = -1;
    qint64 first = -1, last = -1, indexPos = -1;
    quint32 frames = 99;
    in >> count >> first >> last >> indexPos >> frames;
    EXPECT_EQ(count, 0);
    EXPECT_EQ(indexPos, 45 + qint64(headerSize));
    EXPECT_EQ(frames, 0u);
    // An empty index is still written as its 32-bit count, hence the 4 bytes at the end.
    EXPECT_EQ(bytes.size(), 45 + int(headerSize) + 4);

    cMsgFileIO reader;
    cMapObj header;
    // With no records the open reports failure, yet the reader stays usable: it counts 0 entries,
    // returns an Invalid message and is then at its end.
    EXPECT_FALSE(reader.readRecFile(file, QString(), header));
    EXPECT_EQ(reader.getNumEntries(), 0u);
    EXPECT_EQ(reader.readMessage().getType(), cMsg::Invalid);
    EXPECT_TRUE(reader.isEof());
}

TEST_F(MsgFileTest, BinaryCounterBlockAndFrameIndex)
{
    const QString file = record("one.recbin", {frame(3, 1.0)});
    const QByteArray bytes = fileBytes(file);
    QDataStream in(bytes);
    in.skipRawData(13);
    quint32 headerSize = 0;
    in >> headerSize;
    in.skipRawData(int(headerSize));
    qint32 count = 0;
    qint64 first = 0, last = 0, indexPos = 0;
    in >> count >> first >> last >> indexPos;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(first, 1000000000);
    EXPECT_EQ(last, 1000000000);
    // One frame record of 29 bytes lies between the start of the data and the index. The index
    // holds the absolute byte position of that record, not its number.
    EXPECT_EQ(indexPos, 45 + qint64(headerSize) + 29);
    in.skipRawData(29);
    QVector<qint64> index;
    in >> index;
    EXPECT_EQ(index, QVector<qint64>({45 + qint64(headerSize)}));
    EXPECT_TRUE(in.atEnd());
}

// The header is the map's own text, in UTF-8 so that every key survives.
TEST_F(MsgFileTest, HeaderTextIsTheMapsTextInUtf8)
{
    cMapObj header;
    header[QString::fromUtf8("größe")] = new cMapObj;
    const QString binary = path("header.recbin");
    const QString text = path("header.rec");
    for (const QString& file : {binary, text}) {
        cMsgFileIO writer;
        ASSERT_TRUE(writer.createFile(file, header));
        writer.closeFile();
    }

    const QByteArray bytes = fileBytes(binary);
    QDataStream in(bytes);
    in.skipRawData(13);
    quint32 size = 0;
    in >> size;
    // The header text starts at byte 17, and its stored length counts UTF-8 bytes rather than
    // characters; ö and ß take two bytes each.
    EXPECT_EQ(bytes.mid(17, int(size)), header.toString(false).toUtf8());

    QString written;
    {
        QTextStream stream(&written);
        header.write(stream, true, 0);
    }
    const QByteArray document = fileBytes(text);
    EXPECT_TRUE(document.startsWith("{\n  Header = \n  " + written.toUtf8() + "\n  Events = [\n"));
}

// Recordings made before the header went UTF-8 hold it in Latin-1; bytes
// that are no UTF-8 are read as Latin-1, so that those headers still read.
TEST_F(MsgFileTest, Latin1HeadersOfOlderRecordingsStillRead)
{
    cMapObj header;
    header[QStringLiteral("camera")] = grammartest::makeLeaf<QString>("QString", QString::fromUtf8("Größe"));
    const QByteArray latin1 = header.toString(false).toLatin1();
    ASSERT_NE(latin1, header.toString(false).toUtf8());

    QByteArray binary;
    {
        QDataStream out(&binary, QIODevice::WriteOnly);
        out.writeRawData("BINARYREC", 9);
        out << qint32(11061) << quint32(latin1.size());
        out.writeRawData(latin1.constData(), latin1.size());
        out << qint32(0) << qint64(0) << qint64(0) << qint64(0);
    }
    const QString binaryFile = path("latin1.recbin");
    writeBytes(binaryFile, binary);

    const QString textFile = path("latin1.rec");
    {
        cMsgFileIO writer;
        ASSERT_TRUE(writer.createFile(textFile, header));
        writer.writeMessage(can(1, 1.0));
        writer.closeFile();
    }
    writeBytes(textFile, QString::fromUtf8(fileBytes(textFile)).toLatin1());

    for (const QString& file : {binaryFile, textFile}) {
        cMsgFileIO reader;
        cMapObj back;
        // The result of the open is not checked, because the binary file holds no records and such
        // a file reports failure, as the empty recording does. The header is filled in all the
        // same.
        reader.readRecFile(file, QString(), back);
        EXPECT_EQ(back.toString(false), header.toString(false)) << file.toStdString();
    }
}

TEST_F(MsgFileTest, TextRecordingLayout)
{
    const QString file = record("lines.rec", {can(0x12, 1.5), frame(2, 2.0)});
    const QList<QByteArray> lines = fileBytes(file).split('\n');
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines[0], QByteArray("{"));
    EXPECT_EQ(lines[1], QByteArray("  Header = "));
    EXPECT_TRUE(lines[2].startsWith("  "));
    const int events = lines.indexOf("  Events = [");
    ASSERT_GT(events, 2);
    // The identifier and payload are hexadecimal, the stamp is in seconds with six decimals and
    // the 3 before the payload is its length.
    EXPECT_EQ(lines[events + 1], QByteArray("    cCAN( 0x12 1.500000 1 3 0x010203 )"));
    EXPECT_EQ(lines[events + 2], QByteArray("    cFrameNo( 2 2.000000 ffffffff )"));
    EXPECT_EQ(lines[events + 3], QByteArray("  ]"));
    EXPECT_EQ(lines[events + 4], QByteArray("}"));
    EXPECT_EQ(lines.size(), events + 5);
}

TEST_P(MsgFileFormTest, OneFrameRecordingReopens)
{
    const QString file = record(name("one"), {frame(5, 1.0)});
    cMsgFileIO reader;
    cMapObj header;
    ASSERT_TRUE(reader.readRecFile(file, QStringLiteral("orig"), header));
    EXPECT_EQ(reader.getNumEntries(), 1u);
    EXPECT_EQ(reader.getNumFrames(), 1u);
    EXPECT_EQ(reader.getFirstStamp(), 1000000000);
    EXPECT_EQ(reader.getDuration(), 0);
    // A single record spans no time, so the rate must come out as 0 instead of a division by a
    // zero duration.
    EXPECT_TRUE(std::isfinite(reader.getDatarate()));
    EXPECT_EQ(reader.getDatarate(), 0.0);
    EXPECT_EQ(reader.getFilename(), file);
    EXPECT_EQ(reader.getOrigFilename(), QStringLiteral("orig"));

    const cMsg first = reader.readMessage();
    EXPECT_EQ(first.getType(), cMsg::Frame);
    EXPECT_EQ(first.getFrameNumber(), 0);
    EXPECT_EQ(reader.getEntry(), 0);
    EXPECT_EQ(reader.getStamp(), 1000000000);
    // The closing lines of a text recording come back as Invalid records;
    // the end flag follows at the end of the file.
    cMsg next;
    // The limit of 4 keeps a reader that never reaches its end from looping forever. Reads that
    // fail do not advance the entry, which is still 0 afterwards.
    for (int i = 0; i < 4 && !reader.isEof(); ++i) {
        next = reader.readMessage();
        EXPECT_EQ(next.getType(), cMsg::Invalid);
    }
    EXPECT_TRUE(reader.isEof());
    EXPECT_EQ(reader.getEntry(), 0);
}

TEST_P(MsgFileFormTest, FrameNumbersAreRelativeToTheFirst)
{
    const QString file = record(name("frames"), {frame(100, 0.0), can(1, 0.01), frame(101, 0.04),
                                                 can(2, 0.05), frame(102, 0.08)});
    cMsgFileIO reader;
    cMapObj header;
    ASSERT_TRUE(reader.readRecFile(file, QString(), header));
    EXPECT_EQ(reader.getNumEntries(), 5u);
    EXPECT_EQ(reader.getNumFrames(), 3u);
    // Three frames over 80 ms.
    EXPECT_DOUBLE_EQ(reader.getDatarate(), 3 * 1e9 / 80000000.0);
    // Messages that are no frames report -1; frames 100, 101 and 102 become 0, 1 and 2.
    const int expected[] = {0, -1, 1, -1, 2};
    for (int number : expected) {
        const cMsg msg = reader.readMessage();
        EXPECT_EQ(msg.getFrameNumber(), number);
    }
    EXPECT_EQ(reader.getEntry(), 4);
}

TEST_P(MsgFileFormTest, PositioningByFrameEntryAndStamp)
{
    // Entries 0 to 4 are 10, frame 7, 11, frame 8 and 12, stamped 1 to 5 seconds. The order of the
    // steps below matters, since the reader keeps its position between them.
    const QString file = record(name("nav"), {can(10, 1.0), frame(7, 2.0), can(11, 3.0),
                                              frame(8, 4.0), can(12, 5.0)});
    cMsgFileIO reader;
    cMapObj header;
    ASSERT_TRUE(reader.readRecFile(file, QString(), header));
    ASSERT_EQ(reader.getNumFrames(), 2u);

    EXPECT_FALSE(reader.setFrame(-1));
    EXPECT_FALSE(reader.setFrame(2));
    ASSERT_TRUE(reader.setFrame(1));
    EXPECT_EQ(reader.getEntry(), 0);
    EXPECT_EQ(reader.readMessage().getFrameNumber(), 1);
    ASSERT_TRUE(reader.setFrame(0));
    EXPECT_EQ(reader.readMessage().getID(), 10u); // data start, even without a frame there

    EXPECT_FALSE(reader.setEntry(5));
    EXPECT_FALSE(reader.setEntry(-1));
    // After this call getEntry() names the record before the target, not the target itself:
    // setEntry(3) leaves it at 2, and the next read delivers entry 3, the second frame.
    ASSERT_TRUE(reader.setEntry(3));
    EXPECT_EQ(reader.getEntry(), 2);
    EXPECT_EQ(reader.readMessage().getFrameNumber(), 1);
    ASSERT_TRUE(reader.setEntry(2)); // from the cache
    EXPECT_EQ(reader.readMessage().getID(), 11u);

    // A stamp that matches a record exactly selects that record. For the first one nothing has
    // been passed yet, hence -1.
    ASSERT_TRUE(reader.setStamp(1000000000));
    EXPECT_EQ(reader.getEntry(), -1);
    EXPECT_EQ(reader.readMessage().getID(), 10u);
    ASSERT_TRUE(reader.setStamp(4500000000)); // between two records: the later one
    EXPECT_EQ(reader.getEntry(), 3);
    EXPECT_EQ(reader.readMessage().getID(), 12u);
    ASSERT_TRUE(reader.setStamp(2500000000)); // inside the cache now
    EXPECT_EQ(reader.getEntry(), 1);
    EXPECT_EQ(reader.readMessage().getID(), 11u);

    // A refused stamp leaves the reader where it was.
    EXPECT_FALSE(reader.setStamp(6000000000));
    // Entry 2 was the last record read, and the refused jump past the final stamp of 5 seconds
    // must not disturb that, so this read gives entry 3.
    EXPECT_EQ(reader.readMessage().getFrameNumber(), 1);

    // Looking ahead for the next frame does not move the reader.
    ASSERT_TRUE(reader.setFrame(0));
    EXPECT_EQ(reader.getNextFrame(), 0);
    EXPECT_EQ(reader.readMessage().getID(), 10u);
    EXPECT_EQ(reader.readMessage().getFrameNumber(), 0);
    EXPECT_EQ(reader.getNextFrame(), 1);
    EXPECT_EQ(reader.readMessage().getID(), 11u);
    EXPECT_EQ(reader.readMessage().getFrameNumber(), 1);
    EXPECT_EQ(reader.getNextFrame(), 0); // no frame follows
    EXPECT_EQ(reader.readMessage().getID(), 12u);
}

TEST_P(MsgFileFormTest, RecordingWithoutFramesUsesMessageRate)
{
    const QString file = record(name("plain"), {can(1, 1.0), can(2, 1.5), can(3, 2.0), can(4, 3.0)});
    cMsgFileIO reader;
    cMapObj header;
    ASSERT_TRUE(reader.readRecFile(file, QString(), header));
    EXPECT_EQ(reader.getNumFrames(), 0u);
    EXPECT_EQ(reader.getFirstStamp(), 1000000000);
    EXPECT_EQ(reader.getDuration(), 2000000000);
    // Without frames the rate counts messages: 4 of them over 2 seconds make 2.0. It is records
    // over span, not gaps over span, which would give 1.5.
    EXPECT_DOUBLE_EQ(reader.getDatarate(), 2.0);
}

TEST_F(MsgFileTest, OldVersionStampsAreMicroseconds)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.writeRawData("BINARYREC", 9);
    out << qint32(1106) << quint32(0);
    const qint64 dataStart = 45;
    // The counter block claims a last stamp of 7 although the one record is stamped 5, so the
    // duration shows that the block is used. In microseconds 5 becomes 5000 ns and 7 - 5 becomes
    // 2000 ns.
    out << qint32(1) << qint64(5) << qint64(7) << qint64(dataStart + 29 + 3);
    can(1, 0.000005).write(out);
    out << QVector<qint64>();
    const QString file = path("old.recbin");
    writeBytes(file, bytes);

    cMsgFileIO reader;
    cMapObj header;
    ASSERT_TRUE(reader.readRecFile(file, QString(), header));
    EXPECT_EQ(reader.getFirstStamp(), 5000);
    EXPECT_EQ(reader.getDuration(), 2000);
    EXPECT_DOUBLE_EQ(reader.getDatarate(), 1e9 / 2000.0);
}

TEST_F(MsgFileTest, UnclosedBinaryRecordingIsCounted)
{
    // closeFile() is not called, yet the counts, the frames and the last stamp must come out as
    // they would after a close.
    const QString file = record("open.recbin", {frame(10, 1.0), can(1, 1.5), frame(11, 2.0)}, false);
    cMsgFileIO reader;
    cMapObj header;
    ASSERT_TRUE(reader.readRecFile(file, QString(), header));
    EXPECT_EQ(reader.getNumEntries(), 3u);
    EXPECT_EQ(reader.getNumFrames(), 2u);
    EXPECT_EQ(reader.getFirstStamp(), 1000000000);
    EXPECT_EQ(reader.getDuration(), 1000000000);
    EXPECT_DOUBLE_EQ(reader.getDatarate(), 2.0);
    EXPECT_EQ(reader.readMessage().getFrameNumber(), 0);
    EXPECT_EQ(reader.readMessage().getID(), 1u);
    EXPECT_EQ(reader.readMessage().getFrameNumber(), 1);
    // The end flag is raised by the read that finds nothing, not by the read of the last record.
    EXPECT_FALSE(reader.isEof());
    EXPECT_EQ(reader.readMessage().getType(), cMsg::Invalid);
    EXPECT_TRUE(reader.isEof());
}

// Damaged binary files read as far as they are sound, without large
// allocations and without running past their end.
TEST_F(MsgFileTest, DamagedBinaryRecordings)
{
    const QString good = record("good.recbin", {frame(1, 1.0), can(1, 1.1), can(2, 1.2), frame(2, 2.0)});
    const QByteArray bytes = fileBytes(good);
    QDataStream probe(bytes);
    probe.skipRawData(13);
    quint32 headerSize = 0;
    probe >> headerSize;
    // The four records start here with sizes 29, 32, 32 and 29, followed by an index of 4 + 2 * 8
    // = 20 bytes. The offsets below are derived from that.
    const int dataStart = 45 + int(headerSize);
    const int canSize = 29 + 3;

    struct Row
    {
        const char* name;
        QByteArray bytes;
        bool opens;
        quint32 records;
    };
    QByteArray truncated = bytes.left(dataStart + 29 + canSize + 10); // index lost, third record cut
    QByteArray hugeRecord = bytes;
    // Byte 20 of a record starts its payload length. The damaged one is the second record, so one
    // sound record remains. The index position fills the last 8 bytes of the counter block, just
    // before dataStart.
    hugeRecord.replace(dataStart + 29 + 20, 4, QByteArray::fromHex("7ffffff0"));
    hugeRecord.replace(dataStart - 8, 8, QByteArray(8, '\0')); // as if never closed
    QByteArray hugeHeader = bytes;
    hugeHeader.replace(13, 4, QByteArray::fromHex("fffffff0"));
    QByteArray hugeIndex = bytes;
    // The last 20 bytes are the index, so this hits its count and claims 2^30 positions, 8 GB of
    // data. The records before it are untouched, and all four still read.
    hugeIndex.replace(bytes.size() - 20, 4, QByteArray::fromHex("40000000"));
    QByteArray indexBeyond = bytes;
    indexBeyond.replace(dataStart - 8, 8, QByteArray::fromHex("00000000ffffffff"));
    QByteArray frameBeyond = bytes;
    frameBeyond.replace(bytes.size() - 8, 8, QByteArray::fromHex("0000000100000000"));
    QByteArray headerOnly = bytes.left(20);

    const Row rows[] = {
        {"truncated inside a record", truncated, true, 2},
        {"record length beyond the file", hugeRecord, true, 1},
        {"header length beyond the file", hugeHeader, false, 0},
        {"frame index count beyond the file", hugeIndex, true, 4},
        {"index position beyond the file", indexBeyond, true, 4},
        {"frame position beyond the file", frameBeyond, true, 4},
        {"cut inside the header", headerOnly, false, 0},
    };
    for (const Row& row : rows) {
        const QString file = path(QStringLiteral("damaged.recbin"));
        writeBytes(file, row.bytes);
        cMsgFileIO reader;
        cMapObj header;
        EXPECT_EQ(reader.readRecFile(file, QString(), header), row.opens) << row.name;
        EXPECT_EQ(reader.getNumEntries(), row.records) << row.name;
        quint32 read = 0;
        // Ten turns are enough for four records and the failing read behind them, and they stop a
        // reader that never reports its end.
        for (int guard = 0; guard < 10 && !reader.isEof(); ++guard) {
            if (reader.readMessage().getType() != cMsg::Invalid)
                ++read;
        }
        EXPECT_TRUE(reader.isEof()) << row.name;
        EXPECT_EQ(read, row.records) << row.name;
    }
    QFile::remove(path(QStringLiteral("damaged.recbin")));
}

TEST_F(MsgFileTest, ShortTextRecordingKnowsItsLastStamp)
{
    const QString file = record("short.rec", {can(1, 1.0), can(2, 1.25)});
    cMsgFileIO reader;
    cMapObj header;
    ASSERT_TRUE(reader.readRecFile(file, QString(), header));
    EXPECT_EQ(reader.getNumEntries(), 2u);
    EXPECT_EQ(reader.getDuration(), 250000000);
    // Opening looks up the last stamp, 1.25 seconds, but the reader then reports the first one, so
    // the lookup must not shift its position.
    EXPECT_EQ(reader.getStamp(), 1000000000);
}

TEST_F(MsgFileTest, TextIndexFileSparesTheScan)
{
    const QString file = record("indexed.rec", {frame(4, 1.0), can(1, 1.5), frame(5, 2.0)});
    cMsgFileIO scanned;
    cMapObj header;
    ASSERT_TRUE(scanned.readRecFile(file, QString(), header));
    ASSERT_EQ(scanned.getNumFrames(), 2u);

    struct Row
    {
        const char* name;
        qint64 sizeDelta;
        const char* indexedName;
        bool used;
    };
    const Row rows[] = {
        {"matching entry", 0, "indexed.rec", true},
        {"wrong file size", 1, "indexed.rec", false},
        {"other recording", 0, "other.rec", false},
    };
    for (const Row& row : rows) {
        // The entry claims a later last stamp than the file holds, which
        // shows whether it was used.
        cIndexEntry entry;
        entry.recordingSize = QFileInfo(file).size() + row.sizeDelta;
        entry.count = 3;
        entry.lastStamp = 9000000000;
        writeIndex(m_dir.path(), QString::fromLatin1(row.indexedName), entry);
        cMsgFileIO reader;
        ASSERT_TRUE(reader.readRecFile(file, QString(), header)) << row.name;
        EXPECT_EQ(reader.getNumEntries(), 3u) << row.name;
        // With the entry the span is 9 - 1 = 8 seconds and its empty frame list gives 0 frames; a
        // scan finds 2 - 1 = 1 second and two frames. The first stamp comes from the recording in
        // both cases.
        EXPECT_EQ(reader.getDuration(), row.used ? 8000000000 : 1000000000) << row.name;
        EXPECT_EQ(reader.getNumFrames(), row.used ? 0u : 2u) << row.name;
    }
}

TEST_F(MsgFileTest, DamagedTextIndexFallsBackToScan)
{
    const QString file = record("indexed.rec", {frame(4, 1.0), can(1, 1.5), frame(5, 2.0)});
    const qint64 size = QFileInfo(file).size();
    QByteArray fields;
    {
        QDataStream out(&fields, QIODevice::WriteOnly);
        // The size matches the recording and the fields are well formed, so it is the damage done
        // to the block below that gets it rejected. If the entry were used, it would show 0 frames
        // instead of two.
        out << qint64(0) << qint64(0) << size << qint32(3) << QVector<qint64>() << qint64(0);
    }
    QByteArray bomb = qCompress(fields);
    // qCompress puts the uncompressed size in front as four big-endian bytes, and qUncompress
    // sizes its buffer from them. The value claims about 2 GB.
    bomb.replace(0, 4, QByteArray::fromHex("7fffffff"));
    QByteArray cut = qCompress(fields);
    cut.chop(6);
    struct Row
    {
        const char* name;
        QByteArray block;
    };
    const Row rows[] = {
        {"huge uncompressed size", bomb},
        {"broken zlib stream", cut},
        {"too short", QByteArray("ab")},
    };
    for (const Row& row : rows) {
        writeIndex(m_dir.path(), QStringLiteral("indexed.rec"), cIndexEntry(), row.block);
        cMsgFileIO reader;
        cMapObj header;
        ASSERT_TRUE(reader.readRecFile(file, QString(), header)) << row.name;
        EXPECT_EQ(reader.getNumEntries(), 3u) << row.name;
        EXPECT_EQ(reader.getNumFrames(), 2u) << row.name;
        EXPECT_EQ(reader.getDuration(), 1000000000) << row.name;
    }
    // A name map whose count runs past the file.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint64(8) << quint32(0x7fffffff);
    writeBytes(m_dir.filePath("recs.index"), bytes);
    cMsgFileIO reader;
    cMapObj header;
    ASSERT_TRUE(reader.readRecFile(file, QString(), header));
    EXPECT_EQ(reader.getNumFrames(), 2u);
}

// A scan of a text recording reports to the caller's progress dialog while
// the application has a focus window; a cancelled scan keeps what it found.
TEST_F(MsgFileTest, ScanFeedsTheProgressDialog)
{
    const QString file = record("progress.rec", {frame(1, 1.0), can(1, 1.5), frame(2, 2.0)});
    QWidget window;
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    ASSERT_NE(QGuiApplication::focusWindow(), nullptr);

    QProgressDialog dialog;
    // Values that the scan must replace: the maximum becomes the file size and the value ends at
    // -1, which is what reset() sets.
    dialog.setMaximum(100);
    dialog.setValue(5);
    cMsgFileIO reader;
    reader.setProgressDialog(&dialog);
    reader.setProgressDialog(nullptr); // ignored
    cMapObj header;
    ASSERT_TRUE(reader.readRecFile(file, QString(), header));
    EXPECT_EQ(reader.getNumEntries(), 3u);
    EXPECT_EQ(dialog.labelText(), QStringLiteral("Analysing .rec file"));
    EXPECT_EQ(dialog.maximum(), int(QFileInfo(file).size()));
    EXPECT_EQ(dialog.value(), -1); // reset at the end of the scan

    QProgressDialog cancelled;
    // Cancelled before the scan starts, so the scan ends before it counts a record. With no
    // entries the open returns false, but the last stamp is looked up separately: 2 - 1 = 1
    // second.
    cancelled.cancel();
    ASSERT_TRUE(cancelled.wasCanceled());
    cMsgFileIO stopped;
    stopped.setProgressDialog(&cancelled);
    EXPECT_FALSE(stopped.readRecFile(file, QString(), header));
    EXPECT_EQ(stopped.getNumEntries(), 0u);
    EXPECT_EQ(stopped.getNumFrames(), 0u);
    EXPECT_EQ(stopped.getDuration(), 1000000000); // the last record is still found
    EXPECT_FALSE(cancelled.wasCanceled());
}

// A dialog that is gone before the scan is no longer fed.
TEST_F(MsgFileTest, ScanSurvivesADeletedProgressDialog)
{
    const QString file = record("gone.rec", {can(1, 1.0), can(2, 2.0)});
    QProgressDialog* dialog = new QProgressDialog;
    cMsgFileIO reader;
    // The reader does not own the dialog, so the caller may delete it first, and the reader has to
    // notice that.
    reader.setProgressDialog(dialog);
    dialog->cancel();
    delete dialog;
    cMapObj header;
    ASSERT_TRUE(reader.readRecFile(file, QString(), header));
    EXPECT_EQ(reader.getNumEntries(), 2u);
}

// The header comes back as it was written, characters beyond Latin-1 included.
TEST_P(MsgFileFormTest, HeaderRoundTrip)
{
    cMapObj header;
    header[QStringLiteral("camera")] = grammartest::makeLeaf<QString>("QString", QString::fromUtf8("Größe"));
    cMapObj* inner = new cMapObj;
    (*inner)[QStringLiteral("gain")] = grammartest::makeLeaf<int>("sint32", 5);
    header[QStringLiteral("settings")] = inner;
    const QString file = path(name("header"));
    {
        cMsgFileIO writer;
        ASSERT_TRUE(writer.createFile(file, header));
        writer.writeMessage(can(1, 1.0));
        writer.closeFile();
    }
    cMsgFileIO reader;
    cMapObj back;
    ASSERT_TRUE(reader.readRecFile(file, QString(), back));
    EXPECT_EQ(back.toString(false), header.toString(false));
    EXPECT_TRUE(back.toString(false).contains(QString::fromUtf8("Größe")));
    EXPECT_EQ(reader.readMessage().getID(), 1u);
}

// A recorder writes from its processing threads while another stops it.
TEST_P(MsgFileFormTest, WritersOnSeveralThreads)
{
    const QString file = path(name("threads"));
    cMapObj header;
    cMsgFileIO writer;
    ASSERT_TRUE(writer.createFile(file, header));
    // A const int with a constant initialiser can be used in the lambda without being captured; a
    // plain int would not compile there. Each thread writes 500 records, 10 of them frames, at i =
    // 0, 50 and so on up to 450.
    const int perThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&writer, t]() {
            for (int i = 0; i < perThread; ++i)
                writer.writeMessage(i % 50 == 0 ? frame(i, 0.001 * i) : can(unsigned(t), 0.001 * i));
        });
    }
    // The threads refer to the local writer, so they must be joined before it is closed and before
    // it goes out of scope.
    for (std::thread& thread : threads)
        thread.join();
    writer.closeFile();
    writer.writeMessage(can(9, 9.0)); // after closing: nothing happens

    cMsgFileIO reader;
    ASSERT_TRUE(reader.readRecFile(file, QString(), header));
    EXPECT_EQ(reader.getNumEntries(), 4u * perThread);
    EXPECT_EQ(reader.getNumFrames(), 4u * perThread / 50);
    int read = 0;
    // Stops at the first Invalid message, so a record mangled by overlapping writes would end the
    // count short of 2000. In the text form the closing lines end it.
    while (reader.readMessage().getType() != cMsg::Invalid)
        ++read;
    EXPECT_EQ(read, 4 * perThread);
}

INSTANTIATE_TEST_SUITE_P(BothForms, MsgFileFormTest, ::testing::Values(Binary, Text),
                         [](const ::testing::TestParamInfo<EForm>& info) {
                             // The returned text becomes part of the test name, as in
                             // BothForms/MsgFileFormTest.HeaderRoundTrip/Text, and has to be
                             // unique and made of letters, digits and underscores.
                             return std::string(formName(info.param));
                         });

// The last record of a scanned text recording is found however far from
// the end it lies: behind a long tail without records, when it is itself
// huge, and when its keyword straddles the boundary of a search block.
TEST_F(MsgFileTest, TextScanFindsTheLastRecordAnywhereInTheTail)
{
    // An empty header map and one frame at 1 second. The durations in the table are the last stamp
    // minus this one.
    const QByteArray head = "{\n  Header = \n  {\n}\n  Events = [\n"
                            "    cFrameNo( 1 1.000000 ffffffff )\n";
    const QByteArray closing = "  ]\n}";
    // Four spaces come before the keyword, which straddling() counts on. The payload is written as
    // hexadecimal digits, two per byte, so the 1 MB row makes a line of over 2 MB.
    const auto lastLine = [](double stamp, int payload) {
        const QByteArray bytes(payload, '\x5a');
        QString text;
        QTextStream out(&text);
        cMsg(cMsg::CAN, 0x7, unsigned(payload), reinterpret_cast<const uchar*>(bytes.constData()), stamp)
            .write(out);
        out.flush();
        return "    " + text.toLatin1() + "\n";
    };
    // Filler that puts the keyword of the last record 1000 + k bytes before
    // the end of the file.
    const auto straddling = [&](int k) {
        const QByteArray line = lastLine(2.5, 1);
        // The row names take the first search block as the last 1000 bytes of the file. With k = 0
        // the keyword starts exactly at its first byte, with k = 1 one byte before it, so that
        // just the c is cut off, and with k = -1 one byte inside.
        const int keywordToEnd = 1000 + k;
        // Bytes from the keyword to the end of the file without filler: the line less its four
        // spaces, plus the closing lines. The filler makes up the rest, less 1 for its own
        // newline.
        const int afterKeyword = line.size() - 4 + int(closing.size());
        return line + QByteArray(keywordToEnd - afterKeyword - 1, 'x') + "\n";
    };
    QByteArray xLines;
    for (int i = 0; i < 100000; ++i)
        xLines += "x\n";

    const struct
    {
        const char* name;
        QByteArray events;
        qint64 duration;
    } rows[] = {
        {"last record just before the end", lastLine(2.5, 1), 1500000000},
        {"200 KB of lines without records behind it", lastLine(3.0, 2) + xLines, 2000000000},
        {"a 1 MB payload", lastLine(4.0, 1024 * 1024), 3000000000},
        {"lines with near-keywords behind it", lastLine(2.0, 1) + QByteArray("cMs cFrame cZar cc\n").repeated(200), 1000000000},
        {"keyword 1 byte over the first block", straddling(1), 1500000000},
        {"keyword 4 bytes over the first block", straddling(4), 1500000000},
        {"keyword 7 bytes over the first block", straddling(7), 1500000000},
        {"keyword at the first byte of the first block", straddling(0), 1500000000},
        {"keyword 1 byte inside the first block", straddling(-1), 1500000000},
        {"nothing but the first record", QByteArray(), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = path(QStringLiteral("tail.rec"));
        writeBytes(file, head + row.events + closing);
        cMsgFileIO reader;
        cMapObj header;
        ASSERT_TRUE(reader.readRecFile(file, QString(), header));
        EXPECT_EQ(reader.getNumEntries(), row.events.isEmpty() ? 1u : 2u);
        EXPECT_EQ(reader.getFirstStamp(), 1000000000);
        EXPECT_EQ(reader.getDuration(), row.duration);
    }
}

// Stamps at the ends of what a double holds give defined counts: stamps
// saturate at the 64-bit range, and so does their span.
TEST_P(MsgFileFormTest, ExtremeStampsSaturate)
{
    const qint64 most = std::numeric_limits<qint64>::max();
    const qint64 least = std::numeric_limits<qint64>::min();
    // 1e300 seconds is far beyond the 64-bit nanosecond range, which ends near 9.2e9 seconds, so
    // the stamps are held at its ends. The span is least - most, which would overflow and stays at
    // least.
    const QString file = record(name("extreme"), {frame(0, 1e300), frame(1, -1e300)});
    cMsgFileIO reader;
    cMapObj header;
    ASSERT_TRUE(reader.readRecFile(file, QString(), header));
    EXPECT_EQ(reader.getFirstStamp(), most);
    EXPECT_EQ(reader.getDuration(), least);
    EXPECT_EQ(reader.getDatarate(), 0.0);
    EXPECT_EQ(reader.readMessage().getFrameNumber(), 0);
    EXPECT_EQ(reader.getStamp(), most);
    EXPECT_EQ(reader.readMessage().getFrameNumber(), 1);
    EXPECT_EQ(reader.getStamp(), least);
}

TEST_F(MsgFileTest, CounterBlockStampsAtTheEndsOfTheRange)
{
    const qint64 most = std::numeric_limits<qint64>::max();
    const qint64 least = std::numeric_limits<qint64>::min();
    // Microsecond stamps are multiplied by 1000 first: 2^62 becomes most, while 5 becomes 5000.
    // The difference is then limited as well, so most - least gives most and least - most gives
    // least.
    const struct
    {
        const char* name;
        qint32 version;
        qint64 first;
        qint64 last;
        qint64 firstRead;
        qint64 duration;
    } rows[] = {
        {"microseconds beyond the range", 1106, qint64(1) << 62, -(qint64(1) << 62), most, least},
        {"microseconds reaching the top", 1106, 5, qint64(1) << 60, 5000, most - 5000},
        {"nanoseconds from end to end", 11061, least, most, least, most},
        {"nanoseconds from top to bottom", 11061, most, least, most, least},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.writeRawData("BINARYREC", 9);
        out << row.version << quint32(0);
        // The index position is 45 + 29 + 3 = 77, right behind the one CAN record. The stamps
        // under test come from this block, not from the record at 0.5 seconds.
        out << qint32(1) << row.first << row.last << qint64(45 + 29 + 3);
        can(1, 0.5).write(out);
        out << QVector<qint64>();
        const QString file = path("range.recbin");
        writeBytes(file, bytes);

        cMsgFileIO reader;
        cMapObj header;
        ASSERT_TRUE(reader.readRecFile(file, QString(), header));
        EXPECT_EQ(reader.getFirstStamp(), row.firstRead);
        EXPECT_EQ(reader.getDuration(), row.duration);
        EXPECT_GE(reader.getDatarate(), 0.0);
    }
}

TEST_F(MsgFileTest, IndexLastStampAtTheBottomOfTheRange)
{
    const QString file = record("indexed.rec", {can(1, 1.0), can(2, 1.5)});
    cIndexEntry entry;
    entry.recordingSize = QFileInfo(file).size();
    entry.count = 2;
    // The difference to the first stamp, 1 second, would fall below the range and so stays at its
    // lower end. Being negative, it gives a rate of 0.
    entry.lastStamp = std::numeric_limits<qint64>::min();
    writeIndex(m_dir.path(), QStringLiteral("indexed.rec"), entry);
    cMsgFileIO reader;
    cMapObj header;
    ASSERT_TRUE(reader.readRecFile(file, QString(), header));
    EXPECT_EQ(reader.getFirstStamp(), 1000000000);
    EXPECT_EQ(reader.getDuration(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(reader.getDatarate(), 0.0);
}

// A record of unknown type in a binary recording comes back invalid; the
// records after it still read.
TEST_F(MsgFileTest, BinaryRecordOfUnknownTypeIsRejected)
{
    const QString file = record("types.recbin", {can(1, 1.0), can(2, 1.5), can(3, 2.0)});
    QByteArray bytes = fileBytes(file);
    QDataStream probe(bytes);
    probe.skipRawData(13);
    quint32 headerSize = 0;
    probe >> headerSize;
    const int second = 45 + int(headerSize) + 29 + 3;
    // The first four bytes of a record are its type; 0x63 is 99. The payload length stays intact,
    // so the reader can still find where the third record begins.
    bytes.replace(second, 4, QByteArray::fromHex("00000063"));
    writeBytes(file, bytes);

    cMsgFileIO reader;
    cMapObj header;
    ASSERT_TRUE(reader.readRecFile(file, QString(), header));
    EXPECT_EQ(reader.readMessage().getID(), 1u);
    EXPECT_EQ(reader.readMessage().getType(), cMsg::Invalid);
    const cMsg third = reader.readMessage();
    EXPECT_EQ(third.getType(), cMsg::CAN);
    EXPECT_EQ(third.getID(), 3u);
}
