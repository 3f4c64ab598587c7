#pragma once
// The station set-up of the look-up table, equalisation, converter and
// stretch tests: an image feeder on "img", table feeders on "values" and
// "levels" where the station has them, a recorder on "img".

#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cLutTablePorts.h"
#include "pixcore/cOPortImg.h"

#include "filter/filterImages.h"
#include "functor/testStations.h"
#include "pixTestSupport.h"

#include "flowcore/cStation.h"

#include <gtest/gtest.h>

namespace intensitytest {

using namespace filtertest;
using namespace pixtest;

// One station of path between a feeder and a recorder of images.
class StationRig
{
public:
    explicit StationRig(const char* i_path)
    {
        registerOnce<Feeder<cImg>>("pixtest/imageFeeder");
        registerOnce<Recorder<cImg>>("pixtest/imageRecorder");
        images = world.add<Feeder<cImg>>("pixtest/imageFeeder", "f");
        station = world.add(i_path, "s");
        out = world.add<Recorder<cImg>>("pixtest/imageRecorder", "out");
        EXPECT_TRUE(world.join("f.o1", "s.img"));
        EXPECT_TRUE(world.join("s.img", "out.in"));
    }

    // A feeder of V whose "o1" goes to "values" and "o2" to "levels" when asked.
    template <typename V>
    Feeder<V>* tables(const char* i_type, bool i_levels)
    {
        registerOnce<Feeder<V>>(i_type);
        auto* feeder = world.add<Feeder<V>>(i_type, "t");
        EXPECT_TRUE(world.join("t.o1", "s.values"));
        if (i_levels) {
            EXPECT_TRUE(world.join("t.o2", "s.levels"));
        }
        return feeder;
    }

    QString errors() const { return lines.errors().join('\n'); }

    TraceLines lines;
    StationWorld world;
    Feeder<cImg>* images = nullptr;
    cStation* station = nullptr;
    Recorder<cImg>* out = nullptr;
};

} // namespace intensitytest
