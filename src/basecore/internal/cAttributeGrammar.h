#pragma once
// The grammar of attribute text (configuration files, parameter blocks and
// the attribute parts of graph files), over Boost Spirit Qi. Part of
// basecore's internal interface: flowcore's graph grammar embeds it and
// builds its own rules from the pieces below.
//
// A reader registers its buffer with cErrorPos, builds the skipper with
// AttributeParser::makeSkipper, resets a grammar over the node to fill and
// runs a phrase parse from the buffer's first character to its end. The
// grammar object is expensive to build; readers keep one per thread and
// nesting level and call reset() before every parse.

#include "basecore/internal/internalExport.h"
#include "basecore/cErrorPos.h"

#include <boost/phoenix/bind/bind_member_function.hpp>
#include <boost/phoenix/core.hpp>
#include <boost/phoenix/function.hpp>
#include <boost/phoenix/operator.hpp>
#include <boost/proto/deep_copy.hpp>
#include <boost/spirit/include/qi.hpp>

#include <QString>
#include <QVector>

#include <cmath>
#include <exception>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

class cObj;
class cObjType;

namespace AttributeParser {

namespace qi = boost::spirit::qi;

// White space, block comments and line comments ended by a line break,
// skipped in one call: a block comment runs up to the next "*/" and a line
// comment up to and including the next CR LF, CR or LF; an unterminated one
// is not skipped. White space is space, tab, LF, VT, FF and CR, whatever
// the locale says. Returns where the text goes on.
template <typename Iterator>
Iterator skipSpaceAndComments(Iterator it, const Iterator& last)
{
    while (it != last) {
        const char c = *it;
        // Tab, LF, VT, FF and CR are 9 to 13.
        if (c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t') {
            ++it;
            continue;
        }
        if (c != '/' || last - it < 2)
            break;
        if (it[1] == '*') {
            Iterator end = it + 2;
            while (end != last && !(*end == '*' && last - end >= 2 && end[1] == '/'))
                ++end;
            if (end == last)
                break;
            it = end + 2;
        } else if (it[1] == '/') {
            Iterator end = it + 2;
            while (end != last && *end != '\r' && *end != '\n')
                ++end;
            if (end == last)
                break;
            it = (*end == '\r' && last - end >= 2 && end[1] == '\n') ? end + 2 : end + 1;
        } else {
            break;
        }
    }
    return it;
}

struct SpaceAndComments : qi::primitive_parser<SpaceAndComments>
{
    template <typename Context, typename Iterator>
    struct attribute
    {
        typedef boost::spirit::unused_type type;
    };

    template <typename Iterator, typename Context, typename Skipper, typename Attribute>
    bool parse(Iterator& first, const Iterator& last, Context&, const Skipper&, Attribute&) const
    {
        const Iterator it = skipSpaceAndComments(first, last);
        if (it == first)
            return false;
        first = it;
        return true;
    }

    template <typename Context>
    qi::info what(Context&) const
    {
        return qi::info("white space");
    }
};

// The skipper every attribute reader passes.
typedef qi::rule<char*> AttributeSkipper;

inline void makeSkipper(AttributeSkipper& skipper)
{
    skipper = SpaceAndComments();
}

// A bare name: a letter or digit, then letters, digits, '_' and '#'. Keys
// of attribute text and names of graph sections are written alike.
inline auto nameToken()
{
    const qi::ascii::alnum_type alnum = qi::ascii::alnum_type();
    return boost::proto::deep_copy(alnum >> *(alnum | qi::char_('_') | qi::char_('#')));
}

// Names joined by '/': a bare key path, a station path.
inline auto pathToken()
{
    return boost::proto::deep_copy(nameToken() >> *(qi::char_('/') >> nameToken()));
}

// Calls Handler with the rule's label when an expectation inside one of
// the rules fails; Action says whether the failure then goes on outwards.
template <qi::error_handler_result Action, typename Handler, typename Rule>
void handleErrorsOf(Rule& rule, const char* label)
{
    boost::phoenix::function<Handler> handler;
    qi::on_error<Action>(rule, handler(qi::_1, qi::_2, qi::_3, qi::_4, label));
}

template <qi::error_handler_result Action, typename Handler, typename... Rules>
void handleErrors(const char* const (&labels)[sizeof...(Rules)], Rules&... rules)
{
    const char* const* label = labels;
    (void)std::initializer_list<int>{(handleErrorsOf<Action, Handler>(rules, *label++), 0)...};
}

// Deeper nesting of containers and metadata blocks than this is refused as
// a syntax error, so that hostile text cannot exhaust the stack.
enum { MaxNestingDepth = 256 };

// The commands of one read (#copy's copies, what #file and #include read)
// make at most this many values, containers and leaves, so that a document
// that multiplies itself through #copy cannot exhaust the process: a copy
// is refused before it is made, and what was made stays within a few ten
// megabytes. The values a document writes out are not counted: its text
// bounds them. The configurations of a whole installation copy a few
// hundred.
enum { MaxCommandValues = 100000 };

// How the bytes of a document are decoded: Latin-1, or UTF-8 for text that
// had a byte-order mark or characters beyond Latin-1.
enum TextEncoding { Latin1Text = 0, Utf8Text = 1 };

// Traces the message of a caught syntax error: label is the name of the
// rule that caught it, description Spirit's text of what was expected.
BASECORE_INTERNAL_EXPORT void reportSyntaxError(const char* errorPosition, const char* last,
                                       const std::string& description, const char* label);
// Traces the message for nesting beyond MaxNestingDepth at position.
BASECORE_INTERNAL_EXPORT void reportNestingError(const char* position, const char* last);
// Traces the message for a float32 literal outside the float range.
BASECORE_INTERNAL_EXPORT void reportFloat32Range();
// Adds " (line, column) in file <name>" for errorPosition, counted in the
// calling thread's innermost cErrorPos entry, to the error tracer's message
// being composed; an error at last is shown at the character before it.
// Other grammars compose their messages around it.
BASECORE_INTERNAL_EXPORT void writeErrorPosition(const char* errorPosition, const char* last);
// The same text, for messages composed elsewhere.
BASECORE_INTERNAL_EXPORT QString errorPositionText(const char* errorPosition, const char* last);

// The state and semantic actions of the grammar; not a template, so that
// every library that compiles the grammar shares one implementation.
class BASECORE_INTERNAL_EXPORT GrammarActions
{
public:
    // The literal forms the grammar recognises, each read by one value type.
    enum LiteralKind
    {
        Float32Kind,
        Float64Kind,
        UInt32Kind,
        SInt32Kind,
        BoolKind,
        StringKind,
        LiteralKindCount
    };

    GrammarActions();
    ~GrammarActions();

    // Prepares a parse that fills root in place, decoding text by encoding;
    // the commands of an enclosing document may have made values before.
    void reset(cObj* root, TextEncoding encoding = Latin1Text, qint64 valuesMadeBefore = 0);
    // Frees the nodes an unfinished parse built but never attached; the
    // tree under root keeps what was stored.
    void discardUnfinished();

    void setKey(const QString& key);
    // A key as it stands in the buffer, decoded by the document's encoding.
    void setKeyBytes(const char* key, int size);
    void storeEntry();
    void appendElement();
    void openContainer(char bracket);
    void closeContainer(char bracket);
    void openMetaData(char parenthesis);
    void closeMetaData(char parenthesis);
    // A literal of kind as it stands in the buffer.
    void makeLiteralValue(LiteralKind kind, const char* text, unsigned int length);
    void setTypedValue(cObj* node);
    void executeCommand(const std::string& name, const std::string& argument);
    // A command written as a statement: runs it, then drops what it left in
    // the value slot, which a statement never stores.
    void executeStatement(const std::string& name, const std::string& argument);

    // Open containers and metadata blocks.
    int getDepth() const { return m_keyStack.size(); }
    cObj* getCurrentValue() const { return currentValue; }
    TextEncoding getEncoding() const { return m_encoding; }
    // Values the commands have made so far, those made before included.
    qint64 getValueCount() const { return m_valueCount; }
    cObj* getRoot() const { return m_root; }

    // Holds the document's encoding as this thread's while a parse runs, so
    // that the value types' text readers decode strings by it.
    class BASECORE_INTERNAL_EXPORT ParseScope
    {
    public:
        explicit ParseScope(const GrammarActions& actions);
        ~ParseScope();
        ParseScope(const ParseScope&) = delete;
        ParseScope& operator=(const ParseScope&) = delete;

    private:
        TextEncoding m_previous;
    };

protected:
    cObj* currentValue;
    QString currentKey;
    QVector<cObj*> containerStack;
    QVector<QString> m_keyStack;
    cObj* currentContainer;
    bool ownsRoot;

private:
    GrammarActions(const GrammarActions&) = delete;
    GrammarActions& operator=(const GrammarActions&) = delete;

    // A node made by this parse that nothing owns yet.
    bool isFloating(const cObj* node) const;
    // Ends the parse with the message for more than MaxCommandValues made
    // by commands (the nodes already in the slot or on the stack are freed
    // by discardUnfinished).
    [[noreturn]] void refuseTooLarge();
    // Replaces the value slot, freeing a floating node that would be lost.
    void setValue(cObj* node);
    void freeIfFloating(cObj* node);

    // The value type of each literal kind, looked up again only when the
    // registry changes.
    const cObjType* literalType(LiteralKind kind);

    cObj* m_root;
    TextEncoding m_encoding;
    qint64 m_valueCount;
    const cObjType* m_literalTypes[LiteralKindCount];
    unsigned int m_literalGeneration;
    bool m_literalTypesKnown;
    // The void value, asked for on every entry.
    cObj* const m_void;

    // Keys repeat throughout a document: the decoded key of recent byte
    // sequences, so that a repeated key is shared instead of decoded and
    // allocated again. Direct-mapped, so that it stays small whatever the
    // text holds.
    struct KeySlot
    {
        std::string bytes;
        QString key;
    };
    enum { KeySlots = 1024 };
    std::vector<KeySlot> m_keys;
};

// Reads a whole document of maps, vectors, literals and typed values into
// the root given to actions.reset() (a leaf or an empty container), making
// the same calls as the grammar does, by hand and so much faster. Returns
// false at anything else (a command, metadata, a syntax error, a value
// beyond the limits) with what it built undone, what it traced dropped and
// actions reset: the grammar then reads the document, so that every message
// comes from there.
BASECORE_INTERNAL_EXPORT bool scanDocument(GrammarActions& actions, const char* first, const char* last);

// Thrown by the actions when a document builds too many values; the parse
// ends without the messages of the enclosing rules.
struct DocumentTooLarge : std::exception
{
    const char* what() const noexcept override { return "document too large"; }
};

// The typed-value reader: called right after "(", it makes a node of the
// type named by the enclosing rule's first local and lets the type's read
// operation consume its text form.
struct MyParser : qi::primitive_parser<MyParser>
{
    template <typename Context, typename Iterator>
    struct attribute
    {
        typedef cObj* type;
    };

    // Reads the value text; returns the node or null with message set.
    BASECORE_INTERNAL_EXPORT static cObj* readTyped(const std::string& typeName, const char* text,
                                                    unsigned int& count, std::string& message);

    template <typename Iterator, typename Context, typename Skipper, typename Attribute>
    bool parse(Iterator& first, const Iterator& last, Context& context, const Skipper& skipper,
               Attribute& attr) const
    {
        const std::string& typeName = boost::fusion::at_c<0>(context.locals);
        const unsigned int available = static_cast<unsigned int>(last - first);
        unsigned int count = available;
        std::string message;
        cObj* node = readTyped(typeName, first, count, message);
        if (!node)
            boost::throw_exception(qi::expectation_failure<Iterator>(first, last, qi::info(message)));
        // A reader (also one of a plug-in's types) that claims more than it
        // was given must not move the parse past the end of the buffer.
        first += count < available ? count : available;
        qi::skip_over(first, last, skipper);
        boost::spirit::traits::assign_to(node, attr);
        return true;
    }

    template <typename Context>
    qi::info what(Context&) const
    {
        return qi::info("typed value");
    }
};

// A float32 literal: a strict real number immediately followed by "f".
// A number that float cannot hold is an error, not a silent 0 or infinity.
struct Float32Literal : qi::primitive_parser<Float32Literal>
{
    template <typename Context, typename Iterator>
    struct attribute
    {
        typedef boost::spirit::unused_type type;
    };

    template <typename Iterator, typename Context, typename Skipper, typename Attribute>
    bool parse(Iterator& first, const Iterator& last, Context&, const Skipper&, Attribute&) const
    {
        Iterator it = first;
        double value = 0;
        static const qi::real_parser<double, qi::strict_real_policies<double>> strictReal;
        if (!qi::parse(it, last, strictReal >> qi::lit('f'), value))
            return false;
        const float narrowed = static_cast<float>(value);
        if ((std::isinf(narrowed) && !std::isinf(value)) || (narrowed == 0.0f && value != 0.0)) {
            reportFloat32Range();
            boost::throw_exception(qi::expectation_failure<Iterator>(
                first, last, qi::info("Error while parsing float32")));
        }
        first = it;
        return true;
    }

    template <typename Context>
    qi::info what(Context&) const
    {
        return qi::info("float32");
    }
};

// Refuses to open a level beyond MaxNestingDepth.
struct NestingGuard : qi::primitive_parser<NestingGuard>
{
    template <typename Context, typename Iterator>
    struct attribute
    {
        typedef boost::spirit::unused_type type;
    };

    explicit NestingGuard(const GrammarActions* actions) : m_actions(actions) {}

    template <typename Iterator, typename Context, typename Skipper, typename Attribute>
    bool parse(Iterator& first, const Iterator& last, Context&, const Skipper&, Attribute&) const
    {
        if (m_actions->getDepth() > MaxNestingDepth) {
            reportNestingError(first, last);
            boost::throw_exception(qi::expectation_failure<Iterator>(
                first, last, qi::info("nesting depth")));
        }
        return true;
    }

    template <typename Context>
    qi::info what(Context&) const
    {
        return qi::info("nesting depth");
    }

    const GrammarActions* m_actions;
};

} // namespace AttributeParser

// Called by the labelled rules on a caught syntax error; traces one message.
template <typename Iterator>
struct ErrorHandler
{
    typedef int result_type;

    int operator()(Iterator first, Iterator last, Iterator errorPosition,
                   const boost::spirit::info& what, const char* label) const
    {
        (void)first;
        std::ostringstream description;
        description << what;
        AttributeParser::reportSyntaxError(errorPosition, last, description.str(), label);
        return 3;
    }
};

template <typename Iterator, typename Skipper>
class AttributeGrammar
    : public boost::spirit::qi::grammar<Iterator, Skipper>,
      public AttributeParser::GrammarActions
{
public:
    explicit AttributeGrammar(cObj* root)
        : AttributeGrammar::base_type(start)
    {
        namespace qi = boost::spirit::qi;
        namespace phx = boost::phoenix;
        using qi::lit;
        using qi::char_;
        using qi::_1;
        using qi::_a;
        using qi::_b;
        typedef AttributeGrammar G;
        typedef qi::ascii::alnum_type Alnum;
        const Alnum alnum = Alnum();

        reset(root);

        const AttributeParser::NestingGuard guard(this);
        // A proto terminal, so that the typed-value reader can carry an action.
        const typename boost::proto::terminal<AttributeParser::MyParser>::type typedValue = {{}};

        mapRule = char_('{')[phx::bind(&G::openContainer, this, _1)] >> guard
            >> *(leftActionRule | mapEntryRule[phx::bind(&G::storeEntry, this)])
            > (char_('}')[phx::bind(&G::closeContainer, this, _1)] >> *lit(';'));

        vectorRule = char_('[')[phx::bind(&G::openContainer, this, _1)] >> guard
            >> -(elementRule[phx::bind(&G::appendElement, this)]
                 >> *(lit(',') >> elementRule[phx::bind(&G::appendElement, this)]))
            > (char_(']')[phx::bind(&G::closeContainer, this, _1)] >> *lit(';'));

        elementRule = valueRule | containerRule;

        quotedKeyRule = lit('"') >> qi::raw[+(char_ - '"')] >> lit('"');
        bareKeyRule = qi::raw[AttributeParser::pathToken()];
        keyRule = quotedKeyRule | bareKeyRule;

        mapEntryRule = keyRule[phx::bind(&G::setKeyRange, this, _1)] >> lit('=')
            > ((containerRule >> -metaDataRule)
               | (valueRule >> -metaDataRule > lit(';'))
               | rightActionRule);

        metaDataRule = lit("#metadata") >> char_('(')[phx::bind(&G::openMetaData, this, _1)] >> guard
            >> *(mapEntryRule[phx::bind(&G::storeEntry, this)])
            > char_(')')[phx::bind(&G::closeMetaData, this, _1)];

        valueRule = defValueRule | literalRule;

        defValueRule = qi::as_string[+(alnum | char_('_'))][_a = _1] >> lit('(')
            >> typedValue[phx::bind(&G::setTypedValue, this, _1)]
            > lit(')');

        literalRule = qi::raw[float32Rule[_a = Float32Kind]
                              | float64Rule[_a = Float64Kind]
                              | uint32Rule[_a = UInt32Kind]
                              | hexRule[_a = UInt32Kind]
                              | sint32Rule[_a = SInt32Kind]
                              | boolRule[_a = BoolKind]
                              | stringRule[_a = StringKind]]
            [phx::bind(&G::makeLiteralRange, this, _a, _1)];

        float32Rule = AttributeParser::Float32Literal();
        float64Rule = qi::omit[strictReal];
        uint32Rule = qi::omit[qi::uint_] >> (lit('u') | lit('U'));
        hexRule = lit("0x") >> qi::omit[qi::hex];
        sint32Rule = qi::omit[qi::int_];
        boolRule = lit("true") | lit("false");
        // The text between the quotes in one piece rather than char by char.
        stringRule = lit('"') >> qi::raw[*(char_ - char_("\"\r\n"))] > lit('"');
        stringRule.name("quoted text");

        containerRule = mapRule | vectorRule;

        rightActionRule = lit('#') >> qi::as_string[+alnum][_a = _1] > lit('(') > stringRule[_b = _1]
            > lit(')') > lit(';')[phx::bind(&G::executeCommandText, this, _a, _b, false)];
        leftActionRule = lit('#') >> qi::as_string[+alnum][_a = _1] > lit('(') > stringRule[_b = _1]
            > lit(')') > lit(';')[phx::bind(&G::executeCommandText, this, _a, _b, true)];

        start = containerRule;

        AttributeParser::handleErrors<qi::fail, ErrorHandler<Iterator>>(
            {"mapRule", "vectorRule", "mapEntryRule", "stringRule", "leftActionRule", "rightActionRule",
             "defValueRule"},
            mapRule, vectorRule, mapEntryRule, stringRule, leftActionRule, rightActionRule, defValueRule);
    }

    // Runs one phrase parse of [first, last) into the root given to reset().
    // A failed parse frees the nodes it left unattached.
    bool parse(Iterator first, Iterator last, const Skipper& skipper)
    {
        bool ok = false;
        const ParseScope scope(*this);
        if (AttributeParser::scanDocument(*this, first, last))
            return true;
        try {
            ok = boost::spirit::qi::phrase_parse(first, last, *this, skipper);
        } catch (const std::exception&) {
            // An error outside every labelled rule (or a throwing reader):
            // the parse fails like any other syntax error.
            ok = false;
        }
        if (!ok)
            discardUnfinished();
        return ok;
    }

private:

    typedef boost::iterator_range<Iterator> Range;

    void makeLiteralRange(LiteralKind kind, const Range& text)
    {
        makeLiteralValue(kind, text.begin(), static_cast<unsigned int>(text.end() - text.begin()));
    }

    void setKeyRange(const Range& key)
    {
        setKeyBytes(key.begin(), static_cast<int>(key.end() - key.begin()));
    }

    void executeCommandText(const std::string& name, const Range& argument, bool statement)
    {
        const std::string text(argument.begin(), argument.end());
        if (statement)
            executeStatement(name, text);
        else
            executeCommand(name, text);
    }

    typedef boost::spirit::qi::rule<Iterator, Skipper> PhraseRule;
    typedef boost::spirit::qi::rule<Iterator> TokenRule;

    PhraseRule mapRule;
    PhraseRule vectorRule;
    boost::spirit::qi::rule<Iterator, Range()> keyRule;
    PhraseRule mapEntryRule;
    PhraseRule valueRule;
    boost::spirit::qi::rule<Iterator, boost::spirit::qi::locals<std::string, cObj*>, Skipper> defValueRule;
    boost::spirit::qi::rule<Iterator, boost::spirit::qi::locals<LiteralKind>> literalRule;
    TokenRule uint32Rule;
    TokenRule sint32Rule;
    TokenRule boolRule;
    TokenRule hexRule;
    boost::spirit::qi::rule<Iterator, Range()> stringRule;
    TokenRule float32Rule;
    TokenRule float64Rule;
    PhraseRule containerRule;
    PhraseRule metaDataRule;
    boost::spirit::qi::rule<Iterator, boost::spirit::qi::locals<std::string, Range>, Skipper> rightActionRule;
    boost::spirit::qi::rule<Iterator, boost::spirit::qi::locals<std::string, Range>, Skipper> leftActionRule;
    PhraseRule start;
    boost::spirit::qi::real_parser<double, boost::spirit::qi::strict_real_policies<double>> strictReal;

    // Helpers of the rules above.
    PhraseRule elementRule;
    boost::spirit::qi::rule<Iterator, Range()> quotedKeyRule;
    boost::spirit::qi::rule<Iterator, Range()> bareKeyRule;
};
