#pragma once
// Reads and writes single entries of an ini file through the platform's
// profile-file functions: sections and keys match in any letter case,
// missing entries give the default. Numbers are read and written in the C
// locale.

#include "kvarscope/kvarscope_export.h"

#include <string>

class KVARSCOPE_EXPORT zuvoIniFile
{
public:
    explicit zuvoIniFile(const std::string& i_fileName);
    virtual ~zuvoIniFile() = default;

    const std::string& getFileName() const { return m_fileName; }

    // At most 1023 characters of the value.
    std::string readString(const std::string& i_section, const std::string& i_key,
                           const std::string& i_default) const;
    int readInt(const std::string& i_section, const std::string& i_key, int i_default) const;
    bool readBool(const std::string& i_section, const std::string& i_key) const;
    // The value read as "%lf" reads it; the default for a missing value or
    // one that does not start with a number.
    double readDouble(const std::string& i_section, const std::string& i_key, double i_default) const;

    bool writeString(const std::string& i_section, const std::string& i_key, const std::string& i_value) const;
    bool writeInt(const std::string& i_section, const std::string& i_key, int i_value) const;
    bool writeBool(const std::string& i_section, const std::string& i_key, bool i_value) const;
    // In the form of "%g".
    bool writeDouble(const std::string& i_section, const std::string& i_key, double i_value) const;

private:
    std::string m_fileName;
};
