/*
 * Holds a version as four 16-bit numbers and converts it from and to dotted text. The text
 * constructor and readFromFile() both go through readParts(), but only the latter insists on four
 * parts.
 */
#include "kvarscope/camera/zuvoVersion.h"

#include "kvarscope/camera/zuvoText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

zuvoVersion::zuvoVersion(unsigned short i_first, unsigned short i_second, unsigned short i_third,
                         unsigned short i_fourth)
    : m_parts{{i_first, i_second, i_third, i_fourth}}
{
}

zuvoVersion::zuvoVersion(const std::string& i_text)
    : m_parts{{0, 0, 0, 0}}
{
    readParts(i_text);
}

void zuvoVersion::readParts(const std::string& i_text)
{
    std::vector<std::string> fields;
    zuvoText::split(i_text, ".", fields, true);
    fields.resize(std::max<size_t>(fields.size(), 4), "0");
    for (size_t i = 0; i < 4; ++i)
        m_parts[i] = static_cast<unsigned short>(static_cast<uint64_t>(zuvoText::toInt64(fields[i])));
}

std::string zuvoVersion::toString() const
{
    return std::to_string(m_parts[0]) + '.' + std::to_string(m_parts[1]) + '.' + std::to_string(m_parts[2]) + '.' +
           std::to_string(m_parts[3]);
}

bool zuvoVersion::readFromFile(const std::string& i_fileName)
{
    std::FILE* file = std::fopen(i_fileName.c_str(), "r");
    if (!file)
        return false;
    char line[64] = {};
    if (!std::fgets(line, sizeof line, file))
        line[0] = '\0';
    // Closed before removal because Windows does not delete a file opened this way. The removal
    // precedes the parsing, so a malformed file is deleted as well.
    std::fclose(file);
    std::remove(i_fileName.c_str());

    std::vector<std::string> fields;
    if (zuvoText::split(line, ".", fields, true) != 4)
        return false;
    readParts(line);
    return true;
}

zuvoVersion zuvoVersion::getLibraryVersion()
{
    return zuvoVersion(21, 9, 0, 31);
}
