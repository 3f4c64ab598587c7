// Port items: their widths, labels and figures by level of detail, the
// texts of the figures, mouse handling and a port that goes away.
#include "graphview/cGraphItem.h"
#include "graphview/cPortItem.h"
#include "graphview/cStationItem.h"
#include "graphview/layoutKeys.h"
#include "graphview/portText.h"

#include "graphviewStations.h"
#include "recordingLayout.h"

#include "flowcore/cPortGroup.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QTest>

#include <limits>
#include <memory>

using namespace graphview;
using namespace graphviewtest;

namespace {

// An input whose group holds it as optional.
class OptionalInput : public cStation
{
public:
    OptionalInput() : cStation(QString()) {}
    void process() {}
    // A group of one input always requires it.
    cPortGroup<double, double> group{this, &OptionalInput::process, cIPortSpec("need"), optional()};

private:
    // Static because it runs inside the initialiser of group, before the station is fully built,
    // and needs nothing from the object.
    static cIPortSpec optional()
    {
        cIPortSpec spec("maybe");
        spec.required = false;
        return spec;
    }
};

// Type name shared by the registration in SetUp and the stations the dot test creates; the two
// uses must agree.
const QString kOptional = QStringLiteral("graphviewTest/optionalInput");

// Measures with the items' own label font, so expected widths follow the font found at run time
// instead of fixed pixel counts. horizontalAdvance does not break lines: for "out\n0/4" both rows
// add to one width.
qreal labelWidth(const QString& i_text)
{
    return QFontMetricsF(cPortItem::labelFont()).horizontalAdvance(i_text);
}

// The conversion to void* drops the type, so the result depends on the address as the caller's
// pointer type sees it. Pass the port itself, not some other object that refers to it.
QString key(const void* i_object)
{
    return QString::fromLatin1(addressKey(i_object));
}

// Sets up one station item in a scene, without a view. Tests that need a window or a sub-graph
// item add their own to the same scene.
class PortItems : public ProjectFixture
{
protected:
    // The base part runs first because station() needs its project.
    void SetUp() override
    {
        ProjectFixture::SetUp();
        // SetUp runs before every test, but the type must be registered once; the local static
        // runs its lambda on the first pass and is skipped afterwards.
        static const bool registered = [] {
            cStation::registercStation(kOptional, [] { return static_cast<cStation*>(new OptionalInput); });
            return true;
        }();
        (void)registered;
        // The engine is handed pointers to log and tables, so both have to outlive it.
        engine = std::make_unique<RecordingLayout>(&log, &tables);
        work = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("w")));
        ASSERT_NE(work, nullptr);
        // Created without a parent item; addItem passes ownership to the scene, so the fixture
        // never deletes it.
        workItem = new cStationItem(work, engine.get(), nullptr);
        scene.addItem(workItem);
        workItem->setGeometry(QRectF(0, 0, 120, 75), false);
    }
    void TearDown() override
    {
        // Deletes the items while the engine and the stations they were built from still exist.
        // Taking the project down first would leave items pointing at removed nodes.
        scene.clear();
        ProjectFixture::TearDown();
    }

    // Members are destroyed in reverse order: scene, then engine, then tables and log. Moving log
    // or tables below engine would leave the engine with pointers to destroyed objects.
    QStringList log;
    RecordingLayout::Tables tables;
    std::unique_ptr<RecordingLayout> engine;
    QGraphicsScene scene;
    WorkStation* work = nullptr;
    // Dangles once scene.clear() has run in TearDown.
    cStationItem* workItem = nullptr;
};

TEST(PortFigureTexts, ShowCountsAndStampsInTheirPlaces)
{
    OutputFigures out;
    out.usedBuffers = 3;
    out.maxBuffers = 4;
    out.sentBuffers = 17;
    // Stamps are divided by 1,000,000 to give milliseconds: 1500000 becomes 1.50ms. -1 reads
    // Default and the largest qint64 reads None, so the three stamps cover three different texts.
    out.oldestBufferStamp = 1500000;
    out.latestBufferStamp = -1;
    out.lastSentFinishStamp = std::numeric_limits<qint64>::max();
    EXPECT_EQ(outputFiguresText(QStringLiteral("out"), out), QStringLiteral("out\n3/4\n17(1.50ms:Default)\nNone"));

    InputFigures in;
    // 12345678 is 12.345678 ms and is rounded, not cut, to 12.35.
    in.groupStamp = 12345678;
    in.queuedBuffers = 2;
    in.oldestQueuedBufferStamp = 1000000;
    in.latestQueuedBufferStamp = 2000000;
    in.queuedStamps = 5;
    // The smallest qint64 stands for no stamp as well, so None can be the start of a range that
    // has a real end.
    in.oldestQueuedStamp = std::numeric_limits<qint64>::min();
    in.latestQueuedStamp = 3000000;
    // The input text ends with a line feed, the output text does not.
    EXPECT_EQ(inputFiguresText(QStringLiteral("in"), in),
              QStringLiteral("in(12.35ms)\n2(1.00ms:2.00ms)\n5(None:3.00ms)\n"));

    // The width text takes no fill level and shows 0, so an output keeps its width while its
    // buffers fill and drain.
    EXPECT_EQ(outputWidthText(QStringLiteral("out"), 4), QStringLiteral("out\n0/4"));
}

TEST_F(PortItems, WidthsBySideAndNode)
{
    cGraph* sub = project->createGraph(nullptr, QStringLiteral("sub"));
    auto* inner = static_cast<WorkStation*>(station(sub, kWork, QStringLiteral("inner")));
    const QString wide = QStringLiteral("an import with a name far wider than two hundred units of eight point text");
    // Guards the 200 cap case: if the font made this text narrower, that case would no longer
    // reach the cap.
    ASSERT_GT(labelWidth(wide) + 12, 200);
    cIPortBase* shortImport = sub->createImport(&inner->in, QStringLiteral("imp"));
    cIPortBase* wideImport = sub->createImport(&inner->in, wide);
    cOPortBase* exportPort = sub->createExport(&inner->out, QStringLiteral("exp"));
    ASSERT_TRUE(shortImport && wideImport && exportPort);
    auto* subItem = new cGraphItem(sub, engine.get(), nullptr, true);
    scene.addItem(subItem);

    // Preset to 0, which the export row below expects in its text when there is no pool size.
    int exportPool = 0;
    exportPort->getParams().getValue<int>(exportPool, QStringLiteral("poolSize"));

    struct Case
    {
        const char* name;
        cPortItem* item;
        QRectF expected;
    };
    // Inputs start 4 units left of the origin and outputs at 0, all 15 high. Widths taken from
    // text add 12 units; the station input takes its node's width instead.
    const Case cases[] = {
        {"station output: name over the pool size", workItem->outPortItem(key(&work->out)),
         QRectF(0, 0, labelWidth(QStringLiteral("out\n0/4")) + 12, 15)},
        {"station input: as wide as its node", workItem->inPortItem(key(&work->in)),
         QRectF(-4, 0, workItem->nodeSize().width(), 15)},
        {"sub-graph input: its name", subItem->inPortItem(key(shortImport)),
         QRectF(-4, 0, labelWidth(QStringLiteral("imp")) + 12, 15)},
        {"sub-graph input: at most 200", subItem->inPortItem(key(wideImport)), QRectF(-4, 0, 200, 15)},
        {"export: its pool size, 0 when it has none", subItem->outPortItem(key(exportPort)),
         QRectF(0, 0, labelWidth(QStringLiteral("exp\n0/%1").arg(exportPool)) + 12, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.item, nullptr);
        // QRectF compares with a small tolerance, which suits widths computed from font metrics.
        EXPECT_EQ(c.item->boundingRect(), c.expected);
        EXPECT_EQ(c.item->zValue(), 3);
        EXPECT_TRUE(c.item->acceptHoverEvents());
    }
}

// Asks label() directly, without painting. The samples fix both sides of each change but not its
// exact place: the input's step from 8 to 5 points lies above 1.2 and no higher than 1.5.
TEST_F(PortItems, LabelsByLevelOfDetail)
{
    cPortItem* in = workItem->inPortItem(key(&work->in));
    cPortItem* out = workItem->outPortItem(key(&work->out));
    ASSERT_TRUE(in && out);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Nothing queued or sent yet.
    const QString inputFigures = QStringLiteral("in(None)\n0(None:None)\n0(None:None)\n");
    // The pool size is read from the port, so the expected text follows the station's own setting;
    // the remaining figures are those of an idle output.
    const QString outputFigures =
        QStringLiteral("out\n0/%1\n0(None:None)\nNone").arg(work->out.getMaxBufferCount());

    struct Case
    {
        const char* name;
        cPortItem* item;
        qreal lod;
        bool drawn;
        int pointSize;
        Qt::Alignment alignment;
        QString text;
    };
    // Inputs and outputs change at different levels: at 2.1 an output already shows its figures,
    // while an input waits until some level above 2.9.
    const Case cases[] = {
        {"input at 0.4: nothing", in, 0.4, false, 0, {}, {}},
        {"input at 1.0: 8 points", in, 1.0, true, 8, left, QStringLiteral("in")},
        {"input at 1.2: still 8 points", in, 1.2, true, 8, left, QStringLiteral("in")},
        {"input at 1.5: 5 points", in, 1.5, true, 5, left, QStringLiteral("in")},
        {"input at 2.9: 5 points", in, 2.9, true, 5, left, QStringLiteral("in")},
        {"input at 3.0: the figures", in, 3.0, true, 2, left, inputFigures},
        {"output at 0.4: nothing", out, 0.4, false, 0, {}, {}},
        {"output at 0.5: 8 points", out, 0.5, true, 8, right, QStringLiteral("out")},
        {"output at 2.0: still the name", out, 2.0, true, 8, right, QStringLiteral("out")},
        {"output at 2.1: the figures", out, 2.1, true, 2, right, outputFigures},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cPortItem::Label label = c.item->label(c.lod);
        EXPECT_EQ(label.drawn, c.drawn);
        // An undrawn label promises nothing about its other fields, so the zero and the empty
        // values in those rows are fillers.
        if (!c.drawn)
            continue;
        EXPECT_EQ(label.pointSize, c.pointSize);
        EXPECT_EQ(label.alignment, c.alignment);
        EXPECT_EQ(label.text, c.text);
    }
}

TEST_F(PortItems, InterfacePortsOfAnOpenSubGraphShowOnlyTheirNames)
{
    cGraph* sub = project->createGraph(nullptr, QStringLiteral("sub"));
    auto* inner = static_cast<WorkStation*>(station(sub, kWork, QStringLiteral("inner")));
    cIPortBase* import = sub->createImport(&inner->in, QStringLiteral("imp"));
    cOPortBase* exportPort = sub->createExport(&inner->out, QStringLiteral("exp"));
    auto* subItem = new cGraphItem(sub, engine.get(), nullptr, true);
    scene.addItem(subItem);
    // Fetched once and kept, so the checks after opening the sub-graph also need the same port
    // items to survive the change of state.
    cPortItem* in = subItem->inPortItem(key(import));
    cPortItem* out = subItem->outPortItem(key(exportPort));
    ASSERT_TRUE(in && out);

    // Collapsed, an import at 3.0 shows the (empty) figures like any input.
    EXPECT_FALSE(in->isInExpandedGraph());
    EXPECT_EQ(in->label(3.0).pointSize, 2);
    subItem->setCollapsedState(false);
    EXPECT_TRUE(in->isInExpandedGraph());
    // On a station, 1.5 and 3.0 give an input 5 points and the figures; here all three levels must
    // give the same small name, aligned to the top.
    for (const qreal lod : {0.6, 1.5, 3.0}) {
        SCOPED_TRACE(lod);
        EXPECT_EQ(in->label(lod).pointSize, 4);
        EXPECT_EQ(in->label(lod).alignment, Qt::AlignLeft | Qt::AlignTop);
        EXPECT_EQ(in->label(lod).text, QStringLiteral("imp"));
        EXPECT_EQ(out->label(lod).pointSize, 4);
        EXPECT_EQ(out->label(lod).alignment, Qt::AlignRight | Qt::AlignTop);
        EXPECT_EQ(out->label(lod).text, QStringLiteral("exp"));
    }
    // A station's port answers false: opening the sub-graph must not affect ports outside it.
    EXPECT_FALSE(workItem->inPortItem(key(&work->in))->isInExpandedGraph());
}

TEST_F(PortItems, DotsShowRequiredAndOptionalInputs)
{
    auto* optional = station(project, kOptional, QStringLiteral("opt"));
    auto* optionalItem = new cStationItem(optional, engine.get(), nullptr);
    scene.addItem(optionalItem);
    // Placed at y 200, clear of the first station, which ends at y 75.
    optionalItem->setGeometry(QRectF(0, 200, 120, 55), false);

    struct Case
    {
        const char* name;
        cPortItem* item;
        int alpha;
    };
    // getPort<1>() is the group's second input, "maybe", whose spec has required set to false.
    const Case cases[] = {
        {"required input: opaque", workItem->inPortItem(key(&work->in)), 255},
        {"optional input: translucent", optionalItem->inPortItem(key(&static_cast<OptionalInput*>(optional)->group.getPort<1>())), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.item, nullptr);
        // The item alone: the station's group bar lies under the dots.
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        const QRectF bounds = c.item->boundingRect();
        // Moves the dot's centre, 2 units from the left edge at half height, onto pixel (10, 10).
        // With an input's left edge at -4 that is the point (-2, 7.5), a shift of (12, 2.5).
        painter.translate(QPointF(10, 10) - QPointF(bounds.x() + 2, 7.5));
        QStyleOptionGraphicsItem option;
        // Filled by hand because no view is there to prepare the option.
        option.exposedRect = bounds;
        c.item->paint(&painter, &option, nullptr);
        painter.end();
        const QColor dot = image.pixelColor(10, 10);
        // Dark blue over white: translucent comes out much lighter.
        const QColor expected = QColor::fromRgbF(1 - (c.alpha / 255.0), 1 - (c.alpha / 255.0),
                                                 1 - (c.alpha / 255.0) * (1 - 100 / 255.0));
        // Opaque gives red 0 and blue 100, translucent red 155 and blue 194. A tolerance of 12
        // absorbs blending and rounding without letting one case pass for the other.
        EXPECT_NEAR(dot.red(), expected.red(), 12);
        EXPECT_NEAR(dot.blue(), expected.blue(), 12);
    }
}

TEST_F(PortItems, PressesStayOnThePort)
{
    QGraphicsView view(&scene);
    view.resize(400, 300);
    view.show();
    // Mouse events and position mapping need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    workItem->setGeometry(QRectF(40, 40, 120, 75), false);
    // The view follows the grown scene before positions are mapped.
    QApplication::processEvents();
    cPortItem* in = workItem->inPortItem(key(&work->in));
    QSignalSpy started(in, &cPortItem::startNewChannel);
    // The events go to the viewport, so the point is taken from port to scene to viewport
    // coordinates.
    const QPoint at = view.mapFromScene(in->mapToScene(QPointF(10, 7.5)));

    struct Case
    {
        const char* name;
        Qt::MouseButton button;
        int starts;
    };
    const Case cases[] = {
        {"right button", Qt::RightButton, 0},
        {"left button starts a channel", Qt::LeftButton, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the spy so that each row counts its own signals.
        started.clear();
        // A full drag of (30, 20). If the press got through to the station, it could show as a
        // selection or as a position other than (40, 40).
        QTest::mousePress(view.viewport(), c.button, Qt::NoModifier, at);
        QTest::mouseMove(view.viewport(), at + QPoint(30, 20));
        QTest::mouseRelease(view.viewport(), c.button, Qt::NoModifier, at + QPoint(30, 20));
        EXPECT_EQ(started.count(), c.starts);
        EXPECT_FALSE(workItem->isSelected());
        EXPECT_EQ(workItem->pos(), QPointF(40, 40));
    }
}

TEST_F(PortItems, AGonePortDrawsNothing)
{
    auto* extra = new cOPort<double>(work, QStringLiteral("extra"), 2);
    workItem->addPortItem(extra);
    cPortItem* item = workItem->outPortItem(key(extra));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getPort(), extra);
    EXPECT_TRUE(item->label(1.0).drawn);
    // The port leaves the station, then the item, and is deleted last. The checks below still use
    // item, so it has to outlive both the removal and the port.
    work->removePort(extra);
    workItem->removePortItem(extra);
    delete extra;
    EXPECT_EQ(item->getPort(), nullptr);
    EXPECT_FALSE(item->label(1.0).drawn);
    // Painting it is harmless.
    QImage image(200, 200, QImage::Format_ARGB32);
    QPainter painter(&image);
    scene.render(&painter);
}

} // namespace
