// Harris and FAST-N corners: the functors against OpenCV and the kit, their
// keys, words and texts, and the two stations' ports, mapping, lists and
// what each sends to whom.
#include "regionWorld.h"

#include "pixcore/cCornerHarrisFunctor.h"
#include "pixcore/cFastNFunctor.h"
#include "stations/features/cFastNStation.h"
#include "stations/features/cHarrisCornerStation.h"

#include "basecore/c2DPoint.h"
#include "basecore/cRange.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QBuffer>
#include <QDataStream>
#include <QTextStream>
#include <QVector>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

// In the allocation tests.
long allocatorCallsOf(const std::function<void()>& i_work);

namespace {

using namespace regiontest;
using namespace filtertest;

// The value types of the two "corners" outputs: the Harris station sends plain points, the FAST-N
// station full records with type, orientation, angle and score.
typedef QVector<c2DPoint<int>> Points;
typedef QVector<cFastNFunctor::CornerFastN> Corners;

// Dark squares on a light field: corners of both kinds, flat elsewhere.
cImg squares(cImgType::ImageTypes i_type, int i_w = 40, int i_h = 30)
{
    // The pixel function ignores the channel, so each channel of an RGB image gets the same value.
    return makeImage(i_type, i_w, i_h, [](int x, int y, int) {
        // The bounds are half open: this square covers x 8 to 17 and y 6 to 15, the other x 24 to
        // 32 and y 14 to 23. At the default 40 by 30 both keep at least 6 pixels from the edge.
        const bool a = x >= 8 && x < 18 && y >= 6 && y < 16;
        const bool b = x >= 24 && x < 33 && y >= 14 && y < 24;
        return a || b ? 30.0 : 200.0;
    });
}

// Wraps the image's memory without copying it, so the image must outlive the result. Everything
// but Float32 is read as 8 bits with one channel, so callers pass one-channel UInt8 or Float32
// images only.
cv::Mat matOf(const cImg& i_image)
{
    const int type = i_image.getImgType()->getTypeId() == cImgType::Float32 ? CV_32F : CV_8U;
    // OpenCV takes a pointer to non-const data, hence the cast; the callers use the matrix as a
    // source only. The pitch is passed because rows may be longer than their pixels.
    return cv::Mat(int(i_image.getHeight()), int(i_image.getWidth()), type,
                   const_cast<void*>(static_cast<const void*>(i_image.getConstLine<unsigned char>(0))), i_image.getYPitch());
}

// Compares pixel by pixel with OpenCV's response. The ASSERT macros leave just this helper, so a
// calling loop goes on with its next case.
void expectNearOpenCv(const cImg& i_response, const cImg& i_source, int i_aperture, int i_block, int i_border)
{
    cv::Mat expected;
    // The factor 0.04 is fixed here, so a functor compared by this helper must keep its k at that
    // value.
    cv::cornerHarris(matOf(i_source), expected, i_block, i_aperture, 0.04, i_border);
    double largest = 0;
    // The tolerance scales with the largest magnitude, negative responses included: a peak of 2.0
    // allows a difference of 2e-6.
    cv::minMaxLoc(cv::abs(expected), nullptr, &largest);
    // A response of zeros would bring the tolerance to 0 and prove nothing about corners.
    ASSERT_GT(largest, 0.0);
    ASSERT_EQ(i_response.getImgType()->getTypeId(), cImgType::Float32);
    for (int y = 0; y < expected.rows; ++y)
        for (int x = 0; x < expected.cols; ++x)
            ASSERT_NEAR(at(i_response, x, y), expected.at<float>(y, x), largest * 1e-6) << x << "," << y;
}

TEST(CornerHarrisFunctor, KeysReachTheKitAndUnknownOnesActAsTheDefaults)
{
    // The three words given to the functor, and the aperture and border with which OpenCV must
    // give the same response.
    struct Case
    {
        const char* filter;
        const char* mask;
        const char* border;
        int aperture;
        int cvBorder;
    };
    // An aperture of -1 is OpenCV's way to ask for the Scharr kernel. The last row has three
    // unknown words and expects what Sobel, a 3x3 mask and the constant border give.
    const Case cases[] = {
        {"Sobel", "MaskSize3x3", "BorderConst", 3, cv::BORDER_CONSTANT},
        {"Sobel", "MaskSize5x5", "BorderRepl", 5, cv::BORDER_REPLICATE},
        {"Scharr", "MaskSize3x3", "BorderRepl", -1, cv::BORDER_REPLICATE},
        {"Laplace", "Mask7", "BorderWrap", 3, cv::BORDER_CONSTANT},
    };
    for (cImgType::ImageTypes type : {cImgType::UInt8, cImgType::Float32}) {
        const cImg source = squares(type);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.filter << " " << c.mask << " " << c.border << " type " << type);
            cipp::cCornerHarrisFunctor f;
            f.filterType = QLatin1String(c.filter);
            f.maskSize = QLatin1String(c.mask);
            f.borderType = QLatin1String(c.border);
            // The block size 3 goes with the functor's window, which no case changes.
            expectNearOpenCv(f(source), source, c.aperture, 3, c.cvBorder);
        }
    }
}

TEST(CornerHarrisFunctor, RefusalsCarryTheirTexts)
{
    // The functor's own refusals start with this prefix; those passed on from the library's status
    // check do not.
    const QString where = QStringLiteral("cipp::cCornerHarrisFunctor::operator (): ");
    // Scharr works with the 3x3 mask in the test above; it is the pairing with 5x5 that is
    // refused.
    cipp::cCornerHarrisFunctor scharr5;
    scharr5.filterType = QStringLiteral("Scharr");
    scharr5.maskSize = QStringLiteral("MaskSize5x5");
    cipp::cCornerHarrisFunctor noWindow;
    noWindow.avgWndSize = 0;
    cipp::cCornerHarrisFunctor plain;
    const cImg bytes = squares(cImgType::UInt8);
    EXPECT_EQ(messageOf([&] { scharr5(bytes); }), "checkIPPStatus: ippStsMaskSizeErr: Invalid mask size");
    EXPECT_EQ(messageOf([&] { noWindow(bytes); }), "checkIPPStatus: ippStsSizeErr: Incorrect size or length argument");
    EXPECT_EQ(messageOf([&] { plain(squares(cImgType::RGB24)); }),
              (where + QStringLiteral("Unsupported image format (RGB24) or channel count (3).")).toStdString());
    EXPECT_EQ(messageOf([&] { plain(cImg()); }), (where + QStringLiteral("Invalid image.")).toStdString());
}

TEST(CornerHarrisFunctor, CopiesKeepTheParameters)
{
    cipp::cCornerHarrisFunctor f;
    // Both values differ from the defaults 3 and 0.04, so a copy that lost them would compute with
    // other parameters.
    f.avgWndSize = 5;
    f.k = 0.06;
    const cImg source = squares(cImgType::UInt8);
    const cImg first = f(source);
    // The source of the copy has already run once, so a used functor is copied here and not a
    // fresh one.
    cipp::cCornerHarrisFunctor copy(f);
    cipp::cCornerHarrisFunctor assigned;
    assigned = f;
    // From here on "copy" is moved from and no longer called; its parameters are checked through
    // "moved".
    cipp::cCornerHarrisFunctor moved(std::move(copy));
    EXPECT_TRUE(equalPixels(assigned(source), first));
    EXPECT_TRUE(equalPixels(moved(source), first));
}

TEST(FastNFunctor, OptionWordsAndTheCornerText)
{
    struct Case
    {
        bool orientation, scoreMode0, nms;
        int word;
    };
    // With every option off the word is 0x04. Orientation adds 0x01, nms 0x02 and scoreMode0 0x20,
    // so all three give 0x27.
    const Case cases[] = {{false, false, false, 0x04}, {true, false, false, 0x05}, {false, false, true, 0x06},
                          {false, true, false, 0x24}, {true, true, true, 0x27}};
    for (const Case& c : cases) {
        cFastNFunctor f;
        f.orientation = c.orientation;
        f.scoreMode0 = c.scoreMode0;
        f.nms = c.nms;
        EXPECT_EQ(f.optionWord(), c.word);
    }
    // The orientation is not set below, yet the text shows it as 0: a new record starts with that
    // value.
    cFastNFunctor::CornerFastN corner;
    corner.x = 3;
    corner.y = 4;
    corner.cornerType = 1;
    corner.angle = 0.5f;
    corner.score = 12.0f;
    QString text;
    QTextStream stream(&text);
    stream << corner;
    stream.flush();
    EXPECT_EQ(text, QStringLiteral(" x: 3 y: 4 cornerType: 1 orientation: 0 angle: 0.5 score: 12"));

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Two records, so that one read with the wrong length would also shift the second.
    out << Corners{corner, corner};
    QDataStream in(bytes);
    Corners back;
    in >> back;
    EXPECT_EQ(back, (Corners{corner, corner}));
}

TEST(FastNFunctor, ListsTheCornersOfItsImagesOnlyWhenAsked)
{
    cFastNFunctor f;
    f.circleRadius = 3;
    f.N = 9;
    f.threshold = 20.0f;
    f.orientation = true;
    f.orientationBins = 8;
    const cImg source = squares(cImgType::UInt8);
    cImg cornerImg, scoreImg;
    // Starts with a default record. It must be gone after the call, which shows that the functor
    // replaces the content of the list and does not append to it.
    Corners corners{cFastNFunctor::CornerFastN()};
    f(source, cornerImg, scoreImg, &corners);
    ASSERT_EQ(cornerImg.getImgType()->getTypeId(), cImgType::UInt8);
    ASSERT_EQ(scoreImg.getWidth(), source.getWidth());
    // The four outer corners of each square, in raster order.
    QVector<c2DPoint<int>> listed, marked;
    // Each record must agree with the score image at its own position, and its orientation must be
    // one of the 8 bins, 0 to 7.
    for (const cFastNFunctor::CornerFastN& c : corners) {
        listed.append(c2DPoint<int>(c.x, c.y));
        EXPECT_EQ(double(c.score), at(scoreImg, c.x, c.y));
        EXPECT_TRUE(c.cornerType == 1 || c.cornerType == 2);
        EXPECT_TRUE(c.orientation >= 0 && c.orientation < 8);
    }
    // Collects the pixels marked 255 row by row. The vectors are compared with their order, so the
    // list must run in that same raster order.
    for (int y = 0; y < int(cornerImg.getHeight()); ++y)
        for (int x = 0; x < int(cornerImg.getWidth()); ++x)
            if (at(cornerImg, x, y) == 255.0)
                marked.append(c2DPoint<int>(x, y));
    EXPECT_EQ(listed, marked);
    // Two squares with four outer corners each make 8; further marked pixels next to them are
    // allowed.
    EXPECT_GE(listed.size(), 8);

    cImg c2, s2;
    // A null list means that none is wanted; both images must be the same as with one.
    f(source, c2, s2, nullptr);
    EXPECT_TRUE(equalPixels(c2, cornerImg));
    EXPECT_TRUE(equalPixels(s2, scoreImg));

    Corners none{cFastNFunctor::CornerFastN()};
    // The two images still hold the 40 by 30 result, so the width of 20 below shows that they are
    // made anew to fit the source. The stale record in the list must go even when no corner is
    // found.
    f(flat(cImgType::UInt8, 20, 20, 9.0), c2, s2, &none);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(c2.getWidth(), 20u);
}

TEST(FastNFunctor, RefusalsCarryTheirTexts)
{
    cFastNFunctor f;
    cImg c, s;
    EXPECT_EQ(messageOf([&] { f(squares(cImgType::Float32), c, s, nullptr); }),
              "cFastNFunctor::operator (): Unsupported image format (Float32) or channel count (1).");
    // The bad values are tried one at a time, since both give the same text.
    f.N = 4;
    EXPECT_EQ(messageOf([&] { f(squares(cImgType::UInt8), c, s, nullptr); }), "cFastNFunctor::operator (): ippStsBadArgErr: Incorrect argument or argument value");
    // Back to an accepted value, so that the negative threshold alone causes the next refusal.
    f.N = 7;
    f.threshold = -1.0f;
    EXPECT_EQ(messageOf([&] { f(squares(cImgType::UInt8), c, s, nullptr); }), "cFastNFunctor::operator (): ippStsBadArgErr: Incorrect argument or argument value");
}

// Adds recorders for the two list types to the region world. Each test takes the outputs it needs,
// sends through the feeder and then calls world.run().
class CornerStations : public RegionWorld
{
protected:
    // Each list type has a registration path of its own, because the default path of record()
    // already stands for the image recorder.
    Recorder<Points>* points(const char* i_output)
    {
        return record<Points>(i_output, "pixtest/pointListRecorder");
    }
    Recorder<Corners>* fastList() { return record<Corners>("corners", "pixtest/fastListRecorder"); }
};

TEST_F(CornerStations, RegistrationsPortsAndParameters)
{
    const Param thread = {"threadGroup", "uint32", "0U", {}};
    // What a station must show after it is added: its class, the formats of its input, its
    // parameters with type, default and allowed words, and its image outputs.
    struct Shape
    {
        const char* path;
        std::function<bool(cStation*)> isClass;
        Kinds accepted;
        QList<Param> params;
        QStringList imageOutputs;
    };
    // Harris lists no formats, so its port lets every image through and the functor does the
    // refusing; FAST-N already limits its port to one-channel UInt8.
    const Shape table[] = {
        {"ipp/image/computerVision/harrisCorner",
         classIs<cipp::cHarrisCornerStation>(),
         {},
         {thread, {"avgWndSize", "sint32", "3", {}}, {"k", "float64", "0.040000", {}}, {"normalizeRange", "cDblRange", "0, 1", {}},
          {"filterType", "QString", "Sobel", {"Sobel", "Scharr", "CentralDiff"}},
          {"maskSize", "QString", "MaskSize3x3", {"MaskSize3x3", "MaskSize5x5"}},
          {"borderType", "QString", "BorderConst", {"BorderConst", "BorderRepl"}}, {"threshold", "float32", "0.500000f", {}}},
         {"img"}},
        {"ipp/image/computerVision/fastN",
         classIs<cFastNStation>(),
         {{cImgType::UInt8, 1}},
         {thread, {"circleRadius", "sint32", "1", {}}, {"N", "sint32", "7", {}}, {"orientationBins", "sint32", "2", {}},
          {"threshold", "float32", "0.00000f", {}}, {"orientation", "bool", "false", {}}, {"scoreMode0", "bool", "false", {}},
          {"nms", "bool", "false", {}}},
         {"cornerImg", "score"}},
    };
    int n = 0;
    for (const Shape& s : table) {
        SCOPED_TRACE(s.path);
        // The counter gives the stations the names "t1" and "t2", so that both can stand in one
        // world.
        cStation* station = world.add(s.path, QByteArray("t").append(QByteArray::number(++n)).constData());
        ASSERT_NE(station, nullptr);
        EXPECT_TRUE(s.isClass(station));
        auto* img = dynamic_cast<cIPort<cImg>*>(station->getInport(QStringLiteral("img")));
        ASSERT_NE(img, nullptr);
        EXPECT_TRUE(isRequired(img));
        EXPECT_EQ(img->getSupportedTypes(), s.accepted);
        for (const QString& name : s.imageOutputs) {
            cOPortBase* out = station->getOutport(name);
            ASSERT_NE(dynamic_cast<cOPort<cImg>*>(out), nullptr) << name.toStdString();
            EXPECT_EQ(out->getMaxBufferCount(), 5);
        }
        cOPortBase* list = station->getOutport(QStringLiteral("corners"));
        ASSERT_NE(list, nullptr);
        // The list outputs have a far larger limit than the 5 buffers of the image outputs.
        EXPECT_EQ(list->getMaxBufferCount(), 50000);
        expectParams(station, s.params);
    }
    // The value types of the lists differ between the stations, so they are checked here, outside
    // the common loop, with the type written out.
    cStation* harris = world.add("ipp/image/computerVision/harrisCorner", "h");
    EXPECT_NE(dynamic_cast<cOPort<Points>*>(harris->getOutport(QStringLiteral("corners"))), nullptr);
    cStation* fast = world.add("ipp/image/computerVision/fastN", "fn");
    EXPECT_NE(dynamic_cast<cOPort<Corners>*>(fast->getOutport(QStringLiteral("corners"))), nullptr);
}

// Works out the expected list from the image the station sent, so the threshold is shown to apply
// to the mapped response and not to the raw one.
TEST_F(CornerStations, HarrisMapsIntoTheRangeAndListsWhatExceedsTheThreshold)
{
    station("ipp/image/computerVision/harrisCorner", {"img"});
    Recorder<cImg>* img = record("img");
    Recorder<Points>* list = points("corners");
    const cImg source = squares(cImgType::UInt8);
    feeder->send(feeder->o1, source, 3);
    world.run();
    ASSERT_EQ(img->items().size(), 1);
    ASSERT_EQ(list->items().size(), 1);
    EXPECT_EQ(img->items()[0].stamp, 3);
    EXPECT_EQ(list->items()[0].stamp, 3);
    const cImg response = img->items()[0].value;
    // Start values beyond the mapped range on both sides, so the first pixel replaces both.
    double lo = 1e9, hi = -1e9;
    Points expected;
    for (int y = 0; y < int(response.getHeight()); ++y)
        for (int x = 0; x < int(response.getWidth()); ++x) {
            const double v = at(response, x, y);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            // The default threshold, compared strictly: a pixel of exactly 0.5 is not listed.
            if (v > 0.5)
                expected.append(c2DPoint<int>(x, y));
        }
    EXPECT_NEAR(lo, 0.0, 1e-6);
    EXPECT_NEAR(hi, 1.0, 1e-6);
    // The image carries the range asked for, exactly, while the pixels above may differ by
    // rounding.
    EXPECT_EQ(response.getRange(), cRange<double>(0.0, 1.0));
    // Keeps the comparison below from passing on two empty lists.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(list->items()[0].value, expected);
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
}

TEST_F(CornerStations, HarrisSendsTheListAloneAndTheRawResponseWithoutARange)
{
    // Only "corners" gets a recorder: the list has to be computed although nobody takes the
    // response image.
    station("ipp/image/computerVision/harrisCorner", {"img"});
    Recorder<Points>* list = points("corners");
    feeder->send(feeder->o1, squares(cImgType::Float32), 1);
    world.run();
    ASSERT_EQ(list->items().size(), 1);
    EXPECT_FALSE(list->items()[0].value.isEmpty());

    // A second station with only "img" taken and an empty range: unmapped.
    cStation* raw = world.add("ipp/image/computerVision/harrisCorner", "raw");
    // Fed from the same output as "s", so the second send reaches both stations; only the new one
    // is looked at from here on.
    ASSERT_TRUE(world.join("f.o1", "raw.img"));
    registerOnce<Recorder<cImg>>("pixtest/imageRecorder");
    auto* out = world.add<Recorder<cImg>>("pixtest/imageRecorder", "rr");
    ASSERT_TRUE(world.join("raw.img", "rr.in"));
    *raw->getParams().getSubObject(QStringLiteral("normalizeRange"))->getValuePtr<cRange<double>>() = cRange<double>(0.0, 0.0);
    const cImg source = squares(cImgType::Float32);
    feeder->send(feeder->o1, source, 2);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    cipp::cCornerHarrisFunctor f;
    // A range whose ends are equal switches the mapping off, so the image must equal the plain
    // functor's, pixel for pixel, with the defaults on both sides.
    EXPECT_TRUE(equalPixels(out->items()[0].value, f(source)));
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
}

TEST_F(CornerStations, AConstantResponseMapsToTheRangesMinimumWithoutNaN)
{
    station("ipp/image/computerVision/harrisCorner", {"img"});
    Recorder<cImg>* img = record("img");
    Recorder<Points>* list = points("corners");
    // A minimum other than 0 tells a mapped pixel from one that was merely cleared.
    param<cRange<double>>("normalizeRange") = cRange<double>(0.25, 2.0);
    param<float>("threshold") = 0.0f;
    // Replicated edges keep a flat image's response flat.
    param<QString>("borderType") = QStringLiteral("BorderRepl");
    // In a flat response maximum and minimum are equal, so scaling by their difference would
    // divide by zero. The second image is made of NaN, which must not reach the output either.
    feeder->send(feeder->o1, flat(cImgType::UInt8, 16, 12, 90.0), 1);
    feeder->send(feeder->o1, flat(cImgType::Float32, 16, 12, std::nan("")), 2);
    world.run();
    ASSERT_EQ(img->items().size(), 2);
    ASSERT_EQ(list->items().size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const cImg response = img->items()[i].value;
        // NaN is equal to nothing, itself included, so this comparison would also fail on a pixel
        // that stayed NaN.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(at(response, x, y), 0.25) << x << "," << y;
        EXPECT_EQ(response.getRange(), cRange<double>(0.25, 2.0));
    }
    // Every pixel is 0.25 > 0: the whole image; at the threshold 0.25 none.
    EXPECT_EQ(list->items()[0].value.size(), 16 * 12);
    // A change between two runs applies to the next image. With 0.25 > 0.25 false, the list goes
    // from 192 points to none.
    param<float>("threshold") = 0.25f;
    feeder->send(feeder->o1, flat(cImgType::UInt8, 16, 12, 90.0), 3);
    world.run();
    ASSERT_EQ(list->items().size(), 3);
    EXPECT_TRUE(list->items()[2].value.isEmpty());
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
}

// The port has no format list, so the image gets as far as the functor. Its refusal must become an
// error line, with nothing sent on.
TEST_F(CornerStations, HarrisRefusesRgbWithItsText)
{
    station("ipp/image/computerVision/harrisCorner", {"img"});
    Recorder<cImg>* img = record("img");
    feeder->send(feeder->o1, squares(cImgType::RGB24), 1);
    world.run();
    EXPECT_TRUE(img->items().isEmpty());
    EXPECT_TRUE(errors().contains(QStringLiteral("Unsupported image format (RGB24)"))) << errors().toStdString();
}

TEST_F(CornerStations, FastSendsBothImagesAndTheListWithTheStamp)
{
    station("ipp/image/computerVision/fastN", {"img"});
    Recorder<cImg>* cornerImg = record("cornerImg");
    Recorder<cImg>* score = record("score");
    Recorder<Corners>* list = fastList();
    param<int>("circleRadius") = 3;
    param<int>("N") = 9;
    param<float>("threshold") = 20.0f;
    param<bool>("nms") = true;
    const cImg source = squares(cImgType::UInt8);
    feeder->send(feeder->o1, source, 5);
    // A second image of another size and without corners, to show that such a frame still sends on
    // all three outputs.
    feeder->send(feeder->o1, flat(cImgType::UInt8, 20, 20, 40.0), 6);
    world.run();
    ASSERT_EQ(cornerImg->items().size(), 2);
    ASSERT_EQ(score->items().size(), 2);
    ASSERT_EQ(list->items().size(), 2);
    EXPECT_EQ(cornerImg->stamps(), (QList<qint64>{5, 6}));
    EXPECT_EQ(score->stamps(), (QList<qint64>{5, 6}));
    EXPECT_EQ(list->stamps(), (QList<qint64>{5, 6}));

    // A functor with the same four settings as the station, run directly, gives the expected
    // images and list; the other parameters stay at their defaults on both sides.
    cFastNFunctor f;
    f.circleRadius = 3;
    f.N = 9;
    f.threshold = 20.0f;
    f.nms = true;
    cImg c, s;
    Corners expected;
    f(source, c, s, &expected);
    // Without a corner in the reference the comparisons below would say little.
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(list->items()[0].value, expected);
    EXPECT_TRUE(equalPixels(cornerImg->items()[0].value, c));
    EXPECT_TRUE(equalPixels(score->items()[0].value, s));
    // No corners: an empty list and both images all 0.
    EXPECT_TRUE(list->items()[1].value.isEmpty());
    EXPECT_TRUE(equalPixels(cornerImg->items()[1].value, flat(cImgType::UInt8, 20, 20, 0.0)));
    EXPECT_TRUE(equalPixels(score->items()[1].value, flat(cImgType::UInt8, 20, 20, 0.0)));
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
}

// Neither the score nor the list has a receiver here; the corner image must come all the same.
TEST_F(CornerStations, FastWithOnlyTheCornerImageTakenSendsIt)
{
    station("ipp/image/computerVision/fastN", {"img"});
    Recorder<cImg>* cornerImg = record("cornerImg");
    param<int>("circleRadius") = 3;
    param<int>("N") = 9;
    param<float>("threshold") = 20.0f;
    feeder->send(feeder->o1, squares(cImgType::UInt8), 1);
    world.run();
    ASSERT_EQ(cornerImg->items().size(), 1);
    double marked = 0;
    const cImg c = cornerImg->items()[0].value;
    // Each comparison adds 1 or 0, so the sum is the number of marked pixels.
    for (int y = 0; y < int(c.getHeight()); ++y)
        for (int x = 0; x < int(c.getWidth()); ++x)
            marked += at(c, x, y) == 255.0;
    EXPECT_GT(marked, 0.0);
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
}


// A grid of dark squares on a light field: many corners.
cImg cornerField()
{
    // The pattern repeats every 16 pixels, with the dark part from 4 to 11. At 64 by 48 that makes
    // 4 by 3, so 12 squares of 8 by 8.
    return makeImage(cImgType::UInt8, 64, 48, [](int x, int y, int) {
        return x % 16 >= 4 && x % 16 < 12 && y % 16 >= 4 && y % 16 < 12 ? 30.0 : 200.0;
    });
}

// Nothing takes "corners": a cycle over an image full of corners then costs
// the allocator what one over a flat image costs; taking the list shows
// that the count sees it being built.
class FastListOnDemand : public CornerStations, public ::testing::WithParamInterface<bool>
{
protected:
    // The fewest allocator calls of a cycle, over enough cycles that the
    // recorders' list growth and the warm-up drop out.
    long fewestCalls(const cImg& i_source)
    {
        long fewest = LONG_MAX;
        // The smallest of 12 cycles is kept, as growth of a recorder's list falls on some cycles
        // only and can but raise their count.
        for (int i = 0; i < 12; ++i)
            fewest = std::min(fewest, allocatorCallsOf([&] {
                                  // Send and run both lie inside the counted work, because the
                                  // counter covers the calling thread just while that work runs.
                                  feeder->send(feeder->o1, i_source, ++m_stamp);
                                  world.run();
                              }));
        return fewest;
    }

private:
    // Goes on across calls of fewestCalls(), so each image in a test has a stamp of its own: 1 to
    // 48 for four calls.
    qint64 m_stamp = 0;
};

TEST_P(FastListOnDemand, BuildsTheListOnlyWhenCornersIsTaken)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator is not counted";
#endif
    const bool takeList = GetParam();
    const cImg rich = cornerField();
    const cImg none = flat(cImgType::UInt8, 64, 48, 120.0);
    station("ipp/image/computerVision/fastN", {"img"});
    Recorder<cImg>* cornerImg = record("cornerImg");
    // Without a list the pointer stays null; it is used only in the branch for takeList.
    Recorder<Corners>* list = takeList ? fastList() : nullptr;
    param<int>("circleRadius") = 3;
    param<int>("N") = 9;
    param<float>("threshold") = 20.0f;
    // The first round over both images is warm-up and its counts are dropped, so that the two
    // counts kept below start from the same state.
    fewestCalls(rich);
    fewestCalls(none);
    const long richCalls = fewestCalls(rich);
    const long noneCalls = fewestCalls(none);
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
    // Four calls of 12 cycles each, the two for warm-up included.
    ASSERT_EQ(cornerImg->items().size(), 48);
    if (takeList) {
        ASSERT_EQ(list->items().size(), 48);
        // Items 0 to 11 are rich, 12 to 23 flat, 24 to 35 rich and 36 to 47 flat, so 24 is the
        // first of the counted rich cycles and 47 the last flat one.
        EXPECT_GT(list->items()[24].value.size(), 10);
        EXPECT_TRUE(list->items()[47].value.isEmpty());
        EXPECT_GT(richCalls, noneCalls);
    } else {
        // Exact equality: even one more call for an image full of corners would mean that work for
        // the list is done with no one to take it.
        EXPECT_EQ(richCalls, noneCalls);
    }
}

// Runs the test twice, with "corners" left open and with it taken; the second run proves that the
// counter would notice a list in the first.
INSTANTIATE_TEST_SUITE_P(CornersTakenOrNot, FastListOnDemand, ::testing::Bool());

} // namespace

// For the allocation test, which cannot see OpenCV's headers: the bare
// call of the Harris functor's defaults, into a response kept between calls
// as the kit's destination is.
void openCvHarris(const cImg& i_source)
{
    // Static, so OpenCV can reuse its memory while size and type stay the same. What a later call
    // still allocates is then made inside cornerHarris() and not for the result.
    static cv::Mat response;
    cv::cornerHarris(matOf(i_source), response, 3, 3, 0.04, cv::BORDER_CONSTANT);
}
