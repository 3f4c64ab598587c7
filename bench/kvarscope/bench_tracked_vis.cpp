// The tracked-object visualizer on lists of 100 objects whose tracks it
// already draws, so that each list updates the items in place (feeder,
// station, receiver on "viscom", each list's execution run on the
// benchmark's thread), against the same two projections per object called
// directly (goal: at most 1.3x), the two alternating in blocks. The
// allocation row counts one warm list. The info rows show the info boxes
// (those that fit, about one track in nine here), whose texts stay. The
// "Handler" rows run the same flow but time only processTrackedObjects
// itself, called by its group with the buffer as the flow hands it: the
// delivery of the list and the finish around it stay untimed.

#include "kvarscope/TrackedObjectList.h"
#include "kvarscope/geometry/StereoCalibration_flt.h"
#include "kvarscope/geometry/TRVX_Projection.h"
#include "kvarscope/kvarscopeLibrary.h"
#include "kvarscope/visualizers/TrackedObjListVisualizerStation.h"

#include "benchKvarStations.h"
#include "benchWidgets.h"
#include "benchPeer.h"
#include "benchStationWorld.h"
#include "mallocCount.h"

#include "viewcore/cMainWindow.h"
#include "viewcore/cViscom.h"

#include "flowcore/internal/projectRuntime.h"

#include <QAction>
#include <QExplicitlySharedDataPointer>

#include <benchmark/benchmark.h>

namespace {

constexpr int kObjects = 100;

using ViscomPtr = QExplicitlySharedDataPointer<cViscom>;

// The visualizer's pens, fonts and texts need a GUI application.
const bool s_application = orvbench::useWidgets(false);

using kvarbench::ValueFeeder;
using ViscomSink = kvarbench::ValueSink<ViscomPtr>;

// Objects spread over the floor in front of the sensor, moved a little at
// every list; the tracks stay the same.
TrackedObjectList listAt(int i_step)
{
    TrackedObjectList list;
    list.coordinateMode = 2;
    list.frameNumber = i_step;
    for (int i = 0; i < kObjects; ++i) {
        TrackedObject o;
        o.trackId = i + 1;
        o.objectClass = i % 6;
        o.height = 1600 + i;
        o.dwell = i_step;
        const double x = -1500.0 + 30.0 * i + (i_step % 7);
        const double z = 500.0 + 20.0 * i + (i_step % 5);
        o.position = c3DPoint<double>(x, 1600.0 + i, z);
        list.objects.append(o);
    }
    return list;
}

// What a row's time covers.
enum class ETimed { delivery, handler };

void trackedObjectsInPlace(benchmark::State& state, bool i_info, ETimed i_timed)
{
    // A call into the library keeps it linked, and its start-up registers
    // the station.
    kvarscope::tracer(kvarscope::ETrace::PlayerInfo);
    static const bool registered = [] {
        kvarbench::registerStation<ValueFeeder<StereoCalibration_flt>>("bench/calibFeeder");
        kvarbench::registerStation<ValueFeeder<TrackedObjectList>>("bench/listFeeder");
        kvarbench::registerStation<ViscomSink>("bench/viscomSink");
        return true;
    }();
    (void)registered;
    benchworld::World world;
    auto* calib = static_cast<ValueFeeder<StereoCalibration_flt>*>(world.add("bench/calibFeeder", "fc"));
    auto* lists = static_cast<ValueFeeder<TrackedObjectList>*>(world.add("bench/listFeeder", "fl"));
    auto* visualizer = dynamic_cast<TrackedObjListVisualizerStation*>(world.add("KVAR/TrackedObjListVisualizer", "s"));
    if (!visualizer) {
        state.SkipWithError("KVAR/TrackedObjListVisualizer is not registered");
        return;
    }
    if (QAction* info = cMainWindow::instance().getAction(QStringLiteral("actionToggleInfo")))
        info->setChecked(i_info);
    visualizer->toggleInfo();
    if (visualizer->isInfoVisible() != i_info) {
        state.SkipWithError("the info boxes could not be switched");
        return;
    }
    auto* sink = static_cast<ViscomSink*>(world.add("bench/viscomSink", "r"));
    world.join("fc.o1", "s.stereoCalib");
    world.join("fl.o1", "s.trackedObjList");
    world.join("s.viscom", "r.in");
    world.noHistory();

    const StereoCalibration_flt calibration;
    qint64 stampValue = 0;
    calib->send(calibration, ++stampValue);
    flowcoreInternal::runPendingExecutions(*world.project);

    // The one-input group calls the handler per buffer.
    auto* group = static_cast<cPortGroup<TrackedObjectList>*>(kvarbench::groupOfInput(*visualizer, "trackedObjList"));
    if (!group) {
        state.SkipWithError("the visualizer's list group was not found");
        return;
    }
    double handlerSeconds = 0;
    if (i_timed == ETimed::handler)
        kvarbench::timeHandler(group->m_processFunctionBuffer, handlerSeconds);

    const TrackedObjectList prepared[2] = {listAt(0), listAt(1)};
    int step = 0;
    auto station = [&] {
        lists->send(prepared[++step & 1], ++stampValue);
        flowcoreInternal::runPendingExecutions(*world.project);
    };
    auto projections = [&] {
        const TrackedObjectList& list = prepared[++step & 1];
        float sum = 0.0f;
        for (const TrackedObject& o : list.objects) {
            const TRVX_Vec3 p{float(o.position.getX()), float(o.position.getY()), float(o.position.getZ())};
            TRVX_Vec2 foot{0.0f, 0.0f}, head{0.0f, 0.0f};
            TRVX_ProjectToPixel(TRVX_Vec3{p.x, 0.0f, p.z}, foot, calibration.pose, calibration.intrinsics);
            TRVX_ProjectToPixel(p, head, calibration.pose, calibration.intrinsics);
            sum += foot.x + head.y;
        }
        benchmark::DoNotOptimize(sum);
    };
    station(); // the first list makes the items; later ones update them
    station();
    if (i_timed == ETimed::delivery) {
        benchpeer::runAlternatingWithPeer(state, "the projections called directly", station, projections);
    } else {
        kvarbench::runHandlerWithPeer(state, "processTrackedObjects alone vs the projections called directly",
                                      handlerSeconds, station, projections);
    }
    state.counters["ratio_ours_over_projections"] = 1.0 / state.counters["ratio"];
    orvtest::MallocCount count;
    station();
    state.counters["allocs_per_list"] = double(count.stop());
    if (sink->received == 0)
        state.SkipWithError("nothing arrived on viscom");
}
void BM_TrackedObjectVisualizerInPlace(benchmark::State& state) { trackedObjectsInPlace(state, false, ETimed::delivery); }
BENCHMARK(BM_TrackedObjectVisualizerInPlace)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_TrackedObjectVisualizerInPlaceWithInfo(benchmark::State& state)
{
    trackedObjectsInPlace(state, true, ETimed::delivery);
}
BENCHMARK(BM_TrackedObjectVisualizerInPlaceWithInfo)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_TrackedObjectVisualizerHandlerInPlace(benchmark::State& state)
{
    trackedObjectsInPlace(state, false, ETimed::handler);
}
BENCHMARK(BM_TrackedObjectVisualizerHandlerInPlace)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_TrackedObjectVisualizerHandlerInPlaceWithInfo(benchmark::State& state)
{
    trackedObjectsInPlace(state, true, ETimed::handler);
}
BENCHMARK(BM_TrackedObjectVisualizerHandlerInPlaceWithInfo)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

} // namespace
