#pragma once
// The grammar of graph files, over Boost Spirit Qi. It recognises the
// sections of a graph file and hands their fields to the actions, which
// build the graph as the text is read; the parameter blocks are read in
// place by the attribute grammar it embeds.
//
// The reader registers the text with cErrorPos, resets the grammar over the
// graph to fill and runs a phrase parse with AttributeParser's skipper.
// Building the grammar costs far more than a small file: readers keep one
// per thread and nesting level.

#include "file/GraphFileGrammarActions.h"
#include "basecore/internal/cAttributeGrammar.h"

#include "basecore/cMapObj.h"
#include "basecore/cTracer.h"

#include <boost/phoenix/bind/bind_member_function.hpp>
#include <boost/phoenix/core.hpp>
#include <boost/phoenix/function.hpp>
#include <boost/phoenix/operator.hpp>
#include <boost/spirit/include/qi.hpp>

#include <sstream>
#include <string>

namespace GraphFileParser {

namespace qi = boost::spirit::qi;

// A parameter block: an attribute map read by the embedded attribute grammar
// into a fresh map, once, where it stands. Fails quietly when no '{' is
// next; a block that does not read is a failure at its '{'.
template <typename Grammar>
struct ParameterBlock : qi::primitive_parser<ParameterBlock<Grammar>>
{
    template <typename Context, typename Iterator>
    struct attribute
    {
        typedef Block type;
    };

    explicit ParameterBlock(Grammar* grammar) : m_grammar(grammar) {}

    template <typename Iterator, typename Context, typename Skipper, typename Attribute>
    bool parse(Iterator& first, const Iterator& last, Context&, const Skipper& skipper, Attribute& attr) const
    {
        qi::skip_over(first, last, skipper);
        if (first == last || *first != '{')
            return false;
        Block block = m_grammar->readBlock(first, last, skipper);
        boost::spirit::traits::assign_to(block, attr);
        return true;
    }

    template <typename Context>
    qi::info what(Context&) const
    {
        return qi::info("parameter block");
    }

    Grammar* m_grammar;
};

// A quoted file name, taken exactly as it stands between the quotes: one or
// more printable ASCII characters but < > " ? |, or the letters ä Ä ö Ö ü Ü ß
// (their Latin-1 bytes, or their UTF-8 forms in a document read as UTF-8).
struct QuotedFileName : qi::primitive_parser<QuotedFileName>
{
    template <typename Context, typename Iterator>
    struct attribute
    {
        typedef std::string type;
    };

    explicit QuotedFileName(const GraphFileActions* actions) : m_actions(actions) {}

    static bool isPlain(unsigned char c)
    {
        return c >= 0x20 && c <= 0x7e && c != '<' && c != '>' && c != '"' && c != '?' && c != '|';
    }
    static bool isLetter(unsigned char c)
    {
        return c == 0xe4 || c == 0xc4 || c == 0xf6 || c == 0xd6 || c == 0xfc || c == 0xdc || c == 0xdf;
    }

    template <typename Iterator, typename Context, typename Skipper, typename Attribute>
    bool parse(Iterator& first, const Iterator& last, Context&, const Skipper& skipper, Attribute& attr) const
    {
        qi::skip_over(first, last, skipper);
        if (first == last || *first != '"')
            return false;
        const bool utf8 = m_actions->getEncoding() == AttributeParser::Utf8Text;
        Iterator it = first;
        ++it;
        const Iterator begin = it;
        while (it != last && *it != '"') {
            const unsigned char c = static_cast<unsigned char>(*it);
            if (isPlain(c)) {
                ++it;
            } else if (!utf8 && isLetter(c)) {
                ++it;
            } else if (utf8 && c == 0xc3 && last - it >= 2
                       && isLetter(static_cast<unsigned char>(static_cast<unsigned char>(it[1]) + 0x40))) {
                it += 2;
            } else {
                return false;
            }
        }
        if (it == last || it == begin)
            return false;
        boost::spirit::traits::assign_to(std::string(begin, it), attr);
        first = it + 1;
        return true;
    }

    template <typename Context>
    qi::info what(Context&) const
    {
        return qi::info("file name");
    }

    const GraphFileActions* m_actions;
};

// Opening one more graph level; refuses a level beyond MaxSectionDepth.
struct SectionDepthGuard : qi::primitive_parser<SectionDepthGuard>
{
    template <typename Context, typename Iterator>
    struct attribute
    {
        typedef boost::spirit::unused_type type;
    };

    template <typename Iterator, typename Context, typename Skipper, typename Attribute>
    bool parse(Iterator& first, const Iterator& last, Context&, const Skipper& skipper, Attribute&) const
    {
        qi::skip_over(first, last, skipper);
        GraphFileActions::checkSectionDepth(first, last);
        return true;
    }

    template <typename Context>
    qi::info what(Context&) const
    {
        return qi::info("nesting depth");
    }
};

// The heading of the messages of a section rule.
inline const char* sectionHeading(const char* rule)
{
    const std::string name(rule ? rule : "");
    if (name == "graphRule")
        return "Invalid cGraph definition. ";
    if (name == "graphFileRule")
        return "Invalid cGraphFile definition. ";
    if (name == "stationRule")
        return "Invalid cStation definition. ";
    if (name == "channelRule")
        return "Invalid cChannel definition. ";
    if (name == "inportRule")
        return "Invalid cInPort definition. ";
    if (name == "outportRule")
        return "Invalid cOutPort definition. ";
    return "Invalid definition. ";
}

} // namespace GraphFileParser

// Called by the section rules on a failed expectation inside them: traces one
// message with the section's heading, then the failure goes on outwards, so
// that every enclosing section reports it too.
template <typename Iterator>
struct ErrorHandler2
{
    typedef void result_type;

    void operator()(Iterator first, Iterator last, Iterator errorPosition, const boost::spirit::info& what,
                    const char* rule) const
    {
        (void)first;
        std::ostringstream description;
        description << what;
        const std::string text = description.str();
        QString message = QString::fromLatin1(GraphFileParser::sectionHeading(rule));
        if (what.tag == "literal-char")
            message += QStringLiteral("A ") + QString::fromLatin1(text.data(), int(text.size()))
                + QStringLiteral(" is expected at ");
        else
            message += QStringLiteral("Error found at ");
        message += AttributeParser::errorPositionText(errorPosition, last) + QLatin1Char('.');
        GraphFileParser::reportSyntaxError(message);
    }
};

template <typename Iterator, typename Skipper>
class GraphFileGrammar
    : public boost::spirit::qi::grammar<Iterator, Skipper>,
      public GraphFileParser::GraphFileActions
{
public:
    GraphFileGrammar()
        : GraphFileGrammar::base_type(startRule), attributeGrammar(nullptr)
    {
        namespace qi = boost::spirit::qi;
        namespace phx = boost::phoenix;
        using qi::lit;
        using qi::char_;
        using qi::_1;
        using qi::_a;
        using qi::_b;
        using qi::_c;
        using qi::_d;
        using qi::_e;
        typedef GraphFileGrammar G;

        const typename boost::proto::terminal<GraphFileParser::ParameterBlock<G>>::type block = {
            GraphFileParser::ParameterBlock<G>(this)};
        const typename boost::proto::terminal<GraphFileParser::QuotedFileName>::type fileName = {
            GraphFileParser::QuotedFileName(this)};
        const typename boost::proto::terminal<GraphFileParser::SectionDepthGuard>::type depthGuard = {{}};

        nameRule = qi::raw[AttributeParser::nameToken()];
        pathRule = qi::raw[AttributeParser::pathToken()];

        // Each keyword may follow the letter c, blanks and comments between.
        graphRule = (-lit('c') >> lit("Graph")) > lit('(') > depthGuard
            > ((nameRule[_a = _1] >> -block[_b = _1])[phx::bind(&G::graphAction, this, _a, _b)]
               >> *sectionRule)
            > lit(')')[phx::bind(&G::endAction, this)];

        graphFileRule = (-lit('c') >> lit("GraphFile")) > lit('(') > depthGuard
            > ((nameRule[_a = _1] > lit("filename") > lit('=') > (fileName[_b = _1] >> -block[_c = _1]))
                   [phx::bind(&G::graphFileAction, this, _a, _b, _c)]
               >> *sectionRule)
            > lit(')')[phx::bind(&G::endAction, this)];

        stationRule = (-lit('c') >> lit("Station")) > lit('(') > pathRule[_a = _1]
            > (pathRule[_b = _1] >> -block[_c = _1])
            > lit(')')[phx::bind(&G::stationAction, this, _a, _b, _c)];

        channelRule = (-lit('c') >> lit("Channel")) > lit('(') > pathRule[_a = _1] > lit('.')
            > nameRule[_b = _1] > lit("->") > pathRule[_c = _1] > lit('.')
            > (nameRule[_d = _1] >> -block[_e = _1])
            > lit(')')[phx::bind(&G::channelAction, this, _a, _b, _c, _d, _e)];

        // In the optional inner part a path without its '.' fails quietly,
        // so that the short form with only the outside name is read.
        inportRule = (-lit('c') >> lit("InPort")) > lit('(')
            > -((pathRule[_a = _1] >> lit('.')) > nameRule[_b = _1] > lit("->"))
            > (nameRule[_c = _1] >> -block[_d = _1])
            > lit(')')[phx::bind(&G::portAction, this, _a, _b, _c, false, _d)];

        outportRule = (-lit('c') >> lit("OutPort"))
            > (lit('(') >> (-((pathRule[_a = _1] >> lit('.')) > nameRule[_b = _1] > lit("->"))
                            > (nameRule[_c = _1] >> -block[_d = _1])))
            > lit(')')[phx::bind(&G::portAction, this, _a, _b, _c, true, _d)];

        // GraphFile before Graph: "Graph" is the start of "GraphFile". An
        // expression holds the rules by reference; a rule assigned from a
        // rule would copy it, without the handlers installed below, so the
        // start rule is an alias.
        sectionRule = stationRule | channelRule | graphFileRule | graphRule | inportRule | outportRule;

        startRule = graphRule.alias();

        nameRule.name("name");
        pathRule.name("path");

        AttributeParser::handleErrors<qi::rethrow, ErrorHandler2<Iterator>>(
            {"graphRule", "graphFileRule", "stationRule", "channelRule", "inportRule", "outportRule"}, graphRule,
            graphFileRule, stationRule, channelRule, inportRule, outportRule);
    }

    // Reads the parameter block at first (a '{') into a fresh map and moves
    // first past it; a block that does not read throws the failure at its
    // start, after the attribute grammar's own message.
    template <typename Skipper2>
    GraphFileParser::Block readBlock(Iterator& first, const Iterator& last, const Skipper2& skipper)
    {
        GraphFileParser::Block map(new cMapObj());
        attributeGrammar.reset(map.get(), getEncoding(), getBlockValues());
        const AttributeParser::GrammarActions::ParseScope scope(attributeGrammar);
        const Iterator start = first;
        Iterator it = first;
        bool ok = false;
        try {
            const boost::spirit::qi::grammar<Iterator, Skipper>& grammar = attributeGrammar;
            boost::spirit::unused_type context;
            boost::spirit::unused_type attribute;
            ok = grammar.parse(it, last, context, skipper, attribute);
        } catch (const boost::spirit::qi::expectation_failure<Iterator>&) {
            ok = false;
        } catch (...) {
            attributeGrammar.discardUnfinished();
            attributeGrammar.reset(nullptr);
            throw;
        }
        if (!ok) {
            attributeGrammar.discardUnfinished();
            attributeGrammar.reset(nullptr);
            boost::throw_exception(boost::spirit::qi::expectation_failure<Iterator>(
                start, last, boost::spirit::qi::info("parameter block")));
        }
        const qint64 values = attributeGrammar.getValueCount();
        attributeGrammar.reset(nullptr);
        setBlockValues(values);
        first = it;
        return map;
    }

private:
    typedef boost::spirit::qi::rule<Iterator, std::string()> TextRule;
    typedef GraphFileParser::Block Block;

    AttributeGrammar<Iterator, Skipper> attributeGrammar;
    TextRule nameRule;
    TextRule pathRule;
    boost::spirit::qi::rule<Iterator, boost::spirit::qi::locals<std::string, Block>, Skipper> graphRule;
    boost::spirit::qi::rule<Iterator, boost::spirit::qi::locals<std::string, std::string, Block>, Skipper>
        graphFileRule;
    boost::spirit::qi::rule<Iterator,
                            boost::spirit::qi::locals<std::string, std::string, std::string, std::string, Block>,
                            Skipper>
        channelRule;
    boost::spirit::qi::rule<Iterator, boost::spirit::qi::locals<std::string, std::string, Block>, Skipper>
        stationRule;
    boost::spirit::qi::rule<Iterator, boost::spirit::qi::locals<std::string, std::string, std::string, Block>,
                            Skipper>
        inportRule;
    boost::spirit::qi::rule<Iterator, boost::spirit::qi::locals<std::string, std::string, std::string, Block>,
                            Skipper>
        outportRule;
    boost::spirit::qi::rule<Iterator, Skipper> sectionRule;
    boost::spirit::qi::rule<Iterator, Skipper> startRule;
};
