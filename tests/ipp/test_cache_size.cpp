/*
 * Checks how the kit finds the size of the largest cache that holds data. The fixture builds a
 * small tree of text files in a temporary directory, and its tests hand the root to
 * largestCacheBytesIn and compare the bytes it returns. Writing entries only adds to the tree or
 * overwrites it, so a test that wants a different layout has to clear the root first. The last two
 * tests turn to the running machine and tie the kit's own figure to the kernel's and to the public
 * entry point.
 */
#include "cpu.h"

#include <ipp/ippcore.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One index directory; the fields are text because they go into the files as they stand, which
// lets a case write a size that is no number.
struct CacheEntry
{
    int index;
    std::string level, type, size;
};

// Lays out a cache directory the way the kernel does for one processor.
class FakeCacheTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the name it chose over the X's, so this must be a writable array, not a
        // pointer to a literal.
        char pattern[] = "/tmp/orv-cache-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    void write(const std::vector<CacheEntry>& entries)
    {
        for (const CacheEntry& e : entries) {
            const std::string dir = root + "/index" + std::to_string(e.index);
            std::filesystem::create_directories(dir);
            // Each stream is a temporary that closes at the end of its statement, so the files are
            // complete before a test reads them.
            std::ofstream(dir + "/level") << e.level << "\n";
            std::ofstream(dir + "/type") << e.type << "\n";
            std::ofstream(dir + "/size") << e.size << "\n";
            // What a shared cache also says; it must not multiply the size.
            std::ofstream(dir + "/shared_cpu_list") << "0-14\n";
        }
    }

    std::string root;
};

TEST_F(FakeCacheTree, TheHighestDataOrUnifiedLevelCountsOnceWhateverSharesIt)
{
    struct Case
    {
        const char* name;
        std::vector<CacheEntry> entries;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"shared L3 of one complex",
         {{0, "1", "Data", "32K"}, {1, "1", "Instruction", "32K"}, {2, "2", "Unified", "1024K"}, {3, "3", "Unified", "32768K"}},
         std::size_t(32) << 20},
        {"no L3: the L2", {{0, "1", "Data", "48K"}, {2, "2", "Unified", "2048K"}}, std::size_t(2) << 20},
        {"an instruction cache at a higher level does not count",
         {{0, "1", "Data", "32K"}, {1, "2", "Instruction", "4096K"}},
         std::size_t(32) << 10},
        {"sizes in M and bare bytes", {{0, "2", "Unified", "1048576"}, {1, "3", "Unified", "12M"}}, std::size_t(12) << 20},
        {"a gap in the indices is skipped", {{0, "1", "Data", "32K"}, {5, "3", "Unified", "8192K"}}, std::size_t(8) << 20},
        {"an unreadable size is skipped", {{0, "2", "Unified", "512K"}, {1, "3", "Unified", "?"}}, std::size_t(512) << 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, index3 of the first case would survive into the second and its 32 MiB
        // would hide the 2 MiB expected there.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        write(c.entries);
        EXPECT_EQ(ippkit::largestCacheBytesIn(root), c.bytes);
    }
}

TEST_F(FakeCacheTree, ALevelBoundLeavesOutTheLevelsAboveIt)
{
    struct Case
    {
        const char* name;
        // The highest level that may count; 0 sets no bound.
        int upTo;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"up to 2: the L2", 2, std::size_t(1) << 20},
        {"up to 1: the data L1, not the instruction cache", 1, std::size_t(48) << 10},
        {"up to 3: the L3", 3, std::size_t(32) << 20},
        {"no bound: the L3", 0, std::size_t(32) << 20},
    };
    write({{0, "1", "Data", "48K"}, {1, "1", "Instruction", "64K"}, {2, "2", "Unified", "1024K"}, {3, "3", "Unified", "32768K"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ippkit::largestCacheBytesIn(root, c.upTo), c.bytes);
    }
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    write({{0, "1", "Data", "32K"}, {3, "3", "Unified", "8M"}});
    EXPECT_EQ(ippkit::largestCacheBytesIn(root, 2), std::size_t(32) << 10) << "no L2: the L1 below it";
}

TEST_F(FakeCacheTree, NoTreeGivesNothingAndTheKitsFigureIsPlausible)
{
    EXPECT_EQ(ippkit::largestCacheBytesIn(root + "/missing"), 0u);
    const std::size_t bytes = ippkit::lastLevelCacheBytes();
    EXPECT_GE(bytes, std::size_t(64) << 10);
    // Where the kernel describes the caches, the kit takes its figure.
    if (const std::size_t kernel = ippkit::largestCacheBytesIn("/sys/devices/system/cpu/cpu0/cache")) {
        EXPECT_EQ(bytes, kernel);
    }
}

// Callers outside the kit ask through the entry point: the same figure,
// clipped to an int.
TEST(KitCacheSize, TheEntryPointGivesTheKitsFigureAndRefusesNull)
{
    // A value no cache size can equal: left unwritten, it would turn into a huge size_t and fail
    // the comparison below.
    int bytes = -1;
    ASSERT_EQ(ippGetMaxCacheSizeB(&bytes), ippStsNoErr);
    const std::size_t kit = ippkit::lastLevelCacheBytes();
    // A figure of 3 GiB, for instance, must come back as 2147483647.
    EXPECT_EQ(std::size_t(bytes), kit > std::size_t(INT_MAX) ? std::size_t(INT_MAX) : kit);
    EXPECT_EQ(ippGetMaxCacheSizeB(nullptr), ippStsNullPtrErr);
}

} // namespace
