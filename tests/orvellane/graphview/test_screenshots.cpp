// The graph view laid out by the real layout engine: the shipped demo graph
// in every mode, and a graph with an open and a collapsed sub-graph, border
// links, a converting channel, a disabled station, a port-group bar and a
// reset connection, also zoomed out and in. What the scene shows is checked
// (no overlapping nodes, lines ending on their port dots, sub-graph members
// inside their sub-graph) and the picture must not be blank; with
// ORV_SCREENSHOT_DIR set the pictures are saved there.
#include "graphview/cChannelItem.h"
#include "graphview/cConnectionItem.h"
#include "graphview/cDataFlowWidget.h"
#include "graphview/cGraphItem.h"
#include "graphview/cPortItem.h"
#include "graphview/cResetConnectionItem.h"
#include "graphview/cStationItem.h"
#include "graphview/layoutEngineFactory.h"

#include "graphviewStations.h"

#include "flowcore/cPortGroup.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsScene>
#include <QImage>
#include <QSet>

#include <memory>

using namespace graphviewtest;

namespace {

// Two inputs joined by one port group, "a" required and "b" optional.
class PairedInputs : public cStation
{
public:
    PairedInputs() : cStation(QString()) {}
    void process() {}
    // Port 0 of the group is "a" and port 1 is "b", in the order of the specs, so getPort<0>()
    // further down picks the required input.
    cPortGroup<double, double> pair{this, &PairedInputs::process, cIPortSpec("a"), optional("b")};
    cOPort<double> out{this, QStringLiteral("out"), 2};

private:
    // Static because it runs in the initialiser of pair, while the object is still being
    // constructed; it touches no member.
    static cIPortSpec optional(const char* i_name)
    {
        cIPortSpec spec(i_name);
        spec.required = false;
        return spec;
    }
};

const QString kPaired = QStringLiteral("graphviewTest/paired");

void registerPaired()
{
    // The lambda initialises a function-local static, so the type is registered once per process
    // even though SetUp calls this for each test.
    static const bool done = [] {
        cStation::registercStation(kPaired, [] { return static_cast<cStation*>(new PairedInputs); });
        return true;
    }();
    (void)done;
}

QString demoFile()
{
    // cleanPath folds the ".." steps in the text alone and doesn't look at the disk, so a wrong
    // path only shows when the graph is loaded.
    return QDir::cleanPath(QStringLiteral(ORV_SUITE_DATA "/../../../../runtime/graphs/demo.cgraph"));
}

// Pixels that differ from the background in the top-left corner.
int inkPixels(const QImage& i_image)
{
    // Every second pixel in both directions is sampled, so the result counts samples, not pixels.
    // A 1280 x 800 picture gives 640 x 400 = 256000 samples, and the limit of 500 used below is
    // about 0.2 percent of them. The image must not be null, because pixel (0, 0) is read first.
    const QRgb background = i_image.pixel(0, 0);
    int ink = 0;
    for (int y = 0; y < i_image.height(); y += 2) {
        for (int x = 0; x < i_image.width(); x += 2) {
            if (i_image.pixel(x, y) != background)
                ++ink;
        }
    }
    return ink;
}

QImage shoot(cDataFlowWidget* i_view, const QString& i_name)
{
    // Events still queued after a layout or a change of view are handled first, so that the grab
    // shows their result.
    QApplication::processEvents();
    QImage image = i_view->grab().toImage();
    const QString folder = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    // An unset variable reads as an empty string, so by default nothing is written and the image
    // is only returned for the pixel checks.
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        image.save(QDir(folder).filePath(i_name + QStringLiteral(".png")));
    }
    return image;
}

// childItems() gives direct children only, so the members of a nested sub-graph are left to the
// pass over that sub-graph. A cGraphItem is a cNodeItem too and counts here as one node among its
// siblings; children of other kinds are dropped by the cast.
QList<cNodeItem*> childNodes(QGraphicsItem* i_item)
{
    QList<cNodeItem*> nodes;
    for (QGraphicsItem* child : i_item->childItems()) {
        if (auto* node = dynamic_cast<cNodeItem*>(child))
            nodes.append(node);
    }
    return nodes;
}

QString nameOf(const cNodeItem* i_item)
{
    return i_item->getNode()->getPathName();
}

void expectNoOverlaps(cDataFlowWidget* i_view)
{
    for (cGraphItem* graph : i_view->graphItems()) {
        // Members of a collapsed or hidden graph are not on show, so their positions are not held
        // to any rule.
        if (!graph->isVisible() || graph->isCollapsed())
            continue;
        const QList<cNodeItem*> nodes = childNodes(graph);
        for (int i = 0; i < nodes.size(); ++i) {
            // Starting at i + 1 compares each pair of siblings once: 4 nodes give 6 pairs. Nodes
            // of different graphs are not compared, since a sub-graph's rectangle is meant to
            // cover its own members.
            for (int j = i + 1; j < nodes.size(); ++j) {
                // Rectangles that merely share an edge do not intersect for QRectF, so nodes may
                // touch.
                EXPECT_FALSE(nodes[i]->sceneBoundingRect().intersects(nodes[j]->sceneBoundingRect()))
                    << nameOf(nodes[i]).toStdString() << " and " << nameOf(nodes[j]).toStdString();
            }
        }
    }
}

void expectMembersInside(cDataFlowWidget* i_view)
{
    for (cGraphItem* graph : i_view->graphItems()) {
        if (!graph->isVisible() || graph->isCollapsed())
            continue;
        // Half a unit of slack on each side keeps rounding at the border from failing a member
        // that lies right on it.
        const QRectF outer = graph->sceneBoundingRect().adjusted(-0.5, -0.5, 0.5, 0.5);
        for (cNodeItem* node : childNodes(graph)) {
            EXPECT_TRUE(outer.contains(node->sceneBoundingRect()))
                << nameOf(node).toStdString() << " outside " << nameOf(graph).toStdString();
        }
    }
}

// The dot is taken to be 2 units in from the outer edge, at half height. For a port rectangle from
// (0, 0) to (20, 10) an output's dot is at (18, 5) and an input's at (2, 5). mapToScene then
// applies the positions of all parent items.
QPointF dotOf(const cPortItem* i_port, bool i_output)
{
    const QRectF rect = i_port->boundingRect();
    return i_port->mapToScene(QPointF(i_output ? rect.right() - 2 : rect.left() + 2, rect.center().y()));
}

// Routes are kept in the coordinates of the line's parent item.
QPointF sceneOf(const cPolylineItem* i_line, const QPointF& i_point)
{
    return i_line->parentItem() ? i_line->parentItem()->mapToScene(i_point) : i_point;
}

// Both ends of every shown channel lie on the dots of its ports.
void expectLinesEndOnPortDots(cDataFlowWidget* i_view, int* o_checked)
{
    // The limit applies to |dx| + |dy|, so an end that is off by 3 and 2 fails with 5 although
    // neither part exceeds 4.
    const qreal tolerance = 4.0;
    for (cChannelItem* line : i_view->channelItems()) {
        // Hidden lines are skipped and not counted, which is why the caller also compares the
        // count with a minimum.
        if (!line->isVisible())
            continue;
        cChannel* channel = line->getChannel();
        const QPolygonF route = line->routePolygon();
        // An ASSERT returns from the enclosing function and needs it to be void, so the count goes
        // back through o_checked instead of a return value.
        ASSERT_GE(route.size(), 2) << graphview::channelKey(channel, graphview::EKeyForm::Path).constData();
        cPortItem* out = i_view->findOutPortItem(channel->getOutport());
        cPortItem* in = i_view->findInPortItem(channel->getInport());
        ASSERT_TRUE(out && in);
        const QPointF start = sceneOf(line, route.first()) - dotOf(out, true);
        const QPointF end = sceneOf(line, route.last()) - dotOf(in, false);
        EXPECT_LE(start.manhattanLength(), tolerance)
            << graphview::channelKey(channel, graphview::EKeyForm::Path).constData() << " starts off by "
            << start.x() << "," << start.y();
        EXPECT_LE(end.manhattanLength(), tolerance)
            << graphview::channelKey(channel, graphview::EKeyForm::Path).constData() << " ends off by " << end.x()
            << "," << end.y();
        ++*o_checked;
    }
}

class Screenshots : public ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        registerPaired();
        // The real engine.
        m_previousFactory = graphview::setLayoutEngineFactory(graphview::LayoutEngineFactory());
    }
    void TearDown() override
    {
        // The view goes before the base class cleans up, so the widget never outlives what the
        // fixture holds for it. The factory is put back once no view of this test is left to use
        // the real one.
        view.reset();
        graphview::setLayoutEngineFactory(m_previousFactory);
        ProjectFixture::TearDown();
    }

    // The fixture stays the owner of the widget; the returned pointer is valid until the next
    // open() or TearDown. The fixed size is what the demo test compares the picture with.
    cDataFlowWidget* open(cDfpNode* i_node)
    {
        view = std::make_unique<cDataFlowWidget>(i_node, nullptr);
        view->resize(1280, 800);
        view->show();
        return view.get();
    }

    // Opens a sub-graph the way its collapse button does.
    void expand(cGraph* i_graph)
    {
        cGraphItem* item = view->findGraphItem(i_graph);
        ASSERT_NE(item, nullptr);
        // The item's state changes before the signal is sent, so whatever reacts to the signal
        // finds the item already open.
        item->setCollapsedState(false);
        emit item->collapseGraph(i_graph, false, true);
    }

    // i_minimumLines guards against an empty pass: with every line hidden, the check of the ends
    // would find nothing wrong.
    void checkScene(int i_minimumLines)
    {
        int checked = 0;
        expectNoOverlaps(view.get());
        expectMembersInside(view.get());
        expectLinesEndOnPortDots(view.get(), &checked);
        EXPECT_GE(checked, i_minimumLines);
    }

    std::unique_ptr<cDataFlowWidget> view;

private:
    graphview::LayoutEngineFactory m_previousFactory;
};

TEST_F(Screenshots, TheDemoGraphInEveryLayoutMode)
{
    cGraph* demo = project->createGraphFromFile(demoFile());
    ASSERT_NE(demo, nullptr) << demoFile().toStdString();
    ASSERT_EQ(demo->getNumChildren(), 4u);
    open(demo);
    ASSERT_TRUE(view->hasLayoutEngine());
    const QList<QByteArray> modes = view->getLayoutEngine()->getModes();
    ASSERT_FALSE(modes.isEmpty());

    for (int i = 0; i < modes.size(); ++i) {
        SCOPED_TRACE(modes[i].constData());
        // layoutSlot takes the position in the engine's own mode list, and the check of
        // getLayoutMode() below ties that number back to the mode's name.
        view->layoutSlot(i);
        view->fitContent();
        EXPECT_EQ(view->getLayoutMode(), QString::fromLatin1(modes[i]));
        checkScene(3);
        const QImage image = shoot(view.get(), QStringLiteral("graphview_demo_") + QString::fromLatin1(modes[i]));
        // grab() gives device pixels, so this equals the widget size at a device pixel ratio of 1.
        EXPECT_EQ(image.size(), QSize(1280, 800));
        EXPECT_GT(inkPixels(image), 500);
    }
}

TEST_F(Screenshots, SubGraphsLinksConvertersAndResetConnections)
{
    auto* source = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("source")));
    auto* result = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("result")));
    auto* counter = static_cast<CountSink*>(station(project, kCountSink, QStringLiteral("counter")));
    auto* off = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("off")));
    cGraph* opened = project->createGraph(nullptr, QStringLiteral("opened"));
    auto* inner = static_cast<WorkStation*>(opened->addStation(kWork, QStringLiteral("inner")));
    auto* paired = static_cast<PairedInputs*>(opened->addStation(kPaired, QStringLiteral("paired")));
    cGraph* closed = project->createGraph(nullptr, QStringLiteral("closed"));
    auto* hidden = static_cast<TextSink*>(closed->addStation(kTextSink, QStringLiteral("hidden")));
    // A static_cast of a null pointer stays null, so this one check covers all the stations
    // created above.
    ASSERT_TRUE(source && result && counter && off && inner && paired && hidden);

    ASSERT_NE(project->createChannel(&source->out, &inner->in), nullptr);        // import of opened
    ASSERT_NE(opened->createChannel(&inner->out, &paired->pair.getPort<0>()), nullptr);
    ASSERT_NE(project->createChannel(&paired->out, &result->in), nullptr);        // export of opened
    ASSERT_NE(project->createChannel(&source->text, &hidden->in), nullptr);       // into closed
    ASSERT_NE(project->createChannel(&result->out, &counter->count), nullptr);    // converting
    off->setEnabled(false);
    // A reset connection is not a channel: the input names the output port by path in its
    // parameters. It is written before the view opens, as are the channels.
    off->getInport(QStringLiteral("in"))->getParams().writeObjValue<QString>(QStringLiteral("source.out"),
                                                                            QStringLiteral("resetPort"));

    open(project);
    expand(opened);
    // Opening the sub-graph changes the room it needs, so the layout is run again in the current
    // mode before positions are checked.
    view->layoutGraph(view->getLayoutMode());
    view->fitContent();

    EXPECT_FALSE(view->findGraphItem(opened)->isCollapsed());
    EXPECT_TRUE(view->findGraphItem(closed)->isCollapsed());
    EXPECT_FALSE(view->findStationItem(hidden)->isVisible());
    // Five channels were created, and three of them cross the border of a sub-graph: into opened,
    // out of opened and into closed.
    EXPECT_EQ(view->connectionItems().size(), 3);
    ASSERT_NE(view->findResetConnectionItem(off->getInport(QStringLiteral("in"))), nullptr);
    EXPECT_GE(view->findStationItem(paired)->groupBarCount(), 1);
    // The channel into closed ends at a station that is not shown, which leaves four of the five
    // whose lines must be visible.
    checkScene(4);

    struct Shot
    {
        const char* name;
        qreal scale; // 0: as fitted
    };
    const Shot shots[] = {{"graphview_fixture", 0}, {"graphview_fixture_lod0.4", 0.4}, {"graphview_fixture_lod3.0", 3.0}};
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        if (s.scale > 0) {
            // setTransform replaces the current scale instead of multiplying it, so the last shot
            // is at 3.0 and not at 0.4 x 3.0 = 1.2. The view is centred afterwards, so that a node
            // is in sight at the large scale.
            view->setTransform(QTransform::fromScale(s.scale, s.scale));
            view->centerOn(view->findStationItem(paired));
        }
        const QImage image = shoot(view.get(), QString::fromLatin1(s.name));
        EXPECT_GT(inkPixels(image), 500);
    }
}

} // namespace
