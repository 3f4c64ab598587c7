// The integral, proximity and data-exchange stations as graphs make them:
// class, inputs with their required flags, outputs with their pools,
// parameters with defaults and choices, and the kinds each input accepts.

#include "pixcore/cIPortImg.h"
#include "pixcore/cOPortImg.h"

#include "stations/exchange/cBorderStation.h"
#include "stations/exchange/cExtractChannelStation.h"
#include "stations/exchange/cExtractHueStation.h"
#include "stations/exchange/cExtractSaturationStation.h"
#include "stations/exchange/cExtractValueStation.h"
#include "stations/exchange/cImgCopyStation.h"
#include "stations/exchange/cImgTransposeStation.h"
#include "stations/exchange/cImgUnionStation.h"
#include "stations/statistics/cCrossCorrelationStation.h"
#include "stations/statistics/cIntegralStation.h"
#include "stations/statistics/cRectStdDevStation.h"
#include "stations/statistics/cSqrDistanceStation.h"
#include "stations/statistics/cSqrIntegralStation.h"

#include "functor/stationParams.h"
#include "functor/testStations.h"

#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pixtest;

namespace {

// Pairs of pixel type and channel count, in the form an input port reports what it accepts.
typedef QList<QPair<cImgType::ImageTypes, unsigned>> Kinds;
// The name of an input and whether it is required.
typedef QPair<QString, bool> In;

// What one registered path is expected to produce. The test makes a station from the path and
// compares it field by field.
struct Shape
{
    const char* path;
    // Holds the class test as a callable, so that stations of unrelated classes fit in one table.
    std::function<bool(cStation*)> isClass;
    QList<In> inputs;
    QStringList outputs;
    QList<Param> params;
    // Applies to all inputs of the station. An empty list expects the port itself to name no
    // kinds, as for copy, extractChannel and union.
    Kinds accepted;
};

// The cast yields null for a null pointer or an unrelated class, so both give false. A class
// derived from S would pass too.
template <typename S>
std::function<bool(cStation*)> classIs()
{
    return [](cStation* i_station) { return dynamic_cast<S*>(i_station) != nullptr; };
}

// Makes each station by its path, as a graph would, and compares the result with its row. A change
// to a port, a default or a list of choices has to be made in the table as well.
TEST(ExchangeStations, RegistrationsPortsParametersAndKinds)
{
    // Shared by border and transpose. The channel count is part of each kind: RGB24 goes with 3
    // and RGB32 with 4, the rest with 1.
    const Kinds seven = {{cImgType::UInt8, 1},   {cImgType::UInt16, 1}, {cImgType::SInt16, 1}, {cImgType::SInt32, 1},
                         {cImgType::Float32, 1}, {cImgType::RGB24, 3},  {cImgType::RGB32, 4}};
    const Kinds colour = {{cImgType::RGB24, 3}, {cImgType::RGB32, 4}};
    // Shared by the two proximity stations, whose inputs, outputs and parameters are the same;
    // their rows differ in path and class.
    const Kinds proximity = {{cImgType::UInt8, 1}, {cImgType::UInt16, 1}, {cImgType::Float32, 1}};
    // Every row below has this parameter, ahead of those of its own.
    const Param thread = {"threadGroup", "uint32", "0U", {}};
    const QList<Param> integral = {thread, {"offset", "float32", "0.00000f", {}}, {"floatMode", "bool", "false", {}}};
    const QList<Param> sqrIntegral = {thread, {"offset", "float32", "0.00000f", {}}, {"offsetSqr", "float64", "0.00000", {}},
                                      {"floatMode", "bool", "false", {}}};
    const QList<Param> measure = {thread, {"mode", "QString", "Full", {"Full", "Same", "Valid"}},
                                  {"norm", "QString", "NormNone", {"NormNone", "Norm", "NormCoefficient"}}};
    // All four widths default to 0, so a border station that has not been set up adds no border.
    const QList<Param> border = {thread,
                                 {"left", "sint32", "0", {}},
                                 {"top", "sint32", "0", {}},
                                 {"bottom", "sint32", "0", {}},
                                 {"right", "sint32", "0", {}},
                                 {"borderMode", "QString", "ConstBorder", {"ConstBorder", "ReplicateBorder"}}};
    const QList<In> one = {In("img", true)};
    const QList<In> two = {In("img1", true), In("img2", true)};
    const QStringList img = {"img"};
    // The mask of copy is the one input here that is not required, which lets that station run
    // with nothing but an image. Most outputs are called img; sqrIntegral has two, and their order
    // in the list counts.
    const Shape table[] = {
        {"ipp/image/statistics/integral", classIs<cIntegralStation>(), one, img, integral,
         {{cImgType::UInt8, 1}, {cImgType::SInt32, 1}, {cImgType::Float32, 1}}},
        {"ipp/image/statistics/sqrIntegral", classIs<cSqrIntegralStation>(), one, {"integral", "sqrIntegral"}, sqrIntegral,
         {{cImgType::UInt8, 1}}},
        {"ipp/image/statistics/rectStdDev", classIs<cRectStdDevStation>(), {In("integral", true), In("sqrIntegral", true)}, img,
         {thread, {"rect", "cIntRect", "0, 0, 10, 10", {}}},
         {{cImgType::Float32, 1}, {cImgType::Float64, 1}, {cImgType::SInt32, 1}}},
        {"ipp/image/statistics/proximityMeasures/crossCorrelation", classIs<cCrossCorrelationStation>(), two, img, measure, proximity},
        {"ipp/image/statistics/proximityMeasures/sqrDistance", classIs<cSqrDistanceStation>(), two, img, measure, proximity},
        {"ipp/image/dataExchange/border", classIs<cBorderStation>(), one, img, border, seven},
        {"ipp/image/dataExchange/copy", classIs<cImgCopyStation>(), {In("img", true), In("mask", false)}, img,
         {thread, {"roi", "cIntRect", "0, 0, 0, 0", {}}}, {}},
        {"ipp/image/dataExchange/extractChannel", classIs<cExtractChannelStation>(), one, img, {thread, {"channelID", "uint32", "0U", {}}}, {}},
        {"ipp/image/dataExchange/extractHue", classIs<cExtractHueStation>(), one, img, {thread}, colour},
        {"ipp/image/dataExchange/extractSaturation", classIs<cExtractSaturationStation>(), one, img, {thread}, colour},
        {"ipp/image/dataExchange/extractValue", classIs<cExtractValueStation>(), one, img, {thread}, colour},
        {"ipp/image/dataExchange/transpose", classIs<cImgTransposeStation>(), one, img, {thread}, seven},
        {"img/union", classIs<cImgUnionStation>(), two, img,
         {thread,
          {"beside", "bool", "true", {}},
          {"rect", "cIntRect", "0, 0, 0, 0", {}},
          {"pos1", "c2DIntPoint", "0, 0", {}},
          {"pos2", "c2DIntPoint", "0, 0", {}},
          {"background", "uint8", "0U", {}}},
         {}},
    };
    // One world takes the stations of all rows.
    StationWorld world;
    int n = 0;
    for (const Shape& s : table) {
        SCOPED_TRACE(s.path);
        // The counter gives each station its own name in the shared world: s1 for the first row,
        // s13 for the last.
        const QByteArray node = QByteArray("s") + QByteArray::number(++n);
        cStation* station = world.add(s.path, node.constData());
        // The checks below use the pointer, so a path that gives no station ends the test here and
        // the rows after it are not run.
        ASSERT_NE(station, nullptr);
        EXPECT_TRUE(s.isClass(station));
        QStringList inputs, outputs, wantedInputs;
        // The names are collected by walking the ports instead of looking up the expected ones, so
        // an extra port or a changed order fails as well as a missing port.
        for (auto in = station->inportsBegin(); in != station->inportsEnd(); ++in)
            inputs.append((*in)->getName());
        for (auto out = station->outportsBegin(); out != station->outportsEnd(); ++out)
            outputs.append((*out)->getName());
        for (const In& input : s.inputs)
            wantedInputs.append(input.first);
        EXPECT_EQ(inputs, wantedInputs);
        EXPECT_EQ(outputs, s.outputs);
        for (const In& input : s.inputs) {
            SCOPED_TRACE(input.first.toStdString());
            // Asked for by name and cast to the image port, since the supported types are read
            // through that class. A port for another kind of data gives null and stops the test.
            auto* in = dynamic_cast<cIPort<cImg>*>(station->getInport(input.first));
            ASSERT_NE(in, nullptr);
            // Whether an input is required is kept by its port group, not by the port, so it is
            // looked up there with the port as the key.
            EXPECT_EQ(in->getPortGroup()->getPortSpec(in).required, input.second);
            // The lists are compared element by element, so the order of the kinds matters too.
            EXPECT_EQ(in->getSupportedTypes(), s.accepted);
        }
        for (const QString& name : s.outputs) {
            SCOPED_TRACE(name.toStdString());
            cOPortBase* out = station->getOutport(name);
            ASSERT_NE(dynamic_cast<cOPort<cImg>*>(out), nullptr);
            // At most five buffers for each output. A station that changes its pool limit shows up
            // here.
            EXPECT_EQ(out->getMaxBufferCount(), 5);
        }
        expectParams(station, s.params);
    }
}

} // namespace
