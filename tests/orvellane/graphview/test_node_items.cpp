// Node items standalone in a scene with the recording engine: natural size,
// port placement, geometry with and without animation, position reports of
// a dragged sub-graph, channel stepping, outlines by level of detail, port
// group bars and the sub-graph's collapsed state.
#include "graphview/cChannelItem.h"
#include "graphview/cDataFlowWidget.h"
#include "graphview/cGraphItem.h"
#include "graphview/cNodeItem.h"
#include "graphview/cPortItem.h"
#include "graphview/cResetConnectionItem.h"
#include "graphview/cStationItem.h"
#include "graphview/layoutKeys.h"

#include "graphviewStations.h"
#include "recordingLayout.h"

#include "flowcore/cPortGroup.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <memory>

using namespace graphview;
using namespace graphviewtest;

namespace {

// The settings key for the length of the geometry animation. A test that wants an animated item
// sets it before making the item, as the animated geometry test does with 250.
const QString kDuration = QStringLiteral("globals/GUI/layoutWindowsAnimationDuration");

// Three inputs of different name widths, one output.
class ThreeInOneOut : public cStation
{
public:
    ThreeInOneOut() : cStation(QString()) {}
    cIPort<double> first{this, QStringLiteral("i")};
    // The widest of the three names, so it alone decides the width expected of the input column.
    cIPort<double> second{this, QStringLiteral("widest input name")};
    cIPort<double> third{this, QStringLiteral("mid name")};
    cOPort<double> out{this, QStringLiteral("result"), 2};
};

// Two inputs joined by one port group: "a" required, "b" optional; one
// input "solo" in a group of its own.
class GroupedInputs : public cStation
{
public:
    GroupedInputs() : cStation(QString()) {}
    // The groups need a member function to be bound to. The bodies stay empty because the tests
    // look at ports and group bars, not at data passing through.
    void process() {}
    void processSolo() {}
    // Port 0 of the group is "a" and port 1 is "b". Having two inputs is what earns the group a
    // bar, while "solo" below gets none.
    cPortGroup<double, double> pair{this, &GroupedInputs::process, cIPortSpec("a"), optional("b")};
    cPortGroup<double> solo{this, &GroupedInputs::processSolo, cIPortSpec("solo")};

private:
    // Static, so that it can be called from the initialiser of pair while the station is still
    // being built.
    static cIPortSpec optional(const char* i_name)
    {
        cIPortSpec spec(i_name);
        spec.required = false;
        return spec;
    }
};

// A station with the icon name a test gives.
class IconStation : public cStation
{
public:
    // The icon name goes in through the constructor, so these stations are made directly and
    // handed to the project instead of being created by a registered type name.
    explicit IconStation(const QString& i_pixmapName) : cStation(i_pixmapName) {}
    cIPort<double> in{this, QStringLiteral("in")};
};

// The type names under which SetUp registers the two port classes. Tests pass the same strings to
// station(), which is why the static_cast to the matching class holds.
const QString kThreeInOneOut = QStringLiteral("graphviewTest/threeInOneOut");
const QString kGrouped = QStringLiteral("graphviewTest/grouped");

// Measured with the application font, so that expected widths follow whatever font the machine has
// instead of fixed pixel counts.
int textWidth(const QString& i_text)
{
    return QFontMetrics(QApplication::font()).horizontalAdvance(i_text);
}

// The text form of an object's address key, as the port lookups and log lines here use it. The
// offset tables take the QByteArray from addressKey() directly.
QString key(const void* i_object)
{
    return QString::fromLatin1(addressKey(i_object));
}

class NodeItems : public ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        // The fixture is built anew for each test, but the station registry is reached through a
        // static call and outlives it. The function-local static runs the lambda at the first
        // SetUp and skips it at later ones.
        static const bool registered = [] {
            cStation::registercStation(kThreeInOneOut, [] { return static_cast<cStation*>(new ThreeInOneOut); });
            cStation::registercStation(kGrouped, [] { return static_cast<cStation*>(new GroupedInputs); });
            return true;
        }();
        (void)registered;
        // The engine gets pointers to log and tables, not copies to keep in step, so a test can
        // clear the log or change a table after its items exist.
        engine = std::make_unique<RecordingLayout>(&log, &tables);
    }
    void TearDown() override
    {
        // Deletes the items while the engine and the stations they were built on are still there,
        // so this goes before the base class's TearDown.
        scene.clear();
        ProjectFixture::TearDown();
    }

    // Makes an item without a parent and hands it to the scene, which owns it from then on. Tests
    // therefore don't delete it, and scene.clear() does.
    cStationItem* stationItem(cStation* i_station)
    {
        auto* item = new cStationItem(i_station, engine.get(), nullptr);
        scene.addItem(item);
        return item;
    }

    // Picks out one kind of engine call in the order made, so that a test can judge position
    // reports without minding other calls in between.
    QStringList linesStartingWith(const QString& i_prefix) const
    {
        QStringList lines;
        for (const QString& line : log) {
            if (line.startsWith(i_prefix))
                lines.append(line);
        }
        return lines;
    }

    // Draws the part i_source of the scene at i_scale into an image. Source and target rectangles
    // have the same size, so the painter's scale is the whole magnification that items see. A
    // source of 190 by 120 at 0.4 gives 76 by 48 pixels, and scene point p lands at (p - top left)
    // * scale.
    QImage render(qreal i_scale, const QRectF& i_source)
    {
        QImage image((i_source.size() * i_scale).toSize(), QImage::Format_ARGB32);
        // White marks what no item has painted. Several checks compare a pixel with white to learn
        // whether anything was drawn there.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(i_scale, i_scale);
        scene.render(&painter, QRectF(QPointF(0, 0), i_source.size()), i_source);
        return image;
    }

    // The order of these members matters at destruction, which runs from the last to the first:
    // the scene with its items goes before the engine, and the engine before the log and tables it
    // points to.
    QStringList log;
    RecordingLayout::Tables tables;
    std::unique_ptr<RecordingLayout> engine;
    QGraphicsScene scene;
};

// A pixel whose blue clearly outweighs red and green: the title band.
bool hasTitleBlue(const QImage& i_image)
{
    for (int y = 0; y < i_image.height(); ++y) {
        for (int x = 0; x < i_image.width(); ++x) {
            const QColor c = i_image.pixelColor(x, y);
            // The margins keep out white and greys, whose channels are equal, as well as dark
            // blues. For example (100, 150, 220) passes with differences of 120 and 70, while
            // (255, 255, 255) fails with 0.
            if (c.blue() > 150 && c.blue() - c.red() > 60 && c.blue() - c.green() > 40)
                return true;
        }
    }
    return false;
}

// Each expected width is the larger of two sums: the two port columns, each its widest name plus
// 30, or the node name plus 50. The height is 20 for each row of the longer column plus 35 for the
// title.
TEST_F(NodeItems, NaturalSizeComesFromPortAndNodeNames)
{
    struct Case
    {
        const char* name;
        QString type;
        QString nodeName;
        int expectedWidth;
        int expectedHeight;
    };
    const int threeInputs = textWidth(QStringLiteral("widest input name")) + 30;
    const int oneOutput = textWidth(QStringLiteral("result")) + 30;
    const QString longName = QStringLiteral("a station name far wider than both of its port columns together");
    // Three inputs against one output make three rows, so 20 * 3 + 35 = 95, the height the second
    // case gives outright. The work station has one input and two outputs, hence two rows and 75,
    // and a node without ports keeps the bare 35.
    const Case cases[] = {
        {"ports on both sides add up", kThreeInOneOut, QStringLiteral("s"),
         std::max(threeInputs + oneOutput, textWidth(QStringLiteral("s")) + 50), 20 * 3 + 35},
        {"a long name wins over the ports", kThreeInOneOut, longName, textWidth(longName) + 50, 95},
        {"no ports: the name and the title", kBare, QStringLiteral("bare"), textWidth(QStringLiteral("bare")) + 50,
         35},
        {"inputs and outputs count as rows, the larger column", kWork, QStringLiteral("w"),
         std::max(textWidth(QStringLiteral("in")) + 30 + textWidth(QStringLiteral("text")) + 30,
                  textWidth(QStringLiteral("w")) + 50),
         20 * 2 + 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cStation* made = station(project, c.type, c.nodeName);
        ASSERT_NE(made, nullptr);
        cStationItem* item = stationItem(made);
        EXPECT_EQ(item->nodeSize(), QSize(c.expectedWidth, c.expectedHeight));
    }
}

// Ports are looked up by their address key, so the test can tie each item to the port member it
// stands for and check the rows in declaration order.
TEST_F(NodeItems, PortItemsSitDownBothSides)
{
    auto* made = static_cast<ThreeInOneOut*>(station(project, kThreeInOneOut, QStringLiteral("s")));
    ASSERT_NE(made, nullptr);
    cStationItem* item = stationItem(made);
    const qreal width = item->nodeSize().width();

    const cPortBase* inputs[] = {&made->first, &made->second, &made->third};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        cPortItem* port = item->inPortItem(key(inputs[i]));
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(port->parentItem(), item);
        // The rows are 20 apart from 27.5 on, which puts the three inputs at 27.5, 47.5 and 67.5.
        EXPECT_EQ(port->pos(), QPointF(0, 27.5 + 20 * i));
        // Input items start 4 units before the node's left edge.
        EXPECT_EQ(port->mapToParent(port->boundingRect().topLeft()).x(), -4);
    }
    cPortItem* out = item->outPortItem(key(&made->out));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->pos().y(), 27.5);
    // The mirror image of the inputs: the right end of an output item lies 4 units beyond the
    // node's right edge.
    EXPECT_DOUBLE_EQ(out->mapToParent(out->boundingRect().topRight()).x(), width + 4);
    EXPECT_EQ(item->inPortItems().size(), 3);
    EXPECT_EQ(item->outPortItems().size(), 1);
    // Inputs and outputs are looked up separately, so an input's key finds nothing among the
    // outputs.
    EXPECT_EQ(item->outPortItem(key(&made->first)), nullptr);

    cStationItem* bare = stationItem(station(project, kBare, QStringLiteral("bare")));
    EXPECT_TRUE(bare->inPortItems().isEmpty());
    EXPECT_TRUE(bare->outPortItems().isEmpty());
    // Port items are children of the node item, and a node without ports has no other children at
    // this point either.
    EXPECT_TRUE(bare->childItems().isEmpty());
}

// Without an animation the animated flag makes no difference: both rounds must end at the same
// place, with size and position applied at once.
TEST_F(NodeItems, GeometryWithoutAnimationJumpsAndAlignsTheOutputs)
{
    auto* made = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("w")));
    cStationItem* item = stationItem(made);
    EXPECT_EQ(item->animation(), nullptr);
    EXPECT_FALSE(item->isMoving());

    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated without an animation" : "not animated");
        item->setGeometry(QRectF(100, 50, 160, 95), animated);
        EXPECT_EQ(item->boundingRect(), QRectF(0, 0, 160, 95));
        EXPECT_EQ(item->pos(), QPointF(100, 50));
        // 164 is the new width of 160 plus the overhang of 4. The outputs have to be shifted when
        // the width changes, while the inputs hang on the left edge at x = 0.
        for (cPortItem* out : item->outPortItems())
            EXPECT_DOUBLE_EQ(out->mapToParent(out->boundingRect().topRight()).x(), 164);
        // A direct move is a move: the engine hears of it.
        EXPECT_TRUE(item->isMoving());
        EXPECT_TRUE(log.contains(QStringLiteral("setNodePos %1 100 50").arg(key(made))));
        // Moves the item away and shrinks it, so that the second round has a change of geometry to
        // make.
        item->setGeometry(QRectF(0, 0, 10, 10), false);
    }
}

TEST_F(NodeItems, AnimatedGeometryMovesOnlyWhenTheAnimationRuns)
{
    // Has to come before the item is made, so that the item gets its animation with this duration.
    ScopedSetting duration(kDuration, 250);
    auto* made = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("w")));
    cStationItem* item = stationItem(made);
    QVariantAnimation* animation = item->animation();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->duration(), 250);
    EXPECT_EQ(animation->easingCurve().type(), QEasingCurve::InOutQuad);
    // As a QObject child of the item the animation is deleted with it and cannot run on against a
    // dead item.
    EXPECT_EQ(animation->parent(), item);

    item->setGeometry(QRectF(10, 20, 80, 40), false);
    // Clears the moving flag that the direct placement above has set. With the log emptied as
    // well, the checks below see the animated change alone.
    item->notifyMoved();
    log.clear();
    // With an animation present this call merely stores the present and the wanted geometry as
    // start and end values. Position and size stay put until someone starts the animation.
    item->setGeometry(QRectF(110, 220, 160, 95), true);
    EXPECT_EQ(item->pos(), QPointF(10, 20));
    EXPECT_EQ(item->boundingRect(), QRectF(0, 0, 80, 40));
    EXPECT_EQ(animation->startValue().toRectF(), QRectF(10, 20, 80, 40));
    EXPECT_EQ(animation->endValue().toRectF(), QRectF(110, 220, 160, 95));

    animation->start();
    // Setting the time by hand steps the animation without an event loop. 125 of 250 ms is half
    // way, where the position has to lie strictly between 10 and 110; the exact value is left to
    // the easing curve.
    animation->setCurrentTime(125);
    const QPointF halfway = item->pos();
    EXPECT_GT(halfway.x(), 10);
    EXPECT_LT(halfway.x(), 110);
    // Reaching the full duration ends the run, so the item must now have exactly the end geometry,
    // with its outputs aligned to the new width.
    animation->setCurrentTime(250);
    EXPECT_EQ(item->pos(), QPointF(110, 220));
    EXPECT_EQ(item->boundingRect(), QRectF(0, 0, 160, 95));
    for (cPortItem* out : item->outPortItems())
        EXPECT_DOUBLE_EQ(out->mapToParent(out->boundingRect().topRight()).x(), 164);
    // The steps of a run are not moves by the user. They must neither reach the engine as
    // positions nor leave the moving flag set.
    EXPECT_TRUE(linesStartingWith(QStringLiteral("setNodePos")).isEmpty()) << log.join('\n').toStdString();
    EXPECT_FALSE(item->isMoving());
    // Position reports are back on after the run.
    item->setPos(0, 0);
    EXPECT_FALSE(linesStartingWith(QStringLiteral("setNodePos")).isEmpty());
}

// An offset gives the middle of a port's row and the item is put 7.5 above it, so 40 becomes 32.5,
// 30 becomes 22.5 and 70 becomes 62.5.
TEST_F(NodeItems, PortOffsetsPlaceKnownPortsAndSkipOthers)
{
    auto* made = static_cast<ThreeInOneOut*>(station(project, kThreeInOneOut, QStringLiteral("s")));
    cStationItem* item = stationItem(made);
    item->setGeometry(QRectF(0, 0, 200, 95), false);
    // "12345" and "999" stand for no port of this node and must be passed over without harm. The
    // third input is given an offset and the second is left out on purpose.
    QMap<QByteArray, double> outputs{{addressKey(&made->out), 40}, {"12345", 10}};
    QMap<QByteArray, double> inputs{{addressKey(&made->first), 30}, {addressKey(&made->third), 70}, {"999", 5}};
    item->setPortOffsets(outputs, inputs);

    cPortItem* out = item->outPortItem(key(&made->out));
    // 204 is the node width of 200 plus the overhang of 4. The offset sets the height alone, and
    // the right end stays aligned.
    EXPECT_EQ(out->pos(), QPointF(204 - out->boundingRect().width(), 32.5));
    EXPECT_EQ(item->inPortItem(key(&made->first))->pos(), QPointF(0, 22.5));
    EXPECT_EQ(item->inPortItem(key(&made->third))->pos(), QPointF(0, 62.5));
    // Not among the offsets: stays where it was.
    EXPECT_EQ(item->inPortItem(key(&made->second))->pos(), QPointF(0, 47.5));
}

// Adding a port item asks the engine for the offsets and places all ports by its answer. Removing
// one reports the node's size and position to the engine again.
TEST_F(NodeItems, AddedAndRemovedPortsMeetTheEngine)
{
    auto* made = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("w")));
    cStationItem* item = stationItem(made);
    // Any position other than the origin will do. It comes back in the setNodePos line expected
    // after the removal.
    item->setPos(30, 40);
    const QByteArray node = nodeKey(made);

    auto* extra = new cIPort<double>(made, QStringLiteral("extra"));
    // The tables hold offsets for the ports the station had before and none for "extra", as with
    // an engine that has not laid the node out again.
    tables.inputOffsets[node] = {{addressKey(&made->in), 20}};
    tables.outputOffsets[node] = {{addressKey(&made->out), 25}, {addressKey(&made->text), 45}};
    log.clear();
    // The known ports move too: offset 20 puts "in" at 12.5, and 25 and 45 put the outputs at 17.5
    // and 37.5. A missing offset counts as 0, which gives the new port -7.5.
    item->addPortItem(extra);
    EXPECT_EQ(log.value(0), QStringLiteral("getPortOffsets ") + QString::fromLatin1(node));
    cPortItem* added = item->inPortItem(key(extra));
    ASSERT_NE(added, nullptr);
    // The engine has no offset for the new port yet.
    EXPECT_EQ(added->pos(), QPointF(0, -7.5));
    EXPECT_EQ(item->inPortItem(key(&made->in))->pos(), QPointF(0, 12.5));
    EXPECT_EQ(item->outPortItem(key(&made->out))->pos().y(), 17.5);
    EXPECT_EQ(item->outPortItem(key(&made->text))->pos().y(), 37.5);

    log.clear();
    // The port leaves the station before its item is removed, so that the size reported to the
    // engine is that of the station without it.
    made->removePort(extra);
    item->removePortItem(extra);
    const QSize size = item->nodeSize();
    // The whole log is compared, so size first and position second are the complete traffic of a
    // removal, with no question about offsets.
    EXPECT_EQ(log, QStringList({QStringLiteral("setNodeSize %1 %2 %3")
                                    .arg(QString::fromLatin1(node))
                                    .arg(size.width())
                                    .arg(size.height()),
                                QStringLiteral("setNodePos %1 30 40").arg(QString::fromLatin1(node))}));
    EXPECT_EQ(item->inPortItem(key(extra)), nullptr);
    // Forgotten, not deleted: it goes with the node item.
    EXPECT_EQ(added->parentItem(), item);
    delete extra;
    // The port item outlives its port here, so it has to drop its pointer once the port is
    // deleted.
    EXPECT_EQ(added->getPort(), nullptr);
}

// Dragging an outer sub-graph reports every node inside it, however deep,
// at its new scene position.
TEST_F(NodeItems, DraggingASubGraphReportsEveryNodeInside)
{
    cGraph* outer = project->createGraph(nullptr, QStringLiteral("outer"));
    cGraph* inner = outer->createGraph(nullptr, QStringLiteral("inner"));
    ASSERT_TRUE(outer && inner);
    cStation* shallow = station(outer, kWork, QStringLiteral("shallow"));
    cStation* deep = station(inner, kWork, QStringLiteral("deep"));

    // The last argument makes the item interactive. An item made with false reports no moves, as
    // the test of the collapsed state shows.
    auto* outerItem = new cGraphItem(outer, engine.get(), nullptr, true);
    scene.addItem(outerItem);
    auto* innerItem = new cGraphItem(inner, engine.get(), nullptr, true);
    // Item positions are relative to the parent item, so the nesting of the items has to match
    // that of the graphs for the sums below to come out.
    innerItem->setParentItem(outerItem);
    innerItem->setPos(20, 30);
    auto* shallowItem = new cStationItem(shallow, engine.get(), nullptr);
    shallowItem->setParentItem(outerItem);
    shallowItem->setPos(200, 10);
    auto* deepItem = new cStationItem(deep, engine.get(), nullptr);
    deepItem->setParentItem(innerItem);
    deepItem->setPos(5, 40);

    // Placing the items has already produced reports of its own. Clearing here leaves those of the
    // one move that follows.
    log.clear();
    outerItem->setPos(1000, 2000);
    const auto line = [](const cDfpNode* i_node, int i_x, int i_y) {
        return QStringLiteral("setNodePos %1 %2 %3").arg(QString::fromLatin1(nodeKey(i_node))).arg(i_x).arg(i_y);
    };
    const QStringList reports = linesStartingWith(QStringLiteral("setNodePos"));
    EXPECT_TRUE(reports.contains(line(inner, 1020, 2030)));
    EXPECT_TRUE(reports.contains(line(shallow, 1200, 2010)));
    // The scene position is the sum along the parents: 1000 + 20 + 5 = 1025 across and 2000 + 30 +
    // 40 = 2070 down.
    EXPECT_TRUE(reports.contains(line(deep, 1025, 2070))) << reports.join('\n').toStdString();
    // The dragged node reports itself after the nodes inside it. Together with the count of four
    // this means one report for each node and none repeated.
    EXPECT_EQ(reports.last(), line(outer, 1000, 2000));
    EXPECT_EQ(reports.size(), 4);
    EXPECT_TRUE(outerItem->isMoving());

    // notifyMoved emits once and clears the flag.
    int moves = 0;
    QObject::connect(outerItem, &cNodeItem::moved, [&moves] { ++moves; });
    outerItem->notifyMoved();
    outerItem->notifyMoved();
    EXPECT_EQ(moves, 1);
    EXPECT_FALSE(outerItem->isMoving());
}

// The item remembers one current position among its output channels and one among its input
// channels, with -1 for none. Channels count in the order they were created, so x, y and z are 0,
// 1 and 2.
TEST_F(NodeItems, ChannelStepsWrapAroundTheList)
{
    auto* source = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("source")));
    QList<cChannel*> channels;
    for (const char* name : {"x", "y", "z"}) {
        auto* sink = static_cast<WorkStation*>(station(project, kWork, QString::fromLatin1(name)));
        channels.append(project->createChannel(&source->out, &sink->in));
        ASSERT_NE(channels.last(), nullptr);
    }
    cStationItem* item = stationItem(source);
    // Asking for the index does not choose a channel. Asking for the current channel does, if
    // there is one, which is why the input side stays at -1 here.
    EXPECT_EQ(item->outputChannelIndex(), -1);
    EXPECT_EQ(item->currentInputChannel(), nullptr);
    EXPECT_EQ(item->inputChannelIndex(), -1);

    enum Step { Current, Next, Previous };
    struct Case
    {
        const char* name;
        Step step;
        int index;
        // Index into channels, compared in the Current steps alone. The other steps check just the
        // index.
        int channel;
    };
    // The cases run on one item and each starts where the one before ended, so their order is part
    // of the test. Going back from 0 leads straight to 2, while going forward from 2 first gives
    // -1, and the next look at the current channel chooses 0 again.
    const Case cases[] = {
        {"first look chooses the first", Current, 0, 0},
        {"back from the first wraps to the last", Previous, 2, 2},
        {"past the last gives none", Next, -1, -1},
        {"and starts again at the first", Current, 0, 0},
        {"forward", Next, 1, 1},
        {"forward again", Next, 2, 2},
        {"back", Previous, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.step == Next)
            item->nextOutputChannel();
        else if (c.step == Previous)
            item->previousOutputChannel();
        else
            EXPECT_EQ(item->currentOutputChannel(), channels.value(c.channel));
        EXPECT_EQ(item->outputChannelIndex(), c.index);
    }

    // Without channels the steps stay at none.
    item->previousInputChannel();
    EXPECT_EQ(item->inputChannelIndex(), -1);
    item->nextInputChannel();
    EXPECT_EQ(item->inputChannelIndex(), -1);
    EXPECT_EQ(item->currentInputChannel(), nullptr);
}

// The items of a chain find each other through the lines between them,
// without a view to ask.
TEST_F(NodeItems, FollowingAChannelWalksThroughTheLinesItems)
{
    auto* x = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("x")));
    auto* y = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("y")));
    auto* z = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("z")));
    cChannel* xy = project->createChannel(&x->out, &y->in);
    cChannel* yz = project->createChannel(&y->out, &z->in);
    ASSERT_TRUE(xy && yz);
    cStationItem* xItem = stationItem(x);
    cStationItem* yItem = stationItem(y);
    cStationItem* zItem = stationItem(z);
    // Builds the line between the port items at both ends of a channel. The nodes later find each
    // other through these port items, so the node items must exist before their lines.
    const auto line = [&](cChannel* i_channel, cNodeItem* i_from, cNodeItem* i_to) {
        auto* item = new cChannelItem(i_channel, i_from->outPortItem(key(i_channel->getOutport())),
                                      i_to->inPortItem(key(i_channel->getInport())), engine.get());
        scene.addItem(item);
        return item;
    };
    cChannelItem* xyLine = line(xy, xItem, yItem);
    cChannelItem* yzLine = line(yz, yItem, zItem);
    EXPECT_EQ(xyLine->outNodeItem(), xItem);
    EXPECT_EQ(xyLine->inNodeItem(), yItem);
    EXPECT_EQ(yItem->channelItem(xy), xyLine);
    EXPECT_EQ(yItem->channelItem(yz), yzLine);
    // A node knows the lines at its own ports. The channel yz does not touch x, although it
    // belongs to the same chain.
    EXPECT_EQ(xItem->channelItem(yz), nullptr) << "a line of another node";
    EXPECT_EQ(yItem->upstreamItem(xy), xItem);
    EXPECT_EQ(yItem->downstreamItem(yz), zItem);

    // Walking up from z along yz marks the channel it came by on each node.
    yItem->followOutputChannel(yz);
    EXPECT_EQ(yItem->outputChannelIndex(), 0);
    // The walk went from y over its input channel xy to x and marked there the output channel that
    // leads back to y.
    EXPECT_EQ(xItem->outputChannelIndex(), 0);
    EXPECT_EQ(xItem->currentOutputChannel(), xy);

    // A line that goes takes its end out of the walk.
    yzLine->removeFromScene();
    delete yzLine;
    EXPECT_EQ(yItem->channelItem(yz), nullptr);
    EXPECT_EQ(yItem->downstreamItem(yz), nullptr);
}

// Whether an item has a vector icon depends on an svg file that can be read, either the named file
// itself or one with the same base name beside a png.
TEST_F(NodeItems, VectorIconFromTheIconNameOrItsSvgSibling)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                           "<rect width='16' height='16' fill='red'/></svg>";
    // These two svg files are all that is written. None of the png files exist, so "sibling.png"
    // can succeed through its svg neighbour alone.
    for (const char* name : {"direct.svg", "sibling.svg"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(svg);
    }
    struct Case
    {
        const char* name;
        QString pixmap;
        bool vector;
    };
    const Case cases[] = {
        {"an svg name", folder.filePath(QStringLiteral("direct.svg")), true},
        {"a png name with an svg beside it", folder.filePath(QStringLiteral("sibling.png")), true},
        {"a png name alone", folder.filePath(QStringLiteral("alone.png")), false},
        {"an svg name that does not read", folder.filePath(QStringLiteral("missing.svg")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* made = new IconStation(c.pixmap);
        // A station made with new has to be added to the project by hand, which station() does for
        // the registered types.
        project->addStation(made);
        cStationItem* item = stationItem(made);
        EXPECT_EQ(item->hasVectorIcon(), c.vector);
    }
}

// Renders the same station at several scales and looks for the blue title band, which tells the
// full box from the plain rectangle drawn when zoomed out.
TEST_F(NodeItems, StationOutlineByLevelOfDetail)
{
    auto* made = new IconStation(QStringLiteral("/no/such/icon.png"));
    project->addStation(made);
    // A disabled station is painted at an opacity of 0.2, which would wash out the colours the
    // checks look for.
    made->setEnabled(true);
    cStationItem* item = stationItem(made);
    item->setGeometry(QRectF(0, 0, 160, 95), false);
    EXPECT_TRUE(item->flags() & QGraphicsItem::ItemIsMovable);
    EXPECT_TRUE(item->flags() & QGraphicsItem::ItemIsSelectable);
    EXPECT_TRUE(item->property("node").toBool());
    EXPECT_EQ(item->zValue(), 2);
    EXPECT_EQ(item->toolTip(), made->getTooltip());
    EXPECT_FALSE(item->hasVectorIcon());

    struct Case
    {
        const char* name;
        qreal scale;
        bool titleBand;
    };
    // 0.4 and 0.5 lie close on both sides of the switch, and 0.5 itself already belongs to the
    // full box.
    const Case cases[] = {
        {"0.4: plain rectangle", 0.4, false},
        {"0.5: the full box", 0.5, true},
        {"1.0: the full box", 1.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = render(c.scale, QRectF(-10, -10, 190, 120));
        EXPECT_EQ(hasTitleBlue(image), c.titleBand);
        // Something is drawn at every level.
        EXPECT_NE(image.pixelColor(int(10 * c.scale), int(30 * c.scale)), QColor(Qt::white));
    }
}

// The opacity is brought up to date while painting, so each change of the enabled state is
// followed by a render before it is checked.
TEST_F(NodeItems, DisabledStationsAndGraphsFadeAtTheNextPaint)
{
    cGraph* sub = project->createGraph(nullptr, QStringLiteral("sub"));
    cStation* inside = station(sub, kWork, QStringLiteral("inside"));
    cStation* alone = station(project, kWork, QStringLiteral("alone"));
    cStationItem* insideItem = stationItem(inside);
    cStationItem* aloneItem = stationItem(alone);
    auto* subItem = new cGraphItem(sub, engine.get(), nullptr, true);
    scene.addItem(subItem);
    // All three items lie on top of each other. That does no harm, as the test reads the opacity
    // of the items and not the pixels.
    for (cNodeItem* item : {static_cast<cNodeItem*>(insideItem), static_cast<cNodeItem*>(aloneItem),
                            static_cast<cNodeItem*>(subItem)})
        item->setGeometry(QRectF(0, 0, 100, 60), false);

    sub->setEnabled(false);
    alone->setEnabled(false);
    render(1.0, QRectF(-10, -10, 120, 80));
    // The station itself was not disabled. It fades because the graph around it was.
    EXPECT_DOUBLE_EQ(insideItem->opacity(), 0.2);
    EXPECT_DOUBLE_EQ(aloneItem->opacity(), 0.2);
    EXPECT_DOUBLE_EQ(subItem->opacity(), 0.2);
    sub->setEnabled(true);
    render(1.0, QRectF(-10, -10, 120, 80));
    EXPECT_DOUBLE_EQ(insideItem->opacity(), 1.0);
    EXPECT_DOUBLE_EQ(subItem->opacity(), 1.0);
}

// Group bars are made while painting, so there are none before the first render, and a new
// connection shows in the colour after the next one.
TEST_F(NodeItems, GroupBarTurnsGreenOnceTheRequiredInputIsConnected)
{
    auto* made = static_cast<GroupedInputs*>(station(project, kGrouped, QStringLiteral("g")));
    ASSERT_NE(made, nullptr);
    auto* source = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("source")));
    cStationItem* item = stationItem(made);
    item->setGeometry(QRectF(0, 0, 120, 100), false);
    EXPECT_EQ(item->groupBarCount(), 0);

    render(1.0, QRectF(-10, -10, 140, 120));
    // The single-input group has no bar.
    EXPECT_EQ(item->groupBarCount(), 1);
    EXPECT_EQ(item->groupBar(&made->solo), nullptr);
    QGraphicsRectItem* bar = item->groupBar(&made->pair);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parentItem(), item);
    cPortItem* a = item->inPortItem(key(&made->pair.getPort<0>()));
    cPortItem* b = item->inPortItem(key(&made->pair.getPort<1>()));
    ASSERT_TRUE(a && b);
    // The bar is 3 wide and runs from -2 to 1, across the node's left edge. It spans from the top
    // of the first port item to the bottom of the last.
    EXPECT_EQ(bar->rect(), QRectF(-2, a->pos().y(), 3, b->pos().y() + b->boundingRect().height() - a->pos().y()));
    EXPECT_EQ(bar->brush().color(), QColor(Qt::red));
    EXPECT_EQ(bar->brush().style(), Qt::SolidPattern);

    // Connects "a" and leaves the optional "b" open, which is enough for the group to count as
    // connected.
    ASSERT_NE(project->createChannel(&source->out, &made->pair.getPort<0>()), nullptr);
    render(1.0, QRectF(-10, -10, 140, 120));
    // The same bar is coloured anew. A second one for each paint would pile up as children of the
    // node item.
    EXPECT_EQ(item->groupBar(&made->pair), bar);
    EXPECT_EQ(bar->brush().color(), QColor(Qt::green));
}

TEST_F(NodeItems, SubGraphItemsFollowTheirCollapsedState)
{
    cGraph* sub = project->createGraph(nullptr, QStringLiteral("sub"));
    cStation* inner = station(sub, kWork, QStringLiteral("inner"));
    // Has neither scene nor parent yet. The loop below deletes its graph items, and a child would
    // be deleted along with them.
    auto* innerItem = new cStationItem(inner, engine.get(), nullptr);
    // An import shows an input of an inner station as a port of the sub-graph itself, which gives
    // the graph item a port to keep visible when collapsed.
    cIPortBase* import = sub->createImport(&static_cast<WorkStation*>(inner)->in, QStringLiteral("imp"));
    ASSERT_NE(import, nullptr);

    struct Case
    {
        const char* name;
        bool interactive;
        bool engineCollapses;
        bool collapsible;
    };
    // Collapsing takes both an interactive item and an engine that supports it, so each of the
    // last two cases leaves one of them out.
    const Case cases[] = {
        {"sub-graph with a collapsing engine", true, true, true},
        {"sub-graph, engine without collapse", true, false, false},
        {"the shown graph", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tables.collapse = c.engineCollapses;
        auto* item = new cGraphItem(sub, engine.get(), nullptr, c.interactive);
        scene.addItem(item);
        // A new item starts out collapsed, even one that is not collapsible.
        EXPECT_TRUE(item->isCollapsed());
        EXPECT_EQ(item->isCollapsible(), c.collapsible);
        EXPECT_EQ(bool(item->flags() & QGraphicsItem::ItemIsMovable), c.interactive);
        EXPECT_EQ(bool(item->flags() & QGraphicsItem::ItemIsSelectable), c.interactive);
        // Qt tells an item of its position changes only with this flag set. Without it the shown
        // graph's setPos below passes with no report to the engine.
        EXPECT_EQ(bool(item->flags() & QGraphicsItem::ItemSendsGeometryChanges), c.interactive);
        log.clear();
        item->setPos(50, 50);
        EXPECT_EQ(linesStartingWith(QStringLiteral("setNodePos")).isEmpty(), !c.interactive);
        // Deleting the item also takes it out of the scene, so the next round starts without it.
        delete item;
    }

    tables.collapse = true;
    auto* item = new cGraphItem(sub, engine.get(), nullptr, true);
    scene.addItem(item);
    innerItem->setParentItem(item);
    cPortItem* importItem = item->inPortItem(key(import));
    ASSERT_NE(importItem, nullptr);
    int emitted = 0;
    // Setting the state from code must not emit collapseGraph. The counter has to be still 0 after
    // both changes.
    QObject::connect(item, &cGraphItem::collapseGraph, [&emitted] { ++emitted; });
    item->setCollapsedState(false);
    EXPECT_FALSE(item->isCollapsed());
    EXPECT_TRUE(innerItem->isVisible());
    item->setCollapsedState(true);
    EXPECT_TRUE(item->isCollapsed());
    EXPECT_FALSE(innerItem->isVisible());
    // Collapsing hides the nodes inside but not the graph's own port items, which are children of
    // the same item.
    EXPECT_TRUE(importItem->isVisible());
    EXPECT_EQ(emitted, 0);
}

// Samples one pixel of the title and one of the body. An open graph leaves the body unpainted, so
// the white background shows through there.
TEST_F(NodeItems, SubGraphColourAndBody)
{
    cGraph* plain = project->createGraph(nullptr, QStringLiteral("plain"));
    cGraph* red = project->createGraph(nullptr, QStringLiteral("red"));
    // The colour is an entry named "color" among the graph's parameters. The other graph has none
    // set here and so shows the default.
    red->getParams().setSubObject(new cDataValObj<QColor>(QColor(200, 0, 0), 0), QStringLiteral("color"), true);
    struct Case
    {
        const char* name;
        cGraph* graph;
        bool collapsed;
        bool redTitle;
        bool greyBody;
    };
    const Case cases[] = {
        {"default colour, collapsed", plain, true, false, true},
        {"default colour, open", plain, false, false, false},
        {"own colour, collapsed", red, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Deletes the item of the round before, which would otherwise lie under the new one and
        // show through an open body.
        scene.clear();
        auto* item = new cGraphItem(c.graph, engine.get(), nullptr, true);
        scene.addItem(item);
        item->setGeometry(QRectF(0, 0, 200, 100), false);
        item->setCollapsedState(c.collapsed);
        // With the source at the origin and a scale of 1, pixel coordinates equal those of the
        // item, so (150, 14) is in the title band and (100, 70) in the body.
        const QImage image = render(1.0, QRectF(0, 0, 200, 100));
        // The title band's right end holds the colour itself.
        const QColor title = image.pixelColor(150, 14);
        EXPECT_EQ(title.red() > 150 && title.green() < 60 && title.blue() < 60, c.redTitle) << title.name().toStdString();
        const QColor body = image.pixelColor(100, 70);
        EXPECT_EQ(body != QColor(Qt::white), c.greyBody) << body.name().toStdString();
        if (c.greyBody) {
            // Grey here means that neighbouring channels differ by less than 8, which leaves the
            // exact shade open.
            EXPECT_TRUE(qAbs(body.red() - body.green()) < 8 && qAbs(body.green() - body.blue()) < 8);
        }
    }
}

} // namespace

namespace {

// Items made by a view, for what needs the view: walks along channels,
// highlights, the reset parameter, renaming and the hand-drag mode.
class NodeItemsInAView : public ViewFixture
{
protected:
    // Builds two paths that share the channel from a to b. The order of creation gives the indices
    // the tests expect: ad is 0 and ab is 1 among a's outputs, xc is 0 and bc is 1 among c's
    // inputs.
    void SetUp() override
    {
        ViewFixture::SetUp();
        a = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("a")));
        b = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("b")));
        c = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("c")));
        d = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("d")));
        x = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("x")));
        ASSERT_TRUE(a && b && c && d && x);
        // a feeds d first, then b; c hears x first, then b.
        ad = project->createChannel(&a->out, &d->in);
        ab = project->createChannel(&a->out, &b->in);
        xc = project->createChannel(&x->out, &c->in);
        bc = project->createChannel(&b->out, &c->in);
        ASSERT_TRUE(ad && ab && xc && bc);
        // The view is opened once stations and channels are complete, so it makes the items for
        // all of them at this point.
        view = open(project);
        ASSERT_TRUE(view->hasLayoutEngine());
    }

    cNodeItem* item(cDfpNode* i_node) const { return view->findNodeItem(i_node); }

    WorkStation* a = nullptr;
    WorkStation* b = nullptr;
    WorkStation* c = nullptr;
    WorkStation* d = nullptr;
    WorkStation* x = nullptr;
    cChannel* ad = nullptr;
    cChannel* ab = nullptr;
    cChannel* xc = nullptr;
    cChannel* bc = nullptr;
    cDataFlowWidget* view = nullptr;
};

// Following an output channel walks upstream and following an input channel walks downstream. Each
// node on the way is set to the channel that belongs to the path, even where that is not its
// first.
TEST_F(NodeItemsInAView, FollowingAPathMarksItsChannelsAtEveryNode)
{
    item(b)->followOutputChannel(bc);
    EXPECT_EQ(item(b)->outputChannelIndex(), 0);
    // Nothing was chosen on b's input side before, so the walk takes the first input channel
    // there, ab, and goes on to a.
    EXPECT_EQ(item(b)->inputChannelIndex(), 0);
    // Upstream at a: the channel to b is a's second output channel.
    EXPECT_EQ(item(a)->outputChannelIndex(), 1);
    EXPECT_EQ(item(a)->currentOutputChannel(), ab);

    item(b)->followInputChannel(ab);
    EXPECT_EQ(item(b)->inputChannelIndex(), 0);
    // The second walk goes the other way, from b over its output bc to c.
    EXPECT_EQ(item(b)->currentOutputChannel(), bc);
    // Downstream at c: the channel from b is c's second input channel.
    EXPECT_EQ(item(c)->inputChannelIndex(), 1);
    EXPECT_EQ(item(c)->currentInputChannel(), bc);
    // Nothing beyond the ends was touched.
    EXPECT_EQ(item(x)->outputChannelIndex(), -1);
    EXPECT_EQ(item(d)->inputChannelIndex(), -1);

    // A channel that is not the node's gives no position.
    item(b)->followOutputChannel(xc);
    EXPECT_EQ(item(b)->outputChannelIndex(), -1);
}

// Selecting a node ends its move and highlights one input and one output channel, the current
// ones. For b these are ab and bc.
TEST_F(NodeItemsInAView, SelectingANodeHighlightsItsCurrentChannels)
{
    cNodeItem* middle = item(b);
    middle->setPos(10, 10);
    ASSERT_TRUE(middle->isMoving());
    middle->setSelected(true);
    EXPECT_FALSE(middle->isMoving());
    EXPECT_TRUE(view->findChannelItem(ab)->isHighlighted());
    EXPECT_TRUE(view->findChannelItem(bc)->isHighlighted());
    EXPECT_FALSE(view->findChannelItem(ad)->isHighlighted());

    // Another current input channel at c: selecting c moves the highlight.
    middle->setSelected(false);
    EXPECT_FALSE(view->findChannelItem(ab)->isHighlighted());
    EXPECT_FALSE(view->findChannelItem(bc)->isHighlighted());
    item(c)->setSelected(true);
    // Selecting b did not mark anything at c, so c takes its first input channel, xc, and not the
    // bc that was highlighted before.
    EXPECT_TRUE(view->findChannelItem(xc)->isHighlighted());
    EXPECT_FALSE(view->findChannelItem(bc)->isHighlighted());
}

// The cases follow each other on one port, so each change has the value of the case before it as
// its old value.
TEST_F(NodeItemsInAView, TheResetParameterReachesTheViewWithOldAndNewValue)
{
    cPortItem* input = view->findInPortItem(&c->in);
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->resetPort().isEmpty());

    struct Case
    {
        const char* name;
        QString value;
        cPortBase* from;
    };
    const Case cases[] = {
        {"set to a's output", QStringLiteral("a.out"), &a->out},
        {"moved to x's text output", QStringLiteral("x.text"), &x->text},
        {"cleared", QString(), nullptr},
    };
    for (const Case& s : cases) {
        SCOPED_TRACE(s.name);
        // The test writes the parameter and tells the view nothing, so the line can appear only
        // through the change of the parameter itself.
        c->in.getParams().writeObjValue<QString>(s.value, QStringLiteral("resetPort"));
        EXPECT_EQ(input->resetPort(), s.value);
        cResetConnectionItem* line = view->findResetConnectionItem(&c->in);
        // Moving from a's output to x's must replace the line. A count of 2 would mean that the
        // line for the old value was left behind.
        EXPECT_EQ(view->resetConnectionItems().size(), s.from ? 1 : 0);
        if (s.from) {
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->getPair().first, s.from);
        } else {
            EXPECT_EQ(line, nullptr);
        }
    }
}

TEST_F(NodeItemsInAView, RenamingResizesTheNodeAndLaysOutAgain)
{
    // Opening the view has already logged sizes and layouts. The mark keeps those earlier lines
    // from meeting the checks.
    const int mark = log.size();
    a->setName(QStringLiteral("a station with a much longer name"));
    const QSize size = item(a)->nodeSize();
    const QStringList since = logSince(mark);
    // The whole line must match, with the size the item has after the renaming. A missing line
    // gives -1, which the assertion below stops at.
    const int resized = since.indexOf(QStringLiteral("setNodeSize %1 %2 %3").arg(key(a)).arg(size.width()).arg(size.height()));
    ASSERT_GE(resized, 0) << since.join('\n').toStdString();
    const int mode = since.indexOf(QStringLiteral("setMode Orthogonal"));
    // The engine has to know the new size before it lays out again, or it would leave room for the
    // old name. A missing mode or layout line gives -1 and fails these comparisons too.
    EXPECT_GT(mode, resized);
    EXPECT_GT(since.indexOf(QStringLiteral("layout")), mode);
}

// In hand-drag mode a press on a node is meant to scroll the view, so the item has to ignore it.
// The moving flag shows whether the item handled the press.
TEST_F(NodeItemsInAView, PressesInHandDragModeGoToTheView)
{
    cNodeItem* node = item(a);
    struct Case
    {
        const char* name;
        QGraphicsView::DragMode mode;
        bool accepted;
    };
    const Case cases[] = {
        {"hand drag: ignored", QGraphicsView::ScrollHandDrag, false},
        {"rubber band: taken", QGraphicsView::RubberBandDrag, true},
    };
    for (const Case& s : cases) {
        SCOPED_TRACE(s.name);
        view->setDragMode(s.mode);
        // Sets the moving flag anew for each round, since a press that the item takes clears it.
        node->setPos(node->pos() + QPointF(5, 0));
        ASSERT_TRUE(node->isMoving());
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setButton(Qt::LeftButton);
        press.setButtons(Qt::LeftButton);
        press.setScenePos(node->mapToScene(QPointF(20, 10)));
        press.setPos(QPointF(20, 10));
        // Starts out as accepted, so that a refused press is the item's own doing and not the
        // event's initial state.
        press.setAccepted(true);
        // Sends the press straight to the item, without the scene choosing a target by position.
        view->scene()->sendEvent(node, &press);
        EXPECT_EQ(press.isAccepted(), s.accepted);
        EXPECT_EQ(node->isMoving(), !s.accepted);
    }
}

} // namespace
