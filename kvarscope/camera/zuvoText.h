#pragma once
// Text utilities of the sensor-side camera library: 8-bit text, character
// tests by fixed character sets and number reading that never looks at the
// user's locale.

#include "kvarscope/kvarscope_export.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace zuvoText {

// Clears pieces and fills it. With anyOf the delimiter is a set of
// characters, otherwise a whole text; empty pieces are kept and a text
// ending with a delimiter ends with an empty piece. An empty delimiter gives
// the whole text. Returns the number of pieces.
KVARSCOPE_EXPORT size_t split(const std::string& text, const std::string& delimiter, std::vector<std::string>& pieces,
                              bool anyOf);

// The scanf "%d" reading of the text's start: blanks, an optional sign and
// digits. ok tells whether a number was read; without one the value is 0.
// A number beyond 64 bits stops at the 64-bit limit of its sign.
KVARSCOPE_EXPORT long long toInt64(const std::string& text, bool* ok = nullptr);
// toInt64's value cut to its low 32 bits.
KVARSCOPE_EXPORT int toInt(const std::string& text);
KVARSCOPE_EXPORT int toInt(const std::string& text, bool& ok);

// --- character classes and case (a test of an empty text is false) -----
// Decimal digits, or with i_hexadecimal also the upper-case letters A to F.
KVARSCOPE_EXPORT bool isNumber(const std::string& text, bool hexadecimal = false);
KVARSCOPE_EXPORT bool isUpper(char c);
KVARSCOPE_EXPORT bool isLower(char c);
KVARSCOPE_EXPORT bool isAllUpper(const std::string& text);
KVARSCOPE_EXPORT bool isAllLower(const std::string& text);
KVARSCOPE_EXPORT bool isSingleCase(const std::string& text);
// ASCII letters only, whatever the user's locale.
KVARSCOPE_EXPORT void toUpper(std::string& text);
KVARSCOPE_EXPORT void toLower(std::string& text);
// Wildcards: '?' any character (also past the end), '*' as the pattern's last
// character the rest, '#' a letter, '$' a decimal digit.
KVARSCOPE_EXPORT bool matchesPattern(const std::string& text, const std::string& pattern);

// --- trimming and replacing, in place ---------------------------------
// Each returns the number of characters removed. A text made only of c is
// left unchanged.
KVARSCOPE_EXPORT int trimLeft(std::string& text, char c);
KVARSCOPE_EXPORT int trimRight(std::string& text, char c);
KVARSCOPE_EXPORT int trim(std::string& text, char c);
// Trims by every character of the set in turn until a pass removes nothing.
KVARSCOPE_EXPORT int trimLeftAny(std::string& text, const std::string& set);
KVARSCOPE_EXPORT int trimRightAny(std::string& text, const std::string& set);
KVARSCOPE_EXPORT int trimAny(std::string& text, const std::string& set);
// Replaces occurrences, returning their number. The search restarts at the
// text's start, unless the replacement holds the searched text: then it goes
// on behind each replacement, so that the call ends. An empty searched text
// changes nothing.
KVARSCOPE_EXPORT int replaceAll(std::string& text, const std::string& searched, const std::string& replacement);
// With an empty replacement, prefix + token is removed first.
KVARSCOPE_EXPORT int replaceToken(std::string& text, const std::string& prefix, const std::string& token,
                                  const std::string& replacement);
KVARSCOPE_EXPORT std::string toCamelCase(const std::string& text);
KVARSCOPE_EXPORT std::string toSnakeCase(const std::string& text);

// --- splitting and file names -----------------------------------------
// With trimAtEnds, delimiters at both ends and runs of them give no empty
// pieces.
KVARSCOPE_EXPORT size_t splitAtChar(const std::string& text, char delimiter, std::vector<std::string>& pieces,
                                    bool trimAtEnds);
// Both '/' and '\\' separate. The drive is "X:" for a leading letter and
// colon, else empty; the directory ends with its separator; the extension
// starts with its dot.
KVARSCOPE_EXPORT void splitPath(const std::string& path, std::string& drive, std::string& directory,
                                std::string& fileName, std::string& extension);
// A new extension (dot added when missing); an empty one or one starting
// with '-' is appended to the file name in place of the old extension.
KVARSCOPE_EXPORT void changeExtension(std::string& path, const std::string& extension);

// --- number texts, always in the C locale ------------------------------
KVARSCOPE_EXPORT std::string formatDouble(double value);
KVARSCOPE_EXPORT std::string formatFixed(double value, int width, int precision);
// Space-padded or zero-padded to the width.
KVARSCOPE_EXPORT std::string formatInt(long long value, int width, bool spacePadded);
KVARSCOPE_EXPORT std::string formatUnsigned(unsigned long long value, int width, bool spacePadded, bool hexadecimal,
                                            bool upperCase);
// Two upper-case hexadecimal digits a byte, separated by single spaces.
KVARSCOPE_EXPORT std::string hexDump(const unsigned char* bytes, size_t count);
// Exactly width characters: cut at the start when right-aligned, at the end
// otherwise.
KVARSCOPE_EXPORT std::string fitToWidth(const std::string& text, int width, bool rightAligned);
KVARSCOPE_EXPORT std::string padRight(const std::string& text, size_t length, char c);
// The scanf "%lf" and "%f" readings of the text's start; 0 without a number.
KVARSCOPE_EXPORT double toDouble(const std::string& text);
KVARSCOPE_EXPORT double toDouble(const std::string& text, bool& ok);
KVARSCOPE_EXPORT float toFloat(const std::string& text);
KVARSCOPE_EXPORT float toFloat(const std::string& text, bool& ok);

// --- byte order in streams of bytes -----------------------------------
KVARSCOPE_EXPORT std::uint16_t swapBytes16(std::uint16_t value);
KVARSCOPE_EXPORT std::int16_t swapBytes16(std::int16_t value);
KVARSCOPE_EXPORT std::uint32_t swapBytes32(std::uint32_t value);
KVARSCOPE_EXPORT std::int32_t swapBytes32(std::int32_t value);
// Most significant byte first.
KVARSCOPE_EXPORT bool writeBigEndian16(std::ostream& stream, std::uint16_t value);
KVARSCOPE_EXPORT bool writeBigEndian16(std::ostream& stream, std::int16_t value);
KVARSCOPE_EXPORT bool writeBigEndian32(std::ostream& stream, std::uint32_t value);
KVARSCOPE_EXPORT bool writeBigEndian32(std::ostream& stream, std::int32_t value);
// The bytes in memory order.
KVARSCOPE_EXPORT bool writeNative16(std::ostream& stream, std::uint16_t value);
KVARSCOPE_EXPORT bool writeNative16(std::ostream& stream, std::int16_t value);
KVARSCOPE_EXPORT bool writeNative32(std::ostream& stream, std::uint32_t value);
KVARSCOPE_EXPORT bool writeNative32(std::ostream& stream, std::int32_t value);
// False when the stream ends before all bytes were read.
KVARSCOPE_EXPORT bool readBigEndian16(std::istream& stream, std::uint16_t& value);
KVARSCOPE_EXPORT bool readBigEndian16(std::istream& stream, std::int16_t& value);
KVARSCOPE_EXPORT bool readBigEndian32(std::istream& stream, std::uint32_t& value);
KVARSCOPE_EXPORT bool readBigEndian32(std::istream& stream, std::int32_t& value);

// --- enumeration texts -------------------------------------------------
KVARSCOPE_EXPORT std::string imageKindName(int kind);
KVARSCOPE_EXPORT std::string resultText(int result);
KVARSCOPE_EXPORT std::string boolText(bool value, bool resultStyle);

} // namespace zuvoText
