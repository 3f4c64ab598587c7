#pragma once
// Windows-style profile (ini) files, as the sensor's calibration tools read
// and write them: "[section]" lines and "key = value" lines. Sections and
// keys match without regard to ASCII case, blanks around keys and values are
// dropped, LF and CR LF line ends are both read. A missing file, section or
// key gives the default. The file name is taken in the local 8-bit encoding.

#include "os/os_export.h"

#include <string>

namespace orvos {
namespace osPrivateProfile {

// The value text of the first matching key of the first matching section.
OS_EXPORT std::string readString(const std::string& i_section, const std::string& i_key,
                                 const std::string& i_default, const std::string& i_fileName);
// The value's leading decimal digits after an optional sign; a value without
// a digit gives 0, one beyond 32 bits keeps the limit of its sign.
OS_EXPORT int readInt(const std::string& i_section, const std::string& i_key, int i_default,
                      const std::string& i_fileName);
// Adds or replaces the key in its section, creating both when missing, and
// rewrites the whole file with CR LF line ends through a temporary file.
// False when the file cannot be read or written; it then stays as it was.
OS_EXPORT bool writeString(const std::string& i_section, const std::string& i_key, const std::string& i_value,
                           const std::string& i_fileName);

} // namespace osPrivateProfile
} // namespace orvos
