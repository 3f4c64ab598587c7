// Rectangles: the inclusive int form against the origin-and-extent floating
// forms, conversions between them, and rotated rectangles.

#include "basecore/cRect.h"
#include "basecore/cRotatedRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Takes the two inclusive corners, where the four-int constructor takes a corner and an extent:
// intRect(2, 3, 11, 7) equals cIntRect(2, 3, 10, 5). The corners are stored as given, so a
// reversed pair stays reversed, and tests below depend on that.
cIntRect intRect(int left, int top, int right, int bottom)
{
    return cIntRect(c2DIntPoint(left, top), c2DIntPoint(right, bottom));
}

TEST(GeoRectInt, DefaultIsNullAndContainsNothing)
{
    const cIntRect r;
    EXPECT_TRUE(r.isNull());
    EXPECT_TRUE(r.isEmpty());
    EXPECT_FALSE(r.isValid());
    // An inclusive width is right - left + 1, so the null rectangle needs right at left - 1: -1 -
    // 0 + 1 = 0.
    EXPECT_EQ(r.getWidth(), 0);
    EXPECT_EQ(r.getHeight(), 0);
    EXPECT_FALSE(r.contains(0, 0));
    // The stored far corner of a null rectangle is (-1, -1). Treating right < left as a reversed
    // rectangle and swapping the edges would make this point count as inside.
    EXPECT_FALSE(r.contains(-1, -1));
    EXPECT_EQ(r.toQRect(), QRect());
}

// Each operation against QRect, which has the same inclusive semantics.
TEST(GeoRectInt, MatchesQRect)
{
    const struct
    {
        const char* name;
        QRect a;
        QRect b;
    } cases[] = {
        {"overlapping", QRect(0, 0, 10, 10), QRect(5, 5, 10, 10)},
        {"sharingOneColumn", QRect(QPoint(0, 0), QPoint(9, 9)), QRect(QPoint(9, 0), QPoint(20, 9))},
        {"sharingOneCorner", QRect(QPoint(0, 0), QPoint(9, 9)), QRect(QPoint(9, 9), QPoint(20, 20))},
        {"disjoint", QRect(0, 0, 5, 5), QRect(6, 6, 2, 2)},
        {"inside", QRect(0, 0, 10, 10), QRect(2, 2, 3, 3)},
        {"otherNull", QRect(1, 2, 3, 4), QRect()},
        {"reversed", QRect(QPoint(10, 10), QPoint(0, 0)), QRect(2, 2, 3, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const cIntRect a(c.a);
        const cIntRect b(c.b);
        // Comparing the round trip first shows that the edges were taken over unchanged, including
        // the reversed row, whose width is 0 - 10 + 1 = -9.
        EXPECT_EQ(a.toQRect(), c.a);
        EXPECT_EQ(a.getWidth(), c.a.width());
        EXPECT_EQ(a.getCenter(), c2DIntPoint(c.a.center().x(), c.a.center().y()));
        EXPECT_EQ(a.intersects(b), c.a.intersects(c.b));
        EXPECT_EQ(a.contains(b), c.a.contains(c.b));
        // The second argument asks for proper containment, where touching an edge no longer
        // counts. In the row "inside" the inner rectangle covers 2 to 4 within 0 to 9, so both
        // forms hold.
        EXPECT_EQ(a.contains(b, true), c.a.contains(c.b, true));
        EXPECT_EQ(a.united(b).toQRect(), c.a.united(c.b));
        EXPECT_EQ(a.intersected(b).toQRect(), c.a.intersected(c.b));
        EXPECT_EQ(a.normalized().toQRect(), c.a.normalized());
        // The range starts one step before the left edge 0 and runs past the far edges 9 and 10
        // used in the table, so points on both sides of those edges are tried.
        for (int x = -1; x <= 11; ++x) {
            EXPECT_EQ(a.contains(x, 9), c.a.contains(x, 9)) << x;
            // Row 5 lies strictly inside the rectangles that span 0 to 9, so for them x alone
            // decides the proper test.
            EXPECT_EQ(a.contains(c2DIntPoint(x, 5), true), c.a.contains(QPoint(x, 5), true)) << x;
        }
    }
}

TEST(GeoRectInt, EdgesAreInclusive)
{
    const cIntRect r = intRect(0, 0, 9, 9);
    EXPECT_EQ(r.getWidth(), 10);
    EXPECT_TRUE(r.contains(9, 9));
    EXPECT_FALSE(r.contains(9, 9, true));
    EXPECT_TRUE(r.intersects(intRect(9, 9, 20, 20)));
    // The two share the single point (9, 9), and the result is a rectangle of width and height 1,
    // not an empty one.
    EXPECT_EQ(r & intRect(9, 9, 20, 20), intRect(9, 9, 9, 9));
    // The far edge is origin + extent - 1: 2 + 10 - 1 = 11 and 3 + 5 - 1 = 7.
    EXPECT_EQ(cIntRect(2, 3, 10, 5), intRect(2, 3, 11, 7));
    EXPECT_EQ(cIntRect(c2DIntPoint(2, 3), QSize(10, 5)), intRect(2, 3, 11, 7));
}

TEST(GeoRectInt, UnitedWithNullHandsBackTheOtherAsItIs)
{
    // The width is 0 - 10 + 1 = -9, which is not 0, so this rectangle is reversed but not null.
    // Normalizing it on the way through united would give 0 to 10 and fail the two comparisons.
    const cIntRect reversed = intRect(10, 10, 0, 0);
    EXPECT_EQ(cIntRect().united(reversed), reversed);
    EXPECT_EQ(reversed | cIntRect(), reversed);
    cIntRect r = intRect(0, 0, 1, 1);
    // The union is the bounding rectangle, so the gap between 1 and 5 belongs to it as well.
    r |= intRect(5, 5, 6, 6);
    EXPECT_EQ(r, intRect(0, 0, 6, 6));
    // The intersection takes the larger near edge and the smaller far edge: left max(0, 6) = 6,
    // right min(6, 8) = 6.
    r &= intRect(6, 6, 8, 8);
    EXPECT_EQ(r, intRect(6, 6, 6, 6));
}

TEST(GeoRectInt, NormalizeLeavesZeroWidthAlone)
{
    // Right 3 is less than left - 1 = 4, so the edges are swapped.
    cIntRect r = intRect(5, 0, 3, 0);
    r.normalize();
    EXPECT_EQ(r, intRect(3, 0, 5, 0));
    // Right 4 equals left - 1, which is a width of 0. Swapping here would turn an empty rectangle
    // into one of width 2, from 4 to 5.
    cIntRect zeroWidth = intRect(5, 0, 4, 0);
    zeroWidth.normalize();
    EXPECT_EQ(zeroWidth, intRect(5, 0, 4, 0));
}

TEST(GeoRectInt, EditsAndCentre)
{
    cIntRect r = intRect(0, 0, 9, 9);
    // The size is kept. An even width has no middle column, so the halves are uneven: left is 20 -
    // 9 / 2 = 16, right is 16 + 9 = 25, and (16 + 25) / 2 gives 20 again.
    r.moveCenter(20, 20);
    EXPECT_EQ(r, intRect(16, 16, 25, 25));
    // Each argument is added to its own edge: 16 + 1, 16 + 2, 25 - 1, 25 - 2. The call returns a
    // changed copy, and r still spans 16 to 25 for the next line.
    EXPECT_EQ(r.adjusted(1, 2, -1, -2), intRect(17, 18, 24, 23));
    EXPECT_EQ(r.translated(-16, -16), intRect(0, 0, 9, 9));
    // The left edge stays and the right one moves: 16 + 3 - 1 = 18.
    r.setWidth(3);
    EXPECT_EQ(r.getRight(), 18);
    // Congruence compares the extents and ignores the position. The height is still 10.
    EXPECT_TRUE(r.isCongruent(cIntRect(100, 100, 3, 10)));
    // Edges near the ends of the int range still give the true centre.
    const cIntRect wide = intRect(2147483600, 0, 2147483646, 0);
    // The sum of the edges is 4294967246, too large for an int, so it cannot be formed in int
    // before halving.
    EXPECT_EQ(wide.getCenter().getX(), 2147483623);
}

// Edges that would leave the int range stay at its ends, and a width or
// height beyond it reads as INT_MAX, instead of wrapping to the other end.
TEST(GeoRectInt, EdgeArithmeticSaturatesAtTheIntRange)
{
    const int most = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    // Each edge is clamped on its own. Moving by 10 would put left at most + 5 and bottom at least
    // - 1, so both end at the limit and a rectangle 5 wide and 5 high shrinks to 1 by 1.
    cIntRect moved = intRect(most - 5, least + 5, most - 1, least + 9);
    moved.translate(10, -10);
    cIntRect adjusted = intRect(0, 0, 9, 9);
    adjusted.adjust(least, least, most, most);
    // This second call pushes edges that already sit at the limits, which must leave them where
    // they are.
    adjusted.adjust(-1, -1, 1, 1);
    // From left most - 1, a width of 10 ends at most and reads as 2. The height fits exactly:
    // least + most - 1 = -2, and -2 - least + 1 is most again.
    cIntRect widened = intRect(most - 1, least, most - 1, least);
    widened.setWidth(10);
    widened.setHeight(most);
    // Half of the span 10 is 5, so left becomes most - 5. The right edge would be most + 5 and is
    // clamped, which leaves a width of 6.
    cIntRect centred = intRect(0, 0, 10, 0);
    centred.moveCenter(most, 0);
    const struct
    {
        const char* name;
        cIntRect rect;
        // The expected extents follow from the clamped edges, not from the requested size: a width
        // of 2 starting at most leaves one column. In the last row, bottom is least + most = -1,
        // and the height 2147483648 measured from there reads as most.
        int left, top, right, bottom, width, height;
    } rows[] = {
        {"width past the right end", cIntRect(most, 0, 2, 1), most, 0, most, 0, 1, 1},
        {"height past the bottom end", cIntRect(0, most - 1, 1, most), 0, most - 1, 0, most, 1, 2},
        {"negative width past the left end", cIntRect(least, least, -5, -5), least, least, least, least, 1, 1},
        {"size past the right end", cIntRect(c2DIntPoint(most, 0), QSize(3, 1)), most, 0, most, 0, 1, 1},
        {"whole range", intRect(least, least, most, most), least, least, most, most, most, most},
        {"translated past both ends", moved, most, least, most, least, 1, 1},
        {"adjusted past both ends", adjusted, least, least, most, most, most, most},
        {"width and height past the ends", widened, most - 1, least, most, -2, 2, most},
        {"centre moved past the right end", centred, most - 5, 0, most, 0, 6, 1},
        {"from a huge floating rectangle", cIntRect(cDblRect(3e9, -3e9, 1e10, 1e10)), most, least, most, -1, 1, most},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.rect.getLeft(), row.left);
        EXPECT_EQ(row.rect.getTop(), row.top);
        EXPECT_EQ(row.rect.getRight(), row.right);
        EXPECT_EQ(row.rect.getBottom(), row.bottom);
        EXPECT_EQ(row.rect.getWidth(), row.width);
        EXPECT_EQ(row.rect.getHeight(), row.height);
    }
}

// The null and swap tests compare against left - 1 and top - 1, which for
// INT_MIN lies outside the int range.
TEST(GeoRectInt, RectanglesAtTheLeftEndOfTheRange)
{
    const int least = std::numeric_limits<int>::min();
    // The column is two rows high on purpose. If least - 1 wrapped to most, the edges would look
    // reversed; swapping the equal left and right would go unnoticed, but swapping top and bottom
    // changes the normalized result.
    const cIntRect column = intRect(least, least, least, least + 1);
    EXPECT_FALSE(column.isNull());
    EXPECT_TRUE(column.isValid());
    EXPECT_TRUE(column.contains(least, least + 1));
    EXPECT_EQ(column.normalized(), column);
    EXPECT_EQ(column.getWidth(), 1);
    const cIntRect reversed = intRect(0, 0, least, least);
    EXPECT_EQ(reversed.normalized(), intRect(least, least, 0, 0));
    // The containment test has to cope with reversed edges by itself, since the rectangle has not
    // been normalized.
    EXPECT_TRUE(reversed.contains(-5, -5));
}

TEST(GeoRectFloat, OriginAndExtent)
{
    const cDblRect r(0, 0, 10, 10);
    // The right edge is x + width, here 10, where an int rectangle of the same origin and width
    // ends at 9.
    EXPECT_EQ(r.getRight(), 10);
    EXPECT_TRUE(r.contains(10, 10));
    EXPECT_FALSE(r.contains(10.0001, 10));
    // Points on the far edge are inside, but rectangles that merely touch at x = 10 do not
    // intersect.
    EXPECT_FALSE(r.intersects(cDblRect(10, 0, 5, 5)));
    // No overlap yields the default rectangle, not a strip of zero width at x = 10.
    EXPECT_EQ(r.intersected(cDblRect(10, 0, 5, 5)), cDblRect());
    EXPECT_EQ(r & cDblRect(5, 5, 10, 10), cDblRect(5, 5, 5, 5));
    EXPECT_TRUE(r.contains(cDblRect(0, 0, 10, 10)));
    // A rectangle without area is not contained, even though its points lie inside r. The next
    // line shows the same rule from the other side: without a width there is nothing to contain,
    // not even a point on the line.
    EXPECT_FALSE(r.contains(cDblRect(1, 1, 0, 5)));
    EXPECT_FALSE(cFltRect(0, 0, 0, 5).contains(0, 1));
}

// Each operation against QRectF, which has the same semantics.
TEST(GeoRectFloat, MatchesQRectF)
{
    const struct
    {
        const char* name;
        QRectF a;
        QRectF b;
    } cases[] = {
        {"overlapping", QRectF(0, 0, 10, 10), QRectF(5, 5, 10, 10)},
        {"touching", QRectF(0, 0, 10, 10), QRectF(10, 0, 5, 5)},
        {"negativeExtent", QRectF(10, 10, -10, -10), QRectF(2, 2, 3, 3)},
        {"zeroWidthOther", QRectF(0, 0, 10, 10), QRectF(2, 2, 0, 3)},
        {"inside", QRectF(0, 0, 10, 10), QRectF(2.5, 2.5, 3, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const cDblRect a(c.a);
        const cDblRect b(c.b);
        EXPECT_EQ(a.toQRectF(), c.a);
        EXPECT_EQ(a.intersects(b), c.a.intersects(c.b));
        EXPECT_EQ(a.contains(b), c.a.contains(c.b));
        EXPECT_EQ(a.united(b).toQRectF(), c.a.united(c.b));
        EXPECT_EQ(a.intersected(b).toQRectF(), c.a.intersected(c.b));
        EXPECT_EQ(a.normalized().toQRectF(), c.a.normalized());
        // Steps of 0.5 are exact in binary, so x reaches the edges 0 and 10 without drift and also
        // lands just outside both.
        for (double x = -1; x <= 11; x += 0.5)
            EXPECT_EQ(a.contains(x, 5), c.a.contains(QPointF(x, 5))) << x;
    }
}

TEST(GeoRectFloat, EdgeSettersKeepTheOppositeEdge)
{
    cDblRect r(2, 3, 10, 5);
    // The right edge is 2 + 10 = 12 and stays, so the width shrinks to 12 - 4 = 8.
    r.setLeft(4);
    EXPECT_EQ(r, cDblRect(4, 3, 8, 5));
    r.setTopLeft(c2DDblPoint(0, 0));
    EXPECT_EQ(r, cDblRect(0, 0, 12, 8));
    // Now the top-left corner is the fixed one, and the extent becomes 6 - 0 by 4 - 0.
    r.setBottomRight(c2DDblPoint(6, 4));
    EXPECT_EQ(r, cDblRect(0, 0, 6, 4));
    // The last two arguments move the far edges, they are not added to the extent: right goes from
    // 6 to 8, left from 0 to 1, so the width is 7.
    r.adjust(1, 1, 2, 2);
    EXPECT_EQ(r, cDblRect(1, 1, 7, 5));
    r.moveCenter(0, 0);
    EXPECT_EQ(r, cDblRect(-3.5, -2.5, 7, 5));
    EXPECT_EQ(r.getCenter(), c2DDblPoint(0, 0));
    // A negative zero compares equal to zero and must count as no width.
    EXPECT_TRUE(cDblRect(0, 0, -0.0, 0).isNull());
    EXPECT_EQ(cDblRect(c2DDblPoint(1, 2), QSizeF(3, 4)), cDblRect(1, 2, 3, 4));
}

TEST(GeoRectFloat, ExactEqualityButTolerantCongruence)
{
    EXPECT_NE(cFltRect(0, 0, 1, 1), cFltRect(0, 0, 1.00005f, 1));
    EXPECT_NE(cDblRect(0, 0, 1, 1), cDblRect(0, 0, 1.00005, 1));
    // A difference of 0.00005 is within the float tolerance and beyond the double one. The origins
    // 0 and 7 play no part.
    EXPECT_TRUE(cFltRect(0, 0, 1, 1).isCongruent(cFltRect(7, 7, 1.00005f, 1)));
    EXPECT_FALSE(cDblRect(0, 0, 1, 1).isCongruent(cDblRect(7, 7, 1.00005, 1)));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is unequal to itself, so two rectangles built from the same values still differ.
    EXPECT_NE(cDblRect(nan, 0, 1, 1), cDblRect(nan, 0, 1, 1));
}

TEST(GeoRectConversion, IntToFloatAndBack)
{
    const cIntRect i = intRect(2, 3, 11, 7);
    const cDblRect d(i);
    // The extent carries over, not the far edge: 2 to 11 inclusive is 10 columns, so the floating
    // right edge is 12. On the way back, 2 + 10 - 1 restores 11.
    EXPECT_EQ(d, cDblRect(2, 3, 10, 5));
    EXPECT_EQ(cIntRect(d), i);
    EXPECT_EQ(cIntRect(cFltRect(i)), i);
    // The far edges come from the rounded extent, not from rounding x + width.
    const cIntRect r{cDblRect(0.5, -0.5, 2.5, 1.5)};
    // Halves round upwards, so 0.5, -0.5, 2.5 and 1.5 become 1, 0, 3 and 2. Right is then 1 + 3 -
    // 1 = 3, while rounding x + width = 3 first would have ended at 2.
    EXPECT_EQ(r, intRect(1, 0, 3, 1));
    EXPECT_EQ(cFltRect(cDblRect(0.1, 0.2, 0.3, 0.4)).getLeft(), 0.1f);
    EXPECT_EQ(cDblRect(cIntRect()), cDblRect(0, 0, 0, 0));
}

TEST(GeoRotatedRect, CornersInOrder)
{
    // The first two arguments are the centre. With y growing downwards, the rectangle spans x 8 to
    // 12 and y 19 to 21, and the bottom has the larger y.
    const cDblRotatedRect r(10, 20, 4, 2, 0);
    c2DDblPoint c[4];
    r.getCoords(c);
    EXPECT_EQ(c[0], c2DDblPoint(8, 21));  // bottom-left
    EXPECT_EQ(c[1], c2DDblPoint(8, 19));  // top-left
    EXPECT_EQ(c[2], c2DDblPoint(12, 19)); // top-right
    EXPECT_EQ(c[3], c2DDblPoint(12, 21)); // bottom-right
    EXPECT_EQ(r.getBottomLeft(), c[0]);
    EXPECT_EQ(r.getTopLeft(), c[1]);
    EXPECT_EQ(r.getTopRight(), c[2]);
    EXPECT_EQ(r.getBottomRight(), c[3]);

    // Positive angles turn clockwise on the screen.
    const cDblRotatedRect turned(10, 20, 4, 2, 90);
    EXPECT_NEAR(turned.getTopLeft().getX(), 11, 1e-12);
    EXPECT_NEAR(turned.getTopLeft().getY(), 18, 1e-12);
    const cFltRotatedRect turnedF(10, 20, 4, 2, 90);
    EXPECT_EQ(turnedF.getTopLeft(), c2DFltPoint(11, 18));
}

TEST(GeoRotatedRect, NormalizeEndsForEveryAngle)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The rows rule out normalizing by repeated steps of 360: 1e300 - 360 is 1e300 again, so such
    // a loop would not end. For -3690 the remainder is -90, and one added turn gives 270.
    const struct
    {
        const char* name;
        double angle;
        double expected;
    } cases[] = {
        {"negative", -30, 330},
        {"twoTurns", 720, 0},
        {"oneTurn", 360, 0},
        {"inRange", 359.5, 359.5},
        {"manyNegativeTurns", -3600 - 90, 270},
        {"huge", 1e300, std::fmod(1e300, 360.0)},
        {"tinyNegative", -1e-20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The width of -4 shows that normalizing also makes the extent positive.
        const cDblRotatedRect r = cDblRotatedRect(0, 0, -4, 2, c.angle).normalized();
        EXPECT_DOUBLE_EQ(r.getAngle(), c.expected);
        EXPECT_EQ(r.getWidth(), 4);
        EXPECT_GE(r.getAngle(), 0);
        // The row "tinyNegative" needs this bound: -1e-20 + 360 rounds to exactly 360, which has
        // to come out as 0.
        EXPECT_LT(r.getAngle(), 360);
    }
    // An infinite angle has no remainder, so the result is NaN.
    EXPECT_TRUE(std::isnan(cDblRotatedRect(0, 0, 1, 1, inf).normalized().getAngle()));
    EXPECT_TRUE(std::isnan(cFltRotatedRect(0, 0, 1, 1, -std::numeric_limits<float>::infinity()).normalized().getAngle()));
    EXPECT_EQ(cFltRotatedRect(0, 0, 1, 1, 3e38f).normalized().getAngle(), std::fmod(3e38f, 360.0f));
}

TEST(GeoRotatedRect, ContainsAndIntersects)
{
    const cDblRotatedRect r(0, 0, 4, 2, 45);
    EXPECT_TRUE(r.contains(c2DDblPoint(0, 0)));
    // At 45 degrees the width runs along the direction (1, 1). This point lies about 1.41 along
    // it, within the half width of 2, while the next one lies about 2.12 across it, beyond the
    // half height of 1.
    EXPECT_TRUE(r.contains(c2DDblPoint(1, 1)));
    EXPECT_FALSE(r.contains(c2DDblPoint(1.5, -1.5)));
    EXPECT_FALSE(cDblRotatedRect(0, 0, 0, 2, 0).contains(c2DDblPoint(0, 0)));
    EXPECT_TRUE(r.intersects(r));
    EXPECT_FALSE(r.intersects(r.translated(10, 0)));
    // The square spans 1 to 3. Neither centre lies in the other rectangle, so a test of the
    // centres alone would miss this overlap.
    EXPECT_TRUE(r.intersects(cDblRotatedRect(2, 2, 2, 2, 0)));
}

TEST(GeoRotatedRect, EditsWorkOnTheUnrotatedRectangle)
{
    const cDblRotatedRect base(10, 20, 4, 2, 0);
    cDblRotatedRect r = base;
    r.setTopLeft(base.getTopLeft());
    r.setBottomRight(base.getBottomRight());
    EXPECT_EQ(r, base);

    // The opposite corner (12, 21) stays, so the width is 3 and the centre moves to 10.5.
    r.setTopLeft(c2DDblPoint(9, 19));
    EXPECT_EQ(r, cDblRotatedRect(10.5, 20, 3, 2, 0));

    const cDblRotatedRect turned(10, 20, 4, 2, 30);
    // The edges are moved before the turn is applied: 8 to 12 becomes 9 to 11, and 19 to 21
    // becomes 20 to 20, with the centre and the angle unchanged.
    const cDblRotatedRect adjusted = turned.adjusted(1, 1, -1, -1);
    EXPECT_EQ(adjusted, cDblRotatedRect(10, 20, 2, 0, 30));
    cDblRotatedRect grown = turned;
    // The corner is given in unrotated coordinates, against the unrotated top-left (8, 19): 14 - 8
    // = 6 and 23 - 19 = 4. The corner getters return turned points, so reading a corner and
    // setting it back is neutral at angle 0 but not at 30.
    grown.setBottomRight(c2DDblPoint(14, 23));
    EXPECT_EQ(grown, cDblRotatedRect(11, 21, 6, 4, 30));
}

TEST(GeoRotatedRect, ExactComparisonAndConversion)
{
    // Both describe the same area, but the stored angles are compared as they are. Normalize first
    // where equal turns should match.
    EXPECT_NE(cDblRotatedRect(0, 0, 1, 1, 0), cDblRotatedRect(0, 0, 1, 1, 360));
    EXPECT_EQ(cDblRotatedRect(c2DDblPoint(1, 2), QSizeF(3, 4), 5), cDblRotatedRect(1, 2, 3, 4, 5));
    EXPECT_EQ(cFltRotatedRect(cDblRotatedRect(0.1, 0, 1, 1, 0)).getCenter().getX(), 0.1f);
    EXPECT_TRUE(cDblRotatedRect(0, 0, -0.0, 0, 45).isNull());
    EXPECT_TRUE(cDblRotatedRect(0, 0, -1, 5, 0).isEmpty());
    EXPECT_FALSE(cDblRotatedRect(0, 0, -1, 5, 0).isValid());
}

} // namespace
