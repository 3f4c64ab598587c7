// The value nodes' storage under threads: trees built on one thread and
// deleted on others, threads that end while they hold free blocks, nodes
// freed after their thread handed its blocks on. Every node carries a tag
// that is checked before it is deleted, so a block handed out twice shows.

#include "testLeaf.h"

#include "basecore/cMapObj.h"
#include "basecore/cVectorObj.h"
#include "obj/nodePool.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace testtree;

namespace {

// A tree of every node kind, tagged: each leaf holds tag * 1000 + its index.
cMapObj* makeTree(int tag, int leaves)
{
    auto* root = new cMapObj();
    auto* list = new cVectorObj();
    for (int i = 0; i < leaves; ++i) {
        if (i % 3 == 0)
            *list << new IntLeaf(tag * 1000 + i);
        else
            root->setSubObject(new IntLeaf(tag * 1000 + i), QStringLiteral("n%1/v").arg(i), true);
    }
    root->setSubObject(list, QStringLiteral("list"), true);
    return root;
}

// True when the tree still holds what makeTree(tag, leaves) put there.
bool holdsTree(const cMapObj& root, int tag, int leaves)
{
    const cObj* list = root.getSubObject(QStringLiteral("list"));
    unsigned int listed = 0;
    for (int i = 0; i < leaves; ++i) {
        const cObj* leaf = i % 3 == 0 ? list->getSubObject(listed++) : root.getSubObject(QStringLiteral("n%1/v").arg(i));
        const int* value = leafValue<int>(*leaf);
        if (!value || *value != tag * 1000 + i)
            return false;
    }
    return listed == list->getNumEntries();
}

// Hands trees from the thread that built them to any thread that takes one.
class TreeQueue
{
public:
    void put(cMapObj* tree, int tag)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_trees.push_back({tree, tag});
        m_ready.notify_one();
    }
    void close()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        m_ready.notify_all();
    }
    // False once closed and empty.
    bool take(cMapObj*& tree, int& tag)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [this] { return m_closed || !m_trees.empty(); });
        if (m_trees.empty())
            return false;
        tree = m_trees.front().first;
        tag = m_trees.front().second;
        m_trees.pop_front();
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::pair<cMapObj*, int>> m_trees;
    bool m_closed = false;
};

class NodePoolTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureTestTypes(); }
};

TEST_F(NodePoolTest, TreesBuiltOnOneThreadAreDeletedOnOthers)
{
    constexpr int s_trees = 400;
    constexpr int s_leaves = 60;
    constexpr int s_takers = 4;
    for (const bool builderIsMain : {true, false}) {
        SCOPED_TRACE(builderIsMain ? "main thread builds" : "a worker builds, main and the others delete");
        TreeQueue queue;
        std::atomic<int> damaged {0};
        std::atomic<int> deleted {0};
        auto take = [&] {
            cMapObj* tree = nullptr;
            int tag = 0;
            while (queue.take(tree, tag)) {
                if (!holdsTree(*tree, tag, s_leaves))
                    ++damaged;
                delete tree;
                ++deleted;
                // Each taker builds and drops a tree of its own now and then,
                // so that blocks freed here are handed out again here.
                if (tag % 7 == 0) {
                    std::unique_ptr<cMapObj> own(makeTree(tag + 1, s_leaves));
                    if (!holdsTree(*own, tag + 1, s_leaves))
                        ++damaged;
                }
            }
        };
        auto build = [&] {
            for (int t = 0; t < s_trees; ++t)
                queue.put(makeTree(t, s_leaves), t);
            queue.close();
        };
        std::vector<std::thread> threads;
        for (int i = 0; i < s_takers; ++i)
            threads.emplace_back(take);
        if (builderIsMain) {
            build();
        } else {
            std::thread builder(build);
            take();
            builder.join();
        }
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(damaged.load(), 0);
        EXPECT_EQ(deleted.load(), s_trees);
    }
    // What the ended threads handed on serves the next trees.
    std::unique_ptr<cMapObj> after(makeTree(9, s_leaves));
    EXPECT_TRUE(holdsTree(*after, 9, s_leaves));
}

TEST_F(NodePoolTest, LiveNodesNeverShareABlock)
{
    // Threads make and free leaves in a shuffle, some freed by another
    // thread; every address handed out must be unused while its node lives.
    constexpr int s_threads = 4;
    constexpr int s_rounds = 3000;
    std::mutex mutex;
    std::set<const void*> live;
    std::vector<IntLeaf*> passed; // freed by whichever thread comes next
    std::atomic<int> clashes {0};
    std::atomic<int> damaged {0};
    auto work = [&](int id) {
        std::vector<IntLeaf*> mine;
        for (int round = 0; round < s_rounds; ++round) {
            auto* leaf = new IntLeaf(id * 1000000 + round);
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (!live.insert(leaf).second)
                    ++clashes;
            }
            mine.push_back(leaf);
            if (round % 5 == 4) {
                IntLeaf* victim = mine.front();
                mine.erase(mine.begin());
                std::lock_guard<std::mutex> lock(mutex);
                passed.push_back(victim);
            }
            if (round % 3 == 2) {
                IntLeaf* other = nullptr;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    if (!passed.empty()) {
                        other = passed.back();
                        passed.pop_back();
                        live.erase(other);
                    }
                }
                delete other;
            }
        }
        for (IntLeaf* leaf : mine) {
            if (*leafValue<int>(*leaf) / 1000000 != id)
                ++damaged;
            {
                std::lock_guard<std::mutex> lock(mutex);
                live.erase(leaf);
            }
            delete leaf;
        }
    };
    std::vector<std::thread> threads;
    for (int id = 0; id < s_threads; ++id)
        threads.emplace_back(work, id);
    for (std::thread& thread : threads)
        thread.join();
    for (IntLeaf* leaf : passed)
        delete leaf;
    EXPECT_EQ(clashes.load(), 0);
    EXPECT_EQ(damaged.load(), 0);
}

TEST_F(NodePoolTest, AThreadThatEndsHandsItsFreeBlocksOn)
{
    if (!nodepool::figures(sizeof(IntLeaf)).pooled)
        GTEST_SKIP() << "nodes come from the plain heap in this build";
    constexpr int s_nodes = 20000;
    const nodepool::Figures before = nodepool::figures(sizeof(IntLeaf));
    std::thread([] {
        std::vector<cObj*> nodes;
        for (int i = 0; i < s_nodes; ++i)
            nodes.push_back(new IntLeaf(i));
        for (cObj* node : nodes)
            delete node;
    }).join();
    // Every block the thread took from the stock or cut anew is back.
    const nodepool::Figures handedOn = nodepool::figures(sizeof(IntLeaf));
    EXPECT_EQ(handedOn.stocked - before.stocked, handedOn.cut - before.cut);
    EXPECT_GE(handedOn.stocked, std::size_t(s_nodes));

    // Another thread's nodes come from those blocks: nothing is cut.
    std::vector<std::unique_ptr<cObj>> nodes;
    std::thread([&nodes] {
        for (int i = 0; i < s_nodes; ++i)
            nodes.emplace_back(new IntLeaf(i));
    }).join();
    EXPECT_EQ(nodepool::figures(sizeof(IntLeaf)).cut, handedOn.cut);
    int damaged = 0;
    for (int i = 0; i < s_nodes; ++i)
        damaged += *leafValue<int>(*nodes[std::size_t(i)]) != i;
    EXPECT_EQ(damaged, 0);
}

TEST_F(NodePoolTest, ANodeFreedAfterItsThreadHandedOnGoesToTheStock)
{
    // A thread-local tree dies after the thread's free lists were handed
    // on: its nodes go straight to the shared stock, none is lost.
    const nodepool::Figures before = nodepool::figures(sizeof(IntLeaf));
    std::thread([] {
        thread_local std::unique_ptr<cMapObj> s_tree;
        std::unique_ptr<cMapObj>& tree = s_tree;
        tree.reset(makeTree(3, 40));
        EXPECT_TRUE(holdsTree(*tree, 3, 40));
    }).join();
    const nodepool::Figures after = nodepool::figures(sizeof(IntLeaf));
    EXPECT_EQ(after.stocked - before.stocked, after.cut - before.cut);
    std::unique_ptr<cMapObj> next(makeTree(4, 40));
    EXPECT_TRUE(holdsTree(*next, 4, 40));
}

TEST_F(NodePoolTest, HandingTreesBetweenLivingThreadsReachesASteadyState)
{
    if (!nodepool::figures(sizeof(IntLeaf)).pooled)
        GTEST_SKIP() << "nodes come from the plain heap in this build";
    // Two threads that stay alive hand trees over in lockstep: one builds,
    // the other checks and deletes. The blocks freed by the one must come
    // back to the other through the stock; the pool cuts nothing once the
    // first rounds have filled it.
    constexpr int s_leaves = 300;
    std::mutex mutex;
    std::condition_variable turn;
    cMapObj* passed = nullptr;
    int round = 0;
    int damaged = 0;
    auto cutSoFar = [] {
        return nodepool::figures(sizeof(IntLeaf)).cut + nodepool::figures(sizeof(cMapObj)).cut +
               nodepool::figures(sizeof(cVectorObj)).cut;
    };
    std::size_t cutAfterWarmUp = 0;
    constexpr int s_warmUp = 40;
    constexpr int s_rounds = 400;
    auto play = [&](int side) {
        std::unique_lock<std::mutex> lock(mutex);
        while (round < s_rounds) {
            const bool builds = side == 0;
            if (round % 2 == 0 && builds && !passed) {
                lock.unlock();
                cMapObj* tree = makeTree(round, s_leaves);
                lock.lock();
                passed = tree;
                ++round;
                turn.notify_all();
            } else if (round % 2 == 1 && !builds && passed) {
                cMapObj* tree = passed;
                passed = nullptr;
                const int tag = round - 1;
                lock.unlock();
                const bool whole = holdsTree(*tree, tag, s_leaves);
                delete tree;
                lock.lock();
                damaged += !whole;
                if (++round == s_warmUp)
                    cutAfterWarmUp = cutSoFar();
                turn.notify_all();
            } else {
                turn.wait(lock);
            }
        }
        turn.notify_all();
    };
    std::thread one(play, 0);
    std::thread other(play, 1);
    one.join();
    other.join();
    EXPECT_EQ(damaged, 0);
    EXPECT_EQ(cutSoFar(), cutAfterWarmUp);
}

} // namespace
