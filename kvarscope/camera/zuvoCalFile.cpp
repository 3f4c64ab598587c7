/*
 * Builds an indented text in a temporary file and puts it in the target's place with one rename.
 * After open, beginBlock and endBlock move m_level, the typed write methods format their value for
 * writeEntry, and writeLine adds indentation and line end. Single writes are not checked: an error
 * stays in the stream state until close reads it and chooses between renaming and removing.
 */
#include "kvarscope/camera/zuvoCalFile.h"

#include "kvarscope/camera/zuvoText.h"

#include <cstdio>
#include <locale>

#include <unistd.h>

zuvoCalFile::zuvoCalFile(int i_precision) : m_precision(i_precision) {}

zuvoCalFile::~zuvoCalFile()
{
    if (m_stream.is_open()) {
        m_stream.close();
        std::remove(m_tempName.c_str());
    }
}

bool zuvoCalFile::open(const std::string& i_fileName)
{
    if (m_stream.is_open()) {
        m_stream.close();
        std::remove(m_tempName.c_str());
    }
    m_level = 0;
    m_fileName = i_fileName;
    // The process id keeps two processes that write the same target apart, and staying in the
    // target's folder keeps the rename within one directory. "a.cal" and process 42 give
    // "a.cal.42.tmp".
    m_tempName = i_fileName + "." + std::to_string(getpid()) + ".tmp";
    m_stream.clear();
    // Binary, so that the CR LF line ends are written as they are.
    m_stream.open(m_tempName, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!m_stream.is_open())
        return false;
    m_stream.imbue(std::locale::classic());
    return true;
}

bool zuvoCalFile::close()
{
    if (!m_stream.is_open())
        return false;
    // Closing flushes what is still buffered, so a full disk may show only now; the state is
    // therefore tested afterwards.
    m_stream.close();
    if (m_stream.fail() || std::rename(m_tempName.c_str(), m_fileName.c_str()) != 0) {
        std::remove(m_tempName.c_str());
        m_stream.setstate(std::ios::failbit);
        return false;
    }
    return true;
}

void zuvoCalFile::writeIndent() { m_stream << std::string(size_t(2 * (m_level > 0 ? m_level : 0)), ' '); }

void zuvoCalFile::newLine() { m_stream << "\r\n"; }

void zuvoCalFile::writeLine(const std::string& i_text)
{
    writeIndent();
    m_stream << i_text;
    newLine();
}

void zuvoCalFile::beginBlock(const std::string& i_name, const std::string& i_comment)
{
    if (!i_comment.empty())
        writeLine("// " + i_comment);
    if (!i_name.empty())
        writeLine(i_name + " = ");
    writeLine("{");
    ++m_level;
}

void zuvoCalFile::endBlock()
{
    // Lowered before the brace is written, so that it lines up with the opening one.
    --m_level;
    writeLine("}");
}

void zuvoCalFile::writeEntry(const std::string& i_key, const std::string& i_value, const std::string& i_comment)
{
    writeLine(i_key + " = " + i_value + ";" + (i_comment.empty() ? std::string() : " // " + i_comment));
}

void zuvoCalFile::writeDouble(const std::string& i_key, const double& i_value, const std::string& i_comment)
{
    writeEntry(i_key, zuvoText::formatFixed(i_value, 0, m_precision), i_comment);
}

void zuvoCalFile::writeInt(const std::string& i_key, const int& i_value, const std::string& i_comment)
{
    writeEntry(i_key, zuvoText::formatInt(i_value, 1, false), i_comment);
}

void zuvoCalFile::writeUnsigned(const std::string& i_key, const unsigned& i_value, const std::string& i_comment)
{
    writeEntry(i_key, zuvoText::formatUnsigned(i_value, 1, false, false, false), i_comment);
}
