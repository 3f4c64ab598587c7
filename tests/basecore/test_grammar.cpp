// The attribute grammar: what text builds which tree, and what it refuses.

#include "grammarTestSupport.h"

#include "basecore/cAttrCmd.h"
#include "basecore/internal/cAttributeGrammar.h"
#include "basecore/cErrorPos.h"
#include "basecore/cMapObj.h"
#include "basecore/cObj.h"
#include "basecore/cObjIter.h"
#include "basecore/cObjType.h"
#include "basecore/cVectorObj.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

using grammartest::TraceCapture;
using grammartest::typeOf;

namespace {

// Shared base of the grammar tests. A test reads a text into root, looks at the resulting tree by
// path and compares the messages in errors. The messages add up over several reads, which is why
// loops clear them before each row.
class GrammarTest : public ::testing::Test
{
protected:
    bool read(const QString& text) { return root.readString(text); }
    // A path that does not exist yields an object whose isValid() is false, so tests call methods
    // on the result without a null check.
    cObj* at(const QString& path) { return root.getSubObject(path); }

    cMapObj root;
    TraceCapture errors;
};

TEST_F(GrammarTest, BareLiteralsTakeTheirTypeFromTheirForm)
{
    // The suffix and the prefix decide the type: f makes a float32, u or U a uint32, and a
    // hexadecimal number is a uint32 without any suffix. A decimal point or an exponent alone
    // gives a float64.
    ASSERT_TRUE(read("{a=1.5f; b=1.5; c=2e3; d=7; e=7u; E=7U; f=0x1F; n=-7; g=true; k=false; h=\"\";}"));
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join("\n").toStdString();

    struct Row { const char* key; const char* type; };
    const Row rows[] = {
        {"a", "float32"}, {"b", "float64"}, {"c", "float64"}, {"d", "sint32"}, {"e", "uint32"},
        {"E", "uint32"}, {"f", "uint32"}, {"n", "sint32"}, {"g", "bool"}, {"k", "bool"}, {"h", "QString"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(typeOf(at(row.key)), QString(row.type)) << row.key;

    float a = 0;
    double c = 0;
    int n = 0;
    unsigned int f = 0;
    bool g = false;
    // Starts out non-empty, so that the empty result shows that the value was really read.
    QString h = "x";
    EXPECT_TRUE(grammartest::valueOf(at("a"), a));
    EXPECT_FLOAT_EQ(a, 1.5f);
    EXPECT_TRUE(grammartest::valueOf(at("c"), c));
    EXPECT_DOUBLE_EQ(c, 2000.0);
    EXPECT_TRUE(grammartest::valueOf(at("n"), n));
    EXPECT_EQ(n, -7);
    EXPECT_TRUE(grammartest::valueOf(at("f"), f));
    EXPECT_EQ(f, 31u);
    EXPECT_TRUE(grammartest::valueOf(at("g"), g));
    EXPECT_TRUE(g);
    EXPECT_TRUE(grammartest::valueOf(at("h"), h));
    EXPECT_TRUE(h.isEmpty());
}

TEST_F(GrammarTest, MalformedTextFailsWithAMessage)
{
    struct Row { const char* name; const char* text; };
    // Each row breaks one rule. The suffix u may be a capital, but f, 0x and true may not, and
    // 4294967296 is one more than the largest 32-bit value.
    const Row rows[] = {
        {"float32 suffix in capitals", "{x = 1.5F;}"},
        {"hex prefix in capitals", "{x = 0X1F;}"},
        {"bool in capitals", "{x = True;}"},
        {"trailing comma in a vector", "[1, 2, ]"},
        {"uint32 beyond 32 bits", "{x = 4294967296u;}"},
        {"bare key with leading underscore", "{_a = 1;}"},
        {"empty quoted key", "{\"\" = 1;}"},
        {"missing semicolon", "{a = 1 b = 2;}"},
        {"unclosed map", "{a = 1;"},
        {"line break inside a quoted text", "{a = \"x\ny\";}"},
    };
    for (const Row& row : rows) {
        // A new node for each row keeps one text from influencing the next.
        cMapObj node;
        errors.clear();
        EXPECT_FALSE(node.readString(row.text)) << row.name;
        // A false result alone is not enough here: empty text also reads as false, but without a
        // message.
        EXPECT_FALSE(errors.messages().isEmpty()) << row.name;
    }
}

namespace {
// Has no content; its typeid is what the test type is registered under.
struct OverreachingValue {};
} // namespace

// A value reader that claims more characters than it was handed must not
// carry the parse past the end of the text: the read fails as unclosed.
TEST_F(GrammarTest, ReaderClaimingTooMuchStopsAtTheEndOfTheText)
{
    // Looking up an unknown name still yields a type object, so the name has to be compared. The
    // registration outlives the test, and this check keeps a repeated run in the same process from
    // inserting the type again.
    if (cObjType::findType(QStringLiteral("overreach"))->getName() != QLatin1String("overreach")) {
        auto* type = new cObjType(QStringLiteral("overreach"), [](cObjType& created) {
            created.setCreateFunction([] { return static_cast<cObj*>(new cMapObj); });
            created.setReadFunction([](cObj&, const char*, unsigned int& count) {
                // Claims 1048576 characters more and reports success, while the whole text has 26.
                // The grammar therefore has to check the count against the end of the text itself.
                count += 1u << 20;
                return true;
            });
        });
        cObjType::insert(type, &typeid(OverreachingValue));
    }
    cMapObj node;
    errors.clear();
    EXPECT_FALSE(node.readString(QStringLiteral("{a = overreach(1); b = 2;}")));
    EXPECT_FALSE(errors.messages().isEmpty());
}

TEST_F(GrammarTest, Float32OutsideFloatRangeIsAnError)
{
    struct Row { const char* name; const char* text; bool ok; };
    // The largest float is about 3.4e38 and the smallest above zero about 1.4e-45. A number that
    // is not zero must not turn into zero, whereas a written 0.0f is accepted; without the suffix,
    // 1e39 is an ordinary float64.
    const Row rows[] = {
        {"overflow", "{x = 1e39f;}", false},
        {"underflow to zero", "{x = 1e-50f;}", false},
        {"largest float", "{x = 3.4e38f;}", true},
        {"explicit zero", "{x = 0.0f;}", true},
        {"same number as float64", "{x = 1e39;}", true},
    };
    for (const Row& row : rows) {
        cMapObj node;
        errors.clear();
        EXPECT_EQ(node.readString(row.text), row.ok) << row.name;
        if (!row.ok) {
            ASSERT_FALSE(errors.messages().isEmpty()) << row.name;
            EXPECT_EQ(errors.messages().first(), QString("Error while parsing float32")) << row.name;
            // The entry whose value was refused must not be left behind in the map.
            EXPECT_EQ(node.getNumEntries(), 0u) << row.name;
        }
    }
}

TEST_F(GrammarTest, RepeatedKeysAssignInPlaceAndMergeContainers)
{
    // The metadata of the first node survives only when the later value is
    // assigned into it rather than replacing it.
    ASSERT_TRUE(read("{a = 1 #metadata(unit = \"mm\";); b = 0; a = 2; m = {x = 1;}; m = {y = 2;};}"));
    int a = 0;
    EXPECT_TRUE(grammartest::valueOf(at("a"), a));
    EXPECT_EQ(a, 2);
    EXPECT_TRUE(at("a")->getMetaData("unit")->isValid());
    EXPECT_TRUE(at("m/x")->isValid());
    EXPECT_TRUE(at("m/y")->isValid());
    QStringList keys;
    for (cObjIter it(&root); it; ++it)
        keys << it.keyAsString();
    // A repeated key adds no second entry: five assignments leave three keys.
    EXPECT_EQ(keys, QStringList({"a", "b", "m"}));
}

TEST_F(GrammarTest, KeyPathsNestAndQuotedKeysAllowAnyText)
{
    // A slash in a bare key creates the map a with the entry b. The characters _ and # are fine
    // inside a bare key, but a key that begins with one of them has to be quoted.
    ASSERT_TRUE(read("{a/b = 1; \"_x y\" = 2; a_b = 3; a#b = 4; \"#comment\" = 5;}"));
    EXPECT_TRUE(at("a")->isMap());
    EXPECT_EQ(typeOf(at("a/b")), QString("sint32"));
    EXPECT_TRUE(at("_x y")->isValid());
    EXPECT_TRUE(at("a_b")->isValid());
    EXPECT_TRUE(at("a#b")->isValid());
    EXPECT_TRUE(at("#comment")->isValid());
}

TEST_F(GrammarTest, VectorsAppendInTextOrder)
{
    cVectorObj vector;
    // The first element shows that a map may carry its own semicolon before the comma. Nested
    // vectors stay elements of their own, so the count is 4 and not 5.
    ASSERT_TRUE(vector.readString("[ {a = 1;};, 2, [1], [2, 3] ]"));
    ASSERT_EQ(vector.getNumEntries(), 4u);
    EXPECT_TRUE(vector.getSubObject(0u)->isMap());
    EXPECT_EQ(typeOf(vector.getSubObject(1u)), QString("sint32"));
    EXPECT_TRUE(vector.getSubObject(2u)->isVector());
    EXPECT_EQ(vector.getSubObject(3u)->getNumEntries(), 2u);
}

TEST_F(GrammarTest, EmptyOrCommentOnlyTextReadsAsFalseWithoutMessage)
{
    struct Row { const char* name; const char* text; bool ok; };
    // A false result without a message means that no container was found at the start, which is
    // different from a syntax error. Once a container has been read, the text behind it is
    // ignored, so no row may contain b.
    const Row rows[] = {
        {"empty", "", false},
        {"white space", " \t\r\n ", false},
        {"line comment", "// nothing here\n", false},
        {"block comment", "/* nothing */", false},
        {"not a container", "a = 1;", false},
        {"empty map", "{}", true},
        {"empty vector", "[]", true},
        {"text after the container", "{ a = 1; } { b = 2; }", true},
        {"final line comment without line break", "{ a = 1; } // end", true},
    };
    for (const Row& row : rows) {
        cMapObj node;
        errors.clear();
        EXPECT_EQ(node.readString(row.text), row.ok) << row.name;
        EXPECT_TRUE(errors.messages().isEmpty()) << row.name;
        EXPECT_FALSE(node.getSubObject("b")->isValid()) << row.name;
    }
}

TEST_F(GrammarTest, CommentsAndBlanksAreSkippedBetweenElements)
{
    // Blanks are skipped even inside a type name, so "sint 32(2 )" reads as sint32(2).
    ASSERT_TRUE(read("/* head */ { // line\n a /* k */ = /* v */ 1 ; b = sint 32(2 ) ;\r\n }"));
    int a = 0, b = 0;
    EXPECT_TRUE(grammartest::valueOf(at("a"), a));
    EXPECT_TRUE(grammartest::valueOf(at("b"), b));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST_F(GrammarTest, TypedValueErrorsNameTheType)
{
    struct Row { const char* name; const char* text; const char* first; };
    const Row rows[] = {
        {"unknown type", "{x = nosuch(1);}", "nosuch is an unknown attribute."},
        {"type without reader", "{x = cMapObj();}", "Error while parsing cMapObj"},
        {"missing parenthesis", "{x = sint32(5;}", "\")\""},
    };
    for (const Row& row : rows) {
        cMapObj node;
        errors.clear();
        EXPECT_FALSE(node.readString(row.text)) << row.name;
        // The value, the map entry and the map around it each report once. This has to be an
        // ASSERT, because the lines below index the three messages.
        ASSERT_EQ(errors.messages().size(), 3) << row.name << ": " << errors.messages().join("|").toStdString();
        // The innermost message comes first. For the missing parenthesis it is just the expected
        // token in its quotation marks.
        EXPECT_EQ(errors.messages().at(0), QString(row.first)) << row.name;
        EXPECT_TRUE(errors.messages().at(1).startsWith("Invalid map entry: ")) << row.name;
        EXPECT_TRUE(errors.messages().at(2).startsWith("Invalid map: Error at  (")) << row.name;
    }
}

TEST_F(GrammarTest, MetadataAttachesToThePrecedingValue)
{
    // The metadata belongs to the value before it, and the entry c needs no semicolon between its
    // metadata and the next key. The quoted key "#comment" is the one getComment() returns.
    ASSERT_TRUE(read("{ c = { x = 1; } #metadata( \"#comment\" = \"a map\"; ) v = 5 #metadata( unit = \"mm\"; n = 2; ); }"));
    EXPECT_EQ(at("c")->getComment(), QString("a map"));
    QString unit;
    EXPECT_TRUE(grammartest::valueOf(at("v")->getMetaData("unit"), unit));
    EXPECT_EQ(unit, QString("mm"));
    EXPECT_TRUE(at("v")->getMetaData("n")->isValid());
    int v = 0;
    // The metadata leaves the value itself untouched.
    EXPECT_TRUE(grammartest::valueOf(at("v"), v));
    EXPECT_EQ(v, 5);
}

TEST_F(GrammarTest, ErrorPositionsCountLinesAndColumns)
{
    struct Row { const char* name; const char* text; const char* message; };
    const Row rows[] = {
        {"missing ')' of a command", "{\n  #print(\"a\";\n}",
         "Invalid attribute command: Expected a ')' at  (2, 13) in file Unknown file."},
        {"missing ';' of a command", "{ #print(\"a\") }",
         "Invalid attribute command: Expected a ';' at  (1, 15) in file Unknown file."},
        {"missing ')' at the end of the text", "{#print(\"a\"",
         "Invalid attribute command: Expected a ')' at  (1, 11) in file Unknown file."},
        {"end of text after CR LF", "{#print(\"a\"\r\n",
         "Invalid attribute command: Expected a ')' at  (1, 13) in file Unknown file."},
        {"quoted text open at the line end", "{a = \"abc\n;}",
         "Invalid string. Maybe missing quotation mark at  (1, 10) in file Unknown file."},
        {"error at the first character of a line", "{a = 1;\nb = ;}",
         "Invalid map entry: Expected a value or container at  (2, 4) in file Unknown file. Maybe missing a semicolon."},
    };
    for (const Row& row : rows) {
        cMapObj node;
        errors.clear();
        EXPECT_FALSE(node.readString(row.text)) << row.name;
        ASSERT_FALSE(errors.messages().isEmpty()) << row.name;
        // Later messages come from the enclosing levels, so the first one holds the exact cause.
        EXPECT_EQ(errors.messages().first(), QString(row.message)) << row.name;
    }
}

TEST_F(GrammarTest, ErrorsAreReportedOncePerEnclosingLevel)
{
    EXPECT_FALSE(read("{ a = { b = [ 1, ; ] ; } ; }"));
    QStringList heads;
    // Cutting at the first colon drops the positions and leaves the kind of each message.
    for (const QString& message : errors.messages())
        heads << message.section(':', 0, 0);
    // From the inside out: the vector, the entry b, the inner map, the entry a, the outer map.
    EXPECT_EQ(heads, QStringList({"Invalid vector", "Invalid map entry", "Invalid map",
                                  "Invalid map entry", "Invalid map"}));
}

TEST_F(GrammarTest, NestingBeyondTheLimitIsASyntaxError)
{
    // Puts one value into the given number of open and close pairs: nested(2, "[", "]") is
    // "[[1]]".
    auto nested = [](int levels, const char* open, const char* close) {
        QString text;
        for (int i = 0; i < levels; ++i)
            text += open;
        text += "1";
        for (int i = 0; i < levels; ++i)
            text += close;
        return text;
    };
    cVectorObj deepVector;
    // 200 levels stay below the limit of 256, the 300 used next are beyond it.
    EXPECT_TRUE(deepVector.readString(nested(200, "[", "]")));

    cVectorObj tooDeep;
    EXPECT_FALSE(tooDeep.readString(nested(300, "[", "]")));
    ASSERT_FALSE(errors.messages().isEmpty());
    EXPECT_TRUE(errors.messages().first().startsWith("Invalid nesting: More than 256 levels at  ("));

    errors.clear();
    cMapObj deepMap;
    // Maps count towards the same limit as vectors.
    EXPECT_FALSE(deepMap.readString("{" + nested(300, "a={", "};") + "}"));
    ASSERT_FALSE(errors.messages().isEmpty());
    EXPECT_TRUE(errors.messages().first().startsWith("Invalid nesting"));

    errors.clear();
    QString meta = "{a=1";
    for (int i = 0; i < 300; ++i)
        meta += " #metadata(a=1";
    // Metadata inside metadata counts as nesting too. The text is also left unclosed, but the
    // first message must be about the nesting, so the limit has to act before the end is reached.
    EXPECT_FALSE(deepMap.readString(meta));
    ASSERT_FALSE(errors.messages().isEmpty());
    EXPECT_TRUE(errors.messages().first().startsWith("Invalid nesting"));
}

TEST_F(GrammarTest, FailedReadKeepsTheFormerEntries)
{
    ASSERT_TRUE(read("{keep = 1; m = {x = 1;};}"));
    // The error comes after a and m/y have been read. Neither may show up in root, so a read must
    // not touch the former entries before the whole text has proved valid.
    EXPECT_FALSE(read("{a = 1; m = {y = 2;}; b = ;}"));
    EXPECT_TRUE(at("keep")->isValid());
    EXPECT_FALSE(at("a")->isValid());
    EXPECT_FALSE(at("m/y")->isValid());
    // These are keep and m, as the first read left them.
    EXPECT_EQ(root.getNumEntries(), 2u);

    // A successful read replaces the former entries and does not merge with them, unlike a
    // repeated key within one text.
    ASSERT_TRUE(read("{other = 2;}"));
    EXPECT_FALSE(at("keep")->isValid());
    EXPECT_EQ(root.getNumEntries(), 1u);
}

TEST_F(GrammarTest, AVectorTextIntoAMapRootStoresNothing)
{
    // True says that the text is well formed, not that something was stored.
    EXPECT_TRUE(read("[1, 2]"));
    EXPECT_EQ(root.getNumEntries(), 0u);
}

class GrammarCommandTest : public GrammarTest
{
protected:
    // Captures what #print writes, separately from errors, so that a test can compare the two
    // lists on their own.
    TraceCapture output{QStringLiteral("Orvellane/cout")};
};

TEST_F(GrammarCommandTest, UnknownCommandsAreReportedAndParsingGoesOn)
{
    // An unknown command is reported but does not fail the read. As a value it yields nothing, and
    // the earlier a = 1 is gone afterwards.
    ASSERT_TRUE(read("{a = 1; a = #nosuch(\"x\"); #nosuch(\"y\"); b = 2;}"));
    EXPECT_FALSE(at("a")->isValid());
    EXPECT_TRUE(at("b")->isValid());
    EXPECT_EQ(errors.messages(), QStringList({"Unknown command: nosuch", "Unknown command: nosuch"}));
}

TEST_F(GrammarCommandTest, CommandWithoutValueStoresNothing)
{
    // Commands run while the text is being read and see the entries before them: #print finds a
    // and writes "a = 1". It yields no value, so b gets no entry.
    ASSERT_TRUE(read("{a = 1; b = #print(\"a\");}"));
    EXPECT_EQ(root.getNumEntries(), 1u);
    EXPECT_FALSE(at("b")->isValid());
    EXPECT_EQ(output.messages(), QStringList({"a = 1"}));
}

TEST_F(GrammarCommandTest, CopyYieldsAnIndependentDeepCopy)
{
    ASSERT_TRUE(read("{a = {x = 1;}; b = #copy(\"a\"); c = # co py(\"a/x\");}"));
    ASSERT_TRUE(at("b")->isMap());
    // The nodes must differ at the top and one level down; a copy that shared its children would
    // pass the first check and fail the second.
    EXPECT_NE(at("b"), at("a"));
    EXPECT_NE(at("b/x"), at("a/x"));
    EXPECT_EQ(typeOf(at("c")), QString("sint32"));

    errors.clear();
    // The path is looked up at the moment the command runs, when the later entry does not exist
    // yet. The read still succeeds, but without b.
    ASSERT_TRUE(read("{b = #copy(\"later\"); later = 1;}"));
    EXPECT_EQ(errors.messages(),
              QStringList({"Error in #copy(later): Referenced path has not been defined before."}));
    EXPECT_FALSE(at("b")->isValid());
}

TEST_F(GrammarCommandTest, RestrictedReadsRefuseCommandsThatRunCode)
{
    // A refused command is reported and skipped, and the rest is still read. The check of the
    // environment below proves that setEnv had no effect, not just that a message appeared.
    ASSERT_TRUE(read("{#load(\"libevil.so\"); a = #setEnv(\"ORV_GRAMMAR_TEST,1\"); b = 1;}"));
    EXPECT_EQ(errors.messages(), QStringList({"Command not allowed here: load",
                                              "Command not allowed here: setEnv"}));
    EXPECT_TRUE(qgetenv("ORV_GRAMMAR_TEST").isEmpty());
    EXPECT_TRUE(at("b")->isValid());

    errors.clear();
    {
        // Allows all commands until the block ends. The braces around it limit the wider policy to
        // this one read.
        cAttrCmd::PolicyScope configuration(cAttrCmd::eAllCommands);
        ASSERT_TRUE(read("{#setEnv(\"ORV_GRAMMAR_TEST,1\");}"));
    }
    EXPECT_TRUE(errors.messages().isEmpty());
    EXPECT_EQ(qgetenv("ORV_GRAMMAR_TEST"), QByteArray("1"));
    // The variable belongs to the whole process. If it stayed set, the check for an empty value
    // above would fail when the test is repeated.
    qunsetenv("ORV_GRAMMAR_TEST");
}

} // namespace

namespace {

QString dataFile(const char* name)
{
    QFile file(QStringLiteral(ORV_TEST_DATA_DIR "/") + QLatin1String(name));
    // This records a failure but does not leave the function, so the caller goes on with an empty
    // text.
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << name;
    return QString::fromLatin1(file.readAll());
}

// {x = {x = ... [1,2,3,4]; y = #copy("x"); }; y = #copy("x"); } ...}: every
// level doubles the tree below it.
QString copyDoubling(int levels)
{
    QString text = QStringLiteral("[1,2,3,4]");
    for (int i = 0; i < levels; ++i)
        text = QStringLiteral("{x = %1 y = #copy(\"x\"); }").arg(text + QLatin1Char(';'));
    return text;
}

// A dense document of about 10 MB: one vector of 1.2 million values, all
// written out.
QString denseDocument()
{
    QString text;
    // Every number from 1000000 to 2199999 has seven digits, so with the commas the text needs
    // about 9.6 million characters and fits without growing again.
    text.reserve(10 * 1000 * 1000);
    text += QStringLiteral("{ v = [");
    for (int i = 0; i < 1200000; ++i) {
        if (i)
            text += QLatin1Char(',');
        text += QString::number(1000000 + i);
    }
    text += QStringLiteral("]; }");
    return text;
}

// What a read made through its commands, counted by the grammar itself.
struct CommandCount
{
    bool ok;
    qint64 made;
};

// Runs the grammar directly, because readString returns just a bool and the count has to be taken
// from the grammar object after the parse.
CommandCount readCountingCommands(const QString& text, cMapObj& into)
{
    // The grammar works on pointers into this array, and so does the position entry below, so it
    // has to stay unchanged in place until the parse is over.
    QByteArray bytes = text.toLatin1();
    AttributeParser::AttributeSkipper skipper;
    AttributeParser::makeSkipper(skipper);
    AttributeGrammar<char*, AttributeParser::AttributeSkipper> grammar(&into);
    char* first = bytes.data();
    // Makes the start of the text known for error positions. The pop after the parse must follow
    // whether or not it succeeded, otherwise an entry pointing into the released bytes would
    // remain.
    cErrorPos::instance().push(cErrorPos::Entry(first, QStringLiteral("test")));
    const bool ok = grammar.parse(first, first + bytes.size(), skipper);
    cErrorPos::instance().pop();
    return {ok, grammar.getValueCount()};
}

// A document that multiplies itself through #copy ends with one message
// before the copy that would go beyond the limit is made, so what the
// commands made never passes it; the same shape a few levels deep, and a
// large document that writes out every value, are ordinary documents.
TEST_F(GrammarTest, CopiesBeyondTheLimitAreRefusedBeforeTheyAreMade)
{
    const struct
    {
        const char* name;
        QString text;
        bool reads;
    } rows[] = {
        {"12 levels", copyDoubling(12), true},
        {"18 levels", dataFile("copy-doubling-18-levels.txt"), false},
        {"22 levels", dataFile("copy-doubling-22-levels.txt"), false},
        {"dense 10 MB written out", denseDocument(), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        errors.clear();
        cMapObj document;
        const CommandCount count = readCountingCommands(row.text, document);
        EXPECT_EQ(count.ok, row.reads);
        // Holds for the refused rows too, which shows that the check comes before a copy is made
        // and not after it.
        EXPECT_LE(count.made, qint64(AttributeParser::MaxCommandValues));
        if (row.reads) {
            EXPECT_TRUE(errors.messages().isEmpty());
        } else {
            EXPECT_EQ(errors.messages(),
                      QStringList({QStringLiteral("Document too large: more than %1 values")
                                       .arg(int(AttributeParser::MaxCommandValues))}));
            // The refused copy is the one that no longer fitted.
            EXPECT_GT(count.made, qint64(AttributeParser::MaxCommandValues) / 4);
        }
        // A refused document must leave no position entry behind either.
        EXPECT_TRUE(cErrorPos::instance().isEmpty());
    }
    // The public readers give the same answers.
    cMapObj dense;
    // The indexes depend on the order of the table above: 3 is the dense text, 0 the 12 levels and
    // 1 the 18 levels.
    EXPECT_TRUE(dense.readString(rows[3].text));
    EXPECT_EQ(dense.getSubObject("v")->getNumEntries(), 1200000u);
    cMapObj shallow;
    EXPECT_TRUE(shallow.readString(rows[0].text));
    // The path leads through y, so it checks a node that #copy made and the map below it.
    EXPECT_TRUE(shallow.getSubObject("x/y/x")->isMap());
    errors.clear();
    cMapObj doubling;
    EXPECT_FALSE(doubling.readString(rows[1].text));
    // Unlike a syntax error, the refusal is reported once and not again by each enclosing level.
    EXPECT_EQ(errors.messages().size(), 1);
    // The reader is sound afterwards.
    EXPECT_TRUE(read("{ a = 1; }"));
    EXPECT_TRUE(at("a")->isValid());
}

} // namespace
