// Counting-line messages: id 32 in its long and short layouts, id 35 sorted
// into lines, id 46's active-line word, and the payloads that name more
// than their bytes or the format hold.

#include "kvarscope/converters/ActiveLinesConverter.h"
#include "kvarscope/converters/CountResultsConverter.h"
#include "kvarscope/converters/MultilineCountingResultsConverter.h"

#include "resultPayloads.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace kvartest;

namespace {

// "frame: line(counter first second)..." for readable table failures.
std::string text(const PolyLineCountResultList& i_list)
{
    std::ostringstream out;
    out << i_list.frameNumber << ":";
    for (const PolyLineCountResult& line : i_list.lines) {
        out << " " << line.lineIndex;
        for (const CountEntry& c : line.counts)
            out << "(" << c.counterIndex << " " << c.firstCount << " " << c.secondCount << ")";
    }
    return out.str();
}

// One row for either counting converter. The record is what text() must give and is compared only
// when the payload is accepted.
struct CountCase
{
    const char* name;
    cPayload payload;
    bool accepted;
    const char* record;
};

// Entry i holds index i and counts 10 i and -i, so entry 3 reads "3(1 30 -3)" and an entry lost or
// out of place is visible in the text.
QVector<ShortLineFields> numberedShortLines(int i_count)
{
    QVector<ShortLineFields> lines;
    for (int i = 0; i < i_count; ++i)
        lines.append({quint32(i), 10 * i, -i});
    return lines;
}

TEST(MultilineCountingResults, LayoutAndLimitsByTable)
{
    // The payload size picks the layout: 132 bytes for three lines are 44 a line, the long one.
    // The short layout carries no counter index, so its counts come out under counter 1. The
    // header's n is limited to ten lines and -2 means none, whereas a long entry's 0xFFFFFFFF is a
    // large count cut to 3, not -1.
    const CountCase cases[] = {
        {"8 bytes: nothing but the header", cPayload().words({7, 3}), true, "0:"},
        {"132 bytes of entries, n = 3, take the long layout",
         longLines(9, 3, {{4, 2, {{0, 1, 2}, {1, 3, 4}}}, {4, 1, {{2, 5, -6}}}, {0, 0, {}}}), true,
         "9: 4(0 1 2)(1 3 4) 4(2 5 -6) 0"},
        {"short layout, n = 2, counter 1", shortLines(11, 2, {{3, 7, 8}, {9, -1, 2}}), true, "11: 3(1 7 8) 9(1 -1 2)"},
        {"9 bytes fit no layout", cPayload().words({1, 1}).zeros(1), false, ""},
        {"10 bytes fit no layout", cPayload().words({1, 1}).zeros(2), false, ""},
        {"n of 0 or less means none", shortLines(4, -2, {{3, 7, 8}}), true, "4:"},
        {"12 line entries named and present: ten decoded", shortLines(1, 12, numberedShortLines(12)), true,
         "1: 0(1 0 0) 1(1 10 -1) 2(1 20 -2) 3(1 30 -3) 4(1 40 -4) 5(1 50 -5) 6(1 60 -6) 7(1 70 -7) 8(1 80 -8) "
         "9(1 90 -9)"},
        {"n past the entries: the rest read as zeros", shortLines(2, 3, {{5, 6, 7}}), true,
         "2: 5(1 6 7) 0(1 0 0) 0(1 0 0)"},
        {"a long entry naming 5 counts keeps 3",
         longLines(3, 1, {{1, 5, {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}}}}), true, "3: 1(0 1 2)(1 2 3)(2 3 4)"},
        {"a huge count in a long entry keeps 3", longLines(3, 1, {{1, 0xFFFFFFFFu, {{7, 1, 1}}}}), true,
         "3: 1(7 1 1)(0 0 0)(0 0 0)"},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        MultilineCountingResultsConverter converter;
        PolyLineCountResultList list;
        // On refusal only the return value is checked; what the list then holds is left open.
        EXPECT_EQ(converter.convert(c.payload.msg(32), list), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(text(list), c.record);
        }
    }
}

TEST(MultilineCountingResults, EachMessageReplacesTheLines)
{
    MultilineCountingResultsConverter converter;
    PolyLineCountResultList list;
    ASSERT_TRUE(converter.convert(shortLines(1, 2, {{3, 1, 1}, {4, 2, 2}}).msg(32), list));
    // The same list goes in again with two lines in it. Were lines appended, 3 and 4 would still
    // stand before 5.
    ASSERT_TRUE(converter.convert(shortLines(2, 1, {{5, 3, 3}}).msg(32), list));
    EXPECT_EQ(text(list), "2: 5(1 3 3)");
}

TEST(CountResults, EntriesSortIntoTheirLinesByTable)
{
    // Lines come out by rising index and without gaps for unused ones, while entries of one line
    // keep their message order. Index 9 is the last one kept. The cut payload has 43 bytes: 8 of
    // header, two entries of 12 and 11 bytes of a third, which is dropped for the one it lacks.
    // Five bytes still give the frame number; none at all is refused.
    const CountCase cases[] = {
        {"lines 3, 0, 3: line 0, then line 3 with two entries",
         countResults(4, 3, {{3, 1, 10, 11}, {0, 2, 20, 21}, {3, 5, 30, -31}}), true,
         "4: 0(2 20 21) 3(1 10 11)(5 30 -31)"},
        {"line 10 is dropped, the rest kept", countResults(5, 2, {{10, 1, 1, 1}, {9, 7, 2, 3}}), true, "5: 9(7 2 3)"},
        {"n = 0", countResults(6, 0, {}), true, "6:"},
        {"a 16-bit counter index stands as it is", countResults(1, 1, {{2, 0xFFFF, 1, 2}}), true, "1: 2(65535 1 2)"},
        {"n past the entries: only whole entries",
         countResults(7, 5, {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}}).sizedTo(8 + 24 + 11), true,
         "7: 1(1 1 1) 2(2 2 2)"},
        {"a payload shorter than its header", cPayload().s32(8).zeros(1), true, "8:"},
        {"no payload", cPayload(), false, ""},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        CountResultsConverter converter;
        PolyLineCountResultList list;
        // Leaves three old lines in the list, so the n = 0 row passes only if the converter clears
        // them.
        list.lines.resize(3);
        EXPECT_EQ(converter.convert(c.payload.msg(35), list), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(text(list), c.record);
        }
    }
}

TEST(ActiveLines, OnlyOneWordOfAValidMessage)
{
    struct Case
    {
        const char* name;
        cMsg msg;
        bool accepted;
        unsigned value;
    };
    // The last row has the right size and id, so the message type alone must be enough to refuse
    // it.
    const Case cases[] = {
        {"4 bytes pass unchanged", cPayload().u32(0x800003FFu).msg(46), true, 0x800003FFu},
        {"5 bytes", cPayload().u32(0x800003FFu).zeros(1).msg(46), false, 0},
        {"no payload", cPayload().msg(46), false, 0},
        {"type Invalid", cPayload().u32(0x800003FFu).msg(46, cMsg::Invalid), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActiveLinesConverter converter;
        // Neither 0 nor an expected word: a refusal has to write 0, and a value left untouched
        // would still be 77.
        unsigned value = 77;
        EXPECT_EQ(converter.convert(c.msg, value), c.accepted);
        EXPECT_EQ(value, c.value);
    }
}

} // namespace
