#pragma once
// The splitter's printf-style file name template, checked before it is
// used: exactly one integer conversion ("%", flags of "-+ #0", a width, a
// precision, a length "h", "l" or "ll", one of "d i u o x X"), otherwise
// only literal text and "%%". Anything else ("%s", "%n", a second
// conversion, a float) would read or write through the one integer passed.

#include "mediacore/mediacore_export.h"

#include <QString>

namespace filenameTemplate {

enum class EIntegerLength
{
    Invalid,
    Int,
    Long,
    LongLong
};

// How the template's one conversion takes its argument, or Invalid.
MEDIACORE_EXPORT EIntegerLength check(const QString& i_template);

// The name for that number; empty when the template is not valid.
MEDIACORE_EXPORT QString format(const QString& i_template, quint32 i_number);

} // namespace filenameTemplate
