// The hand-written scanner of attribute text against the grammar alone:
// every document builds the same tree, says the same and fails at the same
// place whichever path reads it.

#include "grammarTestSupport.h"

#include "basecore/internal/cAttributeGrammar.h"
#include "basecore/cErrorPos.h"
#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cObj.h"
#include "basecore/cVectorObj.h"
#include "obj/objBuild.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTextStream>

#include <cstdlib>
#include <memory>
#include <random>

#include <gtest/gtest.h>

using grammartest::TraceCapture;

namespace {

typedef AttributeParser::AttributeSkipper Skipper;
typedef AttributeGrammar<char*, Skipper> Grammar;

// Everything one read leaves behind that can be compared. sameOutcome() wants all four members
// equal; the UTF-8 test compares the first three.
struct Outcome
{
    bool ok = false;
    QString tree;
    QStringList messages;
    QStringList rootSignals; // what a receiver on the root sees, in order
};

// Trees are compared through the text that write() makes of them, so a difference that write()
// does not show goes unnoticed here.
QString dump(const cObj& node)
{
    QString text;
    QTextStream stream(&text);
    node.write(stream);
    stream.flush();
    return text;
}

// What read(root) makes of an empty root of type Root (a map unless
// said): result, tree, messages and the root's signals.
template <typename Root = cMapObj, typename Read>
Outcome outcomeOf(Read read)
{
    Outcome outcome;
    TraceCapture errors;
    Root root;
    // The watcher has to be connected before read() runs, or the signals of the read itself would
    // be missed. The list is shared with the receiver and copied once the read is over.
    const std::shared_ptr<QStringList> rootSignals = grammartest::watchRoot(root);
    // The callback gets the still empty root and decides which path fills it. The messages are
    // collected after dump(), so anything reported while the tree is written counts as well.
    outcome.ok = read(root);
    outcome.tree = dump(root);
    outcome.messages = errors.messages();
    outcome.rootSignals = *rootSignals;
    return outcome;
}

// What the reader makes of the text: the scanner where it can, the
// grammar where it cannot.
template <typename Root = cMapObj>
Outcome readByReader(const QByteArray& text)
{
    // With the size: the QByteArray overload stops at the first NUL.
    const QString characters = QString::fromLatin1(text.constData(), text.size());
    return outcomeOf<Root>([&](cObj& root) { return root.readString(characters); });
}

// What the grammar alone makes of it, run as the reader runs it.
bool parseByGrammar(QByteArray bytes, cObj& root,
                    AttributeParser::TextEncoding encoding = AttributeParser::Latin1Text)
{
    // The parser works on char*, and data() on this by-value copy detaches it from the caller's
    // array. Parsing moves first forward through the buffer while last stays at its end.
    char* first = bytes.data();
    char* const last = first + bytes.size();
    Skipper skipper;
    AttributeParser::makeSkipper(skipper);
    Grammar grammar(&root);
    grammar.reset(&root, encoding);
    // Tells the error messages where the text begins and what it is called. The entry has to come
    // off again whatever happens, and the catch below keeps a parser exception from jumping over
    // the pop.
    cErrorPos::instance().push(cErrorPos::Entry(first, QStringLiteral("Unknown file")));
    bool ok = false;
    {
        const AttributeParser::GrammarActions::ParseScope scope(grammar);
        try {
            const boost::spirit::qi::grammar<char*, Skipper>& rules = grammar;
            boost::spirit::unused_type context;
            boost::spirit::unused_type attribute;
            // The rules are called directly, so white space and comments ahead of the container
            // are skipped by hand first.
            boost::spirit::qi::skip_over(first, last, skipper);
            // Success means that a container was read, not that the text was used up: first is not
            // compared with last, and a row in s_rows does carry trailing text behind its closing
            // brace.
            ok = rules.parse(first, last, context, skipper, attribute);
        } catch (const std::exception&) {
            // An exception out of the parser counts as a failed read like any other and takes the
            // same way through the clean-up.
            ok = false;
        }
        // A failed parse can leave containers half built; they are dropped while the parse scope
        // is still open.
        if (!ok)
            grammar.discardUnfinished();
    }
    cErrorPos::instance().pop();
    grammar.reset(nullptr);
    return ok;
}

template <typename Root = cMapObj>
Outcome readByGrammar(const QByteArray& text)
{
    return outcomeOf<Root>([&](cObj& root) { return parseByGrammar(text, root); });
}

// Inside the templates of this file the type parameter Root hides this enum; scannerTakes() is no
// template and means the enum.
enum Root { Watched, Unwatched };

// Whether the scanner reads the whole text itself, into a root somebody may
// watch or into one the reader made for itself.
bool scannerTakes(const QByteArray& text, Root kind = Watched)
{
    TraceCapture errors;
    cMapObj root;
    // The flag is set before scanning because the scanner's choice depends on it: a path key at
    // the root is taken in an unwatched root and left to the grammar in a watched one.
    cObjBuild::setUnwatched(root, kind == Unwatched);
    QByteArray bytes = text;
    Grammar grammar(&root);
    grammar.reset(&root);
    // The first data() call detaches bytes from text. The later calls then return the same buffer,
    // so the error position and the scanner refer to one and the same memory.
    cErrorPos::instance().push(cErrorPos::Entry(bytes.data(), QStringLiteral("Unknown file")));
    bool taken = false;
    {
        const AttributeParser::GrammarActions::ParseScope scope(grammar);
        // Calls the scanner alone, without the fallback to the grammar, so false means that it
        // gave the text up and not that the text is wrong.
        taken = AttributeParser::scanDocument(grammar, bytes.data(), bytes.data() + bytes.size());
    }
    cErrorPos::instance().pop();
    grammar.reset(nullptr);
    // What it gave up it has taken back.
    if (!taken) {
        // Whatever the scanner had entered before giving up must be gone again, or the grammar,
        // which then reads from the start, would add to a root already partly filled.
        EXPECT_EQ(root.getNumEntries(), 0u);
    }
    return taken;
}

template <typename Root = cMapObj>
bool sameOutcome(const QByteArray& text)
{
    const Outcome reader = readByReader<Root>(text);
    const Outcome grammar = readByGrammar<Root>(text);
    EXPECT_EQ(reader.ok, grammar.ok);
    EXPECT_EQ(reader.tree, grammar.tree);
    EXPECT_EQ(reader.messages, grammar.messages);
    // A scan that gives up must leave nothing a receiver could have seen.
    EXPECT_EQ(reader.rootSignals, grammar.rootSignals);
    // EXPECT_EQ reports a difference but returns nothing, so the comparison is repeated for
    // callers that count differences or stop at the first one.
    return reader.ok == grammar.ok && reader.tree == grammar.tree && reader.messages == grammar.messages
        && reader.rootSignals == grammar.rootSignals;
}

// For tests that go on after a difference and need no result.
template <typename Root = cMapObj>
void expectSameOutcome(const QByteArray& text)
{
    sameOutcome<Root>(text);
}

// ScannedUnlessWatched: a path key at the root, whose map a watched root
// must show going in before its entries.
enum Path { Scanned, ScannedUnlessWatched, ByGrammar, Either };

// One document and the path expected to read it. Either means that the outcomes must agree but the
// choice of path is left open.
struct Row
{
    const char* name;
    const char* text;
    Path path;
};

// Number limits are listed from both sides: 2147483647 and -2147483648 are scanned, 99999999999
// and -2147483649 go to the grammar, and 99999999999.5 is scanned again because its fraction makes
// it a floating-point number. A text with an error is expected on the grammar's side, so that the
// grammar words the message. A new row has to state its path.
const Row s_rows[] = {
    {"every literal form",
     "{a=1; b=-2; c=+3; d=1.5; e=1.5f; f=2e-3; g=1e5f; h=7u; i=8U; j=0x1F; k=0x0; l=true; m=false;"
     " n=\"text\"; o=\"\"; p=inf; q=nan; r=-inf; s=.5; t=2147483647; u=-2147483648; v=4294967295u;"
     " w=0xffffffff; x=007; y=1.; z=-0.0f; }",
     Scanned},
    {"nesting", "{ a = { b = { c = [1, [2, 3], {x=1;}, []]; }; }; d = []; e = {}; f = [[[]]]; }", Scanned},
    {"key forms", "{ a/b/c = 1; a/b/d = 2; \"quoted key\" = 3; \"a/b\" = 4; k#1 = 4; k_2 = 5; 9 = 6; }",
     ScannedUnlessWatched},
    {"repeated keys", "{ a = {x=1;}; a = {y=2;}; b = 1; b = 2; b = \"s\"; c = [1]; c = [2]; }", Scanned},
    {"comments and odd white space",
     "\r\n\t{\t// line\r\n a /* c */ = /* c */ 1 /**/ ;\f\v b=[ 1 ,/*x*/2 ]; // cr only\r c\n=\n3\n;"
     " d = {}; ; ; }; ; trailing text",
     Scanned},
    {"typed forms", "{ a = sint32(5); b = s int32 (6); c = float64(2.5 ); d = uint8(7); e = [sint16(-3)]; }", Scanned},
    {"vector root", "[1, 2.5, \"x\", {a=1;}]", Scanned},
    {"latin-1 bytes", "{ \"k\xe9y\" = \"v\xe4lue\"; }", Scanned},
    {"hash inside names", "{ k#1 = 1; a/b#/c## = 2; \"q#\" = 3; }", ScannedUnlessWatched},
    {"path keys below the root", "{ m = { a/b = 1; a/c = 2; }; v = [{ x/y = 3; }]; }", Scanned},
    {"command statement", "{ #nosuchcommand(\"x\"); a = 1; }", ByGrammar},
    {"command value", "{ a = #nosuchcommand(\"x\"); b = 2; }", ByGrammar},
    {"metadata after a value", "{ a = 1 #metadata( u = \"m\"; ); b = 2; }", ByGrammar},
    {"metadata after a container", "{ a = {b=1;} #metadata(u=1;) c = 3; }", ByGrammar},
    {"missing semicolon", "{ a = 1 }", ByGrammar},
    {"missing value", "{ a = ; }", ByGrammar},
    {"unterminated string", "{ a = \"open; }\n b = 1; }", ByGrammar},
    {"sint32 too large", "{ a = 99999999999; }", ByGrammar},
    {"sint32 too small", "{ a = -2147483649; }", ByGrammar},
    {"large number with a fraction", "{ a = 99999999999.5; }", Scanned},
    {"float32 too large", "{ a = 1e39f; }", ByGrammar},
    {"float32 too small", "{ a = 1e-50f; }", ByGrammar},
    {"typed value the type refuses", "{ a = sint8(300); }", ByGrammar},
    {"unknown type", "{ a = nosuchtype(1); }", ByGrammar},
    {"typed value without closing parenthesis", "{ a = sint32(5; }", ByGrammar},
    {"hex beyond 32 bits", "{ a = 0x123456789; }", ByGrammar},
    {"number with float suffix only", "{ a = 5f; }", ByGrammar},
    {"signed unsigned", "{ a = -5u; }", ByGrammar},
    {"bare word", "{ a = word; }", ByGrammar},
    {"trailing comma", "[1,]", ByGrammar},
    {"missing element", "[1 2]", ByGrammar},
    {"empty quoted key", "{ \"\" = 1; }", ByGrammar},
    {"missing key", "{ = 1; }", ByGrammar},
    {"key ending in a slash", "{ a/ = 1; }", ByGrammar},
    {"unterminated map", "{ a = 1; ", ByGrammar},
    {"unterminated comment", "{ a = 1; /* open }", ByGrammar},
    {"no container", "x", ByGrammar},
    {"empty text", "", ByGrammar},
    {"only comments", "// nothing\n/* here */", ByGrammar},
    {"exponent without digits", "{ a = 1.5e; b = 1e; }", Either},
    {"error deep inside", "{ a = { b = [1, {c = 2;}, {d = ;}]; }; }", ByGrammar},
    {"bytes beyond ascii in a key", "{ k\xe9 = 1; }", ByGrammar},
};

TEST(AttributeScannerTest, DocumentsReadAsTheGrammarReadsThem)
{
    for (const Row& row : s_rows) {
        SCOPED_TRACE(row.name);
        const QByteArray text(row.text);
        expectSameOutcome(text);
        if (row.path != Either) {
            // Together the two lines tell the kinds apart: Scanned is taken by both roots,
            // ScannedUnlessWatched by the unwatched one only, ByGrammar by neither.
            EXPECT_EQ(scannerTakes(text, Watched), row.path == Scanned);
            EXPECT_EQ(scannerTakes(text, Unwatched), row.path != ByGrammar);
        }
    }
}

TEST(AttributeScannerTest, AVectorRootSeesWhatTheGrammarShowsIt)
{
    // Mixes whole and broken vectors with maps, which do not fit a vector root; only agreement
    // between the two paths is asked for, not success.
    const char* texts[] = {"[1, [2, 3], {a = 1;}]", "[1, 2 3]", "[1, {a = ;}]", "[1, #nosuchcommand(\"x\")]",
                           "{ a = 1; }", "{ a = 1 }"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        expectSameOutcome<cVectorObj>(QByteArray(text));
    }
}

TEST(AttributeScannerTest, NestingBeyondTheLimitIsLeftToTheGrammar)
{
    const int depths[] = {AttributeParser::MaxNestingDepth, AttributeParser::MaxNestingDepth + 1,
                          AttributeParser::MaxNestingDepth + 5};
    for (int depth : depths) {
        SCOPED_TRACE(depth);
        // A depth of 3 would give [[[]]]. At exactly MaxNestingDepth the scanner still takes the
        // text; one level more and it must hand over, with the same outcome either way.
        const QByteArray text = QByteArray(depth, '[') + QByteArray(depth, ']');
        expectSameOutcome(text);
        EXPECT_EQ(scannerTakes(text), depth <= AttributeParser::MaxNestingDepth);
    }
}

TEST(AttributeScannerTest, EveryTruncationFailsWhereTheGrammarFails)
{
    const QByteArray text("{ a = 1; b = [1.5f, \"s\", {c = true;}]; d/e = sint32(3); /* c */ f = 0x1F;"
                          " // x\n g = 2u; \"h\" = -4.5e2; }");
    // The key d/e is a path at the root, so the full text is scanned for an unwatched root and
    // given up for a watched one. Both facts are fixed here before the truncations start.
    ASSERT_TRUE(scannerTakes(text, Unwatched));
    EXPECT_FALSE(scannerTakes(text, Watched));
    // Runs from the empty text up to and including the whole one, so the cut falls once inside
    // every token, comment and string and once between all of them.
    for (int size = 0; size <= text.size(); ++size) {
        SCOPED_TRACE(size);
        expectSameOutcome(text.left(size));
    }
}

// Random documents (the same ones on every run) from the language's forms,
// half of them with one character dropped or one token put in somewhere.
class RandomDocument
{
public:
    explicit RandomDocument(unsigned int seed) : m_random(seed) {}

    QByteArray next()
    {
        QByteArray text = space() + (pick(2) ? map(0) : vector(0)) + space();
        if (pick(2)) {
            // The position may equal the size, which is past the last character. Nothing can be
            // removed there, so that case falls through to an insertion, which then appends.
            const int at = int(pick(unsigned(text.size()) + 1));
            if (pick(2) && at < text.size())
                text.remove(at, 1);
            else
                text.insert(at, token());
        }
        return text;
    }

private:
    // Gives 0 to n - 1; n must not be zero. The fixed seed and the plain modulo make the sequence
    // repeat from run to run.
    unsigned int pick(unsigned int n) { return unsigned(m_random() % n); }

    QByteArray space()
    {
        const char* const spaces[] = {"", "", " ", "\n", "\t", "/*c*/", "//c\n", " \r\n "};
        // The number passed to pick() has to match the length of the list, here and in key() and
        // literal(). Listing the empty string twice makes it twice as likely.
        return spaces[pick(8)];
    }

    QByteArray token()
    {
        const char* const tokens[] = {"{", "}", "[", "]", "=", ";", ",", " ", "a", "\"", "1", "(", ")", ".",
                                      "e", "f", "u", "x", "#", "/", "*", "-", "_"};
        return tokens[pick(sizeof tokens / sizeof *tokens)];
    }

    QByteArray key()
    {
        const char* const keys[] = {"a", "b", "a/b", "k#1", "\"q k\"", "x_1", "9", "a/b/c"};
        return keys[pick(8)];
    }

    QByteArray literal()
    {
        const char* const literals[] = {"1", "-2", "+3", "1.5", "2.5f", "1e3", "-4.5e-2", "7u", "0x1F", "true",
                                        "false", "inf", "\"s\"", "\"\"", "sint32(5)", "uint8( 7)",
                                        "float64(2.5)", "s int32(6)", "2147483647", "0"};
        return literals[pick(20)];
    }

    QByteArray value(int depth)
    {
        // Numbers 0 to 3 give a literal, 4 a map and 5 a vector. From depth 3 on only literals are
        // left, which ends the recursion: the containers get depths 0 to 3, so at most four lie
        // inside each other.
        const unsigned int kind = depth < 3 ? pick(6) : 0;
        if (kind == 4)
            return map(depth + 1);
        if (kind == 5)
            return vector(depth + 1);
        return literal();
    }

    QByteArray map(int depth)
    {
        QByteArray text = "{";
        for (unsigned int n = pick(4); n > 0; --n) {
            text += space() + key() + space() + "=" + space();
            const QByteArray v = value(depth);
            text += v + space();
            // A literal needs its semicolon, while after a map or vector it is optional and is
            // written half of the time. The test on the first character works because value() puts
            // no space in front.
            if (!(v.startsWith('{') || v.startsWith('[')) || pick(2))
                text += ";";
        }
        return text + space() + "}";
    }

    QByteArray vector(int depth)
    {
        QByteArray text = "[";
        for (unsigned int n = pick(4), i = 0; i < n; ++i)
            text += (i ? "," : "") + space() + value(depth) + space();
        return text + "]";
    }

    std::mt19937 m_random;
};

TEST(AttributeScannerTest, RandomDocumentsReadAsTheGrammarReadsThem)
{
    RandomDocument documents(20261221);
    int taken = 0;
    for (int n = 0; n < 2000; ++n) {
        const QByteArray text = documents.next();
        SCOPED_TRACE(text.toStdString());
        expectSameOutcome(text);
        // Counted for a watched root, so documents with a path key at the root add to the
        // grammar's share. The two limits below fail the test if a change makes one path handle
        // nearly everything, since the comparison would then prove little.
        taken += scannerTakes(text) ? 1 : 0;
    }
    // Both paths must have had their share.
    EXPECT_GT(taken, 500);
    EXPECT_LT(taken, 1900);
}

TEST(AttributeScannerTest, KnownBreakingInputsReadAsTheGrammarReadsThem)
{
    const QDir folder(QStringLiteral(ORV_BASECORE_FUZZ_REGRESSIONS));
    const QStringList files = folder.entryList(QStringList() << QStringLiteral("attr_string--*"), QDir::Files);
    // An empty or missing folder skips the test instead of passing it, so the gap shows in the
    // report.
    if (files.isEmpty())
        GTEST_SKIP() << "no known breaking inputs in " << folder.path().toStdString();
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The raw bytes go in with their size, so a NUL inside a file does not cut the text short.
        expectSameOutcome(file.readAll());
    }
}

// Small documents over every literal form, key form and separator; each
// is read as written and then with every byte dropped, replaced and added.
const char* const s_seeds[] = {
    "{a=1;b=-2147483648;c=+2147483647;}",
    "{a=0x0;b=0xFFFFFFFF;c=0x00000000000000001;d=4294967295u;e=0U;}",
    "{a=1.5e+3;b=-.5;c=5.;d=1E-3f;e=3.4e38f;f=inf;g=-nan;h=infinity;}",
    "{\"k y\"=\"v\";a/b/c=\"\";k#=[];_x=1;}",
    "[true,false,\"s\",[],{},[[1]],{a={};}]",
    "{a=sint32(-5);b=float32( 2.5 );c=uint8(255);d=s in/**/t16(1);}",
    "/*c*/{ a // l\r\n = 1 ; } ;;",
    "{a=\"\xe9\xff\x80\";\"\xe4\"=1;}",
    "[1,2u,0x1,1.0f,1e0]",
};

// The bytes put in and changed to: every delimiter, the start of each
// literal form, white space and comment marks, a byte beyond ASCII, NUL.
const char s_damage[] = {'{', '}', '[', ']', '=', ';', ',', '"', '/', '*', '#', '(', ')', '.', '-', '+', 'e',
                         'f', 'u', 'x', 'n', 'i', '0', '9', 'a', '_', ' ', '\n', '\r', '\xe9', '\0'};

template <typename Root = cMapObj>
bool sameAfterEveryDamage(const QByteArray& text)
{
    // The undamaged text comes first. For the 19 bytes of [1,2u,0x1,1.0f,1e0] there follow 19
    // removals, 31 insertions at each of 20 places, which is 620, and 575 replacements: 31 times
    // 19, less the 14 where the byte is already there. That makes 1215 forms.
    std::vector<QByteArray> forms{text};
    // Goes one past the last byte, where only the insertion applies.
    for (int at = 0; at <= text.size(); ++at) {
        if (at < text.size())
            forms.push_back(QByteArray(text).remove(at, 1));
        for (const char byte : s_damage) {
            forms.push_back(QByteArray(text).insert(at, byte));
            if (at < text.size() && text[at] != byte) {
                QByteArray changed(text);
                changed[at] = byte;
                forms.push_back(changed);
            }
        }
    }
    for (const QByteArray& form : forms) {
        // Leaves the marks of the language readable in the report, while NUL and bytes beyond
        // ASCII show up as %00 or %E9.
        SCOPED_TRACE(form.toPercentEncoding(" {}[]=;,\"/*#()._-+").toStdString());
        // The first difference says it all.
        if (!sameOutcome<Root>(form))
            return false;
    }
    return true;
}

TEST(AttributeScannerTest, EveryDamagedSmallDocumentReadsAsTheGrammarReadsIt)
{
    for (const char* seed : s_seeds) {
        SCOPED_TRACE(seed);
        EXPECT_TRUE(sameAfterEveryDamage(QByteArray(seed)));
    }
}

TEST(AttributeScannerTest, RootsOfEveryKindReadAsTheGrammarReadsThem)
{
    // Neither root kind in the value nodes is a container, and some texts are broken; each root is
    // only asked to end up the same by both paths, whatever that result is.
    const char* const texts[] = {"{a=1;b=[2];}", "[1,{a=2;}]", "{a=1;b=;}", "[1,2", "{}", "[]", "x"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(sameOutcome<cVectorObj>(QByteArray(text)));
        EXPECT_TRUE(sameOutcome<cDataValObj<int>>(QByteArray(text)));
        EXPECT_TRUE(sameOutcome<cDataValObj<QString>>(QByteArray(text)));
    }
}

// Documents over a wider choice of forms than RandomDocument, with up to
// three damages each: for long runs under the sanitizers, set
// ORV_SCANNER_FUZZ_ROUNDS (documents per seed) and ORV_SCANNER_FUZZ_SEEDS.
class WideDocument
{
public:
    explicit WideDocument(unsigned int seed) : m_random(seed) {}

    QByteArray next()
    {
        QByteArray text = space() + (pick(3) ? map(0) : vector(0)) + space();
        // Up to three damages, each on the result of the one before. The check for an empty text
        // is needed because removals can use it up and pick(0) would divide by zero.
        for (unsigned int n = pick(4); n > 0 && !text.isEmpty(); --n) {
            const int at = int(pick(unsigned(text.size())));
            switch (pick(3)) {
            case 0:
                text.remove(at, 1);
                break;
            case 1:
                // Any byte value may come up, NUL and those beyond ASCII included.
                text[at] = char(pick(256));
                break;
            default:
                text.insert(at, s_damage[pick(sizeof s_damage)]);
                break;
            }
        }
        return text;
    }

private:
    unsigned int pick(unsigned int n) { return unsigned(m_random() % n); }

    QByteArray space()
    {
        const char* const spaces[] = {"", "", "", " ", "\n", "\t\v\f", "/**/", "/*\n*/", "//\r", "//c\r\n", " \r "};
        // The length is worked out from the array here and in key() and literal(), so entries can
        // be added without touching a number.
        return spaces[pick(sizeof spaces / sizeof *spaces)];
    }

    QByteArray key()
    {
        // Not every key is a good one: the empty quoted key and the one ending in a slash are
        // forms that s_rows expects the scanner to leave to the grammar.
        const char* const keys[] = {"a", "Z9", "a/b", "a/b/c", "k#", "k##1", "\"\"", "\"a b\"", "\"=;\"", "x_", "0",
                                    "\"\xe9\"", "a//b", "a/", "_a"};
        return keys[pick(sizeof keys / sizeof *keys)];
    }

    QByteArray literal()
    {
        // Many entries stand on both sides of a limit, such as 2147483647 and 2147483648,
        // 4294967295u and 4294967296u, or sint8(-128) and sint8(128). Others stop in the middle,
        // such as 0x, 1e+ and sint32(1 without its parenthesis.
        const char* const literals[] = {
            "0", "-0", "+0", "007", "2147483647", "2147483648", "-2147483648", "-2147483649", "+2147483648",
            "4294967295u", "4294967296u", "-1u", "0u", "1U", "0x", "0x0", "0xfF", "0xFFFFFFFF", "0x100000000",
            "0x0000000000000000001", "0X1", "1.", ".5", "-.5", "+.5", ".", "1e", "1e+", "1e-5", "1E5", "1.5e308",
            "1e309", "1e-400", "1.0f", "1f", "3.4e38f", "3.5e38f", "1e-45f", "1e-46f", "-0.0f", "inf", "-inf",
            "+inf", "INF", "infinity", "nan", "-nan", "NaN", "nanf", "inff", "true", "false", "True", "truee",
            "\"\"", "\"s\"", "\"a\\\"", "\"\xe9\xff\"", "\"#\"", "\"//\"", "\"/*\"", "sint32(1)", "sint32(x)",
            "sint8(-128)", "sint8(128)", "uint8(0x10)", "uint16(65536)", "float32(1e39)", "float64(1.5)",
            "bool(true)", "string(\"x\")", "s int32 ( 5 )", "nosuch(1)", "sint32(", "sint32(1", "_(1)", "1(2)"};
        return literals[pick(sizeof literals / sizeof *literals)];
    }

    QByteArray value(int depth)
    {
        // Five of seven picks are literals, one is a map and one a vector. From depth 4 on only
        // literals come, so at most five containers lie inside each other.
        const unsigned int kind = depth < 4 ? pick(7) : 0;
        if (kind == 5)
            return map(depth + 1);
        if (kind == 6)
            return vector(depth + 1);
        return literal();
    }

    QByteArray map(int depth)
    {
        QByteArray text = "{";
        for (unsigned int n = pick(5); n > 0; --n) {
            text += space() + key() + space() + "=" + space();
            const QByteArray v = value(depth);
            text += v + space();
            if (!(v.startsWith('{') || v.startsWith('[')) || pick(3) == 0)
                text += ";" + space();
        }
        // One map in four brings its own semicolon along, so two in a row can occur inside an
        // outer map and one can stand behind the root.
        return text + "}" + (pick(4) ? "" : ";");
    }

    QByteArray vector(int depth)
    {
        QByteArray text = "[";
        for (unsigned int n = pick(5), i = 0; i < n; ++i)
            text += (i ? "," : "") + space() + value(depth) + space();
        return text + "]";
    }

    std::mt19937 m_random;
};

int fromEnvironment(const char* name, int fallback)
{
    // Unset and empty both give the fallback. Text that does not start with a number reads as 0,
    // since atoi() reports no error.
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

TEST(AttributeScannerTest, WideRandomDocumentsReadAsTheGrammarReadsThem)
{
    const int rounds = fromEnvironment("ORV_SCANNER_FUZZ_ROUNDS", 1500);
    const int seeds = fromEnvironment("ORV_SCANNER_FUZZ_SEEDS", 1);
    const int firstSeed = fromEnvironment("ORV_SCANNER_FUZZ_FIRST_SEED", 7);
    int differences = 0;
    int taken = 0;
    int documents = 0;
    // Both loops stop after five differing documents, so a broken scanner does not flood the
    // report during a long run.
    for (int seed = firstSeed; seed < firstSeed + seeds && differences < 5; ++seed) {
        WideDocument generator(static_cast<unsigned int>(seed));
        for (int n = 0; n < rounds && differences < 5; ++n) {
            const QByteArray text = generator.next();
            SCOPED_TRACE(text.toPercentEncoding(" {}[]=;,\"/*#()._-+").toStdString());
            if (!sameOutcome(text))
                ++differences;
            taken += scannerTakes(text) ? 1 : 0;
            ++documents;
        }
    }
    // Both paths must have had their share.
    EXPECT_GT(taken, documents / 10);
    EXPECT_LT(taken, documents - documents / 10);
}

TEST(AttributeScannerTest, Utf8DocumentsReadAsTheGrammarReadsThem)
{
    // Characters beyond Latin-1 make the reader decode the whole text as
    // UTF-8, keys, strings and typed values alike.
    const char* const texts[] = {"{\"k\xe2\x82\xac\"=\"\xe2\x82\xac\";a=string(\"\xc3\xa9\xe2\x82\xac\");}",
                                 "[\"\xe2\x82\xac\", \"\xc3\xa9\", 1]", "{a=\"\xe2\x82\xac\"; b=;}",
                                 "{a=\"\xe2\x82\xac\nb\";}", "{k\xe2\x82\xac=1;}"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const QByteArray bytes(text);
        // readByReader() decodes its bytes as Latin-1, so it cannot be used here. The reader gets
        // the decoded characters, while the grammar gets the UTF-8 bytes together with the
        // encoding they are in.
        const Outcome reader =
            outcomeOf([&](cObj& root) { return root.readString(QString::fromUtf8(bytes)); });
        const Outcome grammar =
            outcomeOf([&](cObj& root) { return parseByGrammar(bytes, root, AttributeParser::Utf8Text); });
        EXPECT_EQ(reader.ok, grammar.ok);
        EXPECT_EQ(reader.tree, grammar.tree);
        EXPECT_EQ(reader.messages, grammar.messages);
    }
}

} // namespace
