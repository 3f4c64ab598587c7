// Reading graph files into graphs: what each section builds, where the
// parameters come from, included files, the prepared text, and what a
// failed read leaves behind.

#include "reader_support.h"

#include "scrambledFile.h"

#include "ports/pendingExports.h"

#include "basecore/cAttrCmd.h"
#include "basecore/cDataValObj.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>

namespace {

// Writes small graph files into the test's temporary folder, reads them back and checks the
// stations, channels, ports and messages that result. Most reads have no parent and go through
// readProject(), which notes each project so that TearDown() can discard it; a test that discards
// a project itself has to read it another way. box() finds a station by its path and valueOf()
// gives its value, or -1 where there is no station. The registry and the runtime folder are shared
// by the whole program, so tests that put something there add the process id to its name.
const QByteArray kTwoBoxes = "Graph (flow\n"
                             "  Station (test/readerBox a {value = 1;})\n"
                             "  Station (test/readerBox b)\n"
                             "  Channel (a.out -> b.in)\n"
                             ")\n";

// Gives null both for a missing graph and for one without channels, so channelBegin() is only
// dereferenced when there is a first channel. Callers assert the result before using it.
cChannel* firstChannel(cGraph* i_graph)
{
    return i_graph && i_graph->getNumChannel() > 0 ? *i_graph->channelBegin() : nullptr;
}

TEST_F(ReaderTest, FileWithoutParentBecomesAProjectOfItsOwn)
{
    const QString file = write(QStringLiteral("two.cgraph"), kTwoBoxes);
    cGraph* graph = readProject(nullptr, file);
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->isProject());
    EXPECT_EQ(project(), nullptr) << "the caller decides what becomes current";
    EXPECT_EQ(graph->getName(), QStringLiteral("flow"));
    EXPECT_EQ(graph->getFilename(), file);
    // The 1 comes from the station's block. Station b has no block and would keep its default of
    // 0, so only its presence is checked.
    EXPECT_EQ(valueOf(box(graph, "a")), 1);
    ASSERT_NE(box(graph, "b"), nullptr);
    cChannel* channel = firstChannel(graph);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->getOutport()->getPortName(), QStringLiteral("a.out"));
    EXPECT_EQ(channel->getInport()->getPortName(), QStringLiteral("b.in"));
    EXPECT_TRUE(trace.errors().isEmpty()) << trace.errors().join('\n').toStdString();
}

// The project read is not the current one, and its nodes must still find it:
// as its sources, and as the project their making changes.
TEST_F(ReaderTest, NodesOfAFileWithoutParentBelongToTheProjectReadNotTheCurrentOne)
{
    // A second project is current during the read, so a node that asked for the current project
    // instead of its own would show up in the checks below.
    cProject* open = cProjectManager::instance().newProject(QStringLiteral("open"));
    ASSERT_NE(open, nullptr);
    // Clears whatever making the project marked as changed, so that the check after the read sees
    // only what the read did.
    open->resetChanged();
    const QString file = write(QStringLiteral("source.cgraph"), "Graph (flow\n"
                                                                "  Station (test/readerSource s)\n"
                                                                "  Graph (inner Station (test/readerSource t))\n"
                                                                "  Station (test/readerBox b)\n"
                                                                "  Channel (s.out -> b.in)\n"
                                                                ")\n");
    cGraph* graph = readProject(nullptr, file);
    ASSERT_NE(graph, nullptr);
    // The cast holds because a file read without a parent becomes a project.
    cProject* read = static_cast<cProject*>(graph);
    EXPECT_EQ(project(), open);
    EXPECT_FALSE(open->hasChanged()) << "the read changed the open project";
    EXPECT_EQ(open->findDataSource(QString()), nullptr);
    EXPECT_NE(read->findDataSource(QStringLiteral("s")), nullptr);
    // A source inside a sub-graph is registered with the same project, under its path from the
    // top.
    EXPECT_NE(read->findDataSource(QStringLiteral("inner/t")), nullptr);
    for (cDfpNode* node : read->getChildren(true))
        EXPECT_EQ(node->getProject(), read) << node->getPathName().toStdString();
    EXPECT_TRUE(trace.errors().isEmpty()) << trace.errors().join('\n').toStdString();
}

TEST_F(ReaderTest, TextIsPreparedBeforeItIsParsed)
{
    const QByteArray umlaut = "Graph (flow GraphFile (inc filename=\"f\xC3\xA4hre\"))";
    // A byte-order mark makes the text UTF-8. Without it the text is taken as Latin-1, where the
    // two bytes of the umlaut are no valid file name and the read fails. A mark with nothing after
    // it fails like an empty file.
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool reads;
    } rows[] = {
        {"plain text", kTwoBoxes, true},
        {"byte-order mark", "\xEF\xBB\xBF" + kTwoBoxes, true},
        {"umlaut in a file name with a byte-order mark", "\xEF\xBB\xBF" + umlaut, true},
        {"umlaut in UTF-8 without a byte-order mark", umlaut, false},
        {"bare byte-order mark", "\xEF\xBB\xBF", false},
        {"scrambled", orvtest::scrambledFile(kTwoBoxes, 7), true},
        {"empty file", "", false},
    };
    // The file that the umlaut rows refer to has to exist before the loop, or the row with the
    // mark would report a missing reference and fail its check for no errors.
    write(QString::fromUtf8("f\xC3\xA4hre.cgraph"), "Graph (inner)");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row overwrites the same file, while the graphs read from it stay alive until the
        // test ends.
        const QString file = write(QStringLiteral("prepared.cgraph"), row.bytes);
        const orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
        cGraph* graph = readProject(nullptr, file);
        EXPECT_EQ(graph != nullptr, row.reads);
        if (row.reads) {
            EXPECT_EQ(graph->getName(), QStringLiteral("flow"));
            EXPECT_TRUE(capture.errors().isEmpty()) << capture.errors().join('\n').toStdString();
        } else {
            // The grammar may have reported its own errors first, so only the last message is
            // compared. An empty file ends with this message too, unlike a file that does not
            // exist.
            EXPECT_EQ(capture.errors().last(), file + QStringLiteral(" could not be loaded."));
        }
    }
    // The reference read with the mark found its file.
    const QString file = write(QStringLiteral("prepared.cgraph"), "\xEF\xBB\xBF" + umlaut);
    cGraph* graph = readProject(nullptr, file);
    ASSERT_NE(graph, nullptr);
    EXPECT_NE(graph->findNode(QStringLiteral("inc")), nullptr);
}

// A file that is not there gives null and no message, so the caller has to report it. This differs
// from a missing file named inside a graph file, which is reported.
TEST_F(ReaderTest, MissingFileReadsNothingAndSaysNothing)
{
    cGraph* graph = readProject(nullptr, path(QStringLiteral("none.cgraph")));
    EXPECT_EQ(graph, nullptr);
    EXPECT_TRUE(trace.errors().isEmpty());
}

// Parameters reach a station from its block, then from the entry named like
// it in its graph's parameters, then from the overrides.
TEST_F(ReaderTest, OverridesWinOverTheFile)
{
    const QByteArray text = "Graph (flow {b = {value = 20;}; keep = 5;}\n"
                            "  Station (test/readerBox a {value = 1; gain = 3.0;})\n"
                            "  Station (test/readerBox b {value = 2;})\n"
                            "  Graph (sub\n"
                            "    Station (test/readerBox c)\n"
                            "  )\n"
                            "  Channel (a.out -> b.in)\n"
                            ")\n";
    const QString file = write(QStringLiteral("over.cgraph"), text);
    // The overrides follow the shape of the graph: a station by its name, a station in a sub-graph
    // through nested maps, and a channel by its two ports joined with "->".
    const cMapObj overrides = mapOf("{ a = {value = 10;}; sub = { c = {value = 30;}; }; "
                                    "\"a.out->b.in\" = {enabled = false;}; }");
    cGraph* graph = readProject(&overrides, file);
    ASSERT_NE(graph, nullptr);
    // The value goes from 1 in the block to 10 in the overrides. The gain stays at 3.0 because the
    // override for a names only the value, so an override adds to the block and does not replace
    // it.
    EXPECT_EQ(valueOf(box(graph, "a")), 10);
    EXPECT_DOUBLE_EQ(box(graph, "a")->m_gain, 3.0);
    // No override names b, so the graph's entry decides: 2 from the block, then 20.
    EXPECT_EQ(valueOf(box(graph, "b")), 20);
    EXPECT_EQ(valueOf(box(graph, "sub/c")), 30);
    // The graph's entry for b went to b.
    EXPECT_FALSE(graph->getParams().getSubObject(QStringLiteral("b"))->isValid());
    // No station is called keep, so this entry stays with the graph. It starts at 0 here so that
    // the 5 can only come from the file.
    int keep = 0;
    EXPECT_TRUE(graph->getParams().getValue<int>(keep, QStringLiteral("keep")));
    EXPECT_EQ(keep, 5);
    cChannel* channel = firstChannel(graph);
    ASSERT_NE(channel, nullptr);
    EXPECT_FALSE(channel->isEnabled());
}

// A graph file is a document: its blocks read values (#copy, #print,
// #include, #file) and run nothing else, also in the files it includes.
TEST_F(ReaderTest, BlocksReadValuesAndRunNoCode)
{
    // The included values end up in the shared registry and the files in the shared runtime
    // folder, so the process id keeps these names apart from others.
    const QString id = QString::number(QCoreApplication::applicationPid());
    // The config folder of a runtime path is where #include and #file look for a name without
    // folder or suffix; "inc" plus the id finds this file.
    ASSERT_TRUE(writeFile(runtimeFolder() + "/config/inc" + id + ".cfg", "{ fromInclude" + id.toLatin1() + " = 9; }"));
    ASSERT_TRUE(writeFile(runtimeFolder() + "/config/file" + id + ".cfg", "{ value = 11; }"));
    write(QStringLiteral("part.cgraph"), "Graph (part Station (test/readerBox c { #setEnv(\"ORV_READER_ENV, 1\"); value = 4; }))");
    const QByteArray text = "Graph (flow { b = #file(\"file" + id.toLatin1() + "\"); }\n"
                            "  Station (test/readerBox a { #print(\"hello\"); #include(\"inc" + id.toLatin1() + "\");\n"
                            "                              value = #copy(\"fromInclude" + id.toLatin1() + "\"); })\n"
                            "  Station (test/readerBox b { #plugin(\"p, true\"); #load(\"orvnothing\"); })\n"
                            "  GraphFile (part filename=\"part\")\n"
                            ")\n";
    const QString file = write(QStringLiteral("doc.cgraph"), text);
    // Counted before the read, so that a runtime path added by one of the blocks would show as a
    // difference afterwards.
    const int runtimes = cReg::instance().getRuntimeList().size();
    // Also when the caller itself may run every command.
    const cAttrCmd::PolicyScope everything(cAttrCmd::eAllCommands);
    cGraph* graph = readProject(nullptr, file);
    ASSERT_NE(graph, nullptr);
    // The #include in the block puts fromInclude with its 9 into reach, and #copy then takes it as
    // the value. The include has to stand before the copy.
    EXPECT_EQ(valueOf(box(graph, "a")), 9);
    // The graph's entry for b is the content of the file read by #file, and its value of 11 goes
    // to the station.
    EXPECT_EQ(valueOf(box(graph, "b")), 11);
    EXPECT_EQ(valueOf(box(graph, "part/c")), 4);
    // The messages follow the order of the text: both commands in the block of b, then the one in
    // the included file. The stations are built all the same.
    EXPECT_EQ(trace.errors(), QStringList({"Command not allowed here: plugin", "Command not allowed here: load",
                                           "Command not allowed here: setEnv"}));
    EXPECT_TRUE(qgetenv("ORV_READER_ENV").isEmpty());
    EXPECT_EQ(cReg::instance().getRuntimeList().size(), runtimes);
    EXPECT_TRUE(cReg::instance().getLoadedLibs().isEmpty());
}

// Blocks that multiply themselves through #copy are bounded by what they
// build together, not one by one.
TEST_F(ReaderTest, BlocksOfOneFileBuildABoundedNumberOfValues)
{
    // Each level doubles what is inside it. After 13 levels a block holds 8192 lists of four
    // numbers, which makes 32768 numbers, 8192 lists and 8191 maps, 49151 in all. One block stays
    // below 100000, while three come to 147453, so the limit is only met if the count runs on from
    // block to block.
    QByteArray block = "[1,2,3,4]";
    for (int level = 0; level < 13; ++level)
        block = "{x = " + block + "; y = #copy(\"x\"); }";
    QByteArray text = "Graph (flow\n";
    for (int i = 0; i < 3; ++i)
        text += "  InPort (in" + QByteArray::number(i) + " " + block + ")\n";
    text += ")\n";
    const QString file = write(QStringLiteral("large.cgraph"), text);
    // Passing the limit fails the whole file, so the ports read before it do not survive either.
    EXPECT_EQ(readProject(nullptr, file), nullptr);
    EXPECT_EQ(trace.errors(), QStringList({"Document too large: more than 100000 values",
                                           file + " could not be loaded."}));
}

TEST_F(ReaderTest, StationPathAddsToAnEarlierSubGraph)
{
    const QString file = write(QStringLiteral("path.cgraph"),
                               "Graph (flow Graph (sub) Station (test/readerBox sub/box1 {value = 4;}) "
                               "Station (test/readerBox nosuch/box2))");
    cGraph* graph = readProject(nullptr, file);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(valueOf(box(graph, "sub/box1")), 4);
    // The path of box2 names a sub-graph that does not exist. The station is built neither there
    // nor in the top graph, and the rest of the file still loads.
    EXPECT_EQ(graph->findNode(QStringLiteral("box2")), nullptr);
    EXPECT_EQ(graph->findNode(QStringLiteral("nosuch/box2")), nullptr);
}

TEST_F(ReaderTest, ChannelsAndGraphPorts)
{
    // A project has no ports of its own: the graph ports go on a sub-graph.
    const QByteArray text = "Graph (flow Graph (g\n"
                            "  Station (test/readerBox a)\n"
                            "  Station (test/readerBox b)\n"
                            "  Channel (a.gone -> b.in {force = true;})\n"
                            "  Channel (a.nix -> b.nox)\n"
                            "  InPort (X)\n"
                            "  InPort (a.in -> Y {audit = true;})\n"
                            "  InPort (a.none -> Z)\n"
                            "  InPort (a.none -> W {force = true;})\n"
                            "  OutPort (b.out -> O)\n"
                            "  OutPort (later.out -> P {force = true;})\n"
                            "))\n";
    const QString file = write(QStringLiteral("ports.cgraph"), text);
    // The list is shared by the whole program and may hold entries from elsewhere, so the test
    // compares the growth and not the size.
    const int pendingBefore = pendingExports().size();
    cGraph* flow = readProject(nullptr, file);
    ASSERT_NE(flow, nullptr);
    cDfpNode* node = flow->findNode(QStringLiteral("g"));
    // The node has to be a graph before the cast below is valid.
    ASSERT_TRUE(node && node->isGraph());
    cGraph* graph = static_cast<cGraph*>(node);

    // The forced channel made its output port and starts disabled.
    cChannel* channel = firstChannel(graph);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->getOutport()->getPortName(), QStringLiteral("a.gone"));
    EXPECT_FALSE(channel->isEnabled());
    // Only the forced channel counts. The second one names two missing ports without force, so it
    // is not made, and both ports are reported.
    EXPECT_EQ(graph->getNumChannel(), 1u);
    EXPECT_TRUE(trace.errors().contains(QStringLiteral("Port not found: a.nix")));
    EXPECT_TRUE(trace.errors().contains(QStringLiteral("Port not found: b.nox")));

    EXPECT_NE(graph->getInport(QStringLiteral("X")), nullptr);
    ASSERT_NE(graph->getInport(QStringLiteral("Y")), nullptr);
    EXPECT_TRUE(graph->getInport(QStringLiteral("Y"))->isAudit());
    // Z and W name the same missing inner port. Without force the graph port is not made; with
    // force it is.
    EXPECT_EQ(graph->getInport(QStringLiteral("Z")), nullptr);
    EXPECT_NE(graph->getInport(QStringLiteral("W")), nullptr);
    EXPECT_NE(graph->getOutport(QStringLiteral("O")), nullptr);
    // No station called later exists in this graph, yet its forced output is there for channels to
    // use.
    EXPECT_NE(graph->getOutport(QStringLiteral("P")), nullptr);

    // The forced output waits for its station.
    ASSERT_EQ(pendingExports().size(), pendingBefore + 1);
    const PendingExport& pending = pendingExports().last();
    EXPECT_EQ(pending.stationPath, QStringLiteral("later"));
    EXPECT_EQ(pending.portName, QStringLiteral("out"));
    EXPECT_EQ(pending.graph.data(), graph);
    EXPECT_EQ(pending.exportName, QStringLiteral("P"));
}

// A forced output whose inner port is missing is linked when a channel
// first names it: the port is made then, of the receiving side's type.
TEST_F(ReaderTest, ForcedOutputIsLinkedByTheFirstChannelFromIt)
{
    const QString file = write(QStringLiteral("later.cgraph"), "Graph (flow\n"
                                                               "  Graph (g\n"
                                                               "    Station (test/readerBox later)\n"
                                                               "    OutPort (later.gone -> P {force = true;})\n"
                                                               "  )\n"
                                                               "  Station (test/readerBox b)\n"
                                                               "  Channel (g.P -> b.in)\n"
                                                               ")\n");
    cGraph* flow = readProject(nullptr, file);
    ASSERT_NE(flow, nullptr);
    ReaderBox* later = box(flow, "g/later");
    ASSERT_NE(later, nullptr);
    // The station type only declares the output "out". That "gone" exists is the work of the
    // channel from g.P, which came after the OutPort section.
    cOPortBase* made = later->getOutport(QStringLiteral("gone"));
    ASSERT_NE(made, nullptr);
    cDfpNode* g = flow->findNode(QStringLiteral("g"));
    ASSERT_NE(g, nullptr);
    cOPortBase* exported = g->getOutport(QStringLiteral("P"));
    ASSERT_NE(exported, nullptr);
    // The graph's output has to lead back to the new port, or the channel would be connected to an
    // output that nothing feeds.
    EXPECT_TRUE(exported->getExportSources().contains(made));
    EXPECT_EQ(flow->getNumChannel(), 1u);
}

// Outputs a file forces into being are its stations' own and go with them.
TEST_F(ReaderTest, ForcedOutputsGoWithTheirProject)
{
    struct Row
    {
        const char* name;
        QByteArray text;
        const char* station;
    };
    const Row rows[] = {
        {"forced by a channel", "Graph (flow\n"
                                "  Station (test/readerBox a)\n"
                                "  Station (test/readerBox b)\n"
                                "  Channel (a.made -> b.in {force = true;})\n"
                                ")\n",
         "a"},
        {"forced by a graph output", "Graph (flow\n"
                                     "  Graph (g\n"
                                     "    Station (test/readerBox a)\n"
                                     "    OutPort (a.made -> P {force = true;})\n"
                                     "  )\n"
                                     "  Station (test/readerBox b)\n"
                                     "  Channel (g.P -> b.in)\n"
                                     ")\n",
         "g/a"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = write(QStringLiteral("forced.cgraph"), row.text);
        // Read directly and not through readProject(), because the project is discarded below and
        // TearDown() would otherwise discard it a second time.
        cProject* flow = static_cast<cProject*>(readGraphFile(nullptr, file, nullptr));
        ASSERT_NE(flow, nullptr);
        ReaderBox* station = box(flow, QString::fromLatin1(row.station));
        ASSERT_NE(station, nullptr);
        // A QPointer turns null when its object is deleted, so it can still be asked after the
        // project is gone, where a plain pointer would dangle.
        const QPointer<cOPortBase> made = station->getOutport(QStringLiteral("made"));
        // Without this check, a port that was never made would pass as one that was deleted.
        ASSERT_FALSE(made.isNull());
        discardProject(flow);
        EXPECT_TRUE(made.isNull());
    }
}

// Adds nothing to the fixture; it only gathers the tests of references between files under a suite
// name of their own.
class IncludeTest : public ReaderTest
{
};

TEST_F(IncludeTest, ReferenceReadsTheFileBesideTheIncludingOne)
{
    write(QStringLiteral("cams/front.cgraph"), "Graph (front\n"
                                               "  Station (test/readerBox cam0)\n"
                                               "  OutPort (cam0.out -> OutPort)\n"
                                               ")\n");
    // The reference has no suffix, so ".cgraph" is added, and the path starts at the folder of
    // main.cgraph. The graph is called cam after the reference and not front as in its file, and
    // the channel and the paths below use that name.
    const QString file = write(QStringLiteral("main.cgraph"),
                               "Graph (flow\n"
                               "  GraphFile (cam filename=\"cams/front\" {cam0 = {gain = 2;};})\n"
                               "  Station (test/readerBox view)\n"
                               "  Channel (cam.OutPort -> view.in)\n"
                               ")\n");
    cGraph* graph = readProject(nullptr, file);
    ASSERT_NE(graph, nullptr);
    cDfpNode* cam = graph->findNode(QStringLiteral("cam"));
    ASSERT_NE(cam, nullptr);
    ASSERT_TRUE(cam->isGraph());
    EXPECT_EQ(static_cast<cGraph*>(cam)->getFilename(), path(QStringLiteral("cams/front.cgraph")));
    ASSERT_NE(box(graph, "cam/cam0"), nullptr);
    // The block of the reference serves as parameters of the graph it reads: its entry cam0
    // reaches the station of that name and changes the gain from 1 to 2.
    EXPECT_DOUBLE_EQ(box(graph, "cam/cam0")->m_gain, 2.0);
    EXPECT_EQ(graph->getNumChannel(), 1u);
    EXPECT_TRUE(trace.errors().isEmpty()) << trace.errors().join('\n').toStdString();
}

TEST_F(IncludeTest, ReferenceNamesAreUsedAsTheyStandWhereTheyAreComplete)
{
    const QString elsewhere = write(QStringLiteral("other/abs.cgraph"), "Graph (a Station (test/readerBox s))");
    write(QStringLiteral("plain.graph"), "Graph (b Station (test/readerBox s))");
    const struct
    {
        const char* name;
        // The suffix ".cgraph" has seven characters, so chopped(7) leaves the bare name, which has
        // to find the same file. "plain.graph" already has a suffix and must not be given a second
        // one.
        QString filename;
    } rows[] = {
        {"absolute with suffix", elsewhere},
        {"absolute without suffix", elsewhere.chopped(7)},
        {"relative with a suffix of its own", QStringLiteral("plain.graph")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
        // Latin-1 bytes are written because a graph file without a byte-order mark is read as
        // Latin-1.
        const QString file =
            write(QStringLiteral("main.cgraph"), "Graph (flow GraphFile (ref filename=\"" + row.filename.toLatin1() + "\"))");
        cGraph* graph = readProject(nullptr, file);
        ASSERT_NE(graph, nullptr);
        EXPECT_NE(box(graph, "ref/s"), nullptr);
        EXPECT_TRUE(capture.errors().isEmpty()) << capture.errors().join('\n').toStdString();
    }
}

TEST_F(IncludeTest, AttributeIncludeFindsTheFileBesideTheGraph)
{
    // The included value lands in the registry, so the key carries the process id.
    const QString key = QStringLiteral("besideInclude%1").arg(QCoreApplication::applicationPid());
    // This file lies in the test's own folder beside main.cgraph and not in the config folder of
    // the runtime path, so only a search beside the graph can find it.
    write(QStringLiteral("inc_ok.cfg"), "{ " + key.toLatin1() + " = 7; }");
    const QString file = write(QStringLiteral("main.cgraph"),
                               "Graph (flow {#include(\"inc_ok.cfg\");} Station (test/readerBox s))");
    cGraph* graph = readProject(nullptr, file);
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(trace.errors().isEmpty()) << trace.errors().join('\n').toStdString();
    EXPECT_TRUE(cReg::instance().getData(key)->isValid());
    // The registry outlives the test, so the key is taken out again.
    cReg::instance().getData(QString())->remove(key);
}

TEST_F(IncludeTest, ReferenceFallsBackOnTheRuntimeGraphsAndKeepsItsName)
{
    // The blank and the "//" have to reach the file search unchanged. If the "//" were taken for a
    // comment, the rest of the name and the closing quote would be lost.
    const QString name = QStringLiteral("rt %1//inc").arg(QCoreApplication::applicationPid());
    // The test's own folder has no file of this name, so the reference can only be found in the
    // graphs folder of the runtime path.
    ASSERT_TRUE(writeFile(runtimeFolder() + QStringLiteral("/graphs/") + name + QStringLiteral(".cgraph"),
                          "Graph (inner Station (test/readerBox s {value = 3;}))"));
    const QString file = write(QStringLiteral("main.cgraph"),
                               "Graph (flow GraphFile (ref filename=\"" + name.toLatin1() + "\"))");
    cGraph* graph = readProject(nullptr, file);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(valueOf(box(graph, "ref/s")), 3);
}

TEST_F(IncludeTest, MissingReferenceIsReportedWithThePathTried)
{
    const QString file = write(QStringLiteral("main.cgraph"),
                               "Graph (flow GraphFile (ref filename=\"nowhere\" Station (test/readerBox x)) "
                               "Station (test/readerBox after))");
    cGraph* graph = readProject(nullptr, file);
    ASSERT_NE(graph, nullptr);
    // The message gives the path beside the including file, with the suffix added. The read itself
    // succeeds and only the reference is left out.
    EXPECT_EQ(trace.errors(), QStringList({path(QStringLiteral("nowhere.cgraph")) + " could not be loaded."}));
    EXPECT_EQ(graph->findNode(QStringLiteral("ref")), nullptr);
    // A station inside the failed reference must not end up in the surrounding graph.
    EXPECT_EQ(graph->findNode(QStringLiteral("x")), nullptr);
    EXPECT_NE(graph->findNode(QStringLiteral("after")), nullptr);
}

TEST_F(IncludeTest, FileThatReadsItselfGivesOneMessageAndTheRestLoads)
{
    // In the first row the file names itself. In the second it names a file that names it back, so
    // the loop only closes one file further in.
    const struct
    {
        const char* name;
        const char* other;
    } rows[] = {{"directly", nullptr}, {"through a second file", "second"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
        const QString target = row.other ? QString::fromLatin1(row.other) : QStringLiteral("self");
        if (row.other)
            write(QStringLiteral("second.cgraph"), "Graph (second GraphFile (back filename=\"self\") "
                                                   "Station (test/readerBox inSecond))");
        const QString file = write(QStringLiteral("self.cgraph"),
                                   "Graph (flow GraphFile (loop filename=\"" + target.toLatin1()
                                       + "\") Station (test/readerBox after))");
        cGraph* graph = readProject(nullptr, file);
        ASSERT_NE(graph, nullptr);
        // The message gives the canonical path, which can differ from the one written when the
        // temporary folder is reached through a link.
        EXPECT_EQ(capture.errors(), QStringList({QFileInfo(file).canonicalFilePath()
                                                 + " is already being read; a file cannot read itself."}));
        EXPECT_NE(graph->findNode(QStringLiteral("after")), nullptr);
        // Only the reference that closes the loop is dropped. With a second file that is "back"
        // inside it, so loop and its station are built; in the direct case it is loop itself.
        if (row.other)
            EXPECT_NE(graph->findNode(QStringLiteral("loop/inSecond")), nullptr);
        else
            EXPECT_EQ(graph->findNode(QStringLiteral("loop")), nullptr);
    }
}

// A graph-file section that found nothing keeps its levels paired: a Graph
// section inside it builds nothing and leaves the project being read alone.
TEST_F(IncludeTest, SectionsInsideAReferenceThatReadNothingBuildNothing)
{
    const QString file = write(QStringLiteral("main.cgraph"),
                               "Graph (flow GraphFile (ref filename=\"nowhere\" Graph (inner "
                               "Station (test/readerBox x))) Station (test/readerBox after))");
    cGraph* graph = readProject(nullptr, file);
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->isProject());
    // The inner Graph section must not be taken for the top one, which would give the project its
    // name.
    EXPECT_EQ(graph->getName(), QStringLiteral("flow"));
    // The one child is the station after the reference. Neither ref nor inner nor x was built.
    EXPECT_EQ(graph->getNumChildren(), 1u);
    EXPECT_NE(graph->findNode(QStringLiteral("after")), nullptr);
}

// Every file opens two levels, its reference and its graph: a chain of
// files deeper than the limit fails once, at its innermost file, and the
// files around it still read.
TEST_F(IncludeTest, NestingIsCountedAcrossFiles)
{
    // The first file has no reference above it and opens one level, each further file two, so the
    // chain comes to 1 + 2 * 139 = 279 levels, past the limit of 256. A count that started again
    // in each file would never get there.
    const int files = 140;
    for (int i = 0; i < files; ++i) {
        // The last file refers to nothing, so the chain ends there and no missing file adds a
        // message.
        const QByteArray next = i + 1 < files ? "GraphFile (n filename=\"f" + QByteArray::number(i + 1) + "\")" : "";
        write(QStringLiteral("f%1.cgraph").arg(i), "Graph (g" + QByteArray::number(i) + " " + next + ")");
    }
    cGraph* graph = readProject(nullptr, path(QStringLiteral("f0.cgraph")));
    ASSERT_NE(graph, nullptr);
    // Counted by its text, since other messages are allowed; the files around the failing one must
    // not repeat this one.
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("Invalid nesting: More than 256 levels at ")), 1);
    EXPECT_NE(graph->findNode(QStringLiteral("n/n/n")), nullptr);
}

TEST_F(ReaderTest, FailedReadWithParentLeavesNothingAndRestoresLoading)
{
    ScopedProject scoped(QStringLiteral("host"));
    const QString good = write(QStringLiteral("good.cgraph"), "Graph (part Station (test/readerBox s))");
    // The text breaks off inside the second station, when the graph and its first station have
    // already been read.
    const QString bad = write(QStringLiteral("bad.cgraph"), "Graph (part Station (test/readerBox s) Station (");

    // The spies have to be in place before the read, or its signals would be missed.
    QSignalSpy started(scoped.project, &cGraph::readingGraphStarted);
    QSignalSpy finished(scoped.project, &cGraph::readingGraphFinished);
    cGraph* part = scoped.project->createGraphFromFile(good);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getGraph(), scoped.project);
    EXPECT_FALSE(scoped.project->isLoading());
    EXPECT_EQ(started.count(), 1);
    ASSERT_EQ(finished.count(), 1);
    // The finished signal hands over the graph that was read, the same one the call returns.
    EXPECT_EQ(finished.at(0).at(0).value<cGraph*>(), part);

    EXPECT_EQ(scoped.project->createGraphFromFile(bad), nullptr);
    // The one child is the graph from the good file. The half-read graph and its station are gone
    // from the project.
    EXPECT_EQ(scoped.project->getNumChildren(), 1u);
    // The loading state has to end on the failing path too, or the project would go on as if a
    // read were still running.
    EXPECT_FALSE(scoped.project->isLoading());
    EXPECT_EQ(trace.errors().last(), bad + QStringLiteral(" could not be loaded."));
}

} // namespace
