#pragma once
// Writes a whole file through a temporary file beside it, renamed onto the
// target only when every byte was written. The file name is taken in the
// local 8-bit encoding.

#include "os/os_export.h"

#include <string>

namespace orvos {

// False, with the target as it was, when the file cannot be written
// completely.
OS_EXPORT bool saveFileBytes(const std::string& i_fileName, const std::string& i_bytes);

} // namespace orvos
