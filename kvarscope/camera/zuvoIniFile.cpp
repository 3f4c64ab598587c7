/*
 * Typed access to the entries of one ini file, carried as text. The integer, boolean and double
 * writers format their value and end in writeString, which hands it to the profile function with
 * the file name kept at construction. On the way back readDouble parses what readString returns,
 * while readBool builds on readInt, which asks the profile function directly. No handle or content
 * is held between calls.
 */
#include "kvarscope/camera/zuvoIniFile.h"

#include "kvarscope/camera/zuvoText.h"

#include "os/osPrivateProfile.h"

namespace {

constexpr size_t kLongestValue = 1023;

} // namespace

zuvoIniFile::zuvoIniFile(const std::string& i_fileName) : m_fileName(i_fileName) {}

std::string zuvoIniFile::readString(const std::string& i_section, const std::string& i_key,
                                    const std::string& i_default) const
{
    // The cut also applies to the default: one of 2000 characters comes back with 1023.
    return orvos::osPrivateProfile::readString(i_section, i_key, i_default, m_fileName).substr(0, kLongestValue);
}

int zuvoIniFile::readInt(const std::string& i_section, const std::string& i_key, int i_default) const
{
    return orvos::osPrivateProfile::readInt(i_section, i_key, i_default, m_fileName);
}

bool zuvoIniFile::readBool(const std::string& i_section, const std::string& i_key) const
{
    return readInt(i_section, i_key, 0) != 0;
}

double zuvoIniFile::readDouble(const std::string& i_section, const std::string& i_key, double i_default) const
{
    // With an empty default, a missing entry and an empty one look alike, and both end in
    // i_default below.
    const std::string text = readString(i_section, i_key, "");
    bool ok = false;
    const double value = zuvoText::toDouble(text, ok);
    return !text.empty() && ok ? value : i_default;
}

bool zuvoIniFile::writeString(const std::string& i_section, const std::string& i_key,
                              const std::string& i_value) const
{
    return orvos::osPrivateProfile::writeString(i_section, i_key, i_value, m_fileName);
}

bool zuvoIniFile::writeInt(const std::string& i_section, const std::string& i_key, int i_value) const
{
    return writeString(i_section, i_key, zuvoText::formatInt(i_value, 1, false));
}

bool zuvoIniFile::writeBool(const std::string& i_section, const std::string& i_key, bool i_value) const
{
    return writeInt(i_section, i_key, i_value ? 1 : 0);
}

bool zuvoIniFile::writeDouble(const std::string& i_section, const std::string& i_key, double i_value) const
{
    return writeString(i_section, i_key, zuvoText::formatDouble(i_value));
}
