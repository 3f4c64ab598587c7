#pragma once
// Text utilities of the sensor-side camera library: 8-bit text, character
// tests by fixed character sets and number reading that never looks at the
// user's locale.

#include "kvarscope/kvarscope_export.h"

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

} // namespace zuvoText
