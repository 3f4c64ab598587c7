// Watershed and gradient segmentation: keys to the kit's norm and flag word
// (unknown keys as L1, Queue, no borders), basins and their ridge, the
// marker's kinds and size, and the stations' pairs, names and stamps.

#include "pixcore/cSegmentGradientFunctor.h"
#include "pixcore/cSegmentWatershedFunctor.h"

#include "stations/regions/cSegmentGradientFunctorStation.h"
#include "stations/regions/cSegmentWatershedFunctorStation.h"

#include "basecore/cDataValObj.h"
#include "basecore/cRect.h"

#include "regionWorld.h"

#include <ipp/ippi.h>

#include <random>
#include <vector>

using namespace filtertest;
using namespace regiontest;

namespace {

// Two basins falling to columns 1 and 7, a ridge of 200 on column 4.
cImg basins(cImgType::ImageTypes i_type)
{
    // Off the ridge the value grows by 10 for each column away from the basin's floor, plus y and
    // the channel index: (3, 0) in channel 0 is 20 and (8, 4) is 14. It cannot exceed 26 there,
    // far below the ridge's 200.
    return makeImage(i_type, 9, 5, [](int x, int y, int c) { return x == 4 ? 200.0 : 10.0 * std::abs(x - (x < 4 ? 1 : 7)) + y + c; });
}

// Markers 1 and 2 in the basins, i_width columns wide.
cImg twoMarkers(cImgType::ImageTypes i_type, int i_width = 9)
{
    // Zero marks a pixel still to be labelled. Both seeds lie on row 2, so i_width must be at
    // least 8 for the second one, at column 7, to exist.
    return makeImage(i_type, i_width, 5, [](int x, int y, int) { return y == 2 && x == 1 ? 1.0 : y == 2 && x == 7 ? 2.0 : 0.0; });
}

// Few grey levels and many markers: each norm and flag floods differently.
struct Scene
{
    // Both images are 40 x 30; direct() repeats that size as constants, so the two must change
    // together.
    cImg src, marker;
};

// The generator starts from a fixed seed, so each call builds the same grey values and markers for
// a given source type. The marker is UInt8 whatever i_srcType is, because the 8-bit kit calls
// write into it.
Scene scene(cImgType::ImageTypes i_srcType)
{
    std::mt19937 rng(3);
    Scene s;
    // The remainder is taken before the product, which leaves five levels: 0, 50, 100, 150 and
    // 200. The many ties between neighbours are what make the flooding order depend on norm and
    // flag.
    s.src = makeImage(i_srcType, 40, 30, [&](int, int, int) { return double(rng() % 5 * 50); });
    std::vector<int> seeds(40 * 30, 0);
    // Two draws may hit the same index, in which case the later label replaces the earlier one.
    // The scene therefore holds at most 40 labels, not necessarily exactly 40.
    for (int i = 1; i <= 40; ++i)
        seeds[rng() % seeds.size()] = i;
    s.marker = makeImage(cImgType::UInt8, 40, 30, [&](int x, int y, int) { return double(seeds[size_t(y) * 40 + x]); });
    return s;
}

// The kit's own result for the scene.
template <typename Call>
cImg direct(const Scene& i_scene, Call i_call)
{
    // The kit's calls work in place: out goes in holding the markers and comes back holding the
    // labels.
    cImg out(i_scene.marker, true, cRect<int>());
    // The largest of the segmentation buffers serves every call.
    int bytes = 0;
    ippiSegmentWatershedGetBufferSize_8u16u_C1R(IppiSize{40, 30}, &bytes);
    std::vector<Ipp8u> work(static_cast<size_t>(bytes));
    // The steps are in bytes, as the kit expects, and the source is passed as Ipp8u, so only 8-bit
    // scenes fit here. A failed status is reported but does not stop the test, and out is returned
    // either way.
    EXPECT_EQ(i_call(reinterpret_cast<const Ipp8u*>(i_scene.src.getConstPixelPrivate(0, 0)), int(i_scene.src.getYPitch()),
                     out.getPixel<Ipp8u>(0, 0), int(out.getYPitch()), IppiSize{40, 30}, work.data()),
              ippStsNoErr);
    return out;
}

// Each row runs the functor and the raw kit call on one scene and wants equal pixels. It then
// compares the output with those of the earlier rows, so that a scene on which settings made no
// difference could not hide a wrong mapping.
TEST(SegmentWatershedFunctor, KeysBecomeTheKitsNormAndFlagWord)
{
    struct Case
    {
        const char *norm, *connectivity, *mode;
        IppiNorm kitNorm;
        // The word is the mode's bit, 0x01 for Queue or 0x02 for Distance, joined with 0x40 for
        // Connectivity4 or 0x80 for Connectivity8. L2 with Connectivity8 and Distance is thus 0x80
        // | 0x02 = 0x82. In the last row all three keys are unknown, giving ippiNormL1 and 0x01.
        int flag;
    };
    const Case cases[] = {
        {"Inf", "No", "Queue", ippiNormInf, 0x01},
        {"L1", "Connectivity4", "Queue", ippiNormL1, 0x41},
        {"L2", "Connectivity8", "Distance", ippiNormL2, 0x82},
        {"FM", "No", "Distance", ippiNormFM, 0x02},
        {"Manhattan", "Eight", "Fast", ippiNormL1, 0x01},
    };
    const Scene s = scene(cImgType::UInt8);
    // seen[i] holds the kit settings that produced outputs[i]; the two lists must grow in step.
    QList<QPair<int, int>> seen;
    QList<cImg> outputs;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.norm) + " " + c.connectivity + " " + c.mode);
        cSegmentWatershedFunctor f;
        f.norm = QLatin1String(c.norm);
        f.connectivity = QLatin1String(c.connectivity);
        f.mode = QLatin1String(c.mode);
        const cImg out = f(s.src, s.marker);
        EXPECT_TRUE(equalPixels(out, direct(s, [&](const Ipp8u* a, int as, Ipp8u* m, int ms, IppiSize roi, Ipp8u* b) {
                                    return ippiSegmentWatershed_8u_C1IR(a, as, m, ms, roi, c.kitNorm, c.flag, b);
                                })));
        // Distinct settings give distinct floods here, so a wrong mapping shows.
        for (int i = 0; i < outputs.size(); ++i) {
            // Rows that map to the same kit settings would rightly flood alike, so they are not
            // compared. The five rows here have five different pairs, which makes ten comparisons.
            if (seen[i] != qMakePair(int(c.kitNorm), c.flag)) {
                EXPECT_FALSE(equalPixels(out, outputs[i])) << i;
            }
        }
        seen << qMakePair(int(c.kitNorm), c.flag);
        outputs << out;
    }
}

// The gradient has no mode key, so its flag word holds the connectivity bit alone and is 0 without
// borders. FM is not among its norms: that row expects ippiNormL1, where the watershed expects
// ippiNormFM.
TEST(SegmentGradientFunctor, KeysAndChannelCountsChooseTheKitsCall)
{
    struct Case
    {
        cImgType::ImageTypes type;
        const char *norm, *connectivity;
        IppiNorm kitNorm;
        int flag;
    };
    const Case cases[] = {
        {cImgType::RGB24, "Inf", "No", ippiNormInf, 0},         {cImgType::RGB24, "L1", "Connectivity4", ippiNormL1, 0x40},
        {cImgType::RGB24, "L2", "Connectivity8", ippiNormL2, 0x80}, {cImgType::RGB24, "FM", "Other", ippiNormL1, 0},
        {cImgType::UInt8, "Inf", "Connectivity4", ippiNormInf, 0x40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.norm) + " " + c.connectivity);
        // The scene is rebuilt for each row because the source's type changes, while its marker
        // stays UInt8.
        const Scene s = scene(c.type);
        cSegmentGradientFunctor f;
        f.norm = QLatin1String(c.norm);
        f.connectivity = QLatin1String(c.connectivity);
        // The two kit functions share one signature, so a single pointer can hold either; the
        // source's channel count decides which one is the reference.
        const auto call = c.type == cImgType::RGB24 ? ippiSegmentGradient_8u_C3IR : ippiSegmentGradient_8u_C1IR;
        EXPECT_TRUE(equalPixels(f(s.src, s.marker), direct(s, [&](const Ipp8u* a, int as, Ipp8u* m, int ms, IppiSize roi, Ipp8u* b) {
                                    return call(a, as, m, ms, roi, c.kitNorm, c.flag, b);
                                })));
    }
}

// Both functors on both basins: every pixel labelled, or a one-pixel 255
// border on the ridge with either connectivity.
template <typename F>
void fillBasins(cImgType::ImageTypes i_srcType)
{
    for (const char* connectivity : {"No", "Connectivity4", "Connectivity8"}) {
        SCOPED_TRACE(connectivity);
        F f;
        f.connectivity = QLatin1String(connectivity);
        const cImg marker = twoMarkers(cImgType::UInt8);
        const cImg out = f(basins(i_srcType), marker);
        // The QByteArray makes this a comparison of text; two plain char pointers would be
        // compared by address.
        const bool borders = QByteArray(connectivity) != "No";
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 9; ++x) {
                const double v = at(out, x, y);
                // Away from the ridge the label depends only on the side. On column 4 without
                // borders either basin may win the pixel, so both labels are accepted rather than
                // tying the test to one flooding order.
                if (x != 4)
                    EXPECT_EQ(v, x < 4 ? 1.0 : 2.0) << x << "," << y;
                else if (borders)
                    EXPECT_EQ(v, 255.0) << x << "," << y;
                else
                    EXPECT_TRUE(v == 1.0 || v == 2.0) << x << "," << y << ": " << v;
            }
        // The output has label 1 at this pixel, so a 0 here shows that the caller's marker was not
        // flooded along with it.
        EXPECT_EQ(at(marker, 0, 0), 0.0);
    }
}

TEST(SegmentFunctors, BasinsAreFilledAndTheRidgeIsABorderWithAConnectivity)
{
    fillBasins<cSegmentWatershedFunctor>(cImgType::UInt8);
    fillBasins<cSegmentGradientFunctor>(cImgType::UInt8);
    fillBasins<cSegmentGradientFunctor>(cImgType::RGB24);
}

TEST(SegmentFunctors, MarkerKindsSizesAndRefusedSources)
{
    cSegmentWatershedFunctor watershed;
    cSegmentGradientFunctor gradient;
    // UInt16 markers are flooded by the watershed only.
    const cImg wide = twoMarkers(cImgType::UInt16);
    const cImg labelled = watershed(basins(cImgType::UInt8), wide);
    EXPECT_EQ(labelled.getImgType()->getTypeId(), cImgType::UInt16);
    EXPECT_EQ(at(labelled, 0, 0), 1.0);
    EXPECT_EQ(at(labelled, 8, 4), 2.0);
    // The gradient does not throw for a UInt16 marker: it hands it back with its pixels unchanged,
    // so a caller sees the seeds and no labels.
    EXPECT_TRUE(equalPixels(gradient(basins(cImgType::UInt8), wide), wide));
    // Float32 markers come back as they are, invalid ones invalid.
    const cImg real = twoMarkers(cImgType::Float32);
    EXPECT_TRUE(equalPixels(watershed(basins(cImgType::UInt8), real), real));
    EXPECT_TRUE(equalPixels(gradient(basins(cImgType::RGB24), real), real));
    // An invalid marker gives an invalid result without a message, whereas an invalid source
    // throws, as the last check of this test shows.
    EXPECT_FALSE(watershed(basins(cImgType::UInt8), cImg()).isValid());
    // A marker smaller than the source is refused, a larger one flooded over the source's region.
    struct Short
    {
        int width, height;
    };
    // One marker lacks a column and the other a row of the 9 x 5 source, so width and height are
    // each checked on their own.
    for (Short s : {Short{8, 5}, Short{9, 4}}) {
        const cImg small = makeImage(cImgType::UInt8, s.width, s.height, [](int x, int, int) { return x == 0 ? 1.0 : 0.0; });
        EXPECT_EQ(messageOf([&] { watershed(basins(cImgType::UInt8), small); }),
                  "cSegmentWatershedFunctor::operator (): Image sizes must be equal.");
        EXPECT_EQ(messageOf([&] { gradient(basins(cImgType::RGB24), small); }),
                  "cSegmentGradientFunctor::operator (): Image sizes must be equal.");
    }
    // Columns 9 to 11 lie outside the 9-column source. They must keep their 0, while column 8, the
    // last one covered, gets label 2.
    const cImg large = twoMarkers(cImgType::UInt8, 12);
    const cImg flooded = watershed(basins(cImgType::UInt8), large);
    EXPECT_EQ(at(flooded, 8, 0), 2.0);
    EXPECT_EQ(at(flooded, 9, 0), 0.0);
    // Sources of another kind.
    EXPECT_EQ(messageOf([&] { watershed(basins(cImgType::UInt16), twoMarkers(cImgType::UInt8)); }),
              "cSegmentWatershedFunctor::operator (): Unsupported image format (UInt16) or channel count (1).");
    EXPECT_EQ(messageOf([&] { gradient(basins(cImgType::UInt16), twoMarkers(cImgType::UInt8)); }),
              "cSegmentGradientFunctor::operator (): Unsupported image format (UInt16) or channel count (1).");
    // RGB24 is refused by the watershed alone; the gradient floods such sources in fillBasins().
    EXPECT_EQ(messageOf([&] { watershed(basins(cImgType::RGB24), twoMarkers(cImgType::UInt8)); }),
              "cSegmentWatershedFunctor::operator (): Unsupported image format (RGB24) or channel count (3).");
    EXPECT_EQ(messageOf([&] { gradient(cImg(), twoMarkers(cImgType::UInt8)); }),
              "cSegmentGradientFunctor::operator (): Invalid image.");
}

// Tests the stations inside a running world: rig() wires a feeder, a station and a recorder, the
// test sends a source and a marker with one stamp, runs the world and reads the recorder.
class SegmentStations : public RegionWorld
{
protected:
    struct Rig
    {
        Feeder<cImg>* feed;
        cStation* station;
        Recorder<cImg>* out;
    };

    // The station at i_path with a feeder and a recorder of its own.
    Rig rig(const char* i_path)
    {
        // A test may build several rigs in the same world, so the counter gives each its own
        // names: the first gets s1, f1 and r1, the second s2, f2 and r2.
        const QByteArray n = QByteArray::number(++m_rigs);
        const QByteArray s = "s" + n, f = "f" + n, r = "r" + n;
        Rig rig{world.add<Feeder<cImg>>("pixtest/imageFeeder", f.constData()), world.add(i_path, s.constData()), nullptr};
        rig.out = world.add<Recorder<cImg>>("pixtest/imageRecorder", r.constData());
        // The joins are checked with EXPECT because gtest's ASSERT macros need a function
        // returning void. "marker" names both an input and an output of the station, so it appears
        // once as the target and once as the origin of a join.
        EXPECT_TRUE(world.join((f + ".o1").constData(), (s + ".img").constData()));
        EXPECT_TRUE(world.join((f + ".o2").constData(), (s + ".marker").constData()));
        EXPECT_TRUE(world.join((s + ".marker").constData(), (r + ".in").constData()));
        return rig;
    }

    int m_rigs = 0;
};

TEST_F(SegmentStations, TheLabelledMarkerKeepsItsNameAndAttributesAndThePairsStamp)
{
    for (const char* path : {"ipp/image/segmentation/watershed", "ipp/image/segmentation/gradient"}) {
        SCOPED_TRACE(path);
        Rig r = rig(path);
        Recorder<cImg>* out = r.out;
        *r.station->getParams()
             .getSubObject(QStringLiteral("connectivity"))
             ->getValuePtr<QString>() = QStringLiteral("Connectivity4");
        // Source and marker get different names and attributes, so the result shows which of the
        // two it took them from.
        cImg source = basins(cImgType::UInt8);
        source.setName(QStringLiteral("source"));
        source.setImgAttr(QStringLiteral("from"), new cDataValObj<int>(1, 0));
        cImg marker = twoMarkers(cImgType::UInt8);
        marker.setName(QStringLiteral("seeds"));
        marker.setImgAttr(QStringLiteral("drawn"), new cDataValObj<int>(7, 0));
        r.feed->send(r.feed->o1, source, 21);
        r.feed->send(r.feed->o2, marker, 21);
        world.run();
        // This has to be an ASSERT: the next lines read items()[0], which an empty list does not
        // have.
        ASSERT_EQ(out->items().size(), 1);
        const cImg result = out->items()[0].value;
        EXPECT_EQ(out->items()[0].stamp, 21);
        EXPECT_EQ(result.getName(), QStringLiteral("seeds"));
        // The marker's attribute alone: none of the source's.
        EXPECT_EQ(result.getImgAttributes().getNumEntries(), 1u);
        int drawn = 0;
        EXPECT_TRUE(result.getImgAttributes().getValue(drawn, QStringLiteral("drawn")));
        EXPECT_EQ(drawn, 7);
        // The ridge is 255 only because connectivity was set to Connectivity4 before the images
        // were sent.
        EXPECT_EQ(at(result, 4, 2), 255.0);
        EXPECT_EQ(at(result, 0, 0), 1.0);
        EXPECT_EQ(at(marker, 0, 0), 0.0);
        EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
    }
}

// One image of each pair has a kind its port refuses. No result may then appear, although the
// partner with the same stamp was acceptable, and the refusal must be traced. The first row
// refuses a UInt16 marker at the watershed station, although the functor itself floods one.
TEST_F(SegmentStations, PortsDropKindsTheFunctorDoesNotTake)
{
    struct Case
    {
        const char* path;
        cImgType::ImageTypes source, marker;
        const char* trace;
    };
    const Case cases[] = {
        {"ipp/image/segmentation/watershed", cImgType::UInt8, cImgType::UInt16, "does not support images of type: UInt16"},
        {"ipp/image/segmentation/watershed", cImgType::UInt16, cImgType::UInt8, "does not support images of type: UInt16"},
        {"ipp/image/segmentation/gradient", cImgType::UInt8, cImgType::Float32, "does not support images of type: Float32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A collector for each row keeps the lines of an earlier row from satisfying this row's
        // check, which matters as two rows expect the same text.
        TraceLines local;
        Rig r = rig(c.path);
        Recorder<cImg>* out = r.out;
        r.feed->send(r.feed->o1, basins(c.source), 4);
        r.feed->send(r.feed->o2, twoMarkers(c.marker), 4);
        world.run();
        EXPECT_TRUE(out->items().isEmpty());
        EXPECT_TRUE(local.errors().join('\n').contains(QLatin1String(c.trace))) << local.errors().join('\n').toStdString();
    }
}

} // namespace
