/*
 * Formats one FFmpeg message and writes it to the trace channel its level selects.
 */
#include "ffmpegLog.h"

#include "basecore/cTracer.h"

#include <QString>

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>

namespace mediacore {

void forwardLog(ETrace i_error, ETrace i_debug, int i_level, const char* i_format, va_list i_args)
{
    // FFmpeg's levels fall as severity rises: an error (16) passes this test, an info message (32)
    // does not.
    cTracer& channel = tracer(i_level <= AV_LOG_WARNING ? i_error : i_debug);
    if (!channel.getState())
        return;
    char line[1024];
    // Longer messages are cut to 1023 bytes.
    std::vsnprintf(line, sizeof line, i_format, i_args);
    channel << QString::fromLocal8Bit(line).trimmed();
    channel.endMessage(__FILE__, __LINE__);
}

} // namespace mediacore
