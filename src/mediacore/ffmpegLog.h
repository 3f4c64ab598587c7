#pragma once
// FFmpeg's messages into the library's trace channels: warnings and more
// severe to the error channel, the rest to the debug channel. A disabled
// channel costs no formatting.

#include "mediacoreLibrary.h"

#include <cstdarg>

namespace mediacore {

void forwardLog(ETrace i_error, ETrace i_debug, int i_level, const char* i_format, va_list i_args);

} // namespace mediacore
