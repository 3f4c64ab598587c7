// The value nodes' storage at its edges: nodes whose class asks for more
// than the heap's default alignment, threads whose first node is made or
// freed while the thread is being torn down, and a process forked while
// other threads make and free nodes.

#include "testLeaf.h"

#include "basecore/cMapObj.h"
#include "obj/nodePool.h"

#include <QPointer>
#include <QThread>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace testtree;

namespace {

// A leaf with a member that vector code loads with aligned instructions.
struct alignas(64) WideLanes
{
    float lane[32];
};

class WideLeaf : public cObj
{
public:
    explicit WideLeaf(float first) : cObj(nullptr) { m_lanes.lane[0] = first; }
    const WideLanes& lanes() const { return m_lanes; }

private:
    WideLanes m_lanes {};
};

// A leaf of the void type: making one takes no lock outside the pool.
class BareLeaf : public cObj
{
public:
    explicit BareLeaf(int value) : cObj(nullptr), m_value(value) {}

private:
    int m_value;
};

std::uintptr_t addressOf(const void* pointer)
{
    return reinterpret_cast<std::uintptr_t>(pointer);
}

class NodePoolEdgeTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureTestTypes(); }
};

TEST_F(NodePoolEdgeTest, NodesOfOverAlignedClassesKeepTheirAlignment)
{
    static_assert(alignof(WideLeaf) == 64, "the leaf must ask for more than the default alignment");
    // Enough nodes to span several slabs: each slab starts wherever the
    // heap put it.
    constexpr int s_nodes = 2000;
    std::vector<std::unique_ptr<WideLeaf>> nodes;
    int misplaced = 0;
    for (int i = 0; i < s_nodes; ++i) {
        nodes.emplace_back(new WideLeaf(float(i)));
        misplaced += addressOf(nodes.back().get()) % alignof(WideLeaf) != 0;
        misplaced += addressOf(&nodes.back()->lanes()) % alignof(WideLanes) != 0;
    }
    EXPECT_EQ(misplaced, 0);
    int damaged = 0;
    for (int i = 0; i < s_nodes; ++i)
        damaged += nodes[std::size_t(i)]->lanes().lane[0] != float(i);
    EXPECT_EQ(damaged, 0);
    // Freed on another thread, made again here.
    std::thread([&nodes] { nodes.clear(); }).join();
    std::unique_ptr<WideLeaf> again(new WideLeaf(1.0f));
    EXPECT_EQ(addressOf(again.get()) % alignof(WideLeaf), 0u);
}

TEST_F(NodePoolEdgeTest, TreesDeletedLaterOnTheirOwnThreadLeaveTheOthersWhole)
{
    // Trees built here, moved to a thread with an event loop and deleted
    // there through deleteLater, while this thread keeps building: blocks
    // freed there must never be handed out here while still in use.
    constexpr int s_trees = 60;
    QThread worker;
    worker.start();
    std::vector<QPointer<cMapObj>> sent;
    std::vector<std::unique_ptr<cMapObj>> kept;
    for (int t = 0; t < s_trees; ++t) {
        auto* tree = new cMapObj();
        for (int i = 0; i < 40; ++i)
            tree->setSubObject(new IntLeaf(t * 100 + i), QStringLiteral("v%1").arg(i), true);
        tree->moveToThread(&worker);
        sent.emplace_back(tree);
        tree->deleteLater();
        kept.emplace_back(new cMapObj());
        for (int i = 0; i < 40; ++i)
            kept.back()->setSubObject(new IntLeaf(-t * 100 - i), QStringLiteral("k%1").arg(i), true);
    }
    worker.quit();
    ASSERT_TRUE(worker.wait());
    int alive = 0;
    for (const QPointer<cMapObj>& tree : sent)
        alive += !tree.isNull();
    EXPECT_EQ(alive, 0);
    int damaged = 0;
    for (int t = 0; t < s_trees; ++t) {
        for (int i = 0; i < 40; ++i) {
            const int* value = leafValue<int>(*kept[std::size_t(t)]->getSubObject(QStringLiteral("k%1").arg(i)));
            damaged += !value || *value != -t * 100 - i;
        }
    }
    EXPECT_EQ(damaged, 0);
}

// Thread-specific data whose destructor runs after every thread-local
// object of the thread is gone: the last moment a thread can touch nodes.
struct LateWork
{
    pthread_key_t key;
    LateWork() { pthread_key_create(&key, &run); }
    static void run(void*)
    {
        std::unique_ptr<cMapObj> tree(new cMapObj());
        for (int i = 0; i < 50; ++i)
            tree->setSubObject(new IntLeaf(i), QStringLiteral("late%1").arg(i), true);
    }
};

long long signedDifference(std::size_t now, std::size_t before)
{
    return static_cast<long long>(now) - static_cast<long long>(before);
}

TEST_F(NodePoolEdgeTest, AThreadWhoseFirstNodesComeAtItsEndKeepsNoBlocks)
{
    if (!nodepool::figures(sizeof(IntLeaf)).pooled)
        GTEST_SKIP() << "nodes come from the plain heap in this build";
    static LateWork s_late;
    const nodepool::Figures before = nodepool::figures(sizeof(IntLeaf));
    // Many such threads must not make the pool grow: each one's blocks come
    // back when it ends.
    for (int round = 0; round < 40; ++round) {
        std::thread([] {
            static int s_marker = 0;
            pthread_setspecific(s_late.key, &s_marker);
        }).join();
    }
    const nodepool::Figures after = nodepool::figures(sizeof(IntLeaf));
    EXPECT_EQ(signedDifference(after.stocked, before.stocked), signedDifference(after.cut, before.cut));
    EXPECT_LE(after.cut - before.cut, std::size_t(64 * 1024 / 16));
}

// The address and thread sanitizers' runtimes take locks of their own on
// every allocation that they do not take around fork(): a child forked while
// another thread allocates can wait in them for good before any code of
// ours runs (both seen in the stuck child's stack).
bool heapSurvivesFork()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return false;
#else
    return true;
#endif
}

// A child that has not ended after a long grace is stuck: it is killed and
// counted; nothing here measures speed.
void awaitChild(pid_t child, int& stuck, int& failed)
{
    int status = 0;
    pid_t done = 0;
    for (int poll = 0; poll < 20000 && done == 0; ++poll) {
        done = waitpid(child, &status, WNOHANG);
        if (done == 0)
            usleep(500);
    }
    if (done == 0) {
        ++stuck;
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ++failed;
    }
}

struct ForkOutcome
{
    int stuck = 0;
    int failed = 0;
};

// Forks up to n children one after another, each running childBody and
// ending with status 0, while the caller's threads go on; stops at the
// first stuck child.
template <typename Body>
ForkOutcome forkChildren(int n, Body childBody)
{
    ForkOutcome outcome;
    for (int c = 0; c < n && outcome.stuck == 0; ++c) {
        const pid_t child = fork();
        if (child == 0) {
            childBody();
            _exit(0);
        }
        if (child < 0) {
            ++outcome.failed;
            break;
        }
        awaitChild(child, outcome.stuck, outcome.failed);
    }
    return outcome;
}

TEST_F(NodePoolEdgeTest, AForkedChildMakesNodesWhileOtherThreadsWereBusy)
{
    if (!heapSurvivesFork())
        GTEST_SKIP() << "the sanitizer's runtime cannot serve a child forked while other threads allocate";
    // Threads pass blocks through the shared stock the whole time; a child
    // forked at any moment must still be able to make and free nodes (a
    // lock held by a thread that does not exist in the child would stop it
    // for good).
    delete new BareLeaf(0); // the void type is looked up once, here
    std::atomic<bool> stop {false};
    auto churn = [&stop] {
        // One block past a thread's batch each way: every round takes a
        // batch from the stock and gives one back.
        std::vector<cObj*> nodes;
        while (!stop.load(std::memory_order_relaxed)) {
            for (int i = 0; i < 513; ++i)
                nodes.push_back(new BareLeaf(i));
            for (cObj* node : nodes)
                delete node;
            nodes.clear();
        }
    };
    // Reads the pool's figures without pause: the stock is locked most of
    // the time.
    auto look = [&stop] {
        std::size_t seen = 0;
        while (!stop.load(std::memory_order_relaxed))
            seen += nodepool::figures(sizeof(BareLeaf)).stocked;
        return seen;
    };
    std::vector<std::thread> churners;
    for (int i = 0; i < 2; ++i)
        churners.emplace_back(churn);
    churners.emplace_back(look);

    const ForkOutcome outcome = forkChildren(100, [] {
        // Far more than the thread's lists hold: the child goes to the
        // stock and cuts slabs.
        std::vector<cObj*> nodes;
        for (int i = 0; i < 5000; ++i)
            nodes.push_back(new BareLeaf(i));
        for (cObj* node : nodes)
            delete node;
    });
    stop = true;
    for (std::thread& thread : churners)
        thread.join();
    EXPECT_EQ(outcome.stuck, 0);
    EXPECT_EQ(outcome.failed, 0);
}

TEST_F(NodePoolEdgeTest, AForkedChildLetsGoOfChildrenWhileOtherThreadsDid)
{
    if (!heapSurvivesFork())
        GTEST_SKIP() << "the sanitizer's runtime cannot serve a child forked while other threads allocate";
    // A thread keeps replacing a map's entry without deleting the old one
    // and deletes that one afterwards; a child forked meanwhile does the same.
    delete new BareLeaf(0);
    std::atomic<bool> stop {false};
    auto swap = [&stop] {
        std::unique_ptr<cMapObj> map(new cMapObj());
        while (!stop.load(std::memory_order_relaxed)) {
            cObj* old = map->getSubObject(QStringLiteral("k"));
            map->setSubObject(new BareLeaf(1), QStringLiteral("k"), false);
            if (old->isValid())
                delete old;
        }
    };
    std::vector<std::thread> swappers;
    for (int i = 0; i < 3; ++i)
        swappers.emplace_back(swap);
    const ForkOutcome outcome = forkChildren(100, [] {
        cMapObj map;
        map.setSubObject(new BareLeaf(1), QStringLiteral("k"), false);
        cObj* old = map.getSubObject(QStringLiteral("k"));
        map.setSubObject(new BareLeaf(2), QStringLiteral("k"), false);
        delete old;
    });
    stop = true;
    for (std::thread& thread : swappers)
        thread.join();
    EXPECT_EQ(outcome.stuck, 0);
    EXPECT_EQ(outcome.failed, 0);
}

} // namespace
