// The list an input queues its buffers and stamps in: taken from at the
// front without moving the rest, its storage kept and reused.
#include "flowcore/cPortGroup.h"
#include "flowcore/cPortGroup_impl.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Queue = flowcoreLists::cFrontQueue<int>;

// Copies by iterator, so a comparison in the test also covers where begin() and end() stand after
// the front has moved.
std::vector<int> contents(const Queue& i_queue)
{
    return std::vector<int>(i_queue.begin(), i_queue.end());
}

TEST(FrontQueue, TakesInsertsAndDropsKeepTheOrderAndTheStorage)
{
    struct Case
    {
        const char* name;
        std::function<void(Queue&)> steps;
        std::vector<int> left;
        // Where the first entry must sit: at this index of the storage the
        // queue started with, or -1 when the queue is empty.
        int at;
    };
    const auto push = [](Queue& io_queue, std::initializer_list<int> i_items) {
        for (int item : i_items)
            io_queue.push_back(item);
    };
    const Case cases[] = {
        {"a take from the front moves nothing",
         [&](Queue& q) {
             push(q, {1, 2, 3, 4, 5});
             q.erase(q.begin(), q.begin() + 2);
         },
         {3, 4, 5}, 2},
        {"appending after a take goes to the back",
         [&](Queue& q) {
             push(q, {1, 2, 3});
             q.erase(q.begin());
             push(q, {4, 5});
         },
         {2, 3, 4, 5}, 1},
        {"taking everything starts the next fill at the storage's start",
         [&](Queue& q) {
             push(q, {1, 2, 3});
             q.erase(q.begin(), q.begin() + 1);
             // The take above left the front at index 1. Emptying the queue must send it back to
             // 0; otherwise 7 would land at index 3, behind the old entries.
             q.erase(q.begin(), q.end());
             push(q, {7});
         },
         {7}, 0},
        {"a full storage with room before the front moves the rest down once",
         [&](Queue& q) {
             push(q, {1, 2, 3, 4, 5, 6, 7, 8});
             q.erase(q.begin(), q.begin() + 3);
             // The eight entries fill the reserved room and indexes 0 to 2 are free, so this push
             // moves 4 to 8 down to indexes 0 to 4 and puts 9 at index 5.
             push(q, {9});
         },
         {4, 5, 6, 7, 8, 9}, 0},
        {"an insert after a take lands before the entry it was given",
         [&](Queue& q) {
             push(q, {10, 20, 40});
             q.erase(q.begin());
             q.insert(q.begin() + 1, 30);
             // An insert at the front does not use the free index 0: 20, 30 and 40 shift back by
             // one and 15 takes index 1.
             q.insert(q.begin(), 15);
         },
         {15, 20, 30, 40}, 1},
        {"an insert into a full storage with room before the front",
         [&](Queue& q) {
             push(q, {1, 2, 3, 4, 5, 6, 7, 8});
             q.erase(q.begin(), q.begin() + 2);
             // The iterator points at the 5, at index 4. The move down brings the 5 to index 2, so
             // the position has to follow as a distance from the front.
             q.insert(q.begin() + 2, 99);
         },
         {3, 4, 99, 5, 6, 7, 8}, 0},
        {"a drop in the middle closes the gap",
         [&](Queue& q) {
             push(q, {1, 2, 3, 4});
             q.erase(q.begin());
             q.erase(q.begin() + 1);
         },
         {2, 4}, 1},
        {"clear forgets the front",
         [&](Queue& q) {
             push(q, {1, 2, 3});
             q.erase(q.begin());
             q.clear();
         },
         {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Queue queue;
        queue.reserve(8);
        // data() follows the front, so the storage's start is read while the front is still at
        // index 0. The clear then removes this entry, and each case begins empty.
        queue.push_back(0);
        const int* storage = queue.data();
        queue.clear();
        c.steps(queue);
        EXPECT_EQ(contents(queue), c.left);
        EXPECT_EQ(queue.size(), c.left.size());
        EXPECT_EQ(queue.empty(), c.left.empty());
        // front() and back() need an entry, so an empty result is checked by size and contents
        // alone.
        if (c.at >= 0) {
            // Nothing was allocated: the entries are where the storage was.
            EXPECT_EQ(queue.data(), storage + c.at);
            EXPECT_EQ(&queue.front(), storage + c.at);
            EXPECT_EQ(queue.front(), c.left.front());
            EXPECT_EQ(queue.back(), c.left.back());
            for (size_t n = 0; n < c.left.size(); ++n)
                EXPECT_EQ(queue[n], c.left[n]);
        }
    }
}

} // namespace
