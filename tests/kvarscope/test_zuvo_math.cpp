// The camera library's numeric utilities: rotation conversions checked
// against hand-built elementary rotations and OpenCV's own Rodrigues, the
// Euler order texts, angles, kernels, the triangular solver and rectangles.

#include "kvarscope/camera/zuvoEulerOrder.h"
#include "kvarscope/camera/zuvoMath.h"

#include <opencv2/calib3d.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

// Right-handed turns applied to column vectors: rx(kPi / 2) maps y onto z.
cv::Mat rx(double a) { return (cv::Mat_<double>(3, 3) << 1, 0, 0, 0, std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a)); }
// The sine signs are mirrored against rx and rz, which keeps the turn right-handed: ry(kPi / 2)
// maps z onto x.
cv::Mat ry(double a) { return (cv::Mat_<double>(3, 3) << std::cos(a), 0, std::sin(a), 0, 1, 0, -std::sin(a), 0, std::cos(a)); }
cv::Mat rz(double a) { return (cv::Mat_<double>(3, 3) << std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1); }

// Gives the largest absolute difference of any element. Both sides become doubles first, because
// cv::norm needs equal types; the sizes must already agree.
double maxDifference(const cv::Mat& a, const cv::Mat& b)
{
    cv::Mat a64, b64;
    a.convertTo(a64, CV_64F);
    b.convertTo(b64, CV_64F);
    return cv::norm(a64, b64, cv::NORM_INF);
}

TEST(ZuvoMath, RodriguesMatchesOpenCvForBothElementTypes)
{
    struct Row
    {
        double v[3];
    };
    // The first two rows are the case of no usable axis, where dividing by the angle would fail or
    // lose all precision; the fourth is a half turn.
    const Row rows[] = {
        {{0, 0, 0}}, {{1e-16, 0, 0}}, {{0, 0, kPi / 2}}, {{kPi, 0, 0}}, {{0.3, -1.2, 0.7}}, {{-2.5, 0.1, 0.4}},
    };
    for (const Row& row : rows) {
        for (int type : {CV_32FC1, CV_64FC1}) {
            SCOPED_TRACE(testing::Message() << row.v[0] << ", " << row.v[1] << ", " << row.v[2] << " type " << type);
            cv::Mat vector;
            // The inner Mat only wraps the row's three doubles, and its constructor wants a
            // non-const pointer. convertTo reads them and writes into vector's own storage, so the
            // row stays as it is.
            cv::Mat(3, 1, CV_64FC1, const_cast<double*>(row.v)).convertTo(vector, type);
            // Filled with 7, so an element the conversion forgets to write stands out; the preset
            // type must also survive.
            cv::Mat matrix(3, 3, type, cv::Scalar(7));
            zuvoMath::rodriguesToMatrix(vector, matrix);
            EXPECT_EQ(matrix.type(), type);
            cv::Mat expected;
            cv::Rodrigues(cv::Mat(3, 1, CV_64FC1, const_cast<double*>(row.v)), expected);
            // The float result can only agree to single precision, hence the wider limit.
            EXPECT_LT(maxDifference(matrix, expected), type == CV_32FC1 ? 1e-6 : 1e-12);
        }
    }
    // A quarter turn about z maps x onto y.
    cv::Mat matrix;
    // Here the output starts empty, unlike the preset matrices above.
    zuvoMath::rodriguesToMatrix((cv::Mat_<double>(3, 1) << 0, 0, kPi / 2), matrix);
    const cv::Vec3d mapped = zuvoMath::matrixTimesVector(matrix, {1, 0, 0});
    // kPi / 2 is rounded, so its cosine is about 6e-17 and not zero; the check therefore needs a
    // small tolerance.
    EXPECT_NEAR(mapped[0], 0, 1e-15);
    EXPECT_NEAR(mapped[1], 1, 1e-15);
    EXPECT_NEAR(mapped[2], 0, 1e-15);
}

TEST(ZuvoMath, EulerAnglesBuildNegatedRotationsAndRoundTrip)
{
    struct Row
    {
        cv::Vec3d angles;
    };
    // Y stays within +-pi/2 and the others within +-pi, so the angles read back are the ones put
    // in. The last row lies about 0.0001 from the pole.
    const Row rows[] = {
        {{0.7, 0, 0}}, {{0, -0.4, 0}}, {{0, 0, 2.9}}, {{0.3, -1.2, 0.7}}, {{-3.0, 1.5, -0.2}}, {{1.0, -1.5707, 3.1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.angles);
        // A matrix that already has a type keeps it, here float with its coarser limit; the empty
        // one below becomes double.
        cv::Mat matrix(3, 3, CV_32FC1);
        zuvoMath::eulerToMatrix(row.angles, matrix);
        // Read from right to left: the X turn acts first, then Y, then Z, each by the negated
        // angle.
        const cv::Mat expected = rz(-row.angles[2]) * ry(-row.angles[1]) * rx(-row.angles[0]);
        EXPECT_LT(maxDifference(matrix, expected), 1e-6);
        cv::Mat exact;
        zuvoMath::eulerToMatrix(row.angles, exact);
        ASSERT_EQ(exact.type(), CV_64FC1);
        EXPECT_LT(maxDifference(exact, expected), 1e-12);
        const cv::Vec3d back = zuvoMath::matrixToEuler(exact);
        // Wider than the matrix limit, because near the pole cos(Y) is only about 1e-4 and
        // enlarges rounding errors in X and Z.
        EXPECT_LT(cv::norm(back - row.angles), 1e-6);
    }
    // At Y = +-pi/2 the X and Z turns share an axis: Z is taken as 0 and X
    // carries the rest, so the matrix is still reproduced.
    for (double y : {kPi / 2, -kPi / 2}) {
        cv::Mat gimbal = ry(-y) * rx(-0.4);
        // These two elements are cos(Y) times the cosine and sine of Z. At the pole rounding
        // leaves about 6e-17, which could pass for a direction, so exact zeros are set.
        gimbal.at<double>(0, 0) = gimbal.at<double>(1, 0) = 0;
        const cv::Vec3d angles = zuvoMath::matrixToEuler(gimbal);
        EXPECT_EQ(angles[2], 0.0);
        EXPECT_NEAR(angles[1], y, 1e-12);
        cv::Mat rebuilt;
        zuvoMath::eulerToMatrix(angles, rebuilt);
        EXPECT_LT(maxDifference(rebuilt, gimbal), 1e-12);
    }
}

TEST(ZuvoMath, VectorsScaleAndMultiply)
{
    cv::Mat vector = (cv::Mat_<float>(1, 3) << 3, 0, 4);
    // The length of (3, 0, 4) is 5, so each element is doubled in place.
    zuvoMath::scaleToLength(vector, 10);
    EXPECT_LT(maxDifference(vector, (cv::Mat_<double>(1, 3) << 6, 0, 8)), 1e-6);
    cv::Mat zero = cv::Mat::zeros(3, 1, CV_64FC1);
    // A zero vector has no direction to scale; it must stay zero and not turn into NaN.
    zuvoMath::scaleToLength(zero, 10);
    EXPECT_EQ(cv::countNonZero(zero), 0);

    const cv::Mat m = (cv::Mat_<float>(3, 3) << 1, 2, 3, 4, 5, 6, 7, 8, 9);
    // Each row gives its first element minus its third: 1 - 3, 4 - 6 and 7 - 9 are all -2.
    EXPECT_EQ(zuvoMath::matrixTimesVector(m, {1, 0, -1}), cv::Vec3d(-2, -2, -2));
    // An element type of bytes is refused with a zero vector; a real product would have been (3,
    // 3, 3).
    EXPECT_EQ(zuvoMath::matrixTimesVector(cv::Mat(3, 3, CV_8UC1, cv::Scalar(1)), {1, 1, 1}), cv::Vec3d(0, 0, 0));

    cv::Vec3d v(0, 3, -4);
    zuvoMath::normalize3(v);
    EXPECT_LT(cv::norm(v - cv::Vec3d(0, 0.6, -0.8)), 1e-15);
}

TEST(ZuvoEulerOrder, TextsGiveAxesParityRepetitionAndOffsets)
{
    struct Row
    {
        const char* text;
        int axes[4]; // angles 0, 1, 2, then the third axis (-1)
        // True when the second axis follows the first in the cycle X, Y, Z, X: Z to X does, X to Z
        // does not.
        bool parity;
        // True when the third angle turns about the first axis again. In "ZXZ" axis(-1) then names
        // Y, the axis no angle uses.
        bool repetition;
        // Whole degrees, as in the text; the order itself returns them in radians.
        int offsets[3];
        // The text written back drops blanks, a plus sign and zero offsets, so " Z 180 XY +30"
        // returns as "Z180XY30".
        const char* written;
    };
    const Row rows[] = {
        {"XYZ", {0, 1, 2, 2}, true, false, {0, 0, 0}, "XYZ"},
        {"XZY", {0, 2, 1, 1}, false, false, {0, 0, 0}, "XZY"},
        {"ZYX", {2, 1, 0, 0}, false, false, {0, 0, 0}, "ZYX"},
        {"ZXZ", {2, 0, 2, 1}, true, true, {0, 0, 0}, "ZXZ"},
        {"YZX", {1, 2, 0, 0}, true, false, {0, 0, 0}, "YZX"},
        {"X90YZ-45", {0, 1, 2, 2}, true, false, {90, 0, -45}, "X90YZ-45"},
        {" Z 180 XY +30", {2, 0, 1, 1}, true, false, {180, 0, 30}, "Z180XY30"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const zuvoEulerOrder order{std::string(row.text)};
        EXPECT_EQ(order.axis(0), row.axes[0]);
        EXPECT_EQ(order.axis(1), row.axes[1]);
        EXPECT_EQ(order.axis(2), row.axes[2]);
        EXPECT_EQ(order.axis(-1), row.axes[3]);
        // An index past the three angles answers with the first axis instead of reading beyond the
        // end.
        EXPECT_EQ(order.axis(7), row.axes[0]);
        EXPECT_EQ(order.parity(), row.parity);
        EXPECT_EQ(order.repetition(), row.repetition);
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(order.offset(i), row.offsets[i] * kPi / 180) << "offset " << i;
        EXPECT_EQ(order.toText(), row.written);
    }
}

TEST(ZuvoEulerOrder, AxisNumbersAndFieldsGiveTheSameOrders)
{
    // Three axis numbers come first, then three offsets in degrees; the 10 belongs to the second
    // angle and is written behind its axis.
    const zuvoEulerOrder zxz = zuvoEulerOrder::fromAxes(2, 0, 2, 0, 10, 0);
    EXPECT_TRUE(zxz.parity());
    EXPECT_TRUE(zxz.repetition());
    EXPECT_EQ(zxz.toText(), "ZX10Z");
    EXPECT_EQ(zuvoEulerOrder::fromAxes(0, 2, 1, 0, 0, 0).toText(), "XZY");
    // Built from first axis, parity and repetition: from Y, a false parity steps backwards to X
    // and leaves Z for last.
    EXPECT_EQ(zuvoEulerOrder(1, false, false, 0, 0, 5).toText(), "YXZ5");
}

TEST(ZuvoMath, AnglesOfDirectionsAndArcs)
{
    // The zero vector has no direction, and NaN keeps it apart from the real angle 0.
    EXPECT_TRUE(std::isnan(zuvoMath::directionAngle(0, 0)));
    struct Direction
    {
        double dx, dy, angle;
    };
    // Angles run from 0 up to, but not including, a full turn, so straight down is 3 pi / 2 and
    // not -pi / 2.
    const Direction directions[] = {
        {1, 0, 0},          {0, 1, kPi / 2},    {-1, 0, kPi},      {0, -1, 3 * kPi / 2},
        {1, -1, 7 * kPi / 4}, {-1, 1, 3 * kPi / 4}, {-1, -1, 5 * kPi / 4}, {2, 2, kPi / 4},
    };
    for (const Direction& d : directions)
        EXPECT_NEAR(zuvoMath::directionAngle(d.dx, d.dy), d.angle, 1e-15) << d.dx << ", " << d.dy;

    // The vertex (1, 1) comes first, then the points right and left of it. An exact half turn is
    // reported as -pi, never as +pi.
    EXPECT_EQ(zuvoMath::signedAngle(1, 1, 2, 1, 0, 1), -kPi);
    EXPECT_EQ(zuvoMath::signedAngle({0, 0}, {-1, 0}, {1, 0}), -kPi);
    // The two directions lie on either side of angle 0, so their plain difference is nearly a full
    // turn and has to be wrapped to 0.02.
    EXPECT_NEAR(zuvoMath::signedAngle({0, 0}, {1, -0.01}, {1, 0.01}), 0.02, 1e-4);
    EXPECT_NEAR(zuvoMath::signedAngle({0, 0}, {1, 0.01}, {1, -0.01}), -0.02, 1e-4);

    struct Arc
    {
        double angle, start, end;
        bool degrees, inside;
    };
    // An arc with start above end runs through 0: 300 to 20 holds 350 and 10 but not 100. Angles
    // are taken modulo a turn, so -10 and 710 both count as 350. Equal ends mean a single
    // direction, while 0 to 360 is the full circle.
    const Arc arcs[] = {
        {350, 300, 20, true, true},   {100, 300, 20, true, false},  {10, 300, 20, true, true},
        {-10, 300, 20, true, true},   {710, 300, 20, true, true},   {299, 300, 20, true, false},
        {50, 10, 90, true, true},     {5, 10, 90, true, false},     {123, 0, 360, true, true},
        {45, 45, 45.0000001, true, true}, {46, 45, 45, true, false}, {0.1, 6.0, 0.5, false, true},
        {3.0, 6.0, 0.5, false, false},
    };
    for (const Arc& arc : arcs)
        EXPECT_EQ(zuvoMath::isAngleInArc(arc.angle, arc.start, arc.end, arc.degrees), arc.inside)
            << arc.angle << " in " << arc.start << ".." << arc.end;
    EXPECT_DOUBLE_EQ(zuvoMath::radToDeg(zuvoMath::degToRad(33)), 33);
    EXPECT_TRUE(zuvoMath::exceedsBoth(3, {1.f, 2.f}));
    // Equality with the larger bound is not enough; the comparison is strict.
    EXPECT_FALSE(zuvoMath::exceedsBoth(2, {1.f, 2.f}));
}

TEST(ZuvoMath, NumbersRoundAndCount)
{
    struct Rounding
    {
        double x;
        int rounded;
    };
    // Halves go away from zero on both sides, so -2.5 becomes -3, where adding 0.5 and truncating
    // would give -2.
    for (const Rounding& r : {Rounding{-2.5, -3}, {2.5, 3}, {-0.4, 0}, {0.4, 0}, {1.49, 1}, {-7.51, -8}, {0, 0}})
        EXPECT_EQ(zuvoMath::roundToInt(r.x), r.rounded) << r.x;
    struct Counting
    {
        int n, k;
        std::uint32_t factorial;
        long long binomial;
    };
    // 13! is 6227020800 and wraps modulo 2^32 to 1932053504, yet 13 over 6 is still right, so the
    // binomial cannot rest on these factorials. Negative arguments give 1.
    const Counting counts[] = {
        {0, 0, 1, 1}, {1, 1, 1, 1}, {5, 2, 120, 10}, {10, 3, 3628800, 120}, {13, 6, 1932053504u, 1716}, {-3, -1, 1, 1},
    };
    for (const Counting& c : counts) {
        EXPECT_EQ(zuvoMath::factorial(c.n), c.factorial) << c.n;
        EXPECT_EQ(zuvoMath::binomial(c.n, c.k), c.binomial) << c.n << " over " << c.k;
    }
    EXPECT_EQ(zuvoMath::hypotenuse(-3, 4), 5);
    EXPECT_EQ(zuvoMath::hypotenuse(0, 0), 0);
    // Squaring 3e200 directly would overflow a double, so the sides must be scaled before they are
    // squared.
    EXPECT_NEAR(zuvoMath::hypotenuse(3e200, 4e200), 5e200, 1e186);
    // In doubles 1.1 - 1 comes out slightly above 0.1, so the tolerance gets 1e-12 of slack.
    EXPECT_TRUE(zuvoMath::isWithin(1.1, 1, 0.1 + 1e-12));
    EXPECT_FALSE(zuvoMath::isWithin(1.2, 1, 0.1));
    EXPECT_TRUE(zuvoMath::isCloser(1, 1.05, 0.1));
    EXPECT_EQ(zuvoMath::manhattanLength({-3, 4}), 7);
    EXPECT_EQ(zuvoMath::distance({1, 1}, {4, 5}), 5);
    EXPECT_EQ(zuvoMath::length2({-6, 8}), 10);
}

TEST(ZuvoMath, StridedKernels)
{
    const double sparse[] = {3, 9, 0, 9, 4, 9};
    // Arguments are the data, the stride and the count: stride 2 reads 3, 0 and 4 and skips the
    // nines, giving 9 + 16.
    EXPECT_EQ(zuvoMath::sumOfSquares(sparse, 2, 3), 25);
    EXPECT_EQ(zuvoMath::sumOfSquares(sparse, 1, 0), 0);
    const double zeros[] = {0, 0};
    // With nothing but zeros the scale is zero as well; the result must be 0, not the NaN of a
    // division by it.
    EXPECT_EQ(zuvoMath::sumOfSquares(zeros, 1, 2), 0);
    // The running scale changes when a larger element follows a smaller one.
    const double rising[] = {1, 2, 2, 4};
    const double falling[] = {4, 2, 2, 1};
    EXPECT_DOUBLE_EQ(zuvoMath::sumOfSquares(rising, 1, 4), 25);
    EXPECT_DOUBLE_EQ(zuvoMath::sumOfSquares(falling, 1, 4), 25);
    const double negative[] = {-3, -4};
    // The scale has to come from magnitudes, or negative elements would never raise it.
    EXPECT_DOUBLE_EQ(zuvoMath::sumOfSquares(negative, 1, 2), 25);

    double scaled[] = {1, -2, 2};
    // Doubles the elements in place to 2, -4, 4 and returns 4 + 16 + 16.
    EXPECT_EQ(zuvoMath::scaleAndSumOfSquares(scaled, 1, 3, 2), 36);
    EXPECT_EQ(scaled[1], -4);

    double y[] = {1, 0, 1, 0, 1};
    const double x[] = {1, 2, 3};
    // Every second element of y gains twice the matching x: 1 + 2, 1 + 4, 1 + 6. The zeros between
    // them must stay untouched.
    zuvoMath::addScaled(y, 2, x, 1, 3, 2);
    EXPECT_EQ(std::vector<double>(y, y + 5), (std::vector<double>{3, 0, 5, 0, 7}));
    zuvoMath::subtractScaled(y, 2, x, 1, 3, 1);
    EXPECT_EQ(std::vector<double>(y, y + 5), (std::vector<double>{2, 0, 3, 0, 4}));
    // A negative count does nothing, so y keeps its values.
    zuvoMath::subtractScaled(y, 2, x, 1, -1, 1);
    EXPECT_EQ(y[0], 2);
    EXPECT_EQ(zuvoMath::dotProduct(y, 2, x, 1, 3), 2 + 6 + 12);
    EXPECT_EQ(zuvoMath::dotProduct(y, 2, x, 1, 0), 0);
    const double signs[] = {1, -7, 3};
    // The largest magnitude counts, here that of -7; an empty range gives 0.
    EXPECT_EQ(zuvoMath::maxAbs(signs, 1, 3), 7);
    EXPECT_EQ(zuvoMath::maxAbs(signs, 1, 0), 0);
    double a = 1;
    const double b = 4;
    // The first argument is replaced when the second is larger; the second is only read.
    zuvoMath::keepMaximum(&a, &b);
    EXPECT_EQ(a, 4);
}

TEST(ZuvoMath, UpperTriangularSolveAndItsRefusals)
{
    const cv::Mat a = (cv::Mat_<double>(3, 3) << 2, 1, -1, 0, 4, 3, 0, 0, -5);
    // Two columns, so two systems are solved in one call. Building b from this known x gives the
    // expected solution without another solver.
    const cv::Mat x = (cv::Mat_<double>(3, 2) << 1, -2, 0.5, 3, 2, 0.25);
    cv::Mat b = a * x;
    // The solution overwrites b, which is why b is compared with x afterwards.
    ASSERT_TRUE(zuvoMath::solveUpperTriangular(a, b));
    EXPECT_LT(cv::norm(b, x, cv::NORM_INF), 1e-14);

    struct Refusal
    {
        const char* name;
        cv::Mat a, b;
    };
    // A zero on the diagonal would be divided by. The others fail on shape or type: B with two
    // rows for a 3x3 A, an A of 2x3, and a float A.
    const Refusal refusals[] = {
        {"zero diagonal", (cv::Mat_<double>(2, 2) << 1, 2, 0, 0), cv::Mat::ones(2, 1, CV_64F)},
        {"short B", a, cv::Mat::ones(2, 1, CV_64F)},
        {"short A", a.rowRange(0, 2), cv::Mat::ones(3, 1, CV_64F)},
        {"float A", cv::Mat::eye(2, 2, CV_32F), cv::Mat::ones(2, 1, CV_64F)},
    };
    for (const Refusal& r : refusals) {
        // Copying a cv::Mat shares its elements, so a clone keeps the solver's writes away from
        // the table.
        cv::Mat kept = r.b.clone();
        EXPECT_FALSE(zuvoMath::solveUpperTriangular(r.a, kept)) << r.name;
    }
}

TEST(ZuvoMath, SwapMatricesCopiesDeeply)
{
    cv::Mat first = cv::Mat::eye(2, 2, CV_64F);
    cv::Mat second(1, 3, CV_32F, cv::Scalar(5));
    // A second header on the same elements. If the swap only exchanged headers, setting first to 9
    // below would show up here as well.
    const cv::Mat sharedWithSecond = second;
    zuvoMath::swapMatrices(first, second);
    // cv::Size is width before height, so one row of three columns is (3, 1).
    EXPECT_EQ(first.size(), cv::Size(3, 1));
    EXPECT_EQ(second.size(), cv::Size(2, 2));
    first.setTo(9);
    EXPECT_EQ(sharedWithSecond.at<float>(0, 0), 5);
}

TEST(ZuvoMath, RectanglesGrowToPointsAndUnite)
{
    struct Include
    {
        cv::Rect rect;
        cv::Point point;
        cv::Rect grown;
    };
    // Integer rectangles cover whole pixels: x from 0 to 9 for width 10, so the point x = 10 lies
    // just outside and makes the width 11. In the fourth row y grows from 6..10 to -1..10, which
    // is 12 rows.
    const Include includes[] = {
        {{0, 0, 10, 5}, {10, 5}, {0, 0, 11, 6}},
        {{0, 0, 10, 5}, {3, 2}, {0, 0, 10, 5}},
        {{0, 0, 10, 5}, {-3, 2}, {-3, 0, 13, 5}},
        {{4, 6, 10, 5}, {20, -1}, {4, -1, 17, 12}},
        {{4, 6, 10, 5}, {0, 10}, {0, 6, 14, 5}},
    };
    for (const Include& row : includes) {
        cv::Rect rect = row.rect;
        zuvoMath::includePoint(rect, row.point);
        EXPECT_EQ(rect, row.grown) << row.rect << " + " << row.point;
        cv::Rect2d rect2d(row.rect.x, row.rect.y, row.rect.width, row.rect.height);
        // The double form counts the same extra pixel and also returns the grown height.
        EXPECT_EQ(zuvoMath::includePoint(rect2d, cv::Point2d(row.point)), row.grown.height);
        EXPECT_EQ(rect2d, cv::Rect2d(row.grown.x, row.grown.y, row.grown.width, row.grown.height));
    }

    struct Unite
    {
        cv::Rect rect, other, united;
    };
    // An empty rectangle adds nothing, even when it lies elsewhere; if the first one is empty, the
    // result is simply the other.
    const Unite unites[] = {
        {{0, 0, 2, 2}, {5, 1, 2, 4}, {0, 0, 7, 5}},
        {{0, 0, 2, 2}, {5, 1, 0, 4}, {0, 0, 2, 2}},
        {{0, 0, 0, 2}, {5, 1, 2, 4}, {5, 1, 2, 4}},
        {{3, 3, 2, 2}, {-1, 4, 1, 1}, {-1, 3, 6, 2}},
    };
    for (const Unite& row : unites) {
        cv::Rect rect = row.rect;
        zuvoMath::uniteRect(rect, row.other);
        EXPECT_EQ(rect, row.united) << row.rect << " | " << row.other;
    }
    cv::Rect truncated(0, 0, 0, 0);
    // The doubles lose their fractions field by field, so the width 3.9 becomes 3, whatever the
    // right edge at 5.6 would suggest.
    zuvoMath::uniteRect(truncated, cv::Rect2d(1.7, 2.2, 3.9, 4.5));
    EXPECT_EQ(truncated, cv::Rect(1, 2, 3, 4));
    cv::Rect2d exact(0, 0, 1, 1);
    // X spans 0 to 2.5 and Y spans -0.5 to 1, with no rounding in the double form.
    zuvoMath::uniteRect(exact, cv::Rect2d(0.5, -0.5, 2, 1));
    EXPECT_EQ(exact, cv::Rect2d(0, -0.5, 2.5, 1.5));
    // One side of zero is enough to be empty, while sides of 0.1 must not be truncated to zero.
    EXPECT_TRUE(zuvoMath::isEmptyRect(cv::Rect(0, 0, 3, 0)));
    EXPECT_FALSE(zuvoMath::isEmptyRect(cv::Rect2d(0, 0, 0.1, 0.1)));
}

} // namespace
