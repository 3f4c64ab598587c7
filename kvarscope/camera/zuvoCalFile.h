#pragma once
// Writes the .cal calibration text: nested blocks of "key = value;" entries
// with "//" comments, two blanks of indentation a level, CR LF line ends.
// The text goes to a temporary file beside the target, which close renames
// onto it only when every write succeeded.

#include "kvarscope/kvarscope_export.h"

#include <fstream>
#include <string>

class KVARSCOPE_EXPORT zuvoCalFile
{
public:
    // Doubles are written with this many decimals.
    explicit zuvoCalFile(int i_precision);
    // An open file that was not closed is dropped, leaving the target as it
    // was.
    virtual ~zuvoCalFile();
    zuvoCalFile(const zuvoCalFile&) = delete;
    zuvoCalFile& operator=(const zuvoCalFile&) = delete;

    bool open(const std::string& i_fileName);
    // False when a write, the close or the rename failed; the target is then
    // unchanged.
    bool close();

    void beginBlock(const std::string& i_name, const std::string& i_comment);
    void endBlock();
    void writeEntry(const std::string& i_key, const std::string& i_value, const std::string& i_comment);
    void writeDouble(const std::string& i_key, const double& i_value, const std::string& i_comment);
    void writeInt(const std::string& i_key, const int& i_value, const std::string& i_comment);
    void writeUnsigned(const std::string& i_key, const unsigned& i_value, const std::string& i_comment);
    void writeIndent();
    void newLine();

    int getPrecision() const { return m_precision; }

private:
    void writeLine(const std::string& i_text);

    std::ofstream m_stream;
    int m_level = 0;
    int m_precision;
    std::string m_fileName;
    std::string m_tempName;
};
