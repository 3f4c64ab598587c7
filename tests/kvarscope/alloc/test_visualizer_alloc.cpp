// Once its tables are built, the zone-occupancy visualizer allocates
// nothing per image: each image shares its frame's entries with the list it
// sends. Every allocation and free of the thread that runs the executions
// is counted, from the station's execution to the receiver.

#include "kvarscope/MsgMap.h"
#include "kvarscope/kvarscopeLibrary.h"
#include "kvarscope/visualizers/ZoneOccupancyVisDataList.h"

#include "mallocCount.h"
#include "noPortHistory.h"
#include "resultPayloads.h"
#include "testStations.h"

#include "viewcore/cMainWindow.h"
#include "viewcore/cViscomPort.h"

#include "kvarscope/paramio/paramRecords.h"

#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include <QAction>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstring>

using namespace pixtest;

namespace {

using ViscomPtr = QExplicitlySharedDataPointer<cViscom>;

// Keeps the last value that reached "in".
template <typename T>
class LastValue : public cStation
{
public:
    LastValue()
    {
        in.setDirectCallback([this](cBufferT<T>* i_buffer) {
            last = i_buffer->getValue();
            ++received;
        });
    }
    cIPort<T> in{this, QStringLiteral("in")};
    T last;
    int received = 0;
};

constexpr int kFrames = 8;

IP_ZoneOccupancy_Params_t fourZones()
{
    IP_ZoneOccupancy_Params_t params;
    for (int z = 0; z < 4; ++z) {
        IP_ZoneOccupancy_Zone_t& zone = params.zones[z];
        zone.zoneInUse = 1;
        std::strncpy(zone.zoneName, "queue", sizeof(zone.zoneName) - 1);
        zone.zoneFlags = 2;
        zone.zoneParam = 1;
        zone.pointCount = 20;
        for (int k = 0; k < 20; ++k)
            zone.points[k] = {uint16_t(30 * z + k), uint16_t(200 + 5 * k)};
    }
    return params;
}

// Even frames have a result of their own with four entries; odd frames
// repeat the one before.
MsgMap results()
{
    MsgMap map;
    map[41] = QVector<QVector<cMsg>>(kFrames);
    for (int f = 0; f < kFrames; f += 2) {
        QVector<kvartest::OccupancyFields> entries;
        for (quint32 z = 0; z < 4; ++z)
            entries.append({z, 0, quint32(f + z), {1, 2, 3}});
        map[41][f] = {kvartest::occupancyGeneric(3, 24, 4, entries).msg(41)};
    }
    return map;
}

TEST(VisualizerAllocations, AnOccupancyImageSharesItsFramesEntries)
{
    // A call into the library keeps it linked; its start-up registers the
    // stations.
    kvarscope::tracer(kvarscope::ETrace::ZoneOccupancyVisualizerInfo);
    registerOnce<Feeder<MsgMap>>("kvarAllocTest/mapFeeder");
    registerOnce<Feeder<IP_ZoneOccupancy_Params_t>>("kvarAllocTest/paramsFeeder");
    registerOnce<Feeder<cImg>>("kvarAllocTest/imgFeeder");
    registerOnce<LastValue<ZoneOccupancyVisDataList>>("kvarAllocTest/listSink");
    registerOnce<LastValue<ViscomPtr>>("kvarAllocTest/viscomSink");
    QAction* toggle = cMainWindow::instance().getAction(QStringLiteral("actionToggleZM"));
    ASSERT_NE(toggle, nullptr);

    StationWorld world;
    auto* maps = world.add<Feeder<MsgMap>>("kvarAllocTest/mapFeeder", "fmap");
    auto* params = world.add<Feeder<IP_ZoneOccupancy_Params_t>>("kvarAllocTest/paramsFeeder", "fp");
    auto* images = world.add<Feeder<cImg>>("kvarAllocTest/imgFeeder", "fi");
    ASSERT_NE(world.add("KVAR/ZoneOccupancyVisualizer", "zo"), nullptr);
    auto* lists = world.add<LastValue<ZoneOccupancyVisDataList>>("kvarAllocTest/listSink", "vis");
    world.add<LastValue<ViscomPtr>>("kvarAllocTest/viscomSink", "items");
    for (const auto& channel : {std::make_pair("fmap.o1", "zo.msgmap"), {"fp.o1", "zo.zoParams"},
                                {"fi.o1", "zo.img"}, {"zo.visData", "vis.in"}, {"zo.viscom", "items.in"}})
        ASSERT_TRUE(world.join(channel.first, channel.second)) << channel.first;
    // As a start without a history folder leaves the ports.
    orvtest::noPortHistory(*world.project);

    emit cMainWindow::instance().imageWidgetAdded(nullptr);
    world.run();
    qint64 stamp = 0;
    maps->send(maps->o1, results(), ++stamp);
    params->send(params->o1, fourZones(), ++stamp);
    world.run();
    toggle->setChecked(true);
    QCoreApplication::sendPostedEvents();

    const struct
    {
        const char* name;
        bool shown;
        int zones;
    } cases[] = {{"shown", true, 4}, {"switched off", false, 0}};
    cImg image(cImgType::UInt8, 4, 4, 1);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        if (toggle->isChecked() != row.shown)
            toggle->trigger();
        for (int pass = 0; pass < 2; ++pass) {
            for (int f = 0; f < kFrames; ++f) {
                SCOPED_TRACE(f);
                image.setFrameIndex(unsigned(f));
                images->send(images->o1, image, ++stamp);
                orvtest::MallocCount count;
                world.run();
                const long calls = count.stop();
                ASSERT_EQ(lists->last.zones.size(), row.zones);
                if (row.zones > 0) {
                    EXPECT_EQ(lists->last.zones.at(3).occupancy, qint32(f / 2 * 2 + 3));
                }
                // The first pass warms the pools; every later image is free
                // of calls.
                if (pass > 0) {
                    EXPECT_EQ(calls, 0);
                }
            }
        }
    }
}

} // namespace
