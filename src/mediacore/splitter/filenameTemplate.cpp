/*
 * Scans a printf-style template and formats one number with it. check() and format() both convert
 * it to local 8-bit bytes and run checkBytes() over them, and format() calls asprintf() only when
 * that scan has accepted the same bytes. The length found decides the type of the argument, as a
 * variable argument list does not convert it to what the conversion expects.
 */
#include "splitter/filenameTemplate.h"

#include <QByteArray>

namespace filenameTemplate {
namespace {

// No file name is that long; a bigger field would only make a huge string.
constexpr int kMaxField = 255;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads decimal digits at i; false when the number exceeds kMaxField.
bool readField(const QByteArray& i_bytes, int& io_pos)
{
    // No digits at all is a valid, empty field, so "%d" and "%.d" pass. The limit is tested after
    // each digit, which also keeps the value from overflowing: 255 is accepted, 256 is not.
    int value = 0;
    while (io_pos < i_bytes.size() && isDigit(i_bytes[io_pos])) {
        value = value * 10 + (i_bytes[io_pos] - '0');
        if (value > kMaxField)
            return false;
        ++io_pos;
    }
    return true;
}

// The checked bytes are the ones the formatter sees.
EIntegerLength checkBytes(const QByteArray& i_bytes)
{
    EIntegerLength found = EIntegerLength::Invalid;
    int conversions = 0;
    for (int i = 0; i < i_bytes.size(); ++i) {
        if (i_bytes[i] != '%')
            continue;
        ++i;
        if (i < i_bytes.size() && i_bytes[i] == '%')
            continue;
        // For "%04d" this loop takes the 0 as a flag, and readField() then takes the 4 as the
        // width.
        while (i < i_bytes.size() && QByteArray("-+ #0").contains(i_bytes[i]))
            ++i;
        if (!readField(i_bytes, i))
            return EIntegerLength::Invalid;
        if (i < i_bytes.size() && i_bytes[i] == '.') {
            ++i;
            if (!readField(i_bytes, i))
                return EIntegerLength::Invalid;
        }
        EIntegerLength length = EIntegerLength::Int;
        // A short is promoted to int in a variable argument list, so "h" keeps the length Int. A
        // second "h" or a "*" is no conversion letter and is refused below.
        if (i < i_bytes.size() && i_bytes[i] == 'h') {
            ++i;
        } else if (i < i_bytes.size() && i_bytes[i] == 'l') {
            ++i;
            length = EIntegerLength::Long;
            if (i < i_bytes.size() && i_bytes[i] == 'l') {
                ++i;
                length = EIntegerLength::LongLong;
            }
        }
        if (i >= i_bytes.size() || !QByteArray("diuoxX").contains(i_bytes[i]))
            return EIntegerLength::Invalid;
        ++conversions;
        found = length;
    }
    return conversions == 1 ? found : EIntegerLength::Invalid;
}

} // namespace

EIntegerLength check(const QString& i_template)
{
    return checkBytes(i_template.toLocal8Bit());
}

QString format(const QString& i_template, quint32 i_number)
{
    const QByteArray bytes = i_template.toLocal8Bit();
    // The argument's type follows the conversion's length.
    switch (checkBytes(bytes)) {
    case EIntegerLength::Int:
        return QString::asprintf(bytes.constData(), i_number);
    case EIntegerLength::Long:
        return QString::asprintf(bytes.constData(), static_cast<unsigned long>(i_number));
    case EIntegerLength::LongLong:
        return QString::asprintf(bytes.constData(), static_cast<unsigned long long>(i_number));
    case EIntegerLength::Invalid:
        break;
    }
    return QString();
}

} // namespace filenameTemplate
