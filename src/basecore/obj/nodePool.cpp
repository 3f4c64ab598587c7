#include "obj/nodePool.h"

#include <pthread.h>

#include <mutex>
#include <new>

namespace nodepool {

namespace {

#if defined(ORV_PLAIN_NODE_HEAP) || defined(__SANITIZE_ADDRESS__)
constexpr bool s_pooled = false;
#else
constexpr bool s_pooled = true;
#endif

constexpr std::size_t s_granule = 16;
constexpr std::size_t s_largest = 256;
constexpr std::size_t s_classes = s_largest / s_granule;
constexpr std::size_t s_slabBytes = 64 * 1024;
// A thread keeps up to this many free blocks of a class before it passes
// them on as one batch.
constexpr std::size_t s_batch = 512;

// A free block. Every node is larger than this (a node is at least a
// QObject and four pointers), so the links fit in any block handed out.
struct Block
{
    Block* next;      // within a batch or a thread's list
    Block* nextBatch; // the stock's batches, linked through their first blocks
    std::size_t count; // of the batch this block heads
};

std::size_t classOf(std::size_t size)
{
    return (size - 1) / s_granule;
}

std::size_t blockBytes(std::size_t cls)
{
    return (cls + 1) * s_granule;
}

// Batches of free blocks that no thread holds. Never destroyed: nodes in
// static trees are freed after every destructor that could run.
struct Stock
{
    std::mutex mutex;
    Block* batches[s_classes] = {};
    std::size_t blocks[s_classes] = {};
    std::size_t cut[s_classes] = {};

    void put(Block* head, std::size_t count, std::size_t cls)
    {
        head->count = count;
        std::lock_guard<std::mutex> lock(mutex);
        head->nextBatch = batches[cls];
        batches[cls] = head;
        blocks[cls] += count;
    }

    // A batch, or null.
    Block* take(std::size_t cls, std::size_t& count)
    {
        std::lock_guard<std::mutex> lock(mutex);
        Block* head = batches[cls];
        if (!head)
            return nullptr;
        batches[cls] = head->nextBatch;
        count = head->count;
        blocks[cls] -= count;
        return head;
    }
};

Stock& stock();

// A child of fork() has only the forking thread: a stock lock that another
// thread held at that moment would never be released there. The lock is
// taken around the fork, so the child starts with it free.
void lockForFork()
{
    stock().mutex.lock();
}

void unlockAfterFork()
{
    stock().mutex.unlock();
}

Stock& stock()
{
    static Stock* const s_stock = [] {
        auto* made = new Stock();
        pthread_atfork(&lockForFork, &unlockAfterFork, &unlockAfterFork);
        return made;
    }();
    return *s_stock;
}

// A thread's free lists: plain data, so that it stays usable after the
// thread's destructors ran (a node in a thread-local tree can be freed
// after the hand-over below).
struct Lists
{
    Block* head[s_classes];
    std::size_t count[s_classes];
    bool armed;    // the hand-over at thread end is registered
    bool finished; // the hand-over ran: go straight to the stock
};

thread_local Lists t_lists;

void handOver(Lists& lists)
{
    for (std::size_t cls = 0; cls < s_classes; ++cls) {
        if (lists.head[cls])
            stock().put(lists.head[cls], lists.count[cls], cls);
        lists.head[cls] = nullptr;
        lists.count[cls] = 0;
    }
}

struct HandOverAtExit
{
    bool armed = false;
    ~HandOverAtExit()
    {
        handOver(t_lists);
        t_lists.finished = true;
    }
};

thread_local HandOverAtExit t_handOver;

// Thread-specific data is destroyed after every thread-local object, so a
// thread whose first node is made or freed by such a destructor (its
// thread-local hand-over is registered too late to run) still hands its
// blocks on here.
void handOverLate(void* data)
{
    Lists& lists = *static_cast<Lists*>(data);
    if (lists.finished)
        return;
    handOver(lists);
    lists.finished = true;
}

pthread_key_t lateHandOverKey()
{
    static const pthread_key_t s_key = [] {
        pthread_key_t key {};
        pthread_key_create(&key, &handOverLate);
        return key;
    }();
    return s_key;
}

void arm(Lists& lists)
{
    lists.armed = true;
    t_handOver.armed = true;
    pthread_setspecific(lateHandOverKey(), &lists);
}

// A new slab cut into one batch of blocks of a class.
Block* cutSlab(std::size_t cls, std::size_t& count)
{
    const std::size_t bytes = blockBytes(cls);
    char* slab = static_cast<char*>(::operator new(s_slabBytes));
    count = s_slabBytes / bytes;
    {
        std::lock_guard<std::mutex> lock(stock().mutex);
        stock().cut[cls] += count;
    }
    for (std::size_t i = 0; i + 1 < count; ++i)
        reinterpret_cast<Block*>(slab + i * bytes)->next = reinterpret_cast<Block*>(slab + (i + 1) * bytes);
    reinterpret_cast<Block*>(slab + (count - 1) * bytes)->next = nullptr;
    return reinterpret_cast<Block*>(slab);
}

void* allocateRefilling(Lists& lists, std::size_t cls)
{
    if (!lists.armed)
        arm(lists);
    std::size_t count = 0;
    Block* batch = stock().take(cls, count);
    if (!batch)
        batch = cutSlab(cls, count);
    if (lists.finished) {
        // A thread past its end keeps nothing: the rest goes back.
        if (batch->next)
            stock().put(batch->next, count - 1, cls);
        return batch;
    }
    lists.head[cls] = batch->next;
    lists.count[cls] = count - 1;
    return batch;
}

} // namespace

void makeStock()
{
    stock();
}

void* allocate(std::size_t size)
{
    if (!s_pooled || size > s_largest || size == 0)
        return ::operator new(size);
    const std::size_t cls = classOf(size);
    Lists& lists = t_lists;
    if (Block* block = lists.head[cls]) {
        lists.head[cls] = block->next;
        --lists.count[cls];
        return block;
    }
    return allocateRefilling(lists, cls);
}

void release(void* pointer, std::size_t size) noexcept
{
    if (!pointer)
        return;
    if (!s_pooled || size > s_largest || size == 0) {
        ::operator delete(pointer);
        return;
    }
    const std::size_t cls = classOf(size);
    Block* block = static_cast<Block*>(pointer);
    Lists& lists = t_lists;
    if (lists.finished) {
        block->next = nullptr;
        stock().put(block, 1, cls);
        return;
    }
    if (!lists.armed)
        arm(lists);
    if (lists.count[cls] >= s_batch) {
        stock().put(lists.head[cls], lists.count[cls], cls);
        lists.head[cls] = nullptr;
        lists.count[cls] = 0;
    }
    block->next = lists.head[cls];
    lists.head[cls] = block;
    ++lists.count[cls];
}

Figures figures(std::size_t nodeSize)
{
    Figures result;
    result.pooled = s_pooled && nodeSize > 0 && nodeSize <= s_largest;
    if (!result.pooled)
        return result;
    Stock& shared = stock();
    std::lock_guard<std::mutex> lock(shared.mutex);
    result.cut = shared.cut[classOf(nodeSize)];
    result.stocked = shared.blocks[classOf(nodeSize)];
    return result;
}

} // namespace nodepool
