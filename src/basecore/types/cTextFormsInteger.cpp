// Text forms of the eight integer value types: "0x" hexadecimal, or the
// value in the format's radix with its width and fill; unsigned types carry
// a "U" in base 10.

#include "basecore/cTextForms.h"

#include <boost/spirit/include/qi.hpp>
#include <boost/spirit/home/qi/copy.hpp>

#include <limits>
#include <type_traits>

#include "basecore/cTracer.h"
#include "basecore/cWriteFormat.h"
#include "types/textFormsPrivate.h"

namespace qi = boost::spirit::qi;

namespace {

template <typename T> const char* integerTypeName();
template <> const char* integerTypeName<signed char>() { return "sint8"; }
template <> const char* integerTypeName<unsigned char>() { return "uint8"; }
template <> const char* integerTypeName<short>() { return "sint16"; }
template <> const char* integerTypeName<unsigned short>() { return "uint16"; }
template <> const char* integerTypeName<int>() { return "sint32"; }
template <> const char* integerTypeName<unsigned int>() { return "uint32"; }
template <> const char* integerTypeName<long long>() { return "sint64"; }
template <> const char* integerTypeName<unsigned long long>() { return "uint64"; }

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "0x", leading zeros, then digits that must fit 64 bits. At least one digit
// must follow the "0x", else the decimal form takes the "0". Scanned by
// hand: integers are the commonest values, and a parser built per call
// cost more than the rest of the read.
bool readHex(const char*& first, const char* last, quint64& bits)
{
    bits = 0;
    if (last - first < 3 || first[0] != '0' || first[1] != 'x' || hexValue(first[2]) < 0)
        return false;
    const char* iter = first + 2;
    while (iter != last && *iter == '0')
        ++iter;
    quint64 number = 0;
    int digits = 0;
    for (; iter != last; ++iter) {
        const int digit = hexValue(*iter);
        if (digit < 0)
            break;
        // More than 16 digits after the leading zeros overflow: no hex value.
        if (++digits > 16)
            return false;
        number = (number << 4) | quint64(digit);
    }
    bits = number;
    first = iter;
    return true;
}

template <typename T>
bool readInteger(const char* text, unsigned& length, T& value)
{
    const char* first = text;
    const char* const last = text + length;
    quint64 bits = 0;
    if (readHex(first, last, bits)) {
        // Hex gives the bit pattern: its low bits at the type's width.
        value = T(bits);
        length = unsigned(first - text);
        return true;
    }
    bool inRange = true;
    if constexpr (std::is_signed_v<T>) {
        const qi::int_parser<qint64, 10> dec64;
        qint64 number = 0;
        if (!qi::parse(first, last, dec64, number))
            return false;
        inRange = number >= qint64(std::numeric_limits<T>::min()) && number <= qint64(std::numeric_limits<T>::max());
        if (inRange)
            value = T(number);
    } else {
        const qi::uint_parser<quint64, 10> dec64;
        quint64 number = 0;
        if (!qi::parse(first, last, dec64 >> qi::omit[-(qi::lit('U') | qi::lit('u'))], number))
            return false;
        inRange = number <= quint64(std::numeric_limits<T>::max());
        if (inRange)
            value = T(number);
    }
    if (!inRange) {
        // A decimal number names a value, not a bit pattern: one that the
        // type cannot hold is an error, never a silently wrapped value.
        cTracer::cerr << "Error while parsing " << integerTypeName<T>();
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    length = unsigned(first - text);
    return true;
}

template <typename T>
bool writeInteger(QTextStream& stream, T value, const cWriteFormat* format)
{
    using Unsigned = std::make_unsigned_t<T>;
    const cWriteFormat defaults;
    const cWriteFormat& style = format ? *format : defaults;
    const int width = style.getFieldWidth();
    const QChar fill = QChar::fromLatin1(style.getFillChar());
    QString text;
    if (int(style.getBase()) == 16) {
        // The two's-complement pattern at the type's own width, so that the
        // reader's low-bit rule gives the same value back.
        text = QString::number(quint64(Unsigned(value)), 16);
        if (text.size() < width)
            text.prepend(QString(width - text.size(), fill));
        text.prepend(QLatin1String("0x"));
    } else {
        // Radices without digits fall back to decimal.
        const int base = (int(style.getBase()) >= 2 && int(style.getBase()) <= 36) ? int(style.getBase()) : 10;
        // Outside base 10 a negative value shows its 64-bit pattern, as arg() gives it.
        if (width == 0 && base == 10)
            text = std::is_signed_v<T> ? QString::number(qint64(value)) : QString::number(quint64(value));
        else if constexpr (std::is_signed_v<T>)
            text = QStringLiteral("%1").arg(qint64(value), width, base, fill);
        else
            text = QStringLiteral("%1").arg(quint64(value), width, base, fill);
        if (!std::is_signed_v<T> && base == 10)
            text.append(QLatin1Char('U'));
    }
    stream << text;
    return textforms::streamOk(stream);
}

} // namespace

#define ORV_INTEGER_TEXT_FORMS(T)                                                              \
    template <>                                                                                \
    bool readText<T>(const char* text, unsigned& length, T& value)                             \
    {                                                                                          \
        return readInteger(text, length, value);                                               \
    }                                                                                          \
    template <>                                                                                \
    bool writeText<T>(QTextStream& stream, const T& value, const cWriteFormat* format)         \
    {                                                                                          \
        return writeInteger(stream, value, format);                                            \
    }

ORV_INTEGER_TEXT_FORMS(signed char)
ORV_INTEGER_TEXT_FORMS(unsigned char)
ORV_INTEGER_TEXT_FORMS(short)
ORV_INTEGER_TEXT_FORMS(unsigned short)
ORV_INTEGER_TEXT_FORMS(int)
ORV_INTEGER_TEXT_FORMS(unsigned int)
ORV_INTEGER_TEXT_FORMS(long long)
ORV_INTEGER_TEXT_FORMS(unsigned long long)
