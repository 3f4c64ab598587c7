/*
 * Keeps released pixel blocks in lists by frame size, so that an image of the same geometry can
 * take one over without allocating. acquire unlinks a match under the pool lock or builds a new
 * buffer outside it; release links a buffer back or drops one use, and the last drop deletes it. A
 * buffer is pooled with its use count still at one, so it comes out ready for a single holder.
 */
#include "img/cImgBuf.h"
#include "img/cImgData.h"

#include "basecore/cTracer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

struct cImgBufPool
{
    std::mutex mutex; // leaf lock: no pixel copy and no deleter runs under it
    // Frame size to the latest pooled buffer of that size, linked through
    // poolNext: a size seen once keeps its entry, so pooling a buffer again
    // allocates nothing.
    std::unordered_map<quint64, cImgBuf*> buffers;
    quint64 total = 0;
    int count = 0;
    bool closed = false;
};

// Never destroyed: images held by statics of other libraries may be released
// after this library's exit handling has run.
cImgBufPool& pool()
{
    static cImgBufPool* instance = new cImgBufPool;
    return *instance;
}

std::atomic<quint64> g_allocations{0};

void alignedFree(void* memory)
{
    std::free(memory);
}

} // namespace

cImgBuf::cImgBuf(unsigned int w, unsigned int h, unsigned int bpp, unsigned int pitch, unsigned char* memory,
                 std::function<void(void*)> const& del)
    : width(w), height(h), bytesPerPixel(bpp == 0 ? 1 : bpp)
{
    // Widened before multiplying: 4 bytes times 1500000000 pixels is 6000000000, which 32 bits
    // would wrap to 1705032704 and let past the limit.
    const quint64 row = quint64(bytesPerPixel) * width;
    if (row > MaxLinePitch)
        throw std::bad_alloc();
    linePitch = pitch < row ? unsigned(row) : pitch;
    if (linePitch > MaxLinePitch)
        throw std::bad_alloc();
    if (memory) {
        data = memory;
        // Without a callable, ownedData stays null and the destructor leaves the memory alone.
        if (del) {
            ownedData = memory;
            deleter = del;
        }
        poolable = false;
        return;
    }
    const quint64 size = quint64(linePitch) * height;
    if (size == 0) {
        cTracer::cerr << "Warning: cImgBuf allocation with size=0, please check memory allocation.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }
    // aligned_alloc wants a multiple of the alignment, so 300 bytes become 320, and an empty frame
    // still gets 64. A pitch below 2^31 times a 32-bit height cannot overflow the size.
    quint64 rounded = std::max<quint64>(Alignment, (size + Alignment - 1) / Alignment * Alignment);
    if (rounded > quint64(std::numeric_limits<size_t>::max()))
        throw std::bad_alloc();
    void* block = std::aligned_alloc(size_t(Alignment), size_t(rounded));
    if (!block)
        throw std::bad_alloc();
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    data = static_cast<unsigned char*>(block);
    ownedData = data;
    deleter = &alignedFree;
    poolable = true;
}

cImgBuf::~cImgBuf()
{
    delete parkedRecord;
    if (ownedData && deleter)
        deleter(ownedData);
}

cImgBuf* cImgBuf::acquire(unsigned int w, unsigned int h, unsigned int bpp, cImgData** o_record)
{
    const unsigned int pixel = bpp == 0 ? 1 : bpp;
    const quint64 row = quint64(pixel) * w;
    if (row > MaxLinePitch)
        throw std::bad_alloc();
    const quint64 key = row * h;
    cImgBuf* found = nullptr;
    {
        cImgBufPool& p = pool();
        std::lock_guard<std::mutex> lock(p.mutex);
        const auto it = p.buffers.find(key);
        if (it != p.buffers.end()) {
            // Frames of 100x20 and 200x10 can share a key, so the geometry is compared too.
            // Walking the links lets the head and a middle entry be unlinked alike.
            for (cImgBuf** link = &it->second; *link; link = &(*link)->poolNext) {
                cImgBuf* candidate = *link;
                if (candidate->width == w && candidate->height == h && candidate->bytesPerPixel == pixel
                    && candidate->linePitch == row) {
                    *link = candidate->poolNext;
                    candidate->poolNext = nullptr;
                    p.total -= key;
                    --p.count;
                    found = candidate;
                    break;
                }
            }
        }
    }
    if (!found)
        return new cImgBuf(w, h, pixel, unsigned(row), nullptr, std::function<void(void*)>());
    cImgData* record = found->parkedRecord;
    found->parkedRecord = nullptr;
    if (o_record)
        *o_record = record;
    else
        delete record;
    return found;
}

bool cImgBuf::release(cImgBuf* buffer, cImgData* record)
{
    if (!buffer)
        return false;
    bool destroy = false;
    {
        cImgBufPool& p = pool();
        std::lock_guard<std::mutex> lock(p.mutex);
        const quint64 key = buffer->getFrameSize();
        // The count is tested under the lock that also covers the decrement below: when two
        // holders release together, one drops it to 1 and the other then sees 1 and can pool the
        // buffer. The limit is tested before adding, so a total just under it still admits a whole
        // frame.
        if (!p.closed && buffer->useCount.load() == 1 && buffer->ownedData && buffer->poolable
            && p.total < PoolLimit) {
            cImgBuf*& head = p.buffers[key]; // allocates only for a size not seen before
            buffer->poolNext = head;         // found first by the next lookup of its key
            buffer->parkedRecord = record;
            head = buffer;
            p.total += key;
            ++p.count;
            return record != nullptr;
        }
        destroy = buffer->useCount.fetch_sub(1) == 1;
    }
    // A deleter that released another buffer would deadlock if the mutex were still held here.
    if (destroy)
        delete buffer;
    return false;
}

void cImgBuf::copyRegion(const cImgBuf& source, cImgBuf& target, const cRect<int>& rect, quint64 offset)
{
    qint64 left = 0, top = 0, w = source.width, h = source.height;
    if (!rect.isEmpty()) {
        left = std::max<qint64>(rect.getLeft(), 0);
        top = std::max<qint64>(rect.getTop(), 0);
        // The sums are 64-bit, so left plus width cannot overflow. With a source 10 wide, left -5
        // and width 20 give columns 0 up to 10: what lies outside is cut, not shifted.
        const qint64 right = std::min<qint64>(qint64(rect.getLeft()) + rect.getWidth(), source.width);
        const qint64 bottom = std::min<qint64>(qint64(rect.getTop()) + rect.getHeight(), source.height);
        w = right - left;
        h = bottom - top;
    }
    const qint64 rows = std::min<qint64>(h, target.height);
    const qint64 cols = std::min<qint64>(w, target.width);
    if (rows <= 0 || cols <= 0)
        return;
    const size_t bytes = size_t(cols) * source.bytesPerPixel;
    // The clipping ignores offset, so the caller must keep it within the source's memory. Both
    // sides are measured in source pixels, so target needs the same pixel size.
    const unsigned char* from = source.data + offset + quint64(top) * source.linePitch
                                + quint64(left) * source.bytesPerPixel;
    unsigned char* to = target.data;
    for (qint64 i = 0; i < rows; ++i) {
        std::memcpy(to, from, bytes);
        from += source.linePitch;
        to += target.linePitch;
    }
}

void cImgBuf::drainPool(bool close)
{
    std::vector<cImgBuf*> doomed;
    {
        cImgBufPool& p = pool();
        std::lock_guard<std::mutex> lock(p.mutex);
        if (close)
            p.closed = true;
        // Only pointers are gathered under the lock; clearing the lists then hides these buffers
        // from acquire before they are deleted.
        for (const auto& entry : p.buffers)
            for (cImgBuf* b = entry.second; b; b = b->poolNext)
                doomed.push_back(b);
        p.buffers.clear();
        p.total = 0;
        p.count = 0;
    }
    for (cImgBuf* b : doomed)
        delete b;
}

quint64 cImgBuf::allocationCount()
{
    // Counts blocks allocated by the constructor, not wrapped memory or pool hits; no other data
    // depends on its order.
    return g_allocations.load(std::memory_order_relaxed);
}

quint64 cImgBuf::pooledBytes()
{
    cImgBufPool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.total;
}

int cImgBuf::pooledCount()
{
    cImgBufPool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.count;
}
