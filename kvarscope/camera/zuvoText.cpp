/*
 * Cuts texts at delimiters and reads decimal integers by hand over fixed ASCII characters, so the
 * program's locale has no say. toInt64 does all the number scanning, and both toInt forms only cut
 * its result to 32 bits. No state is kept between calls.
 */
#include "kvarscope/camera/zuvoText.h"

#include <cstdint>
#include <limits>

namespace zuvoText {

size_t split(const std::string& text, const std::string& delimiter, std::vector<std::string>& pieces, bool anyOf)
{
    pieces.clear();
    size_t start = 0;
    if (!delimiter.empty()) {
        for (;;) {
            if (start >= text.size())
                break;
            const size_t found = anyOf ? text.find_first_of(delimiter, start) : text.find(delimiter, start);
            if (found == std::string::npos)
                break;
            pieces.push_back(text.substr(start, found - start));
            // Steps over one character of a set or over the whole delimiter text, so "a,;b" cut at
            // the set ",;" gives "a", "" and "b".
            start = found + (anyOf ? 1 : delimiter.size());
        }
    }
    pieces.push_back(start < text.size() ? text.substr(start) : std::string());
    return pieces.size();
}

namespace {

// The C locale's white space, which "%d" skips.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

long long toInt64(const std::string& text, bool* ok)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || !isDigit(text[i])) {
        if (ok)
            *ok = false;
        return 0;
    }
    // The magnitude saturates at the limit of the sign, as strtoll does.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<long long>::max()) + 1
                                    : uint64_t(std::numeric_limits<long long>::max());
    uint64_t magnitude = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const unsigned digit = unsigned(text[i] - '0');
        // Tests magnitude * 10 + digit > limit without overflowing. With the positive limit
        // 9223372036854775807, a magnitude of 922337203685477580 still takes a 7, but an 8
        // saturates it; further digits then leave it at the limit.
        if (magnitude > (limit - digit) / 10)
            magnitude = limit;
        else
            magnitude = magnitude * 10 + digit;
    }
    if (ok)
        *ok = true;
    // 2^63 has no positive long long to negate, so the minimum is returned directly.
    if (negative)
        return magnitude == limit ? std::numeric_limits<long long>::min() : -static_cast<long long>(magnitude);
    return static_cast<long long>(magnitude);
}

int toInt(const std::string& text)
{
    // The unsigned casts keep the low 32 bits: 4294967297 reads as 1 and 4294967295 as -1.
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(toInt64(text))));
}

int toInt(const std::string& text, bool& ok)
{
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(toInt64(text, &ok))));
}

} // namespace zuvoText
