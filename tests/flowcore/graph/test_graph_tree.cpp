// The graph as a tree: unique names, lookups by path and by type, creating,
// removing and moving children, enabling, and the signals of each.
#include "graphTestStations.h"

#include <QObject>

#include <functional>

using namespace graphtest;

namespace {

using GraphTree = GraphFixture;

// A station without a wanted name takes the part of its type after the last slash, so
// ipp/image/filtering/boxFilter gives boxFilter. A taken name gets # and a count. An existing
// count is not read as one: boxFilter#1 is taken as a whole name and becomes boxFilter#1#1.
TEST_F(GraphTree, NamesStationsAfterTheirTypeAndMakesThemUnique)
{
    struct Row
    {
        const char* name;
        QString type;
        QString wanted;
        QString expected;
    };
    // Each row adds to the same graph, so later rows see the earlier names.
    const Row rows[] = {
        {"type path gives its last part", kBox, QString(), QStringLiteral("boxFilter")},
        {"second of a type is counted", kBox, QString(), QStringLiteral("boxFilter#1")},
        {"third of a type is counted", kBox, QString(), QStringLiteral("boxFilter#2")},
        {"given name is kept", kBox, QStringLiteral("smooth"), QStringLiteral("smooth")},
        {"given path keeps its last part", kSink, QStringLiteral("a/b/end"), QStringLiteral("end")},
        {"a leading slash alone stays", kSink, QStringLiteral("/lead"), QStringLiteral("/lead")},
        {"a taken counted name counts again", kSink, QStringLiteral("boxFilter#1"), QStringLiteral("boxFilter#1#1")},
        {"another type, its own last part", kBare, QString(), QStringLiteral("bare")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cStation* made = station(project, row.type, row.wanted);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getName(), row.expected);
        EXPECT_EQ(made->getTypename(), row.type);
        EXPECT_EQ(made->getGraph(), project);
        // Without a position a new child goes to the end of the list.
        EXPECT_EQ(project->getChildren(false).last(), made);
        // A path cannot begin with '/'; every other name is found.
        if (!row.expected.startsWith(QLatin1Char('/'))) {
            EXPECT_EQ(project->findNode(row.expected), made);
        }
    }
    EXPECT_EQ(project->getNumChildren(), unsigned(std::size(rows)));
}

// The nodes start as a, a#1 and b, and each row builds on the names left by the one before. A
// node's own name does not count as taken, so a#1 asking for a finds only a in use and stays a#1,
// while the third node has to go on to a#2.
TEST_F(GraphTree, RenamingCountsPastTakenNamesButNotTheNodesOwn)
{
    station(project, kBox, QStringLiteral("a"));
    cStation* second = station(project, kBox, QStringLiteral("a"));
    cStation* third = station(project, kBox, QStringLiteral("b"));
    ASSERT_EQ(second->getName(), QStringLiteral("a#1"));

    struct Row
    {
        const char* name;
        cStation* node;
        QString wanted;
        QString expected;
    };
    const QList<Row> rows = {
        {"its own counted name stays", second, "a", "a#1"},
        {"the next free count", third, "a", "a#2"},
        {"a counted name counts again", third, "a#1", "a#1#1"},
        {"a free name is taken as it is", second, "c", "c"},
        {"a freed count is used again", third, "a", "a#1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.node->setName(row.wanted);
        EXPECT_EQ(row.node->getName(), row.expected);
    }
}

// Eight stations called a are named a and a#1 to a#7, so from index 1 on boxes[n] holds a#n.
// Whatever frees a count, the next station that asks for a has to get the lowest free one.
TEST_F(GraphTree, ACountFreedByRemovalRenameOrMoveIsGivenAgain)
{
    QList<cStation*> boxes;
    for (int n = 0; n < 8; ++n)
        boxes.append(station(project, kBox, QStringLiteral("a")));
    ASSERT_EQ(boxes.last()->getName(), QStringLiteral("a#7"));
    cGraph* sub = project->createGraph(nullptr, QStringLiteral("sub"));
    ASSERT_NE(sub, nullptr);

    struct Row
    {
        const char* name;
        // Run in the loop just before the new station is made, so that each edit meets the names
        // which the earlier rows left behind.
        std::function<void()> edit;
        QString expected;
    };
    const Row rows[] = {
        {"past the last count", [] {}, QStringLiteral("a#8")},
        {"a removed count", [&] { project->removeChild(boxes[3]); }, QStringLiteral("a#3")},
        {"a renamed count", [&] { boxes[5]->setName(QStringLiteral("z")); }, QStringLiteral("a#5")},
        {"a moved count", [&] { project->moveChildTo(boxes[6], sub); }, QStringLiteral("a#6")},
        {"the lowest of two freed counts",
         [&] {
             // The higher count is freed first, so the row tells the lowest free count, a#1, from
             // the one that was freed first, a#2. The next row then gets a#2. After that a to a#8
             // are all taken, a#8 since the first row, and a#9 follows.
             project->removeChild(boxes[2]);
             project->removeChild(boxes[1]);
         },
         QStringLiteral("a#1")},
        {"the other freed count", [] {}, QStringLiteral("a#2")},
        {"past the last count again", [] {}, QStringLiteral("a#9")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.edit();
        cStation* made = station(project, kBox, QStringLiteral("a"));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getName(), row.expected);
        EXPECT_EQ(project->findNode(row.expected), made);
    }
    // The moved station took its name along and keeps it in the sub-graph.
    EXPECT_EQ(sub->findNode(QStringLiteral("a#6")), boxes[6]);
    EXPECT_EQ(project->findNode(QStringLiteral("sub/a#6")), boxes[6]);
}

TEST_F(GraphTree, AddStationInsertsAtThePositionAndSignalsTheStation)
{
    QObject context;
    QList<cStation*> created;
    QObject::connect(project, &cGraph::stationCreated, &context, [&](cStation* s) { created.append(s); });
    station(project, kBox, QStringLiteral("a"));
    station(project, kBox, QStringLiteral("b"));
    // The position is the index the new child will have: 0 puts it in front, 2 turns first, a, b
    // into first, a, middle, b, and 99 lies past the end and appends.
    cStation* first = project->addStation(kBox, QStringLiteral("first"), nullptr, 0);
    cStation* middle = project->addStation(kBox, QStringLiteral("middle"), nullptr, 2);
    cStation* last = project->addStation(kBox, QStringLiteral("last"), nullptr, 99);
    EXPECT_EQ(childNames(project), (QStringList{"first", "a", "middle", "b", "last"}));
    // The signal also came for a and b, which take the places 0 and 1, so the three stations added
    // by position start at 2.
    ASSERT_EQ(created.size(), 5);
    EXPECT_EQ(created[2], first);
    EXPECT_EQ(created[3], middle);
    EXPECT_EQ(created[4], last);
}

// A type that is not registered gives nullptr and one error with the type's name. Neither the
// child list nor stationCreated may show a station that was never finished.
TEST_F(GraphTree, AnUnknownTypeAddsNothing)
{
    QObject context;
    int created = 0;
    QObject::connect(project, &cGraph::stationCreated, &context, [&](cStation*) { ++created; });
    TraceLines lines(TraceLines::DropHeldBack);
    EXPECT_EQ(project->addStation(QStringLiteral("no/such/type")), nullptr);
    EXPECT_EQ(project->getNumChildren(), 0u);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(lines.errors(), QStringList{QStringLiteral("Station not registered: no/such/type")});
}

// A new station takes the sub-map of the graph's parameters that has its own name. That sub-map is
// no longer valid afterwards, while one that no station asked for stays valid.
TEST_F(GraphTree, AddStationUsesUpTheSubMapHandedToTheChild)
{
    project->getParams().setSubObject(new cMapObj, QStringLiteral("smooth"), true);
    project->getParams().setSubObject(new cMapObj, QStringLiteral("other"), true);
    TraceLines lines(TraceLines::DropHeldBack);
    station(project, kBox, QStringLiteral("smooth"));
    // No sub-map has this name, and the leading slash must not turn the lookup into an error.
    station(project, kBox, QStringLiteral("/lead"));
    EXPECT_TRUE(lines.errors().isEmpty());
    EXPECT_FALSE(project->getParams().getSubObject(QStringLiteral("smooth"))->isValid());
    EXPECT_TRUE(project->getParams().getSubObject(QStringLiteral("other"))->isValid());
}

TEST_F(GraphTree, CreateGraphNamesItUniquelyAndMarksTheProjectChanged)
{
    QObject context;
    QList<cGraph*> added;
    QObject::connect(project, &cGraph::graphAdded, &context, [&](cGraph* g) { added.append(g); });
    // Stations and graphs share one set of names within their parent, so this station forces the
    // new graph to become g#1.
    station(project, kBox, QStringLiteral("g"));
    // The station above may have marked the project already, so the flag is cleared just before
    // the call under test.
    project->resetChanged();
    cMapObj params = mapOf("{hidden = true;}");
    cGraph* made = project->createGraph(&params, QStringLiteral("g"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getName(), QStringLiteral("g#1"));
    EXPECT_TRUE(made->isHidden());
    EXPECT_TRUE(made->isEnabled());
    EXPECT_EQ(added, QList<cGraph*>{made});
    EXPECT_TRUE(project->hasChanged());
    // The graph was made from parameters and not read from a file, so its file name is empty.
    EXPECT_EQ(made->getFilename(), QString());
}

// The path is followed name by name, and only a graph can be entered: a/b finds nothing because a
// is a station, even though project has a child b of its own. A name without a slash is looked up
// among the direct children alone, so the b inside g is not found by it.
TEST_F(GraphTree, FindNodeFollowsPathsThroughGraphsOnly)
{
    // project: a (station), g (graph: b, h (graph: c)), b (station)
    cStation* a = station(project, kBox, QStringLiteral("a"));
    cGraph* g = graph(project, QStringLiteral("g"));
    cStation* gb = station(g, kBox, QStringLiteral("b"));
    cGraph* h = graph(g, QStringLiteral("h"));
    cStation* c = station(h, kBox, QStringLiteral("c"));
    cStation* b = station(project, kBox, QStringLiteral("b"));

    struct Row
    {
        const char* name;
        QString path;
        cDfpNode* expected;
    };
    // A slash at the end is ignored for stations and graphs alike, whereas an empty path gives
    // nullptr and not the graph itself.
    const Row rows[] = {
        {"a child by name", QStringLiteral("a"), a},
        {"a path through a station finds nothing", QStringLiteral("a/b"), nullptr},
        {"a trailing slash names the child", QStringLiteral("a/"), a},
        {"a trailing slash on a graph", QStringLiteral("g/"), g},
        {"into a graph", QStringLiteral("g/b"), gb},
        {"two graphs deep", QStringLiteral("g/h/c"), c},
        {"the top child, not the nested one", QStringLiteral("b"), b},
        {"names are case-sensitive", QStringLiteral("A"), nullptr},
        {"missing inner name", QStringLiteral("g/x"), nullptr},
        {"empty path", QString(), nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(project->findNode(row.path), row.expected);
    }
}

// The search goes through the children in order and enters a graph when it meets it, so off and on
// come before sink. The prefix is compared with the type name and case counts; an empty prefix
// fits whatever comes first.
TEST_F(GraphTree, FindStationGoesDepthFirstAndFiltersOnlyWhenAsked)
{
    // project: g (disabled graph: off (disabled station), on), sink
    cGraph* g = graph(project, QStringLiteral("g"));
    cStation* off = station(g, kBox, QStringLiteral("off"));
    cStation* on = station(g, kBox, QStringLiteral("on"));
    cStation* sink = station(project, kSink, QStringLiteral("sink"));
    off->setEnabled(false);

    struct Row
    {
        const char* name;
        QString prefix;
        bool onlyEnabled;
        cStation* expected;
    };
    const auto rows = [&] {
        return QList<Row>{
            {"first in depth-first order", QStringLiteral("ipp/"), false, off},
            {"disabled station skipped", QStringLiteral("ipp/"), true, on},
            {"prefix is case-sensitive", QStringLiteral("IPP/"), false, nullptr},
            {"the whole type name", kSink, true, sink},
            {"empty prefix matches the first station", QString(), false, off},
        };
    };
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(project->findStation(row.prefix, row.onlyEnabled), row.expected);
    }

    // Disabling g reaches its children too, so on is now skipped like off. The enabled sink does
    // not help, as its type does not begin with ipp/. Without the filter the first match is still
    // off.
    g->setEnabled(false);
    SCOPED_TRACE("disabled sub-graph");
    EXPECT_EQ(project->findStation(QStringLiteral("ipp/"), true), nullptr);
    EXPECT_EQ(project->findStation(QStringLiteral("ipp/"), false), off);
}

TEST_F(GraphTree, FindAllStationsMatchesWildcardsRegardlessOfCase)
{
    // project: box1, g (graph: pic, h (graph: box2)), sink, box3
    cStation* box1 = station(project, kBox, QStringLiteral("box1"));
    cGraph* g = graph(project, QStringLiteral("g"));
    cStation* pic = station(g, kImage, QStringLiteral("pic"));
    cGraph* h = graph(g, QStringLiteral("h"));
    cStation* box2 = station(h, kBox, QStringLiteral("box2"));
    cStation* sink = station(project, kSink, QStringLiteral("sink"));
    cStation* box3 = station(project, kBox, QStringLiteral("box3"));
    // This also switches off box2 inside h. The row for enabled stations must therefore drop box2
    // but keep pic, whose graph g is still on.
    h->setEnabled(false);

    struct Row
    {
        const char* name;
        QString pattern;
        bool onlyEnabled;
        QList<cStation*> expected;
    };
    const QList<Row> rows = {
        {"star crosses slashes, depth-first order", QStringLiteral("ipp/image/*"), false, {box1, box2, box3}},
        {"case is ignored", QStringLiteral("IPP/IMAGE/*"), false, {box1, box2, box3}},
        {"a star alone matches every station", QStringLiteral("*"), false, {box1, pic, box2, sink, box3}},
        {"only enabled skips the disabled sub-graph", QStringLiteral("*"), true, {box1, pic, sink, box3}},
        {"question mark and set", QStringLiteral("img/[pq]ictur?"), false, {pic}},
        {"the whole name must match", QStringLiteral("ipp/image"), false, {}},
        {"a slash inside a star", QStringLiteral("*/number"), false, {sink}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(project->findAllStations(row.pattern, row.onlyEnabled), row.expected);
    }
}

// With false only the direct children are listed. With true the content of a graph follows right
// after the graph itself, so b, h and c come between g and d, and a caller meets a graph before
// anything inside it.
TEST_F(GraphTree, GetChildrenListsEverySubGraphBeforeItsDescendants)
{
    cStation* a = station(project, kBox, QStringLiteral("a"));
    cGraph* g = graph(project, QStringLiteral("g"));
    cStation* b = station(g, kBox, QStringLiteral("b"));
    cGraph* h = graph(g, QStringLiteral("h"));
    cStation* c = station(h, kBox, QStringLiteral("c"));
    cStation* d = station(project, kBox, QStringLiteral("d"));
    EXPECT_EQ(project->getChildren(false), (QList<cDfpNode*>{a, g, d}));
    EXPECT_EQ(project->getChildren(true), (QList<cDfpNode*>{a, g, b, h, c, d}));
}

// Which graph said what, as "<graph>:<node>".
class RemovalLog
{
public:
    // Watching a graph adds a connection, so one log can follow several graphs and keep their
    // removals in one common order.
    void watch(cGraph* i_graph)
    {
        // Copied when the connection is made, so an entry shows the name the graph had then and
        // the lambda does not have to touch the graph during its removal. The name of the node is
        // read while the signal runs, so the node must still be intact at that point.
        const QString name = i_graph->getName();
        QObject::connect(i_graph, &cGraph::nodeRemoved, &m_context,
                         [this, name](cDfpNode* node) { entries.append(name + ":" + node->getName()); });
    }
    // Declared before m_context and so destroyed after it, which means that no connection can
    // write into a list that is already gone.
    QStringList entries;

private:
    // The connections end with the log.
    QObject m_context;
};

TEST_F(GraphTree, RemovingASubGraphRemovesTheInnermostNodesFirst)
{
    cGraph* g1 = graph(project, QStringLiteral("g1"));
    station(g1, kBox, QStringLiteral("s1"));
    cGraph* g2 = graph(g1, QStringLiteral("g2"));
    station(g2, kBox, QStringLiteral("s2"));
    cGraph* g3 = graph(g2, QStringLiteral("g3"));
    station(g3, kBox, QStringLiteral("s3"));
    station(g1, kBox, QStringLiteral("s4"));
    station(project, kBox, QStringLiteral("keep"));

    RemovalLog log;
    // A graph reports its own children only, so all four have to be watched to see the whole
    // order. The cast gives the braced list a single element type, which the loop needs.
    for (cGraph* g : {static_cast<cGraph*>(project), g1, g2, g3})
        log.watch(g);
    project->resetChanged();
    project->removeChild(g1);

    // The children go in list order, and a sub-graph is emptied before it goes itself: s1 first,
    // then s2 and s3 from inside g2, then g3 and g2, and after them s4. The project reports g1
    // last, when nothing is left in it.
    EXPECT_EQ(log.entries, (QStringList{"g1:s1", "g2:s2", "g3:s3", "g2:g3", "g1:g2", "g1:s4", "project:g1"}));
    EXPECT_EQ(childNames(project), QStringList{"keep"});
    EXPECT_TRUE(project->hasChanged());
}

// Only a direct child can be removed. The station inner lies in g, so project leaves it alone, and
// nullptr is ignored in the same way; neither call sends nodeRemoved.
TEST_F(GraphTree, RemoveChildIgnoresANodeThatIsNotAChild)
{
    cGraph* g = graph(project, QStringLiteral("g"));
    cStation* inner = station(g, kBox, QStringLiteral("inner"));
    RemovalLog log;
    log.watch(project);
    project->removeChild(inner);
    project->removeChild(nullptr);
    EXPECT_TRUE(log.entries.isEmpty());
    EXPECT_EQ(g->findNode(QStringLiteral("inner")), inner);
}

TEST_F(GraphTree, RefusedMovesChangeNothingAndSignalNothing)
{
    QObject context;
    // project: g (graph: h (graph: s)), a, b
    cGraph* g = graph(project, QStringLiteral("g"));
    cGraph* h = graph(g, QStringLiteral("h"));
    cStation* s = station(h, kBox, QStringLiteral("s"));
    cStation* a = station(project, kBox, QStringLiteral("a"));
    station(project, kBox, QStringLiteral("b"));

    // One counter serves both signals, as a refused move must be turned down before even
    // nodeAboutToMove is sent.
    int emitted = 0;
    QObject::connect(project, &cGraph::nodeMoved, &context, [&](cDfpNode*, cGraph*, cGraph*, int, int) { ++emitted; });
    QObject::connect(project, &cGraph::nodeAboutToMove, &context, [&](cDfpNode*, cGraph*, cGraph*) { ++emitted; });
    project->resetChanged();

    struct Row
    {
        const char* name;
        cDfpNode* node;
        cGraph* target;
        int position;
    };
    // A graph moved into itself or its own child would close a loop in the tree. The children of
    // project are g, a and b, so a already stands at index 1 and moving it there is no move. The
    // station s is not a direct child of project, so project can neither reorder nor move it.
    const QList<Row> rows = {
        {"a graph into its own child", g, h, -1},
        {"a graph into itself", g, g, -1},
        {"reorder to the current index", a, project, 1},
        {"a node that is not a child, reordered", s, project, 0},
        {"a node that is not a child, moved", s, g, -1},
        {"no target", a, nullptr, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(project->moveChildTo(row.node, row.target, row.position));
    }
    EXPECT_EQ(emitted, 0);
    EXPECT_FALSE(project->hasChanged());
    EXPECT_EQ(childNames(project), (QStringList{"g", "a", "b"}));
    EXPECT_EQ(childNames(g), QStringList{"h"});
}

TEST_F(GraphTree, ReorderingMovesWithinTheListWithoutMarkingTheProject)
{
    QObject context;
    station(project, kBox, QStringLiteral("a"));
    cStation* b = station(project, kBox, QStringLiteral("b"));
    station(project, kBox, QStringLiteral("c"));
    QList<QList<int>> moves;
    QObject::connect(project, &cGraph::nodeMoved, &context, [&](cDfpNode* node, cGraph* from, cGraph* to, int o, int n) {
        EXPECT_EQ(node, b);
        EXPECT_EQ(from, project);
        EXPECT_EQ(to, project);
        moves.append({o, n});
    });
    project->resetChanged();

    // Each step starts from the order the last one left, so a failed move ends the test here.
    ASSERT_TRUE(project->moveChildTo(b, project, 0));
    EXPECT_EQ(childNames(project), (QStringList{"b", "a", "c"}));
    ASSERT_TRUE(project->moveChildTo(b, project, -1));
    EXPECT_EQ(childNames(project), (QStringList{"a", "c", "b"}));
    ASSERT_TRUE(project->moveChildTo(b, project, 1));
    EXPECT_EQ(childNames(project), (QStringList{"a", "b", "c"}));
    // The signal gives the old index and the one finally reached, not the one asked for: the move
    // to -1 is reported as 0 to 2, the real last place among three children.
    EXPECT_EQ(moves, (QList<QList<int>>{{1, 0}, {0, 2}, {2, 1}}));
    // A new order alone does not mark the project, whereas a move into another graph does, as the
    // next test shows.
    EXPECT_FALSE(project->hasChanged());
}

TEST_F(GraphTree, AMovedStationKeepsNoChannelOrLinkAndGetsAUniqueName)
{
    QObject context;
    // project: src, g (graph: box, sink), target (graph: box)
    cStation* src = station(project, kSource, QStringLiteral("src"));
    cGraph* g = graph(project, QStringLiteral("g"));
    auto* box = typed<BoxStation>(g, kBox, QStringLiteral("box"));
    auto* sink = typed<SinkStation>(g, kSink, QStringLiteral("sink"));
    cGraph* target = graph(project, QStringLiteral("target"));
    station(target, kBox, QStringLiteral("box"));
    auto* outside = typed<SinkStation>(project, kSink, QStringLiteral("outside"));

    // The box gets three channels of different kinds: one coming in through the border of g, one
    // to sink inside g and one going out through the border to outside. The first and the last
    // make g an input and an output of its own.
    ASSERT_NE(project->createChannel(QStringLiteral("src.out"), QStringLiteral("g/box.in")), nullptr);
    ASSERT_NE(g->createChannel(&box->out, &sink->in), nullptr);
    ASSERT_NE(project->createChannel(QStringLiteral("g/box.out"), QStringLiteral("outside.in")), nullptr);
    // Checked before the move, so that the zeros expected afterwards show that these ports went
    // and not that they were never made.
    ASSERT_EQ(g->getNumInports(), 1);
    ASSERT_EQ(g->getNumOutports(), 1);

    QStringList events;
    QObject::connect(g, &cGraph::nodeAboutToMove, &context, [&](cDfpNode* node, cGraph* from, cGraph* to) {
        events.append(QStringLiteral("about:%1:%2->%3").arg(node->getName(), from->getName(), to->getName()));
    });
    QObject::connect(g, &cGraph::nodeMoved, &context, [&](cDfpNode* node, cGraph* from, cGraph* to, int o, int n) {
        events.append(QStringLiteral("moved:%1:%2->%3:%4->%5").arg(node->getName(), from->getName(), to->getName())
                          .arg(o)
                          .arg(n));
    });
    QObject::connect(box, &cDfpNode::nameChanged, &context, [&](const QString& o, const QString& n) {
        events.append(QStringLiteral("renamed:%1->%2").arg(o, n));
    });
    // Making the channels marked the project too, so the flag is cleared for the move alone.
    project->resetChanged();

    ASSERT_TRUE(g->moveChildTo(box, target, 0));

    // The old parent g sends both move signals. The target already has a box, so the rename to
    // box#1 falls between them: a receiver of nodeAboutToMove sees the old name and one of
    // nodeMoved the new one. The last two numbers are the index in g and the index in target, both
    // 0.
    EXPECT_EQ(events, (QStringList{"about:box:g->target", "renamed:box->box#1", "moved:box#1:g->target:0->0"}));
    EXPECT_EQ(box->getGraph(), target);
    EXPECT_EQ(childNames(target), (QStringList{"box#1", "box"}));
    EXPECT_EQ(childNames(g), QStringList{"sink"});
    EXPECT_TRUE(box->in.getChannels().isEmpty());
    EXPECT_TRUE(box->out.getChannels().isEmpty());
    EXPECT_TRUE(box->in.getInwardLinks().isEmpty());
    EXPECT_TRUE(box->out.getOutwardLinks().isEmpty());
    // The borders of g that stood only for the box went with their links.
    EXPECT_EQ(g->getNumInports(), 0);
    EXPECT_EQ(g->getNumOutports(), 0);
    EXPECT_EQ(g->getNumChannel(), 0u);
    EXPECT_EQ(project->getNumChannel(), 0u);
    // The stations at the other ends were not moved, but they must not go on listing channels that
    // are gone.
    EXPECT_TRUE(sink->in.getChannels().isEmpty());
    EXPECT_TRUE(outside->in.getChannels().isEmpty());
    EXPECT_TRUE(src->getOutport(QStringLiteral("out"))->getChannels().isEmpty());
    EXPECT_TRUE(project->hasChanged());
    EXPECT_EQ(box->getPathName(), QStringLiteral("target/box#1"));
}

// A node reads as enabled only if its own flag and those above it allow it, so the test switches
// flags one at a time to tell a child's own flag from that of its graph.
TEST_F(GraphTree, DisablingAGraphReachesEveryChildEvenWhenItsOwnFlagIsOff)
{
    QObject context;
    cGraph* g = graph(project, QStringLiteral("g"));
    cStation* a = station(g, kBox, QStringLiteral("a"));
    cGraph* h = graph(g, QStringLiteral("h"));
    cStation* b = station(h, kBox, QStringLiteral("b"));

    // Own flags: g off, a and b still on.
    g->cDfpNode::setEnabled(false);
    ASSERT_FALSE(a->isEnabled());
    int toggled = 0;
    QObject::connect(g, &cDfpNode::enableToggled, &context, [&](bool) { ++toggled; });
    // The flag of g is off already, so enableToggled is not sent, but the call still has to go on
    // to the children. Returning early for an unchanged flag would leave a and b on.
    g->setEnabled(false);
    EXPECT_EQ(toggled, 0);

    // Re-enabling the graph alone shows the children's own flags.
    g->cDfpNode::setEnabled(true);
    // With g on again, these would read as enabled if the call before had stopped at g.
    EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(h->isEnabled());
    EXPECT_FALSE(b->isEnabled());

    // Again the flag of g does not change, being on already, and the children still have to be
    // switched on, down to b inside h.
    g->setEnabled(true);
    EXPECT_TRUE(a->isEnabled());
    EXPECT_TRUE(b->isEnabled());
}

TEST_F(GraphTree, TooltipsOfGraphsAndStations)
{
    cGraph* g = graph(project, QStringLiteral("g"));
    cStation* box = station(g, kBox, QStringLiteral("box"));
    box->setHelpInfo(QStringLiteral("smooths"));
    // Both tooltips are compared as literal text, including the spaces round the equals sign,
    // which differ between the two. For this graph nothing follows the opening tags, while a
    // station adds its type and then, in red on a new line, its help text.
    EXPECT_EQ(g->getTooltip(), QStringLiteral("<font color=blue><b>"));
    EXPECT_EQ(box->getTooltip(),
              QStringLiteral("<font color = blue><b>ipp/image/filtering/boxFilter</b><font color = red><br>smooths"));
}

} // namespace
