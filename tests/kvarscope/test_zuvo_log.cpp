// The camera library's log, locks and timer: duplicate suppression, the ring
// and its file, the line form, scope markers, and time on a stepped counter.

#include "kvarscope/camera/zuvoLock.h"
#include "kvarscope/camera/zuvoLog.h"
#include "kvarscope/camera/zuvoLogBuffer.h"
#include "kvarscope/camera/zuvoLogObject.h"
#include "kvarscope/camera/zuvoTimer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <thread>

namespace {

// The ring is process-wide: every test logs texts no other test uses.
std::string unique(const std::string& text)
{
    // The leading "t" and number stop one text from being the tail of another: "t2 filler" does
    // not end "t12 filler", so the log's duplicate check never drops it.
    static int serial = 0;
    return "t" + std::to_string(++serial) + " " + text;
}

// A file that cannot be opened gives an empty vector, and the newline after the last line adds no
// empty entry.
std::vector<std::string> readLines(const std::string& fileName)
{
    std::ifstream file(fileName);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// Redirects std::cout for its lifetime.
class CoutCapture
{
public:
    CoutCapture() : m_old(std::cout.rdbuf(m_text.rdbuf())) {}
    // The old buffer goes back before m_text is destroyed, as members outlive the destructor's
    // body; otherwise std::cout would write into a dead buffer.
    ~CoutCapture() { std::cout.rdbuf(m_old); }
    std::string text() const { return m_text.str(); }

private:
    // Must stay declared before m_old: members are built in this order, and m_old's initializer
    // already hands this stream's buffer to std::cout.
    std::ostringstream m_text;
    std::streambuf* m_old;
};

// A global, because the timer takes a plain function pointer, which cannot carry state of its own.
long long g_fakeCount = 0;
long long fakeCounter() { return g_fakeCount; }

// Steps time by hand for its lifetime, from the real counter's present.
class FakeClock
{
public:
    FakeClock()
    {
        // Read before the fake is installed, so stamps go on from the present instead of jumping
        // back to a stale count.
        g_fakeCount = zuvoTimer::counter();
        zuvoTimer::setCounter(&fakeCounter);
    }
    ~FakeClock() { zuvoTimer::setCounter(nullptr); }
    // The counter runs at 1e6 counts per millisecond: 2.5 ms adds 2500000. The cast drops any
    // fraction of a count.
    void advanceMs(double ms) { g_fakeCount += (long long)(ms * 1e6); }
};

// Needs an empty ring, so it stands first in the file; with another test order or an earlier log
// line it skips itself.
TEST(ZuvoLog, SaveBeforeTheFirstLineFailsWithoutAFile)
{
    if (!zuvoLog::entry(0).empty())
        GTEST_SKIP() << "this process has logged before";
    QTemporaryDir dir;
    const std::string fileName = dir.filePath("log.txt").toStdString();
    EXPECT_FALSE(zuvoLog::saveLog(fileName));
    EXPECT_FALSE(std::ifstream(fileName).good());
}

TEST(ZuvoLog, LinesHaveTheirLevelPrefixAndAreEchoed)
{
    struct Row
    {
        int level;
        const char* prefix;
    };
    // Levels outside 0 to 3 take the nearest end: -4 is written as an error, 9 as a debug line.
    const Row rows[] = {{0, "Error   - "}, {1, "Warning - "}, {2, "Log     - "}, {3, "Debug   - "},
                        {-4, "Error   - "}, {9, "Debug   - "}};
    for (const Row& row : rows) {
        const std::string message = unique("level line");
        // A new capture for each row, so its text holds just that row's echo.
        CoutCapture capture;
        zuvoLog::log(message, row.level);
        const std::string line = zuvoLog::entry(0);
        SCOPED_TRACE(line);
        // The stamp is nine characters wide, padded on the left with blanks, as in "    1.234".
        // The message holds only letters, digits and spaces and so needs no escaping in the
        // pattern.
        EXPECT_TRUE(std::regex_match(line, std::regex(std::string(row.prefix) + "[ 0-9]{4}[0-9]\\.[0-9]{3} - " +
                                                      message)));
        EXPECT_EQ(capture.text(), line + "\n");
    }
    // At verbosity 1 the level 2 line is not echoed while the level 1 line is, so the output
    // equals the newest entry alone.
    zuvoLog::setVerbosity(1);
    {
        CoutCapture capture;
        zuvoLog::log(unique("quiet"), 2);
        zuvoLog::log(unique("loud"), 1);
        EXPECT_EQ(capture.text(), zuvoLog::entry(0) + "\n");
    }
    // The setting belongs to the process, not to this test, so it is raised again for the tests
    // that follow.
    zuvoLog::setVerbosity(3);
}

TEST(ZuvoLog, RecentTailsAndEmptyMessagesAreDropped)
{
    const std::string first = unique("camera not found");
    zuvoLog::log(first, 0);
    zuvoLog::log(first, 0);
    // Had the repeat been stored, entries 0 and 1 would both hold the text.
    EXPECT_EQ(zuvoLog::entry(1).find(first), std::string::npos) << "the repeat was stored";
    // "found" ends the stored line "... camera not found" and is dropped although its level
    // differs. The empty text ends every line, so it is dropped too.
    zuvoLog::log("found", 2);
    zuvoLog::log("", 2);
    EXPECT_NE(zuvoLog::entry(0).find(first), std::string::npos);

    // After 20 other lines the tail is no longer recent.
    for (int i = 0; i < 19; ++i)
        zuvoLog::log(unique("filler"), 3);
    // With 19 fillers on top, the first line sits at index 19 and is the last one still compared,
    // so "found" is dropped again.
    zuvoLog::log("found", 1);
    EXPECT_EQ(zuvoLog::entry(0).find(" - found"), std::string::npos) << "still within the 20 newest";
    // One more line moves it to index 20, out of the compared range, and "found" is now stored
    // with its own level.
    zuvoLog::log(unique("filler"), 3);
    zuvoLog::log("found", 1);
    EXPECT_TRUE(std::regex_match(zuvoLog::entry(0), std::regex("Warning - .* - found")));
}

TEST(ZuvoLog, TheRingKeepsTheNewest500AndSavesThemInOrder)
{
    QTemporaryDir dir;
    std::vector<std::string> messages;
    // One message more than the ring holds: messages[0] is pushed out, so saved line i belongs to
    // messages[i + 1].
    for (int i = 0; i < 501; ++i) {
        messages.push_back(unique("ring " + std::to_string(i)));
        zuvoLog::log(messages.back(), 3);
    }
    const std::string fileName = dir.filePath("log.txt").toStdString();
    ASSERT_TRUE(zuvoLog::saveLog(fileName));
    const std::vector<std::string> lines = readLines(fileName);
    // Must stop the test on a wrong count, since the loop below indexes messages up to
    // lines.size().
    ASSERT_EQ(lines.size(), 500u);
    for (size_t i = 0; i < lines.size(); ++i)
        ASSERT_TRUE(std::regex_match(lines[i], std::regex("Debug   - .* - " + messages[i + 1]))) << lines[i];
    // Valid indices run from 0, the newest, to 499; one past the end gives an empty text.
    EXPECT_EQ(zuvoLog::entry(500), "");
    // The directory "missing" does not exist, so the file cannot be opened and the save reports
    // failure.
    EXPECT_FALSE(zuvoLog::saveLog(dir.filePath("missing/log.txt").toStdString()));

    // A ring that is not full saves exactly what it holds.
    zuvoLogBuffer small(500);
    // Appending to the buffer directly adds no prefix or stamp, so the lines come back exactly as
    // given.
    for (const char* line : {"a", "b", "c"})
        small.append(line);
    ASSERT_TRUE(small.save(fileName));
    // The file held 500 lines from the save above; finding just three shows that a save replaces
    // the old content.
    EXPECT_EQ(readLines(fileName), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(small.entry(0), "c");
    EXPECT_EQ(small.entry(2), "a");
    EXPECT_EQ(small.entry(3), "");
    zuvoLogBuffer wrapped(3);
    for (const char* line : {"a", "b", "c", "d"})
        wrapped.append(line);
    // The fourth line overwrote "a" in the three slots, so the save has to start at the oldest
    // survivor, not at the first slot.
    ASSERT_TRUE(wrapped.save(fileName));
    EXPECT_EQ(readLines(fileName), (std::vector<std::string>{"b", "c", "d"}));
}

TEST(ZuvoLog, TimeStampsCountSecondsFromTheFirstStamp)
{
    FakeClock clock;
    // Earlier tests may have set the zero point long ago, so only differences between stamps are
    // checked.
    const double before = std::stod(zuvoLog::timeStamp());
    clock.advanceMs(1500);
    const std::string stamp = zuvoLog::timeStamp();
    ASSERT_EQ(stamp.size(), 9u);
    // Stamps carry three decimals, so a difference can be off by about 0.001; the rest is room for
    // floating-point error.
    EXPECT_NEAR(std::stod(stamp) - before, 1.5, 0.0011);
    // 12345 s on top of the earlier 1.5 s makes 12346.5 s: five digits before the point, which
    // just fill the nine characters without padding.
    clock.advanceMs(1000 * 12345.0);
    const std::string later = zuvoLog::timeStamp();
    EXPECT_EQ(later.size(), 9u);
    EXPECT_EQ(later[later.size() - 4], '.');
    EXPECT_NEAR(std::stod(later) - before, 12346.5, 0.0011);
}

TEST(ZuvoLog, ScopeMarkersNestOnStandardOutputOnly)
{
    const std::string newest = zuvoLog::entry(0);
    CoutCapture capture;
    {
        // Locals are destroyed in reverse order, so B ends before A. The second object is indented
        // by four blanks because the first is still alive.
        zuvoLogObject outer("A");
        zuvoLogObject inner("B");
    }
    EXPECT_EQ(capture.text(), "Begin:_A\n    Begin:_B\n    End:___B\nEnd:___A\n");
    EXPECT_EQ(zuvoLog::entry(0), newest);
}

TEST(ZuvoTimer, IntervalsAddUpOnASteppedCounter)
{
    FakeClock clock;
    zuvoTimer timer;
    timer.reset();
    EXPECT_EQ(timer.elapsedMs(), 0);
    timer.start();
    clock.advanceMs(2.5);
    // While the timer runs, the value is taken up to the present count, without a stop.
    EXPECT_DOUBLE_EQ(timer.elapsedMs(), 2.5);
    timer.stop();
    timer.start();
    clock.advanceMs(4);
    EXPECT_DOUBLE_EQ(timer.elapsedMs(), 4) << "only the running interval";
    timer.stop();
    EXPECT_FALSE(timer.isRunning());
    EXPECT_DOUBLE_EQ(timer.lastMs(), 4);
    EXPECT_DOUBLE_EQ(timer.totalMs(), 6.5);
    // Once stopped, the same call gives the sum of the finished intervals, 2.5 + 4, instead of the
    // last one.
    EXPECT_DOUBLE_EQ(timer.elapsedMs(), 6.5);
    EXPECT_EQ(timer.intervalCount(), 2);
    {
        // The control starts the timer here and stops it at the closing brace. Without its reset
        // the total would be 6.5 + 7 = 13.5, over three intervals.
        zuvoTimerCtrl scope(&timer);
        clock.advanceMs(7);
    }
    EXPECT_DOUBLE_EQ(timer.totalMs(), 7) << "the control resets before it starts";
    EXPECT_EQ(timer.intervalCount(), 1);
}

TEST(ZuvoLock, LocksEnterReleaseAndTry)
{
    std::recursive_mutex mutex;
    // Asks from a second thread, because the thread holding a recursive mutex can always lock it
    // again. The join comes before the read of free, so the answer is complete.
    auto freeElsewhere = [&mutex] {
        bool free = false;
        std::thread([&] {
            free = mutex.try_lock();
            if (free)
                mutex.unlock();
        }).join();
        return free;
    };
    {
        zuvoLock lock(&mutex);
        EXPECT_FALSE(freeElsewhere());
        {
            zuvoLock again(&mutex);
            // The third hold on the mutex. Each object has to give back exactly its own hold, or
            // one of the checks after the braces fails.
            zuvoTryLock tried(&mutex);
            EXPECT_TRUE(tried.isLocked()) << "the holder re-enters";
        }
        EXPECT_FALSE(freeElsewhere());
        {
            // The mutex is held once here, so one release opens it to other threads; the end of
            // the scope takes it again for the outer lock.
            zuvoUnlock released(&mutex);
            EXPECT_TRUE(freeElsewhere());
        }
        EXPECT_FALSE(freeElsewhere());
    }
    EXPECT_TRUE(freeElsewhere());
    {
        // All three accept a null mutex, both here and in their destructors at the brace; the try
        // variant reports that it holds nothing.
        zuvoLock none(nullptr);
        zuvoUnlock noneReleased(nullptr);
        zuvoTryLock noneTried(nullptr);
        EXPECT_FALSE(noneTried.isLocked());
    }
    zuvoStaticLock owned;
    owned.lock();
    // Starts as true, so the false below can only come from the thread's failed attempt.
    bool taken = true;
    std::thread([&] { taken = owned.tryLock(); }).join();
    EXPECT_FALSE(taken);
    owned.unlock();
    // The thread that takes the lock also releases it, since a mutex must be unlocked by its
    // owner.
    std::thread([&] {
        taken = owned.tryLock();
        if (taken)
            owned.unlock();
    }).join();
    EXPECT_TRUE(taken);
}

} // namespace
