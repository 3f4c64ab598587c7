// The graph grammar on its own: which texts it accepts, which fields each
// section hands on, and the messages of the texts it refuses. A recorder
// takes the place of the graph-building actions.

#include "file/GraphFileGrammar.h"

#include "basecore/cAttrCmd.h"
#include "basecore/cErrorPos.h"
#include "basecore/cMapObj.h"
#include "basecore/cObj.h"
#include "basecore/cObjIter.h"
#include "basecore/cReg.h"

#include "traceCapture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Parses small graph texts and compares the sections recognised and the error messages given with
// lists written out by hand. parse() sets up the skipper, the text encoding, the command policy
// and the error position, runs the grammar and then puts the section depth and the error position
// back. While it runs, the actions of RecordingGrammar add one line per section to events, in the
// order of recognition, and a TraceCapture collects the messages. Depth and error position outlive
// a single parse, so a text must leave both as it found them, also when it is refused.
typedef GraphFileGrammar<char*, AttributeParser::AttributeSkipper> Grammar;

// A null block gives an empty string and a block without entries gives "{}", so the events tell a
// section without a block from one with an empty block. A block {v=1;} becomes "{v=1}".
QString describe(const GraphFileParser::Block& block)
{
    if (!block)
        return QString();
    QStringList entries;
    for (cObjIter it(block.get()); it; ++it) {
        const cObj* value = it.getObject();
        QString text;
        // A nested container is only marked, so the rows compare its key but not what is inside
        // it.
        if (value->isContainer())
            text = QStringLiteral("{...}");
        else
            text = value->getVariant().toString();
        entries.append(it.keyAsString() + QLatin1Char('=') + text);
    }
    return QLatin1Char('{') + entries.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Writes down what the grammar recognised, section by section.
class RecordingGrammar : public Grammar
{
public:
    QStringList events;

    void graphAction(const std::string& name, const GraphFileParser::Block& block) override
    {
        // Graph and graph-file sections each open one level and endAction() closes it. The three
        // overrides have to stay paired, or the nesting limit would be reached too early or too
        // late.
        ++sectionDepth();
        events.append(QStringLiteral("Graph(%1)%2").arg(text(name), describe(block)));
    }
    void graphFileAction(const std::string& name, const std::string& file,
                         const GraphFileParser::Block& block) override
    {
        ++sectionDepth();
        events.append(QStringLiteral("GraphFile(%1,%2)%3").arg(text(name), text(file), describe(block)));
    }
    void endAction() override
    {
        --sectionDepth();
        events.append(QStringLiteral("End"));
    }
    void stationAction(const std::string& type, const std::string& name,
                       const GraphFileParser::Block& block) override
    {
        events.append(QStringLiteral("Station(%1,%2)%3").arg(text(type), text(name), describe(block)));
    }
    void channelAction(const std::string& outStation, const std::string& outPort, const std::string& inStation,
                       const std::string& inPort, const GraphFileParser::Block& block) override
    {
        events.append(QStringLiteral("Channel(%1.%2->%3.%4)%5")
                          .arg(text(outStation), text(outPort), text(inStation), text(inPort), describe(block)));
    }
    // The short form "InPort (X)" comes out as "InPort(.->X)" and the long form "InPort (S.in ->
    // Y)" as "InPort(S.in->Y)". An empty port is what tells them apart, and the station is then
    // left out.
    void portAction(const std::string& station, const std::string& port, const std::string& outside,
                    bool isExport, const GraphFileParser::Block& block) override
    {
        // A short form hands no port: its outside name was tried as a path.
        events.append(QStringLiteral("%1(%2.%3->%4)%5")
                          .arg(isExport ? QStringLiteral("OutPort") : QStringLiteral("InPort"),
                               port.empty() ? QString() : text(station),
                               text(port), text(outside), describe(block)));
    }
};

// Parses text as the reader does, under the name "mem.cgraph".
bool parse(RecordingGrammar& grammar, QByteArray text,
           AttributeParser::TextEncoding encoding = AttributeParser::Latin1Text)
{
    AttributeParser::AttributeSkipper skipper;
    AttributeParser::makeSkipper(skipper);
    grammar.reset(nullptr, nullptr, encoding);
    // The policy holds until this function returns, so each block in the text is read under the
    // restricted set of commands.
    const cAttrCmd::PolicyScope policy(cAttrCmd::eRestrictedCommands);
    // The grammar is instantiated for char*, so it needs writable data. The text is passed by
    // value and stays alive until the return, which keeps both pointers valid for the parse and
    // for the error positions.
    char* first = text.data();
    char* last = first + text.size();
    // Positions in messages are counted from this pointer and carry this file name, which is the
    // name at() expects. The entry has to be in place before the parse and is popped after it.
    cErrorPos::instance().push(cErrorPos::Entry(first, QStringLiteral("mem.cgraph")));
    // A refused text never reaches endAction() for the sections still open. "Graph (my-graph)"
    // stops inside its graph and would leave the depth one too high for the next parse, so the
    // depth is saved here and put back below.
    const int depth = GraphFileParser::GraphFileActions::sectionDepth();
    bool ok = false;
    try {
        // The result tells whether the grammar matched, not whether the whole text was used up.
        // This is why a second graph or loose words after the top graph do not make the parse
        // fail.
        ok = boost::spirit::qi::phrase_parse(first, last, grammar, skipper);
    } catch (const std::exception&) {
        // A standard exception counts as a refusal, and the depth and the error position below are
        // still put back.
        ok = false;
    }
    GraphFileParser::GraphFileActions::sectionDepth() = depth;
    cErrorPos::instance().pop();
    return ok;
}

// One text with its expected outcome. For a refused text, events holds the sections recognised
// before the failure, and errors holds the messages in order, from the innermost section outwards.
struct GrammarRow
{
    const char* name;
    const char* text;
    bool ok;
    QStringList events;
    QStringList errors;
    AttributeParser::TextEncoding encoding;
};

std::string joined(const QStringList& list)
{
    return list.join(QStringLiteral(" | ")).toStdString();
}

// Lines and columns count from 1. In "Graph (my-graph)" the '-' is the tenth character, so the
// place is at(1, 10). The result starts with a blank of its own, so after "expected at " the full
// message has two blanks there.
QString at(int line, int column)
{
    return QStringLiteral(" (%1, %2) in file mem.cgraph.").arg(line).arg(column);
}

class GraphGrammarTest : public ::testing::Test
{
protected:
    // The registry is fetched for the sake of the call alone, before the first text is parsed.
    void SetUp() override { cReg::instance(); }
    orvtest::TraceCapture trace{orvtest::TraceCapture::DropHeldBack};
};

TEST_F(GraphGrammarTest, RecognisesTheSectionsAndRefusesWhatIsNoGraphFile)
{
    // The expected name for both encodings: the single byte FC in a Latin-1 document and the bytes
    // C3 BC in a UTF-8 document have to give the same string.
    const QString ue = QString::fromUtf8("fr\xC3\xBC");
    // A graph is recorded once its name and block are read, a station only after its ')', so a
    // refused text can show "Graph(g)" without its station. A bad file name is reported at its
    // opening quote, column 32 in these rows, wherever the bad character stands. At the end of the
    // text the last character counts: the unclosed graph is 25 characters long and is reported at
    // column 25. A failure inside a section is repeated by each section around it.
    const GrammarRow rows[] = {
        {"keyword with c", "cGraph (g cStation (t/x s1))", true,
         {"Graph(g)", "Station(t/x,s1)", "End"}, {}, AttributeParser::Latin1Text},
        {"blank between c and keyword", "c Graph (g c Station (t/x s1))", true,
         {"Graph(g)", "Station(t/x,s1)", "End"}, {}, AttributeParser::Latin1Text},
        {"lower-case station is no keyword", "Graph (g station (t/x s1))", false,
         {"Graph(g)"}, {"Invalid cGraph definition. A \")\" is expected at " + at(1, 10)},
         AttributeParser::Latin1Text},
        {"comments between every token",
         "/*a*/Graph/*b*/(//c\ng/*d*/Station(/*e*/t/x//f\n s1/*g*/{v=1;}/*h*/)//i\n)", true,
         {"Graph(g)", "Station(t/x,s1){v=1}", "End"}, {}, AttributeParser::Latin1Text},
        {"text after the top graph is ignored", "Graph (g) Graph (h) anything at all (", true,
         {"Graph(g)", "End"}, {}, AttributeParser::Latin1Text},
        {"name with '-' fails", "Graph (my-graph)", false,
         {"Graph(my)"}, {"Invalid cGraph definition. A \")\" is expected at " + at(1, 10)},
         AttributeParser::Latin1Text},
        {"name with '_' and '#'", "Graph (g_1#2 Station (a/b_c box#1))", true,
         {"Graph(g_1#2)", "Station(a/b_c,box#1)", "End"}, {}, AttributeParser::Latin1Text},
        {"station name with a sub-graph path", "Graph (g Station (ipp/image/filtering/boxFilter sub/box1))",
         true, {"Graph(g)", "Station(ipp/image/filtering/boxFilter,sub/box1)", "End"}, {},
         AttributeParser::Latin1Text},
        {"both InPort forms", "Graph (g InPort (X) InPort (S.in -> Y {audit = true;}))", true,
         {"Graph(g)", "InPort(.->X)", "InPort(S.in->Y){audit=true}", "End"}, {}, AttributeParser::Latin1Text},
        {"both OutPort forms", "Graph (g OutPort (X) OutPort (sub/S.out -> Y))", true,
         {"Graph(g)", "OutPort(.->X)", "OutPort(sub/S.out->Y)", "End"}, {}, AttributeParser::Latin1Text},
        {"channel with its block", "Graph (g Channel (a.out -> sub/b.in {force = true;}))", true,
         {"Graph(g)", "Channel(a.out->sub/b.in){force=true}", "End"}, {}, AttributeParser::Latin1Text},
        {"graph file before graph", "Graph (g cGraphFile (cam filename=\"cams/front\" {gain = 2;}) Graph (h))",
         true, {"Graph(g)", "GraphFile(cam,cams/front){gain=2}", "End", "Graph(h)", "End", "End"}, {},
         AttributeParser::Latin1Text},
        {"blanks and // in a file name are kept", "Graph (g GraphFile (a filename=\" x //y/*z*/ \"))", true,
         {"Graph(g)", "GraphFile(a, x //y/*z*/ )", "End", "End"}, {}, AttributeParser::Latin1Text},
        {"umlaut as a Latin-1 byte", "Graph (g GraphFile (a filename=\"fr\xFC\"))", true,
         {"Graph(g)", "GraphFile(a," + ue + ")", "End", "End"}, {}, AttributeParser::Latin1Text},
        {"umlaut in UTF-8 in a UTF-8 document", "Graph (g GraphFile (a filename=\"fr\xC3\xBC\"))", true,
         {"Graph(g)", "GraphFile(a," + ue + ")", "End", "End"}, {}, AttributeParser::Utf8Text},
        {"umlaut in UTF-8 in a Latin-1 document fails", "Graph (g GraphFile (a filename=\"fr\xC3\xBC\"))", false,
         {"Graph(g)"},
         {"Invalid cGraphFile definition. Error found at " + at(1, 32),
          "Invalid cGraph definition. Error found at " + at(1, 32)},
         AttributeParser::Latin1Text},
        {"'|' in a file name fails", "Graph (g GraphFile (a filename=\"a|b\"))", false, {"Graph(g)"},
         {"Invalid cGraphFile definition. Error found at " + at(1, 32),
          "Invalid cGraph definition. Error found at " + at(1, 32)},
         AttributeParser::Latin1Text},
        {"empty file name fails", "Graph (g GraphFile (a filename=\"\"))", false, {"Graph(g)"},
         {"Invalid cGraphFile definition. Error found at " + at(1, 32),
          "Invalid cGraph definition. Error found at " + at(1, 32)},
         AttributeParser::Latin1Text},
        {"first section not a graph fails quietly", "Station (t/x s1)", false, {}, {},
         AttributeParser::Latin1Text},
        {"graph file at the top is a graph without '('", "GraphFile (cam filename=\"x\")", false, {},
         {"Invalid cGraph definition. A \"(\" is expected at " + at(1, 6)}, AttributeParser::Latin1Text},
        {"InPort without '(' expects the character", "Graph (g InPort X)", false, {"Graph(g)"},
         {"Invalid cInPort definition. A \"(\" is expected at " + at(1, 17),
          "Invalid cGraph definition. A \"(\" is expected at " + at(1, 17)},
         AttributeParser::Latin1Text},
        {"OutPort without '(' is an error found", "Graph (g OutPort X)", false, {"Graph(g)"},
         {"Invalid cOutPort definition. Error found at " + at(1, 17),
          "Invalid cGraph definition. Error found at " + at(1, 17)},
         AttributeParser::Latin1Text},
        {"failure at the very end of the text", "Graph (g Station (t/x s1)", false,
         {"Graph(g)", "Station(t/x,s1)"}, {"Invalid cGraph definition. A \")\" is expected at " + at(1, 25)},
         AttributeParser::Latin1Text},
        {"channel without its arrow", "Graph (g Channel (a.out b.in))", false, {"Graph(g)"},
         {"Invalid cChannel definition. Error found at " + at(1, 25),
          "Invalid cGraph definition. Error found at " + at(1, 25)},
         AttributeParser::Latin1Text},
        {"graph file without filename", "Graph (g GraphFile (a file=\"x\"))", false, {"Graph(g)"},
         {"Invalid cGraphFile definition. Error found at " + at(1, 23),
          "Invalid cGraph definition. Error found at " + at(1, 23)},
         AttributeParser::Latin1Text},
        {"error in a sub-graph is reported by every level",
         "Graph (g\n  Graph (s\n    Station (t/x a {v = 1;}\n    Station (t/x b)\n  )\n)", false,
         {"Graph(g)", "Graph(s)"},
         {"Invalid cStation definition. A \")\" is expected at " + at(4, 5),
          "Invalid cGraph definition. A \")\" is expected at " + at(4, 5),
          "Invalid cGraph definition. A \")\" is expected at " + at(4, 5)},
         AttributeParser::Latin1Text},
    };
    for (const GrammarRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A capture and a grammar of its own for each row keep messages and events of one text out
        // of the next comparison.
        const orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
        RecordingGrammar grammar;
        EXPECT_EQ(parse(grammar, QByteArray(row.text), row.encoding), row.ok);
        EXPECT_EQ(joined(grammar.events), joined(row.events));
        EXPECT_EQ(joined(capture.errors()), joined(row.errors));
    }
}

// The station that lacks its ')' is reported where the next section starts,
// by the station and by its graph, with the same position.
TEST_F(GraphGrammarTest, StationMissingItsParenthesisIsReportedByStationAndGraph)
{
    RecordingGrammar grammar;
    EXPECT_FALSE(parse(grammar, "Graph (flow\n  Station (test/number n1 {value = 1;}\n  Station (test/number n2)\n)"));
    EXPECT_EQ(joined(trace.errors()), joined(QStringList({"Invalid cStation definition. A \")\" is expected at " + at(3, 3),
                                           "Invalid cGraph definition. A \")\" is expected at " + at(3, 3)})));
    // The first station has its name and block but no ')', so it is never handed on, and the parse
    // does not get as far as the second one.
    EXPECT_EQ(joined(grammar.events), joined(QStringList({"Graph(flow)"})));
}

// A block is read once, where it stands: its command runs once, and an error
// inside it names the file and the position in the file.
TEST_F(GraphGrammarTest, BlockIsReadOnceInPlace)
{
    RecordingGrammar grammar;
    EXPECT_TRUE(parse(grammar, "Graph (g\n Station (t/x s1 { #print(\"once\"); v = 2; })\n)"));
    // If the grammar went back and read the block a second time, the command would print again and
    // the count would be 2.
    EXPECT_EQ(trace.countContaining(cTracer::cout, QStringLiteral("once")), 1);
    EXPECT_EQ(joined(grammar.events), joined(QStringList({"Graph(g)", "Station(t/x,s1){v=2}", "End"})));

    RecordingGrammar broken;
    const orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    EXPECT_FALSE(parse(broken, "Graph (g\n Station (t/x s1 { v = ; })\n)"));
    // The attribute grammar's own lines, then the sections'.
    const QStringList errors = capture.errors();
    // At least one line of the attribute grammar and the two section lines are needed. The check
    // also keeps the indexes n - 2 and n - 1 below in range.
    ASSERT_GE(errors.size(), 3);
    const int n = errors.size();
    for (int i = 0; i < n - 2; ++i) {
        EXPECT_TRUE(errors[i].contains(QStringLiteral("(2, ")) && errors[i].contains(QStringLiteral("in file mem.cgraph")))
            << errors[i].toStdString();
    }
    EXPECT_EQ(errors[n - 2], "Invalid cStation definition. Error found at " + at(2, 18));
    EXPECT_EQ(errors[n - 1], "Invalid cGraph definition. Error found at " + at(2, 18));
}

// A refused command gives one message and is skipped. It does not fail the parse, and the value
// after it in the same block still arrives.
TEST_F(GraphGrammarTest, BlocksRunOnlyTheReadingCommands)
{
    const char* refused[] = {"plugin", "load", "setEnv", "path", "runtime", "addon"};
    for (const char* command : refused) {
        SCOPED_TRACE(command);
        const orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
        RecordingGrammar grammar;
        const QByteArray text = QByteArray("Graph (g Station (t/x s {#") + command + "(\"ORV_X, 1\"); v = 1;}))";
        EXPECT_TRUE(parse(grammar, text));
        EXPECT_EQ(joined(capture.errors()), joined(QStringList({QStringLiteral("Command not allowed here: ") + command})));
        EXPECT_EQ(joined(grammar.events), joined(QStringList({"Graph(g)", "Station(t/x,s){v=1}", "End"})));
    }
    // The setEnv text would have set ORV_X to 1 if the command had run, so the variable shows that
    // the refusal is more than a message.
    EXPECT_TRUE(qgetenv("ORV_X").isEmpty());
}

// Nested sections deeper than the limit end the parse with one message
// instead of running the stack out; the limit itself still reads.
TEST_F(GraphGrammarTest, NestingBeyondTheLimitFailsWithOneMessage)
{
    // Two levels give "Graph (g Graph (g ))". Each opening is nine characters long, and the
    // expected column below is computed from that.
    const auto nested = [](int levels) {
        QByteArray text;
        for (int i = 0; i < levels; ++i)
            text += "Graph (g ";
        for (int i = 0; i < levels; ++i)
            text += ")";
        return text;
    };
    {
        RecordingGrammar grammar;
        // Exactly as many levels as the limit allows must pass without a message. Since parse()
        // puts the depth back, the deeper text below starts from the same count.
        EXPECT_TRUE(parse(grammar, nested(GraphFileParser::MaxSectionDepth)));
        EXPECT_TRUE(trace.errors().isEmpty());
    }
    RecordingGrammar grammar;
    const orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    EXPECT_FALSE(parse(grammar, nested(GraphFileParser::MaxSectionDepth + 1)));
    // The openings that fit take 9 * 256 = 2304 columns, and the name of the graph one level too
    // deep is the eighth character after them, at column 2312. The column follows the constant but
    // the 256 in the message is spelled out, so a new limit has to be changed here too. The
    // enclosing graphs add no lines of their own.
    EXPECT_EQ(capture.errors(),
              QStringList({"Invalid nesting: More than 256 levels at " + at(1, 9 * GraphFileParser::MaxSectionDepth + 8)}));
}

} // namespace
