// Text forms of booleans, floating-point numbers, strings, lists and Qt values.

#include "basecore/cTextForms.h"

#include <QFile>
#include <QtNumeric>

#include <boost/spirit/include/qi.hpp>
#include <boost/spirit/home/qi/copy.hpp>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "basecore/cTracer.h"
#include "basecore/cWriteFormat.h"
#include "grammar/textEncoding.h"
#include "types/textFormsPrivate.h"

namespace qi = boost::spirit::qi;

using textforms::StreamStateGuard;
using textforms::streamOk;

namespace {

// Runs a parser over [text, text + length) and reports the consumed count.
template <typename Parser, typename Attribute>
bool parseRange(const char* text, unsigned& length, const Parser& parser, Attribute& attribute)
{
    const char* first = text;
    const char* const last = text + length;
    const bool ok = qi::parse(first, last, parser, attribute);
    // A failed parse reports zero, whatever position the parser got to. Success does not mean the
    // whole range was used: text after the match is left for the caller to judge by the count.
    length = ok ? unsigned(first - text) : 0u;
    return ok;
}

// The same with white space skipped between the tokens and after the end;
// the consumed count is reported whatever the result.
template <typename Parser, typename Attribute>
bool phraseRange(const char* text, unsigned& length, const Parser& parser, Attribute& attribute)
{
    const char* first = text;
    const char* const last = text + length;
    // White space is skipped here as well as between tokens, so the count includes blanks before
    // the first token and after the last.
    const bool ok = qi::phrase_parse(first, last, parser, textforms::whiteSpace(), attribute);
    length = unsigned(first - text);
    return ok;
}

// A NaN is unequal even to itself, so a value read from "nan" must be tested with isnan(), not
// with ==.
template <typename F>
F notANumber()
{
    return std::numeric_limits<F>::signaling_NaN();
}

// No skipper runs here, so leading white space makes the read fail. The "1.#" spellings must be
// tried before the number parser, which would take "1." from "1.#INF0" and stop at the '#'. Signed
// words such as "-inf" match none of the literals and reach the number parser.
template <typename F>
bool readReal(const char* text, unsigned& length, F& value, bool floatSuffix)
{
    const F inf = std::numeric_limits<F>::infinity();
    const F nan = notANumber<F>();
    // The spellings of other tools come first, so that "inf" in "infinity"
    // stays the word and the parser's own spellings only serve the rest.
    const auto parser = qi::copy((qi::lit("1.#INF0") >> qi::attr(inf))
                                 | (qi::lit("1.#QNAN") >> qi::attr(nan))
                                 | (qi::lit("nan") >> qi::attr(nan))
                                 | (qi::lit("inf") >> qi::attr(inf))
                                 | qi::real_parser<F>());
    F parsed = F();
    const char* first = text;
    const char* const last = text + length;
    if (!qi::parse(first, last, parser, parsed)) {
        length = 0;
        return false;
    }
    // The suffix is optional and counts as consumed: "2.5" gives length 3 and "2.5f" gives 4. With
    // floatSuffix off, the 'f' stays unread for the caller.
    if (floatSuffix && first != last && *first == 'f')
        ++first;
    // Stored only after a successful parse, so a failure leaves the caller's value as it was.
    value = parsed;
    length = unsigned(first - text);
    return true;
}

// Without a format the stream's own precision, width, fill and notation apply. The guard puts
// every changed setting back on return, so the order of the setters is free but the guard must
// come before them.
template <typename F>
bool writeReal(QTextStream& stream, F value, const cWriteFormat* format, bool floatSuffix)
{
    StreamStateGuard guard(stream);
    if (format) {
        stream.setRealNumberPrecision(format->getPrecision());
        stream.setFieldWidth(format->getFieldWidth());
        stream.setPadChar(QChar::fromLatin1(format->getFillChar()));
        stream.setRealNumberNotation(format->getNotation());
    }
    // Replaces all number flags, not just this one. The forced point keeps a whole number
    // recognisable as a real.
    stream.setNumberFlags(QTextStream::ForcePoint);
    stream << double(value);
    if (floatSuffix) {
        // A field width applies to each item written, so without this reset the 'f' would be
        // padded too. The width covers the number alone: 2.5 in fixed notation with precision 2,
        // width 6 and blank fill gives two blanks, "2.50", then "f", seven characters in all.
        stream.setFieldWidth(0);
        stream << 'f';
    }
    return streamOk(stream);
}

// Text between quotes and other free text is decoded by the encoding of the
// document being read (Latin-1 outside any read).
QString decoded(const char* bytes, int size)
{
    return AttributeParser::decodeText(bytes, size);
}

QString decoded(const std::string& bytes)
{
    return AttributeParser::decodeText(bytes);
}

// Separators of the colour and size forms: any mix of white space and commas.
auto separators()
{
    // The star also matches nothing, so "1,2", "1 2" and "1,,2" all separate, and "1-2" reads as 1
    // and -2. The omit keeps the separator characters out of the parsed numbers.
    return qi::copy(qi::omit[*(textforms::whiteSpace() | qi::lit(','))]);
}

} // namespace

// The quoted form has no escapes, so an inner double quote would end the text early: a"b would
// come back as a. Line breaks are refused as well; an empty text passes.
bool isQuotableText(const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return false;
    }
    return true;
}

// Only reports the problem; the caller must still refuse the value itself.
void textforms::traceUnquotable(const char* what, const QString& text)
{
    cTracer::cerr << "Cannot write the " << what << " \"" << text << "\": a double quote or a line break inside a quoted "
                  << what << " would not read back.";
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

// ---- bool ------------------------------------------------------------------

template <>
bool readText<bool>(const char* text, unsigned& length, bool& value)
{
    // Case matters and leading blanks are not skipped. Only the word is consumed: "true)" gives
    // length 4, and any other start gives length 0 with the value untouched.
    const auto parser = qi::copy((qi::lit("true") >> qi::attr(true)) | (qi::lit("false") >> qi::attr(false)));
    bool parsed = false;
    if (!parseRange(text, length, parser, parsed))
        return false;
    value = parsed;
    return true;
}

template <>
bool writeText<bool>(QTextStream& stream, const bool& value)
{
    stream << (value ? "true" : "false");
    return streamOk(stream);
}

// ---- float32, float64 ------------------------------------------------------

template <>
bool readText<float>(const char* text, unsigned& length, float& value)
{
    return readReal(text, length, value, true);
}

// A following 'f' is not part of this type's text: "1.5f" gives length 3.
template <>
bool readText<double>(const char* text, unsigned& length, double& value)
{
    return readReal(text, length, value, false);
}

template <>
bool writeText<float>(QTextStream& stream, const float& value, const cWriteFormat* format)
{
    return writeReal(stream, value, format, true);
}

template <>
bool writeText<double>(QTextStream& stream, const double& value, const cWriteFormat* format)
{
    return writeReal(stream, value, format, false);
}

// ---- QString ---------------------------------------------------------------

template <>
bool readText<QString>(const char* text, unsigned& length, QString& value)
{
    // Cleared first, so text from an earlier read cannot survive a failure.
    value.clear();
    const char* first = text;
    const char* const last = text + length;
    while (first != last && textforms::isSpaceByte(*first))
        ++first;
    // On failure the count covers just these leading blanks, not zero as in parseRange.
    const unsigned leading = unsigned(first - text);
    if (first == last || *first != '"') {
        length = leading;
        return false;
    }
    // Any byte but the quote belongs to the text; there are no escapes.
    const char* const begin = first + 1;
    const char* const end = std::find(begin, last, '"');
    // Stored before the closing quote is checked: an unclosed text returns false but still hands
    // over everything up to the end of the range.
    value = decoded(begin, int(end - begin));
    if (end == last) {
        length = leading;
        return false;
    }
    // Blanks after the closing quote are consumed too. For a blank, "ab", a blank and a comma, the
    // quote ends at 5 and the length is 6, which leaves the comma next.
    first = end + 1;
    while (first != last && textforms::isSpaceByte(*first))
        ++first;
    length = unsigned(first - text);
    return true;
}

template <>
bool writeText<QString>(QTextStream& stream, const QString& value)
{
    // Checked before anything is written, so a refused text leaves no half-open quote in the
    // stream.
    if (!isQuotableText(value)) {
        textforms::traceUnquotable("text", value);
        return false;
    }
    stream << '"' << value << '"';
    return streamOk(stream);
}

// ---- cStringList -----------------------------------------------------------

template <>
bool readText<QStringList>(const char* text, unsigned& length, QStringList& value)
{
    value.clear();
    using qi::standard::char_;
    // The lexemes switch the skipper off inside an item, so its blanks are kept: a quoted "a, b"
    // stays one item, and an unquoted item keeps blanks before its comma. An unquoted item needs
    // at least one character and ends at a comma, a quote or a closing parenthesis.
    const auto item = qi::copy(qi::lexeme[qi::lit('"') >> *(~char_('"')) >> qi::lit('"')]
                               | qi::lexeme[+(~char_(")\","))]);
    std::vector<std::string> items;
    // Every part is optional, so the parse cannot fail and its result is not looked at. The length
    // tells how far the list went: a,,b gives one item and length 1, because a comma without an
    // item is given back.
    phraseRange(text, length, -item >> *(qi::lit(',') >> item), items);
    // Items are collected as bytes and decoded whole, since one character may take several bytes.
    for (const std::string& bytes : items)
        value.append(decoded(bytes));
    return true;
}

template <>
bool writeText<QStringList>(QTextStream& stream, const QStringList& value)
{
    // An empty list writes nothing, which reads back as an empty list. If a later item is refused,
    // the items before it are already in the stream.
    for (int i = 0; i < value.size(); ++i) {
        if (i > 0)
            stream << ", ";
        if (!writeText<QString>(stream, value.at(i)))
            return false;
    }
    return streamOk(stream);
}

// ---- cSInt32List, cFloat64List ---------------------------------------------

template <>
bool readText<QList<int>>(const char* text, unsigned& length, QList<int>& value)
{
    value.clear();
    std::vector<int> numbers;
    // Stops quietly before the first thing that is no int, and a number beyond the int range
    // counts as such: "1, 2, x" gives two numbers and length 4. The result is true even for no
    // numbers at all.
    phraseRange(text, length, -qi::int_ >> *(qi::lit(',') >> qi::int_), numbers);
    value.reserve(int(numbers.size()));
    for (int n : numbers)
        value.append(n);
    return true;
}

template <>
bool readText<QList<double>>(const char* text, unsigned& length, QList<double>& value)
{
    value.clear();
    std::vector<double> numbers;
    // Items carry no type suffix: "1.5f, 2" ends after 1.5 with length 3.
    phraseRange(text, length, -qi::double_ >> *(qi::lit(',') >> qi::double_), numbers);
    value.reserve(int(numbers.size()));
    for (double n : numbers)
        value.append(n);
    return true;
}

namespace {

// Takes no format and sets up no guard, so the stream's current precision decides how many digits
// of a double survive, and a field width left set would pad the separators too.
template <typename N>
bool writeNumberList(QTextStream& stream, const QList<N>& value)
{
    for (int i = 0; i < value.size(); ++i) {
        if (i > 0)
            stream << ", ";
        stream << value.at(i);
    }
    return streamOk(stream);
}

} // namespace

template <>
bool writeText<QList<int>>(QTextStream& stream, const QList<int>& value)
{
    return writeNumberList(stream, value);
}

template <>
bool writeText<QList<double>>(QTextStream& stream, const QList<double>& value)
{
    return writeNumberList(stream, value);
}

// ---- QColor ----------------------------------------------------------------

template <>
bool readText<QColor>(const char* text, unsigned& length, QColor& value)
{
    std::vector<int> parts;
    const auto sep = separators();
    // The fourth number is optional. When it is missing, the separators tried for it are given
    // back and taken by the last sep, so trailing blanks and commas are consumed either way.
    const auto parser = qi::copy(sep >> qi::int_ >> sep >> qi::int_ >> sep >> qi::int_
                                 >> -(sep >> qi::int_) >> sep);
    if (!parseRange(text, length, parser, parts) || parts.size() < 3)
        return false;
    value.setRed(parts[0]);
    value.setGreen(parts[1]);
    value.setBlue(parts[2]);
    // Three numbers mean an opaque colour: "255, 0, 0" gets alpha 255. No component is
    // range-checked here.
    value.setAlpha(parts.size() > 3 ? parts[3] : 255);
    return true;
}

template <>
bool writeText<QColor>(QTextStream& stream, const QColor& value)
{
    // Alpha is always written, so the reader's default of 255 never has to stand in for it.
    stream << value.red() << ", " << value.green() << ", " << value.blue() << ", " << value.alpha();
    return streamOk(stream);
}

QTextStream& operator<<(QTextStream& stream, const QColor& color)
{
    // The result is dropped to allow chaining; a caller learns of a failure from the stream's
    // status.
    writeText<QColor>(stream, color);
    return stream;
}

// ---- QSize, QSizeF -----------------------------------------------------------

namespace {

// The caller's number parser decides what text is accepted, and the size type's own width()
// decides what the numbers are stored in. "640, 480)" gives length 8.
template <typename Size, typename NumberParser>
bool readSize(const char* text, unsigned& length, Size& value, const NumberParser& number)
{
    const char* first = text;
    const char* const last = text + length;
    decltype(value.width()) width {}, height {};
    const auto sep = separators();
    if (!qi::parse(first, last, sep >> number, width)) {
        length = 0;
        return false;
    }
    // Stored before the height is read, so a failure at the height returns false with the new
    // width already in value. The second parse goes on from where this one left first.
    value.setWidth(width);
    if (!qi::parse(first, last, sep >> number >> sep, height)) {
        length = 0;
        return false;
    }
    value.setHeight(height);
    length = unsigned(first - text);
    return true;
}

} // namespace

template <>
bool readText<QSize>(const char* text, unsigned& length, QSize& value)
{
    return readSize(text, length, value, qi::int_);
}

template <>
bool readText<QSizeF>(const char* text, unsigned& length, QSizeF& value)
{
    return readSize(text, length, value, qi::double_);
}

template <>
bool writeText<QSize>(QTextStream& stream, const QSize& value)
{
    stream << value.width() << ", " << value.height();
    return streamOk(stream);
}

template <>
bool writeText<QSizeF>(QTextStream& stream, const QSizeF& value)
{
    stream << value.width() << ", " << value.height();
    return streamOk(stream);
}

// ---- QFont -----------------------------------------------------------------

template <>
bool readText<QFont>(const char* text, unsigned& length, QFont& value)
{
    std::string bytes;
    // Takes everything up to a ')' or the end of the range, commas and blanks included, so nothing
    // else can follow a font before the parenthesis. Zero characters also match, hence the unused
    // result.
    parseRange(text, length, *(~qi::standard::char_(')')), bytes);
    // A description the font rejects leaves the font as it was; the text is
    // consumed all the same, since it is no other value's.
    value.fromString(decoded(bytes));
    return true;
}

template <>
bool writeText<QFont>(QTextStream& stream, const QFont& value)
{
    // Written without quotes; a ')' inside the description would end it early for the reader.
    stream << value.toString();
    return streamOk(stream);
}

QTextStream& operator<<(QTextStream& stream, const QFont& font)
{
    stream << font.toString();
    return stream;
}

// ---- QFile -----------------------------------------------------------------

QTextStream& operator<<(QTextStream& stream, const QFile& file)
{
    // Only the name is written, unquoted; the file need not exist or be open.
    stream << file.fileName();
    return stream;
}

bool operator==(const QFile& a, const QFile& b)
{
    // Names are compared as given, without resolving paths: "a.txt" and "./a.txt" differ even
    // where they are the same file.
    return a.fileName() == b.fileName();
}
