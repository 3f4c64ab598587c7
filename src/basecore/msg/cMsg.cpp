/*
 * Keeps one message record with an owned byte payload and converts it to and from a big-endian
 * binary form and a one-line text form. Payload memory goes through allocate() and release(),
 * which keep m_data and m_length in step: a length of zero goes with a null pointer. Binary
 * reading takes the fixed fields first, because the length among them sizes the payload, and
 * checks the type last. Text reading picks the type by keyword, splits the rest at blanks in the
 * order formatText() wrote it, and decodes the hex payload once its size matches the length field.
 */
#include "basecore/cMsg.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>
#include <QTextStream>

#include <charconv>
#include <cstring>
#include <limits>
#include <new>

#include "basecore/cTracer.h"

namespace {

const char s_hexDigits[] = "0123456789ABCDEF";

// Takes both cases, since written payloads use capitals but typed ones may not. Any other
// character counts as 0, so "G1" decodes to 0x01 and does not fail.
int nibble(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

// Appends numbers without touching any stream state or the C locale.
void appendUnsigned(QByteArray& out, quint64 value, int base)
{
    // Room for 64 bits in base 10 (20 digits) or 16 (16 digits), the two bases used here; base 2
    // would need 64.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, base);
    // to_chars writes no terminating zero, so the length has to come from the returned pointer.
    out.append(buffer, static_cast<int>(result.ptr - buffer));
}

void appendSigned(QByteArray& out, qint64 value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    out.append(buffer, static_cast<int>(result.ptr - buffer));
}

void appendStamp(QByteArray& out, double stamp)
{
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // makes 317 characters, so fixed notation fits.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), stamp,
                                      std::chars_format::fixed, 6);
    if (result.ec == std::errc())
        out.append(buffer, static_cast<int>(result.ptr - buffer));
    else
        out.append(QByteArray::number(stamp, 'f', 6));
}

// One blank-delimited field of the text form.
struct cField
{
    const char* begin = nullptr;
    const char* end = nullptr;
    int size() const { return static_cast<int>(end - begin); }
};

class cFieldSplitter
{
public:
    cFieldSplitter(const char* begin, const char* end) : m_pos(begin), m_end(end) {}

    // Two blanks in a row give an empty field, and so does each call after the end. The number
    // parsers turn an empty field into 0, so a text that is cut short reads as zeros in its last
    // fields.
    cField next()
    {
        cField field;
        field.begin = m_pos;
        while (m_pos < m_end && *m_pos != ' ')
            ++m_pos;
        field.end = m_pos;
        if (m_pos < m_end)
            ++m_pos; // the blank that ended the field
        return field;
    }

private:
    const char* m_pos;
    const char* m_end;
};

quint32 toHex(const cField& field)
{
    const char* begin = field.begin;
    // from_chars does not accept a 0x prefix in base 16: it would stop at the x and yield 0.
    // Fields written without the prefix parse as well.
    if (field.size() >= 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X'))
        begin += 2;
    quint32 value = 0;
    // The error code is ignored because value stays 0 when there are no digits or the number does
    // not fit 32 bits. Parsing ends at the first foreign character, so "1Fz" gives 0x1F.
    std::from_chars(begin, field.end, value, 16);
    return value;
}

quint32 toUnsigned(const cField& field)
{
    quint32 value = 0;
    std::from_chars(field.begin, field.end, value, 10);
    return value;
}

qint32 toSigned(const cField& field)
{
    qint32 value = 0;
    std::from_chars(field.begin, field.end, value, 10);
    return value;
}

double toDouble(const cField& field)
{
    double value = 0.0;
    const char* begin = field.begin;
    // from_chars takes a minus sign but no plus, so "+1.5" would otherwise become 0.
    if (begin < field.end && *begin == '+')
        ++begin;
    std::from_chars(begin, field.end, value, std::chars_format::general);
    return value;
}

struct cKeyword
{
    const char* text;
    cMsg::EMsgType type;
};

// The order in which the parser tries the keywords decides between texts
// that hold more than one of them.
const cKeyword s_parseOrder[] = {
    {"cZarn", cMsg::Zarn},   {"cFrameNo", cMsg::Frame}, {"cMsg", cMsg::Msg},
    {"cError", cMsg::Error}, {"cCAN", cMsg::CAN},       {"cFlexRay", cMsg::FlexRay},
    {"cVerif", cMsg::Verif},
};

} // namespace

cMsg::cMsg()
    : m_id(0), m_data(nullptr), m_length(0), m_stamp(0.0), m_fwStamp(0xFFFFFFFFu),
      m_type(Invalid), m_channel(0), m_aux(0)
{
}

// A null bytes pointer with a nonzero length gives a zero-filled payload. A Frame record keeps its
// number in m_aux, which is what the text form prints, so id is copied there for that type.
// m_length starts at 0 and is set by allocate(), so a failed allocation leaves an empty record.
cMsg::cMsg(EMsgType type, unsigned id, unsigned length, const unsigned char* bytes, double stamp)
    : m_id(id), m_data(nullptr), m_length(0), m_stamp(stamp), m_fwStamp(0xFFFFFFFFu),
      m_type(type), m_channel(1), m_aux(type == Frame ? id : 0)
{
    if (length != 0 && allocate(length)) {
        if (bytes)
            std::memcpy(m_data, bytes, length);
        else
            std::memset(m_data, 0, length);
    }
}

// Delegates with length 0 and lets the hex text decide the size; text without a 0x prefix leaves
// the payload empty.
cMsg::cMsg(EMsgType type, unsigned id, const QString& payload, double stamp)
    : cMsg(type, id, 0, nullptr, stamp)
{
    const QByteArray text = payload.toLatin1();
    decodeData(text.constData(), text.size());
}

// other must be a different object, since allocate() frees the current bytes before the copy
// starts.
void cMsg::copyPayload(const cMsg& other)
{
    if (allocate(other.m_length))
        std::memcpy(m_data, other.m_data, other.m_length);
}

void cMsg::release()
{
    delete[] m_data;
    m_data = nullptr;
    m_length = 0;
}

// A length that cannot be allocated leaves the record without payload and
// says so, instead of throwing out of a value class.
bool cMsg::allocate(quint64 length)
{
    // The old payload goes first, so it is lost even when the new allocation fails. This also
    // leaves m_data null and m_length 0 for the early returns below.
    release();
    if (length == 0)
        return true;
    m_data = new (std::nothrow) unsigned char[length];
    if (!m_data) {
        cTracer::cerr << "cMsg: could not allocate a payload of " << length << " bytes.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    m_length = static_cast<quint32>(length);
    return true;
}

void cMsg::shiftStamp(double seconds)
{
    m_stamp += seconds;
    // A stamp never ends up negative here: 2.0 shifted by -3.0 becomes 0.0.
    if (m_stamp < 0.0)
        m_stamp = 0.0;
}

QString cMsg::getString() const
{
    if (m_length == 0)
        return QString();
    QByteArray text;
    // Two characters for the prefix and two per byte, sized up front because the loop writes
    // through a raw pointer. Bytes 0A FF need 6 and become 0x0AFF.
    text.resize(2 + 2 * static_cast<int>(m_length));
    char* out = text.data();
    *out++ = '0';
    *out++ = 'x';
    for (quint32 i = 0; i < m_length; ++i) {
        *out++ = s_hexDigits[m_data[i] >> 4];
        *out++ = s_hexDigits[m_data[i] & 0x0F];
    }
    return QString::fromLatin1(text);
}

// Stamp, m_fwStamp and channel do not take part, so the same content received at another time or
// on another channel compares equal.
bool cMsg::operator==(const cMsg& other) const
{
    if (m_aux != other.m_aux || m_id != other.m_id || m_type != other.m_type
        || m_length != other.m_length)
        return false;
    return m_length == 0 || std::memcmp(m_data, other.m_data, m_length) == 0;
}

void cMsg::decodeData(const char* text, int size)
{
    release();
    if (size < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return;
    // Integer division drops an odd last digit: "0x123" has size 5, so length is (5 - 2) / 2 = 1
    // and the single byte is 0x12.
    const int length = (size - 2) / 2;
    if (!allocate(static_cast<quint64>(length)))
        return;
    for (int i = 0; i < length; ++i)
        m_data[i] = static_cast<unsigned char>((nibble(text[2 + 2 * i]) << 4)
                                               | nibble(text[3 + 2 * i]));
}

// ---- binary form ----

// The fixed fields go through one 29-byte block: the same big-endian bytes a
// data stream writes field by field, for a fraction of the device calls.
const int s_fixedSize = 29;

// A type field from outside is checked before it becomes an EMsgType.
static bool isKnownType(qint32 type)
{
    // The range test holds only while Invalid is the lowest and Error the highest enumerator; a
    // type added outside these bounds would be rejected on reading.
    return type >= qint32(cMsg::Invalid) && type <= qint32(cMsg::Error);
}

// Tells whether the stream's settings match the fixed block. With another byte order or single
// precision, write() and read() go field by field, so that the stream applies its own settings.
bool defaultLayout(const QDataStream& stream)
{
    return stream.byteOrder() == QDataStream::BigEndian
           && stream.floatingPointPrecision() == QDataStream::DoublePrecision;
}

bool cMsg::write(QDataStream& stream) const
{
    if (!defaultLayout(stream)) {
        stream << static_cast<qint32>(m_type) << m_id << m_aux << m_stamp << m_length
               << m_fwStamp << m_channel;
        if (m_length != 0)
            stream.writeRawData(reinterpret_cast<const char*>(m_data), static_cast<int>(m_length));
        return stream.status() == QDataStream::Ok;
    }
    // Offsets follow from the field sizes: type 0, id 4, aux 8, stamp 12, length 20, fwStamp 24,
    // channel 28. read() uses the same ones, so a change here must be made there and in both
    // field-by-field branches.
    uchar fixed[s_fixedSize];
    qToBigEndian<qint32>(static_cast<qint32>(m_type), fixed);
    qToBigEndian<quint32>(m_id, fixed + 4);
    qToBigEndian<quint32>(m_aux, fixed + 8);
    quint64 stampBits = 0;
    // The stamp's bits are copied into an integer so they can be byte-swapped without reading a
    // double through a pointer of another type.
    std::memcpy(&stampBits, &m_stamp, sizeof(stampBits));
    qToBigEndian<quint64>(stampBits, fixed + 12);
    qToBigEndian<quint32>(m_length, fixed + 20);
    qToBigEndian<quint32>(m_fwStamp, fixed + 24);
    fixed[28] = m_channel;
    // A short count is turned into a stream status, so the return value below covers header and
    // payload alike.
    if (stream.writeRawData(reinterpret_cast<const char*>(fixed), s_fixedSize) != s_fixedSize)
        stream.setStatus(QDataStream::WriteFailed);
    if (m_length != 0
        && stream.writeRawData(reinterpret_cast<const char*>(m_data), static_cast<int>(m_length))
               != static_cast<int>(m_length))
        stream.setStatus(QDataStream::WriteFailed);
    return stream.status() == QDataStream::Ok;
}

bool cMsg::read(QDataStream& stream)
{
    // A status already set blocks later setStatus() calls, so an old error has to be cleared for
    // the result to describe this record.
    stream.resetStatus();
    release();
    uchar fixed[s_fixedSize];
    qint32 type = Invalid;
    quint32 length = 0;
    if (!defaultLayout(stream)) {
        stream >> type >> m_id >> m_aux >> m_stamp >> length >> m_fwStamp >> m_channel;
    } else if (stream.readRawData(reinterpret_cast<char*>(fixed), s_fixedSize) != s_fixedSize) {
        stream.setStatus(QDataStream::ReadPastEnd);
    } else {
        type = qFromBigEndian<qint32>(fixed);
        m_id = qFromBigEndian<quint32>(fixed + 4);
        m_aux = qFromBigEndian<quint32>(fixed + 8);
        const quint64 stampBits = qFromBigEndian<quint64>(fixed + 12);
        std::memcpy(&m_stamp, &stampBits, sizeof(m_stamp));
        length = qFromBigEndian<quint32>(fixed + 20);
        m_fwStamp = qFromBigEndian<quint32>(fixed + 24);
        m_channel = fixed[28];
    }
    if (stream.status() == QDataStream::Ok && length != 0)
        readPayload(stream, length);
    // The payload is consumed first, so the stream still stands at the next
    // record when a caller chooses to read on.
    if (stream.status() == QDataStream::Ok && !isKnownType(type)) {
        cTracer::cerr << "cMsg: a binary record of unknown type " << type << " was rejected.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        stream.setStatus(QDataStream::ReadCorruptData);
    }
    // After a failure the payload is gone and the type is Invalid, but id, stamp and the other
    // header fields may already hold values from the stream. Callers should go by the return value
    // or the type.
    if (stream.status() != QDataStream::Ok) {
        release();
        m_type = Invalid;
        return false;
    }
    m_type = static_cast<EMsgType>(type);
    return true;
}

// A length field can claim more than the stream holds. Small payloads are
// allocated at once; a large claim is first checked against what the device
// still holds, or read in steps from a sequential device, so that a damaged
// file cannot make us allocate gigabytes.
void cMsg::readPayload(QDataStream& stream, quint32 length)
{
    const quint32 step = 1024 * 1024;
    // Qt's devices count in int; no stream can deliver more in one piece.
    if (length > quint32(std::numeric_limits<int>::max())) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    QIODevice* device = stream.device();
    const bool sequential = !device || device->isSequential();
    // The claimed size cannot be checked in advance here, so the buffer grows by at most 1 MiB per
    // successful read. A claim of 2.5 MiB is read as 1, 1 and 0.5 MiB, and a stream that ends
    // early costs one unused block at most.
    if (length > step && sequential) {
        QByteArray bytes;
        while (quint32(bytes.size()) < length) {
            const int block = static_cast<int>(qMin(step, length - quint32(bytes.size())));
            const int old = bytes.size();
            bytes.resize(old + block);
            if (stream.readRawData(bytes.data() + old, block) != block) {
                stream.setStatus(QDataStream::ReadPastEnd);
                return;
            }
        }
        if (!allocate(length)) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return;
        }
        std::memcpy(m_data, bytes.constData(), length);
        return;
    }
    // device is not null at this point: a missing device counts as sequential, and large lengths
    // of that kind have returned above.
    if (length > step && device->bytesAvailable() < qint64(length)) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return;
    }
    if (!allocate(length)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    if (stream.readRawData(reinterpret_cast<char*>(m_data), static_cast<int>(length))
        != static_cast<int>(length))
        stream.setStatus(QDataStream::ReadPastEnd);
}

QDataStream& operator<<(QDataStream& stream, const cMsg& msg)
{
    msg.write(stream);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, cMsg& msg)
{
    msg.read(stream);
    return stream;
}

// ---- text form ----

QByteArray cMsg::formatText() const
{
    // A Msg with id 0x1A, stamp 1.5 and bytes 0A FF becomes "cMsg( 0x1a 1.500000 2 0x0AFF )".
    // createFromString() finds fields by position alone, so order and single blanks are part of
    // the format.
    QByteArray out;
    out.reserve(96 + 2 * static_cast<int>(m_length));
    const auto idField = [&]() {
        out.append("0x");
        appendUnsigned(out, m_id, 16);
    };
    // An empty payload leaves two blanks after the 0; the parser does not ask for a payload field
    // when the length is 0.
    const auto payloadTail = [&]() {
        appendUnsigned(out, m_length, 10);
        out.append(' ');
        out.append(getString().toLatin1());
        out.append(" )");
    };
    switch (m_type) {
    case Msg:
    case Error:
        out.append(m_type == Msg ? "cMsg( " : "cError( ");
        idField();
        out.append(' ');
        appendStamp(out, m_stamp);
        out.append(' ');
        payloadTail();
        break;
    case CAN:
    case FlexRay:
        out.append(m_type == CAN ? "cCAN( " : "cFlexRay( ");
        idField();
        out.append(' ');
        appendStamp(out, m_stamp);
        out.append(' ');
        appendUnsigned(out, m_channel, 10);
        out.append(' ');
        if (m_type == FlexRay) {
            appendUnsigned(out, m_aux, 10);
            out.append(' ');
        }
        payloadTail();
        break;
    case Verif:
    case Zarn:
        out.append(m_type == Verif ? "cVerif( " : "cZarn( ");
        appendUnsigned(out, m_aux, 16);
        out.append(' ');
        appendUnsigned(out, m_fwStamp, 16);
        out.append(' ');
        idField();
        out.append(' ');
        appendStamp(out, m_stamp);
        out.append(' ');
        payloadTail();
        break;
    case Frame:
        out.append("cFrameNo( ");
        // Printed as signed, so 0xFFFFFFFF appears as -1, and toSigned() brings back the same
        // bits. m_id is not part of this form and is 0 after parsing.
        appendSigned(out, static_cast<qint32>(m_aux));
        out.append(' ');
        appendStamp(out, m_stamp);
        out.append(' ');
        appendUnsigned(out, m_fwStamp, 16);
        out.append(" )");
        break;
    default:
        out.append("Invalid Message()");
        break;
    }
    return out;
}

bool cMsg::write(QTextStream& stream) const
{
    stream << QLatin1String(formatText());
    return stream.status() == QTextStream::Ok;
}

bool cMsg::createFromString(const QByteArray& text)
{
    // Clearing first means that a failed parse leaves an empty Invalid record and no remains of
    // the previous message. m_channel is left alone because only the CAN and FlexRay forms carry
    // one.
    m_id = 0;
    m_stamp = 0.0;
    m_aux = 0;
    release();
    m_fwStamp = 0;
    m_type = Invalid;

    EMsgType type = Invalid;
    // The first keyword found anywhere in the text wins: one holding both cMsg and cError is read
    // as Msg.
    for (const cKeyword& keyword : s_parseOrder) {
        if (text.contains(keyword.text)) {
            type = keyword.type;
            break;
        }
    }
    if (type == Invalid)
        return false;

    const char* begin = text.constData();
    const char* end = begin + text.size();
    while (end > begin && (end[-1] == '\n' || end[-1] == '\r'))
        --end;
    const int open = text.indexOf('(');
    // Skips the bracket and the blank after it. Without a bracket there are no fields, and the
    // numbers all become 0.
    const char* first = open < 0 ? end : begin + open + 2;
    // A text ending right at the bracket would put first one past end.
    if (first > end)
        first = end;
    cFieldSplitter fields(first, end);

    // Values are gathered in locals and stored only after the payload check, so a mismatch cannot
    // leave a half-filled record.
    quint32 id = 0;
    quint32 aux = 0;
    quint32 fwStamp = 0;
    quint32 length = 0;
    double stamp = 0.0;
    quint8 channel = m_channel;
    switch (type) {
    case Msg:
    case Error:
        id = toHex(fields.next());
        stamp = toDouble(fields.next());
        length = toUnsigned(fields.next());
        break;
    case CAN:
    case FlexRay:
        id = toHex(fields.next());
        stamp = toDouble(fields.next());
        channel = static_cast<quint8>(toUnsigned(fields.next()));
        if (type == FlexRay)
            aux = toUnsigned(fields.next());
        length = toUnsigned(fields.next());
        break;
    case Verif:
    case Zarn:
        aux = toHex(fields.next());
        fwStamp = toHex(fields.next());
        id = toHex(fields.next());
        stamp = toDouble(fields.next());
        length = toUnsigned(fields.next());
        break;
    case Frame:
        aux = static_cast<quint32>(toSigned(fields.next()));
        stamp = toDouble(fields.next());
        fwStamp = toHex(fields.next());
        break;
    default:
        break;
    }

    cField payload;
    if (type != Frame && length != 0) {
        payload = fields.next();
        // The field must be 0x plus two digits per byte: length 2 needs 6 characters, since 6 - 2
        // = 2 * 2. The 64-bit arithmetic keeps a huge length from wrapping into a match.
        if (qint64(payload.size()) - 2 != 2 * qint64(length))
            return false;
    }

    m_id = id;
    m_aux = aux;
    m_fwStamp = fwStamp;
    m_stamp = stamp;
    m_channel = channel;
    m_type = type;
    if (type != Frame && length != 0)
        decodeData(payload.begin, payload.size());
    return true;
}

// Takes all that is left on the device as one message, so a device should hold a single record. A
// stream built on a string has no device and gives an Invalid record and false.
bool cMsg::read(const QTextStream& stream)
{
    QIODevice* device = stream.device();
    if (!device)
        return createFromString(QByteArray());
    return createFromString(device->readAll());
}

QTextStream& operator<<(QTextStream& stream, const cMsg& msg)
{
    msg.write(stream);
    return stream;
}

QTextStream& operator>>(QTextStream& stream, cMsg& msg)
{
    msg.read(stream);
    return stream;
}
