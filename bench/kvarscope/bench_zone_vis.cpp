// The two zone visualizers' image handlers over recordings of 10,000
// frames, each image a frame of its own (feeders, station, receivers, each
// image's execution run on the benchmark's thread), in µs per image with
// the allocations (and frees) of one warm image from the station's
// execution to the receivers; the floor map's colour pass (640 x 480
// heights to RGBA) against a memcpy of the same output bytes, and its loads
// alone against the same memcpy; and one
// frame's overlays as the viewer renders them against the same shapes
// drawn by a plain QPainter.

#include "kvarscope/MsgMap.h"
#include "kvarscope/kvarscopeLibrary.h"
#include "kvarscope/paramio/paramRecords.h"
#include "kvarscope/visualizers/FloorAreaVisualizerStation.h"
#include "kvarscope/visualizers/ZoneMonitoringVisDataList.h"
#include "kvarscope/visualizers/ZoneOccupancyVisDataList.h"
#include "kvarscope/visualizers/floorMapRows.h"

#include "benchKvarStations.h"
#include "benchWidgets.h"
#include "benchPeer.h"
#include "benchStationWorld.h"
#include "mallocCount.h"
#include "recordingFixture.h"
#include "resultPayloads.h"

#include "basecore/c2DLine.h"
#include "basecore/cCircle.h"
#include "basecore/cPolygon.h"
#include "basecore/cRect.h"

#include "viewcore/cCircleViscomT.h"
#include "viewcore/cImageWidget.h"
#include "viewcore/cLineViscomT.h"
#include "viewcore/cMainWindow.h"
#include "viewcore/cPolygonViscomT.h"
#include "viewcore/cTextViscom.h"
#include "viewcore/cViscom.h"

#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/internal/projectRuntime.h"
#include "pixcore/cImg.h"

#include <QAction>
#include <QExplicitlySharedDataPointer>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kFrames = 10000;

using ViscomPtr = QExplicitlySharedDataPointer<cViscom>;

// The visualizers' pens, actions and overlays need a GUI application.
const bool s_application = orvbench::useWidgets(false);

using kvarbench::ValueFeeder;
using kvarbench::ValueSink;

void registerBenchStations()
{
    // A call into the library keeps it linked, and its start-up registers
    // the stations.
    kvarscope::tracer(kvarscope::ETrace::PlayerInfo);
    static const bool registered = [] {
        kvarbench::registerStation<ValueFeeder<IP_ZoneMonitoring_Params_t>>("bench/zmParamsFeeder");
        kvarbench::registerStation<ValueFeeder<IP_ZoneOccupancy_Params_t>>("bench/zoParamsFeeder");
        kvarbench::registerStation<ValueFeeder<cVectorObj>>("bench/filesFeeder");
        kvarbench::registerStation<ValueFeeder<MsgMap>>("bench/mapFeeder");
        kvarbench::registerStation<ValueFeeder<cImg>>("bench/imgFeeder");
        kvarbench::registerStation<ValueSink<ZoneMonitoringVisDataList>>("bench/zmSink");
        kvarbench::registerStation<ValueSink<ZoneOccupancyVisDataList>>("bench/zoSink");
        kvarbench::registerStation<ValueSink<ViscomPtr>>("bench/viscomSink");
        return true;
    }();
    (void)registered;
}

// Each image a new frame, walking the whole table.
class ImageWalk
{
public:
    ImageWalk(benchworld::World& i_world, ValueFeeder<cImg>* i_feeder, qint64& io_stamp)
        : m_world(i_world), m_feeder(i_feeder), m_stamp(io_stamp), m_image(cImgType::UInt8, 4, 4, 1)
    {
    }
    void operator()()
    {
        feed();
        run();
    }
    // The feeder's part: its image takes the next frame index (a copy of
    // its header while the last buffer still shares it) and is sent.
    void feed()
    {
        m_image.setFrameIndex(unsigned(m_frame++ % kFrames));
        const cBufferStamp stamp(++m_stamp, 0);
        m_feeder->o1.send(m_image, stamp);
        m_feeder->o1.sendFinish(stamp);
    }
    // The station's execution and the hops into the receivers.
    void run() { flowcoreInternal::runPendingExecutions(*m_world.project); }
    // Two warm images, the timed loop, then one more image whose
    // allocations count from the station's execution on.
    void timeAndCount(benchmark::State& state)
    {
        (*this)();
        (*this)();
        for (auto _ : state)
            (*this)();
        feed();
        orvtest::MallocCount count;
        run();
        state.counters["allocs_per_image"] = double(count.stop());
    }

private:
    benchworld::World& m_world;
    ValueFeeder<cImg>* m_feeder;
    qint64& m_stamp;
    cImg m_image;
    int m_frame = 0;
};

template <typename T>
void sendOne(benchworld::World& i_world, ValueFeeder<T>* i_feeder, const T& i_value, qint64& io_stamp)
{
    const cBufferStamp stamp(++io_stamp, 0);
    i_feeder->o1.send(i_value, stamp);
    i_feeder->o1.sendFinish(stamp);
    flowcoreInternal::runPendingExecutions(*i_world.project);
}

void setText(char* o_field, std::size_t i_size, const char* i_text)
{
    std::memset(o_field, 0, i_size);
    std::strncpy(o_field, i_text, i_size - 1);
}

// An id-33 message with all eight zones, nine values in each of three lists.
cMsg zoneValues(int i_frame)
{
    kvartest::cPayload p;
    p.s32(0).u32(8);
    for (int z = 0; z < 8; ++z) {
        p.s32(z);
        for (int v = 0; v < 27; ++v)
            p.s32(i_frame + z + v);
    }
    return p.msg(33);
}

void BM_ZoneMonitoringImage(benchmark::State& state)
{
    registerBenchStations();
    QTemporaryDir dir;
    QMap<int, QList<cMsg>> messages;
    for (int f = 0; f < kFrames; ++f)
        messages[f] = {zoneValues(f)};
    const QString rec = dir.filePath(QStringLiteral("run.rec"));
    if (!kvartest::writeRecording(rec, kvartest::framedMessages(kFrames, messages))) {
        state.SkipWithError("cannot write the recording");
        return;
    }

    benchworld::World world;
    auto* params = static_cast<ValueFeeder<IP_ZoneMonitoring_Params_t>*>(world.add("bench/zmParamsFeeder", "fp"));
    auto* files = static_cast<ValueFeeder<cVectorObj>*>(world.add("bench/filesFeeder", "ff"));
    auto* images = static_cast<ValueFeeder<cImg>*>(world.add("bench/imgFeeder", "fi"));
    if (!world.add("KVAR/ZoneMonitoringVisualizer", "zm")) {
        state.SkipWithError("KVAR/ZoneMonitoringVisualizer is not registered");
        return;
    }
    auto* lists = static_cast<ValueSink<ZoneMonitoringVisDataList>*>(world.add("bench/zmSink", "vis"));
    world.add("bench/viscomSink", "items");
    world.join("fp.o1", "zm.zmParams");
    world.join("ff.o1", "zm.filenames");
    world.join("fi.o1", "zm.img");
    world.join("zm.zmVisData", "vis.in");
    world.join("zm.viscom", "items.in");
    world.noHistory();

    IP_ZoneMonitoring_Params_t zones;
    for (int z = 0; z < 8; ++z) {
        IP_ZoneMonitoring_Zone_t& zone = zones.zones[z];
        zone.zoneMode = 1;
        setText(zone.zoneName, sizeof(zone.zoneName), "zone");
        setText(zone.zoneColor, sizeof(zone.zoneColor), "#20A040");
        zone.zoneLabel = uint8_t('A' + z);
        zone.zoneParam = 0x15;
        zone.pointCount = 20;
        for (int k = 0; k < 20; ++k)
            zone.points[k] = {uint16_t(20 * z + k), uint16_t(100 + 10 * k)};
    }
    qint64 stamp = 0;
    sendOne(world, params, zones, stamp);
    sendOne(world, files, kvartest::fileList({dir.filePath(QStringLiteral("video.avi")), rec}), stamp);

    // The first image draws the zones; later ones list the values.
    ImageWalk(world, images, stamp).timeAndCount(state);
    if (lists->received == 0)
        state.SkipWithError("no value list arrived");
}
BENCHMARK(BM_ZoneMonitoringImage)->Unit(benchmark::kMicrosecond);

void BM_ZoneOccupancyImage(benchmark::State& state)
{
    registerBenchStations();
    benchworld::World world;
    auto* maps = static_cast<ValueFeeder<MsgMap>*>(world.add("bench/mapFeeder", "fmap"));
    auto* params = static_cast<ValueFeeder<IP_ZoneOccupancy_Params_t>*>(world.add("bench/zoParamsFeeder", "fp"));
    auto* images = static_cast<ValueFeeder<cImg>*>(world.add("bench/imgFeeder", "fi"));
    cStation* station = world.add("KVAR/ZoneOccupancyVisualizer", "zo");
    if (!station) {
        state.SkipWithError("KVAR/ZoneOccupancyVisualizer is not registered");
        return;
    }
    auto* lists = static_cast<ValueSink<ZoneOccupancyVisDataList>*>(world.add("bench/zoSink", "vis"));
    world.add("bench/viscomSink", "items");
    world.join("fmap.o1", "zo.msgmap");
    world.join("fp.o1", "zo.zoParams");
    world.join("fi.o1", "zo.img");
    world.join("zo.visData", "vis.in");
    world.join("zo.viscom", "items.in");
    world.noHistory();

    MsgMap map;
    map[41] = QVector<QVector<cMsg>>(kFrames);
    for (int f = 0; f < kFrames; ++f) {
        QVector<kvartest::OccupancyFields> entries;
        for (quint32 z = 0; z < 4; ++z)
            entries.append({z, 0, quint32(f % 50 + z), {1, 2, 3}});
        map[41][f] = {kvartest::occupancyGeneric(3, 24, 4, entries).msg(41)};
    }
    IP_ZoneOccupancy_Params_t zones;
    for (int z = 0; z < 4; ++z) {
        IP_ZoneOccupancy_Zone_t& zone = zones.zones[z];
        zone.zoneInUse = 1;
        setText(zone.zoneName, sizeof(zone.zoneName), "queue");
        zone.zoneFlags = 1;
        zone.zoneParam = 1;
        zone.pointCount = 20;
        for (int k = 0; k < 20; ++k)
            zone.points[k] = {uint16_t(30 * z + k), uint16_t(200 + 5 * k)};
    }
    // The overlays come with a viewer, and the switch lets the zones show.
    emit cMainWindow::instance().imageWidgetAdded(nullptr);
    flowcoreInternal::runPendingExecutions(*world.project);
    qint64 stamp = 0;
    sendOne(world, maps, map, stamp);
    sendOne(world, params, zones, stamp);
    QCoreApplication::sendPostedEvents();
    if (QAction* action = cMainWindow::instance().getAction(QStringLiteral("actionToggleZM")))
        action->setChecked(true);
    QMetaObject::invokeMethod(station, "toggleZo", Qt::DirectConnection);

    ImageWalk(world, images, stamp).timeAndCount(state);
    if (lists->received == 0)
        state.SkipWithError("no occupancy list arrived");
}
BENCHMARK(BM_ZoneOccupancyImage)->Unit(benchmark::kMicrosecond);

// Heights over the whole scale, a tenth of the floor left empty.
std::vector<quint16> floorHeights()
{
    std::vector<quint16> heights(std::size_t(FloorAreaVisualizerStation::kImageWidth) *
                                 FloorAreaVisualizerStation::kImageHeight);
    for (std::size_t i = 0; i < heights.size(); ++i)
        heights[i] = (i % 10 == 0) ? 0 : quint16((i * 7) % 4200);
    return heights;
}

void BM_FloorMapColours(benchmark::State& state)
{
    constexpr int kWidth = FloorAreaVisualizerStation::kImageWidth;
    constexpr int kHeight = FloorAreaVisualizerStation::kImageHeight;
    const std::vector<quint16> heights = floorHeights();
    cImg rgba(cImgType::RGB32, kWidth, kHeight, 1);
    FloorAreaVisualizerStation::colourTable();
    const std::size_t bytes = std::size_t(kWidth) * 4;
    std::vector<quint8> source(bytes * kHeight, 0x5A);
    std::vector<quint8> target(bytes * kHeight);
    auto colours = [&] {
        FloorAreaVisualizerStation::colourFloorMap(heights.data(), rgba);
        benchmark::DoNotOptimize(rgba.getLine<quint32>(0));
        benchmark::ClobberMemory();
    };
    auto copy = [&] {
        std::memcpy(target.data(), source.data(), target.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    };
    benchpeer::runAlternatingWithPeer(state, "memcpy of the RGBA bytes", colours, copy, 4);
    state.counters["share_of_memcpy_bandwidth"] = state.counters["ratio"];
}
BENCHMARK(BM_FloorMapColours)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

// The pass's floor: only its loads (the heights and one table entry each,
// nothing stored) against the same memcpy. Not vectorised, so that each
// entry is one load as in the pass.
__attribute__((noinline, optimize("no-tree-vectorize"))) quint32 lookUpOnly(const quint16* i_heights,
                                                                              std::size_t i_count)
{
    const quint32* colours = floorMapRows::heightPixels();
    quint32 a = 0, b = 0, c = 0, d = 0;
    for (std::size_t i = 0; i + 4 <= i_count; i += 4) {
        a ^= colours[i_heights[i]];
        b ^= colours[i_heights[i + 1]];
        c ^= colours[i_heights[i + 2]];
        d ^= colours[i_heights[i + 3]];
    }
    return a ^ b ^ c ^ d;
}

void BM_FloorMapLookupsAlone(benchmark::State& state)
{
    const std::vector<quint16> heights = floorHeights();
    const std::size_t bytes = heights.size() * 4;
    std::vector<quint8> source(bytes, 0x5A);
    std::vector<quint8> target(bytes);
    auto lookups = [&] { benchmark::DoNotOptimize(lookUpOnly(heights.data(), heights.size())); };
    auto copy = [&] {
        std::memcpy(target.data(), source.data(), target.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    };
    benchpeer::runAlternatingWithPeer(state, "memcpy of the RGBA bytes", lookups, copy, 4);
}
BENCHMARK(BM_FloorMapLookupsAlone)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

// One frame's overlays: 200 tracked objects (two circles, a line and a
// text box each) and 50 zone outlines of 20 corners, solid and dashed,
// width 3, all antialiased; held as Qt shapes, from which both sides draw.
struct OverlayScene
{
    struct Tracked
    {
        QRectF inner, outer;
        QLineF heading;
        QRectF label;
        QString text;
        QPen pen;
    };
    struct Zone
    {
        QPolygonF corners;
        QPen pen;
    };
    std::vector<Tracked> tracked;
    std::vector<Zone> zones;
    QBrush labelBrush{QColor(255, 255, 255, 160)};
    QPen textPen{QBrush(Qt::black), 1.0};
    QFont font;

    OverlayScene()
    {
        const QColor colours[] = {QColor(230, 60, 40), QColor(40, 160, 80), QColor(40, 90, 220), QColor(200, 160, 0)};
        for (int i = 0; i < 200; ++i) {
            const int x = 20 + (i * 37) % 600;
            const int y = 30 + (i * 53) % 420;
            Tracked t;
            t.inner = QRectF(x - 5, y - 5, 10, 10);
            t.outer = QRectF(x - 15, y - 15, 30, 30);
            t.heading = QLineF(x, y, x + 25, y - 20);
            t.label = QRectF(x + 18, y - 30, 60, 14);
            t.text = QStringLiteral("ID %1").arg(i);
            t.pen = QPen(QBrush(colours[i % 4]), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
            tracked.push_back(t);
        }
        for (int z = 0; z < 50; ++z) {
            Zone zone;
            const double cx = 40 + (z * 97) % 560, cy = 40 + (z * 61) % 400, r = 30 + z % 30;
            for (int k = 0; k < 20; ++k) {
                const double a = k * 2 * M_PI / 20;
                zone.corners.append(QPointF(std::round(cx + r * std::cos(a)), std::round(cy + r * std::sin(a))));
            }
            zone.pen = QPen(QBrush(colours[z % 4]), 3, z % 2 ? Qt::DashLine : Qt::SolidLine, Qt::SquareCap,
                            Qt::BevelJoin);
            zones.push_back(zone);
        }
    }

    static cRect<int> intRect(const QRectF& i_rect)
    {
        return cRect<int>(int(i_rect.left()), int(i_rect.top()), int(i_rect.width()), int(i_rect.height()));
    }
    static cCircle<int> circleOf(const QRectF& i_rect)
    {
        return cCircle<int>(int(i_rect.center().x()), int(i_rect.center().y()), int(i_rect.width() / 2));
    }

    // The same shapes as the viewer's objects, in the same order.
    std::vector<ViscomPtr> viscoms() const
    {
        std::vector<ViscomPtr> items;
        const auto add = [&](cViscom* i_item) {
            i_item->setAntialiasing(true);
            items.push_back(ViscomPtr(i_item));
        };
        for (const Zone& zone : zones) {
            cPolygon<int> corners;
            for (const QPointF& p : zone.corners)
                corners.append(c2DPoint<int>(int(p.x()), int(p.y())));
            add(new cPolygonViscomT<int>(corners, QStringLiteral("zones"), zone.pen, QBrush(Qt::NoBrush), 0));
        }
        for (const Tracked& t : tracked) {
            add(new cCircleViscomT<int>(circleOf(t.inner), QStringLiteral("objects"), t.pen, QBrush(Qt::NoBrush), 0));
            add(new cCircleViscomT<int>(circleOf(t.outer), QStringLiteral("objects"), t.pen, QBrush(Qt::NoBrush), 0));
            add(new cLineViscomT<int>(c2DLine<int>(int(t.heading.x1()), int(t.heading.y1()), int(t.heading.x2()),
                                                   int(t.heading.y2())),
                                      QStringLiteral("objects"), t.pen, 0));
            auto* label = new cTextViscom(t.text, QStringLiteral("objects"), intRect(t.label), textPen, 0x41);
            label->setBrush(labelBrush);
            label->setFont(font);
            add(label);
        }
        return items;
    }

    // The plain drawing: the frame, then every shape with its pen.
    QImage draw(const QImage& i_frame) const
    {
        QImage image(i_frame.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.drawImage(QPointF(0, 0), i_frame);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setBrush(Qt::NoBrush);
        for (const Zone& zone : zones) {
            painter.setPen(zone.pen);
            painter.drawPolygon(zone.corners);
        }
        painter.setFont(font);
        for (const Tracked& t : tracked) {
            painter.setPen(t.pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(t.inner);
            painter.drawEllipse(t.outer);
            painter.drawLine(t.heading);
            painter.fillRect(t.label, labelBrush);
            painter.setPen(textPen);
            painter.drawText(t.label, Qt::AlignLeft | Qt::AlignBottom | Qt::TextDontClip, t.text);
        }
        painter.end();
        return image;
    }
};

void BM_ViewerOverlays(benchmark::State& state)
{
    const OverlayScene scene;
    cImg frame(cImgType::RGB32, 640, 480, 1);
    // Grey rows, opaque.
    for (unsigned y = 0; y < 480; ++y) {
        quint8* row = frame.getLine<quint8>(y);
        for (unsigned x = 0; x < 640; ++x) {
            row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = quint8(y % 200);
            row[4 * x + 3] = 255;
        }
    }
    cImageWidget widget;
    // Without a frame source every object shows at once.
    widget.setFrameSourceConnected(false);
    widget.postImage(frame, 1);
    for (const ViscomPtr& item : scene.viscoms())
        widget.postViscom(item, -1);
    QCoreApplication::sendPostedEvents(&widget, QEvent::MetaCall);
    if (widget.overlaySnapshots().size() != 4 * 200 + 50) {
        state.SkipWithError("the viewer does not show every object");
        return;
    }
    const QImage shown = widget.currentFrame().image;
    const QSize size(640, 480);
    auto viewer = [&] { benchmark::DoNotOptimize(widget.render(size).constBits()); };
    auto plain = [&] { benchmark::DoNotOptimize(scene.draw(shown).constBits()); };
    // In turns, one drawing of each per round: the load drifts within the
    // seconds that blocks of drawings take.
    benchpeer::cTurns how = benchpeer::roundsWithSpread();
    how.spread = benchpeer::ESpread::quartiles;
    benchpeer::runInTurns(state, "plain QPainter (alternating, median of rounds)", benchpeer::timedSide(viewer),
                          {{"ratio", benchpeer::timedSide(plain)}}, how);
    // The viewer's time as a multiple of the plain drawing's.
    state.counters["time_vs_plain"] = 1.0 / state.counters["ratio"];
}
BENCHMARK(BM_ViewerOverlays)->UseManualTime()->Iterations(101)->Unit(benchmark::kMillisecond);

} // namespace
