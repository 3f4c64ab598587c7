// cMatrix over int, float and double: filling, shape, comparison, arithmetic,
// products, determinants and inverses.
#include "basecore/cMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Draws whole numbers from lo to hi, both included, so that small products of the matrices stay
// exact even in float. The generator is passed by reference and moves on with each element, so
// adding or reordering calls in a test changes all matrices drawn afterwards.
template <typename T>
cMatrix<T> randomMatrix(unsigned rows, unsigned columns, std::mt19937& gen, int lo = -9, int hi = 9)
{
    std::uniform_int_distribution<int> dist(lo, hi);
    cMatrix<T> m(rows, columns, nullptr);
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < columns; ++c)
            m(r, c) = T(dist(gen));
    return m;
}

// Copies the elements in row order, so that comparing two results is exact and does not go through
// the tolerance of the matrix operator==. The shape is lost on the way: a 2 x 3 and a 3 x 2 matrix
// can give the same vector, so tests that care about the shape check the counts separately.
template <typename T>
std::vector<T> elements(const cMatrix<T>& m)
{
    return std::vector<T>(m.data(), m.data() + m.getRowCount() * m.getColumnCount());
}

template <typename T>
class MatrixAnyType : public ::testing::Test
{
protected:
    // Googletest builds a new fixture object for each test, so each one starts from this seed
    // whatever ran before it.
    std::mt19937 gen{1234};
};
using MatrixTypes = ::testing::Types<int, float, double>;
TYPED_TEST_SUITE(MatrixAnyType, MatrixTypes);

TYPED_TEST(MatrixAnyType, CursorFillsRowByRowAndDropsExtraValues)
{
    using T = TypeParam;
    cMatrix<T> m(2, 2, nullptr);
    // The commas continue from where << started, row by row. The fifth value finds no element left
    // and must be dropped without touching memory past the end.
    m << 1, 2, 3, 4, 5;
    EXPECT_EQ(elements(m), (std::vector<T>{1, 2, 3, 4}));
    // A second statement starts over at (0, 0).
    m << 9, 8;
    EXPECT_EQ(elements(m), (std::vector<T>{9, 8, 3, 4}));
    // A cursor from init() fills through operator<< as well.
    cMatrix<T> n(2, 3, nullptr);
    auto cursor = n.init();
    // The cursor refers to n itself, not to a copy, which is why the values streamed into it show
    // up in n.
    EXPECT_EQ(cursor.getMatrix(), &n);
    cursor << 1, 2, 3, 4;
    // Four values leave the last two elements at the zeros they were constructed with.
    EXPECT_EQ(elements(n), (std::vector<T>{1, 2, 3, 4, 0, 0}));
    cMatrix<T> empty;
    empty << 1, 2; // nothing to write into
    EXPECT_EQ(empty.getRowCount(), 0u);
}

TYPED_TEST(MatrixAnyType, ProductsWithTransposedOperandsMatchExplicitTransposes)
{
    using T = TypeParam;
    // Sizes on both sides of the inline/BLAS split of the double form.
    const struct { unsigned m, k, n; } shapes[] = {{2, 3, 4}, {5, 1, 3}, {7, 4, 2}, {23, 17, 19}};
    for (const auto& s : shapes) {
        // A matrix that is used transposed is created with its dimensions swapped: a is k x m and
        // enters the product as m x k, d is n x k and enters as k x n. Both products below are
        // therefore m x n.
        const cMatrix<T> a = randomMatrix<T>(s.k, s.m, this->gen); // used transposed
        const cMatrix<T> b = randomMatrix<T>(s.k, s.n, this->gen);
        const cMatrix<T> c = randomMatrix<T>(s.m, s.k, this->gen);
        const cMatrix<T> d = randomMatrix<T>(s.n, s.k, this->gen); // used transposed
        const cMatrix<T> tn = a.multiply(true, b, false);
        const cMatrix<T> nt = c.multiply(false, d, true);
        EXPECT_EQ(tn.getRowCount(), s.m);
        EXPECT_EQ(tn.getColumnCount(), s.n);
        EXPECT_TRUE(tn == a.transposed() * b) << s.m << "x" << s.k << "x" << s.n;
        EXPECT_TRUE(nt == c * d.transposed()) << s.m << "x" << s.k << "x" << s.n;
        // With both flags set, the operands are m x k and k x n again, and no explicitly
        // transposed copy is passed in.
        EXPECT_TRUE(a.multiply(true, d, true) == a.transposed() * d.transposed());
        // Integer-valued data: every type must give the same exact products.
        const cMatrix<double> ref = cMatrix<double>(c) * cMatrix<double>(b);
        // Entries are at most 9 in magnitude and k is at most 17, so no sum exceeds 17 * 81 =
        // 1377. Float holds such numbers exactly, which makes an exact comparison possible for
        // each type.
        EXPECT_EQ(elements(cMatrix<double>(c * b)), elements(ref));
    }
}

TYPED_TEST(MatrixAnyType, InnerDimensionIsTheCommonPart)
{
    using T = TypeParam;
    // a has three columns but b only two rows, so just the first two columns of a take part. As b
    // is the identity, the product is those two columns: 1, 2 and 4, 5.
    cMatrix<T> a(2, 3, nullptr), b(2, 2, nullptr);
    a << 1, 2, 3, 4, 5, 6;
    b << 1, 0, 0, 1;
    const cMatrix<T> p = a * b;
    ASSERT_EQ(p.getRowCount(), 2u);
    ASSERT_EQ(p.getColumnCount(), 2u);
    EXPECT_EQ(elements(p), (std::vector<T>{1, 2, 4, 5}));
    // No inner dimension at all: zeros of the outer shape.
    const cMatrix<T> z = cMatrix<T>(3, 0, nullptr) * cMatrix<T>(0, 4, nullptr);
    EXPECT_EQ(z.getRowCount(), 3u);
    EXPECT_EQ(z.getColumnCount(), 4u);
    EXPECT_EQ(elements(z), std::vector<T>(12, T(0)));
}

TYPED_TEST(MatrixAnyType, MatrixVectorProductsFromBothSides)
{
    using T = TypeParam;
    cMatrix<T> m(2, 3, nullptr);
    m << 1, 2, 3, 4, 5, 6;
    // The vector acts as a column: 1*1 + 2*0 + 3*2 = 7 and 4*1 + 5*0 + 6*2 = 16.
    const cVector<T> mv = m * cVector<T>(1, 0, 2);
    ASSERT_EQ(mv.getSize(), 2u);
    EXPECT_EQ(mv[0], T(7));
    EXPECT_EQ(mv[1], T(16));
    // On the left the vector acts as a row, giving one value per column: 1*1 + 2*4 = 9, 1*2 + 2*5
    // = 12, 1*3 + 2*6 = 15.
    const cVector<T> vm = cVector<T>(1, 2) * m;
    ASSERT_EQ(vm.getSize(), 3u);
    EXPECT_EQ(vm[0], T(9));
    EXPECT_EQ(vm[1], T(12));
    EXPECT_EQ(vm[2], T(15));
}

TYPED_TEST(MatrixAnyType, TransposeAndSymmetry)
{
    using T = TypeParam;
    cMatrix<T> m(2, 3, nullptr);
    m << 1, 2, 3, 4, 5, 6;
    const cMatrix<T> t = m.transposed();
    ASSERT_EQ(t.getRowCount(), 3u);
    EXPECT_EQ(elements(t), (std::vector<T>{1, 4, 2, 5, 3, 6}));
    // The in-place form has to change the shape too, from 2 x 3 to 3 x 2, or the comparison with t
    // would fail on the dimensions.
    m.transpose();
    EXPECT_TRUE(m == t);
    // A large one crosses the blocks of the transpose loop.
    const cMatrix<T> big = randomMatrix<T>(45, 70, this->gen);
    const cMatrix<T> bt = big.transposed();
    bool same = true;
    for (unsigned r = 0; r < 45; ++r)
        for (unsigned c = 0; c < 70; ++c)
            same = same && bt(c, r) == big(r, c);
    EXPECT_TRUE(same);

    // m is 3 x 2 by now, and a matrix that is not square is never symmetric. An empty one counts
    // as symmetric.
    EXPECT_FALSE(m.isSymmetric());
    EXPECT_TRUE(cMatrix<T>().isSymmetric());
    cMatrix<T> s(2, 2, nullptr);
    s << 1, 7, 7, 2;
    EXPECT_TRUE(s.isSymmetric());
    s(0, 1) = 6;
    EXPECT_FALSE(s.isSymmetric());
}

TYPED_TEST(MatrixAnyType, DeterminantOfSmallCases)
{
    using T = TypeParam;
    bool ok = true;
    // A determinant of 0 is ambiguous, so ok tells the cases apart: it is false where no
    // determinant exists, for a non-square or empty matrix, and true for a singular one, as in the
    // table below.
    EXPECT_EQ(cMatrix<T>(2, 3, nullptr).determinant(&ok), T(0));
    EXPECT_FALSE(ok);
    EXPECT_EQ(cMatrix<T>().determinant(&ok), T(0));
    EXPECT_FALSE(ok);

    // OneExchange has a zero first pivot, and swapping the rows flips the sign to -1.
    // FractionalFactor needs the factor 1/2; integer division would make it 0 and the result 2
    // instead of 1. ThreeByThree expands to 2*4 + 3*11 + 1*8 = 49, NeedsExchanges to -2*3 + 1*3 =
    // -3.
    const struct { const char* name; unsigned n; std::vector<T> data; T det; } rows[] = {
        {"Single", 1, {7}, 7},
        {"Singular", 2, {0, 0, 0, 1}, 0},
        {"OneExchange", 2, {0, 1, 1, 0}, -1},
        {"FractionalFactor", 2, {2, 1, 1, 1}, 1},
        {"ThreeByThree", 3, {2, -3, 1, 2, 0, -1, 1, 4, 5}, 49},
        {"NeedsExchanges", 3, {0, 2, 1, 3, 0, 0, 1, 1, 1}, -3},
    };
    for (const auto& r : rows) {
        // Reset for each row, so that true can only come from the call that follows.
        ok = false;
        const T det = cMatrix<T>(r.n, r.n, r.data.data()).determinant(&ok);
        EXPECT_TRUE(ok) << r.name;
        EXPECT_NEAR(double(det), double(r.det), 1e-5) << r.name;
    }
    EXPECT_EQ(cMatrix<T>(1, 1, rows[0].data.data()).determinant(nullptr), T(7));
}

TYPED_TEST(MatrixAnyType, DeterminantAgreesWithExactIntegerResult)
{
    using T = TypeParam;
    // Entries in -1..1 keep every minor small, so the int form is exact and
    // the others must agree; 18 x 18 takes the LAPACK path of double.
    for (unsigned n : {4u, 9u, 18u}) {
        // The matrix is drawn as int and then converted, so every element type is measured against
        // the same data.
        const cMatrix<int> exact = randomMatrix<int>(n, n, this->gen, -1, 1);
        const int want = exact.determinant(nullptr);
        const double got = double(cMatrix<T>(exact).determinant(nullptr));
        // The tolerance grows with the size of the determinant but never drops below that for 1.0;
        // a determinant of 0 would otherwise allow no rounding error at all.
        EXPECT_NEAR(got, want, std::max(1.0, std::fabs(double(want))) * (std::is_same_v<T, float> ? 1e-3 : 1e-9))
            << n;
    }
}

TYPED_TEST(MatrixAnyType, ElementWiseArithmeticAndScalars)
{
    using T = TypeParam;
    cMatrix<T> a(2, 2, nullptr), b(2, 2, nullptr);
    a << 1, 2, 3, 4;
    b << 10, 20, 30, 40;
    EXPECT_EQ(elements(a + b), (std::vector<T>{11, 22, 33, 44}));
    EXPECT_EQ(elements(b - a), (std::vector<T>{9, 18, 27, 36}));
    EXPECT_EQ(elements(a * T(3)), (std::vector<T>{3, 6, 9, 12}));
    EXPECT_EQ(elements(T(3) * a), (std::vector<T>{3, 6, 9, 12}));
    EXPECT_EQ(elements(b / T(10)), (std::vector<T>{1, 2, 3, 4}));
    EXPECT_EQ(elements(-a), (std::vector<T>{-1, -2, -3, -4}));
    // A scalar is subtracted from every element, not just from the diagonal.
    EXPECT_EQ(elements(a - T(1)), (std::vector<T>{0, 1, 2, 3}));
    cMatrix<T> c = a;
    c += T(1);
    // The compound operators change c step by step: 1, 2, 3, 4 becomes 2, 3, 4, 5, then 4, 6, 8,
    // 10, then 0, 2, 4, 6.
    c *= T(2);
    c -= T(4);
    EXPECT_EQ(elements(c), (std::vector<T>{0, 2, 4, 6}));
    c += a;
    c -= b;
    EXPECT_EQ(elements(c), (std::vector<T>{-9, -16, -23, -30}));
    // s / M leaves zero elements at zero.
    cMatrix<T> d(1, 3, nullptr);
    d << 2, 0, 4;
    EXPECT_EQ(elements(T(8) / d), (std::vector<T>{4, 0, 2}));
    cMatrix<T> e = a;
    // Between two matrices *= is the matrix product, not an element-wise one: the first element is
    // 1*10 + 2*30 = 70, where element by element it would be 10.
    e *= b;
    EXPECT_EQ(elements(e), (std::vector<T>{70, 100, 150, 220}));
}

TYPED_TEST(MatrixAnyType, ShapeFillAndExtraction)
{
    using T = TypeParam;
    const cMatrix<T> zeros(2, 3, nullptr);
    EXPECT_EQ(elements(zeros), std::vector<T>(6, T(0)));
    cMatrix<T> m(2, 3, nullptr);
    m << 1, 2, 3, 4, 5, 6;
    // Resizing to the same number of elements keeps their row order and only moves the row breaks:
    // the 3 goes from (0, 2) to (1, 0).
    m.resize(3, 2);
    EXPECT_EQ(elements(m), (std::vector<T>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(m(1, 0), T(3));

    cMatrix<T> src(3, 3, nullptr);
    src << 1, 2, 3, 4, 5, 6, 7, 8, 9;
    cMatrix<T> dst(2, 2, nullptr);
    // The offsets are positions in the destination. src(0, 0) lands on dst(1, 1) and the rest of
    // src falls outside and is cut off, so only the 1 arrives.
    dst.copyMatrix(src, 1, 1);
    EXPECT_EQ(elements(dst), (std::vector<T>{0, 0, 0, 1}));
    // Row 2 lies below the last row of dst, so nothing is copied and the earlier content stays.
    dst.copyMatrix(src, 2, 0);
    EXPECT_EQ(elements(dst), (std::vector<T>{0, 0, 0, 1}));

    // Here the offsets refer to the source: the window starts at its element (1, 1) and is 2 x 2.
    const cMatrix<T> window(src, 1, 1, 2, 2);
    EXPECT_EQ(elements(window), (std::vector<T>{5, 6, 8, 9}));
    EXPECT_EQ(elements(src.getRow(1)), (std::vector<T>{4, 5, 6}));
    EXPECT_EQ(src.getColumn(2).getRowCount(), 3u);
    EXPECT_EQ(elements(src.getColumn(2)), (std::vector<T>{3, 6, 9}));
    const cVector<T> diag = src.getDiagonalAsVector();
    EXPECT_EQ(diag, cVector<T>(1, 5, 9));
    EXPECT_EQ(src.getRowAsVector(2), cVector<T>(7, 8, 9));
    EXPECT_EQ(src.getColumnAsVector(0), cVector<T>(1, 4, 7));
    EXPECT_EQ(src.trace(), T(15));
    EXPECT_EQ(cMatrix<T>().trace(), T(0));
    EXPECT_TRUE(src.swapRows(0, 2));
    // A row index past the end is refused with false. The check below still finds the result of
    // the first swap.
    EXPECT_FALSE(src.swapRows(0, 3));
    EXPECT_EQ(src.getRowAsVector(0), cVector<T>(7, 8, 9));

    const cMatrix<T> id = cMatrix<T>::createIdentity(3, T(2));
    EXPECT_EQ(elements(id), (std::vector<T>{2, 0, 0, 0, 2, 0, 0, 0, 2}));
    cMatrix<T> wide(2, 3, nullptr);
    // Filling with 5 first shows that setIdentity also clears the elements off the diagonal. In a
    // 2 x 3 matrix the diagonal ends with the shorter side, so the last column is all zero.
    wide = T(5);
    wide.setIdentity(T(1));
    EXPECT_EQ(elements(wide), (std::vector<T>{1, 0, 0, 0, 1, 0}));

    const cMatrix<T> column(cVector<T>(1, 2, 3));
    EXPECT_EQ(column.getRowCount(), 3u);
    EXPECT_EQ(column.getColumnCount(), 1u);
}

TYPED_TEST(MatrixAnyType, IteratorWalksRowMajorBothWays)
{
    using T = TypeParam;
    cMatrix<T> m(2, 2, nullptr);
    m << 1, 2, 3, 4;
    std::vector<T> seen;
    typename cMatrix<T>::Iterator it(m);
    for (; it.isValid(); ++it)
        seen.push_back(*it);
    EXPECT_EQ(seen, (std::vector<T>{1, 2, 3, 4}));
    // After the forward loop the iterator stands past the end and is invalid, so it has to be
    // placed on the last element again before walking back. Stepping before the first element
    // makes it invalid as well, which ends the second loop.
    it.set2Last();
    seen.clear();
    for (; it.isValid(); --it)
        seen.push_back(*it);
    EXPECT_EQ(seen, (std::vector<T>{4, 3, 2, 1}));
    typename cMatrix<T>::Iterator jump(m);
    // Three steps from the start lead to (1, 1), where the write goes straight into m. Two steps
    // back lead to index 1, the element (0, 1).
    jump += 3;
    *jump = T(40);
    jump -= 2;
    EXPECT_EQ(*jump, T(2));
    EXPECT_EQ(m(1, 1), T(40));
    cMatrix<T> empty;
    EXPECT_FALSE(typename cMatrix<T>::Iterator(empty).isValid());
}

TEST(MatrixCompare, NearZeroPairsUseTheFixedTolerance)
{
    // Next to zero the fixed tolerance replaces epsilon: a difference of 1e-13 passes even with
    // epsilon 0, while 1e-11 fails even with epsilon 1. Away from zero epsilon applies and
    // includes its limit, so 5 and 5.5 are equal at 0.5. NaN is unequal however large epsilon is.
    const struct { const char* name; double a, b, epsilon; bool equal; } rows[] = {
        {"TinyDifferenceAtZero", 0, 1e-13, 0, true},
        {"AboveFixedToleranceAtZero", 0, 1e-11, 1.0, false},
        {"SeventhDecimalAtZero", 0, 1e-7, 1.0, false},
        {"WithinEpsilon", 5, 5.5, 0.5, true},
        {"BeyondEpsilon", 5, 5.6, 0.5, false},
        {"NaNNeverEqual", std::numeric_limits<double>::quiet_NaN(), 1, 1e300, false},
    };
    for (const auto& r : rows) {
        const cMatrix<double> a(1, 1, &r.a), b(1, 1, &r.b);
        EXPECT_EQ(a.compareWithEpsilon(b, r.epsilon), r.equal) << r.name;
    }
    // Equal element counts are not enough; the shapes have to match.
    EXPECT_FALSE(cMatrix<double>(1, 2, nullptr) == cMatrix<double>(2, 1, nullptr));

    // next is the float directly above 1, further is about eight float steps away. The float
    // operator== accepts the first distance and rejects the second, while int below tells
    // neighbouring values apart.
    const float one = 1.0f, next = 1.0000001f, further = 1.000001f;
    EXPECT_TRUE(cMatrix<float>(1, 1, &one) == cMatrix<float>(1, 1, &next));
    EXPECT_TRUE(cMatrix<float>(1, 1, &one) != cMatrix<float>(1, 1, &further));
    const int i1 = 3, i2 = 4;
    EXPECT_TRUE(cMatrix<int>(1, 1, &i1) != cMatrix<int>(1, 1, &i2));
}

TEST(MatrixConvert, ToIntRoundsHalvesUp)
{
    // Halves go towards positive infinity: 2.5 becomes 3 but -2.5 becomes -2, where rounding away
    // from zero would give -3. -2.6 is no tie and goes to -3.
    const double d[] = {2.5, -2.5, -2.6, 0.4};
    const cMatrix<int> m{cMatrix<double>(2, 2, d)};
    EXPECT_EQ(elements(m), (std::vector<int>{3, -2, -3, 0}));
    const cMatrix<float> f{m};
    EXPECT_EQ(elements(f), (std::vector<float>{3, -2, -3, 0}));
}

TEST(MatrixIntArithmetic, SmallerOperandAndDivisionEdges)
{
    cMatrix<int> a(2, 2, nullptr), big(3, 3, nullptr), small(1, 1, nullptr);
    a << 1, 2, 3, 4;
    big << 10, 20, 30, 40, 50, 60, 70, 80, 90;
    small << 5;
    // In int an operand of another shape is applied where the two overlap. From big that is the
    // upper left corner 10, 20, 40, 50, so 3 becomes 43 and 4 becomes 54.
    a += big;
    EXPECT_EQ(elements(a), (std::vector<int>{11, 22, 43, 54}));
    a -= small; // only the overlap
    EXPECT_EQ(elements(a), (std::vector<int>{6, 22, 43, 54}));
    // Integer division by zero is undefined in C++, so the operator has to catch it; the result is
    // all zeros.
    EXPECT_EQ(elements(a / 0), (std::vector<int>(4, 0)));
    cMatrix<int> m(1, 2, nullptr);
    // The smallest int has no positive counterpart, so dividing it by -1 overflows. The expected
    // result is the same value again, while 7 becomes -7 as usual.
    m << std::numeric_limits<int>::min(), 7;
    EXPECT_EQ(elements(m / -1), (std::vector<int>{std::numeric_limits<int>::min(), -7}));
    EXPECT_EQ(elements(7 / m), (std::vector<int>{0, 1}));
}

TEST(MatrixIntDeterminant, ExactWhereIntegerFactorsWouldTruncate)
{
    cMatrix<int> m(3, 3, nullptr);
    // Elimination would need the factors 5/3 and 4/3, which integer division cuts to 1. The
    // expected value, -84, is written as the expansion along the first row.
    m << 3, 7, 2, 5, 1, 9, 4, 8, 6;
    EXPECT_EQ(m.determinant(nullptr), 3 * (6 - 72) - 7 * (30 - 36) + 2 * (40 - 4));
    bool ok = true;
    // An int matrix cannot be inverted even with a nonzero determinant: ok turns false and the
    // result is a copy of the input.
    const cMatrix<int> inv = m.inverted(&ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(inv == m);
}

TEST(MatrixFloatDeterminant, SmallPivotsStillEliminate)
{
    cMatrix<float> m(2, 2, nullptr);
    // Both possible first pivots are 1e-5. An absolute limit above that would take the column for
    // zero and return 0, whereas the true value is 1e-5 * 2 - 1e-5 * 1 = 1e-5.
    m << 1e-5f, 1.f, 1e-5f, 2.f;
    EXPECT_NEAR(m.determinant(nullptr), 1e-5f, 1e-9f);
}

TEST(MatrixDoubleArithmetic, OtherShapesLeaveTheMatrixUnchanged)
{
    cMatrix<double> a(2, 2, nullptr), big(3, 3, nullptr);
    a << 1, 2, 3, 4;
    big = 1.0;
    // Unlike int, which works on the overlap, double ignores an operand of another shape
    // altogether. Code that switches element type must not count on either behaviour.
    a += big;
    a -= big;
    EXPECT_EQ(elements(a), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(elements(a + big), elements(a));
    EXPECT_EQ(elements(a - big), elements(a));
    // Double division follows IEEE rules, so 1 / 0 is infinity, not the 0 that the int form gives.
    const cMatrix<double> q = a / 0.0;
    EXPECT_EQ(q(0, 0), INFINITY);
}

template <typename T>
class MatrixInverse : public ::testing::Test
{
protected:
    std::mt19937 gen{99};
};
using InverseTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(MatrixInverse, InverseTypes);

TYPED_TEST(MatrixInverse, DiagonalAndRandomMatrices)
{
    using T = TypeParam;
    cMatrix<T> d(2, 2, nullptr);
    // 1/2 and 1/4 are powers of two and exact in both types, so the inverse can be compared
    // without a tolerance.
    d << 2, 0, 0, 4;
    ASSERT_TRUE(d.invert());
    EXPECT_EQ(elements(d), (std::vector<T>{0.5, 0, 0, 0.25}));

    // Both sides of the inline/LAPACK split of the double form.
    for (unsigned n : {3u, 7u, 24u}) {
        cMatrix<T> a = randomMatrix<T>(n, n, this->gen);
        for (unsigned i = 0; i < n; ++i)
            a(i, i) += T(40); // well conditioned
        bool ok = false;
        const cMatrix<T> inv = a.inverted(&ok);
        ASSERT_TRUE(ok) << n;
        // Near-zero elements fail compareWithEpsilon's fixed 1e-12 in float,
        // so measure the distance from the identity directly.
        const cMatrix<T> id = a * inv;
        double worst = 0;
        for (unsigned r = 0; r < n; ++r)
            for (unsigned c = 0; c < n; ++c)
                worst = std::max(worst, std::fabs(double(id(r, c)) - (r == c ? 1.0 : 0.0)));
        const double tolerance = std::is_same_v<T, float> ? 1e-5 : 1e-12;
        EXPECT_LT(worst, tolerance) << n;
        // The double result agrees with the float one.
        const cMatrix<double> viaFloat(cMatrix<float>(a).inverted(nullptr));
        const cMatrix<double> viaDouble = cMatrix<double>(a).inverted(nullptr);
        EXPECT_TRUE(viaFloat.compareWithEpsilon(viaDouble, 1e-5)) << n;
    }
}

TYPED_TEST(MatrixInverse, FailuresLeaveTheMatrixUnchanged)
{
    using T = TypeParam;
    cMatrix<T> singular(2, 2, nullptr);
    // The second row is twice the first, so elimination leaves an exact zero as the second pivot.
    singular << 1, 2, 2, 4;
    const cMatrix<T> before = singular;
    EXPECT_FALSE(singular.invert());
    EXPECT_EQ(elements(singular), elements(before));

    // Large enough for the LAPACK path of double: an exact zero row.
    cMatrix<T> big = randomMatrix<T>(20, 20, this->gen);
    // A row of zeros stays zero through every elimination step, so the singularity cannot be
    // hidden by a small rounding residue.
    for (unsigned c = 0; c < 20; ++c)
        big(7, c) = 0;
    const cMatrix<T> bigBefore = big;
    EXPECT_FALSE(big.invert());
    EXPECT_EQ(elements(big), elements(bigBefore));
    // Starts as true so that the false checked below must come from the call. On failure inverted
    // returns the unchanged input, so callers have to look at ok rather than at the result.
    bool ok = true;
    const cMatrix<T> copy = bigBefore.inverted(&ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(elements(copy), elements(bigBefore));

    cMatrix<T> wide(2, 3, nullptr);
    EXPECT_FALSE(wide.invert());
    EXPECT_FALSE(cMatrix<T>().invert());
}

} // namespace
