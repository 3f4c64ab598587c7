// cVector: sizes, tolerances, element-wise operations against shorter
// operands, lengths and the sharing of copies.

#include "basecore/cVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The int form has no list constructor; one-element vectors are sized.
cIntVector intVector1(int v)
{
    cIntVector r;
    // The vector starts without elements, so it must be sized before r[0] can be written.
    r.setSize(1);
    r[0] = v;
    return r;
}

TEST(GeoVector, EmptyVectorGivesNeutralResults)
{
    const cDblVector empty;
    EXPECT_TRUE(empty.isNull());
    EXPECT_EQ(empty.getSize(), 0u);
    EXPECT_EQ(empty.getSquareLength(), 0);
    EXPECT_EQ(empty.getManhattanLength(), 0);
    EXPECT_EQ(empty.maxNorm(), 0);
    EXPECT_EQ(empty.dotProduct(cDblVector()), 0);
    EXPECT_EQ(empty.crossProduct(cDblVector()).getSize(), 0u);
    EXPECT_EQ(empty, cDblVector());
}

TEST(GeoVector, MaxNormSkipsTheFirstElement)
{
    EXPECT_EQ(intVector1(5).maxNorm(), 0);
    EXPECT_EQ(cIntVector(-7, 3).maxNorm(), 3);
    EXPECT_EQ(cIntVector(9, -2, 4).maxNorm(), 4);
    EXPECT_EQ(cDblVector(0, -2.5, 1).maxNorm(), 2.5);
}

TEST(GeoVector, ProductsNeedMatchingSizes)
{
    // Different sizes give 0, not the product over the common elements, which would be 1 + 4 = 5.
    EXPECT_EQ(cIntVector(1, 2).dotProduct(cIntVector(1, 2, 3)), 0);
    EXPECT_EQ(cIntVector(1, 2, 3).dotProduct(cIntVector(4, 5, 6)), 32);
    // The cross product is formed for three elements; for two it is an empty vector, so check the
    // size before reading elements.
    EXPECT_EQ(cIntVector(1, 0).crossProduct(cIntVector(0, 1)).getSize(), 0u);
    EXPECT_EQ(cIntVector(1, 0, 0).crossProduct(cIntVector(0, 1, 0)), cIntVector(0, 0, 1));
    // 2 * 6 - 3 * 5 = -3, 3 * 4 - 1 * 6 = 6 and 1 * 5 - 2 * 4 = -3.
    EXPECT_EQ(cDblVector(1, 2, 3).crossProduct(cDblVector(4, 5, 6)), cDblVector(-3, 6, -3));
}

struct VectorToleranceCase
{
    const char* name;
    double a;
    double b;
    bool floatEqual;
    bool doubleEqual;
};

TEST(GeoVector, EqualityTolerances)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The rows bracket both tolerances. The float bound lies between 0.00005 and 0.0002, the
    // double bound between 9.9e-10 and 1e-9, with 1e-9 itself already unequal.
    const VectorToleranceCase cases[] = {
        {"halfFloatBound", 0, 0.00005, true, false},
        {"twiceFloatBound", 0, 0.0002, false, false},
        {"belowDoubleBound", 0, 9.9e-10, true, true},
        {"oneNano", 0, 1e-9, true, false},
        {"nan", nan, nan, false, false},
    };
    for (const VectorToleranceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cFltVector({float(c.a)}) == cFltVector({float(c.b)}), c.floatEqual);
        EXPECT_EQ(cDblVector({c.a}) == cDblVector({c.b}), c.doubleEqual);
        // Inequality has to be the exact opposite of equality, also for NaN, where it must be
        // true.
        EXPECT_EQ(cDblVector({c.a}) != cDblVector({c.b}), !c.doubleEqual);
    }
    // Missing elements do not count as zeros: the sizes must match first.
    EXPECT_NE(cDblVector(0, 0), cDblVector(0, 0, 0));
    EXPECT_NE(cIntVector(1, 2), cIntVector(1, 3));
}

// The second operand may be shorter: only the common elements take part, the
// rest of the first operand stays as it was.
TEST(GeoVector, ElementWiseOperationsStopAtTheShorterOperand)
{
    const cIntVector a(10, 20, 30, 40);
    const cIntVector shortB(1, 2);
    // The result has the size of the first operand, so the order matters: a + shortB has four
    // elements, shortB + a has two.
    EXPECT_EQ(a + shortB, cIntVector(11, 22, 30, 40));
    EXPECT_EQ(a - shortB, cIntVector(9, 18, 30, 40));
    // Elements are multiplied in pairs, 10 * 1 and 20 * 2, and those without a partner keep their
    // value instead of becoming 0.
    EXPECT_EQ(a.scaled(shortB), cIntVector(10, 40, 30, 40));
    cIntVector c = a;
    c += cIntVector();
    EXPECT_EQ(c, a);
    // A longer second operand contributes only its leading elements.
    EXPECT_EQ(shortB + a, cIntVector(11, 22));
}

TEST(GeoVector, ScalarArithmetic)
{
    // Integer division drops the fraction towards zero, so -7 / 2 is -3 and not -4.
    EXPECT_EQ(cIntVector(7, -7) / 2, cIntVector(3, -3));
    EXPECT_EQ(cIntVector(1, 2) * 3, cIntVector(3, 6));
    EXPECT_EQ(3 * cIntVector(1, 2), cIntVector(3, 6));
    EXPECT_EQ(cDblVector(1, 2) / 4.0, cDblVector(0.25, 0.5));
    EXPECT_EQ(cIntVector(3, -4).getManhattanLength(), 7);
    EXPECT_EQ(cIntVector(3, -4).getSquareLength(), 25);
    EXPECT_EQ(cIntVector(3, -4).negated(), cIntVector(-3, 4));
}

TEST(GeoVector, LengthsAndNormalisation)
{
    EXPECT_EQ(cDblVector(3, 4).normalized(), cDblVector(0.6, 0.8));
    EXPECT_EQ(cFltVector(3, 4).normalized(), cFltVector(0.6f, 0.8f));
    EXPECT_FLOAT_EQ(cFltVector(3, 4).getLength(), 5.0f);
    // A vector of length 0 has no direction. It must stay as it is, because dividing by its length
    // would give NaN.
    cDblVector zero(0, 0);
    zero.normalize();
    EXPECT_EQ(zero, cDblVector(0, 0));
    EXPECT_FALSE(std::isnan(zero.getX()));
    cDblVector v(0, -2);
    // The length is 2, so the elements are scaled by 10 / 2 = 5 and the direction is kept.
    v.setLength(10);
    EXPECT_EQ(v, cDblVector(0, -10));
}

TEST(GeoVector, FromPolarTurnsTowardsNegativeY)
{
    const cDblVector up = cDblVector::fromPolar(1, 90);
    // The cosine of 90 degrees is not exactly 0 in floating point, hence the small allowance.
    EXPECT_NEAR(up.getX(), 0, 1e-15);
    EXPECT_DOUBLE_EQ(up.getY(), -1);
    const cFltVector right = cFltVector::fromPolar(2, 0);
    EXPECT_EQ(right.getX(), 2.0f);
    EXPECT_EQ(right.getY(), 0.0f);
    // The y element is the negated sine, which for angle 0 is -0.0. It compares equal to 0, so the
    // sign bit is the one thing that tells them apart.
    EXPECT_TRUE(std::signbit(right.getY()));
}

TEST(GeoVector, ConversionTruncatesToInt)
{
    // Vectors cut the fraction off towards zero, where the conversion to cIntRect rounds.
    EXPECT_EQ(cIntVector(cFltVector(2.7f, -2.7f, 0.5f)), cIntVector(2, -2, 0));
    EXPECT_EQ(cDblVector(cIntVector(1, -2)), cDblVector(1, -2));
    EXPECT_EQ(cFltVector(cDblVector(0.1, 0.2)).getX(), 0.1f);
}

TEST(GeoVector, NegatedZeroStaysNull)
{
    cFltVector v({0.0f});
    v.negate();
    EXPECT_TRUE(std::signbit(v.getX()));
    // The null test must compare values, since -0.0 differs from 0.0 in its bits.
    EXPECT_TRUE(v.isNull());
}

TEST(GeoVector, CopiesDetachOnWrite)
{
    cDblVector a(1, 2, 3);
    cDblVector b = a;
    b.setX(10);
    EXPECT_EQ(a.getX(), 1);
    cDblVector c = a;
    // A reference or a writable element allows a later write, so the copy must detach before it is
    // handed out. Otherwise the 20 and the 30 would show up in a as well.
    c.getYRef() = 20;
    c[2] = 30;
    EXPECT_EQ(a, cDblVector(1, 2, 3));
    EXPECT_EQ(c, cDblVector(1, 20, 30));
    cDblVector d = a;
    d *= 2;
    EXPECT_EQ(a, cDblVector(1, 2, 3));
}

TEST(GeoVector, MovesLeaveDefinedSources)
{
    cIntVector a(1, 2);
    // Move construction leaves the source empty, while the move assignment below swaps: the source
    // ends up with the former elements of the target.
    cIntVector moved(std::move(a));
    EXPECT_EQ(moved, cIntVector(1, 2));
    EXPECT_EQ(a.getSize(), 0u);

    cIntVector target(7, 8, 9);
    cIntVector source(1, 2);
    target = std::move(source);
    EXPECT_EQ(target, cIntVector(1, 2));
    EXPECT_EQ(source, cIntVector(7, 8, 9));
}

TEST(GeoVector, SetSizeKeepsAndZeroFills)
{
    cIntVector v(1, 2);
    v.setSize(3);
    EXPECT_EQ(v, cIntVector(1, 2, 0));
    // Shrinking drops the elements at the end and keeps the leading ones.
    v.setSize(1);
    EXPECT_EQ(v, intVector1(1));
    v.setComponent(0, 5);
    EXPECT_EQ(v.getComponent(0), 5);
}

} // namespace
