#pragma once
// A station of the mask tests between a feeder and a recorder: one or two
// images in, what it sends out.

#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include "pixTestSupport.h"
#include "testStations.h"

#include <gtest/gtest.h>

namespace masktest {

class StationRun
{
public:
    // The station "s" of the path, fed on "img" (or "img1" and "img2") from
    // f.o1 (and f.o2), recorded by "r".
    StationRun(const char* i_path, const char* i_params = "{}", bool i_twoInputs = false)
    {
        pixtest::registerOnce<pixtest::Feeder<cImg>>("pixtest/imageFeeder");
        pixtest::registerOnce<pixtest::Recorder<cImg>>("pixtest/imageRecorder");
        feeder = world.add<pixtest::Feeder<cImg>>("pixtest/imageFeeder", "f");
        station = world.add(i_path, "s", i_params);
        EXPECT_NE(station, nullptr);
        recorder = world.add<pixtest::Recorder<cImg>>("pixtest/imageRecorder", "r");
        EXPECT_TRUE(world.join("f.o1", i_twoInputs ? "s.img1" : "s.img"));
        if (i_twoInputs) {
            EXPECT_TRUE(world.join("f.o2", "s.img2"));
        }
        EXPECT_TRUE(world.join("s.img", "r.in"));
    }

    // The image sent for the input(s), or the invalid image when none was.
    cImg run(const cImg& i_image, qint64 i_stamp = 10)
    {
        feeder->send(feeder->o1, i_image, i_stamp);
        return collect();
    }
    cImg run(const cImg& i_first, const cImg& i_second, qint64 i_stamp = 10)
    {
        feeder->send(feeder->o1, i_first, i_stamp);
        feeder->send(feeder->o2, i_second, i_stamp);
        return collect();
    }

    TraceLines lines;
    pixtest::StationWorld world;
    pixtest::Feeder<cImg>* feeder = nullptr;
    cStation* station = nullptr;
    pixtest::Recorder<cImg>* recorder = nullptr;

private:
    cImg collect()
    {
        const int before = recorder->items().size();
        world.run();
        const auto items = recorder->items();
        return items.size() > before ? items.last().value : cImg();
    }
};

} // namespace masktest
