// The maximum, minimum and box filter functors: masks, border keys,
// channels, and the box filter's tasks and kept work memory.

#include "pixcore/cFilterBoxFunctor.h"
#include "pixcore/cFilterMaxFunctor.h"
#include "pixcore/cFilterMinFunctor.h"

#include "filterImages.h"

#include "functors/filter/taskStatus.h"

#include <ipp/ippi.h>

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

using namespace filtertest;

namespace {

// Runs the maximum, minimum and box functors over images small enough to count the expected pixels
// by hand. The rank tests vary mask, border key and channel. The box tests also compare a call
// split into tasks with a single call, and follow the work memory that a functor keeps between
// calls. That memory is state of the functor, so the order of calls on one object matters wherever
// its size or allocation count is checked.
cImg spot(cImgType::ImageTypes i_type = cImgType::UInt8)
{
    return makeImage(i_type, 9, 9, [](int x, int y, int) { return x == 4 && y == 4 ? 255 : 0; });
}

TEST(RankFilters, AMaximumGrowsABrightPixelIntoTheMaskAndTheMinimumRemovesIt)
{
    const cImg grown = cFilterMaxFunctor()(spot());
    const cImg gone = cFilterMinFunctor()(spot());
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            // The untouched functor uses a 3 x 3 mask, so the pixel at (4, 4) spreads to x and y
            // from 3 to 5.
            EXPECT_EQ(at(grown, x, y), std::abs(x - 4) <= 1 && std::abs(y - 4) <= 1 ? 255 : 0);
            EXPECT_EQ(at(gone, x, y), 0);
        }
}

TEST(RankFilters, BorderKeysDecideWhatLiesOutside)
{
    struct Row
    {
        const char* name;
        QString border;
        bool edgeZero; // the 3 x 3 minimum of a flat 100 image has a zero frame
    };
    // Keys are matched exactly, and one that is not recognised selects the constant border without
    // an error.
    const Row rows[] = {
        {"constant border counts zeros", QStringLiteral("BorderConst"), true},
        {"replicated border keeps the image", QStringLiteral("BorderRepl"), false},
        {"a key of the edge filters only is the constant border", QStringLiteral("BorderMirror"), true},
        {"a key in other letter case is the constant border", QStringLiteral("borderrepl"), true},
        {"the empty text is the constant border", QString(), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        cFilterMinFunctor min;
        min.borderType = r.border;
        cFilterMaxFunctor max;
        max.borderType = r.border;
        const cImg image = flat(cImgType::UInt8, 6, 5, 100);
        const cImg low = min(image);
        const cImg high = max(image);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                // A 3 x 3 mask reaches one pixel out, so only the outermost rows and columns can
                // see the border.
                const bool edge = x == 0 || y == 0 || x == 5 || y == 4;
                EXPECT_EQ(at(low, x, y), edge && r.edgeZero ? 0 : 100) << x << "," << y;
                // The maximum cannot show the difference: zeros outside never exceed the 100
                // inside, so both borders give the same image.
                EXPECT_EQ(at(high, x, y), 100) << x << "," << y;
            }
    }
}

TEST(RankFilters, AOnePixelMaskCopiesAndAnEmptyOneThrowsThroughTheStatusCheck)
{
    cFilterMaxFunctor max;
    max.maskSize = c2DPoint<int>(1, 1);
    // The values include fractions and negatives, down to -3 at (0, 3), so rounding or clamping on
    // the way would show.
    const cImg image = makeImage(cImgType::Float32, 5, 4, [](int x, int y, int) { return x * 1.5 - y; });
    EXPECT_TRUE(equalPixels(max(image), image));
    // A zero in one dimension is enough for the refusal. The text starts with checkIPPStatus,
    // while the checks of the image itself below start with the functor's name.
    max.maskSize = c2DPoint<int>(0, 3);
    EXPECT_EQ(messageOf([&] { max(image); }), "checkIPPStatus: ippStsMaskSizeErr: Invalid mask size");
    cFilterMinFunctor min;
    EXPECT_EQ(messageOf([&] { min(cImg()); }), "cFilterMinFunctor::operator (): Invalid image.");
    EXPECT_EQ(messageOf([&] { min(flat(cImgType::SInt32, 2, 2, 0)); }),
              "cFilterMinFunctor::operator (): Unsupported image format (SInt32) or channel count (1).");
}

TEST(RankFilters, ColourChannelsNeverMix)
{
    // Each channel has its bright pixel elsewhere.
    const cImg image = makeImage(cImgType::RGB24, 9, 3, [](int x, int y, int c) { return y == 1 && x == 2 + 3 * c ? 200 : 10; });
    const cImg result = cFilterMaxFunctor()(image);
    ASSERT_EQ(result.getImgType()->getTypeId(), cImgType::RGB24);
    for (int c = 0; c < 3; ++c)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(at(result, x, 1, c), std::abs(x - (2 + 3 * c)) <= 1 ? 200 : 10) << x << "/" << c;
}

TEST(BoxFilter, TheDefaultsDarkenTheEdgesAndReplicationKeepsAFlatImage)
{
    cFilterBoxFunctor box;
    // 90 divides by 9, so the partial sums at the edges come out whole and no rounding enters the
    // expected values.
    const cImg image = flat(cImgType::UInt8, 5, 4, 90);
    const cImg dark = box(image);
    EXPECT_EQ(at(dark, 2, 2), 90);
    EXPECT_EQ(at(dark, 0, 2), 60);  // 6 of 9
    EXPECT_EQ(at(dark, 0, 0), 40);  // 4 of 9
    box.borderType = QStringLiteral("BorderRepl");
    const cImg same = box(image);
    EXPECT_TRUE(equalPixels(same, image));
}

TEST(BoxFilter, TasksGiveTheBytesOfOneCallAndTheInputsRange)
{
    const cImg image = makeImage(cImgType::RGB24, 31, 23, [](int x, int y, int c) { return (x * 37 + y * 101 + c * 53) % 256; });
    cImg ranged = image;
    ranged.setRange(10, 200);
    cFilterBoxFunctor one;
    // A mask 4 wide has no middle column, so the single call and the tasks must also agree on
    // where the mask is anchored.
    one.maskSize = c2DPoint<int>(4, 5);
    cFilterBoxFunctor four = one;
    four.numThreads = 4;
    const cImg a = one(ranged);
    const cImg b = four(ranged);
    // Where two strips meet, the mask must read the neighbouring rows of the image and not a
    // border, or the pixels there would differ from the single call.
    EXPECT_TRUE(equalPixels(a, b));
    EXPECT_EQ(b.getRange().getMin(), 10);
    EXPECT_EQ(b.getRange().getMax(), 200);
}

TEST(BoxFilter, AMaskTallerThanAStripStillReadsOnlyTheImage)
{
    const cImg image = makeImage(cImgType::Float32, 6, 10, [](int x, int y, int) { return x * 0.5 + y * y; });
    cFilterBoxFunctor one;
    one.maskSize = c2DPoint<int>(3, 9);
    one.borderType = QStringLiteral("BorderRepl");
    cFilterBoxFunctor eight = one;
    // Ten rows over eight tasks leave strips of one or two rows, while the mask reaches four rows
    // up and down. Each strip therefore reads across several others, and only the real image edges
    // may be replicated.
    eight.numThreads = 8;
    EXPECT_TRUE(equalPixels(one(image), eight(image)));
    // Every task has a slice as large as that of the undivided call, although its strip is much
    // shorter.
    EXPECT_EQ(eight.getKeptSize(), 8 * one.getKeptSize());
}

// The expected size of one task's work memory: IPP's figure for the whole image with one 8-bit
// channel, rounded up to a multiple of 64. The integer division does the rounding: 65 gives 128 /
// 64 * 64 = 128, and 64 stays 64.
int sliceOf(const cImg& i_image, IppiSize i_mask)
{
    int size = 0;
    ippiFilterBoxBorderGetBufferSize({int(i_image.getWidth()), int(i_image.getHeight())}, i_mask, ipp8u, 1, &size);
    return (size + 63) / 64 * 64;
}

TEST(BoxFilter, TheKeptMemoryHoldsOneSlicePerTask)
{
    const cImg tall = flat(cImgType::UInt8, 16, 480, 7);
    cFilterBoxFunctor box;
    // Zero asks for as many tasks as QThread::idealThreadCount() reports, so the expected size
    // depends on the machine.
    box.numThreads = 0;
    box(tall);
    EXPECT_EQ(box.getKeptSize(), QThread::idealThreadCount() * sliceOf(tall, {3, 3}));
    // One row cannot be divided: one call, one slice.
    const cImg row = flat(cImgType::UInt8, 16, 1, 7);
    box.numThreads = 4;
    box(row);
    // The size must be exactly one slice, so the larger memory of the call before is not held on
    // to.
    EXPECT_EQ(box.getKeptSize(), sliceOf(row, {3, 3}));
}

TEST(BoxFilter, OneSizeAllocatesOnceAndEveryChangeOfSizeAgain)
{
    cFilterBoxFunctor box;
    const cImg small = flat(cImgType::UInt8, 8, 8, 1), large = flat(cImgType::UInt8, 40, 30, 1);
    box(small);
    box(small);
    box(small);
    EXPECT_EQ(box.getAllocationCount(), 1);
    // Kept memory is reused only for an equal size, not for a smaller one. Large, small and large
    // each allocate again, which makes 1 + 3 = 4.
    box(large);
    box(small);
    box(large);
    EXPECT_EQ(box.getAllocationCount(), 4);
    // A copy starts without the kept memory.
    cFilterBoxFunctor copy = box;
    EXPECT_EQ(copy.getKeptSize(), 0);
}

TEST(BoxFilter, MemoryThatCannotBeHadIsKeptByNobody)
{
    // Ten slices of a quarter gigabyte each pass the kit's int lengths.
    cFilterBoxFunctor box;
    box.maskSize = c2DPoint<int>(1, 60001);
    // Ten slices of 250,000,000 bytes would be 2,500,000,000, above the largest int of
    // 2,147,483,647. The total must be refused and not wrap around.
    box.numThreads = 10;
    const cImg image = flat(cImgType::UInt8, 4000, 20, 3);
    EXPECT_EQ(messageOf([&] { box(image); }),
              "cFilterBoxFunctor::operator (): ippStsMemAllocErr: Not enough memory for the operation");
    // The kept size has to read 0 after the failure, as it describes memory that exists.
    EXPECT_EQ(box.getKeptSize(), 0);
    // The next call does not take the failed allocation for memory of its size.
    box.maskSize = c2DPoint<int>(3, 3);
    box.numThreads = 1;
    EXPECT_EQ(at(box(image), 5, 5), 3);
    EXPECT_GT(box.getKeptSize(), 0);
}

TEST(BoxFilter, AFailingLaterTaskIsTheResult)
{
    const IppStatus statuses[] = {ippStsNoErr, ippStsNoErr, ippStsMaskSizeErr, ippStsSizeErr};
    QFutureSynchronizer<IppStatus> tasks;
    for (IppStatus s : statuses)
        tasks.addFuture(QtConcurrent::run(QThreadPool::globalInstance(), [s] { return s; }));
    // The results are read only after all four tasks have ended.
    tasks.waitForFinished();
    // Two tasks fail. The one added first decides, whatever order they finish in.
    EXPECT_EQ(firstFailure(tasks), ippStsMaskSizeErr);
    // A failing strip of the functor itself: its status text, whoever failed.
    cFilterBoxFunctor box;
    box.numThreads = 3;
    // A mask of height 0 makes IPP refuse the strips, and the task's status must come back as an
    // exception in the calling thread.
    box.maskSize = c2DPoint<int>(3, 0);
    EXPECT_EQ(messageOf([&] { box(flat(cImgType::UInt8, 5, 9, 1)); }),
              "cFilterBoxFunctor::operator (): ippStsMaskSizeErr: Invalid mask size");
}

} // namespace
