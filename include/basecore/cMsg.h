/*
 * Lets a record travel by value, through copies, moves, and binary or text streams, without paying
 * for a payload it does not have. The special members handle the plain fields inline and call
 * release or copyPayload only when a payload has to be dropped or duplicated. Pointer and length
 * must change together, because assignment and destruction test m_data while copying tests
 * m_length. The type tag decides how the identifier and the frame number read back.
 */
#pragma once
// Time-stamped bus or sensor message, or a frame-number mark in a stream of
// messages. A plain value: copies are deep, moves hand the payload over.

#include "basecore/basecore_export.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QDataStream;
class QTextStream;

class BASECORE_EXPORT cMsg
{
    Q_GADGET
public:
    enum EMsgType
    {
        Invalid = -1,
        Msg = 0,
        CAN = 1,
        Verif = 2,
        Zarn = 3,
        Frame = 4,
        FlexRay = 5,
        Error = 6
    };
    Q_ENUM(EMsgType)

    cMsg();
    cMsg(EMsgType type, unsigned id, unsigned length, const unsigned char* bytes, double stamp);
    cMsg(EMsgType type, unsigned id, const QString& payload, double stamp);
    // Most records carry no payload and are copied on every hop, so the plain
    // fields are copied here and only an owned payload leaves the header.
    cMsg(const cMsg& other)
        : m_id(other.m_id), m_data(nullptr), m_length(0), m_stamp(other.m_stamp),
          m_fwStamp(other.m_fwStamp), m_type(other.m_type), m_channel(other.m_channel),
          m_aux(other.m_aux)
    {
        if (other.m_length != 0)
            copyPayload(other);
    }
    cMsg(cMsg&& other) noexcept
        : m_id(other.m_id), m_data(other.m_data), m_length(other.m_length),
          m_stamp(other.m_stamp), m_fwStamp(other.m_fwStamp), m_type(other.m_type),
          m_channel(other.m_channel), m_aux(other.m_aux)
    {
        // The source still gets destroyed, and its destructor calls release for a non-null
        // pointer, so both objects would otherwise give up the same array. Its id, stamps and type
        // stay readable.
        other.m_data = nullptr;
        other.m_length = 0;
    }
    cMsg& operator=(const cMsg& other)
    {
        // Self-assignment would otherwise release the payload and then try to copy it from itself.
        if (this == &other)
            return *this;
        if (m_data)
            release();
        copyFields(other);
        // With an empty source nothing here resets m_data and m_length, so the result depends on
        // release having left them null and 0.
        if (other.m_length != 0)
            copyPayload(other);
        return *this;
    }
    cMsg& operator=(cMsg&& other) noexcept
    {
        if (this == &other)
            return *this;
        if (m_data)
            release();
        copyFields(other);
        m_data = other.m_data;
        m_length = other.m_length;
        other.m_data = nullptr;
        other.m_length = 0;
        return *this;
    }
    ~cMsg()
    {
        if (m_data)
            release();
    }

    void setID(unsigned id) { m_id = id; }
    // A frame mark reports 4294967295 whatever setID stored, while operator< still compares the
    // stored value.
    unsigned getID() const { return m_type == Frame ? 0xFFFFFFFFu : m_id; }

    // Borrowed pointer, null without payload; assigning to, moving from or destroying the message
    // ends its use.
    unsigned char* getArray() { return m_data; }
    const unsigned char* getArray() const { return m_data; }
    unsigned getLength() const { return m_length; }

    void setStamp(double stamp) { m_stamp = stamp; }
    double getStamp() const { return m_stamp; }
    void shiftStamp(double seconds);

    void setFwStamp(unsigned stamp) { m_fwStamp = stamp; }
    unsigned getFwStamp() const { return m_fwStamp; }

    EMsgType getType() const { return m_type; }

    void setChannel(unsigned char channel) { m_channel = channel; }
    unsigned char getChannel() const { return m_channel; }

    // The four pairs below share one field; its meaning follows the type.
    void setFrameNumber(int number) { m_aux = static_cast<quint32>(number); }
    int getFrameNumber() const { return m_type == Frame ? static_cast<int>(m_aux) : -1; }
    void setCycleCount(unsigned count) { m_aux = count; }
    // Unlike getFrameNumber this does not check the type: after setFrameNumber(7) it returns 7,
    // and a later setAppID(9) makes it 9.
    unsigned getCycleCount() const { return m_aux; }
    void setAppID(unsigned id) { m_aux = id; }
    unsigned getAppId() const { return m_aux; }
    void setZarnType(unsigned type) { m_aux = type; }
    unsigned getZarnType() const { return m_aux; }

    // Payload as "0x" and two upper-case hex digits per byte; empty without payload.
    QString getString() const;

    bool operator==(const cMsg& other) const;
    bool operator!=(const cMsg& other) const { return !(*this == other); }
    // Orders by id alone, so a std::set would keep just one of two messages that share an id but
    // differ in stamp.
    bool operator<(const cMsg& other) const { return m_id < other.m_id; }

    bool write(QDataStream& stream) const;
    bool read(QDataStream& stream);
    bool write(QTextStream& stream) const;
    bool read(const QTextStream& stream);
    bool createFromString(const QByteArray& text);

private:
    QByteArray formatText() const;
    void decodeData(const char* text, int size);
    void readPayload(QDataStream& stream, quint32 length);
    bool allocate(quint64 length);
    void release();
    void copyPayload(const cMsg& other);
    // Everything but the payload; m_data is null exactly when m_length is 0.
    void copyFields(const cMsg& other)
    {
        // A new plain field has to be added here and in the initialiser lists of the copy and move
        // constructors, or copies would lose it.
        m_id = other.m_id;
        m_stamp = other.m_stamp;
        m_fwStamp = other.m_fwStamp;
        m_type = other.m_type;
        m_channel = other.m_channel;
        m_aux = other.m_aux;
    }

    quint32 m_id;
    unsigned char* m_data;
    quint32 m_length;
    double m_stamp;
    quint32 m_fwStamp;
    EMsgType m_type;
    quint8 m_channel;
    quint32 m_aux;
};

BASECORE_EXPORT QDataStream& operator<<(QDataStream& stream, const cMsg& msg);
BASECORE_EXPORT QDataStream& operator>>(QDataStream& stream, cMsg& msg);
BASECORE_EXPORT QTextStream& operator<<(QTextStream& stream, const cMsg& msg);
BASECORE_EXPORT QTextStream& operator>>(QTextStream& stream, cMsg& msg);
