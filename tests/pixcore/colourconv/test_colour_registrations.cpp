// The eight colour stations' registrations in one table: class, inputs
// (required or not, the kinds an image input accepts, or a matrix input),
// image outputs with their limit, parameters in order with their defaults.
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"
#include "stations/colour/cColorKeyStation.h"
#include "stations/colour/cColorTwistStation.h"
#include "stations/colour/cConvertHSVToRGBStation.h"
#include "stations/colour/cConvertRGBToCMKYStation.h"
#include "stations/colour/cConvertRGBToHSVStation.h"
#include "stations/colour/cConvertYUVToRGBStation.h"
#include "stations/colour/cYUV422PixelToPlanarStation.h"
#include "stations/colour/cYUV422PlanarToPixelStation.h"

#include "functor/stationParams.h"
#include "functor/testStations.h"

#include "basecore/cMapObj.h"
#include "basecore/cMatrix.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cStation.h"

#include <QColor>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Kinds = QList<QPair<cImgType::ImageTypes, unsigned>>;
using pixtest::Param;
using pixtest::StationWorld;

// One table describes the eight colour stations, and a single test adds each of them to a station
// world by its path and compares it with its row. The class comes first, then the inputs through
// expectInput, the outputs, the parameters and finally any typed check of the defaults. Ports are
// looked up by name and then counted, so a missing port and an extra one both fail.
struct In
{
    const char* name;
    bool required;
    Kinds accepted; // of an image input; empty: any
    // When set, expectInput stops after the port's type and leaves accepted unread.
    bool matrix = false;
};

struct Row
{
    const char* path;
    // A std::function lets rows for unrelated station classes share one type.
    std::function<bool(cStation*)> isClass;
    QList<In> inputs;
    QList<const char*> outputs;
    QList<Param> params;
    // Typed checks of defaults beyond their text.
    std::function<void(const cMapObj&)> defaults;
};

// Builds the class check of a row: the cast yields null when the station is not an S or derived
// from it.
template <typename S>
std::function<bool(cStation*)> classIs()
{
    return [](cStation* i_station) { return dynamic_cast<S*>(i_station) != nullptr; };
}

// The ASSERT lines here leave only this helper, so after a missing port the test goes on with the
// station's next input.
void expectInput(cStation* i_station, const In& i_in)
{
    SCOPED_TRACE(i_in.name);
    cIPortBase* port = i_station->getInport(QLatin1String(i_in.name));
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->getPortGroup()->getPortSpec(port).required, i_in.required);
    if (i_in.matrix) {
        EXPECT_NE(dynamic_cast<cIPort<cMatrix<float>>*>(port), nullptr);
        return;
    }
    auto* image = dynamic_cast<cIPort<cImg>*>(port);
    ASSERT_NE(image, nullptr);
    // List equality includes the order, so a station that lists RGB32 before RGB24 fails too.
    EXPECT_EQ(image->getSupportedTypes(), i_in.accepted);
}

TEST(ColourStationRegistrations, EachPathHasItsClassPortsParametersAndKinds)
{
    const Kinds rgb = {{cImgType::RGB24, 3}, {cImgType::RGB32, 4}};
    const Kinds keyed = {{cImgType::UInt8, 1}, {cImgType::UInt16, 1}, {cImgType::RGB24, 3}, {cImgType::RGB32, 4}};
    const Param group{"threadGroup", "uint32", "0U", {}};
    const Param threads{"numThreads", "sint32", "1", {}};
    // An empty list of kinds is itself compared: that input must report no supported types at all.
    // An empty last field means the texts of the parameters are enough.
    const Row rows[] = {
        {"ipp/image/colorConversion/RGBToHSV", classIs<cConvertRGBToHSVStation>(), {{"img", true, rgb}}, {"img"}, {group, threads}, {}},
        {"ipp/image/colorConversion/HSVToRGB", classIs<cConvertHSVToRGBStation>(), {{"img", true, rgb}}, {"img"}, {group, threads}, {}},
        {"ipp/image/colorConversion/RGBToCMYK", classIs<cConvertRGBToCMKYStation>(), {{"img", true, rgb}}, {"img"}, {group, threads}, {}},
        {"ipp/image/colorConversion/YUV422ToRGB", classIs<cConvertYUVToRGBStation>(), {{"img", true, {{cImgType::UInt8, 1}}}},
         {"img"}, {group}, {}},
        {"ipp/image/colorConversion/YUV422PixelToPlanar", classIs<cYUV422PixelToPlanarStation>(), {{"img", true, {}}},
         {"Y", "U", "V"}, {group}, {}},
        {"ipp/image/colorConversion/YUV422PlanarToPixel", classIs<cYUV422PlanarToPixelStation>(),
         {{"Y", true, {}}, {"U", true, {}}, {"V", true, {}}}, {"YUV422"}, {group}, {}},
        {"ipp/image/colorConversion/colorKey", classIs<cColorKeyStation>(), {{"img1", true, keyed}, {"img2", true, keyed}}, {"img"},
         {group, {"colorKeyRGB", "QColor", "0, 0, 0, 255", {}}, {"colorKeyGray", "uint32", "0U", {}}},
         [](const cMapObj& i_params) {
             QColor key;
             // Starts at 1 so that a getValue which leaves it untouched can't pass for the default
             // 0.
             unsigned gray = 1;
             EXPECT_TRUE(i_params.getValue(key, QStringLiteral("colorKeyRGB")));
             EXPECT_EQ(key, QColor(Qt::black));
             EXPECT_TRUE(i_params.getValue(gray, QStringLiteral("colorKeyGray")));
             EXPECT_EQ(gray, 0u);
         }},
        {"ipp/image/colorConversion/colorTwist", classIs<cColorTwistStation>(), {{"img", true, rgb}, {"twist", false, {}, true}},
         {"img"}, {group, {"twist", "cFltMatrix", "3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0", {}}},
         [](const cMapObj& i_params) {
             const cMatrix<float>* twist = i_params.getSubObject(QStringLiteral("twist"))->getValuePtr<cMatrix<float>>();
             // ASSERT needs a function that returns void, which is why defaults has that
             // signature. It guards the dereference below.
             ASSERT_NE(twist, nullptr);
             // The text in the table says the same: 3 rows, 4 columns, then twelve zeros.
             EXPECT_TRUE(*twist == cMatrix<float>(3, 4, nullptr));
         }},
    };
    StationWorld world;
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // The counter gives each station in the shared world its own name: s1, s2 and so on.
        cStation* station = world.add(row.path, (QByteArray("s") + QByteArray::number(++n)).constData());
        // In the test body a failed ASSERT ends the whole test, so the rows after a station that
        // can't be created are not checked.
        ASSERT_NE(station, nullptr);
        EXPECT_TRUE(row.isClass(station));
        EXPECT_EQ(station->getTypename(), QLatin1String(row.path));
        for (const In& in : row.inputs)
            expectInput(station, in);
        // The lookups above find missing inputs; the count finds ones the row doesn't list.
        EXPECT_EQ(station->getNumInports(), row.inputs.size());
        for (const char* name : row.outputs) {
            SCOPED_TRACE(name);
            cOPortBase* out = station->getOutport(QLatin1String(name));
            // A cast of null is null, so this catches both an absent output and one of another
            // type.
            ASSERT_NE(dynamic_cast<cOPort<cImg>*>(out), nullptr);
            EXPECT_EQ(out->getMaxBufferCount(), 5);
        }
        EXPECT_EQ(station->getNumOutports(), row.outputs.size());
        pixtest::expectParams(station, row.params);
        // Calling an empty std::function throws, so rows without typed checks are skipped.
        if (row.defaults)
            row.defaults(station->getParams());
    }
}

} // namespace
