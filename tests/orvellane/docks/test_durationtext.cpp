// The duration text shared by the navigator and the performance window.
#include "common/durationText.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of nanosecond counts through durationText(), which changes from ns to µs, ms and s
// as the value grows and gives two decimals for all units but ns.
TEST(DurationTextTest, PicksTheUnitThatKeepsTheNumberBelowAThousand)
{
    struct Row
    {
        const char* name;
        qint64 ns;
        QString text;
    };
    // The unit is chosen before rounding: 999999 ns is still below a millisecond, so it reads
    // 1000.00 µs and not 1.00 ms.
    const Row rows[] = {
        {"zero", 0, QStringLiteral("0 ns")},
        {"noneYet", -1, QStringLiteral("-1 ns")},
        {"largestNanoseconds", 999, QStringLiteral("999 ns")},
        {"oneMicrosecond", 1000, QString::fromUtf8("1.00 \xc2\xb5s")},
        {"roundsUpWithinTheUnit", 999999, QString::fromUtf8("1000.00 \xc2\xb5s")},
        {"milliseconds", 1500000, QStringLiteral("1.50 ms")},
        {"seconds", 2500000000, QStringLiteral("2.50 s")},
        {"noGroupSeparators", 7200000000000, QStringLiteral("7200.00 s")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(orvellane::durationText(row.ns), row.text);
    }
}

} // namespace
