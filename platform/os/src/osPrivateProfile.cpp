/*
 * Reads and writes "key=value" entries grouped under "[section]" lines in a text file. Each call
 * loads the whole file into lines afresh; nothing is cached between calls. The readers search
 * those lines with findValue, while writeString changes or adds one entry and hands the complete
 * text to saveFileBytes. Section and key names match without regard to ASCII case, and of several
 * sections with the same name only the first is used.
 */
#include "os/osPrivateProfile.h"

#include "os/osSaveFile.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <vector>

namespace orvos {
namespace osPrivateProfile {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string trimmed(const std::string& i_text)
{
    size_t begin = 0, end = i_text.size();
    while (begin < end && isBlank(i_text[begin]))
        ++begin;
    while (end > begin && isBlank(i_text[end - 1]))
        --end;
    return i_text.substr(begin, end - begin);
}

// Works without the locale: bytes outside A to Z stay as they are, so accented letters must match
// exactly.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool sameName(const std::string& i_a, const std::string& i_b)
{
    if (i_a.size() != i_b.size())
        return false;
    for (size_t i = 0; i < i_a.size(); ++i)
        if (lowerAscii(i_a[i]) != lowerAscii(i_b[i]))
            return false;
    return true;
}

// The line's section name when it is a section line.
bool sectionOf(const std::string& i_line, std::string& o_name)
{
    // Text after the first ']' is ignored: "[ Main ] x" yields "Main", and "[]" yields an empty
    // name.
    const std::string line = trimmed(i_line);
    if (line.size() < 2 || line.front() != '[')
        return false;
    const size_t close = line.find(']');
    if (close == std::string::npos)
        return false;
    o_name = trimmed(line.substr(1, close - 1));
    return true;
}

// Splits at the first '=', so "a=b=c" has the key "a" and the value "b=c". The outputs are also
// overwritten when a line with '=' is rejected for an empty key or a leading ';', so use them only
// after true.
bool keyOf(const std::string& i_line, std::string& o_key, std::string& o_value)
{
    const size_t equals = i_line.find('=');
    if (equals == std::string::npos)
        return false;
    o_key = trimmed(i_line.substr(0, equals));
    o_value = trimmed(i_line.substr(equals + 1));
    return !o_key.empty() && o_key.front() != ';';
}

// Takes both LF and CRLF line ends, and a final newline adds no empty line. An empty file succeeds
// with no lines; on failure o_lines is untouched.
bool readLines(const std::string& i_fileName, std::vector<std::string>& o_lines)
{
    QFile file(QFile::decodeName(i_fileName.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    const std::string text(bytes.constData(), size_t(bytes.size()));
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        o_lines.push_back(line);
        start = end + 1;
    }
    return true;
}

bool findValue(const std::vector<std::string>& i_lines, const std::string& i_section, const std::string& i_key,
               std::string& o_value)
{
    bool inSection = false;
    std::string name, key, value;
    for (const std::string& line : i_lines) {
        // The section test comes before the key test, so a line like "[a]=b" starts a section and
        // is not an entry.
        if (sectionOf(line, name)) {
            // Only the first section of a name counts.
            if (inSection)
                return false;
            inSection = sameName(name, i_section);
        } else if (inSection && keyOf(line, key, value) && sameName(key, i_key)) {
            o_value = value;
            return true;
        }
    }
    return false;
}

} // namespace

// The default stands in for an unreadable file or a missing key only; a key with nothing after '='
// returns an empty string.
std::string readString(const std::string& i_section, const std::string& i_key, const std::string& i_default,
                       const std::string& i_fileName)
{
    std::vector<std::string> lines;
    std::string value;
    if (readLines(i_fileName, lines) && findValue(lines, i_section, i_key, value))
        return value;
    return i_default;
}

// Reads an optional sign and the leading digits: "12px" gives 12, and "abc" or an empty value
// gives 0, not the default.
int readInt(const std::string& i_section, const std::string& i_key, int i_default, const std::string& i_fileName)
{
    std::vector<std::string> lines;
    std::string value;
    if (!readLines(i_fileName, lines) || !findValue(lines, i_section, i_key, value))
        return i_default;
    size_t i = 0;
    const bool negative = i < value.size() && value[i] == '-';
    if (i < value.size() && (value[i] == '-' || value[i] == '+'))
        ++i;
    long long number = 0;
    // Capping at INT_MAX + 1 in each round keeps the product within long long, and still lets
    // "-2147483648" come out exactly. A positive number is cut to INT_MAX at the end.
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        number = std::min(number * 10 + (value[i] - '0'), (long long)INT_MAX + 1);
    if (negative)
        return int(-number);
    return int(std::min(number, (long long)INT_MAX));
}

bool writeString(const std::string& i_section, const std::string& i_key, const std::string& i_value,
                 const std::string& i_fileName)
{
    const QString fileName = QFile::decodeName(i_fileName.c_str());
    std::vector<std::string> lines;
    // A missing file counts as empty, but one that exists and can't be read must stop here, or the
    // save would replace its contents with this single entry.
    if (QFile::exists(fileName) && !readLines(i_fileName, lines))
        return false;
    const std::string entry = i_key + "=" + i_value;
    // The first section of the name, its end, and the key's line in it.
    size_t sectionLine = lines.size(), insertAt = lines.size(), keyLine = lines.size();
    std::string name, key, value;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (sectionOf(lines[i], name)) {
            if (sectionLine != lines.size())
                break;
            if (sameName(name, i_section))
                sectionLine = insertAt = i;
        } else if (sectionLine != lines.size()) {
            if (keyOf(lines[i], key, value) && sameName(key, i_key)) {
                keyLine = i;
                break;
            }
            if (!trimmed(lines[i]).empty())
                insertAt = i;
        }
    }
    if (keyLine != lines.size())
        lines[keyLine] = entry;
    else if (sectionLine != lines.size())
        lines.insert(lines.begin() + std::ptrdiff_t(insertAt + 1), entry);
    else {
        lines.push_back("[" + i_section + "]");
        lines.push_back(entry);
    }

    std::string text;
    // Each line gets CRLF, so a file that came with LF ends is converted by its first write.
    for (const std::string& line : lines)
        text += line + "\r\n";
    return saveFileBytes(i_fileName, text);
}

} // namespace osPrivateProfile
} // namespace orvos
