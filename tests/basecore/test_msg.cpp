/*
 * Builds message records, passes them on by copy and move, and sends them through their text and
 * binary forms to check that what comes back equals what went in. The helpers create records from
 * raw bytes and turn their text or payload back into byte arrays for comparison. A small device
 * without a known size feeds the binary reader the way a pipe would. Damaged input has to leave an
 * Invalid record without payload. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QMetaEnum>
#include <QTextStream>

#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "basecore/cMsg.h"

namespace {

// Returns the text form as Latin-1 bytes, so that it can be compared with plain literals. A failed
// write marks the test as failed but does not stop it, and whatever text was produced is still
// returned.
QByteArray textOf(const cMsg& msg)
{
    QString text;
    QTextStream stream(&text);
    EXPECT_TRUE(msg.write(stream));
    stream.flush();
    return text.toLatin1();
}

// The pointer handed to the constructor is only good while bytes exists, that is during this call.
// The tests read the payload much later, so they depend on the record having made its own copy.
cMsg withPayload(cMsg::EMsgType type, unsigned id, QByteArray bytes, double stamp)
{
    return cMsg(type, id, static_cast<unsigned>(bytes.size()),
                reinterpret_cast<const unsigned char*>(bytes.constData()), stamp);
}

// Copies the payload, so the result stays valid when the record changes. A record without payload,
// null pointer and length 0, gives an empty array.
QByteArray payloadOf(const cMsg& msg)
{
    return QByteArray(reinterpret_cast<const char*>(msg.getArray()), int(msg.getLength()));
}

// A pipe-like device: it cannot tell how much is left.
class cSequentialBytes : public QIODevice
{
public:
    // Opens itself at once, since a stream can only read from an open device.
    explicit cSequentialBytes(const QByteArray& bytes) : m_bytes(bytes) { open(ReadOnly); }
    // For a sequential device bytesAvailable() covers just what QIODevice has already buffered, so
    // a reader cannot test a length field against the remaining data beforehand.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 size) override
    {
        // Hands out no more than is left, so a request past the end comes back short and then with
        // 0 bytes. The stream notices truncated data by that.
        const qint64 n = qMin(size, qint64(m_bytes.size()) - m_pos);
        std::memcpy(data, m_bytes.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    // Pure virtual in QIODevice, so it has to be defined; -1 reports an error.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_pos = 0;
};

} // namespace

TEST(MsgRecord, DefaultAndConstructedFields)
{
    cMsg none;
    EXPECT_EQ(none.getType(), cMsg::Invalid);
    EXPECT_EQ(none.getFwStamp(), 0xFFFFFFFFu);
    EXPECT_EQ(none.getChannel(), 0);
    EXPECT_EQ(textOf(none), QByteArray("Invalid Message()"));

    cMsg frame(cMsg::Frame, 7, 0, nullptr, 0.25);
    // For a Frame the second argument becomes the frame number, and the ID stays at all ones. For
    // the CAN record below it is the ID, and the frame number is -1.
    EXPECT_EQ(frame.getFrameNumber(), 7);
    EXPECT_EQ(frame.getID(), 0xFFFFFFFFu);
    // A record built with a type starts on channel 1, a default one on channel 0.
    EXPECT_EQ(frame.getChannel(), 1);
    EXPECT_EQ(textOf(frame), QByteArray("cFrameNo( 7 0.250000 ffffffff )"));

    cMsg can(cMsg::CAN, 0x123, 0, nullptr, 2.0);
    EXPECT_EQ(can.getFrameNumber(), -1);
    // Cycle count, Zarn type and app ID are one shared value: setting one changes what the other
    // two return.
    can.setCycleCount(9);
    EXPECT_EQ(can.getZarnType(), 9u);
    EXPECT_EQ(can.getAppId(), 9u);

    const QMetaEnum types = QMetaEnum::fromType<cMsg::EMsgType>();
    EXPECT_STREQ(types.valueToKey(cMsg::FlexRay), "FlexRay");
    EXPECT_EQ(types.keyToValue("Invalid"), -1);
}

TEST(MsgRecord, CopyIsDeepMoveHandsOver)
{
    cMsg source = withPayload(cMsg::Msg, 1, QByteArray("\x01\x02\x03", 3), 1.0);
    cMsg copy(source);
    // An assertion rather than an expectation, because the next line writes through the pointer.
    ASSERT_NE(copy.getArray(), source.getArray());
    copy.getArray()[0] = 9;
    EXPECT_EQ(source.getArray()[0], 1);

    cMsg assigned;
    assigned = source;
    assigned = assigned;
    EXPECT_EQ(payloadOf(assigned), QByteArray("\x01\x02\x03", 3));

    // Remembered before the moves: finding the same address in moved and later in target proves
    // that the buffer was handed on and not copied.
    const unsigned char* bytes = source.getArray();
    cMsg moved(std::move(source));
    EXPECT_EQ(moved.getArray(), bytes);
    EXPECT_EQ(source.getArray(), nullptr);
    EXPECT_EQ(source.getLength(), 0u);

    // target already owns a payload of its own, which the move assignment has to replace.
    cMsg target = withPayload(cMsg::CAN, 2, QByteArray("\x05", 1), 0.0);
    target = std::move(moved);
    EXPECT_EQ(target.getArray(), bytes);
    EXPECT_EQ(target.getType(), cMsg::Msg);
}

// Every way of handing a record on, from and onto records with and without a
// payload: the result equals the source in every field, copies own their bytes,
// moves take them over and leave an empty record that can be used again.
TEST(MsgRecord, CopiesAndMovesWithAndWithoutPayload)
{
    enum EOp { CopyConstruct, CopyAssign, MoveConstruct, MoveAssign };
    // Every field gets a value that differs from its default, so a field forgotten in a copy or
    // move shows up.
    const auto makeSource = [](bool payload) {
        cMsg msg = payload ? withPayload(cMsg::CAN, 0x31, QByteArray("\x0a\x0b\x0c\x0d", 4), 3.5)
                           : cMsg(cMsg::Frame, 12, 0, nullptr, 0.5);
        msg.setFwStamp(77);
        msg.setChannel(4);
        return msg;
    };
    // The old content differs from the source in type, number, stamp and payload length, so
    // anything left over after an assignment is noticed.
    const auto makeTarget = [](bool payload) {
        return payload ? withPayload(cMsg::Zarn, 0x99, QByteArray("\x7f\x7e", 2), 9.0)
                       : cMsg(cMsg::Verif, 5, 0, nullptr, 1.0);
    };
    // The operator== of the record leaves out stamp, firmware stamp and channel, so these are
    // compared one by one.
    const auto sameFields = [](const cMsg& a, const cMsg& b) {
        return a == b && a.getStamp() == b.getStamp() && a.getFwStamp() == b.getFwStamp()
            && a.getChannel() == b.getChannel() && a.getFrameNumber() == b.getFrameNumber()
            && payloadOf(a) == payloadOf(b);
    };
    for (const EOp op : {CopyConstruct, CopyAssign, MoveConstruct, MoveAssign})
        for (const bool sourcePayload : {false, true})
            for (const bool targetPayload : {false, true}) {
                // A constructor has no earlier target, so the second round would only repeat the
                // first.
                if ((op == CopyConstruct || op == MoveConstruct) && targetPayload)
                    continue;
                SCOPED_TRACE(testing::Message() << "op " << op << " source payload "
                                                << sourcePayload << " target payload "
                                                << targetPayload);
                // Built separately instead of copied from source, since a move empties source and
                // the copy operations are themselves under test.
                const cMsg expected = makeSource(sourcePayload);
                cMsg source = makeSource(sourcePayload);
                const unsigned char* sourceBytes = source.getArray();
                cMsg target = makeTarget(targetPayload);
                cMsg* result = &target;
                // The optional lets the chosen constructor run inside the switch; result then
                // points at the new record, or at target for the assignments.
                std::optional<cMsg> constructed;
                switch (op) {
                case CopyConstruct: constructed.emplace(source); break;
                case MoveConstruct: constructed.emplace(std::move(source)); break;
                case CopyAssign: target = source; break;
                case MoveAssign: target = std::move(source); break;
                }
                if (op == CopyConstruct || op == MoveConstruct)
                    result = &*constructed;
                EXPECT_TRUE(sameFields(*result, expected));
                EXPECT_EQ(result->getArray() == nullptr, !sourcePayload);
                if (op == CopyConstruct || op == CopyAssign) {
                    EXPECT_TRUE(sameFields(source, expected));
                    if (sourcePayload) {
                        ASSERT_NE(result->getArray(), source.getArray());
                        // Writes into the result to show that the source does not see it, which
                        // would fail if both shared one buffer.
                        result->getArray()[0] = 0x55;
                        EXPECT_EQ(source.getArray()[0], 0x0a);
                    }
                } else {
                    // Without a payload both addresses are null, so this holds for either kind of
                    // source.
                    EXPECT_EQ(result->getArray(), sourceBytes);
                    EXPECT_EQ(source.getArray(), nullptr);
                    EXPECT_EQ(source.getLength(), 0u);
                    // A record that was moved from must accept a new value like any other.
                    source = expected;
                    EXPECT_TRUE(sameFields(source, expected));
                }
            }

    for (const bool payload : {false, true}) {
        SCOPED_TRACE(payload);
        const cMsg expected = makeSource(payload);
        cMsg self = makeSource(payload);
        const unsigned char* bytes = self.getArray();
        // Going through a reference makes both assignments act on one and the same object. An
        // assignment that released its own buffer before taking the other's would lose the payload
        // here.
        cMsg& alias = self;
        self = alias;
        EXPECT_TRUE(sameFields(self, expected));
        // Assigning a record to itself must leave even the buffer address unchanged.
        EXPECT_EQ(self.getArray(), bytes);
        self = std::move(alias);
        EXPECT_TRUE(sameFields(self, expected));
        EXPECT_EQ(self.getArray(), bytes);
    }
}

TEST(MsgRecord, ComparisonIgnoresStampFirmwareAndChannel)
{
    // The two records differ in stamp from the start, and in firmware stamp and channel after the
    // setters, and still count as equal until a payload byte changes.
    cMsg a = withPayload(cMsg::CAN, 5, QByteArray("\xAA", 1), 1.0);
    cMsg b = withPayload(cMsg::CAN, 5, QByteArray("\xAA", 1), 9.0);
    b.setFwStamp(3);
    b.setChannel(4);
    EXPECT_TRUE(a == b);
    b.getArray()[0] = 0xAB;
    EXPECT_TRUE(a != b);
    // c has the greater ID but no payload, so the ID weighs more than the payload in the ordering.
    cMsg c(cMsg::CAN, 6, 0, nullptr, 0.0);
    EXPECT_TRUE(a < c);
    EXPECT_FALSE(c < a);
}

TEST(MsgRecord, ShiftStampStopsAtZero)
{
    cMsg msg(cMsg::Msg, 1, 0, nullptr, 4.0);
    // 4 - 10 would be -6 and is held at 0. The next shift starts from that 0, so it ends at 1.5
    // and not at -4.5.
    msg.shiftStamp(-10.0);
    EXPECT_EQ(msg.getStamp(), 0.0);
    msg.shiftStamp(1.5);
    EXPECT_EQ(msg.getStamp(), 1.5);
}

TEST(MsgRecord, PayloadTextDecoding)
{
    struct Row
    {
        const char* name;
        const char* text;
        QByteArray bytes;
    };
    // Digits are taken in pairs after the prefix. In 0x0A1 the last digit has no partner and is
    // dropped; in 0x0G the G counts as 0, giving one zero byte. Byte arrays that contain zero need
    // their explicit length, or the literal would end there.
    const Row rows[] = {
        {"mixed case digits", "0x0a0B", QByteArray("\x0A\x0B", 2)},
        {"upper case prefix", "0X0A", QByteArray("\x0A", 1)},
        {"bad digit is zero nibble", "0x0G", QByteArray("\x00", 1)},
        {"odd digit dropped", "0x0A1", QByteArray("\x0A", 1)},
        {"no prefix", "0A0B", QByteArray()},
        {"too short", "0x", QByteArray()},
    };
    for (const Row& row : rows) {
        cMsg msg(cMsg::Msg, 1, QString::fromLatin1(row.text), 0.0);
        EXPECT_EQ(payloadOf(msg), row.bytes) << row.name;
        // No decoded bytes means a null pointer, not a buffer of length zero.
        EXPECT_EQ(msg.getArray() == nullptr, row.bytes.isEmpty()) << row.name;
    }
    EXPECT_EQ(withPayload(cMsg::Msg, 1, QByteArray("\x0A\xFF", 2), 0).getString(),
              QStringLiteral("0x0AFF"));
    EXPECT_TRUE(cMsg().getString().isEmpty());
}

// Every type's text, parsed back, gives the record it was written from.
TEST(MsgRecord, TextFormRoundTrip)
{
    struct Row
    {
        const char* name;
        cMsg msg;
        const char* text;
    };
    cMsg verif = withPayload(cMsg::Verif, 0x42, QByteArray("\x01\x02", 2), 3.25);
    verif.setAppID(0xab);
    verif.setFwStamp(0x1f);
    cMsg zarn = withPayload(cMsg::Zarn, 0x7, QByteArray("\xFE", 1), 0.5);
    zarn.setZarnType(0x3);
    zarn.setFwStamp(0);
    cMsg flexray = withPayload(cMsg::FlexRay, 0x10, QByteArray("\x00\x11\x22", 3), 12.5);
    flexray.setChannel(2);
    flexray.setCycleCount(63);
    cMsg can = withPayload(cMsg::CAN, 0x123, QByteArray("\x0A\xFF", 2), 2.0);
    cMsg frame(cMsg::Frame, 7, 0, nullptr, 0.25);
    cMsg negativeFrame(cMsg::Frame, 0, 0, nullptr, 1.0);
    negativeFrame.setFrameNumber(-3);
    negativeFrame.setFwStamp(0xdead);

    // The texts fix the field order for each type. IDs are hexadecimal with 0x; app ID, Zarn type
    // and firmware stamp are hexadecimal without it; channel, cycle count, length and frame number
    // are decimal. CAN has a channel before the length, FlexRay a channel and a cycle count.
    // Without payload its place stays empty, which leaves two blanks before the bracket.
    const Row rows[] = {
        {"Msg without payload", cMsg(cMsg::Msg, 0x1A, 0, nullptr, 1.5), "cMsg( 0x1a 1.500000 0  )"},
        {"Error", withPayload(cMsg::Error, 0xFFFFFFFF, QByteArray("\x80", 1), 7.0),
         "cError( 0xffffffff 7.000000 1 0x80 )"},
        {"CAN", can, "cCAN( 0x123 2.000000 1 2 0x0AFF )"},
        {"FlexRay", flexray, "cFlexRay( 0x10 12.500000 2 63 3 0x001122 )"},
        {"Verif", verif, "cVerif( ab 1f 0x42 3.250000 2 0x0102 )"},
        {"Zarn", zarn, "cZarn( 3 0 0x7 0.500000 1 0xFE )"},
        {"Frame", frame, "cFrameNo( 7 0.250000 ffffffff )"},
        {"Frame negative number", negativeFrame, "cFrameNo( -3 1.000000 dead )"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(textOf(row.msg), QByteArray(row.text)) << row.name;
        cMsg parsed;
        parsed.setChannel(row.msg.getChannel()); // types without channel keep the old one
        // The parser has to cope with leading blanks and a line end, as found in a line taken from
        // a file.
        ASSERT_TRUE(parsed.createFromString("    " + QByteArray(row.text) + "\r\n")) << row.name;
        EXPECT_EQ(parsed.getType(), row.msg.getType()) << row.name;
        EXPECT_EQ(parsed.getID(), row.msg.getID()) << row.name;
        // This also covers the app ID of Verif and the Zarn type, which are kept in the same
        // value.
        EXPECT_EQ(parsed.getCycleCount(), row.msg.getCycleCount()) << row.name;
        EXPECT_DOUBLE_EQ(parsed.getStamp(), row.msg.getStamp()) << row.name;
        EXPECT_EQ(payloadOf(parsed), payloadOf(row.msg)) << row.name;
        EXPECT_EQ(parsed.getChannel(), row.msg.getChannel()) << row.name;
        const bool textHasFirmware = row.msg.getType() == cMsg::Verif
                                     || row.msg.getType() == cMsg::Zarn
                                     || row.msg.getType() == cMsg::Frame;
        // Where the text carries no firmware stamp, the parser sets 0 and not the 0xFFFFFFFF of a
        // new record.
        EXPECT_EQ(parsed.getFwStamp(), textHasFirmware ? row.msg.getFwStamp() : 0u) << row.name;
    }
}

TEST(MsgRecord, ParserRefusals)
{
    // Starts with a filled record, so the checks show that a refused text also clears the old
    // content.
    cMsg msg = withPayload(cMsg::CAN, 1, QByteArray("\x01", 1), 1.0);
    EXPECT_FALSE(msg.createFromString("  ]"));
    EXPECT_EQ(msg.getType(), cMsg::Invalid);
    EXPECT_EQ(msg.getArray(), nullptr);

    // The length field says 3 but only two bytes follow. The ID was already readable at that
    // point, yet it must not survive: the record goes back to ID 0 and no payload.
    EXPECT_FALSE(msg.createFromString("cVerif( 1 2 0x3 1.000000 3 0x0102 )"));
    EXPECT_EQ(msg.getType(), cMsg::Invalid);
    EXPECT_EQ(msg.getLength(), 0u);
    EXPECT_EQ(msg.getID(), 0u);

    // The first keyword in the parser's order wins: cZarn before cMsg.
    ASSERT_TRUE(msg.createFromString("cMsg cZarn( 1 2 0x3 1.000000 0  )"));
    EXPECT_EQ(msg.getType(), cMsg::Zarn);
    // In the same way cFrameNo is searched for before cFlexRay, although it comes later in the
    // text.
    ASSERT_TRUE(msg.createFromString("cFlexRay cFrameNo( 4 1.0 0 )"));
    EXPECT_EQ(msg.getType(), cMsg::Frame);
}

TEST(MsgRecord, ReadTextStreamTakesRestOfDevice)
{
    QByteArray bytes("cCAN( 0x5 1.000000 3 1 0x7F )\n");
    // The buffer works on bytes directly, so bytes has to outlive it.
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QTextStream stream(&buffer);
    cMsg msg;
    stream >> msg;
    EXPECT_EQ(msg.getType(), cMsg::CAN);
    EXPECT_EQ(msg.getID(), 5u);
    EXPECT_EQ(msg.getChannel(), 3);
}

TEST(MsgRecord, BinaryLayoutIsBigEndianByteForByte)
{
    // Nearly every byte has a value of its own, so a swapped field or a wrong byte order shows in
    // the comparison.
    cMsg msg = withPayload(cMsg::FlexRay, 0x01020304, QByteArray("\xAA\xBB", 2), 1.0);
    msg.setCycleCount(0x0A0B0C0D);
    msg.setFwStamp(0x11223344);
    msg.setChannel(0x55);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        EXPECT_TRUE(msg.write(out));
    }
    // In order: type, ID and cycle count with 4 bytes each, the stamp as an 8-byte double (1.0 is
    // 3ff0000000000000), length and firmware stamp with 4 bytes each, and 1 byte of channel. That
    // makes 29 bytes, followed by the payload. Changing this order or a width makes existing data
    // unreadable.
    const QByteArray expected = QByteArray::fromHex("00000005" "01020304" "0a0b0c0d"
                                                    "3ff0000000000000" "00000002" "11223344"
                                                    "55" "aabb");
    EXPECT_EQ(bytes.size(), 29 + 2);
    EXPECT_EQ(bytes.toHex(), expected.toHex());

    QDataStream in(bytes);
    cMsg back;
    in >> back;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_TRUE(back == msg);
    // These fields need their own checks, because the comparison above ignores them.
    EXPECT_EQ(back.getFwStamp(), 0x11223344u);
    EXPECT_EQ(back.getChannel(), 0x55);
    EXPECT_EQ(back.getStamp(), 1.0);
}

// A stream set to another byte order gets the fields in that order.
TEST(MsgRecord, BinaryFollowsStreamByteOrder)
{
    cMsg msg = withPayload(cMsg::CAN, 0x01020304, QByteArray("\x7F", 1), 0.5);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        msg.write(out);
    }
    // The ID follows the 4-byte type, so it occupies bytes 4 to 7.
    EXPECT_EQ(bytes.mid(4, 4).toHex(), QByteArray("04030201"));
    QDataStream in(bytes);
    // The record holds no mark of its byte order, so the reader has to be set to the one used for
    // writing.
    in.setByteOrder(QDataStream::LittleEndian);
    cMsg back;
    ASSERT_TRUE(back.read(in));
    EXPECT_TRUE(back == msg);
    EXPECT_EQ(back.getStamp(), 0.5);
}

TEST(MsgRecord, BinaryReadOfDamagedDataIsInvalid)
{
    QByteArray record;
    {
        QDataStream out(&record, QIODevice::WriteOnly);
        withPayload(cMsg::CAN, 1, QByteArray("\x01\x02\x03\x04", 4), 1.0).write(out);
    }
    struct Row
    {
        const char* name;
        QByteArray bytes;
    };
    QByteArray hugeLength = record;
    // The length field starts at byte 20, after type, ID, cycle count and stamp (4 + 4 + 4 + 8).
    // 0x7ffffff0 still fits a signed 32-bit number, while 0xfffffff0 would turn negative in one,
    // so both sides of that border are covered.
    hugeLength.replace(20, 4, QByteArray::fromHex("7ffffff0"));
    QByteArray hugerLength = record;
    hugerLength.replace(20, 4, QByteArray::fromHex("fffffff0"));
    // Ten bytes end in the middle of the cycle count, so the reader already runs dry among the
    // fixed fields.
    const Row rows[] = {
        {"truncated payload", record.left(record.size() - 1)},
        {"truncated fields", record.left(10)},
        {"length beyond the data", hugeLength},
        {"length beyond any device", hugerLength},
    };
    for (const Row& row : rows) {
        // A QBuffer can tell how many bytes are left, the sequential device cannot. The outcome
        // must be the same, even where the missing data only shows while reading.
        for (bool sequential : {false, true}) {
            QBuffer random;
            random.setData(row.bytes);
            ASSERT_TRUE(random.open(QIODevice::ReadOnly));
            cSequentialBytes pipe(row.bytes);
            // The cast gives both branches a common type; the two device classes share only their
            // base.
            QDataStream in(sequential ? static_cast<QIODevice*>(&pipe) : &random);
            cMsg msg;
            EXPECT_FALSE(msg.read(in)) << row.name << sequential;
            EXPECT_NE(in.status(), QDataStream::Ok) << row.name << sequential;
            // Fields read before the failure are not kept: the record is Invalid and owns no
            // payload.
            EXPECT_EQ(msg.getType(), cMsg::Invalid) << row.name << sequential;
            EXPECT_EQ(msg.getArray(), nullptr) << row.name << sequential;
        }
    }
    // A sound record still reads from a sequential device.
    cSequentialBytes pipe(record);
    QDataStream in(&pipe);
    cMsg msg;
    EXPECT_TRUE(msg.read(in));
    EXPECT_EQ(msg.getLength(), 4u);
}

// A type field outside the enumeration is refused after the whole record was
// consumed, so the next record of the stream still reads.
TEST(MsgRecord, BinaryRecordOfUnknownTypeIsRejected)
{
    // The accepted values run from -1 to 6. Invalid itself is a legal type in a record, so reading
    // it succeeds, whereas its neighbour -2 and the 7 after Error are refused.
    const struct
    {
        const char* name;
        qint32 type;
        bool accepted;
    } rows[] = {
        {"Invalid", -1, true},    {"Msg", 0, true},          {"Error", 6, true},
        {"one past Error", 7, false}, {"below Invalid", -2, false}, {"large", 0x00ffffff, false},
        {"smallest", std::numeric_limits<qint32>::min(), false},
        {"largest", std::numeric_limits<qint32>::max(), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // Two records are written one after the other, and only the type of the first is
            // changed afterwards.
            withPayload(cMsg::CAN, 1, QByteArray("\x01\x02", 2), 1.0).write(out);
            withPayload(cMsg::Msg, 2, QByteArray("\x03", 1), 2.0).write(out);
        }
        // The number is turned into eight hexadecimal digits, high byte first as the stream writes
        // it: 7 becomes 00000007 and -2 becomes fffffffe. The padding is needed, since fewer than
        // four bytes would shift the rest of the record.
        bytes.replace(0, 4, QByteArray::fromHex(QByteArray::number(quint32(row.type), 16).rightJustified(8, '0')));
        QDataStream in(bytes);
        cMsg first;
        EXPECT_EQ(first.read(in), row.accepted);
        // A refused number must not be stored as the type; the record reports Invalid instead.
        EXPECT_EQ(first.getType(), row.accepted ? cMsg::EMsgType(row.type) : cMsg::Invalid);
        if (!row.accepted) {
            EXPECT_NE(in.status(), QDataStream::Ok);
            EXPECT_EQ(first.getArray(), nullptr);
        }
        cMsg second;
        // After a refusal the stream status is still not Ok here, and the read has to succeed all
        // the same. It can only find ID 2 if the first read also consumed its two payload bytes.
        ASSERT_TRUE(second.read(in));
        EXPECT_EQ(second.getType(), cMsg::Msg);
        EXPECT_EQ(second.getID(), 2u);
    }
}
