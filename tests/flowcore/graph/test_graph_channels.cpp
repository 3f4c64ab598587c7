// The graph's own inputs and outputs and the channels between ports, within
// one graph and across graph borders, with the exact messages of every
// refusal on its own tracer.
#include "graphTestStations.h"

#include "flowcore/cExport.h"
#include "flowcore/cImport.h"

#include "basecore/cErrorPos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

using namespace graphtest;

namespace {

// project: src, S (graph: a, b, s), sink1, sink2
class GraphChannels : public GraphFixture
{
protected:
    // The base SetUp has to run first, as the lines after it already use project. One test calls
    // TearDown and SetUp by hand for each of its rows, so every node pointer is assigned anew here
    // and none may keep a value from an earlier tree.
    void SetUp() override
    {
        GraphFixture::SetUp();
        src = typed<SourceStation>(project, kSource, QStringLiteral("src"));
        S = graph(project, QStringLiteral("S"));
        a = typed<ImageStation>(S, kImage, QStringLiteral("a"));
        b = typed<ImageStation>(S, kImage, QStringLiteral("b"));
        s = typed<SinkStation>(S, kSink, QStringLiteral("s"));
        sink1 = typed<SinkStation>(project, kSink, QStringLiteral("sink1"));
        sink2 = typed<SinkStation>(project, kSink, QStringLiteral("sink2"));
        // When googletest itself calls SetUp, a fatal failure here skips the test body, so the
        // tests can use these pointers without checking them again.
        ASSERT_TRUE(src && a && b && s && sink1 && sink2);
    }

    // These point into the tree under project and own nothing. A test that removes one of the
    // nodes must not follow its pointer afterwards; the checks below then ask the neighbours or
    // look the node up by name.
    SourceStation* src = nullptr;
    cGraph* S = nullptr;
    ImageStation* a = nullptr;
    ImageStation* b = nullptr;
    SinkStation* s = nullptr;
    SinkStation* sink1 = nullptr;
    SinkStation* sink2 = nullptr;
};

TEST_F(GraphChannels, ChannelsByNameReportEachMissingPartOnItsOwnTracer)
{
    struct Row
    {
        const char* name;
        const char* out;
        const char* in;
        QStringList errors;
        QStringList general;
    };
    // A name has to split at its dots into exactly two parts, station and port, or that side is
    // not looked up: sink1.in.x has three parts and so gives the final refusal alone. An empty
    // part still counts as a part, so .in leads to a station lookup with an empty name.
    const QList<Row> rows = {
        {"input without a dot is not looked up", "src.out", "sink1",
         {"Could not create channel from src.out to sink1."}, {}},
        {"input with three parts is not looked up", "src.out", "sink1.in.x",
         {"Could not create channel from src.out to sink1.in.x."}, {}},
        {"output without a dot is not looked up", "src", "sink1.in",
         {"Could not create channel from src to sink1.in."}, {}},
        {"unknown input port", "src.out", "sink1.nope",
         {"Could not create channel from src.out to sink1.nope."}, {"Inport sink1.nope not found."}},
        {"unknown input station", "src.out", "nobody.in",
         {"Station not found: nobody", "Could not create channel from src.out to nobody.in."},
         {"Inport nobody.in not found."}},
        {"unknown output port", "src.nope", "sink1.in",
         {"Outport src.nope not found.", "Could not create channel from src.nope to sink1.in."}, {}},
        {"unknown output station", "ghost.out", "sink1.in",
         {"Station not found: ghost", "Outport ghost.out not found.",
          "Could not create channel from ghost.out to sink1.in."},
         {}},
        {"an input port name used as output", "sink1.in", "src.out",
         {"Outport sink1.in not found.", "Could not create channel from sink1.in to src.out."},
         {"Inport src.out not found."}},
        {"empty parts are kept", "src.out", ".in",
         {"Station not found: ", "Could not create channel from src.out to .in."}, {"Inport .in not found."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new capture for each row keeps the messages of one refusal out of the lists of the
        // next.
        TraceLines lines(TraceLines::DropHeldBack);
        EXPECT_EQ(project->createChannel(QString::fromLatin1(row.out), QString::fromLatin1(row.in)), nullptr);
        EXPECT_EQ(lines.errors(), row.errors);
        EXPECT_EQ(lines.general(), row.general);
    }
    // After nine refusals the project still holds 0 channels, so a refused call may not leave a
    // half-made one registered.
    EXPECT_EQ(project->getNumChannel(), 0u);
}

// While an entry with a file is on the cErrorPos stack, an error ends in " - " and the canonical
// path of that file. Two refusals from different calls are used, a lookup and an export, as both
// have to add it.
TEST_F(GraphChannels, MessagesNameTheGraphFileBeingRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // QFileInfo::canonicalFilePath gives an empty string for a file that does not exist, so an
    // empty file is created before its path is taken.
    QFile file(dir.filePath(QStringLiteral("read.cgraph")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString canonical = QFileInfo(file.fileName()).canonicalFilePath();
    // Through a detour, so that only the canonical form matches.
    const QString detour = dir.path() + QStringLiteral("/./read.cgraph");

    TraceLines lines(TraceLines::DropHeldBack);
    // The stack is a shared instance, so the entry must come off again, or messages of later tests
    // would name this file too. The checks between push and pop are EXPECT and not ASSERT, which
    // would return early and skip the pop.
    cErrorPos::instance().push(cErrorPos::Entry(nullptr, detour));
    EXPECT_EQ(project->findOutPort(QStringLiteral("ghost"), QStringLiteral("out")), nullptr);
    EXPECT_EQ(project->createExport(&src->out, QStringLiteral("x")), nullptr);
    cErrorPos::instance().pop();
    EXPECT_EQ(lines.errors(), (QStringList{"Station not found: ghost - " + canonical,
                                           "Graphs can't export their ports: src.out - " + canonical}));
}

TEST_F(GraphChannels, AChannelByNameWithinOneGraphIsRegisteredAndSignalled)
{
    // The connection ends with this context object when the test body returns. Signals sent while
    // the fixture takes the tree down afterwards therefore can't reach the lambda and its dead
    // local list.
    QObject context;
    QList<cChannel*> created;
    QObject::connect(project, &cGraph::channelCreated, &context, [&](cChannel* c) { created.append(c); });
    // Building the fixture's tree may already have marked the project, so the flag is cleared
    // here; hasChanged below then speaks for the new channel alone.
    project->resetChanged();
    TraceLines lines(TraceLines::DropHeldBack);
    cChannel* channel = project->createChannel(QStringLiteral("src.out"), QStringLiteral("sink1.in"));
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(lines.errors().isEmpty());
    // The signal is sent once and carries the same pointer that createChannel returns.
    EXPECT_EQ(created, QList<cChannel*>{channel});
    EXPECT_EQ(channel->getGraph(), project);
    EXPECT_EQ(channelNames(project), QStringList{"src.out->sink1.in"});
    EXPECT_EQ(src->out.getChannels(), QList<cChannel*>{channel});
    EXPECT_EQ(sink1->in.getChannels(), QList<cChannel*>{channel});
    EXPECT_TRUE(project->hasChanged());

    // The port layer's refusal is passed on as it stands.
    EXPECT_EQ(project->createChannel(&src->out, &sink1->in), nullptr);
    // The capture has been running since before the first call, so this single entry also shows
    // that createChannel with port pointers adds no "Could not create channel" line of its own.
    EXPECT_EQ(lines.errors(), QStringList{"Already connected: src.out - sink1.in"});
    EXPECT_EQ(project->getNumChannel(), 1u);
}

// A null port is turned down in silence, which the empty error list shows before the second pair
// of calls runs; a real port adds an error with its path. createImport uses the same "can't
// export" wording as createExport, which is why sink1.in turns up in an export message.
TEST_F(GraphChannels, TheProjectHasNoInputsOrOutputsOfItsOwn)
{
    TraceLines lines(TraceLines::DropHeldBack);
    EXPECT_EQ(project->createExport(nullptr, QStringLiteral("x")), nullptr);
    EXPECT_EQ(project->createImport(nullptr, QStringLiteral("x")), nullptr);
    EXPECT_TRUE(lines.errors().isEmpty());
    EXPECT_EQ(project->createExport(&src->out, QStringLiteral("x")), nullptr);
    EXPECT_EQ(project->createImport(&sink1->in, QStringLiteral("x")), nullptr);
    EXPECT_EQ(lines.errors(), (QStringList{"Graphs can't export their ports: src.out",
                                           "Graphs can't export their ports: sink1.in"}));
    EXPECT_EQ(project->getNumOutports(), 0);
    EXPECT_EQ(project->getNumInports(), 0);
}

// With a null port, createExport declares an output by name only: its type is void*, it counts as
// just declared and linkCreated is not sent. Exporting a real port under that name turns the entry
// into a typed one, so S lists e once and not twice.
TEST_F(GraphChannels, ADeclaredOutputBecomesTypedWhenAPortIsExportedUnderItsName)
{
    QObject context;
    QList<QPair<cPortBase*, cPortBase*>> links;
    QObject::connect(S, &cGraph::linkCreated, &context, [&](cGraph* g, cPortBase* inner, cPortBase* border) {
        EXPECT_EQ(g, S);
        links.append(qMakePair(inner, border));
    });

    cOPortBase* declared = S->createExport(nullptr, QStringLiteral("e"));
    ASSERT_NE(declared, nullptr);
    EXPECT_TRUE(declared->isJustDeclared());
    EXPECT_TRUE(declared->isExport());
    EXPECT_TRUE(declared->getTypeID() == typeid(void*));
    EXPECT_EQ(S->getOutport(QStringLiteral("e")), declared);
    EXPECT_TRUE(links.isEmpty());

    // The pointer declared is not used from here on, since nothing in this test promises that the
    // typed output is still the same object. Code that declares an output first should look it up
    // again by name after the export.
    cOPortBase* typedExport = S->createExport(&a->img, QStringLiteral("e"));
    ASSERT_NE(typedExport, nullptr);
    EXPECT_FALSE(typedExport->isJustDeclared());
    EXPECT_TRUE(typedExport->getTypeID() == typeid(double));
    EXPECT_EQ(outportNames(S), QStringList{"e"});
    EXPECT_EQ(S->getOutport(QStringLiteral("e")), typedExport);
    // One link is told from three sides: the border port lists a.img as a source, a.img lists the
    // border port outward, and the signal carries the pair in the order inner port, border port.
    EXPECT_EQ(typedExport->getExportSources(), QList<cPortBase*>{&a->img});
    EXPECT_EQ(a->img.getOutwardLinks(), QList<cPortBase*>{typedExport});
    EXPECT_EQ(links, (QList<QPair<cPortBase*, cPortBase*>>{{&a->img, typedExport}}));

    // A second inner port of the same type joins the same output.
    EXPECT_EQ(S->createExport(&b->img, QStringLiteral("e")), typedExport);
    // The sources stand in the order in which they were joined, and linkCreated has now been sent
    // twice, once for each inner port.
    EXPECT_EQ(typedExport->getExportSources(), (QList<cPortBase*>{&a->img, &b->img}));
    EXPECT_EQ(links.size(), 2);

    // Declaring by name alone again keeps the typed output.
    EXPECT_EQ(S->createExport(nullptr, QStringLiteral("e")), typedExport);
}

TEST_F(GraphChannels, ADeclaredInputBecomesTypedWhenAPortIsImportedUnderItsName)
{
    QObject context;
    cIPortBase* declared = S->createImport(nullptr, QStringLiteral("i"));
    ASSERT_NE(declared, nullptr);
    EXPECT_TRUE(declared->isJustDeclared());
    EXPECT_TRUE(declared->isImport());
    EXPECT_TRUE(declared->getTypeID() == typeid(void*));

    int links = 0;
    // Connected only after the declaration, so links counts the typed import alone and has to end
    // at 1.
    QObject::connect(S, &cGraph::linkCreated, &context, [&](cGraph*, cPortBase*, cPortBase*) { ++links; });
    cIPortBase* typedImport = S->createImport(&s->in, QStringLiteral("i"));
    ASSERT_NE(typedImport, nullptr);
    EXPECT_FALSE(typedImport->isJustDeclared());
    EXPECT_TRUE(typedImport->getTypeID() == typeid(double));
    EXPECT_EQ(inportNames(S), QStringList{"i"});
    // An import is linked the other way round from an export: the border input i lists s.in as its
    // target, and s.in lists i among its inward links.
    EXPECT_EQ(typedImport->getImportTargets(), QList<cPortBase*>{&s->in});
    EXPECT_EQ(s->in.getInwardLinks(), QList<cPortBase*>{typedImport});
    EXPECT_EQ(links, 1);
}

// The two kinds of refusal return different things. A port of another value type gives nullptr,
// while a port that is already linked gives the existing border port together with an error, so a
// non-null result does not prove that the call made a link.
TEST_F(GraphChannels, RefusedBorderLinksNameBothPorts)
{
    QObject context;
    cOPortBase* e = S->createExport(&a->img, QStringLiteral("e"));
    cIPortBase* i = S->createImport(&s->in, QStringLiteral("i"));
    ASSERT_TRUE(e && i);
    int links = 0;
    // Connected after e and i exist, so links counts what the four refused calls send, which must
    // be nothing.
    QObject::connect(S, &cGraph::linkCreated, &context, [&](cGraph*, cPortBase*, cPortBase*) { ++links; });

    struct Row
    {
        const char* name;
        // The call is stored and not made while the list is built, so that its error falls into
        // the capture opened for its row in the loop.
        std::function<cPortBase*()> call;
        cPortBase* expected;
        QString error;
    };
    const QList<Row> rows = {
        {"output of another value type", [&] { return S->createExport(&a->text, QStringLiteral("e")); }, nullptr,
         "Not exported -> Different Port Types: a.text:QString -> S.e:double"},
        {"input of another value type", [&] { return S->createImport(&s->text, QStringLiteral("i")); }, nullptr,
         "Not exported -> Different Port Types: s.text:QString -> S.i:double"},
        {"output linked twice", [&] { return S->createExport(&a->img, QStringLiteral("e")); }, e,
         "Not exported -> S.e is already linked to S/a.img"},
        {"input linked twice", [&] { return S->createImport(&s->in, QStringLiteral("i")); }, i,
         "Not exported -> S.i is already linked to S/s.in"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TraceLines lines(TraceLines::DropHeldBack);
        EXPECT_EQ(row.call(), row.expected);
        EXPECT_EQ(lines.errors(), QStringList{row.error});
    }
    EXPECT_EQ(links, 0);
    // The first links are still there, once each, and the two text ports carry no link, so a
    // refusal must leave both ends as they were.
    EXPECT_EQ(e->getExportSources(), QList<cPortBase*>{&a->img});
    EXPECT_EQ(i->getImportTargets(), QList<cPortBase*>{&s->in});
    EXPECT_TRUE(a->text.getOutwardLinks().isEmpty());
    EXPECT_TRUE(s->text.getInwardLinks().isEmpty());
}

// With true as third argument the border port takes its value type from the inner port but is not
// linked to it: the type is double, yet it stays just declared and has no sources. linkCreated is
// sent all the same, once for e and once for i, so a receiver of the signal can't take it as proof
// of a link.
TEST_F(GraphChannels, AnOutputMadeWithoutLinkIsTypedButStandsForNothing)
{
    QObject context;
    int links = 0;
    QObject::connect(S, &cGraph::linkCreated, &context, [&](cGraph*, cPortBase*, cPortBase*) { ++links; });
    cOPortBase* e = S->createExport(&a->img, QStringLiteral("e"), true);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isJustDeclared());
    EXPECT_TRUE(e->getTypeID() == typeid(double));
    EXPECT_TRUE(e->getExportSources().isEmpty());
    EXPECT_TRUE(a->img.getOutwardLinks().isEmpty());
    EXPECT_EQ(links, 1);
    cIPortBase* i = S->createImport(&s->in, QStringLiteral("i"), true);
    ASSERT_NE(i, nullptr);
    EXPECT_TRUE(i->isJustDeclared());
    EXPECT_TRUE(i->getImportTargets().isEmpty());
    EXPECT_EQ(links, 2);
}

// The first channel leaves S through an export named img that createChannel makes on the way. The
// second finds that a.img already has an export in S and uses it again, so one output of S carries
// both channels.
TEST_F(GraphChannels, ChannelsOutOfASubGraphShareTheExportThatAlreadyStandsForThePort)
{
    cChannel* first = project->createChannel(&a->img, &sink1->in);
    // Slashes lead through the graphs and the dot comes before the port, so S/a.img is the same
    // port as &a->img in the call above.
    cChannel* second = project->createChannel(QStringLiteral("S/a.img"), QStringLiteral("sink2.in"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(outportNames(S), QStringList{"img"});
    EXPECT_EQ(channelNames(project), (QStringList{"S.img->sink1.in", "S.img->sink2.in"}));
    EXPECT_EQ(first->getGraph(), project);
    // The step from a.img to the border of S is a link and not a channel, so S itself still counts
    // 0 channels.
    EXPECT_EQ(S->getNumChannel(), 0u);
}

// An export made by createChannel takes the name of the inner port, and a count from 1 on when
// that name belongs to another port's export: a holds img, so b gets img1 and c gets img2.
TEST_F(GraphChannels, ExportsOfOtherPortsWithTheSameNameAreCounted)
{
    auto* c = typed<ImageStation>(S, kImage, QStringLiteral("c"));
    auto* sink3 = typed<SinkStation>(project, kSink, QStringLiteral("sink3"));
    ASSERT_NE(S->createExport(&a->img, QStringLiteral("img")), nullptr);
    ASSERT_NE(project->createChannel(&b->img, &sink1->in), nullptr);
    ASSERT_NE(project->createChannel(&c->img, &sink2->in), nullptr);
    // The first export stands for a only; b and c get theirs.
    ASSERT_NE(project->createChannel(&a->img, &sink3->in), nullptr);
    EXPECT_EQ(outportNames(S), (QStringList{"img", "img1", "img2"}));
    EXPECT_EQ(S->getOutport(QStringLiteral("img1"))->getExportSources(), QList<cPortBase*>{&b->img});
    EXPECT_EQ(S->getOutport(QStringLiteral("img2"))->getExportSources(), QList<cPortBase*>{&c->img});
    // Channels are listed in the order they were made, so the one out of img comes last although
    // img is the oldest export.
    EXPECT_EQ(channelNames(project), (QStringList{"S.img1->sink1.in", "S.img2->sink2.in", "S.img->sink3.in"}));
}

// A channel lives in the innermost graph that contains both stations. On each side the port is
// passed up border by border until it sits on a child of that graph: x.img goes out through T and
// S, y.in is reached through U and V, and project holds only S.img->U.in.
TEST_F(GraphChannels, ChannelsAcrossSeveralBordersLiveInTheCommonGraph)
{
    // S/T/x -> U/V/y, S/T/x -> S/s, S/a -> S/W/z, and a channel asked of the
    // wrong graph for two stations of S.
    cGraph* T = graph(S, QStringLiteral("T"));
    auto* x = typed<ImageStation>(T, kImage, QStringLiteral("x"));
    cGraph* U = graph(project, QStringLiteral("U"));
    cGraph* V = graph(U, QStringLiteral("V"));
    auto* y = typed<SinkStation>(V, kSink, QStringLiteral("y"));
    cGraph* W = graph(S, QStringLiteral("W"));
    auto* z = typed<SinkStation>(W, kSink, QStringLiteral("z"));
    auto* s2 = typed<SinkStation>(S, kSink, QStringLiteral("s2"));

    struct Row
    {
        const char* name;
        cOPortBase* out;
        cIPortBase* in;
        // The graph that is asked need not be the one that ends up with the channel. In the last
        // row project is asked, but b and s2 both lie in S, so S becomes the holder.
        cGraph* asked;
        cGraph* holder;
        QString channel;
    };
    // The rows work on one tree, one after the other, so a row finds the border ports that earlier
    // rows made. The name lists after the loop are the sum of all four.
    const QList<Row> rows = {
        {"up two and down two", &x->img, &y->in, project, project, "S.img->U.in"},
        {"common graph below the project", &x->img, &s->in, S, S, "T.img->s.in"},
        {"into a child graph", &a->img, &z->in, S, S, "a.img->W.in"},
        {"asked of another graph", &b->img, &s2->in, project, S, "b.img->s2.in"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cChannel* channel = row.asked->createChannel(row.out, row.in);
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->getGraph(), row.holder);
        EXPECT_EQ(channel->getSymbolicName(), row.channel);
        // Both ends have to sit on direct children of the holder, in the first row S and U and not
        // x and y.
        EXPECT_TRUE(row.holder->getChildren(false).contains(channel->getOutport()->getNode()));
        EXPECT_TRUE(row.holder->getChildren(false).contains(channel->getInport()->getNode()));
    }
    // The chain on each side, reused by the second channel out of T.
    EXPECT_EQ(outportNames(T), QStringList{"img"});
    // Three of the four channels stay inside S. Only the first one leaves it, so S needs a single
    // output.
    EXPECT_EQ(outportNames(S), QStringList{"img"});
    EXPECT_EQ(inportNames(V), QStringList{"in"});
    EXPECT_EQ(inportNames(U), QStringList{"in"});
    EXPECT_EQ(inportNames(W), QStringList{"in"});
    // A border port can stand for another border port: the source of S.img is T.img, and behind
    // U.in comes V.in before the station itself. Code that looks for the real sender or receiver
    // has to follow the whole chain.
    EXPECT_EQ(S->getOutport(QStringLiteral("img"))->getExportSources(),
              QList<cPortBase*>{T->getOutport(QStringLiteral("img"))});
    EXPECT_EQ(U->getInport(QStringLiteral("in"))->getImportTargets(),
              QList<cPortBase*>{V->getInport(QStringLiteral("in"))});
    EXPECT_EQ(channelNames(S), (QStringList{"T.img->s.in", "a.img->W.in", "b.img->s2.in"}));
    EXPECT_EQ(channelNames(project), QStringList{"S.img->U.in"});
    // Data can reach the receivers behind the borders.
    EXPECT_TRUE(x->img.isConnectedTo(&y->in));
    EXPECT_TRUE(a->img.isConnectedTo(&z->in));
}

TEST_F(GraphChannels, RemovingAChannelTakesItOffBothPortsAndTheGraph)
{
    QObject context;
    cChannel* channel = project->createChannel(&src->out, &sink1->in);
    ASSERT_NE(channel, nullptr);
    QList<cChannel*> deleted;
    QObject::connect(project, &cGraph::channelDeleted, &context, [&](cChannel* c) { deleted.append(c); });
    project->resetChanged();

    project->removeChannel(channel);
    EXPECT_EQ(deleted, QList<cChannel*>{channel});
    EXPECT_EQ(project->getNumChannel(), 0u);
    EXPECT_TRUE(src->out.getChannels().isEmpty());
    EXPECT_TRUE(sink1->in.getChannels().isEmpty());
    EXPECT_TRUE(project->hasChanged());
    // Not deleted by the graph: the channel's own removal deletes it.
    EXPECT_EQ(channel->getOutport(), &src->out);
    // channelDeleted is sent again here although the channel has already left the graph, so
    // deleted grows from 1 to 2 entries. The pointers in it must no longer be followed, and only
    // their number is checked.
    channel->removeFromGraphAndDelete();
    EXPECT_EQ(deleted.size(), 2);
}

// The rows start from the same three channels: S.img->sink1.in and src.out->S.in in project, and
// a.img->s.in in S. Removing a node has to take its channels, the border ports that stood for it
// alone and the channels on those ports.
TEST_F(GraphChannels, RemovingAConnectedNodeWithoutDestroyLeavesNoChannel)
{
    struct Row
    {
        const char* name;
        std::function<void()> remove;
        std::function<void()> check;
    };
    // The lambdas reach S, a, s and the others through this at the time they run. They therefore
    // see the tree that SetUp has just rebuilt and not the one that existed when the list was
    // made.
    const QList<Row> rows = {
        {"the source inside the sub-graph",
         [&] { S->removeChild(a); },
         [&] {
             // a was the source of the inner channel and of S.img, so S loses both. The channel
             // from src stays, because s still stands behind the input of S.
             EXPECT_EQ(channelNames(project), QStringList{"src.out->S.in"});
             EXPECT_EQ(S->getNumChannel(), 0u);
             EXPECT_EQ(S->getNumOutports(), 0);
             EXPECT_TRUE(sink1->in.getChannels().isEmpty());
             EXPECT_TRUE(s->in.getChannels().isEmpty());
         }},
        {"the sub-graph itself",
         [&] { project->removeChild(S); },
         [&] {
             // Both channels of project ended at borders of S, so none is left, and the stations
             // that remain outside must not list one either.
             EXPECT_EQ(project->getNumChannel(), 0u);
             EXPECT_TRUE(sink1->in.getChannels().isEmpty());
             EXPECT_TRUE(src->out.getChannels().isEmpty());
             EXPECT_EQ(project->findNode(QStringLiteral("S")), nullptr);
         }},
        {"the receiver outside",
         [&] { project->removeChild(sink1); },
         [&] {
             EXPECT_EQ(channelNames(project), QStringList{"src.out->S.in"});
             cOPortBase* e = S->getOutport(QStringLiteral("img"));
             ASSERT_NE(e, nullptr);
             // The export outlives its last channel, since a.img still stands behind it, and the
             // inner channel to s is not touched.
             EXPECT_TRUE(e->getChannels().isEmpty());
             EXPECT_EQ(S->getNumChannel(), 1u);
         }},
        {"the receiver inside",
         [&] { S->removeChild(s); },
         [&] {
             EXPECT_EQ(S->getNumChannel(), 0u);
             EXPECT_TRUE(a->img.getChannels().isEmpty());
             // The input of S stood for s alone and went with it.
             EXPECT_EQ(inportNames(S), QStringList{"declared"});
             // src was not removed, but its channel ended at the input that went with s, so the
             // channel had to go too.
             EXPECT_TRUE(src->out.getChannels().isEmpty());
             EXPECT_EQ(channelNames(project), QStringList{"S.img->sink1.in"});
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row leaves the tree with a node missing, so it is taken down and built again by
        // hand. The first TearDown ends the tree that googletest set up, and googletest's own
        // TearDown ends the last one, so the calls stay paired.
        TearDown();
        SetUp();
        ASSERT_NE(project->createChannel(&a->img, &sink1->in), nullptr);
        ASSERT_NE(S->createChannel(&a->img, &s->in), nullptr);
        ASSERT_NE(project->createChannel(&src->out, &s->in), nullptr);
        // A declared input that nothing stands behind goes with its graph.
        ASSERT_NE(S->createImport(nullptr, QStringLiteral("declared")), nullptr);
        row.remove();
        row.check();
    }
}

} // namespace

namespace {

// Every port of the nodes lists exactly the graph's channels that end at
// it, and the graph lists the expected channels in the order they were made.
void expectChannelsAsListed(cGraph* i_graph, const QList<cChannel*>& i_expected, const QList<cDfpNode*>& i_nodes)
{
    // The count first: it must hold while removed channels' gaps are open.
    EXPECT_EQ(i_graph->getNumChannel(), unsigned(i_expected.size()));
    // Building a list from the iterator range compares order as well as content, so a skipped,
    // repeated or swapped channel shows up here.
    EXPECT_EQ(QList<cChannel*>(i_graph->channelBegin(), i_graph->channelEnd()), i_expected);
    const QSet<cChannel*> live(i_expected.begin(), i_expected.end());
    int ends = 0;
    for (cDfpNode* node : i_nodes) {
        QList<cPortBase*> ports;
        for (auto it = node->inportsBegin(); it != node->inportsEnd(); ++it)
            ports.append(*it);
        for (auto it = node->outportsBegin(); it != node->outportsEnd(); ++it)
            ports.append(*it);
        for (cPortBase* port : ports) {
            for (cChannel* channel : port->getChannels()) {
                EXPECT_TRUE(live.contains(channel)) << port->getPortPath().toStdString();
                ++ends;
            }
        }
    }
    // A channel has one end at an output and one at an input, so 14 channels make 28 ends. A stray
    // channel fails the live check above, a missing end fails here. For that, i_nodes must hold
    // every station the channels touch.
    EXPECT_EQ(ends, 2 * i_expected.size());
}

} // namespace

TEST_F(GraphChannels, TakingManyChannelsApartKeepsTheOrderOfTheRestAndLeavesNoPortConnected)
{
    // A chain b0 -> ... -> b9 fed by src, and b9 fanning out to four sinks.
    QList<BoxStation*> boxes;
    for (int i = 0; i < 10; ++i)
        boxes.append(typed<BoxStation>(project, kBox, QStringLiteral("b%1").arg(i)));
    QList<SinkStation*> sinks;
    for (int i = 0; i < 4; ++i)
        sinks.append(typed<SinkStation>(project, kSink, QStringLiteral("k%1").arg(i)));
    QList<cDfpNode*> nodes{src};
    for (BoxStation* box : boxes) {
        ASSERT_NE(box, nullptr);
        nodes.append(box);
    }
    for (SinkStation* sink : sinks) {
        ASSERT_NE(sink, nullptr);
        nodes.append(sink);
    }
    auto build = [&] {
        // One channel from src, nine along the chain and four from b9 to the sinks make 14,
        // returned in the order in which the graph has to list them. All earlier channels must be
        // gone before the next call, because a second channel between the same ports is refused.
        QList<cChannel*> made{project->createChannel(&src->out, &boxes[0]->in)};
        for (int i = 0; i + 1 < boxes.size(); ++i)
            made.append(project->createChannel(&boxes[i]->out, &boxes[i + 1]->in));
        for (SinkStation* sink : sinks)
            made.append(project->createChannel(&boxes.last()->out, &sink->in));
        return made;
    };

    struct Row
    {
        const char* name;
        // Which of the listed channels goes next.
        std::function<int(const QList<cChannel*>&)> next;
    };
    const Row rows[] = {
        {"in the order made", [](const QList<cChannel*>&) { return 0; }},
        {"last first", [](const QList<cChannel*>& i_left) { return i_left.size() - 1; }},
        {"from the middle", [](const QList<cChannel*>& i_left) { return i_left.size() / 2; }},
        {"the second until seven are left, then the first",
         [](const QList<cChannel*>& i_left) { return i_left.size() > 7 ? 1 : 0; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QList<cChannel*> left = build();
        // A refused channel comes back as nullptr, which has to be caught before the loop follows
        // the pointers.
        ASSERT_FALSE(left.contains(nullptr));
        ASSERT_EQ(left.size(), 14);
        // Lets the regrowth happen once per row. It takes left from 6 back to 10, so without the
        // flag the count would reach 6 again and again and the loop would never end.
        bool grown = false;
        while (!left.isEmpty()) {
            // takeAt removes the entry from the expected list first, so left already describes the
            // state that the graph must show after the deletion.
            cChannel* channel = left.takeAt(row.next(left));
            channel->removeFromGraphAndDelete();
            expectChannelsAsListed(project, left, nodes);
            // Channels made after the gaps were closed are found again.
            if (!grown && left.size() == 6) {
                grown = true;
                for (SinkStation* sink : sinks)
                    left.append(project->createChannel(&boxes[2]->out, &sink->in));
                expectChannelsAsListed(project, left, nodes);
            }
        }
    }

    // Stations going take their channels with them, the rest keep theirs.
    QList<cChannel*> left = build();
    // Of the 14 channels, b5 takes 2 and leaves 12, b9 takes 5 and leaves 7, and src takes 1 and
    // leaves 6. The sink k1 lost its channel with b9, so its removal must change nothing. The
    // casts give the braced list one element type.
    for (cDfpNode* node : {static_cast<cDfpNode*>(boxes[5]), static_cast<cDfpNode*>(boxes.last()),
                           static_cast<cDfpNode*>(src), static_cast<cDfpNode*>(sinks[1])}) {
        SCOPED_TRACE(node->getName().toStdString());
        // Runs before removeChild, while the channels can still be asked for their ports and
        // nodes, and from back to front, so that removeAt does not shift the entries still to be
        // looked at.
        for (int i = left.size() - 1; i >= 0; --i)
            if (left[i]->getOutport()->getNode() == node || left[i]->getInport()->getNode() == node)
                left.removeAt(i);
        // The node leaves this list as well, because expectChannelsAsListed asks each listed node
        // for its ports.
        nodes.removeOne(node);
        project->removeChild(node);
        expectChannelsAsListed(project, left, nodes);
    }
}
