// The data manager's frame through the data flow: ten counting lines of
// three classes and an information panel, all five inputs sent and the
// frame's execution run from the project's queue, against copying the image
// into a canvas of the same size alone, the two in turns; the same with
// only processVisData itself timed, called by its group with the buffers as
// the flow hands them (the delivery of the five inputs and the finishes
// around it untimed). Then the rebuild of the same layout, with the number
// of items it sends. Each counts the allocations of one warm frame.

#include "kvarscope/visualizers/VisDataManagerStation.h"
#include "kvarscope/visualizers/VisDataResources.h"

#include "benchKvarStations.h"
#include "benchPeer.h"
#include "benchStationWorld.h"
#include "benchWidgets.h"
#include "mallocCount.h"

#include "flowcore/internal/projectRuntime.h"

#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cOPortImg.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

const bool kWidgets = orvbench::useWidgets(true);

template <typename T>
using Feeder = kvarbench::ValueFeeder<T>;
template <typename T>
using Sink = kvarbench::ValueSink<T>;
using kvarbench::registerStation;

cImg cameraImage()
{
    cImg image(cImgType::UInt8, 640, 480, 1);
    for (unsigned y = 0; y < 480; ++y)
        std::memset(image.getLine<uchar>(y), int(y & 0xff), 640);
    return image;
}

MultilineCountingVisDataList tenLines()
{
    MultilineCountingVisDataList list;
    for (int i = 0; i < 10; ++i) {
        MultilineCountingVisData line;
        line.lineIndex = i;
        line.idText = QString::number(i);
        line.name = QStringLiteral("Line %1").arg(i);
        line.colour = QColor(Qt::blue);
        // Adult, Child and Group.
        line.objClassMask = 0x16;
        line.active = i % 2 == 0;
        for (int k = 0; k < 9; ++k)
            line.counters.append(CountTotal{k, 10 * i + k, k});
        list.lineData.append(line);
    }
    return list;
}

// The station between feeders of its five panel inputs and its header, and
// sinks of its outputs.
struct DataManagerWorld
{
    DataManagerWorld()
    {
        // The station is registered when the plug-in loads; this keeps it linked.
        benchmark::DoNotOptimize(&kvarscope::visDataResources());
        registerStation<Feeder<MultilineCountingVisDataList>>("bench/mlcFeeder");
        registerStation<Feeder<ZoneMonitoringVisDataList>>("bench/zmFeeder");
        registerStation<Feeder<ZoneOccupancyVisDataList>>("bench/zoFeeder");
        registerStation<Feeder<GpioStatus>>("bench/gpioFeeder");
        registerStation<Feeder<cImg>>("bench/imgFeeder");
        registerStation<Feeder<cMapObj>>("bench/mapFeeder");
        registerStation<Feeder<QMap<QString, QVariant>>>("bench/globalsFeeder");
        registerStation<Sink<cImg>>("bench/imgSink");
        registerStation<Sink<QExplicitlySharedDataPointer<cViscom>>>("bench/viscomSink");
        lines = static_cast<Feeder<MultilineCountingVisDataList>*>(world.add("bench/mlcFeeder", "fl"));
        zones = static_cast<Feeder<ZoneMonitoringVisDataList>*>(world.add("bench/zmFeeder", "fm"));
        occupancy = static_cast<Feeder<ZoneOccupancyVisDataList>*>(world.add("bench/zoFeeder", "fo"));
        gpio = static_cast<Feeder<GpioStatus>*>(world.add("bench/gpioFeeder", "fg"));
        images = static_cast<Feeder<cImg>*>(world.add("bench/imgFeeder", "fi"));
        headers = static_cast<Feeder<cMapObj>*>(world.add("bench/mapFeeder", "fh"));
        globals = static_cast<Feeder<QMap<QString, QVariant>>*>(world.add("bench/globalsFeeder", "fp"));
        manager = world.add("KVAR/VisDataManagerStation", "dm");
        canvas = static_cast<Sink<cImg>*>(world.add("bench/imgSink", "canvas"));
        items = static_cast<Sink<QExplicitlySharedDataPointer<cViscom>>*>(world.add("bench/viscomSink", "items"));
        world.join("fl.o1", "dm.mlcVisData");
        world.join("fm.o1", "dm.zmVisData");
        world.join("fi.o1", "dm.img");
        world.join("fg.o1", "dm.gpioStatus");
        world.join("fo.o1", "dm.zoVisData");
        world.join("fp.o1", "dm.globalParamsM");
        world.join("fh.o1", "dm.att");
        world.join("dm.img", "canvas.in");
        world.join("dm.viscom", "items.in");
        world.noHistory();

        // Adult, Child, Group, Cart and Staff; three lines of customer
        // information.
        cMapObj header;
        header[QStringLiteral("Mode")].setValData("KVAR-RS", cObj::ObjFlagNone);
        header[QStringLiteral("FirmwareVersion")].setValData("1.17.0.0", cObj::ObjFlagNone);
        cVectorObj* licences = new cVectorObj;
        (*licences)[0u].setValData("ObjectClassification", cObj::ObjFlagNone);
        header.setSubObject(licences, QStringLiteral("Licences"), true);
        header[QStringLiteral("CustomerInfo/Shop")].setValData("North", cObj::ObjFlagNone);
        header[QStringLiteral("CustomerInfo/Site/Door")].setValData("2", cObj::ObjFlagNone);
        globals->send(QMap<QString, QVariant>(), 1);
        headers->send(header, 1);
        run();
    }

    void frame(bool i_rebuild)
    {
        ++stamp;
        list.changed = i_rebuild;
        lines->send(list, stamp);
        zones->send(ZoneMonitoringVisDataList(), stamp);
        images->send(image, stamp);
        gpio->send(GpioStatus(), stamp);
        occupancy->send(ZoneOccupancyVisDataList(), stamp);
        run();
    }
    void run() { flowcoreInternal::runPendingExecutions(*world.project); }

    benchworld::World world;
    cStation* manager = nullptr;
    Feeder<MultilineCountingVisDataList>* lines = nullptr;
    Feeder<ZoneMonitoringVisDataList>* zones = nullptr;
    Feeder<ZoneOccupancyVisDataList>* occupancy = nullptr;
    Feeder<GpioStatus>* gpio = nullptr;
    Feeder<cImg>* images = nullptr;
    Feeder<cMapObj>* headers = nullptr;
    Feeder<QMap<QString, QVariant>>* globals = nullptr;
    Sink<cImg>* canvas = nullptr;
    Sink<QExplicitlySharedDataPointer<cViscom>>* items = nullptr;
    MultilineCountingVisDataList list = tenLines();
    cImg image = cameraImage();
    qint64 stamp = 1;
};

// What a row's time covers.
enum class ETimed { delivery, handler };

void frameWithoutRebuild(benchmark::State& state, ETimed i_timed)
{
    (void)kWidgets;
    DataManagerWorld w;
    double handlerSeconds = 0;
    if (i_timed == ETimed::handler) {
        cPortGroupBase* group = w.manager ? kvarbench::groupOfInput(*w.manager, "mlcVisData") : nullptr;
        if (!group) {
            state.SkipWithError("the data manager's panel group was not found");
            return;
        }
        kvarbench::timeHandler(kvarbench::GroupFunction::of(*group), handlerSeconds);
    }
    w.frame(true);
    if (w.canvas->received != 1 || w.items->received == 0) {
        state.SkipWithError("the data manager sent no panels");
        return;
    }
    cImg canvas(cImgType::UInt8, 640 + 3 * 240, 480, 1);
    const auto copy = [&] {
        canvas.copyFrom(w.image, c2DPoint<int>(0, 0));
        benchmark::DoNotOptimize(canvas.getConstPixel<uchar>(0, 0));
    };
    // In turns, so that the load of a shared machine changing between the
    // two sides cancels over the rounds.
    if (i_timed == ETimed::delivery) {
        benchpeer::runAlternatingWithPeer(state, "copying the image into the canvas", [&] { w.frame(false); }, copy);
    } else {
        kvarbench::runHandlerWithPeer(state, "processVisData alone vs copying the image into the canvas",
                                      handlerSeconds, [&] { w.frame(false); }, copy);
    }
    state.counters["ratio_ours_over_copy"] = 1.0 / state.counters["ratio"];
    orvtest::MallocCount count;
    w.frame(false);
    state.counters["allocs_per_frame"] = double(count.stop());
}
void FrameWithoutRebuild(benchmark::State& state) { frameWithoutRebuild(state, ETimed::delivery); }
BENCHMARK(FrameWithoutRebuild)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

void ProcessVisDataWithoutRebuild(benchmark::State& state) { frameWithoutRebuild(state, ETimed::handler); }
BENCHMARK(ProcessVisDataWithoutRebuild)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

void Rebuild(benchmark::State& state)
{
    DataManagerWorld w;
    w.frame(true);
    const long before = w.items->received;
    for (auto _ : state)
        w.frame(true);
    state.counters["items"] = double(w.items->received - before) / double(state.iterations());
    orvtest::MallocCount count;
    w.frame(true);
    state.counters["allocs_per_frame"] = double(count.stop());
}
BENCHMARK(Rebuild)->Unit(benchmark::kMicrosecond);

} // namespace
