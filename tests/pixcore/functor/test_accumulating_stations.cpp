// The stations that keep a running sum of products or squares, and their
// functors: the sum across executions, its restart on a new size, its
// survival across types, stops and idle executions, the copy on write of a
// result still held, failures that leave it, and reset.

#include "pixcore/cAddProductImageFunctor.h"
#include "pixcore/cAddSquareImageFunctor.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include "imageRows.h"
#include "pixTestSupport.h"
#include "testStations.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace pixtest;

namespace {

// Feeds one functor object four pairs, so each expected value includes what the calls before it
// left behind.
TEST(AccumulatingFunctors, TheSumRestartsOnANewSizeAndNotOnANewType)
{
    cAddProductImageFunctor f;
    cImg sum = f(imageOf(cImgType::UInt8, {4, 1}, 2), imageOf(cImgType::UInt8, {5, 2}, 2));
    EXPECT_TRUE(sum.isKindOf(cImgType::Float32));
    EXPECT_EQ(valueAt(sum, 0, 0, 1), 20);
    const cImg held = sum;
    // Float32 input of the same size continues the sum begun with UInt8: 4 * 5 + 0.5 * 2 = 21 and
    // 1 * 2 + 1 * 1 = 3.
    sum = f(imageOf(cImgType::Float32, {0.5, 1}, 2), imageOf(cImgType::Float32, {2, 1}, 2));
    EXPECT_EQ(valueAt(sum, 0, 0, 1), 21);
    EXPECT_EQ(valueAt(sum, 1), 3);
    EXPECT_EQ(valueAt(held, 0, 0, 1), 20); // a result already out keeps its pixels
    // UInt16 products beyond 24 bits, in single precision.
    sum = f(imageOf(cImgType::UInt16, {65535, 1}, 2), imageOf(cImgType::UInt16, {65535, 1}, 2));
    // 65535 * 65535 = 4294836225 is rounded to 4294836224, as floats of this size lie 256 apart.
    // Adding 21 is less than half a step and changes nothing, so the expected value has to be
    // rounded in the same two steps.
    EXPECT_EQ(valueAt(sum, 0), float(21.0f + float(65535.0f * 65535.0f)));
    // A new size restarts from 0.
    sum = f(imageOf(cImgType::UInt8, {3}), imageOf(cImgType::UInt8, {3}));
    EXPECT_EQ(sum.getWidth(), 1u);
    EXPECT_EQ(valueAt(sum, 0), 9);
}

// Both refused calls come between two good ones, so a partial addition or a lost sum would show in
// the next result.
TEST(AccumulatingFunctors, AFailedCallLeavesTheSumAndResetZeroesIt)
{
    cAddProductImageFunctor product;
    product(imageOf(cImgType::UInt8, {4, 4}), imageOf(cImgType::UInt8, {5, 5}));
    EXPECT_EQ(thrownBy([&] { product(imageOf(cImgType::UInt8, {1, 1}), imageOf(cImgType::UInt8, {1, 1, 1})); }),
              "cAddProductImageFunctor::operator (): Image sizes must be equal.");
    EXPECT_EQ(thrownBy([&] { product(imageOf(cImgType::SInt16, {1, 1}), imageOf(cImgType::SInt16, {1, 1})); }),
              "cAddProductImageFunctor::operator (): Unsupported image format (SInt16) or channel count (1).");
    // The first call left 20 in both pixels, so 1 * 1 and 1 * 2 bring them to 21 and 22.
    cImg sum = product(imageOf(cImgType::UInt8, {1, 1}), imageOf(cImgType::UInt8, {1, 2}));
    EXPECT_EQ(valueAt(sum, 0), 21);
    EXPECT_EQ(valueAt(sum, 1), 22);
    const cImg held = sum;
    product.reset();
    // The same pair now gives the bare products 1 and 2, while the result taken before the reset
    // still reads 22.
    sum = product(imageOf(cImgType::UInt8, {1, 1}), imageOf(cImgType::UInt8, {1, 2}));
    EXPECT_EQ(valueAt(sum, 0), 1);
    EXPECT_EQ(valueAt(sum, 1), 2);
    EXPECT_EQ(valueAt(held, 1), 22);

    cAddSquareImageFunctor square;
    square.reset(); // nothing to zero yet
    cImg none;
    EXPECT_EQ(thrownBy([&] { square(none); }), "cAddSquareImageFunctor::operator (): Invalid image.");
    EXPECT_EQ(valueAt(square(imageOf(cImgType::Float32, {1.5})), 0), 2.25);
    square.reset();
    // The earlier 2.25 would make this 11.25 if the reset had not cleared it.
    EXPECT_EQ(valueAt(square(imageOf(cImgType::UInt8, {3})), 0), 9);
}

// ---- the stations ----

class AccumulatingStation : public ::testing::Test
{
protected:
    AccumulatingStation()
    {
        registerOnce<Feeder<cImg>>("pixtest/imageFeeder");
        registerOnce<Recorder<cImg>>("pixtest/imageRecorder");
        images = world.add<Feeder<cImg>>("pixtest/imageFeeder", "f");
    }

    // Declared before the world, so it is there before the project is built and is destroyed after
    // it.
    TraceLines lines;
    StationWorld world;
    Feeder<cImg>* images = nullptr;
};

TEST_F(AccumulatingStation, AddProductSendsTheRunningSum)
{
    world.add("ipp/image/arithmetic/addProduct", "s");
    auto* out = world.add<Recorder<cImg>>("pixtest/imageRecorder", "r");
    ASSERT_TRUE(world.join("f.o1", "s.img1"));
    ASSERT_TRUE(world.join("f.o2", "s.img2"));
    ASSERT_TRUE(world.join("s.img", "r.in"));
    // Both inputs get the same stamp before the world runs, so the two images are queued as one
    // pair and not handled one at a time.
    const auto pair = [&](const cImg& a, const cImg& b, qint64 stamp) {
        images->send(images->o1, a, stamp);
        images->send(images->o2, b, stamp);
        world.run();
    };
    pair(imageOf(cImgType::UInt8, {4}), imageOf(cImgType::UInt8, {5}), 10);
    pair(imageOf(cImgType::UInt8, {4}), imageOf(cImgType::UInt8, {5}), 20);
    pair(imageOf(cImgType::UInt8, {4}), imageOf(cImgType::UInt8, {5, 5}), 30); // sizes differ: the sum stays
    pair(imageOf(cImgType::UInt8, {1}), imageOf(cImgType::UInt8, {1}), 40);
    // Four pairs went in and three results came out: the pair of stamp 30 failed, so its stamp is
    // missing below.
    ASSERT_EQ(out->items().size(), 3);
    EXPECT_EQ(valueAt(out->items().at(0).value, 0), 20);
    EXPECT_EQ(valueAt(out->items().at(1).value, 0), 40);
    // The last sum is 20 + 20 + 1 = 41, so the failed pair added nothing and did not restart the
    // sum either.
    EXPECT_EQ(valueAt(out->items().at(2).value, 0), 41);
    EXPECT_EQ(out->stamps(), (QList<qint64>{10, 20, 40}));
    EXPECT_TRUE(lines.errors().join('\n').contains(QStringLiteral("cAddProductImageFunctor::operator (): Image sizes must be equal.")));
}

TEST_F(AccumulatingStation, AddSquareSumsAcrossStopsAndNotWithoutAReceiver)
{
    cStation* s = world.add("ipp/image/arithmetic/addSquare", "s");
    ASSERT_TRUE(world.join("f.o1", "s.img"));
    // The name is derived from the stamp, so that each result can be matched to the input it was
    // computed from.
    const auto send = [&](qint64 stamp) {
        cImg image = imageOf(cImgType::UInt16, {3});
        image.setName(QStringLiteral("frame %1").arg(stamp));
        images->send(images->o1, image, stamp);
        world.run();
    };
    send(5); // nobody takes the result: nothing is added
    auto* out = world.add<Recorder<cImg>>("pixtest/imageRecorder", "r");
    ASSERT_TRUE(world.join("s.img", "r.in"));
    send(10);
    send(20);
    // A start and a stop of the project leave the sum.
    QSignalSpy stopped(world.project, &cProject::stopped);
    // The spy is connected before the start, so the stop signal cannot be missed. The test waits
    // for it before sending again, as the stop need not be complete when stopProject returns.
    world.project->startProject(0);
    world.project->stopProject(StopReasonUser);
    ASSERT_TRUE(waitUntil([&] { return stopped.count() >= 1; }));
    send(30);
    // After a start the project's own workers may take the execution.
    ASSERT_TRUE(waitUntil([&] { return out->items().size() == 3; })) << lines.errors().join('\n').toStdString();
    // Each image adds 3 * 3 = 9, so the results are 9, 18 and 27. Had the image of stamp 5 been
    // counted, the first would already be 18; had the stop cleared the sum, the last would be 9.
    for (int i = 0; i < 3; ++i) {
        const cImg& result = out->items().at(i).value;
        EXPECT_TRUE(result.isKindOf(cImgType::Float32));
        EXPECT_EQ(valueAt(result, 0), 9.0 * (i + 1));
        EXPECT_EQ(result.getName(), QStringLiteral("frame %1").arg(10 * (i + 1)));
    }
    EXPECT_EQ(out->stamps(), (QList<qint64>{10, 20, 30}));
    // The recorder releases each buffer as it arrives, so a count above zero would mean that the
    // station itself still holds one.
    EXPECT_EQ(s->getOutport(QStringLiteral("img"))->getUsedBufferCount(), 0);
}

} // namespace
