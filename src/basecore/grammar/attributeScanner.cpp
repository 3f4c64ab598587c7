// The attribute grammar's common path by hand: maps, vectors, keys,
// literals, typed values, white space and comments. It calls the grammar's
// actions exactly where the grammar's rules do; whatever it does not know
// it leaves to the grammar.

#include "basecore/internal/cAttributeGrammar.h"
#include "basecore/cObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cTracer.h"
#include "basecore/cVectorObj.h"
#include "basecore/internal/tracerHold.h"
#include "obj/objBuild.h"

#include <boost/spirit/include/qi.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace AttributeParser {

namespace {

namespace qi = boost::spirit::qi;

typedef GrammarActions::LiteralKind LiteralKind;

// Character classes of the bytes, ASCII only: bytes above 127 are in none.
enum { Digit = 1, Letter = 2, NameMark = 4, SkipStart = 8 };

struct CharClasses
{
    unsigned char of[256] = {};
    constexpr CharClasses()
    {
        for (int c = '0'; c <= '9'; ++c)
            of[c] = Digit;
        for (int c = 'a'; c <= 'z'; ++c)
            of[c] = Letter;
        for (int c = 'A'; c <= 'Z'; ++c)
            of[c] = Letter;
        of[int('_')] = NameMark;
        // Where white space or a comment may start.
        for (char c : {' ', '\t', '\n', '\v', '\f', '\r', '/'})
            of[static_cast<unsigned char>(c)] = SkipStart;
    }
};

constexpr CharClasses s_classes;

inline unsigned classOf(char c)
{
    return s_classes.of[static_cast<unsigned char>(c)];
}

inline bool isAlnum(char c)
{
    return classOf(c) & (Digit | Letter);
}

inline bool isDigit(char c)
{
    return classOf(c) & Digit;
}

// A letter, a digit or '_': the characters of a type's name.
inline bool isTypeNameChar(char c)
{
    return classOf(c) & (Digit | Letter | NameMark);
}

// Raised where the scanner gives the document up.
struct GiveUp
{
};

class Scanner
{
public:
    // pathsAtRootToGrammar: the root is watched and the scan fills a stand-in.
    Scanner(GrammarActions& actions, const char* last, bool pathsAtRootToGrammar)
        : m_actions(actions), m_last(last), m_pathsAtRootToGrammar(pathsAtRootToGrammar)
    {
    }

    const char* document(const char* it)
    {
        it = skip(it);
        if (it == m_last)
            throw GiveUp();
        if (*it == '{')
            return map(it);
        if (*it == '[')
            return vector(it);
        throw GiveUp();
    }

private:
    const char* skip(const char* it) const
    {
        // Most tokens follow each other directly.
        if (it == m_last || !(classOf(*it) & SkipStart))
            return it;
        return skipSpaceAndComments(it, m_last);
    }

    // The next character after white space, or NUL at the end.
    char peek(const char*& it) const
    {
        it = skip(it);
        return it == m_last ? '\0' : *it;
    }

    void open(char bracket)
    {
        m_actions.openContainer(bracket);
        if (m_actions.getDepth() > MaxNestingDepth)
            throw GiveUp();
    }

    // The closing bracket and the semicolons a container may carry.
    const char* close(const char* it, char bracket)
    {
        m_actions.closeContainer(bracket);
        ++it;
        for (const char* next = it; peek(next) == ';'; next = it)
            it = next + 1;
        return it;
    }

    const char* map(const char* it)
    {
        open('{');
        ++it;
        for (;;) {
            const char c = peek(it);
            if (c == '}')
                return close(it, '}');
            it = key(it, c);
            if (peek(it) != '=')
                throw GiveUp();
            ++it;
            const char v = peek(it);
            if (v == '{' || v == '[') {
                it = v == '{' ? map(it) : vector(it);
                // Metadata or a command may follow: the grammar's business.
                const char* next = it;
                if (peek(next) == '#')
                    throw GiveUp();
            } else {
                it = value(it, v);
                if (peek(it) != ';')
                    throw GiveUp();
                ++it;
            }
            m_actions.storeEntry();
        }
    }

    const char* vector(const char* it)
    {
        open('[');
        ++it;
        if (peek(it) == ']')
            return close(it, ']');
        for (;;) {
            it = element(it);
            m_actions.appendElement();
            const char c = peek(it);
            if (c == ']')
                return close(it, ']');
            if (c != ',')
                throw GiveUp();
            ++it;
            peek(it);
        }
    }

    const char* element(const char* it)
    {
        const char c = it == m_last ? '\0' : *it;
        if (c == '{')
            return map(it);
        if (c == '[')
            return vector(it);
        return value(it, c);
    }

    // A quoted key (any bytes but the quote, at least one) or names joined
    // by '/'; a name is a letter or digit, then letters, digits, '_', '#'.
    const char* key(const char* it, char c)
    {
        const char* end;
        if (c == '"') {
            const char* begin = it + 1;
            end = static_cast<const char*>(std::memchr(begin, '"', std::size_t(m_last - begin)));
            if (!end || end == begin)
                throw GiveUp();
            m_actions.setKeyBytes(begin, int(end - begin));
            return end + 1;
        }
        if (!isAlnum(c))
            throw GiveUp();
        end = name(it);
        if (m_last - end >= 2 && *end == '/' && isAlnum(end[1])) {
            // The root's watchers see the map of a path go in before its
            // entries do, which a stand-in handed over whole cannot show.
            if (m_pathsAtRootToGrammar && m_actions.getDepth() == 1)
                throw GiveUp();
            do
                end = name(end + 1);
            while (m_last - end >= 2 && *end == '/' && isAlnum(end[1]));
        }
        m_actions.setKeyBytes(it, int(end - it));
        return end;
    }

    const char* name(const char* it) const
    {
        ++it;
        while (it != m_last && (isTypeNameChar(*it) || *it == '#'))
            ++it;
        return it;
    }

    // A value at it (white space skipped): a typed value "name(text)" or a
    // literal.
    const char* value(const char* it, char c)
    {
        if (isTypeNameChar(c)) {
            const char* end = it + 1;
            while (end != m_last && isTypeNameChar(*end))
                ++end;
            const char* next = end;
            char n = peek(next);
            if (n == '(') {
                m_typeName.assign(it, std::size_t(end - it));
                return typed(next + 1);
            }
            if (isTypeNameChar(n)) {
                // The type's name may have white space between its
                // characters, as the grammar skips it there.
                m_typeName.assign(it, std::size_t(end - it));
                do {
                    m_typeName += n;
                    ++next;
                    n = peek(next);
                } while (isTypeNameChar(n));
                if (n == '(')
                    return typed(next + 1);
            }
        }
        return literal(it, c);
    }

    const char* typed(const char* text)
    {
        const unsigned int available = static_cast<unsigned int>(m_last - text);
        unsigned int count = available;
        std::string message;
        cObj* node = MyParser::readTyped(m_typeName, text, count, message);
        if (!node)
            throw GiveUp();
        m_actions.setTypedValue(node);
        const char* it = text + (count < available ? count : available);
        if (peek(it) != ')')
            throw GiveUp();
        return it + 1;
    }

    const char* literal(const char* it, char c)
    {
        LiteralKind kind;
        const char* end = it;
        if (c == '"') {
            end = it + 1;
            while (end != m_last && *end != '"' && *end != '\r' && *end != '\n')
                ++end;
            if (end == m_last || *end != '"')
                throw GiveUp();
            ++end;
            kind = GrammarActions::StringKind;
        } else if ((isDigit(c) || ((c == '-' || c == '+') && m_last - it >= 2 && isDigit(it[1])))
                   && plainInteger(it, end)) {
            kind = GrammarActions::SInt32Kind;
        } else {
            kind = number(it, c, end);
        }
        m_actions.makeLiteralValue(kind, it, static_cast<unsigned int>(end - it));
        return end;
    }

    // Decimal digits that no other number form goes on from: a sint32,
    // ending at end. False when another form may apply.
    bool plainInteger(const char* it, const char*& end) const
    {
        const bool negative = *it == '-';
        const char* p = (*it == '-' || *it == '+') ? it + 1 : it;
        const qint64 limit = qint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
        qint64 number = 0;
        bool fits = true;
        for (; p != m_last && isDigit(*p); ++p) {
            number = number * 10 + (*p - '0');
            if (number > limit) {
                fits = false;
                number = limit;
            }
        }
        if (p != m_last && (*p == '.' || *p == 'e' || *p == 'E' || *p == 'u' || *p == 'U' || *p == 'x'))
            return false;
        // A sint32 that does not fit is no literal at all.
        if (!fits)
            throw GiveUp();
        end = p;
        return true;
    }

    // The other literal forms, tried in the grammar's order.
    LiteralKind number(const char* it, char c, const char*& end) const
    {
        // Only the real forms' "nan" and "inf" start with a letter.
        const bool mayBeNumber = !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')
            || c == 'n' || c == 'N' || c == 'i' || c == 'I';
        if (mayBeNumber) {
            static const qi::real_parser<double, qi::strict_real_policies<double>> strictReal;
            const char* p = it;
            double value = 0;
            if (qi::parse(p, m_last, strictReal >> qi::lit('f'), value)) {
                const float narrowed = static_cast<float>(value);
                if ((std::isinf(narrowed) && !std::isinf(value)) || (narrowed == 0.0f && value != 0.0))
                    throw GiveUp();
                end = p;
                return GrammarActions::Float32Kind;
            }
            p = it;
            if (qi::parse(p, m_last, strictReal)) {
                end = p;
                return GrammarActions::Float64Kind;
            }
            p = it;
            if (qi::parse(p, m_last, qi::uint_ >> (qi::lit('u') | qi::lit('U')))) {
                end = p;
                return GrammarActions::UInt32Kind;
            }
            p = it;
            if (qi::parse(p, m_last, qi::lit("0x") >> qi::hex)) {
                end = p;
                return GrammarActions::UInt32Kind;
            }
            p = it;
            if (qi::parse(p, m_last, qi::int_)) {
                end = p;
                return GrammarActions::SInt32Kind;
            }
        }
        const std::size_t left = std::size_t(m_last - it);
        if (left >= 4 && std::memcmp(it, "true", 4) == 0) {
            end = it + 4;
            return GrammarActions::BoolKind;
        }
        if (left >= 5 && std::memcmp(it, "false", 5) == 0) {
            end = it + 5;
            return GrammarActions::BoolKind;
        }
        throw GiveUp();
    }

    GrammarActions& m_actions;
    const char* const m_last;
    const bool m_pathsAtRootToGrammar;
    std::string m_typeName;
};

} // namespace

bool scanDocument(GrammarActions& actions, const char* first, const char* last)
{
    cObj* root = actions.getRoot();
    // What the scanner adds it can take back only from a container that
    // held nothing.
    if (!root || !root->isContainer() || root->getNumEntries() != 0)
        return false;
    // A command or metadata block (a '#' that does not go on a name) would
    // end the scan there and the document would be read twice: such a
    // document goes to the grammar at once. A '#' in a string or comment
    // costs the same, no more.
    for (const char* p = first; p != last; ++p) {
        p = static_cast<const char*>(std::memchr(p, '#', std::size_t(last - p)));
        if (!p)
            break;
        if (p == first || !(isTypeNameChar(p[-1]) || p[-1] == '#'))
            return false;
    }
    const TextEncoding encoding = actions.getEncoding();
    const qint64 valuesBefore = actions.getValueCount();
    // A root somebody may watch is not filled until the scan stands: a scan
    // that gives up would show its watchers entries that come and go before
    // the grammar's own. The scan fills a container of the root's kind that
    // nobody can have connected to, and the root takes its entries with the
    // signals of any insertion.
    std::unique_ptr<cObj> scratch;
    cObj* target = root;
    if (!cObjBuild::isUnwatched(*root)) {
        scratch.reset(root->isVector() ? static_cast<cObj*>(new cVectorObj()) : static_cast<cObj*>(new cMapObj()));
        cObjBuild::setUnwatched(*scratch, true);
        target = scratch.get();
        actions.reset(target, encoding, valuesBefore);
    }
    bool ok = false;
    {
        // What the values say while they are built is heard only if the
        // document is read here: else the grammar builds them again.
        cTracer::HoldScope hold;
        try {
            Scanner(actions, last, scratch != nullptr).document(first);
            hold.release();
            ok = true;
        } catch (const GiveUp&) {
        } catch (const std::exception&) {
        }
    }
    if (!ok)
        actions.discardUnfinished();
    const qint64 valuesAfter = ok ? actions.getValueCount() : valuesBefore;
    if (ok && scratch)
        cObjBuild::moveEntries(*scratch, *root);
    else if (!ok && !scratch)
        root->clear();
    actions.reset(root, encoding, valuesAfter);
    return ok;
}

} // namespace AttributeParser
