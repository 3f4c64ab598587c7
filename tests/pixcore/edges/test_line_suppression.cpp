// Line suppression: features on a straight edge go, those at a corner stay,
// the keys' values and fall-backs, the kept memory, the feature image's
// size, and the two-input station.
#include "pixcore/cLineSuppressionFunctor.h"

#include "stations/edges/cLineSuppressionStation.h"

#include "edgeImages.h"
#include "functor/stationParams.h"

#include <ipp/ippi.h>

#include <gtest/gtest.h>

#include <vector>

using namespace edgetest;
using namespace filtertest;
using namespace pixtest;

namespace {

// A bright square from (10, 10) to the far corner of a 24 x 24 image.
cImg square() { return makeImage(cImgType::UInt8, 24, 24, [](int x, int y, int) { return x >= 10 && y >= 10 ? 200 : 20; }); }

// The second input is a flat image of 255, so each pixel starts as a feature and what is left in
// the output shows what the functor cleared. The square has its corner at (10, 10), one edge
// running down column 10 and one running right along row 10. The four rows pair each filter name
// with a mask it accepts.
TEST(LineSuppressionFunctor, FeaturesOnAStraightEdgeGoAndThoseAtACornerStay)
{
    struct Row
    {
        const char* filter;
        const char* mask;
    };
    const Row rows[] = {{"FilterTypeSobel", "MaskSize3x3"}, {"FilterTypeSobel", "MaskSize5x5"}, {"FilterTypeScharr", "MaskSize3x3"},
                        {"FilterTypeCentralDiff", "MaskSize3x3"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.filter) + " " + row.mask);
        cipp::cLineSuppressionFunctor suppress;
        suppress.filterType = QLatin1String(row.filter);
        suppress.filterMask = QLatin1String(row.mask);
        const cImg out = suppress(square(), flat(cImgType::UInt8, 24, 24, 255));
        EXPECT_EQ(out.getImgType()->getTypeId(), cImgType::UInt8);
        // Counts surviving features in the 5 x 5 block around (10, 10). One is enough, because
        // filter and mask size may move the exact survivors by a pixel or so.
        int corner = 0;
        for (int y = 8; y <= 12; ++y)
            for (int x = 8; x <= 12; ++x)
                corner += at(out, x, y) == 255;
        EXPECT_GT(corner, 0);
        // Along the edges, well away from the corner, and on flat ground.
        for (int i = 15; i < 22; ++i) {
            EXPECT_EQ(at(out, 10, i), 0) << i;
            EXPECT_EQ(at(out, i, 10), 0) << i;
            EXPECT_EQ(at(out, 3, i), 0) << i;
        }
        // With no features going in, none may come out, not even at the corner: the functor
        // removes features and does not find new ones.
        EXPECT_TRUE(equalPixels(suppress(square(), flat(cImgType::UInt8, 24, 24, 0)), flat(cImgType::UInt8, 24, 24, 0)));
    }
}

TEST(LineSuppressionFunctor, KeysFallBackTheMemoryOnlyGrowsAndSizesAreChecked)
{
    // One functor serves the whole test, so its settings and its memory carry over from step to
    // step and the order of the steps matters.
    cipp::cLineSuppressionFunctor suppress;
    suppress.filterType = QStringLiteral("FilterTypeCentralDiff");
    EXPECT_EQ(suppress.getFilterValue(), ippFilterCentralDiff);
    // A filter name the functor does not know gives Sobel instead of an error.
    suppress.filterType = QStringLiteral("FilterTypeLaplace");
    EXPECT_EQ(suppress.getFilterValue(), ippFilterSobel);

    suppress(square(), square());
    // The 24 x 24 call sets the size. The 5 x 4 call needs less, and the equal size afterwards
    // shows that the memory is neither shrunk nor allocated to a new size.
    const int grown = suppress.getKeptSize();
    suppress(flat(cImgType::UInt8, 5, 4, 1), flat(cImgType::UInt8, 5, 4, 1));
    EXPECT_EQ(suppress.getKeptSize(), grown);

    // The widths agree and the heights differ by one row, so a check of the width alone would let
    // this pass.
    EXPECT_EQ(messageOf([&] { suppress(square(), flat(cImgType::UInt8, 24, 23, 1)); }),
              "cipp::cLineSuppressionFunctor::operator (): Image sizes must be equal.");
    // An empty feature image is reported as a null pointer and not as a size mismatch, which fixes
    // the order of the two checks.
    EXPECT_EQ(messageOf([&] { suppress(square(), cImg()); }),
              "cipp::cLineSuppressionFunctor::operator (): ippStsNullPtrErr: Null pointer");
    // A zero window is not caught by a fall-back: the IPP status comes through as the message.
    suppress.avgWndSize = 0;
    EXPECT_EQ(messageOf([&] { suppress(square(), square()); }),
              "cipp::cLineSuppressionFunctor::operator (): ippStsSizeErr: Incorrect size or length argument");
    // The window has to be valid again here, otherwise the size error of the step before could
    // hide the mask error. Both names below are known ones; it is Scharr together with a 5 x 5
    // mask that is refused.
    suppress.avgWndSize = 3;
    suppress.filterType = QStringLiteral("FilterTypeScharr");
    suppress.filterMask = QStringLiteral("MaskSize5x5");
    EXPECT_EQ(messageOf([&] { suppress(square(), square()); }),
              "cipp::cLineSuppressionFunctor::operator (): ippStsMaskSizeErr: Invalid mask size");
    // The bad filter and mask pair is still set and the sizes differ too, 4 x 4 against 24 x 24.
    // The format message must still win, so the format of the first image is checked before
    // either.
    EXPECT_EQ(messageOf([&] { suppress(flat(cImgType::Float32, 4, 4, 1), square()); }),
              "cipp::cLineSuppressionFunctor::operator (): Unsupported image format (Float32) or channel count (1).");
}

// Calls the IPP functions directly, without the functor, to pin down the status for each bad
// argument. Each refused call has one wrong argument and leaves the others valid, so the status
// can be traced to that argument.
TEST(KitLineSuppression, RefusesItsArguments)
{
    int size = 0;
    const IppiSize roi{8, 8};
    EXPECT_EQ(ippiLineSuppressionGetBufferSize(roi, ippMskSize3x3, 0, ipp8u, 1, &size), ippStsSizeErr);
    EXPECT_EQ(ippiLineSuppressionGetBufferSize(roi, ippMskSize3x3, 3, ipp16u, 1, &size), ippStsBadArgErr);
    EXPECT_EQ(ippiLineSuppressionGetBufferSize(roi, IppiMaskSize(77), 3, ipp8u, 1, &size), ippStsMaskSizeErr);
    // Has to succeed before the test goes on, as the work buffer is allocated from the size it
    // returns.
    ASSERT_EQ(ippiLineSuppressionGetBufferSize(roi, ippMskSize3x3, 3, ipp8u, 1, &size), ippStsNoErr);
    // The output starts as 7 in all 64 bytes, a marker that makes any write by a refused call
    // visible.
    std::vector<Ipp8u> buffer(static_cast<size_t>(size)), img(64, 1), out(64, 7);
    EXPECT_EQ(ippiLineSuppression_8u_C1R(img.data(), 8, img.data(), 8, out.data(), 8, roi, ippFilterSobel, ippMskSize3x3, 3, 5.f,
                                         ippBorderMirror, 0, buffer.data()),
              ippStsBorderErr);
    // A feature step of 4 bytes cannot hold a row of 8 one-byte pixels, so the step is refused
    // although the pointer is good.
    EXPECT_EQ(ippiLineSuppression_8u_C1R(img.data(), 8, img.data(), 4, out.data(), 8, roi, ippFilterSobel, ippMskSize3x3, 3, 5.f,
                                         ippBorderRepl, 0, buffer.data()),
              ippStsStepErr);
    EXPECT_EQ(out, std::vector<Ipp8u>(64, 7));
}

class LineSuppressionStation : public StationFixture
{
};

// Runs the station in a small graph with its default parameters. The two inputs are matched by
// stamp, and one result is expected for the pair.
TEST_F(LineSuppressionStation, PairsItsInputsAndSendsWithoutTheirAttributes)
{
    cStation* station = add("ipp/image/computerVision/lineSuppression", {"img", "featureImg"});
    ASSERT_NE(dynamic_cast<cipp::cLineSuppressionStation*>(station), nullptr);
    for (const char* name : {"img", "featureImg"})
        EXPECT_EQ(dynamic_cast<cIPort<cImg>*>(station->getInport(QLatin1String(name)))->getSupportedTypes(),
                  (QList<QPair<cImgType::ImageTypes, unsigned>>{{cImgType::UInt8, 1}}))
            << name;
    // Each entry gives the key, the type, the default as text and the choices; an empty list
    // stands for a parameter without fixed choices.
    expectParams(station, {{"threadGroup", "uint32", "0U", {}},
                           {"avgWndSize", "uint32", "3U", {}},
                           {"threshold", "float32", "5.00000f", {}},
                           {"filterMask", "QString", "MaskSize3x3", {"MaskSize3x3", "MaskSize5x5"}},
                           {"borderType", "QString", "BorderRepl", {"BorderConst", "BorderRepl"}},
                           {"filterType", "QString", "FilterTypeSobel", {"FilterTypeSobel", "FilterTypeScharr", "FilterTypeCentralDiff"}}});
    Recorder<cImg>* out = record();
    cImg source = square();
    // The name is set so that the check further down can tell whether the result took it over from
    // the input.
    source.setName(QStringLiteral("source"));
    // Both images carry stamp 9. That makes them a pair, and the single result must carry 9 as
    // well.
    feeder->send(feeder->o1, source, 9);
    feeder->send(feeder->o2, flat(cImgType::UInt8, 24, 24, 255), 9);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items().first().stamp, 9);
    EXPECT_NE(out->items().first().value.getName(), QStringLiteral("source"));
    // The functor here is default constructed, so this also holds the station's parameter defaults
    // and the functor's own defaults together: changing one without the other breaks the test if
    // the pixels differ.
    EXPECT_TRUE(equalPixels(out->items().first().value, cipp::cLineSuppressionFunctor()(square(), flat(cImgType::UInt8, 24, 24, 255))));
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
}

} // namespace
