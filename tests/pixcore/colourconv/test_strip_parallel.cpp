// The strip runner: its strip layout, where strips run, which status it
// gives, and the kit's rule that OpenCV starts no threads of its own.
#include "pixcore/cImg.h"
#include "pixcore/runStripParallel.h"

#include <ipp/ippcc.h>

#include <opencv2/core.hpp>

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

struct Call
{
    int firstRow;
    int rows;
    int width;
    QThread* thread;
};

// Records each call's rows (from the destination pointer) and thread; a
// call starting at failRow returns an error.
struct Recording
{
    // Strips run at the same time on several threads, and all of them append to calls.
    QMutex mutex;
    // First byte of the destination; it has to be set before a run, since the row numbers are
    // measured from it.
    const Ipp8u* destination = nullptr;
    int step = 0;
    std::vector<Call> calls;
};
Recording* g_recording = nullptr;

IppStatus record(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi, int failRow)
{
    QMutexLocker lock(&g_recording->mutex);
    // A strip that starts four steps after the first byte is row 4. This holds only if the runner
    // passes the image's own step and doesn't move its pixels.
    const int row = int((dst - g_recording->destination) / dstStep);
    EXPECT_EQ(srcStep, dstStep);
    EXPECT_EQ(src[0], row); // the source row the test wrote
    g_recording->calls.push_back(Call{row, roi.height, roi.width, QThread::currentThread()});
    return row == failRow ? ippStsStepErr : ippStsNoErr;
}

// Succeeds without recording, for tests that look only at the status or the images.
IppStatus plain(const Ipp8u*, int, Ipp8u*, int, IppiSize) { return ippStsNoErr; }

class StripRunner : public ::testing::Test
{
protected:
    void SetUp() override { g_recording = &recording; }
    void TearDown() override { g_recording = nullptr; }

    // Calls sorted by first row; sizes 7 × height, row y's first byte y.
    std::vector<Call> run(int height, int numThreads, int failRow = -1, IppStatus* status = nullptr)
    {
        cImg source(cImgType::UInt8, 7, unsigned(height), 1);
        // The row number is stored in one byte, so heights above 256 would make the check in
        // record fail.
        for (int y = 0; y < height; ++y)
            source.getLine<Ipp8u>(unsigned(y))[0] = Ipp8u(y);
        cImg destination(cImgType::UInt8, 7, unsigned(height), 1);
        // This image shares its pixels with no other, so the runner has no reason to move them and
        // the address stays right for the whole run.
        recording.destination = destination.getPixel<Ipp8u>(0, 0);
        recording.calls.clear();
        const IppStatus s = runStripParallel(source, destination, numThreads, record, failRow);
        if (status)
            *status = s;
        std::vector<Call> calls = recording.calls;
        // Strips finish in any order; sorting by first row makes the result comparable.
        std::sort(calls.begin(), calls.end(), [](const Call& a, const Call& b) { return a.firstRow < b.firstRow; });
        return calls;
    }

    Recording recording;
};

TEST_F(StripRunner, StripsHaveHeightOverCountRowsAndTheLastTheRemainder)
{
    struct Case
    {
        int height, numThreads;
        std::vector<std::pair<int, int>> strips; // first row, rows
    };
    // For (10, 4) each strip has 10 / 4 = 2 rows and the last takes the 4 left from row 6. For (3,
    // 8) the count drops to 3, so no strip is empty.
    const Case cases[] = {
        {10, 4, {{0, 2}, {2, 2}, {4, 2}, {6, 4}}},
        {3, 8, {{0, 1}, {1, 1}, {2, 1}}},
        {1, 5, {{0, 1}}},
        {9, 3, {{0, 3}, {3, 3}, {6, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " rows, " << c.numThreads << " threads");
        const std::vector<Call> calls = run(c.height, c.numThreads);
        ASSERT_EQ(calls.size(), c.strips.size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].firstRow, c.strips[i].first);
            EXPECT_EQ(calls[i].rows, c.strips[i].second);
            EXPECT_EQ(calls[i].width, 7);
        }
    }
}

TEST_F(StripRunner, EveryRowIsInExactlyOneStripInStripOrder)
{
    for (int height = 1; height <= 40; ++height)
        for (int numThreads = 1; numThreads <= 20; ++numThreads) {
            SCOPED_TRACE(testing::Message() << height << " rows, " << numThreads << " threads");
            const std::vector<Call> calls = run(height, numThreads);
            const int strips = std::min(height, numThreads);
            // ASSERT, because the loop below indexes calls up to this count.
            ASSERT_EQ(int(calls.size()), strips);
            int next = 0;
            for (int i = 0; i < strips; ++i) {
                EXPECT_EQ(calls[std::size_t(i)].firstRow, next);
                // next is the sum of the rows so far, so the last strip has to end exactly at the
                // height.
                EXPECT_EQ(calls[std::size_t(i)].rows, i == strips - 1 ? height - next : height / strips);
                next += calls[std::size_t(i)].rows;
            }
            EXPECT_EQ(next, height);
        }
}

// The pool lets one task run at a time (the rest of its threads reserved)
// and that thread is busy, so all four strips queue. The first strip the
// caller runs frees the pool thread and waits until it has taken a strip;
// that strip holds the pool thread until the caller has run two. A caller
// that went to sleep on a strip a pool thread holds would run only one.
struct Handover
{
    QThread* caller = nullptr;
    // All three start at 0, so each acquire waits for a matching release from the other side.
    QSemaphore freePool, poolTook, callerRan;
    std::atomic<int> callerStrips{0}, poolStrips{0};
};
Handover* g_handover = nullptr;

// The caller's first strip frees the pool thread and waits for it to take a strip. That pool strip
// then waits for two releases of callerRan, the second of which comes only when the caller starts
// another strip. The ten second limits turn a runner that breaks this into a failed test, not a
// hang.
IppStatus handedOver(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    Handover& h = *g_handover;
    if (QThread::currentThread() == h.caller) {
        h.callerRan.release();
        if (h.callerStrips++ == 0) {
            h.freePool.release();
            h.poolTook.tryAcquire(1, 10000);
        }
    } else {
        h.poolTook.release();
        if (h.poolStrips++ == 0 && h.callerRan.tryAcquire(2, 10000))
            h.callerRan.release(2);
    }
    return record(src, srcStep, dst, dstStep, roi, -1);
}

TEST_F(StripRunner, TheWaitingCallerRunsStripsNoPoolThreadHasTaken)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    // Reserved threads count as active, so one place is left in the pool whatever its size.
    const int reserved = pool->maxThreadCount() - 1;
    for (int i = 0; i < reserved; ++i)
        pool->reserveThread();
    Handover h;
    h.caller = QThread::currentThread();
    g_handover = &h;
    QSemaphore busy;
    // Holds that one place until freePool is released. It refers to h and busy on this stack, so
    // the wait for it below can't be left out.
    QFuture<void> blocker = QtConcurrent::run(pool, [&] {
        busy.release();
        h.freePool.acquire();
    });
    // Without this wait the strips could be queued before the blocker and start on the pool at
    // once.
    busy.acquire();
    const std::vector<Call> calls = [&] {
        recording.calls.clear();
        cImg source(cImgType::UInt8, 7, 8, 1);
        for (int y = 0; y < 8; ++y)
            source.getLine<Ipp8u>(unsigned(y))[0] = Ipp8u(y);
        cImg destination(cImgType::UInt8, 7, 8, 1);
        recording.destination = destination.getPixel<Ipp8u>(0, 0);
        // Eight rows on four threads give four strips of two rows.
        EXPECT_EQ(runStripParallel(source, destination, 4, handedOver), ippStsNoErr);
        return recording.calls;
    }();
    h.freePool.release(); // in case no strip ran on the caller
    blocker.waitForFinished();
    // The global pool is shared with the other tests, so the reservations have to be returned.
    for (int i = 0; i < reserved; ++i)
        pool->releaseThread();
    g_handover = nullptr;
    EXPECT_EQ(calls.size(), 4u);
    // Two strips on the caller show that it went on to queued work after its first; which further
    // strips it gets depends on timing.
    const auto onCaller = std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.thread == h.caller; });
    EXPECT_GE(onCaller, 2);
}

TEST_F(StripRunner, OneThreadIsOneCallOnTheCallingThread)
{
    const std::vector<Call> calls = run(10, 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].firstRow, 0);
    EXPECT_EQ(calls[0].rows, 10);
    // A single strip isn't handed to the pool.
    EXPECT_EQ(calls[0].thread, QThread::currentThread());
}

TEST_F(StripRunner, ZeroAndNegativeCountsMeanTheIdealThreadCount)
{
    const int ideal = QThread::idealThreadCount();
    for (int numThreads : {0, -3}) {
        SCOPED_TRACE(numThreads);
        // 200 rows show the thread count itself on machines with fewer cores than that, while the
        // two rows below show that the height still limits it.
        EXPECT_EQ(int(run(200, numThreads).size()), std::min(200, ideal));
        EXPECT_EQ(int(run(2, numThreads).size()), std::min(2, ideal));
    }
}

TEST_F(StripRunner, AFailingLaterStripIsTheResult)
{
    IppStatus status = ippStsNoErr;
    // Strip 3 of (10, 4) starts at row 4.
    EXPECT_EQ(run(10, 4, 4, &status).size(), 4u);
    // All four strips ran, yet the error from row 4 is kept and not overwritten by the strips that
    // succeeded.
    EXPECT_EQ(status, ippStsStepErr);
    run(10, 4, -1, &status);
    EXPECT_EQ(status, ippStsNoErr);
    // The single strip starts at row 0, so its status has to come back on the one-thread path as
    // well.
    run(10, 1, 0, &status);
    EXPECT_EQ(status, ippStsStepErr);
}

TEST_F(StripRunner, ImagesOfDifferentSizesStartNothing)
{
    // source differs from the destination only in height and wide only in width, so each dimension
    // is checked by itself.
    cImg source(cImgType::UInt8, 7, 9, 1), destination(cImgType::UInt8, 7, 10, 1), wide(cImgType::UInt8, 8, 10, 1);
    recording.destination = destination.getPixel<Ipp8u>(0, 0);
    for (int numThreads : {1, 4}) {
        EXPECT_EQ(runStripParallel(source, destination, numThreads, record, -1), ippStsSizeErr);
        EXPECT_EQ(runStripParallel(wide, destination, numThreads, record, -1), ippStsSizeErr);
    }
    EXPECT_TRUE(recording.calls.empty());
    // Equal sizes are accepted even when source and destination are the same image.
    EXPECT_EQ(runStripParallel(destination, destination, 3, plain), ippStsNoErr);
}

TEST_F(StripRunner, TheDestinationIsMadePrivateBeforeTheStrips)
{
    const cImg shared(cImgType::UInt8, 7, 10, 1);
    // Begins as a copy of shared. Afterwards its pixels have to be at another address, or the
    // strips would write into shared too.
    cImg destination = shared;
    const cImg source(cImgType::UInt8, 7, 10, 1);
    ASSERT_EQ(runStripParallel(source, destination, 4, plain), ippStsNoErr);
    EXPECT_NE(destination.getConstPixel<Ipp8u>(0, 0), shared.getConstPixel<Ipp8u>(0, 0));
}

// Linux keeps one directory per thread of the process here, so the count includes threads that a
// library started by itself.
int threadsOfProcess() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

TEST(KitThreadRule, OpenCvBehindTheKitStartsNoThreads)
{
    const int width = 3840, height = 2160;
    // Sized for four bytes per pixel; the three-channel calls use the same buffers with a step of
    // width * 3.
    std::vector<Ipp8u> rgb(std::size_t(width) * height * 4, 77), out(rgb.size());
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = Ipp8u(i * 2654435761u >> 24);
    // Taken before the first conversion, so threads started on first use would show in the
    // difference.
    const int before = threadsOfProcess();
    const IppiSize roi{width, height};
    ASSERT_EQ(ippiRGBToHSV_8u_C3R(rgb.data(), width * 3, out.data(), width * 3, roi), ippStsNoErr);
    EXPECT_EQ(cv::getNumThreads(), 1);
    // The remainder picks one of four conversions in turn, so each gets about fifty large images,
    // enough work to make a threaded library start its threads.
    for (int i = 1; i < 200; ++i) {
        IppStatus s;
        switch (i % 4) {
        case 0: s = ippiRGBToHSV_8u_C3R(rgb.data(), width * 3, out.data(), width * 3, roi); break;
        case 1: s = ippiHSVToRGB_8u_C3R(rgb.data(), width * 3, out.data(), width * 3, roi); break;
        case 2: s = ippiRGBToHSV_8u_AC4R(rgb.data(), width * 4, out.data(), width * 4, roi); break;
        default: s = ippiHSVToRGB_8u_AC4R(rgb.data(), width * 4, out.data(), width * 4, roi); break;
        }
        ASSERT_EQ(s, ippStsNoErr);
    }
    EXPECT_EQ(threadsOfProcess(), before);
    EXPECT_EQ(cv::getNumThreads(), 1);
}

} // namespace
