// Driving the layout engine from the graph view: what it is told for new
// nodes, channels and links, where new items go, partial and full layouts
// with the wait box, the mode menu, nested placement, animation or jumps,
// collapsing and expanding, and the content rectangle.
#include "graphview/cChannelItem.h"
#include "graphview/cConnectionItem.h"
#include "graphview/cDataFlowWidget.h"
#include "graphview/cGraphItem.h"
#include "graphview/cPortItem.h"
#include "graphview/cResetConnectionItem.h"
#include "graphview/cStationItem.h"

#include "graphviewStations.h"
#include "recordingLayout.h"

#include "flowcore/cExport.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QMessageBox>
#include <QParallelAnimationGroup>
#include <QRegularExpression>
#include <QVariantAnimation>

using namespace graphviewtest;

namespace {

const QString kDuration = QStringLiteral("globals/GUI/layoutWindowsAnimationDuration");
// Compared as a whole with the box's text, so it has to match the view's wording to the letter.
const QString kWaitText = QStringLiteral("Layouting graph. Please wait!");

// The wait box, while it is up.
bool waitBoxShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box && box->isVisible() && box->text() == kWaitText && !box->isModal())
            return true;
    }
    return false;
}

// Finds a hidden box too, unlike waitBoxShown(), as topLevelWidgets() also lists windows that are
// not visible. A false result after a layout therefore means that the box is gone and not just
// hidden.
bool waitBoxExists()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box && box->text() == kWaitText)
            return true;
    }
    return false;
}

void setResetPortOf(cPortBase* i_input, const QString& i_value)
{
    i_input->getParams().writeObjValue<QString>(i_value, QStringLiteral("resetPort"));
}

// Lets a route be written as nested braces, one pair for each corner.
QPolygonF P(std::initializer_list<QPointF> i_points)
{
    return QPolygonF(QVector<QPointF>(i_points));
}

} // namespace

class DrivingTest : public ViewFixture
{
protected:
    // Gives "width height" in the form RecordingLayout writes, for building expected lines. It
    // reads the size at the time of the check, so it fits only while the item still has the size
    // it was declared with.
    QString sizeOf(cNodeItem* i_item) const
    {
        const QSize size = i_item->nodeSize();
        return QStringLiteral("%1 %2").arg(size.width()).arg(size.height());
    }
};

TEST_F(DrivingTest, ANewStationIsDeclaredWithItsSizeThenItsPortList)
{
    cDataFlowWidget* view = open(project);
    ASSERT_EQ(log.value(0), QStringLiteral("init"));
    // The shown graph is the top of the engine's graph.
    const int top = log.indexOf("addGraph " + key(project) + "  " + sizeOf(view->findGraphItem(project)));
    ASSERT_GE(top, 0) << log.join('\n').toStdString();
    // The entry right after is checked, so nothing may come between the two calls. A lone bar is
    // the list of a node without ports.
    EXPECT_EQ(log.value(top + 1), "setPorts " + key(project) + " |");

    for (const bool bare : {false, true}) {
        SCOPED_TRACE(bare ? "without ports" : "with ports");
        const int mark = log.size();
        cStation* made = project->addStation(bare ? kBare : kWork);
        ASSERT_NE(made, nullptr);
        QString ports = QStringLiteral("|");
        if (!bare) {
            auto* work = static_cast<WorkStation*>(made);
            // Inputs, a bar, then outputs, with a semicolon after each key and the ports in the
            // order the station declares them. For keys i, o and t this is "i;|o;t;".
            ports = key(&work->in) + ";|" + key(&work->out) + ';' + key(&work->text) + ';';
        }
        const QStringList lines = logSince(mark);
        const int declared = lines.indexOf("addStation " + key(made) + ' ' + key(project) + ' '
                                           + sizeOf(view->findStationItem(made)));
        ASSERT_GE(declared, 0) << lines.join('\n').toStdString();
        EXPECT_EQ(lines.value(declared + 1), "setPorts " + key(made) + ' ' + ports);
    }
}

TEST_F(DrivingTest, ANewChannelIsAddedThenRoutedAndTakesItsRouteRelativeToItsGraph)
{
    const Nested n = buildNested(project);
    cDataFlowWidget* view = open(project);
    view->setGraphCollapsed(n.g, false);
    tables.nodes[graphview::nodeKey(n.g)] = QRectF(100, 50, 400, 300);
    auto* sink = static_cast<TextSink*>(n.g->addStation(kTextSink, QStringLiteral("sink")));
    // Worked out from the ports before the channel exists, because the view asks for the route
    // while the channel is being made and the table has to be filled by then. The later comparison
    // with key(channel) confirms that both ways lead to the same key.
    const QString channelKey = key(&n.w->text, &sink->in);
    tables.edges[channelKey.toLatin1()] = P({{150, 80}, {250, 80}, {250, 120}});
    const int mark = log.size();

    cChannel* channel = n.g->createChannel(&n.w->text, &sink->in);
    ASSERT_NE(channel, nullptr);
    ASSERT_EQ(key(channel), channelKey);

    // Created after the graph was laid out: routed once more on its own.
    const QStringList lines = logSince(mark);
    const int added = lines.indexOf("addChannel " + channelKey);
    const int routed = lines.indexOf("routeEdge " + channelKey);
    const int fetched = lines.indexOf("getEdge " + channelKey);
    // Without this a missing addChannel line, at -1, would let the order check below pass.
    ASSERT_GE(added, 0);
    EXPECT_GT(routed, added);
    EXPECT_GT(fetched, routed);
    cChannelItem* item = view->findChannelItem(channel);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->parentItem(), view->findGraphItem(n.g));
    // The engine's corners are absolute, the item's relative to g, whose rectangle starts at (100,
    // 50): (150, 80) becomes (50, 30), (250, 80) becomes (150, 30) and (250, 120) becomes (150,
    // 70).
    EXPECT_EQ(item->routePolygon(), P({{50, 30}, {150, 30}, {150, 70}}));
}

TEST_F(DrivingTest, LinkEdgesComeAndGoWithTheirChannel)
{
    const Nested n = buildNested(project);
    cPortBase* exportPort = *n.g->outportsBegin();
    // The test rests on this link: w.out already leads to g's export through the channel w.out ->
    // b.in of the nested project.
    ASSERT_TRUE(n.w->out.getOutwardLinks().contains(exportPort));

    struct Case
    {
        const char* name;
        bool openFirst;
    };
    // The first case takes the path of a channel arriving in an open view, the second that of a
    // view built over existing channels. Both must end with the same link edges.
    const Case cases[] = {{"channel made while the view is open", true}, {"channel there when it opens", false}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const int start = log.size();
        cDataFlowWidget* view = row.openFirst ? open(project) : nullptr;
        // w.out (linked to g's export) to a new station in g, and a new
        // station into an input linked to an import of g.
        auto* extra = static_cast<WorkStation*>(n.g->addStation(kWork, QStringLiteral("extra")));
        auto* feed = static_cast<WorkStation*>(n.g->addStation(kWork, QStringLiteral("feed")));
        auto* fed = static_cast<WorkStation*>(n.g->addStation(kWork, QStringLiteral("fed")));
        cIPortBase* fedImport = n.g->createImport(&fed->in, QStringLiteral("fedImport"));
        ASSERT_NE(fedImport, nullptr);
        cChannel* channel = n.g->createChannel(&n.w->out, &extra->in);
        cChannel* inward = n.g->createChannel(&feed->out, &fed->in);
        ASSERT_TRUE(channel && inward);
        if (!view)
            view = open(project);

        // A channel whose end is linked to a port of g gets one more edge, in which that port
        // takes the linked end's place: w.out -> extra.in adds export -> extra.in, and feed.out ->
        // fed.in adds feed.out -> import.
        const QString outward = key(exportPort, &extra->in);
        const QString intoW = key(&feed->out, fedImport);
        EXPECT_EQ(view->linkEdgeKeys(channel), QStringList{outward});
        EXPECT_EQ(view->linkEdgeKeys(inward), QStringList{intoW});
        EXPECT_TRUE(logSince(start).contains("addChannel " + outward));
        EXPECT_TRUE(logSince(start).contains("addChannel " + intoW));

        const int mark = log.size();
        // Read while the channel still exists, since it is deleted on the next line.
        const QString channelKey = key(channel);
        channel->removeFromGraphAndDelete();
        const QStringList lines = logSince(mark);
        EXPECT_TRUE(lines.contains("removeChannel " + channelKey));
        EXPECT_TRUE(lines.contains("removeChannel " + outward));
        EXPECT_EQ(view->findChannelItem(channel), nullptr);

        inward->removeFromGraphAndDelete();
        n.g->removeChild(extra);
        n.g->removeChild(feed);
        n.g->removeChild(fed);
        // The second case needs the project without a view while its channels are made.
        views.clear();
    }
}

TEST_F(DrivingTest, ANewLinkUpdatesItsConnectionAndPlacesTheGraphsPorts)
{
    auto* g = project->createGraph(nullptr, QStringLiteral("g"));
    auto* w1 = static_cast<WorkStation*>(g->addStation(kWork, QStringLiteral("w1")));
    auto* w2 = static_cast<WorkStation*>(g->addStation(kWork, QStringLiteral("w2")));
    cDataFlowWidget* view = open(project);

    struct Case
    {
        const char* name;
        std::function<QPair<cPortBase*, cPortBase*>()> link;
        QString flags; // in, reset, route
    };
    // The rows build on each other: the second links w2.out to the export e that the first one
    // made. Reset is therefore expected as 1 for the first link of a port and 0 for the next.
    const Case cases[] = {
        {"first link of a new export",
         [&] {
             cOPortBase* made = g->createExport(&w1->out, QStringLiteral("e"));
             return QPair<cPortBase*, cPortBase*>(&w1->out, made);
         },
         QStringLiteral("0 1 1")},
        {"second link of that export",
         [&] {
             cOPortBase* made = g->createExport(&w2->out, QStringLiteral("e"));
             return QPair<cPortBase*, cPortBase*>(&w2->out, made);
         },
         QStringLiteral("0 0 1")},
        {"first link of a new import",
         [&] {
             cIPortBase* made = g->createImport(&w1->in, QStringLiteral("i"));
             return QPair<cPortBase*, cPortBase*>(made, &w1->in);
         },
         QStringLiteral("1 1 1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int mark = log.size();
        const QPair<cPortBase*, cPortBase*> pair = c.link();
        ASSERT_TRUE(pair.first && pair.second);
        const QString connection = key(pair.first, pair.second);
        const QStringList lines = logSince(mark);
        EXPECT_TRUE(lines.contains("addConnection " + connection + (pair.first->isImport() ? " 1" : " 0")));
        EXPECT_TRUE(lines.contains("updateConnection " + connection + ' ' + c.flags)) << lines.join('\n').toStdString();
        EXPECT_NE(view->findConnectionItem(pair), nullptr);
    }

    // The engine's offsets for the graph reach its port items.
    cPortBase* exportPort = *g->outportsBegin();
    // Filled in only now, since the key needs the export to exist. The import made next is what
    // has the view ask for the offsets again, and the reply covers the graph's outputs as well.
    tables.outputOffsets[graphview::nodeKey(g)] = {{graphview::addressKey(exportPort), 47.5}};
    cIPortBase* second = g->createImport(&w2->in, QStringLiteral("j"));
    ASSERT_NE(second, nullptr);
    // The item's y is expected to be 7.5 less than the engine's offset: 47.5 gives 40.
    EXPECT_EQ(view->findOutPortItem(exportPort)->pos().y(), 40.0);
}

TEST_F(DrivingTest, ANewStationGoesToTheDropPointOrStaysAtTheOrigin)
{
    cGraph* g = project->createGraph(nullptr, QStringLiteral("g"));
    cDataFlowWidget* view = open(project);
    view->setGraphCollapsed(g, false);
    view->findGraphItem(g)->setPos(100, 50);

    struct Case
    {
        const char* name;
        cGraph* graph;
        QPointF drop;
        QPointF expectedPos;
        QString expectedEngine; // empty: no setNodePos from the view
    };
    // Drop points are scene positions. In g, which sits at (100, 50), the drop at (300, 200) gives
    // the item position (200, 150), while the engine is told the absolute 300 200. A drop of (0,
    // 0) stands for none.
    const Case cases[] = {
        {"dropped on the shown graph", project, {120, 80}, {120, 80}, QStringLiteral("120 80")},
        {"dropped into an open sub-graph", g, {300, 200}, {200, 150}, QStringLiteral("300 200")},
        {"no drop", project, {0, 0}, {0, 0}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setInsertionPoint(c.drop);
        const int mark = log.size();
        cStation* made = c.graph->addStation(kWork);
        ASSERT_NE(made, nullptr);
        cStationItem* item = view->findStationItem(made);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->pos(), c.expectedPos);
        // The drop point is used up by one station; otherwise the next one would land there too.
        EXPECT_EQ(view->insertionPoint(), QPointF(0, 0));
        const QStringList placed = logSince(mark).filter(QRegularExpression("^setNodePos " + key(made) + ' '));
        if (c.expectedEngine.isEmpty())
            EXPECT_TRUE(placed.isEmpty()) << placed.join('\n').toStdString();
        else
            EXPECT_EQ(placed.value(0), "setNodePos " + key(made) + ' ' + c.expectedEngine);
    }
}

TEST_F(DrivingTest, OneSelectedNodeIsPlacedAloneAndAFullLayoutShowsTheWaitBox)
{
    cStation* a = station(project, kWork, QStringLiteral("a"));
    station(project, kWork, QStringLiteral("b"));
    cDataFlowWidget* view = open(project);
    int shownDuringLayout = 0;
    // Set after open(), which makes the engine. The hook runs inside layout(), the moment at which
    // the box has to be up.
    engine->onLayout = [&] { shownDuringLayout += waitBoxShown() ? 1 : 0; };

    struct Case
    {
        const char* name;
        bool select;
        QString call;
        int boxes;
    };
    const Case cases[] = {
        {"one node selected", true, "layoutNodes " + key(a) + ';', 0},
        {"nothing selected", false, QStringLiteral("layout"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->scene()->clearSelection();
        view->findStationItem(a)->setSelected(c.select);
        shownDuringLayout = 0;
        const int mark = log.size();
        view->layoutGraph(QStringLiteral("Orthogonal"));
        // The pattern matches both layout and layoutNodes, so the exact list also shows that the
        // other kind did not run.
        const QStringList calls = logSince(mark).filter(QRegularExpression("^layout"));
        EXPECT_EQ(calls, QStringList{c.call});
        EXPECT_EQ(shownDuringLayout, c.boxes);
        EXPECT_FALSE(waitBoxExists());
    }
}

TEST_F(DrivingTest, TheModeMenuIndexPicksTheEnginesModeByPosition)
{
    cDataFlowWidget* view = open(project);
    struct Case
    {
        const char* name;
        int index;
        QString mode; // empty: nothing runs
    };
    // The engine offers two modes, so index 2 is the first one past the end.
    const Case cases[] = {
        {"first entry", 0, QStringLiteral("Orthogonal")},
        {"second entry", 1, QStringLiteral("Octilinear")},
        {"past the end", 2, QString()},
        {"negative", -1, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew in each round: the second row leaves Octilinear set, and the last two must not
        // change it.
        const QString before = view->getLayoutMode();
        const int mark = log.size();
        view->layoutSlot(c.index);
        const QStringList modes = logSince(mark).filter(QRegularExpression("^setMode "));
        if (c.mode.isEmpty()) {
            EXPECT_TRUE(modes.isEmpty());
            EXPECT_EQ(view->getLayoutMode(), before);
        } else {
            EXPECT_EQ(modes, QStringList{"setMode " + c.mode});
            EXPECT_EQ(view->getLayoutMode(), c.mode);
        }
    }
}

TEST_F(DrivingTest, ANodeTwoGraphsDeepSitsAtItsRectangleMinusItsParentsAbsoluteCorner)
{
    const Nested n = buildNested(project);
    cDataFlowWidget* view = open(project);
    // Filled in after the view was opened, so the positions come from applyLayout() and not from
    // opening.
    tables.nodes[graphview::nodeKey(project)] = QRectF(0, 0, 1000, 800);
    tables.nodes[graphview::nodeKey(n.g)] = QRectF(100, 50, 500, 400);
    tables.nodes[graphview::nodeKey(n.h)] = QRectF(150, 120, 200, 150);
    tables.nodes[graphview::nodeKey(n.x)] = QRectF(170, 160, 80, 40);

    view->applyLayout(project, false, QPointF(0, 0));

    struct Case
    {
        const char* name;
        cDfpNode* node;
        QPointF pos;
        QPointF scenePos;
    };
    // The engine's rectangles are absolute, so the parent's absolute corner is taken off: h gets
    // (150, 120) - (100, 50) = (50, 70) and x gets (170, 160) - (150, 120) = (20, 40). Taking off
    // h's own position (50, 70) instead would put x at (120, 90), a mistake that one level of
    // nesting would not show.
    const Case cases[] = {
        {"sub-graph", n.g, {100, 50}, {100, 50}},
        {"sub-graph inside it", n.h, {50, 70}, {150, 120}},
        {"station two graphs deep", n.x, {20, 40}, {170, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cNodeItem* item = view->findNodeItem(c.node);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->pos(), c.pos);
        EXPECT_EQ(item->scenePos(), c.scenePos);
    }
    EXPECT_EQ(view->findNodeItem(n.x)->boundingRect().size(), QSizeF(80, 40));
}

TEST_F(DrivingTest, WithoutADurationItemsJumpAndWithOneTheyWaitForTheAnimation)
{
    struct Case
    {
        const char* name;
        int duration; // 0: no key
        bool jumps;
    };
    const Case cases[] = {{"no duration key", 0, true}, {"200 ms", 200, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ScopedSetting> setting;
        // Made before the view, whose items already have or lack their animation when first looked
        // at, and kept to the end of the round.
        if (c.duration)
            setting = std::make_unique<ScopedSetting>(kDuration, c.duration);
        cStation* a = station(project, kWork, QStringLiteral("a"));
        cDataFlowWidget* view = open(project);
        cStationItem* item = view->findStationItem(a);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->animation() != nullptr, !c.jumps);
        tables.nodes[graphview::nodeKey(a)] = QRectF(300, 200, 120, 60);

        view->layoutGraph(view->getLayoutMode());

        // One check for both rows: without a duration the item is at its target at once, with one
        // it is not there yet.
        EXPECT_EQ(item->pos() == QPointF(300, 200), c.jumps);
        if (!c.jumps) {
            EXPECT_EQ(view->getAnimationGroup()->state(), QAbstractAnimation::Running);
            // Jumps to the end of the animation, so the test does not wait 200 ms of real time.
            view->getAnimationGroup()->setCurrentTime(view->getAnimationGroup()->duration());
            EXPECT_EQ(item->pos(), QPointF(300, 200));
        }
        views.clear();
        project->removeChild(a);
        // No old rectangle may answer for the next round's station.
        tables.nodes.clear();
    }
}

TEST_F(DrivingTest, CollapsingHidesInnerLinesAndNestedGraphsAndExpandingShowsOnlyItsOwn)
{
    const Nested n = buildNested(project);
    // Set before the view opens, since the reset item is looked up right after that. The value
    // names the port by graph, station and port.
    setResetPortOf(&n.x2->in, QStringLiteral("g/w.text"));
    cDataFlowWidget* view = open(project);
    cGraphItem* g = view->findGraphItem(n.g);
    cGraphItem* h = view->findGraphItem(n.h);
    cResetConnectionItem* reset = view->findResetConnectionItem(&n.x2->in);
    ASSERT_NE(reset, nullptr);
    ASSERT_EQ(reset->parentItem(), g);
    cConnectionItem* gImport = view->findConnectionItem({*n.g->inportsBegin(), &n.w->in});
    cConnectionItem* hImport = view->findConnectionItem({*n.h->inportsBegin(), &n.x->in});
    ASSERT_TRUE(gImport && hImport);

    struct Step
    {
        const char* name;
        bool collapse;
        bool box;
        bool gOpen;
        bool hOpen;
    };
    // The steps go on from one another. Expanding g leaves h closed, while collapsing g closes the
    // opened h as well. The loop picks h by the name of the second step, so that text has to stay
    // the same in both places.
    const Step steps[] = {
        {"expanding g", false, true, true, false},
        {"expanding h inside it", false, true, true, true},
        {"collapsing g", true, false, false, false},
    };
    bool boxWhileChanging = false;
    // Looks for the box at the moment the engine is told of the change, and keeps a hit when
    // several such calls come in one step.
    engine->onCall = [&](const QString& i_line) {
        if (i_line.startsWith(QStringLiteral("setCollapsed ")))
            boxWhileChanging = boxWhileChanging || waitBoxShown();
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Selected: the layout that follows is partial and has no box of its own.
        view->scene()->clearSelection();
        view->findStationItem(n.a)->setSelected(true);
        boxWhileChanging = false;
        // As the item's collapse button does.
        cGraphItem* target = std::string(s.name) == "expanding h inside it" ? h : g;
        target->setCollapsedState(s.collapse);
        emit target->collapseGraph(target->getGraph(), s.collapse, true);

        EXPECT_EQ(boxWhileChanging, s.box);
        EXPECT_FALSE(waitBoxExists());
        EXPECT_EQ(g->isCollapsed(), !s.gOpen);
        EXPECT_EQ(h->isCollapsed(), !s.hOpen);
        // wx belongs to g, so it shows as soon as g is open, even while h, where it ends, is still
        // closed.
        EXPECT_EQ(view->findChannelItem(n.wx)->isVisible(), s.gOpen);
        EXPECT_EQ(view->findChannelItem(n.wx2)->isVisible(), s.gOpen);
        EXPECT_EQ(gImport->isVisible(), s.gOpen);
        EXPECT_EQ(reset->isVisible(), s.gOpen);
        // This connection lies inside h, so both graphs have to be open.
        EXPECT_EQ(hImport->isVisible(), s.gOpen && s.hOpen);
        // The outer channels belong to the shown graph.
        EXPECT_TRUE(view->findChannelItem(n.aw)->isVisible());
    }
}

TEST_F(DrivingTest, TheContentRectangleJoinsVisibleNodesAndRoutes)
{
    cStation* a = station(project, kWork, QStringLiteral("a"));
    auto* b = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("b")));
    cChannel* channel = project->createChannel(&static_cast<WorkStation*>(a)->out, &b->in);
    ASSERT_NE(channel, nullptr);
    tables.nodes[graphview::nodeKey(project)] = QRectF(0, 0, 100, 100);
    tables.nodes[graphview::nodeKey(a)] = QRectF(10, 10, 50, 30);
    tables.nodes[graphview::nodeKey(b)] = QRectF(200, 40, 50, 30);
    // The corner at y 300 lies below every node, so the route's share in the rectangle can be told
    // from theirs.
    tables.edges[graphview::channelKey(channel)] = P({{60, 25}, {130, 25}, {130, 300}, {200, 55}});
    cDataFlowWidget* view = open(project);

    // The width comes from b (200 + 50), the height from the route. With b hidden, the right edge
    // falls back to the route's end at 200.
    EXPECT_EQ(view->contentRect(), QRectF(0, 0, 250, 300));
    view->findStationItem(b)->hide();
    EXPECT_EQ(view->contentRect(), QRectF(0, 0, 200, 300));
}

// The engine takes no node under a parent it was never told of: a view on a
// sub-graph declares that graph at the top.
TEST_F(DrivingTest, AViewOnASubGraphDeclaresItAtTheTop)
{
    cGraph* g = project->createGraph(nullptr, QStringLiteral("g"));
    cStation* inner = station(g, kWork, QStringLiteral("inner"));
    cDataFlowWidget* view = open(g);

    // The two blanks stand for an empty parent: g is the top here although it has a parent in the
    // project.
    EXPECT_TRUE(log.contains("addGraph " + key(g) + "  " + sizeOf(view->findGraphItem(g))));
    EXPECT_TRUE(log.contains("addStation " + key(inner) + ' ' + key(g) + ' ' + sizeOf(view->findStationItem(inner))));
    EXPECT_TRUE(linesStartingWith("addGraph " + key(project)).isEmpty());
    EXPECT_EQ(view->findGraphItem(project), nullptr);
    EXPECT_FALSE(view->findGraphItem(g)->isCollapsed());
}
