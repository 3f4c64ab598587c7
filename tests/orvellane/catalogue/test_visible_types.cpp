// The visible station types: the registry's types minus what
// "globals/GUI/hiddenStation" hides by category or by single type.

#include "catalogueTestSupport.h"

#include <QSet>
#include <QThread>

#include <atomic>
#include <vector>

using namespace cataloguetest;

namespace {

// Drops order and duplicates, so a comparison of sets needs a separate check of the sizes.
QSet<QString> asSet(const QStringList& i_list)
{
    return QSet<QString>(i_list.begin(), i_list.end());
}

} // namespace

TEST(VisibleStationTypes, WithoutHiddenEntriesEveryRegisteredTypeIsListedInRegistryOrder)
{
    ScopedRegistry registry(threeTypes());
    QStringList expected;
    // The expected order is read from the registry's own keys, because it need not be the order in
    // which the types were inserted.
    for (auto it = cStation::getRegistry().keyBegin(); it != cStation::getRegistry().keyEnd(); ++it)
        expected.append(*it);
    EXPECT_EQ(getVisibleStationTypes(), expected);
}

TEST(VisibleStationTypes, HiddenEntriesHideCategoriesOrSingleTypes)
{
    struct Row
    {
        const char* name;
        std::function<void(ScopedHidden&)> configure;
        QStringList expected;
    };
    // "ippx/other" begins with the letters of "ipp" but is another category, so hiding "ipp" must
    // leave it alone. "a//b" brings in an empty segment.
    const QStringList all = threeTypes() + QStringList{QStringLiteral("ippx/other"), QStringLiteral("a//b")};
    const Row rows[] = {
        {"a category set true hides every type below it",
         [](ScopedHidden& h) { h.set(QStringLiteral("ipp"), true); },
         {QStringLiteral("img/converter"), QStringLiteral("ippx/other"), QStringLiteral("a//b")}},
        {"a category set false hides nothing", [](ScopedHidden& h) { h.set(QStringLiteral("ipp"), false); }, all},
        {"a nested map down to the last segment hides one type",
         [](ScopedHidden& h) { h.set(QStringLiteral("ipp/image/logical/or"), true); },
         {QStringLiteral("ipp/image/arithmetic/add"), QStringLiteral("img/converter"), QStringLiteral("ippx/other"),
          QStringLiteral("a//b")}},
        {"false above does not stop true below",
         [](ScopedHidden& h) {
             // One category is set false and a type in another one true: just "ippx/other" goes,
             // four of the five types stay.
             h.set(QStringLiteral("img"), false);
             h.set(QStringLiteral("ippx/other"), true);
         },
         {QStringLiteral("ipp/image/logical/or"), QStringLiteral("ipp/image/arithmetic/add"),
          QStringLiteral("img/converter"), QStringLiteral("a//b")}},
        {"a number reads as a bool",
         [](ScopedHidden& h) { h.set(QStringLiteral("img"), 1); },
         {QStringLiteral("ipp/image/logical/or"), QStringLiteral("ipp/image/arithmetic/add"),
          QStringLiteral("ippx/other"), QStringLiteral("a//b")}},
        {"a text that is no bool is skipped",
         [](ScopedHidden& h) { h.set(QStringLiteral("img"), QStringLiteral("perhaps")); }, all},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Made anew for each row, so no hidden entry reaches the next one. configure() must run
        // before the list is read.
        ScopedRegistry registry(all);
        ScopedHidden hidden;
        row.configure(hidden);
        const QStringList visible = getVisibleStationTypes();
        EXPECT_EQ(asSet(visible), asSet(row.expected)) << visible.join(QLatin1Char(' ')).toStdString();
        // Catches a type listed twice, which the sets above would not show.
        EXPECT_EQ(visible.size(), row.expected.size());
    }
}

TEST(VisibleStationTypes, TheListIsKeptForTheRunOnceMade)
{
    ScopedRegistry registry(threeTypes());
    const QStringList first = getVisibleStationTypes();
    // Inserted straight into the registry without a reset, so the list made by the first call must
    // come back unchanged.
    cStation::getRegistry().insert(QStringLiteral("late/type"), [] { return static_cast<cStation*>(nullptr); });
    EXPECT_EQ(getVisibleStationTypes(), first);
}

TEST(VisibleStationTypes, AnEmptyListIsMadeAgainAtTheNextCall)
{
    ScopedRegistry registry({});
    // This call finds nothing. An empty result must not be kept, or the type inserted next would
    // stay out of the list.
    EXPECT_TRUE(getVisibleStationTypes().isEmpty());
    cStation::getRegistry().insert(QStringLiteral("late/type"), [] { return static_cast<cStation*>(nullptr); });
    EXPECT_EQ(getVisibleStationTypes(), QStringList{QStringLiteral("late/type")});
}

TEST(VisibleStationTypes, ThreadsCallingAtOnceAllGetTheWholeList)
{
    QStringList types;
    // The running number keeps the 500 names distinct while i % 7 spreads them over cat0 to cat6.
    // "cat3" gets 3, 10 and so on up to 493, which is 71 types, so hiding it should leave 429.
    for (int i = 0; i < 500; ++i)
        types.append(QStringLiteral("cat%1/type%2").arg(i % 7).arg(i));
    ScopedRegistry registry(types);
    ScopedHidden hidden;
    hidden.set(QStringLiteral("cat3"), true);
    const int expected = getVisibleStationTypes().size();
    // Throws away the list just made for counting, so that the threads have to make it themselves.
    orvellane::resetVisibleStationTypes();
    // With an expected size of 0 an empty list would pass as whole. It stands before the threads
    // are created, so a failure leaves none behind.
    ASSERT_GT(expected, 0);

    std::atomic<int> wrong{0};
    std::vector<QThread*> threads;
    // All threads are created before the first is started, to let their calls overlap. They count
    // mismatches in an atomic, and the main thread checks it once they are done.
    for (int t = 0; t < 6; ++t)
        threads.push_back(QThread::create([&] {
            for (int i = 0; i < 50; ++i)
                if (getVisibleStationTypes().size() != expected)
                    ++wrong;
        }));
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        // A QThread must have finished before it is deleted. Waiting also keeps the locals
        // captured by reference alive long enough.
        thread->wait();
        delete thread;
    }
    EXPECT_EQ(wrong.load(), 0);
}
