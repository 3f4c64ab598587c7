// The colour map and demosaicing stations as graphs make them: class,
// inputs with their required flags, the output's pool, parameters with
// their defaults and choices, and the kinds the image input takes.
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include "stations/bayer/cCFAToRGBStation.h"
#include "stations/bayer/cDemosaicAHDStation.h"
#include "stations/colourmap/cColormapFunctorStation.h"

#include "functor/stationParams.h"
#include "functor/testStations.h"

#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cStation.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pixtest;

namespace {

// Makes each station by its registered path and compares it with a row of a table. A Shape holds
// what a row expects, and the loop goes from the class to the inputs, the image ports and finally
// the parameters. Null checks come before the uses that depend on them.
typedef QList<QPair<cImgType::ImageTypes, unsigned>> Kinds;

struct Shape
{
    const char* path;
    // The class differs from row to row, so the check is stored as a function and not as a type.
    std::function<bool(cStation*)> isClass;
    QList<QPair<QString, bool>> inputs; // name, required
    QList<Param> params;
    // Pairs of pixel type and channel count; an empty list expects an input that names no kinds.
    Kinds accepted;
};

// dynamic_cast also succeeds for classes derived from S, so this asks for S or something built on
// it.
template <typename S>
std::function<bool(cStation*)> classIs()
{
    return [](cStation* i_station) { return dynamic_cast<S*>(i_station) != nullptr; };
}

TEST(ColourMapAndBayerStations, RegistrationsPortsParametersAndKinds)
{
    // Name, type, default and choices, all as text; an empty list of choices expects none. This
    // one is shared by the three stations.
    const Param thread = {"threadGroup", "uint32", "0U", {}};
    const QStringList maps = {"ColormapAutumn", "ColormapBone",   "ColormapJet",    "ColormapWinter", "ColormapRainbow",
                              "ColormapOcean",  "ColormapSummer", "ColormapSpring", "ColormapCool",   "ColormapHsv",
                              "ColormapPink",   "ColormapHot",    "ColormapRGB"};
    const QStringList patterns = {"BGGR", "RGGB", "GBRG", "GRBG"};
    const Param pattern = {"pattern", "QString", "BGGR", patterns};
    const Param usedBits = {"uint16UsedBits", "uint32", "16U", {}};
    const Kinds raw = {{cImgType::UInt8, 1}, {cImgType::UInt16, 1}};
    // The first two stations name one-channel UInt8 and UInt16 on their input. The last names
    // nothing there, so its functor has to do the refusing.
    const Shape table[] = {
        {"ipp/image/intensityTransform/colormap",
         classIs<cColormapFunctorStation>(),
         {{"img", true}, {"usedColors", false}},
         {thread,
          {"colormap", "QString", "ColormapAutumn", maps},
          {"baseColor1", "QColor", "0, 0, 0, 255", {}},
          {"baseColor2", "QColor", "0, 0, 255, 255", {}},
          {"usedColors", "uint32", "256U", {}},
          {"numThreads", "sint32", "-1", {}}},
         raw},
        {"ipp/image/colorConversion/CFAToRGB", classIs<cCFAToRGBStation>(), {{"img", true}}, {thread, pattern, usedBits}, raw},
        {"ipp/image/colorConversion/demosaicAHD",
         classIs<cDemosaicAHDStation>(),
         {{"img", true}},
         {thread, pattern, {"numThreads", "uint32", "1U", {}}, usedBits},
         {}},
    };
    StationWorld world;
    int n = 0;
    for (const Shape& s : table) {
        SCOPED_TRACE(s.path);
        // All stations live in one world, so the counter gives each a name of its own: s1, s2, s3.
        const QByteArray node = QByteArray("s") + QByteArray::number(++n);
        cStation* station = world.add(s.path, node.constData());
        ASSERT_NE(station, nullptr);
        EXPECT_TRUE(s.isClass(station));
        for (const auto& input : s.inputs) {
            SCOPED_TRACE(input.first.toStdString());
            cIPortBase* port = station->getInport(input.first);
            ASSERT_NE(port, nullptr);
            // Whether an input is required is kept by its port group, not by the port.
            EXPECT_EQ(port->getPortGroup()->getPortSpec(port).required, input.second);
            // The input carries int although the parameter of the same name is uint32, so a
            // negative count can arrive on it.
            if (input.first == QLatin1String("usedColors")) {
                EXPECT_NE(dynamic_cast<cIPort<int>*>(port), nullptr);
            }
        }
        auto* img = dynamic_cast<cIPort<cImg>*>(station->getInport(QStringLiteral("img")));
        ASSERT_NE(img, nullptr);
        // Lists compare equal only with the same entries in the same order.
        EXPECT_EQ(img->getSupportedTypes(), s.accepted);
        cOPortBase* out = station->getOutport(QStringLiteral("img"));
        // Input and output are both called "img" and are told apart by the getter. The cast of a
        // null port is null, so this guards the next line as well.
        ASSERT_NE(dynamic_cast<cOPort<cImg>*>(out), nullptr);
        EXPECT_EQ(out->getMaxBufferCount(), 5);
        expectParams(station, s.params);
    }
}

} // namespace
