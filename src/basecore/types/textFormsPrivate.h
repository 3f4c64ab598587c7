#pragma once
// Helpers shared by the text-form sources of the value types.

#include <QString>
#include <QTextStream>

#include <boost/spirit/include/qi.hpp>
#include <boost/spirit/home/qi/copy.hpp>

namespace textforms {

// Saves the number settings of a stream and puts them back when it goes, so
// that the settings one value needs never leak into the text after it.
class StreamStateGuard
{
public:
    explicit StreamStateGuard(QTextStream& stream)
        : m_stream(stream),
          m_width(stream.fieldWidth()),
          m_pad(stream.padChar()),
          m_precision(stream.realNumberPrecision()),
          m_notation(stream.realNumberNotation()),
          m_flags(stream.numberFlags()),
          m_base(stream.integerBase())
    {
    }
    ~StreamStateGuard()
    {
        m_stream.setFieldWidth(m_width);
        m_stream.setPadChar(m_pad);
        m_stream.setRealNumberPrecision(m_precision);
        m_stream.setRealNumberNotation(m_notation);
        m_stream.setNumberFlags(m_flags);
        m_stream.setIntegerBase(m_base);
    }
    StreamStateGuard(const StreamStateGuard&) = delete;
    StreamStateGuard& operator=(const StreamStateGuard&) = delete;

private:
    QTextStream& m_stream;
    int m_width;
    QChar m_pad;
    int m_precision;
    QTextStream::RealNumberNotation m_notation;
    QTextStream::NumberFlags m_flags;
    int m_base;
};

// Traces that a text cannot be written in double quotes (what: "text", "key").
void traceUnquotable(const char* what, const QString& text);

inline bool streamOk(const QTextStream& stream)
{
    return stream.status() == QTextStream::Ok;
}

// Whitespace as the C library's isspace() sees it.
inline bool isSpaceByte(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The same as parsers. Spelled as character sets: the character classes of
// the parser library hand bytes above 127 to isspace() as negative values.
// Built once: a character set costs more to build than most values to read.
inline const auto& whiteSpace()
{
    static const auto parser = boost::spirit::qi::copy(boost::spirit::qi::standard::char_(" \t\n\v\f\r"));
    return parser;
}

} // namespace textforms
