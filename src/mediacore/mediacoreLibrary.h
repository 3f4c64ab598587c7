#pragma once
// What mediacore's start-up object makes for the rest of the library: its
// trace channels and the one lock around opening and closing FFmpeg codecs.

#include "mediacore/mediacore_export.h"

#include <mutex>

class cTracer;

namespace mediacore {

enum class ETrace
{
    AudioStatus,
    FileIOCache,
    PlayerFFmpegError,
    PlayerFFmpegDebug,
    RecorderFFmpegError,
    RecorderFFmpegDebug
};

// Valid while the library is loaded. Exported for the unit tests only.
MEDIACORE_EXPORT cTracer& tracer(ETrace i_which);

// Held around every avcodec_open2 and avcodec_free_context of the library:
// FFmpeg does not make those two safe against each other.
MEDIACORE_EXPORT std::mutex& codecMutex();

} // namespace mediacore
