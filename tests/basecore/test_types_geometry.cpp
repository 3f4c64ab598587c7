// Text forms of the geometry and vector value types.

#include <gtest/gtest.h>

#include <limits>

#include "basecore/cGeoTextForms.h"
#include "basecore/cMatrix.h"
#include "typesTestSupport.h"

namespace {

using typestest::read;
using typestest::write;

} // namespace

TEST(TextFormsGeometry, PointSeparatorsAndNumberForms)
{
    // The length is the number of characters consumed. Trailing separators count, so " 1,, 2 ,"
    // gives 8, but a closing parenthesis stays unread, so "2e0, +2.)" gives 8 of 9.
    struct Row { const char* name; std::string text; unsigned length; int x; int y; };
    const Row rows[] = {
        {"blank", "1 2", 3, 1, 2},
        {"comma", "1,2", 3, 1, 2},
        {"mixedRuns", " 1,, 2 ,", 8, 1, 2},
        {"truncatesTowardsZero", "1.9, -1.9", 9, 1, -1},
        {"minusIsASeparatorToo", "1-2", 3, 1, -2},
        {"numberForms", "2e0, +2.)", 8, 2, 2},
        {"beyondIntRange", "1e12, -1e12", 11, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto r = read<c2DPoint<int>>(row.text);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.length, row.length);
        EXPECT_EQ(r.value, c2DPoint<int>(row.x, row.y));
    }
    // A point is stored only when both coordinates were read. "1" alone does not turn (7, 7) into
    // (1, 7).
    for (const std::string text : {"1", "1, x", ""}) {
        SCOPED_TRACE(text);
        const auto r = read<c2DPoint<int>>(text, c2DPoint<int>(7, 7));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.value, c2DPoint<int>(7, 7));
    }
    // Coordinates use up to six significant digits without padding zeros or a float suffix, unlike
    // a lone float scalar, which is written as "1.50000f".
    EXPECT_EQ(write(c2DPoint<float>(0.1f, 2.0f)), "0.1, 2");
    EXPECT_EQ(write(c3DPoint<double>(1234567.0, 1e-7, -0.5)), "1.23457e+06, 1e-07, -0.5");
}

TEST(TextFormsGeometry, FieldRulesOfTheShapes)
{
    // A negative radius is no read error; it becomes 0.
    EXPECT_EQ(read<cCircle<int>>("0, 0, -5").value.getRadius(), 0);
    // The two half axes are limited separately: -1 becomes 0 while 2 and the rotation of 30 pass
    // through.
    const auto ellipse = read<cEllipse<double>>("0, 0, -1, 2, 30").value;
    EXPECT_EQ(ellipse.getA(), 0.0);
    EXPECT_EQ(ellipse.getB(), 2.0);
    EXPECT_EQ(ellipse.getRotation(), 30.0);

    // The limits are put in order on reading, so a reversed range is written back as different
    // text from what was read.
    const auto range = read<cRange<int>>("5, 2").value;
    EXPECT_EQ(range.getMin(), 2);
    EXPECT_EQ(range.getMax(), 5);
    EXPECT_EQ(write(range), "2, 5");

    // The normal keeps the components it was given, (0, 0, 2) and not (0, 0, 1), so the plane
    // writes the same text it was read from.
    const auto plane = read<cPlane<float>>("0, 0, 2, 1").value;
    EXPECT_EQ(plane.getUnitNormal(), cVector<float>(0.f, 0.f, 2.f));
    EXPECT_EQ(plane.getDistToOrigin(), 1.f);
    EXPECT_EQ(write(plane), "0, 0, 2, 1");
    EXPECT_EQ(write(cPlane<double>()), "0, 0, 0, 0");

    const auto line = read<c3DLine<int>>("1 2 3 4 5 6").value;
    EXPECT_EQ(line, c3DLine<int>(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(write(line), "1, 2, 3, 4, 5, 6");
}

TEST(TextFormsGeometry, IntRectCarriesWidthAndHeight)
{
    const cRect<int> rect(c2DPoint<int>(10, 20), c2DPoint<int>(14, 24));
    // Integer edges are inclusive: the width is 14 - 10 + 1 = 5. Reading does the reverse, 10 + 5
    // - 1 = 14, and both directions must keep the same offset of one.
    EXPECT_EQ(write(rect), "10, 20, 5, 5");
    const auto back = read<cRect<int>>("10, 20, 5, 5");
    EXPECT_EQ(back.value.getRight(), 14);
    EXPECT_EQ(back.value.getBottom(), 24);
    // A default integer rectangle has its right and bottom edges at -1, so its extents come out as
    // -1 - 0 + 1 = 0.
    EXPECT_EQ(write(cRect<int>()), "0, 0, 0, 0");
    const auto empty = read<cRect<int>>("0, 0, 0, 0", cRect<int>(1, 1, 1, 1));
    EXPECT_EQ(empty.value, cRect<int>());
    EXPECT_EQ(write(cRect<double>(0.5, 1, 2, 3)), "0.5, 1, 2, 3");
}

// Texts whose far edge lies beyond the int range read with that edge at the
// end of the range.
TEST(TextFormsGeometry, IntRectEdgesSaturate)
{
    const int most = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    // With left 2147483647 and width 2 the right edge would be 2147483648, so it stops at the
    // maximum. "inf3inf3" needs no separators, because each word ends after three letters; the
    // finite height still gives bottom 3 + 3 - 1 = 5.
    const struct
    {
        const char* name;
        const char* text;
        int left, top, right, bottom;
        // Saturation loses the original extent. Once both edges sit on the same limit, the width
        // is written as 1, whatever the input said.
        const char* written;
    } rows[] = {
        {"width past the right end", "2147483647, 0, 2, 1", most, 0, most, 0, "2147483647, 0, 1, 1"},
        {"infinite left and width", "inf3inf3", most, 3, most, 5, "2147483647, 3, 1, 3"},
        {"negative extents past the left end", "-2147483648, -2147483648, -1e12, -1e12", least, least, least,
         least, "-2147483648, -2147483648, 1, 1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto back = read<cRect<int>>(row.text);
        ASSERT_TRUE(back.ok);
        EXPECT_EQ(back.value.getLeft(), row.left);
        EXPECT_EQ(back.value.getTop(), row.top);
        EXPECT_EQ(back.value.getRight(), row.right);
        EXPECT_EQ(back.value.getBottom(), row.bottom);
        EXPECT_EQ(write(back.value), row.written);
    }
}

TEST(TextFormsGeometry, PolygonTakesPairs)
{
    // Numbers are taken two at a time. A leftover one is consumed but makes no point, so "1, 2, 3"
    // has length 7 and a single point.
    struct Row { const char* name; std::string text; unsigned length; int points; };
    const Row rows[] = {
        {"oddNumberDropped", "1, 2, 3", 7, 1},
        {"empty", "", 0, 0},
        {"onlySeparators", " ,)", 2, 0},
        {"twoPoints", "1 2 3 4 )", 8, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The target starts with one point, so a size of 0 for the empty texts proves that reading
        // replaces the contents and does not append.
        const auto r = read<cPolygon<int>>(row.text, cPolygon<int>{c2DPoint<int>(9, 9)});
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.length, row.length);
        EXPECT_EQ(r.value.size(), row.points);
    }
    EXPECT_EQ(write(cPolygon<int>{c2DPoint<int>(1, 2), c2DPoint<int>(3, 4)}), "1, 2, 3, 4");
    EXPECT_EQ(write(cPolygon<int>()), "");
}

TEST(TextFormsGeometry, VectorIsACommaList)
{
    struct Row { const char* name; std::string text; unsigned length; unsigned size; };
    // A comma is consumed only together with the number after it: "1,,2" stops at length 1. A
    // blank after a number is skipped, but it cannot separate elements, so "1 2" stops at length
    // 2. A comma before the first element is accepted.
    const Row rows[] = {
        {"three", "1, 2, 3", 7, 3},
        {"empty", "", 0, 0},
        {"blankIsNoSeparator", "1 2", 2, 1},
        {"doubleCommaEnds", "1,,2", 1, 1},
        {"leadingComma", ", 1", 3, 1},
        {"leadingSpaceOnly", "  )", 2, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto r = read<cVector<int>>(row.text, cVector<int>(9, 9));
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.length, row.length);
        EXPECT_EQ(r.value.getSize(), row.size);
    }
    // Zero elements count like others; three zeros must not shrink to an empty vector on the way
    // out and back.
    const cVector<int> zeros(0, 0, 0);
    EXPECT_EQ(write(zeros), "0, 0, 0");
    EXPECT_EQ(read<cVector<int>>(write(zeros).toStdString()).value.getSize(), 3u);
    EXPECT_EQ(write(cVector<double>()), "");
}

// A float scalar written before a point leaves nothing behind on the stream.
TEST(TextFormsGeometry, FollowsTheStreamNotAnEarlierScalar)
{
    // The scalar forces a decimal point and pads to six digits. If that setting stayed on the
    // stream, the point's coordinates would gain trailing zeros too.
    const QString text = writeWith([](QTextStream& s) {
        writeText<float>(s, 1.5f, nullptr);
        s << ' ';
        writeText<c2DPoint<float>>(s, c2DPoint<float>(1.f, 2.f));
    });
    EXPECT_EQ(text, "1.50000f 1, 2");
}

TEST(TextFormsMatrix, CountsThenElementsRowByRow)
{
    const auto m = read<cMatrix<int>>("2, 3, 1, 2, 3, 4, 5, 6");
    ASSERT_TRUE(m.ok);
    ASSERT_EQ(m.value.getRowCount(), 2u);
    ASSERT_EQ(m.value.getColumnCount(), 3u);
    // Row 1, column 0 is element 1 * 3 + 0 = 3 counted from zero, which is the 4. Storing by
    // columns would give another number here.
    EXPECT_EQ(m.value(1, 0), 4);
    EXPECT_EQ(write(m.value), "2, 3, 1, 2, 3, 4, 5, 6");

    const auto empty = read<cMatrix<double>>("0, 0");
    ASSERT_TRUE(empty.ok);
    EXPECT_EQ(empty.value.getRowCount(), 0u);
    EXPECT_EQ(write(empty.value), "0, 0");
    // A matrix without rows still writes its column count.
    EXPECT_EQ(write(cMatrix<float>(0, 4, nullptr)), "0, 4");

    // Exactly 1 * 2 elements are read. The separator after the 8 is consumed, giving length 12,
    // and the 9 is left for the caller.
    const auto extra = read<cMatrix<int>>("1, 2, 7, 8, 9)");
    ASSERT_TRUE(extra.ok);
    EXPECT_EQ(extra.length, 12u);
}

TEST(TextFormsMatrix, RefusesMissingCountsAndElements)
{
    const cMatrix<int> kept(1, 1, nullptr);
    struct Row { const char* name; std::string text; };
    // The last row guards the element count: 4294967295 squared wraps to 1 in 32 bits, which would
    // match the single element present. The product 40000 * 40000 still fits an int, so that shape
    // has to be refused by comparing it with the text.
    const Row rows[] = {
        {"tooFewElements", "2, 2, 1, 2, 3"},
        {"negativeCount", "-1, 2"},
        {"oneCount", "3"},
        {"empty", ""},
        // A shape far beyond what the text holds is refused before any
        // storage is made for it.
        {"shapeBeyondText", "40000, 40000, 1"},
        {"beyondIntElements", "4294967295, 4294967295, 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto r = read<cMatrix<int>>(row.text, kept);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.value.getRowCount(), 1u);
    }
}
