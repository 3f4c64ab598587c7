// Circles and ellipses: the non-negative radius, containment and conversion.

#include "basecore/cCircle.h"
#include "basecore/cEllipse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(GeoCircle, RadiusNeverNegative)
{
    EXPECT_EQ(cFltCircle(0, 0, -3).getRadius(), 0.0f);
    cFltCircle c(0, 0, 3);
    // The argument is added: 3 - 5 = -2, which is raised to 0.
    EXPECT_EQ(c.scaled(-5).getRadius(), 0.0f);
    // scale grows the radius, it does not multiply it.
    EXPECT_EQ(c.scaled(2).getRadius(), 5.0f);
    c.setRadius(-1);
    EXPECT_EQ(c.getRadius(), 0.0f);
    EXPECT_EQ(cIntCircle(c2DIntPoint(1, 1), -4).getRadius(), 0);
    // NaN has to survive the limit at 0. A comparison that picks 0 whenever the radius is not
    // greater would hide it.
    EXPECT_TRUE(std::isnan(cDblCircle(0, 0, std::numeric_limits<double>::quiet_NaN()).getRadius()));
}

TEST(GeoCircle, ContainsIncludesTheBoundary)
{
    const cDblCircle c(0, 0, 5);
    // The squares give 9 + 16 = 25, exactly the squared radius.
    EXPECT_TRUE(c.contains(c2DDblPoint(3, 4)));
    EXPECT_FALSE(c.contains(c2DDblPoint(3, 4.001)));
    EXPECT_TRUE(c.translated(10, 0).contains(c2DDblPoint(13, 4)));
    EXPECT_FALSE(c.contains(c2DDblPoint(std::numeric_limits<double>::quiet_NaN(), 0)));
    // A circle of radius 0 still contains its centre, unlike an ellipse with a zero radius.
    EXPECT_TRUE(cFltCircle(1, 1, 0).contains(c2DFltPoint(1, 1)));
}

TEST(GeoCircle, ConversionAndComparison)
{
    // Halves round upwards: 1.5 to 2, -1.5 to -1 and 2.5 to 3.
    const cIntCircle i{cDblCircle(1.5, -1.5, 2.5)};
    EXPECT_EQ(i, cIntCircle(2, -1, 3));
    EXPECT_EQ(cDblCircle(i), cDblCircle(2, -1, 3));
    EXPECT_EQ(cFltCircle(0, 0, 1), cFltCircle(0.00005f, 0, 1.00005f));
    EXPECT_NE(cFltCircle(0, 0, 1), cFltCircle(0, 0, 1.0002f));
    EXPECT_TRUE(cDblCircle().isNull());
    EXPECT_TRUE(cDblCircle(-0.0, 0, 0).isNull());
    // The null test is exact, although the comparison of float circles allows a small difference.
    EXPECT_FALSE(cDblCircle(0, 0, 1e-30).isNull());
}

TEST(GeoEllipse, ConversionRoundsCentreTruncatesTheRest)
{
    const cIntEllipse e{cDblEllipse(1.5, -2.5, 2.9, 0.4, 45.9)};
    EXPECT_EQ(e.getX(), 2);
    EXPECT_EQ(e.getY(), -2);
    EXPECT_EQ(e.getA(), 2);
    EXPECT_EQ(e.getB(), 0);
    EXPECT_EQ(e.getRotation(), 45);
    // Truncation goes towards zero; rounding down would give -46.
    EXPECT_EQ(cIntEllipse(cFltEllipse(0, 0, 1, 1, -45.9f)).getRotation(), -45);
}

TEST(GeoEllipse, ContainsIgnoresRotation)
{
    // A turn by 90 degrees would put the long half axis on y, so (4, 0) would be outside and (0,
    // 3) inside. The expectations are those of the unturned ellipse.
    const cFltEllipse e(0, 0, 4, 2, 90);
    EXPECT_TRUE(e.contains(4, 0));
    EXPECT_TRUE(e.contains(0, 2));
    EXPECT_FALSE(e.contains(0, 3));
    EXPECT_TRUE(e.translated(10, 10).contains(14, 10));
}

TEST(GeoEllipse, DegenerateContainsNothing)
{
    const cDblEllipse flat(0, 0, 0, 3, 0);
    EXPECT_FALSE(flat.contains(0, 0));
    EXPECT_FALSE(cDblEllipse(0, 0, -2, 3, 0).contains(0, 0));
    const cDblEllipse e(0, 0, 3, 2, 0);
    // Both arguments are added and the result is limited: 3 - 10 becomes 0, and 2 + 1 is 3.
    const cDblEllipse adjusted = e.adjusted(-10, 1);
    EXPECT_EQ(adjusted.getA(), 0);
    EXPECT_EQ(adjusted.getB(), 3);
    cDblEllipse r;
    r.setRadii(-1, 2);
    EXPECT_EQ(r.getA(), 0);
    EXPECT_EQ(r.getB(), 2);
}

TEST(GeoEllipse, ComparisonIncludesRotation)
{
    // The rotation has the tolerance of the element type: 0.001 is too much for float, 0.00005 is
    // accepted for float and refused for double.
    EXPECT_NE(cFltEllipse(0, 0, 4, 2, 10), cFltEllipse(0, 0, 4, 2, 10.001f));
    EXPECT_EQ(cFltEllipse(0, 0, 4, 2, 10), cFltEllipse(0, 0, 4, 2, 10.00005f));
    EXPECT_NE(cDblEllipse(0, 0, 4, 2, 10), cDblEllipse(0, 0, 4, 2, 10.00005));
    EXPECT_EQ(cDblEllipse(c2DDblPoint(1, 2), 3, 4, 5).getCenter(), c2DDblPoint(1, 2));
}

} // namespace
