/*
 * Splits a play list line into a name and an optional range with Boost.Spirit rules that grammar()
 * builds on first use. parseSequenceLine() tries a quoted name first, then a plain one, and after
 * a plain name tries a frame range before a time range. Absent ends count as 0, the two ends are
 * put in ascending order, and seconds become nanoseconds. The caller's entry is assigned only once
 * a name has matched, so a false result leaves it as it was.
 */
#include "sequenceLineGrammar.h"

#include "rateMath.h"

#include "flowcore/cDataflowTime.h"

#include <boost/fusion/include/vector.hpp>
#include <boost/optional.hpp>
#include <boost/spirit/include/qi.hpp>

#include <algorithm>
#include <string>

namespace mediacore {
namespace {

namespace qi = boost::spirit::qi;
namespace wide = boost::spirit::standard_wide;

using Iterator = std::wstring::const_iterator;
using Skipper = wide::space_type;
using FrameValues = boost::fusion::vector<boost::optional<long long>, boost::optional<long long>>;
using TimeValues = boost::fusion::vector<boost::optional<double>, boost::optional<double>>;

// The rules refer to each other by reference, so nameChar must live as long as the rules built on
// it, and a Grammar must not be copied.
struct Grammar
{
    Grammar()
    {
        // Printable ASCII but the characters a file name cannot hold, and
        // the German letters.
        nameChar = (wide::char_(L' ', L'~') - wide::char_(L"\"<>?|")) | wide::char_(L"\u00e4\u00f6\u00fc\u00c4\u00d6\u00dc\u00df");
        quoted = qi::lit(L'"') >> +nameChar >> qi::lit(L'"');
        // Blanks inside a name and at its end belong to it.
        name = qi::lexeme[+nameChar];
        frameRange = qi::lit(L'|') >> -qi::long_long >> qi::lit(L':') >> -qi::long_long;
        timeRange = qi::lit(L'|') >> -(qi::double_ >> qi::lit(L's')) >> qi::lit(L':') >> -(qi::double_ >> qi::lit(L's'));
    }

    qi::rule<Iterator, wchar_t()> nameChar;
    qi::rule<Iterator, std::wstring()> quoted;
    qi::rule<Iterator, std::wstring(), Skipper> name;
    qi::rule<Iterator, FrameValues(), Skipper> frameRange;
    qi::rule<Iterator, TimeValues(), Skipper> timeRange;
};

const Grammar& grammar()
{
    // Built once: a grammar costs far more to build than a line to parse.
    static const Grammar s_grammar;
    return s_grammar;
}

cRange<qint64> ordered(qint64 i_a, qint64 i_b)
{
    return cRange<qint64>(std::min(i_a, i_b), std::max(i_a, i_b));
}

qint64 secondsToNs(const boost::optional<double>& i_seconds)
{
    return i_seconds ? saturatingCast<qint64>(*i_seconds * cDataflowTime::Seconds::toNano) : 0;
}

} // namespace

bool parseSequenceLine(const QString& i_line, SequenceLine& o_entry)
{
    const Grammar& g = grammar();
    const std::wstring text = i_line.toStdWString();
    std::wstring name;
    Iterator first = text.begin();
    const Iterator last = text.end();
    // A quoted name is read without skipping: the quote opens the line.
    if (qi::parse(first, last, g.quoted, name)) {
        o_entry = SequenceLine();
        o_entry.name = QString::fromStdWString(name);
        return true;
    }
    // A line with an unclosed quote also comes here and fails, as a plain name cannot hold a
    // quote.
    first = text.begin();
    if (!qi::phrase_parse(first, last, g.name, wide::space, name))
        return false;
    o_entry = SequenceLine();
    o_entry.name = QString::fromStdWString(name);
    const Iterator rangeStart = first;
    FrameValues frames;
    if (qi::phrase_parse(first, last, g.frameRange, wide::space, frames)) {
        o_entry.range = ordered(boost::fusion::at_c<0>(frames).value_or(0), boost::fusion::at_c<1>(frames).value_or(0));
        return true;
    }
    // "|1.5s:3s" fails as frames at the '.', so the time rule starts again at the '|'. The result
    // is 1500000000 to 3000000000 with the unit "s".
    first = rangeStart;
    TimeValues times;
    if (qi::phrase_parse(first, last, g.timeRange, wide::space, times)) {
        o_entry.range = ordered(secondsToNs(boost::fusion::at_c<0>(times)), secondsToNs(boost::fusion::at_c<1>(times)));
        o_entry.unit = QStringLiteral("s");
    }
    return true;
}

} // namespace mediacore
