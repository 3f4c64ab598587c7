#pragma once
// The camera library's own log: one process-wide ring of the last 500 lines,
// each also written to standard output when its level is within the
// verbosity. Levels: 0 Error, 1 Warning, 2 Log, 3 Debug; a level below 0 is
// taken as Error and one above 3 as Debug. A line reads "Log     - ", the
// seconds since the first time stamp of the process in nine characters with
// three decimals, " - " and the message.

#include "kvarscope/kvarscope_export.h"

#include <string>

namespace zuvoLog {

enum ELevel { eError = 0, eWarning = 1, eLog = 2, eDebug = 3 };

// A message that ends one of the 20 newest lines, at any level, is dropped;
// so is an empty one.
KVARSCOPE_EXPORT void log(const std::string& i_message, int i_level);
KVARSCOPE_EXPORT void setVerbosity(int i_verbosity);
// False, and no file, before the first log call, or when the file cannot be
// written.
KVARSCOPE_EXPORT bool saveLog(const std::string& i_fileName);
// The i-th most recent line (0 = newest), or an empty text.
KVARSCOPE_EXPORT std::string entry(int i_index);
KVARSCOPE_EXPORT std::string timeStamp();

} // namespace zuvoLog
