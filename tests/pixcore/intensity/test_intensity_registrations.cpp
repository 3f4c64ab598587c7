// The registrations of the look-up table, equalisation, converter and
// stretch stations: class, inputs with their types and required flags,
// the output's pool, the parameters with defaults and choices, and the
// kinds the image input accepts.
#include "stations/conversion/cImgConvertStation.h"
#include "stations/intensity/cEqualizeHistStation.h"
#include "stations/intensity/cLUTApplyStation.h"
#include "stations/intensity/cLUTApplyStationFloat.h"
#include "stations/intensity/cLUTApplyStationRGB.h"
#include "stations/intensity/cStretchStation.h"

#include "functor/stationParams.h"
#include "intensityTest.h"

#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

using namespace intensitytest;

namespace {

// Compares each station, created by its path, with a row of expected values for its class, inputs,
// parameters and accepted image kinds. A row cannot hold a type, so portOf and classIs turn one
// into a function that tries a dynamic_cast, and the loop calls it on the object it found. The
// stations share one world and are only inspected; no image is sent through them.
typedef QList<QPair<cImgType::ImageTypes, unsigned>> Kinds;

struct In
{
    const char* name;
    bool required;
    std::function<bool(cIPortBase*)> isType;
};

template <typename T>
std::function<bool(cIPortBase*)> portOf()
{
    // A null port gives false as well, since a dynamic_cast of a null pointer is null.
    return [](cIPortBase* i_port) { return dynamic_cast<cIPort<T>*>(i_port) != nullptr; };
}

struct Shape
{
    const char* path;
    std::function<bool(cStation*)> isClass;
    QList<In> inputs;
    QList<pixtest::Param> params;
    Kinds accepted;
};

template <typename S>
std::function<bool(cStation*)> classIs()
{
    // The cast also succeeds for a class derived from S, so this asks for the kind of station
    // rather than the exact class.
    return [](cStation* i_station) { return dynamic_cast<S*>(i_station) != nullptr; };
}

template <typename V>
QList<In> tableInputs()
{
    // Both tables carry the same element type V, but only the values are required; the levels may
    // stay unconnected.
    return {{"img", true, portOf<cImg>()}, {"values", true, portOf<V>()}, {"levels", false, portOf<V>()}};
}

TEST(IntensityRegistrations, EachStationHasItsPortsParametersAndKinds)
{
    const QList<In> one = {{"img", true, portOf<cImg>()}};
    const pixtest::Param group = {"threadGroup", "uint32", "0U", {}};
    const pixtest::Param interpolation = {"interpolation", "QString", "Nearest", {"Nearest", "Linear", "Cubic"}};
    const Kinds lut = {{cImgType::UInt8, 1},   {cImgType::UInt16, 1}, {cImgType::SInt16, 1},
                       {cImgType::Float32, 1}, {cImgType::RGB24, 3},  {cImgType::RGB32, 4}};
    const Kinds converted = {{cImgType::UInt8, 1},  {cImgType::UInt16, 1},  {cImgType::SInt8, 1},
                             {cImgType::SInt16, 1}, {cImgType::SInt32, 1},  {cImgType::Float32, 1},
                             {cImgType::Float64, 1}, {cImgType::RGB24, 3}, {cImgType::RGB32, 4}};
    // These names follow the accepted kinds above one for one and in the same order, so whatever
    // the converter reads it can also write. UInt32 is in neither list.
    const QStringList outputTypes = {"UInt8", "UInt16", "SInt8", "SInt16", "SInt32", "Float32", "Float64", "RGB24", "RGB32"};
    const Shape shapes[] = {
        {"ipp/image/intensityTransform/lut", classIs<cLUTApplyStation>(), tableInputs<QVector<int>>(), {group, interpolation}, lut},
        {"ipp/image/intensityTransform/lutRGB", classIs<cLUTApplyStationRGB>(), tableInputs<QVector<QVector<int>>>(),
         {group, interpolation}, lut},
        {"ipp/image/intensityTransform/lutFloat32", classIs<cLUTApplyStationFloat>(), tableInputs<QVector<float>>(),
         {group, interpolation}, lut},
        {"ipp/image/histograms/equalizeHist", classIs<cipp::cEqualizeHistStation>(), one, {group},
         {{cImgType::UInt8, 1}, {cImgType::UInt16, 1}, {cImgType::RGB24, 3}}},
        {"img/converter", classIs<cImgConvertStation>(), one,
         {group, {"autoRange", "bool", "false", {}}, {"inputRange", "cDblRange", "0, 0", {}},
          {"outputRange", "cDblRange", "0, 0", {}}, {"outputType", "QString", "UInt8", outputTypes}},
         converted},
        {"img/stretch", classIs<cStretchStation>(), one, {group}, {{cImgType::UInt8, 1}, {cImgType::UInt16, 1}}},
    };
    StationWorld world;
    int n = 0;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.path);
        // The counter gives each station a node name of its own, r1 to r6, within the shared
        // world.
        const QByteArray node = QByteArray("r") + QByteArray::number(++n);
        cStation* station = world.add(shape.path, node.constData());
        // The checks that follow dereference the station, so a path that yields none has to end
        // the test here.
        ASSERT_NE(station, nullptr);
        EXPECT_TRUE(shape.isClass(station));
        for (const In& input : shape.inputs) {
            SCOPED_TRACE(input.name);
            cIPortBase* port = station->getInport(QLatin1String(input.name));
            ASSERT_NE(port, nullptr);
            EXPECT_TRUE(input.isType(port));
            // The required flag belongs to the specification held by the port's group, so it is
            // looked up there with the port as the key.
            EXPECT_EQ(port->getPortGroup()->getPortSpec(port).required, input.required);
        }
        auto* img = dynamic_cast<cIPort<cImg>*>(station->getInport(QStringLiteral("img")));
        ASSERT_NE(img, nullptr);
        // Lists are compared element by element, so the order of the kinds counts as well as their
        // number.
        EXPECT_EQ(img->getSupportedTypes(), shape.accepted);
        cOPortBase* out = station->getOutport(QStringLiteral("img"));
        ASSERT_NE(dynamic_cast<cOPort<cImg>*>(out), nullptr);
        // The same limit of 5 holds for all six stations, so it stands here and not in the rows.
        EXPECT_EQ(out->getMaxBufferCount(), 5);
        pixtest::expectParams(station, shape.params);
    }
}

} // namespace
