#pragma once
// Numeric utilities of the sensor-side camera library: rotation conversions
// on OpenCV matrices, strided kernels over doubles, angle functions and 2-D
// point and rectangle functions. Matrices and 3-vectors may hold 32-bit or
// 64-bit floats; every function computes in double precision. Angles are in
// radians unless a function says degrees; rotations act on column vectors.

#include "kvarscope/kvarscope_export.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <utility>

namespace zuvoMath {

// --- rotations ---------------------------------------------------------
// o_matrix becomes a 3x3 matrix; one of another size or element type is
// created anew as 64-bit floats.

// The rotation by |i_vector| about i_vector's direction; a vector shorter
// than 1e-15 gives the identity.
KVARSCOPE_EXPORT void rodriguesToMatrix(const cv::Mat& i_vector, cv::Mat& o_matrix);
// Rz(-Z) Ry(-Y) Rx(-X) of the angles (X, Y, Z).
KVARSCOPE_EXPORT void eulerToMatrix(const cv::Vec3d& i_angles, cv::Mat& o_matrix);
// The inverse of eulerToMatrix; at Y = +-pi/2 the Z angle is 0.
KVARSCOPE_EXPORT cv::Vec3d matrixToEuler(const cv::Mat& i_matrix);
// Scales a 3-vector to the length; a zero vector stays zero.
KVARSCOPE_EXPORT void scaleToLength(cv::Mat& io_vector, double i_length);
// M p; (0, 0, 0) for a matrix of another element type.
KVARSCOPE_EXPORT cv::Vec3d matrixTimesVector(const cv::Mat& i_matrix, const cv::Vec3d& i_point);
// Divides by the length; a zero vector yields non-numbers.
KVARSCOPE_EXPORT void normalize3(cv::Vec3d& io_vector);

// --- angles ------------------------------------------------------------
// The direction of (dx, dy) in [0, 2 pi); NaN for (0, 0).
KVARSCOPE_EXPORT double directionAngle(double i_dx, double i_dy);
// The turn from the direction O->P1 to O->P2, in [-pi, pi).
KVARSCOPE_EXPORT double signedAngle(double i_ox, double i_oy, double i_x1, double i_y1, double i_x2, double i_y2);
KVARSCOPE_EXPORT double signedAngle(const cv::Point2d& i_origin, const cv::Point2d& i_p1, const cv::Point2d& i_p2);
KVARSCOPE_EXPORT double degToRad(double i_x);
KVARSCOPE_EXPORT double radToDeg(double i_x);
KVARSCOPE_EXPORT bool isCloser(double i_a, double i_b, double i_limit);
// Whether the angle lies on the arc from start to end, which may wrap past
// the full turn (360 with i_degrees, else 2 pi).
KVARSCOPE_EXPORT bool isAngleInArc(double i_angle, double i_start, double i_end, bool i_degrees);
KVARSCOPE_EXPORT bool exceedsBoth(double i_value, const std::pair<float, float>& i_limits);

// --- strided kernels ---------------------------------------------------
// Strides count elements; a count of 0 or less does nothing and makes a
// reduction return 0.
KVARSCOPE_EXPORT void addScaled(double* io_y, int i_yStride, const double* i_x, int i_xStride, int i_count,
                                double i_alpha);
KVARSCOPE_EXPORT void subtractScaled(double* io_y, int i_yStride, const double* i_x, int i_xStride, int i_count,
                                     double i_alpha);
KVARSCOPE_EXPORT void scaleVector(double* io_x, int i_stride, int i_count, double i_alpha);
KVARSCOPE_EXPORT double dotProduct(const double* i_x, int i_xStride, const double* i_y, int i_yStride, int i_count);
KVARSCOPE_EXPORT void keepMaximum(double* io_a, const double* i_b);
KVARSCOPE_EXPORT double maxAbs(const double* i_x, int i_stride, int i_count);
// The sum of squares, accumulated with a running scale so that large and
// small elements neither overflow nor vanish.
KVARSCOPE_EXPORT double sumOfSquares(const double* i_x, int i_stride, int i_count);
KVARSCOPE_EXPORT double scaleAndSumOfSquares(double* io_x, int i_stride, int i_count, double i_alpha);

// --- matrices ----------------------------------------------------------
// Solves A X = B in place of B by back substitution. Both hold 64-bit
// floats; false when A or B has fewer than n rows, an element type differs or
// a diagonal element of A is exactly 0.
KVARSCOPE_EXPORT bool solveUpperTriangular(const cv::Mat& i_a, cv::Mat& io_b);
// Exchanges the contents by deep copies.
KVARSCOPE_EXPORT void swapMatrices(cv::Mat& io_first, cv::Mat& io_second);

// --- numbers -----------------------------------------------------------
// An exact half rounds away from zero.
KVARSCOPE_EXPORT int roundToInt(double i_x);
KVARSCOPE_EXPORT bool isWithin(double i_a, double i_b, double i_tolerance);
KVARSCOPE_EXPORT int manhattanLength(const cv::Point& i_point);
// 1 for n < 2; wraps at 32 bits.
KVARSCOPE_EXPORT std::uint32_t factorial(int i_n);
// Exact at every step; 1 for k < 1.
KVARSCOPE_EXPORT long long binomial(int i_n, int i_k);
KVARSCOPE_EXPORT double square(double i_x);
// sqrt(a^2 + b^2) without overflow of the squares.
KVARSCOPE_EXPORT double hypotenuse(double i_a, double i_b);

// --- points and rectangles ---------------------------------------------
KVARSCOPE_EXPORT double distance(const cv::Point2d& i_a, const cv::Point2d& i_b);
KVARSCOPE_EXPORT double squaredDistance(const cv::Point2d& i_a, const cv::Point2d& i_b);
KVARSCOPE_EXPORT double length2(const cv::Point2d& i_point);
KVARSCOPE_EXPORT bool isEmptyRect(const cv::Rect& i_rect);
KVARSCOPE_EXPORT bool isEmptyRect(const cv::Rect2d& i_rect);
// io_rect becomes the bounding box of both; an empty i_other changes nothing,
// an empty io_rect takes i_other (truncated into integers).
KVARSCOPE_EXPORT void uniteRect(cv::Rect& io_rect, const cv::Rect& i_other);
KVARSCOPE_EXPORT void uniteRect(cv::Rect2d& io_rect, const cv::Rect2d& i_other);
KVARSCOPE_EXPORT void uniteRect(cv::Rect& io_rect, const cv::Rect2d& i_other);
// Grows the rectangle so that it covers the pixel at the point: a point left
// of or above it moves that edge and keeps the opposite one.
KVARSCOPE_EXPORT void includePoint(cv::Rect& io_rect, const cv::Point& i_point);
// As above; returns the new height.
KVARSCOPE_EXPORT double includePoint(cv::Rect2d& io_rect, const cv::Point2d& i_point);

} // namespace zuvoMath
