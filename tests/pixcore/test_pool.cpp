// Pixel buffers and their pool, seen through the images that use them.
#include "img/cImgBuf.h"
#include "img/cImgData.h"
#include "pixTestSupport.h"

#include "pixcore/cImg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The pool is shared by the whole process and the tests assert absolute counts, so it is emptied
// before and after each test. Passing false leaves it usable, in contrast to the true in the exit
// test.
class PoolTest : public ::testing::Test
{
protected:
    void SetUp() override { cImgBuf::drainPool(false); }
    void TearDown() override { cImgBuf::drainPool(false); }
};

// The address of the first pixel serves as the identity of a buffer.
const unsigned char* firstPixel(const cImg& img)
{
    return img.getConstPixelPrivate(0, 0);
}

} // namespace

TEST_F(PoolTest, TheNextImageOfAReleasedGeometryGetsTheSameMemoryWithItsOldPixels)
{
    const unsigned char* address = nullptr;
    {
        cImg img(cImgType::UInt8, 64, 32, 1);
        address = firstPixel(img);
        // A mark that can be recognised if the same memory comes back.
        img.getPixel<unsigned char>(5, 7)[0] = 201;
    }
    EXPECT_EQ(cImgBuf::pooledCount(), 1);
    // Read after the first image is gone and before the next is made, so that only the second
    // construction is measured.
    const quint64 allocations = cImgBuf::allocationCount();
    cImg again(cImgType::UInt8, 64, 32, 1);
    EXPECT_EQ(firstPixel(again), address);
    // Reused memory is not cleared, so code that creates an image must not count on zeroed pixels.
    EXPECT_EQ(again.getConstPixel<unsigned char>(5, 7)[0], 201);
    EXPECT_EQ(cImgBuf::allocationCount(), allocations);
    EXPECT_EQ(cImgBuf::pooledCount(), 0);
}

TEST_F(PoolTest, ABufferOfTheSameByteSizeButAnotherGeometryIsNotReused)
{
    const unsigned char* pooled = nullptr;
    {
        cImg wide(cImgType::UInt8, 300, 100, 1);
        pooled = firstPixel(wide);
    }
    const quint64 allocations = cImgBuf::allocationCount();
    cImg rgb(cImgType::UInt8, 100, 100, 3); // same 30000 bytes
    // The pooled buffer is still held, so its address cannot be handed out again and the
    // comparison is reliable.
    EXPECT_NE(firstPixel(rgb), pooled);
    EXPECT_EQ(cImgBuf::allocationCount(), allocations + 1);
    EXPECT_EQ(cImgBuf::pooledCount(), 1);
}

TEST_F(PoolTest, OfTwoViewsTheFirstDroppedOnlyLowersTheCountAndTheLastPoolsTheBuffer)
{
    const cImgBuf* buffer = nullptr;
    {
        cImg source(cImgType::UInt8, 40, 40, 1);
        buffer = cImgAccess::buffer(source);
        // The views live on the heap so that each can be dropped at a chosen moment, with checks
        // in between.
        cImg* first = new cImg(source, false, cRect<int>(0, 0, 10, 10));
        cImg* second = new cImg(source, false, cRect<int>(10, 10, 10, 10));
        // Gives up the reference of the source itself, leaving the two views as the only users.
        source = cImg();
        EXPECT_EQ(buffer->getUseCount(), 2);
        delete first;
        EXPECT_EQ(buffer->getUseCount(), 1);
        EXPECT_EQ(cImgBuf::pooledCount(), 0);
        delete second;
    }
    EXPECT_EQ(cImgBuf::pooledCount(), 1);
    // Asks for the 40 by 40 geometry of the whole buffer, not the 10 by 10 of the views, since the
    // buffer is pooled under its own size.
    cImg again(cImgType::UInt8, 40, 40, 1);
    EXPECT_EQ(cImgAccess::buffer(again), buffer);
}

TEST_F(PoolTest, ExternalMemoryIsNeverPooledAndFreedOnlyByItsDeleter)
{
    std::vector<unsigned char> memory(16 * 8, 7);
    {
        // With an empty deleter the vector remains the owner, and the image must neither free nor
        // pool its memory.
        cImg img(cImgType::UInt8, 16, 8, 1, 16, memory.data(), std::function<void(void*)>(), 1);
        EXPECT_TRUE(img.isValid());
    }
    EXPECT_EQ(cImgBuf::pooledCount(), 0);
    EXPECT_EQ(memory[0], 7); // still ours

    // The deleter captures these by reference, so they are declared outside the block in which the
    // images die.
    int calls = 0;
    void* freed = nullptr;
    unsigned char* owned = new unsigned char[64];
    {
        cImg img(cImgType::UInt8, 8, 8, 1, 8, owned,
                 [&](void* p) {
                     ++calls;
                     freed = p;
                     delete[] static_cast<unsigned char*>(p);
                 },
                 1);
        // The copy and the view share the external memory, so the deleter may run only once the
        // last of the three is gone. The clone has pixels of its own.
        cImg copy = img;
        cImg view(img, false, cRect<int>(1, 1, 2, 2));
        cImg deep = img.clone();
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(freed, owned);
    EXPECT_EQ(cImgBuf::pooledCount(), 1); // only the clone's own buffer
}

TEST_F(PoolTest, ReleasedBuffersArePooledOnlyWhileThePoolHoldsLessThanOneBillionBytes)
{
    // The memory is never touched, so these sizes cost address space only.
    struct Row
    {
        const char* name;
        unsigned int fill; // bytes pooled before the release under test
        // Whether the 100-byte buffer released second is expected to enter the pool.
        bool pooled;
    };
    const Row rows[] = {
        {"justBelowTheLimit", 999999999u, true},
        {"atTheLimit", 1000000000u, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The fixture drains only between tests, so each row has to empty the pool itself.
        cImgBuf::drainPool(false);
        { cImg big(cImgType::UInt8, row.fill, 1, 1); }
        // The limit looks at what the pool holds before a release. It is empty here, so even the
        // buffer of 1000000000 bytes is taken in, and a release at 999999999 bytes may carry the
        // total past the limit.
        ASSERT_EQ(cImgBuf::pooledBytes(), quint64(row.fill));
        { cImg small(cImgType::UInt8, 10, 10, 1); }
        EXPECT_EQ(cImgBuf::pooledCount(), row.pooled ? 2 : 1);
        EXPECT_EQ(cImgBuf::pooledBytes(), quint64(row.fill) + (row.pooled ? 100u : 0u));
    }
}

TEST_F(PoolTest, ASizeOfZeroWarnsAndStillAllocates)
{
    struct Row
    {
        const char* name;
        unsigned int width, height;
    };
    const Row rows[] = {{"widthZero", 0, 5}, {"heightZero", 5, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Must exist before the image, because the warning is issued during its construction.
        TraceLines trace;
        cImg img(cImgType::UInt8, row.width, row.height, 1);
        EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral(
                      "Warning: cImgBuf allocation with size=0, please check memory allocation.")),
                  1);
        EXPECT_NE(cImgAccess::buffer(img), nullptr);
        EXPECT_FALSE(img.isValid());
    }
}

TEST_F(PoolTest, EveryBufferIsAlignedToSixtyFourBytes)
{
    struct Row
    {
        const char* name;
        cImgType::ImageTypes type;
        unsigned int channels;
        // Expected bytes per pixel over all channels, for example 3 * 2 = 6 for UInt16x3.
        unsigned int pixelSize;
    };
    const Row rows[] = {
        {"UInt8", cImgType::UInt8, 1, 1},      {"UInt16", cImgType::UInt16, 1, 2},
        {"RGB24", cImgType::RGB24, 3, 3},      {"RGB32", cImgType::RGB32, 4, 4},
        {"UInt16x3", cImgType::UInt16, 3, 6},  {"Float64", cImgType::Float64, 1, 8},
        {"Float64x2", cImgType::Float64, 2, 16},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Odd widths give row lengths that are no multiple of 64, such as 17 * 3 = 51 bytes for
        // RGB24. Only the start of the buffer is aligned; the second row begins right at byte 51.
        for (unsigned int width : {1u, 3u, 17u}) {
            cImg img(row.type, width, 3, row.channels);
            ASSERT_EQ(img.getXPitch(), row.pixelSize);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(img.getConstPixelPrivate(0, 0)) % 64, 0u);
            EXPECT_EQ(img.getYPitch(), width * row.pixelSize); // rows stay packed
        }
    }
}

TEST_F(PoolTest, ASteadyStreamOfEqualFramesStopsAllocating)
{
    // Keeps the clone of the last frame alive into the next one, so three buffers are in rotation:
    // frame 0 allocates two, frame 1 a third, and from frame 2 on the pool supplies both images.
    cImg previous;
    quint64 afterWarmUp = 0;
    for (int frame = 0; frame < 1000; ++frame) {
        cImg img(cImgType::UInt8, 640, 480, 1);
        img.getPixel<unsigned char>(0, 0)[0] = static_cast<unsigned char>(frame);
        cImg copy = img.clone();
        previous = copy;
        if (frame == 10)
            afterWarmUp = cImgBuf::allocationCount();
    }
    EXPECT_EQ(cImgBuf::allocationCount(), afterWarmUp);
    // 999 does not fit into a byte and wraps to 999 - 3 * 256 = 231, just as it did when written.
    EXPECT_EQ(previous.getConstPixel<unsigned char>(0, 0)[0], static_cast<unsigned char>(999));
}

TEST_F(PoolTest, ImagesMadeAndDroppedOnEightThreadsKeepTheirOwnPixels)
{
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // `t` is captured by value because the loop goes on changing it, while the atomic counter
        // is shared by all threads.
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 300; ++i) {
                // Widths of 32, 33 and 34 recur in every thread, so the threads keep passing
                // buffers of the same geometries through the common pool.
                cImg img(cImgType::UInt8, 32 + unsigned(i % 3), 16, 1);
                std::memset(img.getLine<unsigned char>(0), t, img.getYPitch() * img.getHeight());
                cImg shared = img;
                cImg view(shared, false, cRect<int>(1, 1, 8, 8));
                cImg deep = view.clone();
                // Pixel (7, 7) of the clone is (8, 8) of `img`. A different value would mean that
                // another thread wrote into this memory.
                if (deep.getConstPixel<unsigned char>(7, 7)[0] != t)
                    ++wrong;
            }
        });
    }
    // All threads must be joined before the counter is read, and destroying a joinable std::thread
    // would end the process.
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(PoolTest, ARegionCopyIsClippedToItsSource)
{
    cImgBuf source(4, 3, 1, 4, nullptr, std::function<void(void*)>());
    // Each byte holds its own offset, so the expected values below can be read as positions in the
    // source.
    for (int i = 0; i < 12; ++i)
        source.data[i] = static_cast<unsigned char>(i);
    cImgBuf target(4, 3, 1, 4, nullptr, std::function<void(void*)>());
    std::memset(target.data, 0xee, 12);
    // Reaches two columns and one row past the source.
    cImgBuf::copyRegion(source, target, cRect<int>(2, 1, 4, 3), 0);
    // Of the 4 by 3 region at (2, 1) only columns 2 and 3 of rows 1 and 2 exist. Their offsets 1 *
    // 4 + 2 = 6, 7, 10 and 11 land at the origin of the target, and 0xee marks bytes that were not
    // written.
    const unsigned char expected[12] = {6, 7, 0xee, 0xee, 10, 11, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee};
    EXPECT_EQ(std::memcmp(target.data, expected, 12), 0);
}

TEST_F(PoolTest, AfterTheExitHandlingAReleaseFreesItsBufferDirectly)
{
    // In a child: the pool of this process stays open.
    const ChildOutcome outcome = runInChild([] {
        // Outlives the draining, so that its buffer is released only after the pool has been
        // closed.
        cImg survivor(cImgType::UInt8, 16, 16, 1);
        { cImg pooled(cImgType::UInt8, 8, 8, 1); }
        // Noted before the draining, to prove that there was something to drain.
        const bool wasPooled = cImgBuf::pooledCount() == 1;
        cImgBuf::drainPool(true);
        // This release must not refill the closed pool, hence the zero count and bytes expected
        // below.
        survivor = cImg();
        return wasPooled && cImgBuf::pooledCount() == 0 && cImgBuf::pooledBytes() == 0;
    });
    // The result of the work means something only if the child ended normally, so that is asserted
    // first.
    ASSERT_TRUE(outcome.exited);
    EXPECT_TRUE(outcome.workOk);
}
