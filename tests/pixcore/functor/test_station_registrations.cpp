// The image library's station registrations: the whole list of type names,
// which of them exist yet, what the registry makes of them, and a load
// without double registrations.

#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"
#include "pixcore/cTimeStampPatcherStation.h"

#include "stations/arithmetic/cAddConstantToImageStation.h"
#include "stations/arithmetic/cDivideImageByConstantStation.h"
#include "stations/arithmetic/cImageAbsStation.h"
#include "stations/arithmetic/cImgExpStation.h"
#include "stations/arithmetic/cImgLnStation.h"
#include "stations/arithmetic/cImgSqrStation.h"
#include "stations/arithmetic/cImgSqrtStation.h"
#include "stations/arithmetic/cInvertStation.h"
#include "stations/arithmetic/cMultiplyConstantWithImageStation.h"
#include "stations/arithmetic/cSubtractConstantFromImageStation.h"
#include "stations/arithmetic/cAddConstantToImageRGBStation.h"
#include "stations/arithmetic/cAddImagesStation.h"
#include "stations/arithmetic/cAddProductImageStation.h"
#include "stations/arithmetic/cAddSquareImageStation.h"
#include "stations/arithmetic/cDivideImagesStation.h"
#include "stations/arithmetic/cImageDifferencesStation.h"
#include "stations/arithmetic/cMultiplyConstantWithImageRGBStation.h"
#include "stations/arithmetic/cMultiplyImagesStation.h"
#include "stations/arithmetic/cSubtractConstantFromImageRGBStation.h"
#include "stations/arithmetic/cSubtractImagesStation.h"

#include "testStations.h"
#include "traceCapture.h"

#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cStation.h"

#include <QColor>
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>

using namespace pixtest;

namespace {

// Tells the registry test what to expect: a Built name must be registered and make a station, a
// Pending name must not be registered.
enum State
{
    Built,
    // Comes with the station's own issue; flip it to Built then.
    Pending
};

struct Registration
{
    const char* name;
    State state;
};

// A new row also needs the expected number of names raised in the first test below, and a Pending
// row makes that test fail, since it expects none.
const Registration kRegistrations[] = {
        // Arithmetic and logical
        {"ipp/image/arithmetic/addConstant", Built},
        {"ipp/image/arithmetic/addConstantRGB", Built},
        {"ipp/image/arithmetic/add", Built},
        {"ipp/image/logical/and", Built},
        {"ipp/image/logical/or", Built},
        {"ipp/image/logical/not", Built},
        {"ipp/image/logical/xor", Built},
        {"ipp/image/arithmetic/addProduct", Built},
        {"ipp/image/arithmetic/addSquare", Built},
        {"ipp/image/arithmetic/divideConstant", Built},
        {"ipp/image/arithmetic/divide", Built},
        {"ipp/image/arithmetic/abs", Built},
        {"ipp/image/arithmetic/difference", Built},
        {"ipp/image/arithmetic/exp", Built},
        {"ipp/image/arithmetic/ln", Built},
        {"ipp/image/arithmetic/sqr", Built},
        {"ipp/image/arithmetic/sqrt", Built},
        {"ipp/image/arithmetic/invert", Built},
        {"ipp/image/arithmetic/multiplyConstant", Built},
        {"ipp/image/arithmetic/multiplyConstantRGB", Built},
        {"ipp/image/arithmetic/multiply", Built},
        {"ipp/image/logical/shiftRight", Built},
        {"ipp/image/logical/shiftRightRGB", Built},
        {"ipp/image/logical/shiftLeft", Built},
        {"ipp/image/logical/shiftLeftRGB", Built},
        {"ipp/image/logical/orWithConstant", Built},
        {"ipp/image/logical/orWithConstantRGB", Built},
        {"ipp/image/logical/andWithConstant", Built},
        {"ipp/image/logical/andWithConstantRGB", Built},
        {"ipp/image/logical/xorWithConstant", Built},
        {"ipp/image/logical/xorWithConstantRGB", Built},
        {"ipp/image/arithmetic/subtractConstant", Built},
        {"ipp/image/arithmetic/subtractConstantRGB", Built},
        {"ipp/image/arithmetic/subtract", Built},
        // Filtering, morphology and thresholds
        {"ipp/image/filtering/maxFilter", Built},
        {"ipp/image/filtering/minFilter", Built},
        {"ipp/image/filtering/boxFilter", Built},
        {"ipp/image/filtering/hipass", Built},
        {"ipp/image/filtering/lowpass", Built},
        {"ipp/image/morphology/blackhat", Built},
        {"ipp/image/morphology/close", Built},
        {"ipp/image/morphology/dilate", Built},
        {"ipp/image/morphology/erode", Built},
        {"ipp/image/morphology/gradient", Built},
        {"ipp/image/morphology/open", Built},
        {"ipp/image/morphology/reconstructDilate", Built},
        {"ipp/image/morphology/reconstructErode", Built},
        {"ipp/image/morphology/tophat", Built},
        {"ipp/image/filtering/prewitt", Built},
        {"ipp/image/filtering/roberts", Built},
        {"ipp/image/filtering/scharr", Built},
        {"ipp/image/filtering/filter", Built},
        {"ipp/image/filtering/sobel", Built},
        {"ipp/image/thresholdCompare/thresholdAdaptiveBox", Built},
        {"ipp/image/thresholdCompare/thresholdAdaptiveGauss", Built},
        {"ipp/image/thresholdCompare/threshold", Built},
        {"ipp/image/thresholdCompare/thresholdRGB", Built},
        {"ipp/image/filtering/wiener", Built},
        {"ipp/image/filtering/wienerRGB", Built},
        {"ipp/image/thresholdCompare/compareConstant", Built},
        {"ipp/image/thresholdCompare/compareConstantRGB", Built},
        {"ipp/image/thresholdCompare/compareEqualEpsConstant", Built},
        {"ipp/image/thresholdCompare/compareEqualEps", Built},
        {"ipp/image/thresholdCompare/compare", Built},
        {"img/threshold/hysteresisThreshold", Built},
        // Colour, statistics and data exchange
        {"ipp/image/statistics/blockMinMax", Built},
        {"ipp/image/dataExchange/border", Built},
        {"ipp/image/colorConversion/CFAToRGB", Built},
        {"ipp/image/colorConversion/colorKey", Built},
        {"ipp/image/intensityTransform/colormap", Built},
        {"ipp/image/statistics/proximityMeasures/crossCorrelation", Built},
        {"ipp/image/colorConversion/demosaicAHD", Built},
        {"ipp/image/histograms/equalizeHist", Built},
        {"ipp/image/dataExchange/extractChannel", Built},
        {"ipp/image/dataExchange/extractHue", Built},
        {"ipp/image/dataExchange/extractSaturation", Built},
        {"ipp/image/statistics/countInRange", Built},
        {"ipp/image/statistics/countInRangeRGB", Built},
        {"ipp/image/dataExchange/extractValue", Built},
        {"ipp/image/statistics/findpeaks3x3", Built},
        {"img/converter", Built},
        {"ipp/image/dataExchange/copy", Built},
        {"ipp/image/statistics/normDiff", Built},
        {"ipp/image/statistics/norm", Built},
        {"ipp/image/dataExchange/transpose", Built},
        {"img/union", Built},
        {"ipp/image/statistics/integral", Built},
        {"ipp/image/intensityTransform/lut", Built},
        {"ipp/image/intensityTransform/lutRGB", Built},
        {"ipp/image/intensityTransform/lutFloat32", Built},
        {"ipp/image/statistics/maxEvery", Built},
        {"ipp/image/statistics/meanStdDev", Built},
        {"ipp/image/statistics/minEvery", Built},
        {"ipp/image/statistics/rectStdDev", Built},
        {"ipp/image/statistics/proximityMeasures/sqrDistance", Built},
        {"ipp/image/statistics/sqrIntegral", Built},
        {"img/stretch", Built},
        {"ipp/image/colorConversion/colorTwist", Built},
        {"ipp/image/colorConversion/HSVToRGB", Built},
        {"ipp/image/colorConversion/RGBToHSV", Built},
        {"ipp/image/colorConversion/RGBToCMYK", Built},
        {"ipp/image/colorConversion/YUV422ToRGB", Built},
        {"ipp/image/colorConversion/YUV422PixelToPlanar", Built},
        {"ipp/image/colorConversion/YUV422PlanarToPixel", Built},
        // Transforms and computer vision
        {"ipp/image/segmentation/boundSegments", Built},
        {"ipp/image/computerVision/canny", Built},
        {"ipp/image/computerVision/harrisCorner", Built},
        {"ipp/image/linearTransformation/dctFwd", Built},
        {"ipp/image/linearTransformation/dctInv", Built},
        {"ipp/image/linearTransformation/dftFwd", Built},
        {"ipp/image/linearTransformation/dftInv", Built},
        {"ipp/image/linearTransformation/fftFwd", Built},
        {"ipp/image/linearTransformation/fftInv", Built},
        {"ipp/image/computerVision/fastN", Built},
        {"ipp/image/computerVision/floodFill", Built},
        {"ipp/image/computerVision/floodFillRGB", Built},
        {"ipp/image/computerVision/houghLine", Built},
        {"ipp/image/computerVision/houghLineP", Built},
        {"ipp/image/geometryTransforms/mirror", Built},
        {"ipp/image/geometryTransforms/rotate", Built},
        {"ipp/image/geometryTransforms/scale", Built},
        {"ipp/image/computerVision/inpainting", Built},
        {"ipp/image/computerVision/inpaintingSample", Built},
        {"ipp/image/segmentation/labelMarkers", Built},
        {"ipp/image/computerVision/lineSuppression", Built},
        {"ipp/image/linearTransformation/magnitude", Built},
        {"ipp/image/segmentation/markSpeckles", Built},
        {"ipp/image/linearTransformation/phase", Built},
        {"ipp/image/linearTransformation/polarToCart", Built},
        {"ipp/image/geometryTransforms/remap", Built},
        {"ipp/image/geometryTransforms/remapWirl", Built},
        {"ipp/image/geometryTransforms/remapExplode", Built},
        {"ipp/image/geometryTransforms/remapEye", Built},
        {"ipp/image/segmentation/gradient", Built},
        {"ipp/image/segmentation/watershed", Built},
        {"ipp/image/wavelet/forward", Built},
        {"ipp/image/wavelet/inverse", Built},
        {"ipp/image/linearTransformation/winbartlett", Built},
        {"ipp/image/linearTransformation/winhamming", Built},
        {"ipp/image/computerVision/distanceTransformation/distanceTransform", Built},
        {"ipp/image/computerVision/distanceTransformation/fastMarching", Built},
        {"ipp/image/computerVision/gradientColorToGray", Built},
        {"ipp/image/computerVision/imageGradient", Built},
        {"ipp/image/computerVision/distanceTransformation/trueDistanceTransform", Built},
        // The library's own
        {"img/timeStampPatcher", Built},
};

// Checks the table alone, without the registry, so a typing error shows up here as a fault of the
// list and not as a missing station.
TEST(StationRegistrations, TheListNamesEveryTypeOnceAsAPath)
{
    QSet<QString> names;
    int pending = 0;
    // A root of "ipp/image" or "img", then one or more parts of letters and digits.
    // "img/converter" fits; an empty part, a trailing slash or an underscore does not.
    const QRegularExpression path(QStringLiteral("^(ipp/image|img)(/[A-Za-z0-9]+)+$"));
    for (const Registration& row : kRegistrations) {
        SCOPED_TRACE(row.name);
        const QString name = QString::fromLatin1(row.name);
        EXPECT_TRUE(path.match(name).hasMatch());
        // Asked before the insert, so a repeated name is reported under its own row. The size of
        // the set alone would show a wrong total but not the culprit.
        EXPECT_FALSE(names.contains(name));
        names.insert(name);
        if (row.state == Pending)
            ++pending;
    }
    // The set counts different names, so a duplicate cannot make up for a row that was dropped.
    EXPECT_EQ(names.size(), 145);
    EXPECT_EQ(pending, 0);
}

// Goes from the table to the registry: a row without its registration fails. A registered type
// without a row is not noticed here.
TEST(StationRegistrations, EveryBuiltTypeMakesAStationOfItsName)
{
    StationWorld world;
    int n = 0;
    for (const Registration& row : kRegistrations) {
        SCOPED_TRACE(row.name);
        const QString name = QString::fromLatin1(row.name);
        const bool registered = cStation::getRegistry().contains(name);
        // The name is looked up even for a Pending row, so a station that has arrived in the
        // meantime demands that its row be changed.
        if (row.state == Pending) {
            EXPECT_FALSE(registered) << "registered now: mark the row built";
            continue;
        }
        // Ends the whole test at the first missing type; SCOPED_TRACE names the row.
        ASSERT_TRUE(registered);
        // The stations stay together in one world, so the running number gives each node its own
        // name: s1, s2 and so on. Pending rows are skipped before the count. The array is a named
        // local so that constData() stays valid during the call.
        const QByteArray node = QByteArray("s") + QByteArray::number(++n);
        cStation* station = world.add(row.name, node.constData());
        ASSERT_NE(station, nullptr);
        // The station must report the full path it was registered under, not just exist.
        EXPECT_EQ(station->getTypename(), name);
    }
}

// The image stations' registrations: class, inputs, output, parameters
// with their defaults in order, and the kinds each image input accepts.
struct StationShape
{
    const char* path;
    // The class is a template argument and cannot be stored in a table, so the row holds a
    // function that tests for it.
    std::function<bool(cStation*)> isClass;
    // The first entry has to be an image input; the test relies on it, and the list must not be
    // empty.
    QList<QPair<QString, bool>> inputs; // name, required
    // The order counts, because the names are compared with the station's keys as a list.
    QList<QPair<QString, QVariant>> params;
    // Pairs of pixel type and channel count. The order counts here too, as the port's list is
    // compared as a whole.
    QList<QPair<cImgType::ImageTypes, unsigned>> accepted;
};

// Makes the test for one class. A station of a class derived from S passes as well, and a null
// pointer gives false.
template <typename S>
std::function<bool(cStation*)> classIs()
{
    return [](cStation* i_station) { return dynamic_cast<S*>(i_station) != nullptr; };
}

// Reads a parameter without knowing its type: the types are tried one after another and the first
// that succeeds wins. Numbers come back as double, so the table can write its defaults without
// regard to the stored type; QVariant compares numbers by value, so an int 0 in the table equals a
// double 0.0.
QVariant valueOf(const cMapObj& i_params, const QString& i_key)
{
    double d = 0;
    float f = 0;
    unsigned int u = 0;
    QColor c;
    if (i_params.getValue(d, i_key))
        return d;
    // Widening a float is exact, but the float nearest to 0.1 is not the double 0.1. The defaults
    // in the table, 0.0 and 1.0, are the same in both.
    if (i_params.getValue(f, i_key))
        return double(f);
    if (i_params.getValue(c, i_key))
        return c;
    // The last type tried, so a key that is missing or of another type fails the test here, with
    // its name. It is an EXPECT because the function has to return a value.
    EXPECT_TRUE(i_params.getValue(u, i_key)) << qPrintable(i_key);
    return double(u);
}

// Creates each station from its path and compares what it offers with the row: class, inputs,
// output, parameters and accepted image kinds. Nothing is sent or run, so the parameters read are
// those a station has when created without any text.
TEST(StationRegistrations, EachImageStationHasItsPortsParametersAndKinds)
{
    typedef QPair<QString, bool> In;
    typedef QPair<QString, QVariant> Param;
    // The channel count belongs to the kind: RGB24 goes with 3 channels, RGB32 with 4, the others
    // with 1.
    const QList<QPair<cImgType::ImageTypes, unsigned>> oneChannel = {
        {cImgType::UInt8, 1}, {cImgType::UInt16, 1}, {cImgType::SInt16, 1}, {cImgType::Float32, 1}};
    const QList<QPair<cImgType::ImageTypes, unsigned>> withRgb =
        oneChannel + QList<QPair<cImgType::ImageTypes, unsigned>>{{cImgType::RGB24, 3}, {cImgType::RGB32, 4}};
    // Not oneChannel plus RGB24: Float32 stands first here. The lists are compared in order, so
    // the two cannot be merged.
    const QList<QPair<cImgType::ImageTypes, unsigned>> functions = {
        {cImgType::Float32, 1}, {cImgType::UInt8, 1}, {cImgType::UInt16, 1}, {cImgType::SInt16, 1}, {cImgType::RGB24, 3}};
    const QList<QPair<cImgType::ImageTypes, unsigned>> powers =
        functions + QList<QPair<cImgType::ImageTypes, unsigned>>{{cImgType::RGB32, 4}};
    // The number or colour input is optional, so these stations can run on their "constant"
    // parameter alone.
    const QList<In> imageAndValue = {In("img", true), In("value", false)};
    const QList<In> twoImages = {In("img1", true), In("img2", true)};
    const QList<QPair<cImgType::ImageTypes, unsigned>> rgbOnly = {{cImgType::RGB24, 3}, {cImgType::RGB32, 4}};
    // Without SInt16, unlike oneChannel.
    const QList<QPair<cImgType::ImageTypes, unsigned>> accumulated = {
        {cImgType::UInt8, 1}, {cImgType::UInt16, 1}, {cImgType::Float32, 1}};
    // In each row "threadGroup" comes first, followed by the constants: 0.0 for adding and
    // subtracting, 1.0 for multiplying and dividing, and an invalid colour for the two RGB
    // stations that take a colour. The first two leave an image as it is, and so does the invalid
    // colour when added, since it reads as 0.
    const StationShape shapes[] = {
        {"ipp/image/arithmetic/addConstant", classIs<cAddConstantToImageStation>(), imageAndValue,
         {Param("threadGroup", 0), Param("constant", 0.0)}, oneChannel},
        {"ipp/image/arithmetic/subtractConstant", classIs<cSubtractConstantFromImageStation>(), imageAndValue,
         {Param("threadGroup", 0), Param("constant", 0.0)}, withRgb},
        {"ipp/image/arithmetic/multiplyConstant", classIs<cMultiplyConstantWithImageStation>(), imageAndValue,
         {Param("threadGroup", 0), Param("constant", 1.0)}, oneChannel},
        {"ipp/image/arithmetic/divideConstant", classIs<cDivideImageByConstantStation>(), imageAndValue,
         {Param("threadGroup", 0), Param("constant", 1.0), Param("constantRed", 1.0), Param("constantGreen", 1.0),
          Param("constantBlue", 1.0)},
         withRgb},
        {"ipp/image/arithmetic/abs", classIs<cImageAbsStation>(), {In("img", true)}, {Param("threadGroup", 0)},
         {{cImgType::SInt16, 1}, {cImgType::Float32, 1}}},
        {"ipp/image/arithmetic/exp", classIs<cImgExpStation>(), {In("img", true)}, {Param("threadGroup", 0)}, functions},
        {"ipp/image/arithmetic/ln", classIs<cImgLnStation>(), {In("img", true)}, {Param("threadGroup", 0)}, functions},
        {"ipp/image/arithmetic/sqr", classIs<cImgSqrStation>(), {In("img", true)}, {Param("threadGroup", 0)}, powers},
        {"ipp/image/arithmetic/sqrt", classIs<cImgSqrtStation>(), {In("img", true)}, {Param("threadGroup", 0)}, powers},
        {"ipp/image/arithmetic/invert", classIs<cInvertStation>(), {In("img", true)}, {Param("threadGroup", 0)},
         {{cImgType::UInt8, 1}, {cImgType::UInt16, 1}, {cImgType::RGB24, 3}, {cImgType::RGB32, 4}}},
        {"ipp/image/arithmetic/addConstantRGB", classIs<cAddConstantToImageRGBStation>(), imageAndValue,
         {Param("threadGroup", 0), Param("constant", QColor())}, rgbOnly},
        {"ipp/image/arithmetic/subtractConstantRGB", classIs<cSubtractConstantFromImageRGBStation>(), imageAndValue,
         {Param("threadGroup", 0), Param("constant", QColor())}, rgbOnly},
        {"ipp/image/arithmetic/multiplyConstantRGB", classIs<cMultiplyConstantWithImageRGBStation>(),
         {In("img", true), In("red", false), In("green", false), In("blue", false)},
         {Param("threadGroup", 0), Param("constantRed", 1.0), Param("constantGreen", 1.0), Param("constantBlue", 1.0)},
         rgbOnly},
        {"ipp/image/arithmetic/add", classIs<cAddImagesStation>(), twoImages, {Param("threadGroup", 0)}, withRgb},
        {"ipp/image/arithmetic/subtract", classIs<cSubtractImagesStation>(), twoImages, {Param("threadGroup", 0)}, withRgb},
        {"ipp/image/arithmetic/multiply", classIs<cMultiplyImagesStation>(), twoImages, {Param("threadGroup", 0)}, withRgb},
        {"ipp/image/arithmetic/divide", classIs<cDivideImagesStation>(), twoImages, {Param("threadGroup", 0)}, withRgb},
        {"ipp/image/arithmetic/difference", classIs<cImageDifferencesStation>(), twoImages, {Param("threadGroup", 0)},
         {{cImgType::UInt8, 1}, {cImgType::UInt16, 1}, {cImgType::Float32, 1}, {cImgType::RGB24, 3}}},
        {"ipp/image/arithmetic/addProduct", classIs<cAddProductImageStation>(), twoImages, {Param("threadGroup", 0)},
         accumulated},
        {"ipp/image/arithmetic/addSquare", classIs<cAddSquareImageStation>(), {In("img", true)}, {Param("threadGroup", 0)},
         accumulated},
    };
    StationWorld world;
    int n = 0;
    for (const StationShape& shape : shapes) {
        SCOPED_TRACE(shape.path);
        // The names t1, t2 and so on keep the nodes apart in the shared world.
        const QByteArray node = QByteArray("t") + QByteArray::number(++n);
        cStation* station = world.add(shape.path, node.constData());
        ASSERT_NE(station, nullptr);
        EXPECT_TRUE(shape.isClass(station));
        for (const In& input : shape.inputs) {
            cIPortBase* port = station->getInport(input.first);
            ASSERT_NE(port, nullptr) << qPrintable(input.first);
            // Whether an input is required is kept by its port group, not by the port, hence the
            // detour through the group's specification.
            EXPECT_EQ(port->getPortGroup()->getPortSpec(port).required, input.second) << qPrintable(input.first);
        }
        cOPortBase* out = station->getOutport(QStringLiteral("img"));
        // A cast from null gives null, so this one check covers a missing output as well as one of
        // another type, before out is used below.
        ASSERT_NE(dynamic_cast<cOPort<cImg>*>(out), nullptr);
        EXPECT_EQ(out->getMaxBufferCount(), 5);
        // Collects the expected names in table order while the defaults are checked one by one.
        QStringList keys;
        for (const Param& p : shape.params) {
            keys.append(p.first);
            EXPECT_EQ(valueOf(station->getParams(), p.first), p.second) << qPrintable(p.first);
        }
        // The loop above finds wrong defaults, but not a parameter the table does not know.
        // Comparing the whole list catches an extra, a missing or a reordered one.
        EXPECT_EQ(station->getParams().getKeys(), keys);
        for (const In& input : shape.inputs) {
            // Inputs for numbers and colours give null in this cast and are passed over, as they
            // have no image kinds.
            if (auto* img = dynamic_cast<cIPort<cImg>*>(station->getInport(input.first))) {
                EXPECT_EQ(img->getSupportedTypes(), shape.accepted) << qPrintable(input.first);
            }
        }
        // Since the loop passes over inputs that are not images, a main input of the wrong type
        // would slip through it; this catches that.
        EXPECT_NE(dynamic_cast<cIPort<cImg>*>(station->getInport(shape.inputs.first().first)), nullptr);
    }
}

// The patcher is a template, so a name in the registry does not yet say which instance stands
// behind it. The test pins it to images on both inputs and on the output.
TEST(StationRegistrations, TheTimeStampPatcherIsTheImageInstance)
{
    StationWorld world;
    // Has to exist before the station is added, as complaints made during creation are what the
    // last check looks for.
    orvtest::TraceCapture lines(orvtest::TraceCapture::DropHeldBack);
    cStation* station = world.add("img/timeStampPatcher", "delay");
    ASSERT_NE(station, nullptr);
    // The inner brackets are needed: without them the preprocessor would take the comma between
    // the template arguments for one between macro arguments.
    EXPECT_NE((dynamic_cast<cTimeStampPatcherStation<cImg, cImg>*>(station)), nullptr);
    ASSERT_NE(dynamic_cast<cIPort<cImg>*>(station->getInport(QStringLiteral("time"))), nullptr);
    ASSERT_NE(dynamic_cast<cIPort<cImg>*>(station->getInport(QStringLiteral("value"))), nullptr);
    // "value" names both an input and an output; the two are looked up separately.
    cOPortBase* out = station->getOutport(QStringLiteral("value"));
    ASSERT_NE(dynamic_cast<cOPort<cImg>*>(out), nullptr);
    EXPECT_EQ(out->getMaxBufferCount(), 5);
    // Two groups, each registered with no output: no complaint at creation.
    EXPECT_NE(station->getInport(QStringLiteral("time"))->getPortGroup(),
              station->getInport(QStringLiteral("value"))->getPortGroup());
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
}

// By the time a test runs, the libraries of this process are long loaded, so the load is watched
// in a second run of the same program.
TEST(StationRegistrations, LoadingTheLibraryRegistersNoNameTwice)
{
    // A fresh process sees the load itself; the lines also go to the debug stream.
    QProcess self;
    // readAll() reads the standard output, so without merging, lines written to the error stream
    // would be missing from the text.
    self.setProcessChannelMode(QProcess::MergedChannels);
    // With this option gtest prints the test names and leaves without running a test. The child
    // therefore loads the library but does not reach this test and start yet another process.
    self.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_list_tests")});
    // Also false when the program could not be started; the limit is one minute.
    ASSERT_TRUE(self.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(self.readAll());
    // Proves that the load's trace lines do arrive in the output. Without it the next check would
    // also pass on an empty text.
    EXPECT_TRUE(output.contains(QStringLiteral("Starting  pixcore ....")));
    // The failure message is cut to 2000 characters, since the output includes the list of tests.
    EXPECT_FALSE(output.contains(QStringLiteral("Double registration "))) << qPrintable(output.left(2000));
}

} // namespace
