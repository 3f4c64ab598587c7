#pragma once
// Number texts of the parameter files, read as the 32-bit C library that
// wrote them reads them, in the C locale whatever the user's is. "ok" tells
// whether the end of the parse reached the end of the text.

#include "kvarscope/kvarscope_export.h"

#include <cstdint>

namespace paramio {

struct cParsedSigned
{
    int64_t value = 0;
    bool ok = false;
};

struct cParsedUnsigned
{
    uint64_t value = 0;
    bool ok = false;
};

struct cParsedFloat
{
    double value = 0.0;
    bool ok = false;
};

// strtol with base 0 and a 32-bit long: beyond the range INT32_MIN/INT32_MAX.
KVARSCOPE_EXPORT cParsedSigned parseSigned32(const char* text);
// strtoul with base 0 and a 32-bit long: beyond the range UINT32_MAX, and a
// negative text wraps ("-1" is 4294967295).
KVARSCOPE_EXPORT cParsedUnsigned parseUnsigned32(const char* text);
KVARSCOPE_EXPORT cParsedSigned parseSigned64(const char* text);
KVARSCOPE_EXPORT cParsedUnsigned parseUnsigned64(const char* text);
KVARSCOPE_EXPORT cParsedFloat parseDouble(const char* text);
// The version attributes: decimal, a text that is no number reads as 0.
KVARSCOPE_EXPORT uint32_t parseVersionPart(const char* text);

} // namespace paramio
