#pragma once
// Images and a station fixture that the edge, line and distance tests share.

#include "pixcore/cImg.h"

#include "filter/filterImages.h"
#include "functor/testStations.h"
#include "pixTestSupport.h"

#include "flowcore/cStation.h"

#include <gtest/gtest.h>

#include <functional>

namespace edgetest {

// A bright disc and a bright block on a dark, slightly noisy ground.
inline cImg blobs(int i_width, int i_height)
{
    return filtertest::makeImage(cImgType::UInt8, i_width, i_height, [=](int x, int y, int) {
        const int dx = x - i_width / 3, dy = y - i_height / 2;
        const bool inside = dx * dx + dy * dy < i_width * i_height / 12 || (x > 2 * i_width / 3 && y < i_height / 2);
        return (inside ? 180 : 40) + (x * 7 + y * 13) % 9;
    });
}

template <typename S>
std::function<bool(cStation*)> classIs()
{
    return [](cStation* i_station) { return dynamic_cast<S*>(i_station) != nullptr; };
}

// A feeder on o1 and o2, the station under test and a recorder per output.
class StationFixture : public ::testing::Test
{
protected:
    StationFixture()
    {
        pixtest::registerOnce<pixtest::Feeder<cImg>>("pixtest/imageFeeder");
        pixtest::registerOnce<pixtest::Recorder<cImg>>("pixtest/imageRecorder");
        feeder = world.add<pixtest::Feeder<cImg>>("pixtest/imageFeeder", "f");
    }

    cStation* add(const char* i_path, const QStringList& i_inputs = {"img"})
    {
        added = world.add(i_path, "s");
        const char* feeds[] = {"f.o1", "f.o2"};
        for (int i = 0; i < i_inputs.size(); ++i)
            EXPECT_TRUE(world.join(feeds[i], (QByteArray("s.") + i_inputs[i].toLatin1()).constData()));
        return added;
    }

    // i_type is the recorder's registered type; T's recorder must be registered.
    template <typename T = cImg>
    pixtest::Recorder<T>* record(const char* i_output = "img", const char* i_type = "pixtest/imageRecorder")
    {
        const QByteArray name = QByteArray("r") + i_output;
        auto* out = world.add<pixtest::Recorder<T>>(i_type, name.constData());
        EXPECT_TRUE(world.join((QByteArray("s.") + i_output).constData(), (name + ".in").constData()));
        return out;
    }

    template <typename T>
    T& param(const char* i_key)
    {
        return *added->getParams().getSubObject(QLatin1String(i_key))->getValuePtr<T>();
    }

    TraceLines lines;
    pixtest::StationWorld world;
    pixtest::Feeder<cImg>* feeder = nullptr;
    cStation* added = nullptr;
};

} // namespace edgetest
