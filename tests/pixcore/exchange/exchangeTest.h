/*
 * Builds small images from a rule, reads single elements back as doubles, and runs one station
 * between a feeder and recorders. Both the writing and the reading go through one type switch, so
 * a test can compare images of different pixel types with the same loops. The fixture registers
 * its helper stations and adds the feeder when it is constructed. A test then adds the station
 * under test, sets its parameters, sends images and runs the world, in that order, since
 * parameters are looked up on the station added last.
 */
#pragma once
// Images of the integral, proximity and data-exchange tests: made from a
// rule per pixel and channel and read back as doubles over every type they
// use, and a station world that feeds one station and records its outputs.

#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include "filter/filterImages.h"
#include "functor/testStations.h"
#include "pixTestSupport.h"

#include <QRect>
#include <QSize>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace exchangetest {

using Rule = std::function<double(int x, int y, int c)>;

// Element c of pixel (x, y) as a double, or written from one.
template <typename F>
void element(const cImg& i_image, int i_x, int i_y, int i_c, F&& i_f)
{
    // The const is cast away so that one function can serve reading and writing. Writing is meant
    // for an image the caller has just made; coordinates are not checked, so they must lie inside
    // the image.
    unsigned char* row = const_cast<unsigned char*>(i_image.getConstPixelPrivate(0, unsigned(i_y)));
    // Index in elements, not bytes, for interleaved channels: with 3 channels, element 1 of pixel
    // 2 is at 2 * 3 + 1 = 7.
    const std::size_t i = std::size_t(i_x) * i_image.getNumChannels() + std::size_t(i_c);
    // The callable is instantiated for each element type below, so it has to take its argument
    // generically, as the auto& lambdas do.
    switch (i_image.getImgType()->getTypeId()) {
    case cImgType::UInt16: i_f(reinterpret_cast<unsigned short*>(row)[i]); break;
    case cImgType::SInt16: i_f(reinterpret_cast<short*>(row)[i]); break;
    case cImgType::SInt32: i_f(reinterpret_cast<int*>(row)[i]); break;
    case cImgType::Float32: i_f(reinterpret_cast<float*>(row)[i]); break;
    case cImgType::Float64: i_f(reinterpret_cast<double*>(row)[i]); break;
    // The packed kinds use a fixed stride instead of the channel count: two shorts for a gradient
    // pixel, four bytes for RGB32 and three for RGB24.
    case cImgType::Gradient16: i_f(reinterpret_cast<short*>(row)[std::size_t(i_x) * 2 + std::size_t(i_c)]); break;
    case cImgType::RGB32: i_f(row[std::size_t(i_x) * 4 + std::size_t(i_c)]); break;
    case cImgType::RGB24: i_f(row[std::size_t(i_x) * 3 + std::size_t(i_c)]); break;
    // Elements are taken as bytes here, so a type with wider elements needs a case of its own
    // above.
    default: i_f(row[i]); break;
    }
}

// Gives the number of elements element() can address in a pixel. The fixed counts have to agree
// with the strides used there, or loops would skip channels or run into the next pixel.
inline int channelsOf(const cImg& i_image)
{
    switch (i_image.getImgType()->getTypeId()) {
    case cImgType::RGB24: return 3;
    case cImgType::RGB32: return 4;
    case cImgType::Gradient16: return 2;
    default: return int(i_image.getNumChannels());
    }
}

inline cImg makeImage(cImgType::ImageTypes i_type, int i_width, int i_height, const Rule& i_rule, unsigned i_channels = 1)
{
    cImg image(i_type, unsigned(i_width), unsigned(i_height), i_channels);
    for (int y = 0; y < i_height; ++y)
        for (int x = 0; x < i_width; ++x)
            for (int c = 0; c < channelsOf(image); ++c) {
                const double v = i_rule(x, y, c);
                // The plain element type is recovered from the reference before the cast.
                // Converting a double that does not fit an integer type is undefined, so a rule
                // must stay within the range of the image type.
                element(image, x, y, c, [v](auto& e) { e = static_cast<std::decay_t<decltype(e)>>(v); });
            }
    return image;
}

inline double at(const cImg& i_image, int i_x, int i_y, int i_c = 0)
{
    double v = 0;
    element(i_image, i_x, i_y, i_c, [&v](auto& e) { v = double(e); });
    return v;
}

// The value goes into each channel, including the fourth byte of RGB32.
inline cImg flat(cImgType::ImageTypes i_type, int i_width, int i_height, double i_value)
{
    return makeImage(i_type, i_width, i_height, [i_value](int, int, int) { return i_value; });
}

// A fixed pattern, the same in every run. The remainder keeps it between 0 and 250, so it fits a
// byte as well as the wider types: (2, 3) in channel 1 gives 74 + 273 + 42 + 53 = 442, and 442 %
// 251 = 191.
inline cImg noise(cImgType::ImageTypes i_type, int i_width, int i_height, unsigned i_channels = 1)
{
    return makeImage(i_type, i_width, i_height, [](int x, int y, int c) { return (x * 37 + y * 91 + x * y * 7 + c * 53) % 251; },
                     i_channels);
}

using filtertest::messageOf;

// One station fed by "f.o1" and "f.o2" with a recorder on each output.
class StationTest : public ::testing::Test
{
protected:
    // The helper stations must be registered before the world can make them by path.
    StationTest()
    {
        pixtest::registerOnce<pixtest::Feeder<cImg>>("pixtest/imageFeeder");
        pixtest::registerOnce<pixtest::Recorder<cImg>>("pixtest/imageRecorder");
        feeder = world.add<pixtest::Feeder<cImg>>("pixtest/imageFeeder", "f");
    }

    // The recorders of the outputs, in their order.
    QList<pixtest::Recorder<cImg>*> station(const char* i_path, const QStringList& i_inputs = {"img"},
                                            const QStringList& i_outputs = {"img"})
    {
        added = world.add(i_path, "s");
        // There are two feeds, so i_inputs may hold at most two names; the first is joined to f.o1
        // and the second to f.o2.
        const char* feeds[] = {"f.o1", "f.o2"};
        for (int i = 0; i < i_inputs.size(); ++i)
            EXPECT_TRUE(world.join(feeds[i], ("s." + i_inputs[i].toLatin1()).constData()));
        QList<pixtest::Recorder<cImg>*> recorders;
        for (const QString& out : i_outputs) {
            // The recorder is named after the output, so "img" gives "rimg" and the join runs from
            // "s.img" to "rimg.in".
            const QByteArray name = "r" + out.toLatin1();
            recorders.append(world.add<pixtest::Recorder<cImg>>("pixtest/imageRecorder", name.constData()));
            EXPECT_TRUE(world.join(("s." + out.toLatin1()).constData(), (name + ".in").constData()));
        }
        return recorders;
    }

    // Returns a reference into the station's parameter, so assigning to it sets the value. T has
    // to be the type the parameter is stored as, and station() must have been called first,
    // because added is null until then.
    template <typename T>
    T& param(const char* i_key)
    {
        return *added->getParams().getSubObject(QLatin1String(i_key))->getValuePtr<T>();
    }

    void send(const cImg& i_first, qint64 i_stamp) { feeder->send(feeder->o1, i_first, i_stamp); }
    // Both images go out with the same stamp, which makes them a pair for a station with two
    // inputs.
    void send(const cImg& i_first, const cImg& i_second, qint64 i_stamp)
    {
        feeder->send(feeder->o1, i_first, i_stamp);
        feeder->send(feeder->o2, i_second, i_stamp);
    }

    QString errors() const { return lines.errors().join('\n'); }

    // Declared ahead of the world, so it is constructed before the world and destroyed after it.
    TraceLines lines;
    pixtest::StationWorld world;
    pixtest::Feeder<cImg>* feeder = nullptr;
    cStation* added = nullptr;
};

} // namespace exchangetest
