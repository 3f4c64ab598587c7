// The tracer manager: addressing channels by pattern, hiding, the name clash
// check and the delivery of ended lines.
#include "tracer_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Keeps each tracer behind a pointer, so its address stays the same while the vector grows; the
// name check below compares such addresses with what the manager returns. The tracers live until
// the caller's vector goes, so a test must keep the result for as long as it asks the manager
// about them.
std::vector<std::unique_ptr<cTracer>> makeTracers(const QStringList& names, bool enabled)
{
    std::vector<std::unique_ptr<cTracer>> tracers;
    for (const QString& name : names)
        tracers.push_back(std::make_unique<cTracer>(QColor(Qt::black), name, enabled));
    return tracers;
}

// Returns the names in the order the tracers were made, not in name order, and reads each name
// afresh from its tracer. A caller that compares with a fixed list has to sort the result first.
QStringList enabledNames(const std::vector<std::unique_ptr<cTracer>>& tracers)
{
    QStringList names;
    for (const auto& tracer : tracers)
        if (tracer->getState().testFlag(cTracer::TracerStateEnabled))
            names.append(tracer->getName());
    return names;
}

} // namespace

// A pattern has to match from the first character of a channel name but may stop before its end,
// so "Pat/Data" also takes "Pat/DataFlow/StartStop". "Other/Pat/Data" is in the list to show that
// a match further along the name does not count.
TEST(TracerManagerPattern, WildcardSelectsFromTheStartOfTheName)
{
    struct Row
    {
        const char* name;
        const char* pattern;
        // Must be written in the order of QStringList::sort, which compares by character code:
        // "Pat/cOut/Deep" comes before "Pat/cerr" because 'O' sorts before 'e'.
        QStringList selected;
    };
    const QStringList channels = {"Pat/DataFlow/StartStop", "Pat/Data", "Pat/cerr", "Pat/cOut/Deep", "Pat/x9",
                                  "Other/Pat/Data"};
    const Row rows[] = {
        {"prefixNeedNotReachTheEnd", "Pat/Data", {"Pat/Data", "Pat/DataFlow/StartStop"}},
        {"anyCase", "pat/c*", {"Pat/cOut/Deep", "Pat/cerr"}},
        {"questionMark", "Pat/x?", {"Pat/x9"}},
        {"characterSet", "Pat/[cx]", {"Pat/cOut/Deep", "Pat/cerr", "Pat/x9"}},
        {"notInTheMiddle", "DataFlow", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Made anew and switched off for each row; otherwise channels enabled by an earlier
        // pattern would show up as selected by a later one.
        auto tracers = makeTracers(channels, false);
        cTracerManager::instance().setTracing(QString::fromLatin1(row.pattern), true);
        QStringList got = enabledNames(tracers);
        got.sort();
        EXPECT_EQ(got, row.selected);
    }
}

// The lower-case call switches the channels off first, so that the upper-case call has something
// to change. cstdout and debug stay off after the second call, which shows that this pattern
// switches on cerr and cout without reaching those two.
TEST(TracerManagerPattern, StandardChannelsAreSelectedInAnyCase)
{
    cTracerManager& manager = cTracerManager::instance();
    manager.setTracing(QStringLiteral("orvellane/c*"), false);
    EXPECT_FALSE(cTracer::cerr.getState().testFlag(cTracer::TracerStateEnabled));
    EXPECT_FALSE(cTracer::cout.getState().testFlag(cTracer::TracerStateEnabled));
    EXPECT_FALSE(cTracer::cstdout.getState().testFlag(cTracer::TracerStateEnabled));
    manager.setTracing(QStringLiteral("ORVELLANE/C*"), true);
    EXPECT_TRUE(cTracer::cerr.getState().testFlag(cTracer::TracerStateEnabled));
    EXPECT_TRUE(cTracer::cout.getState().testFlag(cTracer::TracerStateEnabled));
    EXPECT_FALSE(cTracer::cstdout.getState().testFlag(cTracer::TracerStateEnabled));
    EXPECT_FALSE(cTracer::debug.getState().testFlag(cTracer::TracerStateEnabled));
}

TEST(TracerManagerPattern, EmptyPatternSelectsEveryChannel)
{
    // Starts enabled, so that the first call with the empty pattern has a visible effect on these
    // two channels.
    auto tracers = makeTracers({"PatAll/A", "PatAll/B/C"}, true);
    // Every channel of the process is switched here; give each its state back.
    QList<QPair<cTracer*, bool>> before;
    cTracerManager& manager = cTracerManager::instance();
    // The saved pointers include the two local tracers. They are still valid when the states are
    // put back, because the vector is destroyed only at the end of the test.
    for (auto it = manager.tracerBegin(); it != manager.tracerEnd(); ++it)
        before.append(qMakePair(it.value(), it.value()->getState().testFlag(cTracer::TracerStateEnabled)));

    // The checks from here on use EXPECT, not ASSERT: an ASSERT that failed would leave the
    // function before the saved states are restored, and later tests would run with changed
    // channels.
    manager.setTracing(QString(), false);
    EXPECT_TRUE(enabledNames(tracers).isEmpty());
    EXPECT_FALSE(cTracer::cerr.getState().testFlag(cTracer::TracerStateEnabled));
    manager.setTracing(QString(), true);
    EXPECT_EQ(enabledNames(tracers).size(), 2);
    EXPECT_TRUE(cTracer::debug.getState().testFlag(cTracer::TracerStateEnabled));

    for (const auto& entry : before)
        entry.first->enableTracer(entry.second);
}

// Name order means order by character code: 'B' (66), 'a' (97), 'b' (98), whatever the order of
// creation. "find/a" is left out, so this lookup minds the case of the plain text "Find/", unlike
// the wildcard patterns "pat/c*" and "orvellane/c*" given to setTracing.
TEST(TracerManagerPattern, FindMatchingTracerAndIterationAreInNameOrder)
{
    auto tracers = makeTracers({"Find/b", "Find/a", "Find/B", "find/a"}, true);
    QStringList names;
    for (cTracer* tracer : cTracerManager::instance().findMatchingTracer(QStringLiteral("Find/")))
        names.append(tracer->getName());
    EXPECT_EQ(names, (QStringList{"Find/B", "Find/a", "Find/b"}));

    // Iteration passes over all channels of the process, so the walk picks its own by key.
    // Comparing with the list found above ties both ways of access to one order.
    QStringList walked;
    const cTracerManager& manager = cTracerManager::instance();
    for (auto it = manager.tracerBegin(); it != manager.tracerEnd(); ++it)
        if (it.key().startsWith(QLatin1String("Find/")))
            walked.append(it.value()->getName());
    EXPECT_EQ(walked, names);
}

// "HideX/AB" begins with the same characters as "HideX/A" but is no sub-path of it, since the next
// character is not a slash. A plain prefix comparison would wrongly hide it.
TEST(TracerManagerHidden, HidesTheChannelAndItsSubPathsOnly)
{
    auto tracers = makeTracers({"HideX/A", "HideX/A/B", "HideX/AB", "HideX/B"}, true);
    cTracerManager::instance().setHidden(QStringLiteral("HideX/A"));
    // In the order of the names given to makeTracers: the channel itself, its child, the longer
    // sibling, the other sibling.
    const bool expected[] = {true, true, false, false};
    for (size_t i = 0; i < tracers.size(); ++i)
        EXPECT_EQ(tracers[i]->isHidden(), expected[i]) << tracers[i]->getName().toStdString();

    // Hiding minds the case of the name: "hidex/b" leaves "HideX/B" visible.
    cTracerManager::instance().setHidden(QStringLiteral("hidex/b"));
    EXPECT_FALSE(tracers[3]->isHidden());
}

// The check before the call shows that a new channel starts visible, so the hidden state seen
// afterwards comes from the call. cerr is checked as well, to show that the effect is not limited
// to channels made by the test.
TEST(TracerManagerHidden, EmptyNameHidesEveryChannel)
{
    auto tracers = makeTracers({"HideAll/A"}, true);
    EXPECT_FALSE(tracers[0]->isHidden());
    cTracerManager::instance().setHidden(QString());
    EXPECT_TRUE(tracers[0]->isHidden());
    EXPECT_TRUE(cTracer::cerr.isHidden());
}

// A channel name with a slash may not be both a leaf and a branch. When "X/A" exists, "X/A/B" gets
// a number on the part that clashes and becomes "X/A#1/B", while the leaf keeps its name.
TEST(TracerManagerCheck, RenamesChannelsThatWouldHangBelowAnother)
{
    struct Row
    {
        const char* name;
        QStringList channels;
        QStringList after;    // names after the check, same order
        QStringList warnings; // on the error channel
    };
    // The number depends on what is already there. With "Y/A#1" in use as a leaf, "Y/A/B" moves to
    // "Y/A#2/B"; with "V/A#1/B" taken as a full name, "V/A/B" moves to "V/A#2/B". "Z/A/B" and
    // "Z/A/C" clash on the same leaf and do not collide with each other, so both move below
    // "Z/A#1".
    const Row rows[] = {
        {"childOfALeaf",
         {"X/A", "X/A/B"},
         {"X/A", "X/A#1/B"},
         {"WARNING: Multiple definition of tracer X/A/B. Renaming it to: X/A#1/B"}},
        {"firstFreeNumber",
         {"Y/A", "Y/A#1", "Y/A/B"},
         {"Y/A", "Y/A#1", "Y/A#2/B"},
         {"WARNING: Multiple definition of tracer Y/A/B. Renaming it to: Y/A#2/B"}},
        {"siblingsShareTheNewBranch",
         {"Z/A", "Z/A/B", "Z/A/C"},
         {"Z/A", "Z/A#1/B", "Z/A#1/C"},
         {"WARNING: Multiple definition of tracer Z/A/B. Renaming it to: Z/A#1/B",
          "WARNING: Multiple definition of tracer Z/A/C. Renaming it to: Z/A#1/C"}},
        {"newNameAlreadyTaken",
         {"V/A", "V/A#1/B", "V/A/B"},
         {"V/A", "V/A#1/B", "V/A#2/B"},
         {"WARNING: Multiple definition of tracer V/A/B. Renaming it to: V/A#2/B"}},
        {"nameWithoutSlashTakesNoPart", {"CheckPlain", "CheckPlain/Sub"}, {"CheckPlain", "CheckPlain/Sub"}, {}},
        {"noClash", {"W/A/B", "W/A/C"}, {"W/A/B", "W/A/C"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Has to exist before the check runs, as the warnings are written during it.
        TraceLines lines;
        auto tracers = makeTracers(row.channels, true);
        cTracerManagerTestAccess::checkTracer();
        QStringList after;
        for (const auto& tracer : tracers)
            after.append(tracer->getName());
        EXPECT_EQ(after, row.after);
        // A renamed channel must be found under its new name, and as the same object. This fails
        // if the check changes the name in the tracer but leaves the manager's lookup as it was.
        for (const auto& tracer : tracers)
            EXPECT_EQ(&cTracerManager::instance().getTracer(tracer->getName()), tracer.get());
        QStringList warnings;
        // The error channel may carry other text, so only the warnings about multiple definitions
        // are compared, in the order they were written.
        for (const QString& text : lines.textsOf(QStringLiteral("Orvellane/cerr")))
            if (text.startsWith(QLatin1String("WARNING: Multiple definition")))
                warnings.append(text);
        EXPECT_EQ(warnings, row.warnings);
        for (int i = 0; i < row.channels.size(); ++i) {
            // Only the renamed channels are looked up by their old names. Such a name no longer
            // leads to the tracer: getTracer answers an unknown name with the cout channel.
            if (row.after[i] != row.channels[i]) {
                EXPECT_EQ(&cTracerManager::instance().getTracer(row.channels[i]), &cTracer::cout);
            }
        }
    }
}

// Gives each test a manager of its own. The queue is released by the first receiver, and the
// singleton may already have had one from another test in this process.
class TracerQueueTest : public ::testing::Test
{
protected:
    // Runs after the test body has returned, so the receivers' context objects are already gone
    // and their connections with them.
    void TearDown() override { cTracerManagerTestAccess::destroy(m_manager); }

    static cTracerManager::Info line(const QString& text)
    {
        cTracerManager::Info info;
        info.text = text;
        return info;
    }

    // GoogleTest builds a new fixture object for each test, so this initializer runs each time and
    // no queued line carries over.
    cTracerManager* m_manager = cTracerManagerTestAccess::create();
};

// While nobody listens, fireNewText keeps the lines. The first connection to newText gets them at
// once, during connect itself: the list is compared right after it, without an event loop running.
TEST_F(TracerQueueTest, LinesEndedBeforeTheFirstReceiverArriveInOrder)
{
    for (const char* text : {"one", "two", "three"})
        m_manager->fireNewText(line(QString::fromLatin1(text)));

    QStringList got;
    QObject context;
    QObject::connect(m_manager, &cTracerManager::newText, &context,
                     [&got](const cTracerManager::Info& info) { got.append(info.text); });
    EXPECT_EQ(got, (QStringList{"one", "two", "three"}));

    // Once the queue has been handed over, a line goes straight to the receivers, so "four"
    // follows the three older ones and none of those is sent again.
    m_manager->fireNewText(line(QStringLiteral("four")));
    EXPECT_EQ(got, (QStringList{"one", "two", "three", "four"}));

    // A later receiver gets only what ends after it connected.
    QStringList late;
    QObject::connect(m_manager, &cTracerManager::newText, &context,
                     [&late](const cTracerManager::Info& info) { late.append(info.text); });
    // Both receivers get this line: the late one has just "five", the first one now has all five.
    m_manager->fireNewText(line(QStringLiteral("five")));
    EXPECT_EQ(late, QStringList{QStringLiteral("five")});
    EXPECT_EQ(got.size(), 5);
}

// Only a connection to newText may release the queue. If connecting objectNameChanged did so,
// "kept" would be sent while nobody listens for text and would be lost to the receiver that
// connects afterwards.
TEST_F(TracerQueueTest, ConnectingAnotherSignalKeepsTheQueue)
{
    m_manager->fireNewText(line(QStringLiteral("kept")));
    QObject context;
    QObject::connect(m_manager, &QObject::objectNameChanged, &context, [] {});
    QStringList got;
    QObject::connect(m_manager, &cTracerManager::newText, &context,
                     [&got](const cTracerManager::Info& info) { got.append(info.text); });
    EXPECT_EQ(got, QStringList{QStringLiteral("kept")});
}

TEST(TracerManagerQueue, KeepsTheLatestLinesAndTellsTheFirstReceiverHowManyWereDropped)
{
    // The limit is asked for instead of written down, so the rows stay right at the boundary when
    // it changes.
    const int limit = cTracerManagerTestAccess::pendingLimit();
    struct Row
    {
        const char* name;
        int fired;
        QString note; // empty: every line is kept and nothing is said
    };
    // For a limit of 100, the last row fires 3 * 100 + 17 = 317 lines, of which 100 are kept and 2
    // * 100 + 17 = 217 are reported as dropped. The row before it covers the singular wording for
    // one message.
    const Row rows[] = {
        {"belowTheLimit", 3, QString()},
        {"exactlyTheLimit", limit, QString()},
        {"oneOver", limit + 1, QStringLiteral("1 earlier message was dropped")},
        {"manyOver", 3 * limit + 17, QStringLiteral("%1 earlier messages were dropped").arg(2 * limit + 17)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a new manager, because the queue and its note are given out only once, to
        // the first receiver.
        cTracerManager* manager = cTracerManagerTestAccess::create();
        for (int i = 0; i < row.fired; ++i) {
            cTracerManager::Info info;
            info.text = QString::number(i);
            info.tracer = QStringLiteral("TracerQueue/Bound");
            manager->fireNewText(info);
        }
        QList<cTracerManager::Info> got;
        QObject context;
        QObject::connect(manager, &cTracerManager::newText, &context,
                         [&got](const cTracerManager::Info& info) { got.append(info); });
        // Fired after the connection, this line must come last. Together with the size check below
        // it shows that the note is not repeated for later lines.
        cTracerManager::Info after;
        after.text = QStringLiteral("after");
        manager->fireNewText(after);
        // Destroyed before the assertions, since a failing ASSERT returns from the test and would
        // leave the manager behind. The received lines are copies in the list, so they outlive it.
        cTracerManagerTestAccess::destroy(manager);

        const int kept = qMin(row.fired, limit);
        const int offset = row.note.isEmpty() ? 0 : 1;
        ASSERT_EQ(got.size(), offset + kept + 1);
        // The note comes ahead of the kept lines, as a line of the error channel in red, and moves
        // their positions in the list by one.
        if (offset) {
            EXPECT_EQ(got[0].text, row.note);
            EXPECT_EQ(got[0].tracer, QStringLiteral("Orvellane/cerr"));
            EXPECT_EQ(got[0].color, QColor(Qt::red));
        }
        // The oldest lines are the ones that go; the rest keep their order.
        for (int i = 0; i < kept; ++i)
            ASSERT_EQ(got[offset + i].text, QString::number(row.fired - kept + i)) << i;
        EXPECT_EQ(got.last().text, QStringLiteral("after"));
    }
}

// The receiver's context lives in the test's thread, so with a queued connection a line ended in
// the worker is copied into an event and waits there until that thread handles its events.
TEST(TracerManagerDelivery, InfoCrossesThreadsByQueuedConnection)
{
    cTracer tracer(QColor(Qt::darkGreen), QStringLiteral("TracerManager/Queued"), true);
    QList<cTracerManager::Info> got;
    QObject context;
    QObject::connect(&cTracerManager::instance(), &cTracerManager::newText, &context,
                     [&got](const cTracerManager::Info& info) {
                         // The singleton delivers the lines of all channels, including any that
                         // were still queued when this test connected, so the receiver picks out
                         // its own.
                         if (info.tracer == QLatin1String("TracerManager/Queued"))
                             got.append(info);
                     },
                     Qt::QueuedConnection);
    std::unique_ptr<QThread> worker(QThread::create([&tracer] {
        tracer << "from worker";
        tracer.endMessage("worker.cpp", 77);
    }));
    worker->start();
    // Waiting for the worker does not handle events here. The list is therefore still empty when
    // the worker is done, which tells queued delivery from a direct call.
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_TRUE(got.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].text, QStringLiteral("from worker"));
    // The position is a ready-made text with a leading space, built from the file name and line
    // number passed to endMessage.
    EXPECT_EQ(got[0].position, QStringLiteral(" worker.cpp (77)"));
    EXPECT_EQ(got[0].color, QColor(Qt::darkGreen));
    // Qt looks up the argument types of a queued signal by name, so the type has to be registered
    // under exactly the name used in the signal.
    EXPECT_EQ(QMetaType::type("cTracerManager::Info"), qMetaTypeId<cTracerManager::Info>());
}

namespace {

// Runs in a fresh process, where no receiver has connected to the manager yet.
int replayQueuedLines()
{
    // The exit code tells the parent process what went wrong: 1 for a wrong number of lines, 2 to
    // 4 for the first replayed line that differs, 9 for the line written after connecting, 0 when
    // all is right.
    cTracer tracer(QColor(Qt::black), QStringLiteral("TracerManager/Replay"), true);
    for (int i = 0; i < 3; ++i) {
        tracer << "queued " << i;
        tracer.endMessage("replay.cpp", 10 + i);
    }
    QList<cTracerManager::Info> got;
    QObject context;
    QObject::connect(&cTracerManager::instance(), &cTracerManager::newText, &context,
                     [&got](const cTracerManager::Info& info) {
                         if (info.tracer == QLatin1String("TracerManager/Replay"))
                             got.append(info);
                     });
    if (got.size() != 3)
        return 1;
    for (int i = 0; i < 3; ++i)
        if (got[i].text != QStringLiteral("queued %1").arg(i)
            || got[i].position != QStringLiteral(" replay.cpp (%1)").arg(10 + i))
            return 2 + i;
    // Written with the receiver connected, so it must arrive at once as the fourth entry, behind
    // the replayed three.
    tracer << "direct";
    tracer.endMessage("replay.cpp", 20);
    return got.size() == 4 && got[3].text == QLatin1String("direct") ? 0 : 9;
}

} // namespace

TEST(TracerManagerDelivery, SingletonReplaysLinesEndedBeforeItsFirstReceiver)
{
    // This style runs the test program again for the statement below instead of only forking. A
    // forked child would inherit the singleton with the connections that earlier tests had already
    // made to it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(replayQueuedLines()), ::testing::ExitedWithCode(0), "");
}

TEST(TracerManagerLocking, StateChangesWaitForTheTraceMutex)
{
    // A thread writing a line holds the trace mutex; a change of state, file
    // or name made meanwhile must wait for the line to end.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("locked.log"));
    // The change runs in the worker thread while the mutex is held; the second function then tells
    // from the tracer alone whether the change took effect.
    struct Row
    {
        const char* name;
        std::function<void(cTracer&)> change;
        std::function<bool(const cTracer&)> changed;
    };
    cTracerManager& manager = cTracerManager::instance();
    const Row rows[] = {
        {"enableTracer", [](cTracer& t) { t.enableTracer(false); },
         [](const cTracer& t) { return !t.getState().testFlag(cTracer::TracerStateEnabled); }},
        {"setFileName", [&file](cTracer& t) { t.setFileName(file); },
         [](const cTracer& t) { return t.getState().testFlag(cTracer::TracerStateFile); }},
        {"setTracing", [&manager](cTracer& t) { manager.setTracing(t.getName(), false); },
         [](const cTracer& t) { return !t.getState().testFlag(cTracer::TracerStateEnabled); }},
        {"setFileTrace", [&manager, &file](cTracer& t) { manager.setFileTrace(t.getName(), file); },
         [](const cTracer& t) { return t.getState().testFlag(cTracer::TracerStateFile); }},
        {"closeFilestream", [&manager](cTracer& t) { manager.closeFilestream(t.getName()); },
         [](const cTracer& t) { return t.getFileName().isEmpty(); }},
        {"setHidden", [&manager](cTracer& t) { manager.setHidden(t.getName()); },
         [](const cTracer& t) { return t.isHidden(); }},
        {"checkTracer", [](cTracer&) { cTracerManagerTestAccess::checkTracer(); },
         [](const cTracer& t) { return t.getName() == QLatin1String("TracerLock/A#1/B"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The parent is a leaf at "TracerLock/A", which makes the tracer's name "TracerLock/A/B" a
        // clash; the checkTracer row needs it to get "TracerLock/A#1/B". Both are made anew for
        // each row, because the changes stay with the tracer.
        cTracer parent(QColor(Qt::black), QStringLiteral("TracerLock/A"), true);
        cTracer tracer(QColor(Qt::black), QStringLiteral("TracerLock/A/B"), true);
        // Without a file set beforehand the file name would be empty from the start, and the check
        // for this row would pass even if nothing had been closed.
        if (QLatin1String(row.name) == QLatin1String("closeFilestream"))
            tracer.setFileName(file);
        std::atomic<bool> done(false);
        // Declared outside the block so that it can be joined after the mutex has been released.
        std::thread worker;
        {
            const auto line = cTracerTestAccess::holdTraceMutex();
            // A standard thread, so that ThreadSanitizer sees its whole life.
            worker = std::thread([&] {
                row.change(tracer);
                done = true;
            });
            // Whatever the worker gets to do while the line is open, it must not finish.
            QThread::msleep(50);
            // A worker that is slow to start also leaves this false, so the fixed pause cannot
            // make the test fail by itself; it gives a change that ignores the mutex time to
            // finish and be noticed.
            EXPECT_FALSE(done.load());
        }
        // Joining inside the block above would hang: the worker waits for the mutex, which is
        // freed only when the block ends. After the join the tracer can be read without a race.
        worker.join();
        EXPECT_TRUE(done.load());
        EXPECT_TRUE(row.changed(tracer));
    }
}
