// The history records of a run and the sequence numbers of port events.

#include "test_node_support.h"

#include "flowcore/GraphExecutionEntry.h"
#include "flowcore/GraphHistoryEntry.h"

#include <QMetaEnum>
#include <QTextStream>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

// Entries of the history are written through their stream operator, and this helper returns that
// text for comparison. The other tests check the enumerator names that appear in the text, the
// copying of execution records, and the numbers drawn from the project manager. Those numbers come
// from one counter shared by the whole process, so the test resets it before and after use.
QString textOf(const GraphHistoryEntry& i_entry)
{
    QString text;
    QTextStream stream(&text);
    stream << i_entry;
    stream.flush();
    return text;
}

TEST(GraphHistoryEntryText, IsOneTabSeparatedLine)
{
    struct Case
    {
        const char* name;
        GraphHistoryEntry entry;
        const char* text;
    };
    // The thread pointers are made from plain numbers and are only printed, not dereferenced. The
    // line follows its own order: both numbers, port, type name, thread address in lower-case hex
    // such as 0xabcdef0, and the last number at the end.
    const Case cases[] = {
        {"input port event",
         GraphHistoryEntry(reinterpret_cast<QThread*>(quintptr(0x1a2b)), GraphHistoryEntry::ExecuteCallback, 1000,
                           2000, QStringLiteral("g/s/in"), -1),
         "1000\t2000\tg/s/in\tExecuteCallback\t0x1a2b\t-1"},
        {"output port with negative stamp",
         GraphHistoryEntry(reinterpret_cast<QThread*>(quintptr(0xABCDEF0)), GraphHistoryEntry::SendFinish, -1,
                           0, QStringLiteral("s.out"), 3),
         "-1\t0\ts.out\tSendFinish\t0xabcdef0\t3"},
        {"default entry", GraphHistoryEntry(), "0\t0\t\tSendBuffer\t0x0\t0"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(textOf(row.entry), QString::fromLatin1(row.text));
    }
}

TEST(GraphHistoryEntryText, EveryTypeIsNamedAfterItsEnumerator)
{
    const QMetaEnum types = QMetaEnum::fromType<GraphHistoryEntry::HistoryEntryType>();
    EXPECT_STREQ(types.name(), "HistoryEntryType");
    const char* names[] = {"SendBuffer", "SendFinish", "ReceiveBuffer", "ReceiveFinish",
                           "LockStation", "ExecuteCallback", "CallbackLeft"};
    // Value and position must agree from 0 to 6, so inserting or reordering an enumerator fails
    // here even when all names still exist.
    for (int value = 0; value < 7; ++value) {
        SCOPED_TRACE(names[value]);
        EXPECT_EQ(types.value(value), value);
        EXPECT_STREQ(types.key(value), names[value]);
        EXPECT_EQ(GraphHistoryEntry::typeName(GraphHistoryEntry::HistoryEntryType(value)),
                  QString::fromLatin1(names[value]));
    }
}

TEST(GraphExecutionEntryRecord, StartsEmptyAndCopiesEveryField)
{
    const GraphExecutionEntry empty;
    EXPECT_TRUE(empty.times.isEmpty());
    EXPECT_EQ(empty.mean, 0);
    EXPECT_EQ(empty.min, 0);
    EXPECT_EQ(empty.max, 0);

    const GraphExecutionEntry filled({100, 300, 200}, 200, 100, 300);
    // The target is built empty first so that the assignment operator is exercised, not the copy
    // constructor.
    GraphExecutionEntry copy;
    copy = filled;
    EXPECT_EQ(copy.times, (QList<qint64>{100, 300, 200}));
    EXPECT_EQ(copy.mean, 200);
    EXPECT_EQ(copy.min, 100);
    EXPECT_EQ(copy.max, 300);
}

TEST(HistoryIds, EveryEventOfEveryThreadGetsItsOwnNumber)
{
    cProjectManager* manager = &cProjectManager::instance();
    // Other tests in the same process may have drawn numbers already. Without the reset the range
    // checked below would not start at 0.
    manager->resetHistoryId();
    const int threads = 8;
    const int perThread = 5000;
    std::vector<std::vector<int>> drawn(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // The index is captured by value because the loop changes it while the thread runs. Each
        // thread appends to its own list, and the outer vector has its full size beforehand, so no
        // lock is needed.
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                drawn[t].push_back(manager->nextHistoryId());
        });
    }
    for (std::thread& worker : workers)
        worker.join();

    std::vector<int> all;
    for (const std::vector<int>& ids : drawn) {
        // Within one thread the numbers may not go backwards. Equal neighbours would pass this
        // check but fail the next one.
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
        all.insert(all.end(), ids.begin(), ids.end());
    }
    std::sort(all.begin(), all.end());
    ASSERT_EQ(int(all.size()), threads * perThread);
    // Eight threads with 5000 draws must give exactly 0 to 39999. After sorting, a duplicate or a
    // gap makes some value differ from its index.
    for (int i = 0; i < int(all.size()); ++i)
        ASSERT_EQ(all[i], i);

    manager->resetHistoryId();
    EXPECT_EQ(manager->nextHistoryId(), 0);
}

} // namespace
