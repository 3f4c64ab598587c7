#pragma once
// Opening local files with FFmpeg, and only local files: the name becomes an
// absolute "file:" URL and the file protocol is the only one allowed, so
// names such as "http:...", "pipe:..." or "concat:..." can neither fetch nor
// run anything. Image sequences are off: a "%d" in a name is literal.

#include <QString>

struct AVFormatContext;

namespace mediacore {

// Null when FFmpeg cannot open the file.
AVFormatContext* openLocalInput(const QString& i_file);

} // namespace mediacore
