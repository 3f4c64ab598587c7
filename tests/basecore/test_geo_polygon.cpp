// cPolygon: rings from rectangles, bounding rectangles, containment under
// both fill rules, closing tolerances and the set operations.

#include "basecore/cPolygon.h"

#include <gtest/gtest.h>

namespace {

// Follows polygons from their construction as point rings through bounding boxes, containment and
// set operations. A rectangle becomes a closed ring of five points that repeats the first one.
// Containment closes an open outline by itself and counts the left and top edges of a square but
// not the right and bottom ones. Results of set operations are judged mainly by their bounding box
// and by probe points, so the checks do not depend on where a result ring starts.
TEST(GeoPolygon, RingFromFloatRectangle)
{
    const cFltPolygon p{cFltRect(1, 2, 3, 4)};
    ASSERT_EQ(p.size(), 5);
    EXPECT_EQ(p.at(0), c2DFltPoint(1, 2));
    EXPECT_EQ(p.at(1), c2DFltPoint(4, 2));
    EXPECT_EQ(p.at(2), c2DFltPoint(4, 6));
    EXPECT_EQ(p.at(3), c2DFltPoint(1, 6));
    EXPECT_EQ(p.at(4), p.at(0));
    EXPECT_TRUE(p.isClosed());
    EXPECT_EQ(p.boundingRect(), cFltRect(1, 2, 3, 4));
}

TEST(GeoPolygon, RingFromIntRectangleUsesInclusiveCorners)
{
    // The corners are inclusive, so the ring reaches coordinate 9. The bounding rectangle,
    // however, treats the largest coordinate as exclusive and ends at 8, so going from rectangle
    // to ring and back does not return the same int rectangle.
    const cIntPolygon p{cIntRect(c2DIntPoint(0, 0), c2DIntPoint(9, 9))};
    const cIntPolygon expected{c2DIntPoint(0, 0), c2DIntPoint(9, 0), c2DIntPoint(9, 9), c2DIntPoint(0, 9),
                               c2DIntPoint(0, 0)};
    EXPECT_EQ(p, expected);
    const cIntRect box = p.boundingRect();
    EXPECT_EQ(box.getLeft(), 0);
    EXPECT_EQ(box.getTop(), 0);
    EXPECT_EQ(box.getRight(), 8);
    EXPECT_EQ(box.getBottom(), 8);
}

TEST(GeoPolygon, BoundingRectOfEmptyAndScatteredPoints)
{
    EXPECT_TRUE(cIntPolygon().boundingRect().isNull());
    EXPECT_EQ(cDblPolygon().boundingRect(), cDblRect());
    const cDblPolygon p{c2DDblPoint(5, 5), c2DDblPoint(-1, 7), c2DDblPoint(3, -2), c2DDblPoint(8, 0)};
    // The extremes come from different points: x runs from -1 to 8 and y from -2 to 7, so the box
    // is 9 by 9.
    EXPECT_EQ(p.boundingRect(), cDblRect(-1, -2, 9, 9));
}

TEST(GeoPolygon, OnePointPolygonIsClosedAndContainsNothing)
{
    // The first and last point are the same one, so the ring counts as closed, but it encloses no
    // area. An empty polygon has no points to compare and is not closed.
    const cDblPolygon p{c2DDblPoint(1, 1)};
    EXPECT_TRUE(p.isClosed());
    EXPECT_FALSE(p.containsPoint(c2DDblPoint(1, 1), Qt::OddEvenFill));
    EXPECT_FALSE(p.containsPoint(c2DDblPoint(1, 1), Qt::WindingFill));
    EXPECT_FALSE(cDblPolygon().isClosed());
    EXPECT_FALSE(cDblPolygon().containsPoint(c2DDblPoint(), Qt::WindingFill));
}

TEST(GeoPolygon, OpenTriangleIsClosedImplicitly)
{
    // isClosed looks at the stored points and says no, while containment adds the edge from (0,10)
    // back to (0,0). (1,1) is inside the slanted edge x + y = 10, and (8,8) is beyond it.
    const cIntPolygon t{c2DIntPoint(0, 0), c2DIntPoint(10, 0), c2DIntPoint(0, 10)};
    EXPECT_FALSE(t.isClosed());
    EXPECT_TRUE(t.containsPoint(c2DIntPoint(1, 1), Qt::OddEvenFill));
    EXPECT_TRUE(t.containsPoint(c2DIntPoint(1, 1), Qt::WindingFill));
    EXPECT_FALSE(t.containsPoint(c2DIntPoint(8, 8), Qt::WindingFill));
}

// A probe point with the verdict of each fill rule for the outline traversed twice.
struct FillCase
{
    const char* name;
    double x;
    double y;
    bool winding;
    bool oddEven;
};

// A square outline traversed twice has winding number 2 inside.
TEST(GeoPolygon, SquareTraversedTwiceUnderBothRules)
{
    const c2DDblPoint corners[4] = {c2DDblPoint(0, 0), c2DDblPoint(10, 0), c2DDblPoint(10, 10), c2DDblPoint(0, 10)};
    cDblPolygon twice;
    for (int round = 0; round < 2; ++round)
        for (const c2DDblPoint& c : corners)
            twice.append(c);
    // Repeating the first corner closes the second round: 2 * 4 + 1 = 9 points. The single outline
    // below stays open on purpose, as containment closes it.
    twice.append(corners[0]);
    ASSERT_EQ(twice.size(), 9);
    cDblPolygon once;
    for (const c2DDblPoint& c : corners)
        once.append(c);

    // A ray from the centre crosses the doubled outline twice in the same direction. The winding
    // number 2 is not zero, so the point is inside, while an even number of crossings puts it
    // outside under the odd-even rule.
    const FillCase cases[] = {
        {"centre", 5, 5, true, false},
        {"nearCorner", 0.5, 9.5, true, false},
        {"outside", 15, 5, false, false},
        {"leftEdgeCounts", 0, 5, true, false},
        {"rightEdgeDoesNot", 10, 5, false, false},
        {"aboveTopEdge", 5, -1, false, false},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        const c2DDblPoint p(c.x, c.y);
        EXPECT_EQ(twice.containsPoint(p, Qt::WindingFill), c.winding);
        EXPECT_EQ(twice.containsPoint(p, Qt::OddEvenFill), c.oddEven);
        // Traversed once, both rules agree with the winding rule of the double ring.
        EXPECT_EQ(once.containsPoint(p, Qt::OddEvenFill), c.winding);
        EXPECT_EQ(once.containsPoint(p, Qt::WindingFill), c.winding);
    }
    const cIntPolygon twiceInt{cPolygon<int>(twice)};
    EXPECT_TRUE(twiceInt.containsPoint(c2DIntPoint(5, 5), Qt::WindingFill));
    EXPECT_FALSE(twiceInt.containsPoint(c2DIntPoint(5, 5), Qt::OddEvenFill));
}

TEST(GeoPolygon, HalfOpenEdges)
{
    const cFltPolygon square{c2DFltPoint(0, 0), c2DFltPoint(10, 0), c2DFltPoint(10, 10), c2DFltPoint(0, 10)};
    // Points on the left and top edges are inside, those on the right and bottom edges are not.
    // For adjoining squares, a point on the shared edge thus belongs to only one of them.
    EXPECT_TRUE(square.containsPoint(c2DFltPoint(0, 5), Qt::OddEvenFill));
    EXPECT_TRUE(square.containsPoint(c2DFltPoint(5, 0), Qt::OddEvenFill));
    EXPECT_FALSE(square.containsPoint(c2DFltPoint(10, 5), Qt::OddEvenFill));
    EXPECT_FALSE(square.containsPoint(c2DFltPoint(5, 10), Qt::OddEvenFill));
}

TEST(GeoPolygon, ClosingToleranceFollowsTheElementType)
{
    // The gap of 0.00005 between the first and last point is within the float tolerance but far
    // beyond the double one, so the same outline is closed in one type and open in the other.
    const cFltPolygon f{c2DFltPoint(0, 0), c2DFltPoint(10, 0), c2DFltPoint(10, 10), c2DFltPoint(0.00005f, 0)};
    EXPECT_TRUE(f.isClosed());
    const cDblPolygon d{c2DDblPoint(0, 0), c2DDblPoint(10, 0), c2DDblPoint(10, 10), c2DDblPoint(0.00005, 0)};
    EXPECT_FALSE(d.isClosed());
}

TEST(GeoPolygon, SetOperations)
{
    const cDblPolygon a{cDblRect(0, 0, 10, 10)};
    const cDblPolygon b{cDblRect(5, 5, 10, 10)};
    const cDblPolygon far{cDblRect(50, 50, 1, 1)};
    EXPECT_TRUE(a.intersected(far).isEmpty());
    EXPECT_TRUE((a & far).isEmpty());

    const cDblPolygon both = a | b;
    EXPECT_TRUE(both.isClosed());
    // The squares cover 0 to 10 and 5 to 15, so the union spans 0 to 15. (12,12) lies in the
    // second square, while (12,2) is inside the box but in neither square.
    EXPECT_EQ(both.boundingRect(), cDblRect(0, 0, 15, 15));
    EXPECT_TRUE(both.containsPoint(c2DDblPoint(12, 12), Qt::OddEvenFill));
    EXPECT_FALSE(both.containsPoint(c2DDblPoint(12, 2), Qt::OddEvenFill));

    const cDblPolygon common = a & b;
    EXPECT_EQ(common.boundingRect(), cDblRect(5, 5, 5, 5));
    const cDblPolygon rest = a.subtracted(b);
    // Removing the corner from 5 to 10 leaves an L shape that still touches all four sides of the
    // box, so only the probe point (7,7) shows that the corner is gone.
    EXPECT_EQ(rest.boundingRect(), cDblRect(0, 0, 10, 10));
    EXPECT_TRUE(rest.containsPoint(c2DDblPoint(2, 2), Qt::OddEvenFill));
    EXPECT_FALSE(rest.containsPoint(c2DDblPoint(7, 7), Qt::OddEvenFill));

    cDblPolygon inPlace = a;
    inPlace &= b;
    EXPECT_EQ(inPlace, common);
    // The overlap lies wholly inside the first square, so uniting them brings back that square's
    // box.
    inPlace |= a;
    EXPECT_EQ(inPlace.boundingRect(), cDblRect(0, 0, 10, 10));
}

TEST(GeoPolygon, IntSetOperationsRoundFlattenedPoints)
{
    const cDblPolygon d{c2DDblPoint(-2.5, -2.5), c2DDblPoint(2.5, -2.5), c2DDblPoint(2.5, 2.5),
                        c2DDblPoint(-2.5, 2.5)};
    // The union is computed in double and converted afterwards. Halves round up, so -2.5 becomes
    // -2 and 2.5 becomes 3.
    const cIntPolygon i = cIntPolygon(d.united(d));
    const cIntRect box = i.boundingRect();
    EXPECT_EQ(box.getLeft(), -2);
    EXPECT_EQ(box.getTop(), -2);
    // The bounding rectangle ends one before the largest coordinate, 3.
    EXPECT_EQ(box.getRight(), 2);
    const cIntPolygon square{cIntRect(0, 0, 4, 4)};
    const cIntPolygon self = square & square;
    EXPECT_FALSE(self.isEmpty());
    EXPECT_EQ(self.boundingRect(), square.boundingRect());
}

TEST(GeoPolygon, CopiesShareUntilWritten)
{
    const cIntPolygon a{c2DIntPoint(1, 1), c2DIntPoint(2, 2)};
    // The copy shares its points with the original until it is changed. translate must detach it
    // first, or the original would move as well.
    cIntPolygon b = a;
    b.translate(c2DIntPoint(10, 0));
    EXPECT_EQ(a.at(0), c2DIntPoint(1, 1));
    EXPECT_EQ(b.at(0), c2DIntPoint(11, 1));
    EXPECT_EQ(a.translated(1, 1).at(1), c2DIntPoint(3, 3));
    // The unsigned argument selects the constructor that takes a number of points, and those
    // points start out null.
    EXPECT_EQ(cIntPolygon(3u).size(), 3);
    EXPECT_TRUE(cIntPolygon(3u).at(2).isNull());
    const cFltPolygon f{cFltPolygon(cDblPolygon{c2DDblPoint(0.1, 0.2)})};
    EXPECT_EQ(f.at(0).getX(), 0.1f);
}

} // namespace
