// The graph view over 1,000 stations and about 2,000 channels: rendering the
// whole scene into an image against a bare QPainter drawing the same boxes,
// texts, dots and lines, and placing every item from the engine's results
// without animation (applyLayout) against the view's 500 ms refresh.

#include "benchWidgets.h"

#include "graphview/cChannelItem.h"
#include "graphview/cDataFlowWidget.h"
#include "graphview/cStationItem.h"
#include "graphview/layoutEngineFactory.h"
#include "graphview/layoutKeys.h"

#include "arrangecore/cDataflowLayout.h"
#include "flowcore/cChannel.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <memory>

namespace {

const bool s_application = orvbench::useWidgets(true);

constexpr int kStations = 1000;
// 1,000 stations in 40 columns make 25 full rows, a grid of 6,400 x 2,500 scene units.
constexpr int kColumns = 40;
constexpr qreal kColumnWidth = 160;
constexpr qreal kRowHeight = 100;
// Applies to both directions, so the image has about a quarter as many pixels as the scene has
// square units.
constexpr qreal kRenderScale = 0.5;

// Answers from tables filled once: the cost measured is the view's.
class TableLayout : public cDataflowLayout
{
public:
    // The four tables are filled by Scene::fillTables under keys from the graphview key functions.
    // A name that is not in a table yields an empty value, not an error.
    QHash<QByteArray, QRectF> nodes;
    QHash<QByteArray, QPolygonF> edges;
    QHash<QByteArray, QMap<QByteArray, double>> outputOffsets;
    QHash<QByteArray, QMap<QByteArray, double>> inputOffsets;

    // The calls that would change a layout do nothing here, so whatever the view reports or
    // requests, the answers remain those of the tables.
    bool init(QByteArray&) override { return true; }
    void addStation(const QByteArray&, const QByteArray&, double, double) override {}
    void addGraph(const QByteArray&, const QByteArray&, double, double) override {}
    void removeNode(const QByteArray&) override {}
    void setNodePos(const QByteArray&, const QPointF&) override {}
    void setNodeSize(const QByteArray&, const QSizeF&) override {}
    QRectF getNode(const QByteArray& i_name) override { return nodes.value(i_name); }
    void addChannel(const QByteArray&) override {}
    void removeChannel(const QByteArray&) override {}
    void layout() override {}
    void layoutNodes(const QByteArray&) override {}
    QPolygonF getEdge(const QByteArray& i_name) override { return edges.value(i_name); }
    void setPorts(const QByteArray&, const QByteArray&) override {}
    void routeEdge(const QByteArray&) override {}
    void setMode(const QByteArray&) override {}
    void setCollapsed(const QByteArray&, bool) override {}
    void updateSubGraphConnections() override {}
    void addConnection(const QByteArray&, bool) override {}
    void removeConnection(const QByteArray&) override {}
    void getPortOffsets(const QByteArray& i_node, QMap<QByteArray, double>& o_oPorts,
                        QMap<QByteArray, double>& o_iPorts) override
    {
        // Both maps are replaced, not merged, so a node without an entry returns empty ones.
        o_oPorts = outputOffsets.value(i_node);
        o_iPorts = inputOffsets.value(i_node);
    }
    void updateConnection(const QByteArray&, bool, bool, bool) override {}
    QPolygonF getConnectionPath(const QByteArray&, bool) override { return {}; }
    bool supportsCollapse() override { return true; }
    QList<QByteArray> getModes() override { return {"Orthogonal"}; }
};

// Fills the grid row by row through integer division: index 85 is column 5 of row 2, at (800,
// 200).
QPointF gridPoint(int i_index)
{
    return QPointF((i_index % kColumns) * kColumnWidth, (i_index / kColumns) * kRowHeight);
}

// 1,000 adders: each output feeds the first input of the next station and
// the second input of the one after.
struct Scene
{
    // The order matters: stations and channels first, then the view over them, then the tables,
    // which need the view's item sizes, and the layout last, which reads the tables.
    Scene()
    {
        cProjectManager::instance().removeProject();
        project = cProjectManager::instance().newProject(QStringLiteral("bench"));
        for (int i = 0; i < kStations; ++i)
            stations.append(project->addStation(QStringLiteral("mathematics/add"), QStringLiteral("s%1").arg(i)));
        // Gives 999 channels to the next station and 998 to the one after, 1,997 in all. The inner
        // test leaves out the last station but one, which has no second successor.
        for (int i = 0; i + 1 < kStations; ++i) {
            project->createChannel(stations[i]->getOutport(QStringLiteral("o1")),
                                   stations[i + 1]->getInport(QStringLiteral("i1")));
            if (i + 2 < kStations)
                project->createChannel(stations[i]->getOutport(QStringLiteral("o1")),
                                       stations[i + 2]->getInport(QStringLiteral("i2")));
        }
        // The factory is replaced only while the view is constructed. It must be called in that
        // time, because it sets the engine pointer that fillTables uses, and it captures this
        // Scene, so the previous factory is put back straight afterwards.
        const graphview::LayoutEngineFactory previous = graphview::setLayoutEngineFactory([this]() -> cDataflowLayout* {
            engine = new TableLayout;
            return engine;
        });
        view = std::make_unique<cDataFlowWidget>(project, nullptr);
        graphview::setLayoutEngineFactory(previous);
        fillTables();
        view->applyLayout(project, false, QPointF(0, 0));
    }
    ~Scene()
    {
        // The view goes before the project, because its items stand for the project's stations and
        // channels. Left to the member's own destructor, it would outlive them.
        view.reset();
        cProjectManager::instance().removeProject();
    }

    void fillTables()
    {
        // The project's own node encloses the grid with a margin of 20: 6,440 wide and 2,640 high,
        // which includes one spare row.
        engine->nodes.insert(graphview::nodeKey(project),
                             QRectF(-20, -20, kColumns * kColumnWidth + 40, (kStations / kColumns + 1) * kRowHeight + 40));
        for (int i = 0; i < kStations; ++i) {
            cStation* station = stations[i];
            // Takes the size the view gave the item, so the table agrees with what is drawn. Every
            // station must already have an item, as the result is used without a check.
            const QSize size = view->findStationItem(station)->nodeSize();
            const QByteArray key = graphview::nodeKey(station);
            engine->nodes.insert(key, QRectF(gridPoint(i), QSizeF(size)));
            QMap<QByteArray, double> inputs;
            // Offsets from the top of the node: the first input at 35, the second at 55.
            // BM_BarePainter draws its port dots at the same heights.
            double y = 35;
            for (auto it = station->inportsBegin(); it != station->inportsEnd(); ++it, y += 20)
                inputs.insert(graphview::addressKey(*it), y);
            engine->inputOffsets.insert(key, inputs);
            engine->outputOffsets.insert(key, {{graphview::addressKey(station->getOutport(QStringLiteral("o1"))), 35}});
        }
        // A separate loop, because a route needs the rectangles of both its ends and a channel
        // leads to a station with a higher index.
        for (auto it = project->channelBegin(); it != project->channelEnd(); ++it) {
            cChannel* channel = *it;
            const QRectF from = engine->nodes.value(graphview::nodeKey(channel->getOutport()->getNode()));
            const QRectF to = engine->nodes.value(graphview::nodeKey(channel->getInport()->getNode()));
            // Routes begin and end 2 units outside the boxes, where BM_BarePainter centres the
            // port dots.
            const QPointF start(from.right() + 2, from.top() + 35);
            const QPointF end(to.left() - 2, to.top() + 35);
            // The route goes level to halfway, then up or down, then level again. From station 39
            // at (6240, 0) to station 40 at (0, 100) it runs back across the whole row and ends at
            // (-2, 135).
            const qreal middle = (start.x() + end.x()) / 2;
            engine->edges.insert(graphview::channelKey(channel),
                                 QPolygonF({start, QPointF(middle, start.y()), QPointF(middle, end.y()), end}));
        }
    }

    QImage target() const
    {
        const QRectF rect = view->scene()->itemsBoundingRect();
        // Premultiplied ARGB is a format QPainter draws to quickly, so the image itself adds
        // little to either side.
        QImage image((rect.size() * kRenderScale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    }

    // Held by the project manager, not by this struct; the destructor has it removed there, and
    // the station pointers are invalid from then on.
    cProject* project = nullptr;
    QList<cStation*> stations;
    // Set by the factory while the view is constructed. Scene fills and changes its tables but
    // does not delete it.
    TableLayout* engine = nullptr;
    std::unique_ptr<cDataFlowWidget> view;
};

void BM_SceneRender(benchmark::State& state)
{
    Scene scene;
    QImage image = scene.target();
    // The same rectangle that target() sized the image from, so the scene fills the image without
    // distortion.
    const QRectF source = scene.view->scene()->itemsBoundingRect();
    for (auto _ : state) {
        // A new painter in each pass, as in BM_BarePainter; the image is not cleared in between,
        // so clearing is in neither time.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.view->scene()->render(&painter, QRectF(image.rect()), source);
    }
    state.counters["stations"] = kStations;
    state.counters["channels"] = scene.project->getNumChannel();
}
BENCHMARK(BM_SceneRender)->Unit(benchmark::kMillisecond);

// The same boxes, names, port names, dots and lines drawn straight.
void BM_BarePainter(benchmark::State& state)
{
    // Builds the full scene as well, so that boxes and routes come from the same tables as in
    // BM_SceneRender.
    Scene scene;
    QImage image = scene.target();
    const QRectF source = scene.view->scene()->itemsBoundingRect();
    struct Box
    {
        QRectF rect;
        QString name;
        QStringList inputs;
        QString output;
    };
    // Names, ports and rectangles are collected before the loop, which leaves only drawing in the
    // measured time.
    QVector<Box> boxes;
    for (cStation* station : scene.stations) {
        Box box{scene.engine->nodes.value(graphview::nodeKey(station)), station->getName(), {}, QStringLiteral("o1")};
        for (auto it = station->inportsBegin(); it != station->inportsEnd(); ++it)
            box.inputs.append((*it)->getName());
        boxes.append(box);
    }
    QVector<QPainterPath> lines;
    for (const QPolygonF& route : scene.engine->edges) {
        QPainterPath path;
        path.addPolygon(route);
        // Each route is widened once, here, to an outline 4 units across. The loop only fills that
        // shape and draws its thin edge.
        lines.append(QPainterPathStroker(QPen(Qt::black, 4)).createStroke(path));
    }
    QFont portFont(QStringLiteral("Times New Roman"));
    portFont.setPointSize(8);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Painter transformations act on a point in reverse order: the translation first moves the
        // scene's top left corner to the origin, then the scale shrinks the result. Swapped, the
        // shift would have to be given in image pixels.
        painter.scale(qreal(image.width()) / source.width(), qreal(image.height()) / source.height());
        painter.translate(-source.topLeft());
        for (const QPainterPath& line : lines) {
            painter.setPen(QPen(Qt::black, 0.5));
            painter.setBrush(QColor(0, 0, 155, 150));
            painter.drawPath(line);
        }
        for (const Box& box : boxes) {
            // Saved for each box: besides the translation, the port font is set further down and
            // would otherwise be used for the next box's title.
            painter.save();
            painter.translate(box.rect.topLeft());
            const qreal w = box.rect.width();
            const qreal h = box.rect.height();
            QPainterPath title;
            // The title covers y from 1 to 26 and the body goes on from 26 to h - 1. The margin of
            // 1 leaves room for half of the 2-unit pen.
            title.addRoundedRect(QRectF(1, 1, w - 2, 25), 5, 5);
            QPainterPath body;
            body.addRoundedRect(QRectF(1, 26, w - 2, h - 27), 5, 5);
            QLinearGradient band(0, 0, w, 25);
            band.setColorAt(0, QColor(0, 50, 155, 200).lighter(200));
            band.setColorAt(1, QColor(0, 50, 155, 200));
            QLinearGradient grey(0, 0, w, h);
            grey.setColorAt(0, QColor(200, 200, 200, 200));
            grey.setColorAt(1, QColor(100, 100, 100, 200));
            painter.setPen(QPen(Qt::black, 2));
            painter.setBrush(band);
            painter.drawPath(title);
            painter.setBrush(grey);
            painter.drawPath(body);
            painter.setBrush(Qt::NoBrush);
            painter.drawText(QRectF(0, 0, w, 25), Qt::AlignCenter, box.name);
            painter.setFont(portFont);
            // A text row 15 high from 27.5 has its centre at 35, the first port offset in
            // fillTables; the step of 20 is the same there too.
            qreal y = 27.5;
            for (const QString& input : box.inputs) {
                painter.drawText(QRectF(4, y, w - 8, 15), Qt::AlignLeft | Qt::AlignVCenter, input);
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(0, 0, 100));
                painter.drawEllipse(QPointF(-2, y + 7.5), 2, 2);
                // The dot was drawn without an outline, so the pen has to be set again before the
                // next port name, and the brush cleared.
                painter.setPen(QPen(Qt::black, 2));
                painter.setBrush(Qt::NoBrush);
                y += 20;
            }
            painter.drawText(QRectF(0, 27.5, w - 2, 15), Qt::AlignRight | Qt::AlignVCenter, box.output);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 100));
            painter.drawEllipse(QPointF(w + 2, 35), 2, 2);
            painter.restore();
        }
    }
}
BENCHMARK(BM_BarePainter)->Unit(benchmark::kMillisecond);

void BM_ApplyLayout(benchmark::State& state)
{
    Scene scene;
    // The shift goes 7 to the right, then 7 back: a node at 160 moves to 167 and returns to 160,
    // so positions do not drift however many iterations run.
    bool flip = false;
    for (auto _ : state) {
        // Alternate between two placements so that every item really moves.
        state.PauseTiming();
        for (int i = 0; i < kStations; ++i) {
            // Changing 1,000 table entries is not part of the view's work, so it happens while the
            // timing is paused. Only the node rectangles move; the routes stay as they were
            // filled.
            const QByteArray key = graphview::nodeKey(scene.stations[i]);
            QRectF rect = scene.engine->nodes.value(key);
            rect.translate(flip ? -7 : 7, 0);
            scene.engine->nodes.insert(key, rect);
        }
        flip = !flip;
        state.ResumeTiming();
        scene.view->applyLayout(scene.project, false, QPointF(0, 0));
    }
    state.counters["nodes"] = kStations;
    state.counters["routes"] = scene.project->getNumChannel();
}
BENCHMARK(BM_ApplyLayout)->Unit(benchmark::kMillisecond);

// The times are read as milliseconds, the unit all three benchmarks are registered with. A
// benchmark that did not run leaves out its line.
const bool s_ratios = orvbench::useRatioReporter([](const orvbench::RunTimes& times) {
    const auto scene = times.find("BM_SceneRender");
    const auto bare = times.find("BM_BarePainter");
    if (scene != times.end() && bare != times.end() && bare->second > 0)
        std::printf("\nScene render %.1f ms vs bare QPainter %.1f ms: ratio %.2f\n", scene->second, bare->second,
                    scene->second / bare->second);
    const auto apply = times.find("BM_ApplyLayout");
    // There is no peer here; the time is set against the refresh interval, so 50 ms prints as
    // 0.10.
    if (apply != times.end())
        std::printf("applyLayout of %d nodes: %.1f ms, %.2f of the 500 ms refresh\n", kStations, apply->second,
                    apply->second / 500.0);
});

} // namespace
