// Marker labelling, speckles and segment bounds: constants saturated into
// the image's type, unknown norms as L1, the copying forms, and the
// stations' ports, parameters, counts and stamps; the segmentation
// stations' registrations, ports and parameters with them.

#include "pixcore/cBoundSegmentsFunctor.h"
#include "pixcore/cLabelMarkersFunctor.h"
#include "pixcore/blobMarkingFunctor.h"

#include "stations/regions/cBoundSegmentsFunctorStation.h"
#include "stations/regions/cLabelMarkersFunctorStation.h"
#include "stations/regions/blobMarkingStation.h"
#include "stations/regions/cSegmentGradientFunctorStation.h"
#include "stations/regions/cSegmentWatershedFunctorStation.h"

#include "regionWorld.h"

using namespace filtertest;
using namespace regiontest;

namespace {

// Two blobs touching only at a corner: one component for Inf, two for L1.
cImg corners(cImgType::ImageTypes i_type)
{
    // The blobs are 2 by 2 squares, one at (0, 0) and one at (2, 2). They meet only where (1, 1)
    // and (2, 2) are diagonal neighbours.
    return makeImage(i_type, 6, 4, [](int x, int y, int) { return (x < 2 && y < 2) || (x >= 2 && x < 4 && y >= 2) ? 9.0 : 0.0; });
}

TEST(LabelMarkersFunctor, NormsAndTheirUnknownKeyOnBothTypesAndTheCopy)
{
    struct Case
    {
        const char* norm;
        int count;
    };
    for (cImgType::ImageTypes type : {cImgType::UInt8, cImgType::UInt16})
        for (Case c : {Case{"Inf", 1}, Case{"L1", 2}, Case{"Manhattan", 2}}) {
            SCOPED_TRACE(c.norm);
            cLabelMarkersFunctor f;
            f.norm = QLatin1String(c.norm);
            const cImg source = corners(type);
            // The start value of -1 is no possible count, so a functor that never writes the count
            // would be noticed.
            int count = -1;
            const cImg out = f(source, &count);
            EXPECT_EQ(count, c.count);
            EXPECT_EQ(at(out, 0, 0), 1.0);
            // Labels are handed out upwards from 1, so the second blob carries the last label: 2
            // when the blobs are separate, 1 when they are joined. In both cases that equals the
            // count.
            EXPECT_EQ(at(out, 3, 3), double(c.count));
            EXPECT_EQ(at(out, 5, 0), 0.0);
            EXPECT_EQ(at(source, 0, 0), 9.0);
            EXPECT_EQ(out.getImgType()->getTypeId(), type);
        }
    cLabelMarkersFunctor f;
    // The largest value of the type is refused as a label: 255 fails on UInt8 but passes on UInt16
    // below, where it is far from the top. The station's default of 254 is the highest that works
    // for both.
    f.maxLabel = 255;
    int count = 0;
    EXPECT_EQ(messageOf([&] { f(corners(cImgType::UInt8), &count); }),
              "cLabelMarkersFunctor::operator (): ippStsBadArgErr: Incorrect argument or argument value");
    f.maxLabel = 255;
    EXPECT_NO_THROW(f(corners(cImgType::UInt16), &count));
    // maxLabel is still the 255 that was just accepted, so the refusal comes from the minimum.
    // Zero marks the background and cannot serve as a label.
    f.minLabel = 0;
    EXPECT_EQ(messageOf([&] { f(corners(cImgType::UInt16), &count); }),
              "cLabelMarkersFunctor::operator (): ippStsBadArgErr: Incorrect argument or argument value");
}

TEST(MarkSpecklesFunctor, ConstantsAreSaturatedIntoEachType)
{
    // A single 5 in zeros: a speckle of one pixel.
    struct Case
    {
        cImgType::ImageTypes type;
        float speckleVal;
        double written;
    };
    // Values are clamped to the type and cut towards zero: 300.7 becomes 255 on UInt8 and 300 on
    // UInt16, where rounding would give 301, and -2.5 becomes -2 on SInt16. Float32 keeps -2.5,
    // and -1 on UInt8 becomes 0.
    const Case cases[] = {
        {cImgType::UInt8, 300.7f, 255.0}, {cImgType::UInt16, 300.7f, 300.0}, {cImgType::SInt16, -2.5f, -2.0},
        {cImgType::Float32, -2.5f, -2.5}, {cImgType::UInt8, -1.0f, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.type)) + " " + std::to_string(c.speckleVal));
        cMarkSpecklesFunctor f;
        f.speckleVal = c.speckleVal;
        // With a limit of one pixel the lone 5 counts as a speckle, while the 24 zeros around it
        // form a blob far too large to be marked.
        f.maxSpeckleSize = 1;
        const cImg source = makeImage(c.type, 5, 5, [](int x, int y, int) { return x == 2 && y == 2 ? 5.0 : 0.0; });
        const cImg out = f(source);
        EXPECT_EQ(at(out, 2, 2), c.written);
        EXPECT_EQ(at(source, 2, 2), 5.0);
    }
    // maxPixelDiff 258 is 255 on UInt8: a ramp of steps up to 255 is one blob.
    cMarkSpecklesFunctor f;
    f.speckleVal = 1;
    // The limit includes its own value, so a blob of exactly two pixels is still marked.
    f.maxSpeckleSize = 2;
    f.maxPixelDiff = 258;
    const cImg pair = makeImage(cImgType::UInt8, 2, 1, [](int x, int, int) { return x == 0 ? 0.0 : 255.0; });
    const cImg out = f(pair);
    EXPECT_EQ(at(out, 0, 0), 1.0);
    EXPECT_EQ(at(out, 1, 0), 1.0);
    // A later smaller image reuses the buffer.
    EXPECT_NO_THROW(f(flat(cImgType::UInt8, 1, 1, 3)));
}

TEST(BoundSegmentsFunctor, BoundsAreOnePixelOnTheLargerLabelAndValuesSaturate)
{
    const auto labels = [](cImgType::ImageTypes i_type) {
        // The labels meet between x = 3 and x = 4. The bound goes on the side of the larger label,
        // so column 4 is rewritten and column 3 keeps its 1.
        return makeImage(i_type, 8, 3, [](int x, int, int) { return x < 4 ? 1.0 : 2.0; });
    };
    struct Case
    {
        cImgType::ImageTypes type;
        const char* norm;
        double written;
    };
    // The straight edge gives the same bound under both norms and under an unknown key, so these
    // cases differ only in how the value is stored.
    for (Case c : {Case{cImgType::UInt8, "NormInf", 255.0}, Case{cImgType::UInt16, "NormL1", 256.0},
                   Case{cImgType::UInt8, "Other", 255.0}}) {
        cBoundSegmentsFunctor f;
        // 256 is one more than UInt8 can hold. It must be written as 255 there and not wrap to 0,
        // while UInt16 stores it unchanged.
        f.value = 256;
        f.norm = QLatin1String(c.norm);
        const cImg source = labels(c.type);
        const cImg out = f(source);
        // Every pixel is compared, so a bound two pixels thick or one on the wrong side would
        // show.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(at(out, x, y), x == 4 ? c.written : (x < 4 ? 1.0 : 2.0)) << x << "," << y;
        EXPECT_EQ(at(source, 4, 0), 2.0);
    }
    // Only the diagonal neighbour is smaller: a bound for Inf, none for an unknown key (L1).
    const cImg diagonal = makeImage(cImgType::UInt8, 2, 2, [](int x, int y, int) { return x == 0 && y == 0 ? 1.0 : (x == 1 && y == 1 ? 5.0 : 9.0); });
    // Both functors keep their default value, and inf keeps its default norm as well, so the 255
    // expected below is that default.
    cBoundSegmentsFunctor inf, l1;
    l1.norm = QStringLiteral("Diamond");
    // The pixel at (1, 1) holds 5. Its side neighbours are both 9, which is larger, and only the
    // diagonal one, 1, is smaller. Inf looks at the diagonal and writes the bound; the unknown key
    // does not and leaves 5.
    EXPECT_EQ(at(inf(diagonal), 1, 1), 255.0);
    EXPECT_EQ(at(l1(diagonal), 1, 1), 5.0);
}

class SegmentHelperStations : public RegionWorld
{
};

TEST_F(SegmentHelperStations, RegistrationsPortsAndParameters)
{
    const Param thread = {"threadGroup", "uint32", "0U", {}};
    // The last two members have defaults, so rows for stations with a single img input and an img
    // output can leave them out.
    struct Shape
    {
        const char* path;
        std::function<bool(cStation*)> isClass;
        Kinds accepted;
        QList<Param> params;
        // Every input accepts the same kinds.
        QStringList inputs = {QStringLiteral("img")};
        const char* output = "img";
    };
    // The first three stations work on one image. Watershed and gradient take an image and a
    // marker and give their result on the marker output, so those rows name their ports.
    const Shape table[] = {
        {"ipp/image/segmentation/labelMarkers",
         classIs<cLabelMarkersFunctorStation>(),
         {{cImgType::UInt8, 1}, {cImgType::UInt16, 1}},
         {thread, {"norm", "QString", "Inf", {"Inf", "L1"}}, {"minLabel", "uint32", "1U", {}}, {"maxLabel", "uint32", "254U", {}}}},
        {"ipp/image/segmentation/markSpeckles",
         classIs<cMarkSpecklesFunctorStation>(),
         {{cImgType::UInt8, 1}, {cImgType::UInt16, 1}, {cImgType::SInt16, 1}, {cImgType::Float32, 1}},
         {thread, {"speckleVal", "float32", "0.00000f", {}}, {"maxSpeckleSize", "sint32", "10", {}},
          {"maxPixelDiff", "sint32", "0", {}}}},
        {"ipp/image/segmentation/boundSegments",
         classIs<cBoundSegmentsFunctorStation>(),
         {{cImgType::UInt8, 1}, {cImgType::UInt16, 1}},
         {thread, {"norm", "QString", "NormInf", {"NormInf", "NormL1"}}, {"value", "uint16", "255U", {}}}},
        {"ipp/image/segmentation/watershed",
         classIs<cSegmentWatershedFunctorStation>(),
         {{cImgType::UInt8, 1}},
         {thread, {"norm", "QString", "Inf", {"Inf", "L1", "L2", "FM"}},
          {"connectivity", "QString", "No", {"No", "Connectivity4", "Connectivity8"}},
          {"mode", "QString", "Queue", {"Queue", "Distance"}}},
         {QStringLiteral("img"), QStringLiteral("marker")},
         "marker"},
        {"ipp/image/segmentation/gradient",
         classIs<cSegmentGradientFunctorStation>(),
         {{cImgType::UInt8, 1}, {cImgType::RGB24, 3}},
         {thread, {"norm", "QString", "Inf", {"Inf", "L1", "L2"}},
          {"connectivity", "QString", "No", {"No", "Connectivity4", "Connectivity8"}}},
         {QStringLiteral("img"), QStringLiteral("marker")},
         "marker"},
    };
    int n = 0;
    for (const Shape& s : table) {
        SCOPED_TRACE(s.path);
        // The names t1 to t5 come from the counter, which keeps the stations apart in one world.
        cStation* station = world.add(s.path, QByteArray("t").append(QByteArray::number(++n)).constData());
        ASSERT_NE(station, nullptr);
        EXPECT_TRUE(s.isClass(station));
        for (const QString& input : s.inputs) {
            auto* img = dynamic_cast<cIPort<cImg>*>(station->getInport(input));
            ASSERT_NE(img, nullptr) << input.toStdString();
            // Both inputs of the two-input stations are required, unlike the mask of the
            // inpainting station, which is optional.
            EXPECT_TRUE(isRequired(img));
            EXPECT_EQ(img->getSupportedTypes(), s.accepted);
        }
        auto* out = dynamic_cast<cOPort<cImg>*>(station->getOutport(QLatin1String(s.output)));
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->getMaxBufferCount(), 5);
        expectParams(station, s.params);
    }
    // The count output exists on the label station alone, so it is checked outside the table. It
    // carries an int and has room for 50000 values, against 5 for the image outputs.
    cStation* labels = world.add("ipp/image/segmentation/labelMarkers", "l");
    auto* count = dynamic_cast<cOPort<int>*>(labels->getOutport(QStringLiteral("numLabels")));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getMaxBufferCount(), 50000);
}

TEST_F(SegmentHelperStations, LabelsAndTheirCountShareTheStampAndTheCountGoesAlone)
{
    // The recorder for int values must be registered before record can create one by this name.
    registerOnce<Recorder<int>>("pixtest/intRecorder");
    station("ipp/image/segmentation/labelMarkers", {"img"});
    // At first only the count output is joined. The run below shows that the station delivers the
    // count even though nobody takes the image.
    Recorder<int>* count = record<int>("numLabels", "pixtest/intRecorder");
    param<QString>("norm") = QStringLiteral("L1");
    cImg image = corners(cImgType::UInt8);
    image.setName(QStringLiteral("blobs"));
    feeder->send(feeder->o1, image, 6);
    world.run();
    ASSERT_EQ(count->items().size(), 1);
    // Under L1 the two squares that touch at a corner are counted separately; the default Inf
    // would give 1.
    EXPECT_EQ(count->items()[0].value, 2);
    EXPECT_EQ(count->items()[0].stamp, 6);

    // The image recorder is joined after the first run, so it sees stamp 7 only, while the count
    // recorder goes on and ends with two items.
    Recorder<cImg>* img = record("img");
    feeder->send(feeder->o1, image, 7);
    world.run();
    ASSERT_EQ(img->items().size(), 1);
    EXPECT_EQ(img->items()[0].stamp, 7);
    EXPECT_EQ(img->items()[0].value.getName(), QStringLiteral("blobs"));
    // (3, 3) lies in the second square and carries label 2, in line with the count sent under the
    // same stamp.
    EXPECT_EQ(at(img->items()[0].value, 3, 3), 2.0);
    ASSERT_EQ(count->items().size(), 2);
    EXPECT_EQ(count->items()[1].stamp, 7);
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
}

TEST_F(SegmentHelperStations, SpecklesAndBoundsKeepNameAndStamp)
{
    world.add("ipp/image/segmentation/markSpeckles", "m");
    world.add("ipp/image/segmentation/boundSegments", "b");
    auto* speckles = world.add<Recorder<cImg>>("pixtest/imageRecorder", "rm");
    auto* bounds = world.add<Recorder<cImg>>("pixtest/imageRecorder", "rb");
    // One feeder output serves both stations, so they receive the same image under the same stamp.
    // The helper used elsewhere sets up a single station, which is why the joins are written out
    // here.
    ASSERT_TRUE(world.join("f.o1", "m.img"));
    ASSERT_TRUE(world.join("f.o1", "b.img"));
    ASSERT_TRUE(world.join("m.img", "rm.in"));
    ASSERT_TRUE(world.join("b.img", "rb.in"));
    cImg image = corners(cImgType::UInt16);
    image.setName(QStringLiteral("n"));
    feeder->send(feeder->o1, image, 12);
    world.run();
    for (Recorder<cImg>* out : {speckles, bounds}) {
        ASSERT_EQ(out->items().size(), 1);
        EXPECT_EQ(out->items()[0].stamp, 12);
        EXPECT_EQ(out->items()[0].value.getName(), QStringLiteral("n"));
    }
    // Both functors are left at their defaults and so are the stations, so the comparison also
    // ties the two sets of defaults together.
    cMarkSpecklesFunctor m;
    cBoundSegmentsFunctor b;
    // The cast selects the const overload, which returns a copy. The image is not const, and it
    // has to stay unchanged for the second functor on the next line.
    EXPECT_TRUE(equalPixels(speckles->items()[0].value, m(static_cast<const cImg&>(image))));
    EXPECT_TRUE(equalPixels(bounds->items()[0].value, b(static_cast<const cImg&>(image))));
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
}

} // namespace
