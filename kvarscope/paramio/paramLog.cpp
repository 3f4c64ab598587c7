#include "kvarscope/paramio/paramFiles.h"
#include "kvarscope/paramio/paramNodes.h"

#include "basecore/cTracer.h"

#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <string>

namespace {

// The files' messages were written for a C library whose 64-bit conversion
// is "I64"; ours is "ll".
std::string toPosixFormat(const char* format)
{
    std::string out;
    for (const char* p = format; *p; ++p) {
        out += *p;
        if (*p == '%' && p[1] == 'I' && p[2] == '6' && p[3] == '4') {
            out += "ll";
            p += 3;
        }
    }
    return out;
}

const char* prefixOf(int level)
{
    static const char* const prefixes[] = {"LOG_EMERG: ", "LOG_ALERT: ", "LOG_CRIT: ",   "LOG_ERR: ",
                                           "LOG_WARNING: ", "LOG_NOTICE: ", "LOG_INFO: ", "LOG_DEBUG: "};
    return level >= 0 && level <= 7 ? prefixes[level] : "LOG_UNKNOWN: ";
}

} // namespace

void log_msg(int level, const char* format, ...)
{
    // What syslog drops is not worth formatting.
    if (level > 4)
        return;
    char text[4096];
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const locale_t previous = uselocale(cLocale);
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, toPosixFormat(format).c_str(), args);
    va_end(args);
    uselocale(previous);
    syslog(level, text);
}

void syslog(int level, const char* text)
{
    if (level > 4)
        return;
    // The message's own newline is the trace line's end.
    QString line = QString::fromUtf8(text);
    if (line.endsWith(QLatin1Char('\n')))
        line.chop(1);
    // The tracer composes the line per thread and delivers it whole under
    // the trace mutex, so lines of two threads never mix.
    cTracer::cout << prefixOf(level) << line;
    cTracer::cout.endMessage("syslog", 54);
}

namespace paramio {

bool tooDeep(int depth)
{
    if (depth <= kMaxParamGroupDepth)
        return false;
    log_msg(3, "parameter groups nested deeper than %d levels.\n", kMaxParamGroupDepth);
    return true;
}

} // namespace paramio
