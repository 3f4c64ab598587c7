// The image value's hot paths against their peers: the pool against plain
// allocation, QImage conversion against OpenCV and memcpy, copies and the
// stream round trip against memcpy of the same bytes.
#include "img/cImgBuf.h"
#include "pixcore/cImg.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <cstring>
#include <vector>

namespace {

// Each benchmark prepares its input outside the timed loop, does one operation per iteration and
// hands a result pointer to DoNotOptimize so that the work is not removed. Those that move pixels
// also report bytes per second through pixelsPerSecond, while the peers do comparable work with
// malloc, memcpy or OpenCV. RatioReporter collects the times by benchmark name during the run and
// divides each peer's time by ours at the end. The names are therefore a link between the
// registrations and its table of pairs. A large frame has 1920 x 1080 = 2,073,600 pixels.
constexpr unsigned int W = 1920;
constexpr unsigned int H = 1080;

void pixelsPerSecond(benchmark::State& state, double bytes)
{
    // Takes the bytes of one iteration, not pixels, and has to be called after the loop, when the
    // iteration count is final. For grey, 1000 iterations count as 2,073,600,000 bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// --- pool ----------------------------------------------------------------

void BM_PoolMakeAndDrop(benchmark::State& state)
{
    for (auto _ : state) {
        cImg img(cImgType::UInt8, W, H, 1);
        benchmark::DoNotOptimize(img.getConstPixelPrivate(0, 0));
    }
}
// Threads and UseRealTime become part of the reported name, such as
// "BM_PoolMakeAndDrop/real_time/threads:8". RatioReporter looks up that full text, so a change
// here needs one there.
BENCHMARK(BM_PoolMakeAndDrop)->Threads(1)->Threads(8)->UseRealTime();

// The pool alone, without the image record and its pixel-type object.
void BM_PoolBufferAcquireRelease(benchmark::State& state)
{
    for (auto _ : state) {
        // The buffer comes as a bare pointer with no owner object, so each acquire needs its
        // release in the same iteration.
        cImgBuf* b = cImgBuf::acquire(W, H, 1);
        benchmark::DoNotOptimize(b->data);
        cImgBuf::release(b);
    }
}
BENCHMARK(BM_PoolBufferAcquireRelease)->Threads(1)->Threads(8)->UseRealTime();

void BM_PoolPeerAlignedAlloc(benchmark::State& state)
{
    for (auto _ : state) {
        // aligned_alloc wants a size that is a multiple of the alignment: 2,073,600 / 64 = 32,400
        // exactly. Other dimensions would have to keep this.
        void* p = std::aligned_alloc(64, size_t(W) * H);
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
}
BENCHMARK(BM_PoolPeerAlignedAlloc)->Threads(1)->Threads(8)->UseRealTime();

void BM_PoolPeerMalloc(benchmark::State& state)
{
    for (auto _ : state) {
        void* p = std::malloc(size_t(W) * H);
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
}
BENCHMARK(BM_PoolPeerMalloc)->Threads(1)->Threads(8)->UseRealTime();

// A small image, where the record and its pixel type weigh more than the
// pixels: a warm one comes back from the pool with its record.
constexpr unsigned int SmallW = 64;
constexpr unsigned int SmallH = 48;

void BM_PoolMakeAndDropSmall(benchmark::State& state)
{
    for (auto _ : state) {
        cImg img(cImgType::Float32, SmallW, SmallH, 1);
        benchmark::DoNotOptimize(img.getConstPixelPrivate(0, 0));
    }
}
BENCHMARK(BM_PoolMakeAndDropSmall)->Threads(1)->Threads(8)->UseRealTime();

void BM_PoolPeerMallocSmall(benchmark::State& state)
{
    for (auto _ : state) {
        // The same pixel bytes as the Float32 image above: 64 x 48 x 4 = 12,288.
        void* p = std::malloc(size_t(SmallW) * SmallH * sizeof(float));
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
}
BENCHMARK(BM_PoolPeerMallocSmall)->Threads(1)->Threads(8)->UseRealTime();

// --- QImage --------------------------------------------------------------

QImage argbFrame()
{
    QImage image(int(W), int(H), QImage::Format_ARGB32);
    for (int y = 0; y < int(H); ++y) {
        uchar* row = image.scanLine(y);
        // Four bytes a pixel, so 7680 per row. The cast wraps at 256: x = 40 in row 0 gives 280,
        // stored as 24. The alpha bytes vary as well, so the frame is not opaque.
        for (int x = 0; x < int(W) * 4; ++x)
            row[x] = uchar(x * 7 + y);
    }
    return image;
}

void BM_FromQImageARGB32(benchmark::State& state)
{
    const QImage image = argbFrame();
    for (auto _ : state) {
        cImg img = cImg::fromQImage(image);
        benchmark::DoNotOptimize(img.getConstPixelPrivate(0, 0));
    }
    pixelsPerSecond(state, double(W) * H * 4);
}
BENCHMARK(BM_FromQImageARGB32);

void BM_ToQImageRGB32(benchmark::State& state)
{
    // The conversion into a cImg is done once before the loop; the way back to QImage is what gets
    // timed.
    const cImg img = cImg::fromQImage(argbFrame());
    for (auto _ : state) {
        QImage out = img.toQImage();
        benchmark::DoNotOptimize(out.constBits());
    }
    pixelsPerSecond(state, double(W) * H * 4);
}
BENCHMARK(BM_ToQImageRGB32);

void BM_PeerCvtColorBGRA2RGBA(benchmark::State& state)
{
    QImage image = argbFrame();
    // The matrix is a view of the QImage's own memory, so image must outlive src. The row step
    // comes from bytesPerLine. ARGB32 lies in memory as B, G, R, A on a little-endian machine,
    // hence the BGRA code.
    cv::Mat src(int(H), int(W), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
    // Allocated up front with the size and type that cvtColor needs, so the call reuses it and no
    // allocation is timed.
    cv::Mat dst(int(H), int(W), CV_8UC4);
    // Keeps the peer to one thread. The setting is global to OpenCV and stays in force after this
    // benchmark.
    cv::setNumThreads(1);
    for (auto _ : state) {
        cv::cvtColor(src, dst, cv::COLOR_BGRA2RGBA);
        benchmark::DoNotOptimize(dst.data);
    }
    pixelsPerSecond(state, double(W) * H * 4);
}
BENCHMARK(BM_PeerCvtColorBGRA2RGBA);

void BM_FromQImageRGB888(benchmark::State& state)
{
    // Three bytes a pixel make rows of 5760 bytes, a multiple of 4, so QImage adds no padding and
    // the peer's W * H * 3 is the whole image.
    const QImage image = argbFrame().convertToFormat(QImage::Format_RGB888);
    for (auto _ : state) {
        cImg img = cImg::fromQImage(image);
        benchmark::DoNotOptimize(img.getConstPixelPrivate(0, 0));
    }
    pixelsPerSecond(state, double(W) * H * 3);
}
BENCHMARK(BM_FromQImageRGB888);

void BM_FromQImageGrey(benchmark::State& state)
{
    const QImage image = argbFrame().convertToFormat(QImage::Format_Grayscale8);
    for (auto _ : state) {
        cImg img = cImg::fromQImage(image);
        benchmark::DoNotOptimize(img.getConstPixelPrivate(0, 0));
    }
    pixelsPerSecond(state, double(W) * H);
}
BENCHMARK(BM_FromQImageGrey);

void BM_ToQImageGrey(benchmark::State& state)
{
    const cImg img = cImg::fromQImage(argbFrame().convertToFormat(QImage::Format_Grayscale8));
    for (auto _ : state) {
        QImage out = img.toQImage();
        benchmark::DoNotOptimize(out.constBits());
    }
    pixelsPerSecond(state, double(W) * H);
}
BENCHMARK(BM_ToQImageGrey);

void memcpyPeer(benchmark::State& state, size_t bytes)
{
    // Both vectors are written when they are made, so their pages are already in memory and the
    // loop does not pay for first touches.
    std::vector<unsigned char> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        // Makes the compiler assume that the copied bytes are read, so it cannot drop the memcpy
        // as a dead store.
        benchmark::ClobberMemory();
    }
    pixelsPerSecond(state, double(bytes));
}

void BM_PeerMemcpyGrey(benchmark::State& state) { memcpyPeer(state, size_t(W) * H); }
BENCHMARK(BM_PeerMemcpyGrey);
void BM_PeerMemcpyRGB888(benchmark::State& state) { memcpyPeer(state, size_t(W) * H * 3); }
BENCHMARK(BM_PeerMemcpyRGB888);

// --- copies --------------------------------------------------------------

cImg greyFrame()
{
    cImg img(cImgType::UInt8, W, H, 1);
    // Each row is filled with the low byte of its number: row 255 holds 255 and row 256 starts
    // again at 0.
    for (unsigned int y = 0; y < H; ++y)
        std::memset(img.getLine<unsigned char>(y), int(y & 0xff), W);
    return img;
}

void BM_Clone(benchmark::State& state)
{
    const cImg img = greyFrame();
    for (auto _ : state) {
        cImg copy = img.clone();
        benchmark::DoNotOptimize(copy.getConstPixelPrivate(0, 0));
    }
    pixelsPerSecond(state, double(W) * H);
}
BENCHMARK(BM_Clone);

void BM_DeepRegionCopy(benchmark::State& state)
{
    const cImg img = greyFrame();
    const cRect<int> rect(100, 100, int(W) - 200, int(H) - 200);
    for (auto _ : state) {
        cImg copy(img, true, rect);
        benchmark::DoNotOptimize(copy.getConstPixelPrivate(0, 0));
    }
    // The region has 1720 x 880 = 1,513,600 one-byte pixels. The peer copies as many, but in one
    // contiguous block instead of row by row out of a wider image.
    pixelsPerSecond(state, double(W - 200) * (H - 200));
}
BENCHMARK(BM_DeepRegionCopy);

void BM_PeerMemcpyRegion(benchmark::State& state) { memcpyPeer(state, size_t(W - 200) * (H - 200)); }
BENCHMARK(BM_PeerMemcpyRegion);

void BM_StreamRoundTrip(benchmark::State& state)
{
    const cImg img = greyFrame();
    QByteArray bytes;
    // Room for the pixels and 4096 bytes beyond them, so that writing the stream does not have to
    // grow the array.
    bytes.reserve(int(W * H + 4096));
    for (auto _ : state) {
        // resize(0) keeps the reserved memory, which clear() would give back, so later iterations
        // write into the same block.
        bytes.resize(0);
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        QDataStream ws(&out);
        ws << img;
        out.close();
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        QDataStream rs(&in);
        cImg back;
        rs >> back;
        benchmark::DoNotOptimize(back.getConstPixelPrivate(0, 0));
    }
    // Counted twice because the pixels are written to the stream and read back; BM_PeerMemcpyTwice
    // copies the same 4,147,200 bytes.
    pixelsPerSecond(state, double(W) * H * 2);
}
BENCHMARK(BM_StreamRoundTrip);

void BM_PeerMemcpyTwice(benchmark::State& state) { memcpyPeer(state, size_t(W) * H * 2); }
BENCHMARK(BM_PeerMemcpyTwice);

// Prints each measurement's ratio to its peer after the run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Called repeatedly as results come in, so the map grows over the whole run. Repetitions
        // share a name and the last one stays; aggregates such as the mean have a suffix and do
        // not replace it.
        for (const Run& r : runs)
            m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Our benchmark first, its peer second, each under its full reported name. A misspelt name
        // gives no error, its ratio is just not printed.
        const char* pairs[][2] = {
            {"BM_PoolMakeAndDrop/real_time/threads:1", "BM_PoolPeerAlignedAlloc/real_time/threads:1"},
            {"BM_PoolMakeAndDrop/real_time/threads:1", "BM_PoolPeerMalloc/real_time/threads:1"},
            {"BM_PoolMakeAndDrop/real_time/threads:8", "BM_PoolPeerAlignedAlloc/real_time/threads:8"},
            {"BM_PoolMakeAndDrop/real_time/threads:8", "BM_PoolPeerMalloc/real_time/threads:8"},
            {"BM_PoolBufferAcquireRelease/real_time/threads:1", "BM_PoolPeerAlignedAlloc/real_time/threads:1"},
            {"BM_PoolBufferAcquireRelease/real_time/threads:8", "BM_PoolPeerAlignedAlloc/real_time/threads:8"},
            {"BM_FromQImageARGB32", "BM_PeerCvtColorBGRA2RGBA"},
            {"BM_ToQImageRGB32", "BM_PeerCvtColorBGRA2RGBA"},
            {"BM_FromQImageRGB888", "BM_PeerMemcpyRGB888"},
            {"BM_FromQImageGrey", "BM_PeerMemcpyGrey"},
            {"BM_ToQImageGrey", "BM_PeerMemcpyGrey"},
            {"BM_Clone", "BM_PeerMemcpyGrey"},
            {"BM_DeepRegionCopy", "BM_PeerMemcpyRegion"},
            {"BM_StreamRoundTrip", "BM_PeerMemcpyTwice"},
            {"BM_PoolMakeAndDropSmall/real_time/threads:1", "BM_PoolPeerMallocSmall/real_time/threads:1"},
            {"BM_PoolMakeAndDropSmall/real_time/threads:8", "BM_PoolPeerMallocSmall/real_time/threads:8"},
        };
        for (auto& p : pairs) {
            auto a = m_times.find(p[0]);
            auto b = m_times.find(p[1]);
            // Pairs with a side that did not run, for instance because of a filter, are skipped,
            // and a zero time is never divided by. With 2 us for ours and 5 us for the peer the
            // line says 2.50x; above 1 we are faster.
            if (a != m_times.end() && b != m_times.end() && a->second > 0)
                std::printf("ratio %s vs %s: %.2fx (peer time / our time)\n", p[0], p[1], b->second / a->second);
        }
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // Passing the reporter puts it in place of the library's default display, which is why this
    // program has its own main.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
