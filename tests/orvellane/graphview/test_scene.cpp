// The graph view's scene: items made from the node tree, the node-tree
// signals it follows, a failed engine start, reading, removal and moves, and
// the reset connections with ends that go away.
#include "graphview/cChannelItem.h"
#include "graphview/cConnectionItem.h"
#include "graphview/cDataFlowWidget.h"
#include "graphview/cGraphItem.h"
#include "graphview/cPortItem.h"
#include "graphview/cResetConnectionItem.h"
#include "graphview/cStationItem.h"

#include "graphviewStations.h"
#include "recordingLayout.h"
#include "traceCapture.h"

#include "flowcore/cPrompt.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QGraphicsItemAnimation>
#include <QRegularExpression>
#include <QTimeLine>

#include <atomic>
#include <thread>
#include <vector>

using namespace graphviewtest;

namespace {

// Reaches the protected receiver count of a graph.
class PeekProject : public cProject
{
public:
    using cProject::cProject;
    // Takes the signal as written by SIGNAL(), the form QObject::receivers expects.
    int receiverCount(const char* i_signal) const { return receivers(i_signal); }
};

// Writes the parameter as text: "a.out" names output out of station a, and an empty text clears
// it. Tests with an open view make no further call, so the view has to react to the parameter
// change itself.
void setResetPort(cPortBase* i_input, const QString& i_value)
{
    i_input->getParams().writeObjValue<QString>(i_value, QStringLiteral("resetPort"));
}

// Paints the whole scene, as the refresh timer would.
QImage paint(cDataFlowWidget* i_view)
{
    QImage image(400, 300, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A view whose engine failed to start has no scene; the image then stays white. Callers only
    // check that an image comes back: what counts is that rendering gets through without touching
    // a removed item.
    if (i_view->scene())
        i_view->scene()->render(&painter);
    return image;
}

} // namespace

// Adds nothing to ViewFixture; it gives these tests a suite name apart from ResetConnectionTest,
// which shares the same base.
class SceneTest : public ViewFixture
{
};

TEST_F(SceneTest, OpeningAViewMakesOneItemPerGraphStationChannelAndLink)
{
    const Nested n = buildNested(project);
    ASSERT_TRUE(n.aw && n.wb && n.wx && n.wx2);
    // What flowcore made of the four channels: two borders of g, one of h.
    ASSERT_EQ(n.g->getNumInports(), 1);
    ASSERT_EQ(n.g->getNumOutports(), 1);
    ASSERT_EQ(n.h->getNumInports(), 1);

    cDataFlowWidget* view = open(project);
    ASSERT_TRUE(view->hasLayoutEngine());
    ASSERT_NE(view->scene(), nullptr);

    // The shown project counts as a graph item too, next to g and h.
    EXPECT_EQ(view->graphItems().size(), 3);
    EXPECT_EQ(view->stationItems().size(), 5);
    EXPECT_EQ(view->channelItems().size(), 4);
    EXPECT_EQ(view->connectionItems().size(), 3);

    // Content hangs below the item of its own graph.
    cGraphItem* top = view->findGraphItem(project);
    cGraphItem* g = view->findGraphItem(n.g);
    cGraphItem* h = view->findGraphItem(n.h);
    ASSERT_TRUE(top && g && h);
    // The parent chain mirrors the node tree: h under g, g under the project, and the project's
    // item under nothing.
    EXPECT_EQ(top->parentItem(), nullptr);
    EXPECT_EQ(g->parentItem(), top);
    EXPECT_EQ(h->parentItem(), g);
    EXPECT_EQ(view->findStationItem(n.a)->parentItem(), top);
    EXPECT_EQ(view->findStationItem(n.w)->parentItem(), g);
    EXPECT_EQ(view->findStationItem(n.x)->parentItem(), h);
    EXPECT_EQ(view->findChannelItem(n.wx)->parentItem(), g);
    // findNodeItem answers for stations and graphs alike and must return the very item the
    // specific lookup gives, not a second one.
    EXPECT_EQ(view->findNodeItem(n.w), view->findStationItem(n.w));
    EXPECT_EQ(view->findNodeItem(n.g), g);
    // A port can be reached through the view or through its node item by key; both ways must end
    // at the same item.
    EXPECT_EQ(view->findInPortItem(&n.w->in), view->findStationItem(n.w)->inPortItem(key(&n.w->in)));
    EXPECT_EQ(view->findOutPortItem(*n.g->outportsBegin()), g->outPortItem(key(*n.g->outportsBegin())));
    EXPECT_EQ(view->findInPortItem(&n.w->in)->getPort(), &n.w->in);

    // Sub-graphs start collapsed, the shown one open.
    EXPECT_FALSE(top->isCollapsed());
    EXPECT_TRUE(g->isCollapsed());
    EXPECT_TRUE(h->isCollapsed());
    EXPECT_TRUE(view->findChannelItem(n.aw)->isVisible());
    // The channel inside collapsed g has an item from the start, but a hidden one; collapsing
    // affects what is seen, not what is built.
    EXPECT_FALSE(view->findChannelItem(n.wx)->isVisible());
}

TEST_F(SceneTest, StationsOfOneGraphConnectItsSignalsOnceEach)
{
    // A project of the derived type is needed because receivers() is protected; the fixture's own
    // project cannot be asked.
    auto* peek = new PeekProject(QStringLiteral("peek"));
    // The former project is kept so that it can be put back at the end.
    cProject* previous = cProjectManager::instance().setProject(peek);
    struct Case
    {
        const char* name;
        const char* signal;
        int before;
    };
    // Not const, since the loop below fills in the counts taken before the view opens.
    Case cases[] = {
        {"removal", SIGNAL(nodeRemoved(cDfpNode*)), 0},
        {"move about to start", SIGNAL(nodeAboutToMove(cDfpNode*, cGraph*, cGraph*)), 0},
        {"move done", SIGNAL(nodeMoved(cDfpNode*, cGraph*, cGraph*, int, int)), 0},
        {"station created", SIGNAL(stationCreated(cStation*)), 0},
        {"channel created", SIGNAL(channelCreated(cChannel*)), 0},
        {"link created", SIGNAL(linkCreated(cGraph*, cPortBase*, cPortBase*)), 0},
    };
    // Others (the project manager) may listen too: count the view's share.
    for (Case& c : cases)
        c.before = peek->receiverCount(c.signal);

    cDataFlowWidget* view = open(peek);
    peek->addStation(kWork, QStringLiteral("one"));
    peek->addStation(kWork, QStringLiteral("two"));
    cGraph* sub = peek->createGraph(nullptr, QStringLiteral("sub"));
    // The third station sits in a sub-graph, yet only the project's own receivers are counted
    // below. Connecting once per station would push the count past one.
    sub->addStation(kWork, QStringLiteral("three"));
    ASSERT_EQ(view->stationItems().size(), 3);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(peek->receiverCount(c.signal), c.before + 1);
    }

    // The view goes first, while the project it follows still exists. Then the children are
    // removed, the manager gets its former project back, and only then is peek deleted.
    views.clear();
    // Takes the first child afresh each time, as every removal changes the list and would upset a
    // running iterator.
    while (peek->getNumChildren() > 0)
        peek->removeChild(*peek->childBegin());
    cProjectManager::instance().setProject(previous);
    delete peek;
}

TEST_F(SceneTest, AnEngineThatCannotStartLeavesNoSceneAndSaysSo)
{
    // The tables steer the recording engine, so they have to be set before open() starts it.
    tables.initResult = false;
    tables.initError = "no runtime here";
    station(project, kWork, QStringLiteral("a"));
    QList<cPrompt::Question> asked;
    // Answers the prompt in place of a user, so no dialog holds up the test. It writes into asked
    // by reference and, being declared later, is destroyed before it.
    cPrompt::HandlerScope prompt([&asked](const cPrompt::Question& i_question) {
        asked.append(i_question);
        return cPrompt::Ok;
    });
    // Must be in place before the view opens, or the engine's error text would go by uncaught.
    orvtest::TraceCapture trace;

    cDataFlowWidget* view = open(project);

    EXPECT_FALSE(view->hasLayoutEngine());
    EXPECT_EQ(view->scene(), nullptr);
    EXPECT_TRUE(view->stationItems().isEmpty());
    // Nothing but the start attempt reached the engine: no graph or station was added after the
    // failure.
    EXPECT_EQ(log, QStringList{QStringLiteral("init")});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].icon, cPrompt::EIcon::Warning);
    EXPECT_TRUE(asked[0].title.isEmpty());
    EXPECT_EQ(asked[0].text, QStringLiteral("No layout engine available. Window is closed now."));
    EXPECT_EQ(asked[0].buttons, cPrompt::EButtons(cPrompt::Ok));
    EXPECT_TRUE(trace.errors().join('\n').contains(QStringLiteral("no runtime here")));

    // Node-tree signals find nothing to change.
    station(project, kWork, QStringLiteral("b"));
    // Still one line: the station added after the failure caused no engine call.
    EXPECT_EQ(log.size(), 1);
}

TEST_F(SceneTest, SignalsWhileReadingAreIgnoredAndTheReadGraphIsBuiltOnceAfter)
{
    WorkStation* a = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("a")));
    cDataFlowWidget* view = open(project);
    // Position in the engine log; logSince(mark) gives the lines written after it, which leaves
    // out those from opening the view. The other tests use marks the same way.
    const int mark = log.size();

    // The test announces start and end of reading itself; no file is involved.
    emit project->readingGraphStarted();
    cGraph* read = project->createGraph(nullptr, QStringLiteral("read"));
    cStation* inner = read->addStation(kWork, QStringLiteral("inner"));
    cStation* late = project->addStation(kWork, QStringLiteral("late"));
    // Both ports exist already. Only the signals matter here: while reading is on, they must not
    // reach the engine.
    emit a->portAdded(&a->out);
    emit a->portRemoved(&a->text);
    EXPECT_EQ(logSince(mark), QStringList());
    EXPECT_EQ(view->findGraphItem(read), nullptr);
    EXPECT_EQ(view->findStationItem(late), nullptr);

    emit project->readingGraphFinished(read);
    const QStringList after = logSince(mark);
    // The anchor and the blank after the key make the whole key match, so a longer key with the
    // same beginning is not counted.
    EXPECT_EQ(after.filter(QRegularExpression("^addGraph " + key(read) + ' ')).size(), 1);
    EXPECT_EQ(after.filter(QRegularExpression("^addStation " + key(inner) + ' ')).size(), 1);
    EXPECT_EQ(after.count("setCollapsed " + key(read) + " 1"), 1);
    // One layout for the whole read graph, not one per item built.
    EXPECT_EQ(after.filter(QRegularExpression("^layout")).size(), 1);
    ASSERT_NE(view->findGraphItem(read), nullptr);
    EXPECT_EQ(view->findStationItem(inner)->parentItem(), view->findGraphItem(read));
    EXPECT_TRUE(view->findGraphItem(read)->isCollapsed());
    // What came outside the read graph stays unbuilt.
    EXPECT_EQ(view->findStationItem(late), nullptr);

    // Reading is over: the next station gets its item again.
    EXPECT_NE(view->findStationItem(project->addStation(kWork, QStringLiteral("next"))), nullptr);
}

TEST_F(SceneTest, RemovingASubGraphRemovesTheItemsOfEverythingInsideIt)
{
    const Nested n = buildNested(project);
    cDataFlowWidget* view = open(project);
    // Taken before the removal, since keys come from addresses and the nodes may be gone
    // afterwards.
    const QString keys[] = {key(n.g), key(n.h), key(n.w), key(n.x2), key(n.x)};
    const int mark = log.size();

    project->removeChild(n.g);

    EXPECT_EQ(view->graphItems().size(), 1);
    // Three of the five stations lived inside g or h; the two in the project stay.
    EXPECT_EQ(view->stationItems().size(), 2);
    EXPECT_TRUE(view->connectionItems().isEmpty());
    // Channels crossing the border of g lose an end, so they go along with those inside it.
    EXPECT_TRUE(view->channelItems().isEmpty());
    const QStringList after = logSince(mark);
    for (const QString& node : keys) {
        SCOPED_TRACE(node.toStdString());
        EXPECT_TRUE(after.contains("removeNode " + node));
    }
    // Whatever stays can still be laid out and painted.
    view->layoutGraph(view->getLayoutMode());
    EXPECT_FALSE(paint(view).isNull());
}

TEST_F(SceneTest, RemovingTheShownSubGraphClosesItsWindowAndEmptiesTheScene)
{
    const Nested n = buildNested(project);
    // Shows g itself, not the project, so the removal hits the root of what is on view.
    cDataFlowWidget* view = open(n.g);
    view->show();
    ASSERT_TRUE(view->isVisible());
    ASSERT_EQ(view->stationItems().size(), 3);

    project->removeChild(n.g);

    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->getShownNode(), nullptr);
    // The scene object stays and is merely emptied, unlike after a failed engine start, where
    // there is none.
    ASSERT_NE(view->scene(), nullptr);
    EXPECT_TRUE(view->scene()->items().isEmpty());
    EXPECT_TRUE(view->stationItems().isEmpty());
    EXPECT_TRUE(view->graphItems().isEmpty());
    // Layout and fitting can still be called once nothing is shown, so both must cope with a null
    // shown node.
    view->layoutGraph(QStringLiteral("Orthogonal"));
    view->fitContent();
    EXPECT_FALSE(paint(view).isNull());
}

TEST_F(SceneTest, AnEmptyProjectDeletedUnderItsViewLeavesNothingToPaint)
{
    auto* empty = new cProject(QStringLiteral("empty"));
    cDataFlowWidget* view = open(empty);
    // The one item is that of the project itself, so deleting the project takes away the view's
    // root.
    ASSERT_EQ(view->graphItems().size(), 1);

    delete empty;

    EXPECT_EQ(view->getShownNode(), nullptr);
    EXPECT_TRUE(view->scene()->items().isEmpty());
    EXPECT_TRUE(view->graphItems().isEmpty());
    view->layoutGraph(QStringLiteral("Orthogonal"));
    // A resize and a grab make the widget work and paint with its node gone.
    view->resize(200, 100);
    EXPECT_FALSE(view->grab().isNull());
}

TEST_F(SceneTest, MovingANodeWithinItsGraphKeepsItsItems)
{
    cStation* a = station(project, kWork, QStringLiteral("a"));
    // A second station gives the first another place to move to.
    station(project, kWork, QStringLiteral("b"));
    cDataFlowWidget* view = open(project);
    cStationItem* before = view->findStationItem(a);
    ASSERT_NE(before, nullptr);
    const int mark = log.size();

    ASSERT_TRUE(project->moveChildTo(a, project, 1));
    // Announced the way a move between graphs is.
    emit project->nodeAboutToMove(a, project, project);
    emit project->nodeMoved(a, project, project, 1, 0);

    // The same pointer means the item was kept. An item removed and built again would also have
    // left a removeNode line in the log.
    EXPECT_EQ(view->findStationItem(a), before);
    EXPECT_EQ(before->scene(), view->scene());
    EXPECT_FALSE(logSince(mark).contains("removeNode " + key(a)));
}

TEST_F(SceneTest, MovingANodeIntoASubGraphRebuildsItThere)
{
    cStation* a = station(project, kWork, QStringLiteral("a"));
    cGraph* g = project->createGraph(nullptr, QStringLiteral("g"));
    cDataFlowWidget* view = open(project);
    const int mark = log.size();

    ASSERT_TRUE(project->moveChildTo(a, g, -1));

    // Looked up again after the move; the former item belongs to the old parent and may be
    // deleted.
    cStationItem* after = view->findStationItem(a);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->parentItem(), view->findGraphItem(g));
    EXPECT_EQ(view->stationItems().size(), 1);
    const QStringList lines = logSince(mark);
    const int removed = lines.indexOf("removeNode " + key(a));
    // indexOf with a regular expression has to match the whole line, hence the closing ".*". The
    // second key is the new parent, g.
    const int added = lines.indexOf(QRegularExpression("addStation " + key(a) + ' ' + key(g) + " .*"));
    // indexOf gives -1 for a missing line, so this check also makes the next one meaningful: added
    // above removed proves that both lines exist and stand in this order.
    EXPECT_GE(removed, 0);
    EXPECT_GT(added, removed);
    // Removal and rebuilding together lead to a single layout.
    EXPECT_EQ(lines.filter(QRegularExpression("^layout")).size(), 1);
}

TEST_F(SceneTest, ContentMadeInsideACollapsedSubGraphIsHidden)
{
    cGraph* g = project->createGraph(nullptr, QStringLiteral("g"));
    cDataFlowWidget* view = open(project);
    ASSERT_TRUE(view->findGraphItem(g)->isCollapsed());

    struct Case
    {
        const char* name;
        cGraph* parent;
        bool graph;
        bool visible;
    };
    // Both kinds of node are made at both depths. The item of g itself stays visible, so Qt does
    // not hide its children by itself: new content must be hidden explicitly when its graph is
    // collapsed.
    const Case cases[] = {
        {"station in the shown graph", project, false, true},
        {"sub-graph in the shown graph", project, true, true},
        {"station in a collapsed sub-graph", g, false, false},
        {"sub-graph in a collapsed sub-graph", g, true, false},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("n%1").arg(made++);
        // The casts give both branches one type, which the conditional operator needs.
        cDfpNode* node = c.graph ? static_cast<cDfpNode*>(c.parent->createGraph(nullptr, name))
                                 : static_cast<cDfpNode*>(c.parent->addStation(kWork, name));
        ASSERT_NE(node, nullptr);
        cNodeItem* item = view->findNodeItem(node);
        ASSERT_NE(item, nullptr);
        // Hidden items still hang below their graph's item.
        EXPECT_EQ(item->parentItem(), view->findGraphItem(c.parent));
        EXPECT_EQ(item->isVisible(), c.visible);
    }
}

// Puts three stations side by side in the project before a test opens its view. The tests set the
// parameter on the input of b and name an output of a or c.
class ResetConnectionTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        a = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("a")));
        b = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("b")));
        c = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("c")));
    }

    WorkStation* a = nullptr;
    WorkStation* b = nullptr;
    WorkStation* c = nullptr;
};

TEST_F(ResetConnectionTest, ChangingTheParameterReplacesTheLineAndClearingItRemovesIt)
{
    cDataFlowWidget* view = open(project);
    setResetPort(&b->in, QStringLiteral("a.out"));
    cResetConnectionItem* first = view->findResetConnectionItem(&b->in);
    ASSERT_NE(first, nullptr);
    // The pair holds the output first, then the input. The extra parentheses keep the macro from
    // splitting the template arguments at the comma.
    EXPECT_EQ(first->getPair(), (QPair<cPortBase*, cPortBase*>(&a->out, &b->in)));
    EXPECT_EQ(first->parentItem(), view->findGraphItem(project));
    // Turns null when the item is deleted, which a plain pointer could not show, above all if the
    // new item landed at the same address.
    QPointer<cResetConnectionItem> firstGuard(first);

    int mark = log.size();
    setResetPort(&b->in, QStringLiteral("c.out"));
    // The old line has to be deleted by the time the parameter write returns; no events are
    // processed in between.
    EXPECT_TRUE(firstGuard.isNull());
    cResetConnectionItem* second = view->findResetConnectionItem(&b->in);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getPair().first, &c->out);
    EXPECT_EQ(view->resetConnectionItems().size(), 1);
    // An engine edge is known by the keys of its two ports, so a changed output means a removed
    // and an added edge rather than an altered one.
    EXPECT_TRUE(logSince(mark).contains("removeChannel " + key(&a->out, &b->in)));
    EXPECT_TRUE(logSince(mark).contains("addChannel " + key(&c->out, &b->in)));

    mark = log.size();
    setResetPort(&b->in, QString());
    EXPECT_EQ(view->findResetConnectionItem(&b->in), nullptr);
    EXPECT_TRUE(view->resetConnectionItems().isEmpty());
    EXPECT_TRUE(logSince(mark).contains("removeChannel " + key(&c->out, &b->in)));
}

TEST_F(ResetConnectionTest, AValueNamingNoOutputDrawsNothing)
{
    cDataFlowWidget* view = open(project);
    // An unknown station, an unknown output of a known station, and a station without an output.
    // All go through the same open view, so none may leave a line for the next.
    const QString values[] = {QStringLiteral("nobody.out"), QStringLiteral("a.nothing"), QStringLiteral("a")};
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        setResetPort(&b->in, value);
        EXPECT_EQ(view->findResetConnectionItem(&b->in), nullptr);
    }
}

TEST_F(ResetConnectionTest, AParameterSetBeforeOpeningGetsItsLine)
{
    // Written before the view exists, so it cannot hear of the change and has to read the
    // parameter while building its items.
    setResetPort(&b->in, QStringLiteral("a.out"));
    cDataFlowWidget* view = open(project);
    cResetConnectionItem* item = view->findResetConnectionItem(&b->in);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getPair().first, &a->out);
}

TEST_F(ResetConnectionTest, AnEndStationThatGoesTakesTheLineAndItsEngineEdge)
{
    struct Case
    {
        const char* name;
        bool removeOutput;
    };
    const Case cases[] = {{"output station removed", true}, {"input station removed", false}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Fresh stations for each row, since the row removes them; the fixture's three stay out of
        // it.
        auto* out = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("out")));
        auto* in = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("in")));
        cDataFlowWidget* view = open(project);
        setResetPort(&in->in, QStringLiteral("out.out"));
        QPointer<cResetConnectionItem> item = view->findResetConnectionItem(&in->in);
        ASSERT_FALSE(item.isNull());
        // The key is made while both ports exist, because one of them goes with its station and
        // the log is searched afterwards.
        const QString edge = key(&out->out, &in->in);
        const int mark = log.size();

        project->removeChild(row.removeOutput ? static_cast<cDfpNode*>(out) : in);

        EXPECT_TRUE(item.isNull());
        EXPECT_TRUE(view->resetConnectionItems().isEmpty());
        EXPECT_TRUE(logSince(mark).contains("removeChannel " + edge));
        // Laying out and painting afterwards touches no freed port.
        view->layoutGraph(view->getLayoutMode());
        view->applyLayout(project, false, QPointF());
        EXPECT_FALSE(paint(view).isNull());

        // Closes the view and removes the remaining station, so the next row can use the names out
        // and in again.
        views.clear();
        project->removeChild(row.removeOutput ? static_cast<cDfpNode*>(in) : out);
    }
}

TEST_F(ResetConnectionTest, AChannelBetweenTheSamePortsKeepsTheSharedEngineEdge)
{
    struct Case
    {
        const char* name;
        bool channel;
    };
    const Case cases[] = {{"with a channel between the ports", true}, {"without one", false}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Null in the second row, where the reset line has the edge to itself.
        cChannel* channel = row.channel ? project->createChannel(&a->out, &b->in) : nullptr;
        cDataFlowWidget* view = open(project);
        setResetPort(&b->in, QStringLiteral("a.out"));
        ASSERT_NE(view->findResetConnectionItem(&b->in), nullptr);
        const int mark = log.size();

        setResetPort(&b->in, QString());

        // The reset line and the channel join the same two ports and so share one engine edge.
        // Clearing the parameter may drop that edge only when no channel still needs it.
        EXPECT_EQ(logSince(mark).contains("removeChannel " + key(&a->out, &b->in)), !row.channel);
        // The view closes before the channel goes, which leaves the ports unconnected for the next
        // row.
        views.clear();
        if (channel)
            channel->removeFromGraphAndDelete();
    }
}

TEST_F(SceneTest, PortsThatComeAndGoReachTheEngineAndTheNodeItem)
{
    cGraph* g = project->createGraph(nullptr, QStringLiteral("g"));
    auto* w = static_cast<WorkStation*>(g->addStation(kWork, QStringLiteral("w")));
    cDataFlowWidget* view = open(project);
    cGraphItem* item = view->findGraphItem(g);
    int mark = log.size();

    cOPortBase* exportPort = g->createExport(&w->out, QStringLiteral("e"));
    ASSERT_NE(exportPort, nullptr);
    QStringList lines = logSince(mark);
    // Finds the first of four lines that must follow each other: position, size, ports, links.
    // Checking placed + 1 to placed + 3 pins the order as well as the presence.
    const int placed = lines.indexOf(QRegularExpression("setNodePos " + key(g) + " .*"));
    ASSERT_GE(placed, 0) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.value(placed + 1).startsWith("setNodeSize " + key(g) + ' '));
    // The export's key stands after the bar; nothing stands before it because g has no import.
    EXPECT_EQ(lines.value(placed + 2), "setPorts " + key(g) + " |" + key(exportPort) + ';');
    EXPECT_EQ(lines.value(placed + 3), QStringLiteral("updateSubGraphConnections"));
    EXPECT_NE(item->outPortItem(key(exportPort)), nullptr);
    ASSERT_NE(view->findConnectionItem({&w->out, exportPort}), nullptr);

    // The export goes with its last link, and its item with it.
    mark = log.size();
    // Kept as text because the export is gone once its link is removed, and the item lookup below
    // still needs the key.
    const QString exportKey = key(exportPort);
    w->out.removeLink(nullptr);
    lines = logSince(mark);
    // contains() compares whole lines, so nothing may follow the bar: the engine got an empty list
    // of ports.
    EXPECT_TRUE(lines.contains("setPorts " + key(g) + " |")) << lines.join('\n').toStdString();
    EXPECT_EQ(item->outPortItem(exportKey), nullptr);
    EXPECT_TRUE(view->connectionItems().isEmpty());

    // While a file is read, port changes wait for its end.
    emit project->readingGraphStarted();
    mark = log.size();
    // The export is created in flowcore at once; only the view holds back, with no port item, no
    // link and no setPorts line.
    cOPortBase* later = g->createExport(&w->text, QStringLiteral("later"));
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(logSince(mark).filter(QRegularExpression("^setPorts ")).isEmpty());
    EXPECT_EQ(item->outPortItem(key(later)), nullptr);
    EXPECT_TRUE(view->connectionItems().isEmpty());
    // Ends the reading state with no graph to build.
    emit project->readingGraphFinished(nullptr);
}

TEST_F(SceneTest, AnAddedViewerIsSelectedAloneAndPlacedAlone)
{
    cStation* a = station(project, kWork, QStringLiteral("a"));
    cStation* viewer = station(project, kWork, QStringLiteral("viewer"));
    cDataFlowWidget* view = open(project);
    // Selecting another station first shows that the viewer replaces the selection instead of
    // joining it.
    view->findStationItem(a)->setSelected(true);
    const int mark = log.size();

    emit project->viewerAdded(static_cast<cStation*>(viewer));

    const QList<QGraphicsItem*> selected = view->scene()->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first(), view->findStationItem(viewer));
    // The only layout call names the viewer alone, so the other nodes are not laid out again.
    EXPECT_EQ(logSince(mark).filter(QRegularExpression("^layout")), QStringList{"layoutNodes " + key(viewer) + ';'});
}

// A window closed while the flow runs: the sending threads keep announcing
// data to channel items the view deletes.
TEST_F(SceneTest, AViewClosedWhileFourSourcesSendLeavesTheSendersUnharmed)
{
    std::vector<WorkStation*> sources;
    for (int i = 0; i < 4; ++i) {
        auto* source = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("s%1").arg(i)));
        auto* sink = static_cast<TextSink*>(station(project, kTextSink, QStringLiteral("t%1").arg(i)));
        ASSERT_TRUE(source && sink);
        // Each source has its own sink, which gives four separate channels and so four channel
        // items to delete under load.
        ASSERT_NE(project->createChannel(&source->text, &sink->in), nullptr);
        sources.push_back(source);
    }
    // Repeated because the moment of closing falls differently among the threads each time.
    for (int round = 0; round < 10; ++round) {
        cDataFlowWidget* view = open(project);
        // Gives every channel item a straight path 100 units long by hand.
        for (cChannelItem* item : view->channelItems())
            item->setPath(QPolygonF(QVector<QPointF>{QPointF(0, 0), QPointF(100, 0)}));
        // The threads hold this by reference, so they must be joined before the round ends.
        std::atomic<bool> stop{false};
        std::vector<std::thread> senders;
        for (WorkStation* source : sources) {
            // The source pointer is copied, since the loop variable changes while the thread runs.
            senders.emplace_back([source, &stop] {
                while (!stop.load())
                    emit source->text.dataSent();
            });
        }
        QApplication::processEvents();
        // Deletes the view while the senders are still running; stopping them first would defeat
        // the test.
        views.clear();
        // Delivers what is still queued for the GUI thread after the items have gone.
        QApplication::processEvents();
        stop = true;
        // Every thread has to be joined before the vector goes, as destroying a joinable
        // std::thread ends the program.
        for (std::thread& sender : senders)
            sender.join();
        QApplication::processEvents();
    }
    EXPECT_TRUE(views.empty());
}

TEST_F(SceneTest, ANodeSelectedInTheNavigatorPulsesUntilANodeGoes)
{
    cStation* a = station(project, kWork, QStringLiteral("a"));
    cStation* b = station(project, kWork, QStringLiteral("b"));
    cDataFlowWidget* view = open(project);

    view->nodeSelected(a);
    // The pulse is looked up as a child of the view, the one handle the test has on it.
    QTimeLine* pulse = view->findChild<QTimeLine*>();
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(pulse->state(), QTimeLine::Running);
    EXPECT_EQ(pulse->duration(), 1000);
    // The next node takes over the same pulse.
    view->nodeSelected(b);
    // One time line for two selections: the second call must not leave the first running beside
    // it.
    EXPECT_EQ(view->findChildren<QTimeLine*>().size(), 1);

    // Removes the node that is pulsing, so the animation has to go before it can move a deleted
    // item.
    project->removeChild(b);
    EXPECT_EQ(view->findChild<QTimeLine*>(), nullptr);
    EXPECT_EQ(view->findChild<QGraphicsItemAnimation*>(), nullptr);
    // A node without an item starts nothing.
    view->nodeSelected(b);
    view->nodeSelected(nullptr);
    // The result is used unchecked, so a time line must exist here, but it must not be running.
    EXPECT_EQ(view->findChild<QTimeLine*>()->state(), QTimeLine::NotRunning);
}
