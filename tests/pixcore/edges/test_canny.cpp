// Canny edges: the functor's strips, kept memory, keys and refusals, and
// the station as a graph makes it.
#include "pixcore/cCannyFunctor.h"

#include "stations/edges/cCannyStation.h"

#include "edgeImages.h"
#include "functor/stationParams.h"

#include "flowcore/cOPortBase.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace edgetest;
using namespace filtertest;
using namespace pixtest;

namespace {

// Runs the edge functor directly on small made-up images, then runs its station in a graph and
// compares the result with the functor's. The functor cuts the image into horizontal strips, so
// strip heights and seams are checked first. Settings and kept memory stay in the functor object
// between calls, which is why the tests build their own. In the station tests add comes before
// record, because record joins to the station that add named "s".
TEST(CannyFunctor, StripsNeverGetThinnerThanTheRowsReadBeyondASeam)
{
    struct Row
    {
        const char* name;
        unsigned threads;
        const char* mask;
        int height;
        QVector<int> rows;
    };
    // The last strip takes the remainder: ten rows on four threads give 10 / 4 = 2 rows each and 2
    // + 2 more for the last. With the 5x5 mask seven rows make only two strips, 3 and 4, as a
    // third would leave fewer than three rows for some.
    const Row rows[] = {
        {"one pixel, four threads", 4, "MaskSize3x3", 1, {1}},
        {"ten rows, four threads", 4, "MaskSize3x3", 10, {2, 2, 2, 4}},
        {"three rows, 5x5", 4, "MaskSize5x5", 3, {3}},
        {"seven rows, 5x5", 4, "MaskSize5x5", 7, {3, 4}},
        {"one thread", 1, "MaskSize3x3", 50, {50}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cCannyFunctor canny;
        canny.numThreads = row.threads;
        canny.maskSize = QLatin1String(row.mask);
        EXPECT_EQ(canny.stripRows(row.height), row.rows);
        // Running the same heights shows that the cut also works in a real call, down to an image
        // of one row.
        const cImg out = canny(blobs(5, row.height));
        EXPECT_EQ(out.getImgType()->getTypeId(), cImgType::UInt8);
        EXPECT_EQ(out.getHeight(), unsigned(row.height));
    }
    cCannyFunctor all;
    // Zero threads stands for the machine's own count, so the expected number of strips comes from
    // Qt and not from a constant.
    all.numThreads = 0;
    EXPECT_EQ(all.stripRows(1000).size(), std::min(1000, QThread::idealThreadCount()));
}

TEST(CannyFunctor, StrongEdgesAreTheSameWithOneAndFourStrips)
{
    // With equal thresholds no edge is traced, so seams change nothing.
    const cImg image = blobs(64, 48);
    // The larger mask reads more rows beyond a seam, so both sizes are compared.
    for (const char* mask : {"MaskSize3x3", "MaskSize5x5"}) {
        SCOPED_TRACE(mask);
        cCannyFunctor one, four;
        one.maskSize = four.maskSize = QLatin1String(mask);
        one.low = one.high = four.low = four.high = 400.0f;
        four.numThreads = 4;
        const cImg a = one(image), b = four(image);
        EXPECT_TRUE(equalPixels(a, b));
        int edges = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                edges += at(a, x, y) == 255;
        // Two blank maps would also be equal, so the test needs a fair number of edge pixels to
        // mean anything.
        EXPECT_GT(edges, 40);
    }
}

TEST(CannyFunctor, TheKeptMemoryIsRemadeOnlyWhenItsSizeChanges)
{
    cCannyFunctor canny;
    canny.numThreads = 2;
    canny(blobs(40, 30));
    EXPECT_EQ(canny.getAllocationCount(), 1);
    const int kept = canny.getKeptSize();
    EXPECT_GT(kept, 0);
    EXPECT_EQ(kept % 64, 0);
    canny(blobs(40, 30));
    EXPECT_EQ(canny.getAllocationCount(), 1);
    // A smaller image remakes the memory too, so the kept size follows the image down as well as
    // up.
    canny(blobs(20, 10));
    EXPECT_EQ(canny.getAllocationCount(), 2);
    EXPECT_LT(canny.getKeptSize(), kept);
    // Only the last size is kept: going back to 40 x 30 costs a third allocation, though that size
    // was made before.
    canny(blobs(40, 30));
    EXPECT_EQ(canny.getAllocationCount(), 3);
    EXPECT_EQ(canny.getKeptSize(), kept);
}

TEST(CannyFunctor, UnknownKeysFallBackAndUnsupportedImagesAreNamed)
{
    // A bright image has edges at its frame only with a constant border.
    const cImg bright = flat(cImgType::UInt8, 12, 10, 200);
    cCannyFunctor repl, unknown, constant;
    constant.borderType = QStringLiteral("BorderConst");
    // The unknown border falls back to the constant one, not to the replicated border that an
    // untouched functor uses.
    unknown.borderType = QStringLiteral("BorderMirror");
    unknown.filterType = unknown.maskSize = unknown.norm = QStringLiteral("nonsense");
    for (cCannyFunctor* f : {&repl, &unknown, &constant})
        f->low = f->high = 100.0f;
    // A replicated border repeats 200, so the gradient at column 0 is 0 and stays below 100. The
    // constant border puts a step there.
    EXPECT_EQ(at(repl(bright), 0, 5), 0);
    EXPECT_EQ(at(constant(bright), 0, 5), 255);
    EXPECT_TRUE(equalPixels(unknown(bright), constant(bright)));

    cCannyFunctor canny;
    // UInt16 is refused although it has the single channel that is accepted for UInt8, so the
    // message carries both type and count.
    EXPECT_EQ(messageOf([&] { canny(flat(cImgType::UInt16, 4, 4, 1)); }),
              "cCannyFunctor::operator (): Unsupported image format (UInt16) or channel count (1).");
    EXPECT_EQ(messageOf([&] { canny(cImg(cImgType::RGB24, 4, 4, 3)); }),
              "cCannyFunctor::operator (): Unsupported image format (RGB24) or channel count (3).");
    EXPECT_EQ(messageOf([&] { canny(cImg()); }), "cCannyFunctor::operator (): Invalid image.");
}

class CannyStation : public StationFixture
{
};

TEST_F(CannyStation, RegistersItsPortsParametersAndChoices)
{
    cStation* station = add("ipp/image/computerVision/canny");
    ASSERT_NE(dynamic_cast<cCannyStation*>(station), nullptr);
    auto* in = dynamic_cast<cIPort<cImg>*>(station->getInport(QStringLiteral("img")));
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->getSupportedTypes(), (QList<QPair<cImgType::ImageTypes, unsigned>>{{cImgType::UInt8, 1}}));
    cOPortBase* out = station->getOutport(QStringLiteral("img"));
    ASSERT_NE(dynamic_cast<cOPort<cImg>*>(out), nullptr);
    EXPECT_EQ(out->getMaxBufferCount(), 5);
    // A row holds key, type, default as text and the choices, empty where the value is free. The
    // default need not be the first choice: borderType lists BorderConst first but starts as
    // BorderRepl.
    expectParams(station, {{"threadGroup", "uint32", "0U", {}},
                           {"numThreads", "uint32", "1U", {}},
                           {"low", "float32", "1.00000f", {}},
                           {"high", "float32", "3.00000f", {}},
                           {"maskSize", "QString", "MaskSize3x3", {"MaskSize3x3", "MaskSize5x5"}},
                           {"borderType", "QString", "BorderRepl", {"BorderConst", "BorderRepl"}},
                           {"norm", "QString", "NormL1", {"NormL1", "NormL2"}},
                           {"filterType", "QString", "FilterTypeSobel", {"FilterTypeSobel", "FilterTypeScharr"}}});
}

TEST_F(CannyStation, SendsTheEdgesWithTheInputsNameAndStamp)
{
    add("ipp/image/computerVision/canny");
    Recorder<cImg>* out = record();
    // The template type has to match the registered one, here uint32, because param dereferences
    // the typed pointer it gets.
    param<unsigned int>("numThreads") = 3;
    param<float>("low") = 60.0f;
    param<float>("high") = 200.0f;
    cImg image = blobs(30, 20);
    image.setName(QStringLiteral("frame"));
    feeder->send(feeder->o1, image, 12);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items().first().stamp, 12);
    EXPECT_EQ(out->items().first().value.getName(), QStringLiteral("frame"));
    // Only the three changed settings are copied, so the comparison also relies on station and
    // functor agreeing on the defaults of the rest.
    cCannyFunctor canny;
    canny.numThreads = 3;
    canny.low = 60.0f;
    canny.high = 200.0f;
    EXPECT_TRUE(equalPixels(out->items().first().value, canny(image)));
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
}

} // namespace
