#pragma once
// A four-part version number of the sensor side: calibration file formats,
// recording formats and sensor firmware. Compared part by part as numbers.

#include "kvarscope/kvarscope_export.h"

#include <array>
#include <string>

class KVARSCOPE_EXPORT zuvoVersion
{
public:
    zuvoVersion(unsigned short i_first = 0, unsigned short i_second = 0, unsigned short i_third = 0,
                unsigned short i_fourth = 0);
    // Up to four numbers separated by dots; missing parts are 0, a part that
    // is no number is 0, and each part keeps its low 16 bits.
    explicit zuvoVersion(const std::string& i_text);

    unsigned short getPart(int i_index) const { return m_parts[size_t(i_index)]; }
    unsigned short getMajor() const { return m_parts[0]; }
    unsigned short getMinor() const { return m_parts[1]; }
    unsigned short getPatch() const { return m_parts[2]; }
    unsigned short getBuild() const { return m_parts[3]; }

    std::string toString() const;

    // Reads the first line of a version file written by an installer and
    // deletes the file. False, with the version unchanged, when the file
    // cannot be opened or its line does not hold exactly four parts.
    bool readFromFile(const std::string& i_fileName);

    static zuvoVersion getLibraryVersion();

    bool operator==(const zuvoVersion& i_other) const { return m_parts == i_other.m_parts; }
    bool operator!=(const zuvoVersion& i_other) const { return m_parts != i_other.m_parts; }
    bool operator<(const zuvoVersion& i_other) const { return m_parts < i_other.m_parts; }
    bool operator<=(const zuvoVersion& i_other) const { return m_parts <= i_other.m_parts; }
    bool operator>(const zuvoVersion& i_other) const { return m_parts > i_other.m_parts; }
    bool operator>=(const zuvoVersion& i_other) const { return m_parts >= i_other.m_parts; }

private:
    void readParts(const std::string& i_text);

    std::array<unsigned short, 4> m_parts;
};
