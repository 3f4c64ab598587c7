#pragma once
// Pixel memory of images and the process-wide pool that hands released
// memory to the next image of the same geometry. Internal to pixcore; the
// symbols are exported only so that the unit tests can watch the pool.

#include "pixcore/pixcore_export.h"

#include "basecore/cRect.h"

#include <QtGlobal>

#include <atomic>
#include <functional>

class cImgData;

class PIXCORE_EXPORT cImgBuf
{
public:
    // Rows of a buffer stay addressable with a signed 32-bit step.
    static constexpr quint64 MaxLinePitch = 0x7fffffffu;
    static constexpr quint64 Alignment = 64;
    // Released buffers are kept only while the pool holds less than this.
    static constexpr quint64 PoolLimit = 1000000000u;

    // With data: wraps it (owned only when the deleter holds a callable) and
    // never enters the pool. Without data: allocates line pitch x height
    // bytes itself. Throws std::bad_alloc when the row or the memory cannot
    // be had.
    cImgBuf(unsigned int width, unsigned int height, unsigned int bytesPerPixel, unsigned int linePitch,
            unsigned char* data, std::function<void(void*)> const& deleter);
    ~cImgBuf();

    cImgBuf(const cImgBuf&) = delete;
    cImgBuf& operator=(const cImgBuf&) = delete;

    // A pooled buffer of exactly this geometry, or a new one. With o_record,
    // the image record parked with a pooled buffer comes along (or null);
    // without, that record is freed.
    static cImgBuf* acquire(unsigned int width, unsigned int height, unsigned int bytesPerPixel,
                            cImgData** o_record = nullptr);
    // Gives up one use: the buffer goes back to the pool when it qualifies,
    // otherwise its count drops and the last user frees it. A record given
    // along is parked with a pooled buffer (true); otherwise the caller keeps it.
    static bool release(cImgBuf* buffer, cImgData* record = nullptr);
    // Copies rect of source (the whole source when rect is empty), clipped to
    // the source, row by row to the top-left corner of target.
    static void copyRegion(const cImgBuf& source, cImgBuf& target, const cRect<int>& rect, quint64 offset);

    quint64 getFrameSize() const { return quint64(linePitch) * height; }

    // Frees every pooled buffer; after a closing drain (the library's exit
    // handling) releases free their buffers directly.
    static void drainPool(bool close);

    // Observation for tests.
    static quint64 allocationCount();
    static quint64 pooledBytes();
    static int pooledCount();
    int getUseCount() const { return useCount.load(); }

    unsigned int width = 0;
    unsigned int height = 0;
    unsigned char* data = nullptr;
    unsigned char* ownedData = nullptr;
    std::function<void(void*)> deleter;
    unsigned int bytesPerPixel = 1;
    unsigned int linePitch = 0;
    bool poolable = false;
    std::atomic<int> useCount{1};
    // While pooled: the next pooled buffer of the same size and the record
    // that came back with this one.
    cImgBuf* poolNext = nullptr;
    cImgData* parkedRecord = nullptr;
};
