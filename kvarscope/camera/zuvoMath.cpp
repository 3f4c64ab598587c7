/*
 * Geometry and linear algebra helpers that keep no state between calls. Both rotation builders
 * form a unit quaternion and share one conversion to a matrix, and the matrix code reaches its
 * elements through accessors that take float and double alike. The strided vector functions work
 * on raw arrays, and solveUpperTriangular uses one of them to run down a matrix column. Rectangle
 * unions ignore operands without area, while includePoint grows whatever rectangle it is given.
 */
#include "kvarscope/camera/zuvoMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zuvoMath {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

bool isFloatMatrix(const cv::Mat& m)
{
    return m.channels() == 1 && (m.depth() == CV_32F || m.depth() == CV_64F);
}

// Needs a single-channel float or double matrix: any depth other than CV_32F is read as double.
double element(const cv::Mat& m, int row, int col)
{
    return m.depth() == CV_32F ? double(m.at<float>(row, col)) : m.at<double>(row, col);
}

void setElement(cv::Mat& m, int row, int col, double value)
{
    if (m.depth() == CV_32F)
        m.at<float>(row, col) = float(value);
    else
        m.at<double>(row, col) = value;
}

// Element k of a 3-vector held as one row or one column.
double vectorElement(const cv::Mat& v, int k)
{
    return v.rows == 1 ? element(v, 0, k) : element(v, k, 0);
}

void setVectorElement(cv::Mat& v, int k, double value)
{
    if (v.rows == 1)
        setElement(v, 0, k, value);
    else
        setElement(v, k, 0, value);
}

// Keeps a 3 x 3 matrix of float or double as it is, so the caller's choice of depth decides the
// precision of the result. Anything else is replaced by a double matrix.
void prepareMatrix(cv::Mat& m)
{
    if (m.rows != 3 || m.cols != 3 || !isFloatMatrix(m))
        m.create(3, 3, CV_64FC1);
}

// The rotation matrix of the unit quaternion (w, x, y, z).
void quaternionToMatrix(double w, double x, double y, double z, cv::Mat& m)
{
    prepareMatrix(m);
    const double values[3][3] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
        {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
        {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            setElement(m, r, c, values[r][c]);
}

// Brings an angle into one positive turn. The truncated quotient leaves a remainder with the sign
// of the angle, hence the second step: -450 degrees loses -1 turn, leaving -90, and becomes 270.
double reduceAngle(double angle, double fullTurn)
{
    angle -= std::trunc(angle / fullTurn) * fullTurn;
    return angle < 0 ? angle + fullTurn : angle;
}

} // namespace

// Takes a vector whose direction is the axis and whose length is the angle in radians. For (0, 0,
// pi/2) the quaternion is about (0.707, 0, 0, 0.707), and the x axis turns onto the y axis.
void rodriguesToMatrix(const cv::Mat& i_vector, cv::Mat& o_matrix)
{
    const double v[3] = {vectorElement(i_vector, 0), vectorElement(i_vector, 1), vectorElement(i_vector, 2)};
    const double theta = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const double half = theta / 2;
    double x = 0, y = 0, z = 0;
    // Below this length the vector part stays zero, which avoids dividing by zero and gives the
    // identity.
    if (theta > 1e-15) {
        // Dividing by theta here also normalises the axis, since v is multiplied by the factor as
        // it stands.
        const double factor = std::sin(half) / theta;
        x = v[0] * factor;
        y = v[1] * factor;
        z = v[2] * factor;
    }
    quaternionToMatrix(std::cos(half), x, y, z, o_matrix);
}

// Builds Rz * Ry * Rx from the negated angles, so x is applied first. Angles of (0, 0, pi/2) thus
// turn by -90 degrees about z. matrixToEuler undoes the same order and sign.
void eulerToMatrix(const cv::Vec3d& i_angles, cv::Mat& o_matrix)
{
    const double cx = std::cos(-i_angles[0] / 2), sx = std::sin(-i_angles[0] / 2);
    const double cy = std::cos(-i_angles[1] / 2), sy = std::sin(-i_angles[1] / 2);
    const double cz = std::cos(-i_angles[2] / 2), sz = std::sin(-i_angles[2] / 2);
    quaternionToMatrix(cz * cy * cx + sz * sy * sx, cz * cy * sx - sz * sy * cx, cz * sy * cx + sz * cy * sx,
                       sz * cy * cx - cz * sy * sx, o_matrix);
}

cv::Vec3d matrixToEuler(const cv::Mat& i_matrix)
{
    const double m00 = element(i_matrix, 0, 0), m10 = element(i_matrix, 1, 0), m20 = element(i_matrix, 2, 0);
    const double n = std::sqrt(m00 * m00 + m10 * m10);
    double a, c;
    // n is the absolute cosine of the middle angle and never negative, so b stays within a quarter
    // turn of zero. A larger middle angle comes back as another triple for the same rotation.
    const double b = std::atan2(-m20, n);
    if (n > 3.552713678800501e-15) {
        a = std::atan2(element(i_matrix, 2, 1), element(i_matrix, 2, 2));
        c = std::atan2(m10, m00);
    } else {
        // With the middle angle at a quarter turn, the first and third angles act about the same
        // axis and only their combination is determined. The third is set to 0 and the first takes
        // it all, read from the middle row.
        a = std::atan2(-element(i_matrix, 1, 2), element(i_matrix, 1, 1));
        c = 0;
    }
    return {-a, -b, -c};
}

void scaleToLength(cv::Mat& io_vector, double i_length)
{
    double v[3];
    for (int k = 0; k < 3; ++k)
        v[k] = vectorElement(io_vector, k);
    const double norm = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector has no direction to keep and stays unchanged.
    if (norm == 0)
        return;
    // Scaling (3, 0, 4) with norm 5 to length 10 gives (6, 0, 8). A negative length reverses the
    // direction.
    for (int k = 0; k < 3; ++k)
        setVectorElement(io_vector, k, v[k] * i_length / norm);
}

cv::Vec3d matrixTimesVector(const cv::Mat& i_matrix, const cv::Vec3d& i_point)
{
    // Only the element type is checked; the matrix must have at least three rows and columns.
    if (!isFloatMatrix(i_matrix))
        return {0, 0, 0};
    cv::Vec3d result;
    for (int r = 0; r < 3; ++r)
        result[r] = element(i_matrix, r, 0) * i_point[0] + element(i_matrix, r, 1) * i_point[1] +
                    element(i_matrix, r, 2) * i_point[2];
    return result;
}

void normalize3(cv::Vec3d& io_vector)
{
    // Needs a vector of nonzero length, as the length is the divisor.
    io_vector /= std::sqrt(io_vector.dot(io_vector));
}

// Gives the direction in radians from 0 up to a full turn, or not-a-number when both differences
// are zero. The axes are handled apart, which also keeps i_dx = 0 out of the division.
double directionAngle(double i_dx, double i_dy)
{
    if (i_dx == 0) {
        if (i_dy == 0)
            return std::numeric_limits<double>::quiet_NaN();
        return i_dy < 0 ? 4.71238898038469 : 1.5707963267948966;
    }
    if (i_dy == 0)
        return i_dx > 0 ? 0.0 : kPi;
    // atan covers only the right half plane, so half a turn is added on the left: (-1, -1) gives
    // pi/4 + pi = 5pi/4. A result still negative lies in the fourth quadrant.
    double t = std::atan(i_dy / i_dx);
    if (i_dx < 0)
        t += kPi;
    if (t < 0)
        t += kTwoPi;
    return t;
}

double signedAngle(double i_ox, double i_oy, double i_x1, double i_y1, double i_x2, double i_y2)
{
    // Two directions within one turn differ by less than a full turn, so a single correction
    // brings the result to -pi or above and below pi. From 10 to 350 degrees the difference of 340
    // becomes -20.
    double angle = directionAngle(i_x2 - i_ox, i_y2 - i_oy) - directionAngle(i_x1 - i_ox, i_y1 - i_oy);
    if (angle < -kPi)
        angle += kTwoPi;
    else if (angle >= kPi)
        angle -= kTwoPi;
    return angle;
}

double signedAngle(const cv::Point2d& i_origin, const cv::Point2d& i_p1, const cv::Point2d& i_p2)
{
    return signedAngle(i_origin.x, i_origin.y, i_p1.x, i_p1.y, i_p2.x, i_p2.y);
}

double degToRad(double i_x) { return i_x * kPi / 180; }
double radToDeg(double i_x) { return i_x * 180 / kPi; }
bool isCloser(double i_a, double i_b, double i_limit) { return i_limit > std::fabs(i_a - i_b); }

bool isAngleInArc(double i_angle, double i_start, double i_end, bool i_degrees)
{
    const double fullTurn = i_degrees ? 360.0 : kTwoPi;
    // An arc of almost no width holds just its own angle, compared as given.
    if (std::fabs(i_end - i_start) < 1e-6)
        return std::fabs(i_angle - i_start) < 1e-6;
    // Must come before the reduction, which would turn an arc from 0 to 360 into one from 0 to 0.
    if (i_end - i_start >= fullTurn)
        return true;
    const double angle = reduceAngle(i_angle, fullTurn);
    const double start = reduceAngle(i_start, fullTurn);
    const double end = reduceAngle(i_end, fullTurn);
    if (start <= end)
        return start <= angle && angle <= end;
    // Here the arc crosses zero: from 350 to 10 degrees it holds 355 and 5 but not 180.
    return angle >= start || angle <= end;
}

bool exceedsBoth(double i_value, const std::pair<float, float>& i_limits)
{
    return i_value > double(i_limits.first) && i_value > double(i_limits.second);
}

void addScaled(double* io_y, int i_yStride, const double* i_x, int i_xStride, int i_count, double i_alpha)
{
    // The index is widened before the multiplication, so that a long vector with a large stride
    // does not overflow int; the other strided loops do likewise.
    for (int i = 0; i < i_count; ++i)
        io_y[ptrdiff_t(i) * i_yStride] += i_alpha * i_x[ptrdiff_t(i) * i_xStride];
}

void subtractScaled(double* io_y, int i_yStride, const double* i_x, int i_xStride, int i_count, double i_alpha)
{
    for (int i = 0; i < i_count; ++i)
        io_y[ptrdiff_t(i) * i_yStride] -= i_alpha * i_x[ptrdiff_t(i) * i_xStride];
}

void scaleVector(double* io_x, int i_stride, int i_count, double i_alpha)
{
    for (int i = 0; i < i_count; ++i)
        io_x[ptrdiff_t(i) * i_stride] *= i_alpha;
}

double dotProduct(const double* i_x, int i_xStride, const double* i_y, int i_yStride, int i_count)
{
    double sum = 0;
    for (int i = 0; i < i_count; ++i)
        sum += i_x[ptrdiff_t(i) * i_xStride] * i_y[ptrdiff_t(i) * i_yStride];
    return sum;
}

void keepMaximum(double* io_a, const double* i_b) { *io_a = std::max(*io_a, *i_b); }

double maxAbs(const double* i_x, int i_stride, int i_count)
{
    double result = 0;
    for (int i = 0; i < i_count; ++i)
        result = std::max(result, std::fabs(i_x[ptrdiff_t(i) * i_stride]));
    return result;
}

// Keeps the largest square so far in scale and the total in units of it, so the total is scale *
// sum throughout. For 3 and 4, scale 9 with sum 1 becomes scale 16 with sum 9/16 + 1 = 1.5625, and
// the result is 25. With zeros alone, scale stays 0.
double sumOfSquares(const double* i_x, int i_stride, int i_count)
{
    if (i_count <= 0)
        return 0;
    double scale = 0;
    double sum = 1;
    for (int i = 0; i < i_count; ++i) {
        const double x = i_x[ptrdiff_t(i) * i_stride];
        if (x == 0)
            continue;
        const double s = x * x;
        if (s > scale) {
            sum = sum * (scale / s) + 1;
            scale = s;
        } else {
            sum += s / scale;
        }
    }
    return scale * sum;
}

double scaleAndSumOfSquares(double* io_x, int i_stride, int i_count, double i_alpha)
{
    scaleVector(io_x, i_stride, i_count, i_alpha);
    return sumOfSquares(io_x, i_stride, i_count);
}

// Solves in place from the last row up and never reads i_a below its diagonal. For rows (2, 1) and
// (0, 4) with right side (4, 8), the second unknown is 2 and the first (4 - 2) / 2 = 1. A zero on
// the diagonal ends with false, when the rows below it have already been overwritten.
bool solveUpperTriangular(const cv::Mat& i_a, cv::Mat& io_b)
{
    const int n = i_a.cols;
    if (i_a.type() != CV_64FC1 || io_b.type() != CV_64FC1 || i_a.rows < n || io_b.rows < n)
        return false;
    const int m = io_b.cols;
    // Counted in elements rather than bytes, including any padding, so a view into a larger matrix
    // works too.
    const int bStride = int(io_b.step1());
    for (int i = n - 1; i >= 0; --i) {
        const double d = i_a.at<double>(i, i);
        if (d == 0)
            return false;
        const double* aRow = i_a.ptr<double>(i) + i + 1;
        for (int j = m - 1; j >= 0; --j) {
            // On the last row of io_b there is no row below to point to, and no known terms
            // remain.
            const double* bColumn = i + 1 < io_b.rows ? io_b.ptr<double>(i + 1) + j : nullptr;
            const double known = bColumn ? dotProduct(aRow, 1, bColumn, bStride, n - i - 1) : 0.0;
            io_b.at<double>(i, j) = (io_b.at<double>(i, j) - known) / d;
        }
    }
    return true;
}

void swapMatrices(cv::Mat& io_first, cv::Mat& io_second)
{
    // Cloning gives both matrices new memory, so other headers that share the old data do not see
    // the exchange.
    const cv::Mat kept = io_first.clone();
    io_first = io_second.clone();
    io_second = kept;
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The rounded value must fit an int.
int roundToInt(double i_x) { return i_x > 0 ? int(i_x + 0.5) : int(i_x - 0.5); }
bool isWithin(double i_a, double i_b, double i_tolerance) { return i_b - i_tolerance <= i_a && i_a <= i_b + i_tolerance; }
int manhattanLength(const cv::Point& i_point) { return std::abs(i_point.x) + std::abs(i_point.y); }

// Exact up to 12! = 479001600; from 13 on the product wraps modulo 2^32. An argument below 2 gives
// 1.
std::uint32_t factorial(int i_n)
{
    std::uint32_t result = 1;
    for (int i = 2; i <= i_n; ++i)
        result *= std::uint32_t(i);
    return result;
}

long long binomial(int i_n, int i_k)
{
    long long result = 1;
    // After step i the result is itself a binomial coefficient, so the division leaves no
    // remainder: for 5 over 2 it goes 1, 4, then 4 * 5 / 2 = 10.
    for (int i = 1; i <= i_k; ++i)
        result = result * (i_n - i_k + i) / i;
    return result;
}

double square(double i_x) { return i_x * i_x; }

// Dividing by the larger side keeps the squared ratio at most 1, so sides of 1e200 do not overflow
// as their squares would.
double hypotenuse(double i_a, double i_b)
{
    const double a = std::fabs(i_a);
    const double b = std::fabs(i_b);
    if (a > b)
        return a * std::sqrt(1 + square(b / a));
    if (b != 0)
        return b * std::sqrt(1 + square(a / b));
    return 0;
}

double squaredDistance(const cv::Point2d& i_a, const cv::Point2d& i_b)
{
    return square(i_a.x - i_b.x) + square(i_a.y - i_b.y);
}

double distance(const cv::Point2d& i_a, const cv::Point2d& i_b) { return std::sqrt(squaredDistance(i_a, i_b)); }
double length2(const cv::Point2d& i_point) { return std::sqrt(square(i_point.x) + square(i_point.y)); }
bool isEmptyRect(const cv::Rect& i_rect) { return i_rect.width <= 0 || i_rect.height <= 0; }
bool isEmptyRect(const cv::Rect2d& i_rect) { return i_rect.width <= 0 || i_rect.height <= 0; }

void uniteRect(cv::Rect2d& io_rect, const cv::Rect2d& i_other)
{
    if (isEmptyRect(i_other))
        return;
    // Taking the other rectangle whole keeps the position of an empty one from stretching the
    // union.
    if (isEmptyRect(io_rect)) {
        io_rect = i_other;
        return;
    }
    const double x = std::min(io_rect.x, i_other.x);
    const double y = std::min(io_rect.y, i_other.y);
    const double right = std::max(io_rect.x + io_rect.width, i_other.x + i_other.width);
    const double bottom = std::max(io_rect.y + io_rect.height, i_other.y + i_other.height);
    io_rect = cv::Rect2d(x, y, right - x, bottom - y);
}

void uniteRect(cv::Rect& io_rect, const cv::Rect2d& i_other)
{
    cv::Rect2d united(io_rect.x, io_rect.y, io_rect.width, io_rect.height);
    if (isEmptyRect(i_other))
        return;
    if (isEmptyRect(io_rect))
        united = i_other;
    else
        uniteRect(united, i_other);
    // Position and size are each cut toward zero: uniting (0, 0, 10, 10) with (2.5, 2.5, 10, 10)
    // gives a width of 12.5, stored as 12.
    io_rect = cv::Rect(int(united.x), int(united.y), int(united.width), int(united.height));
}

void uniteRect(cv::Rect& io_rect, const cv::Rect& i_other)
{
    uniteRect(io_rect, cv::Rect2d(i_other.x, i_other.y, i_other.width, i_other.height));
}

namespace {

// One axis of includePoint: the edge at origin with the given extent.
template <typename T>
void includeCoordinate(T& origin, T& extent, T p)
{
    // The extent grows before the origin moves, so the far edge stays put: origin 10, extent 5 and
    // p = 7 give origin 7, extent 8.
    if (p < origin) {
        extent += origin - p;
        origin = p;
    }
    // The far edge is exclusive, so a point on it still needs one more unit: origin 10, extent 5
    // and p = 15 give extent 6. The same unit is added for doubles.
    if (p >= origin + extent)
        extent = p + 1 - origin;
}

} // namespace

void includePoint(cv::Rect& io_rect, const cv::Point& i_point)
{
    includeCoordinate(io_rect.x, io_rect.width, i_point.x);
    includeCoordinate(io_rect.y, io_rect.height, i_point.y);
}

double includePoint(cv::Rect2d& io_rect, const cv::Point2d& i_point)
{
    includeCoordinate(io_rect.x, io_rect.width, i_point.x);
    includeCoordinate(io_rect.y, io_rect.height, i_point.y);
    return io_rect.height;
}

} // namespace zuvoMath
