#pragma once
// The world of the region and feature station tests: an image feeder on
// "f" (o1, o2), a station under test and a recorder per output, parameters
// read and written by key.

#include "pixcore/cImg.h"

#include "filter/filterImages.h"
#include "functor/stationParams.h"
#include "functor/testStations.h"
#include "pixTestSupport.h"

#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cStation.h"

#include <gtest/gtest.h>

#include <functional>

namespace regiontest {

using namespace pixtest;

typedef QList<QPair<cImgType::ImageTypes, unsigned>> Kinds;

template <typename S>
std::function<bool(cStation*)> classIs()
{
    return [](cStation* i_station) { return dynamic_cast<S*>(i_station) != nullptr; };
}

inline bool isRequired(const cIPortBase* i_port)
{
    return i_port->getPortGroup()->getPortSpec(i_port).required;
}

class RegionWorld : public ::testing::Test
{
protected:
    RegionWorld()
    {
        registerOnce<Feeder<cImg>>("pixtest/imageFeeder");
        registerOnce<Recorder<cImg>>("pixtest/imageRecorder");
        feeder = world.add<Feeder<cImg>>("pixtest/imageFeeder", "f");
    }

    // The station at i_path as "s", its image inputs fed from f.o1, f.o2.
    cStation* station(const char* i_path, const QStringList& i_inputs)
    {
        added = world.add(i_path, "s");
        const char* feeds[] = {"f.o1", "f.o2"};
        for (int i = 0; i < i_inputs.size(); ++i)
            EXPECT_TRUE(world.join(feeds[i], (QByteArray("s.") + i_inputs[i].toLatin1()).constData()));
        return added;
    }

    // A recorder on the output; i_path names a registration of Recorder<T>.
    template <typename T = cImg>
    Recorder<T>* record(const char* i_output, const char* i_path = "pixtest/imageRecorder")
    {
        registerOnce<Recorder<T>>(i_path);
        const QByteArray name = QByteArray("r_") + i_output;
        auto* out = world.add<Recorder<T>>(i_path, name.constData());
        EXPECT_TRUE(world.join((QByteArray("s.") + i_output).constData(), (name + ".in").constData()));
        return out;
    }

    template <typename T>
    T& param(const char* i_key)
    {
        return *added->getParams().getSubObject(QLatin1String(i_key))->getValuePtr<T>();
    }

    QString errors() const { return lines.errors().join('\n'); }

    TraceLines lines;
    StationWorld world;
    Feeder<cImg>* feeder = nullptr;
    cStation* added = nullptr;
};

} // namespace regiontest
