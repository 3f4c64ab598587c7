// Number texts, byte order and enumeration texts of the camera library's
// text utilities. Every format and parse runs in the C locale, whatever
// locale the program set.

#include "kvarscope/camera/zuvoText.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <locale.h>
#include <ostream>

namespace zuvoText {

namespace {

// Created at the first call and kept for the life of the program; the initialisation of a local
// static is thread-safe. Both format and parseNumber use it.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// printf in the C locale, cut at 1023 characters.
std::string format(const char* pattern, ...)
{
    char buffer[1024];
    // vsnprintf takes no locale argument, so the thread's locale is switched around it. uselocale
    // affects only the calling thread, unlike setlocale, and the previous locale must be put back
    // before returning.
    const locale_t previous = uselocale(cLocale());
    va_list arguments;
    va_start(arguments, pattern);
    const int length = std::vsnprintf(buffer, sizeof buffer, pattern, arguments);
    va_end(arguments);
    uselocale(previous);
    return length < 0 ? std::string() : std::string(buffer);
}

// The strto..._l functions take the locale as an argument, so the thread's own stays untouched. An
// end pointer that has not moved means that nothing was read. Text behind the number is ignored:
// "1.5mm" gives 1.5 with ok true, "mm" gives 0 with ok false. A number too large, such as "1e999",
// still counts as read and gives infinity.
template <typename T, typename Parse>
T parseNumber(const std::string& text, bool* ok, Parse parse)
{
    const char* start = text.c_str();
    char* end = nullptr;
    const T value = parse(start, &end, cLocale());
    const bool converted = end != start;
    if (ok)
        *ok = converted;
    return converted ? value : T(0);
}

// Shifts from the top byte down, so the host's byte order does not matter: 0x1234 goes out as 12
// 34. The callers pass unsigned types.
template <typename T>
bool writeBigEndian(std::ostream& stream, T value)
{
    for (int shift = int(sizeof(T) * 8) - 8; shift >= 0; shift -= 8)
        stream.put(char((value >> shift) & 0xFF));
    return true;
}

// The result depends on the host: a little-endian machine writes 0x1234 as 34 12.
template <typename T>
bool writeNative(std::ostream& stream, T value)
{
    stream.write(reinterpret_cast<const char*>(&value), sizeof value);
    return true;
}

// Gathers the bytes in a local, so value keeps its old content when the stream ends early. get
// returns an int, which keeps a byte of FF apart from the end of the stream.
template <typename T>
bool readBigEndian(std::istream& stream, T& value)
{
    T result = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
        const int byte = stream.get();
        if (byte == std::char_traits<char>::eof())
            return false;
        result = T((result << 8) | T(byte));
    }
    value = result;
    return true;
}

} // namespace

// "%g" keeps six significant digits, so 1234567 becomes "1.23457e+06" and reading the text back
// need not give the same value.
std::string formatDouble(double value) { return format("%g", value); }
// The width is a minimum and includes the point and the sign: 3.14159 with width 8 and precision 2
// gives four spaces and "3.14".
std::string formatFixed(double value, int width, int precision) { return format("%*.*f", width, precision, value); }

// Zeros go behind the sign: -5 at width 4 is "-005", or "  -5" with spaces. A longer number is not
// cut.
std::string formatInt(long long value, int width, bool spacePadded)
{
    return format(spacePadded ? "%*lld" : "%0*lld", width, value);
}

std::string formatUnsigned(unsigned long long value, int width, bool spacePadded, bool hexadecimal, bool upperCase)
{
    // The row chooses zeros or spaces, the column decimal, upper-case or lower-case hexadecimal;
    // upperCase has no effect on decimals. 255 at width 4 with zeros and upper-case hexadecimal
    // gives "00FF".
    static const char* const patterns[2][3] = {{"%0*llu", "%0*llX", "%0*llx"}, {"%*llu", "%*llX", "%*llx"}};
    return format(patterns[spacePadded ? 1 : 0][hexadecimal ? (upperCase ? 1 : 2) : 0], width, value);
}

// The separator goes before each byte but the first, so 0A and FF give "0A FF" with no space at
// the end, and a count of 0 gives an empty text.
std::string hexDump(const unsigned char* bytes, size_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += ' ';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

// Adding w spaces first makes the text long enough for either cut, so filling and cutting need no
// separate cases. At width 4, right-aligned "abcdef" gives "cdef" and "ab" gives "  ab";
// left-aligned they give "abcd" and "ab  ". A width of 0 or less gives an empty text.
std::string fitToWidth(const std::string& text, int width, bool rightAligned)
{
    const size_t w = size_t(width > 0 ? width : 0);
    if (rightAligned) {
        const std::string padded = std::string(w, ' ') + text;
        return padded.substr(padded.size() - w);
    }
    return (text + std::string(w, ' ')).substr(0, w);
}

std::string padRight(const std::string& text, size_t length, char c)
{
    // A text that is long enough is returned uncut; the test also keeps the unsigned subtraction
    // from wrapping.
    return text.size() >= length ? text : text + std::string(length - text.size(), c);
}

double toDouble(const std::string& text) { return parseNumber<double>(text, nullptr, strtod_l); }
double toDouble(const std::string& text, bool& ok) { return parseNumber<double>(text, &ok, strtod_l); }
float toFloat(const std::string& text) { return parseNumber<float>(text, nullptr, strtof_l); }
float toFloat(const std::string& text, bool& ok) { return parseNumber<float>(text, &ok, strtof_l); }

// The shifts run in int, and the cast drops what lies above 16 bits: 0x1234 gives 0x12 | 0x123400,
// cut to 0x3412.
std::uint16_t swapBytes16(std::uint16_t value) { return std::uint16_t((value >> 8) | (value << 8)); }
std::int16_t swapBytes16(std::int16_t value) { return std::int16_t(swapBytes16(std::uint16_t(value))); }
std::uint32_t swapBytes32(std::uint32_t value)
{
    // 0x11223344 gives 0x11 | 0x2200 | 0x330000 | 0x44000000 = 0x44332211.
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}
std::int32_t swapBytes32(std::int32_t value) { return std::int32_t(swapBytes32(std::uint32_t(value))); }

bool writeBigEndian16(std::ostream& stream, std::uint16_t value) { return writeBigEndian(stream, value); }
bool writeBigEndian16(std::ostream& stream, std::int16_t value) { return writeBigEndian(stream, std::uint16_t(value)); }
bool writeBigEndian32(std::ostream& stream, std::uint32_t value) { return writeBigEndian(stream, value); }
bool writeBigEndian32(std::ostream& stream, std::int32_t value) { return writeBigEndian(stream, std::uint32_t(value)); }
bool writeNative16(std::ostream& stream, std::uint16_t value) { return writeNative(stream, value); }
bool writeNative16(std::ostream& stream, std::int16_t value) { return writeNative(stream, value); }
bool writeNative32(std::ostream& stream, std::uint32_t value) { return writeNative(stream, value); }
bool writeNative32(std::ostream& stream, std::int32_t value) { return writeNative(stream, value); }

bool readBigEndian16(std::istream& stream, std::uint16_t& value) { return readBigEndian(stream, value); }
bool readBigEndian32(std::istream& stream, std::uint32_t& value) { return readBigEndian(stream, value); }

// Reads the bit pattern as unsigned and converts it afterwards: FF FE becomes 0xFFFE and then -2.
// A failed read leaves value unchanged.
bool readBigEndian16(std::istream& stream, std::int16_t& value)
{
    std::uint16_t bits = 0;
    if (!readBigEndian(stream, bits))
        return false;
    value = std::int16_t(bits);
    return true;
}

bool readBigEndian32(std::istream& stream, std::int32_t& value)
{
    std::uint32_t bits = 0;
    if (!readBigEndian(stream, bits))
        return false;
    value = std::int32_t(bits);
    return true;
}

std::string imageKindName(int kind)
{
    static const char* const names[] = {"Unknown",
                                        "Grabber",
                                        "Calibration Input",
                                        "Calibration Model",
                                        "Calibration Ellipses",
                                        "Calibration Matching Center",
                                        "Calibration Matching",
                                        "Calibration Matching Graph",
                                        "Rectification",
                                        "Rectification Colored",
                                        "Grabber Combined Image",
                                        "Undistorted",
                                        "Bit Test Input",
                                        "Focus Input",
                                        "Focus Edge"};
    // The kind is the index into names, so their order matters: 8 gives "Rectification". Zero,
    // negative numbers and those past the end give "Unknown", and the bound follows the array's
    // size.
    return kind > 0 && kind < int(sizeof names / sizeof names[0]) ? names[kind] : names[0];
}

std::string resultText(int result)
{
    static const char* const texts[] = {"Undefined", "Skip", "OK", "Error"};
    // The 4 must match the number of texts. A result outside 0 to 3 gives an empty text, not
    // "Undefined".
    return result >= 0 && result < 4 ? texts[result] : "";
}

std::string boolText(bool value, bool resultStyle)
{
    if (resultStyle)
        return value ? "OK" : "Failed";
    return value ? "True" : "False";
}

} // namespace zuvoText
