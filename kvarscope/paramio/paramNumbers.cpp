/*
 * Turns number texts into integers, doubles and version parts through the C library's strto
 * functions, all with one shared C locale, so a user's decimal comma has no effect. Apart from the
 * version parser, each function returns the value with an ok flag that is true when parsing
 * stopped on the terminator: "12x" gives 12 with ok false. An empty text gives 0 with ok true. The
 * text must not be null.
 */
#include "kvarscope/paramio/paramNumbers.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

namespace paramio {

namespace {

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

bool reachedEnd(const char* end) { return *end == '\0'; }

} // namespace

cParsedSigned parseSigned32(const char* text)
{
    char* end = nullptr;
    const long long v = strtoll_l(text, &end, 0, cLocale());
    cParsedSigned r;
    // The parse is 64 bits wide, so the 32-bit limits are applied by hand: "5000000000" becomes
    // 2147483647, and ok stays true.
    r.value = v < std::numeric_limits<int32_t>::min()   ? std::numeric_limits<int32_t>::min()
              : v > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                        : v;
    r.ok = reachedEnd(end);
    return r;
}

cParsedUnsigned parseUnsigned32(const char* text)
{
    // The sign is taken here: a 64-bit parse would wrap "-1" to 64 bits.
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    cParsedUnsigned r;
    // strtoull_l would itself skip blanks and take a second sign, so "+-5" and "- 5" are refused
    // here with value 0.
    if (*p == '+' || *p == '-' || std::isspace(static_cast<unsigned char>(*p))) {
        r.ok = *text == '\0';
        return r;
    }
    char* end = nullptr;
    errno = 0;
    unsigned long long v = strtoull_l(p, &end, 0, cLocale());
    if (end == p) {
        // No digits: the C library points back at the whole text.
        r.ok = reachedEnd(text);
        return r;
    }
    const bool overflow = errno == ERANGE || v > std::numeric_limits<uint32_t>::max();
    if (overflow)
        r.value = std::numeric_limits<uint32_t>::max();
    else
        r.value = negative ? uint32_t(0u - uint32_t(v)) : uint32_t(v);
    r.ok = reachedEnd(end);
    return r;
}

cParsedSigned parseSigned64(const char* text)
{
    char* end = nullptr;
    cParsedSigned r;
    r.value = strtoll_l(text, &end, 0, cLocale());
    r.ok = reachedEnd(end);
    return r;
}

cParsedUnsigned parseUnsigned64(const char* text)
{
    char* end = nullptr;
    cParsedUnsigned r;
    r.value = strtoull_l(text, &end, 0, cLocale());
    r.ok = reachedEnd(end);
    return r;
}

cParsedFloat parseDouble(const char* text)
{
    char* end = nullptr;
    cParsedFloat r;
    r.value = strtod_l(text, &end, cLocale());
    r.ok = reachedEnd(end);
    return r;
}

uint32_t parseVersionPart(const char* text)
{
    return uint32_t(strtoul_l(text, nullptr, 10, cLocale()));
}

} // namespace paramio
