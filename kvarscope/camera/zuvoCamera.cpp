/*
 * Maps between pixels, normalized coordinates and rays with a linear camera matrix and a lens step
 * that derived models can replace. Projection runs through dehomogenize, distort and
 * normalizedToPixel; the way back runs through pixelToNormalized, undistort and toHomogeneous.
 * Here distort and undistort copy their input, which makes this class a plain pinhole camera.
 * Parameter vectors hold fx, skew, cx, fy, cy in that order.
 */
#include "kvarscope/camera/zuvoCamera.h"

#include "kvarscope/camera/zuvoCalFile.h"
#include "kvarscope/camera/zuvoImage.h"
#include "kvarscope/camera/zuvoLog.h"
#include "kvarscope/camera/zuvoParameterVector.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace {

// Six significant digits in the C locale, as a default stream prints them.
std::string pair(double a, double b)
{
    std::ostringstream text;
    // A global locale with a decimal comma would make the numbers hard to tell from the separator.
    text.imbue(std::locale::classic());
    text << a << ", " << b;
    return text.str();
}

std::string single(double a)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << a;
    return text.str();
}

// K (x, y, 1); internal, so that a row of points inlines it.
inline void applyCameraMatrix(double fx, double fy, double skew, double cx, double cy, const double in[2],
                              double out[2])
{
    // Both inputs are read before the first output is written, so in and out may be the same
    // array.
    const double x = in[0], y = in[1];
    out[0] = fx * x + skew * y + cx;
    out[1] = fy * y + cy;
}

} // namespace

zuvoCamera::zuvoCamera(unsigned i_width, unsigned i_height, double i_fx, double i_fy, double i_skew, double i_cx,
                       double i_cy)
    : m_pixelCountX(i_width), m_pixelCountY(i_height), m_fx(i_fx), m_fy(i_fy), m_skew(i_skew), m_cx(i_cx),
      m_cy(i_cy)
{
}

zuvoCamera::~zuvoCamera() = default;

// The caller owns the returned object. A derived model needs its own version, or its copy would be
// cut down to this class.
zuvoCamera* zuvoCamera::clone() const { return new zuvoCamera(*this); }

void zuvoCamera::distort(const double i_in[2], double o_out[2]) const
{
    o_out[0] = i_in[0];
    o_out[1] = i_in[1];
}

void zuvoCamera::undistort(const double i_in[2], double o_out[2]) const
{
    o_out[0] = i_in[0];
    o_out[1] = i_in[1];
}

void zuvoCamera::distortPoints(const double* i_x, const double* i_y, double* o_x, double* o_y, int i_count) const
{
    // Each point is copied into locals first, so the output arrays may be the input arrays.
    for (int i = 0; i < i_count; ++i) {
        const double in[2] = {i_x[i], i_y[i]};
        double out[2];
        distort(in, out);
        o_x[i] = out[0];
        o_y[i] = out[1];
    }
}

void zuvoCamera::rescale(unsigned i_width, unsigned i_height)
{
    // The factors need the old size, so they are taken before it is overwritten, and it must not
    // be zero. The skew scales with the width because it adds to the x pixel. Going from 1280 x
    // 960 to 640 x 480 turns a cx of 640 into 320.
    const double sx = double(i_width) / double(m_pixelCountX);
    const double sy = double(i_height) / double(m_pixelCountY);
    m_pixelCountX = i_width;
    m_pixelCountY = i_height;
    m_fx *= sx;
    m_skew *= sx;
    m_cx *= sx;
    m_fy *= sy;
    m_cy *= sy;
}

void zuvoCamera::print() const
{
    const std::string name = "zuvoCamera::print: ";
    zuvoLog::log(name + "Internal: " + getModelName(), zuvoLog::eLog);
    zuvoLog::log(name + "pp:     " + pair(m_cx, m_cy), zuvoLog::eLog);
    zuvoLog::log(name + "f:      " + pair(m_fx, m_fy), zuvoLog::eLog);
    zuvoLog::log(name + "skew:   " + single(m_skew), zuvoLog::eLog);
}

std::ostream& zuvoCamera::writeIni(std::ostream& io_stream, const std::string& i_prefix) const
{
    // The numbers take the precision and locale that the caller has set on the stream.
    io_stream << "[" << i_prefix << " Focal Length]\r\n"
              << "Fx = " << m_fx << "\r\nFy = " << m_fy << "\r\n\r\n"
              << "[" << i_prefix << " Principal Point]\r\n"
              << "Px = " << m_cx << "\r\nPy = " << m_cy << "\r\n\r\n"
              << "[" << i_prefix << " Skew]\r\n"
              << "Skew = " << m_skew << "\r\n\r\n";
    return io_stream;
}

void zuvoCamera::writeCal(zuvoCalFile& io_file) const
{
    io_file.writeUnsigned("px", m_pixelCountX, "pixel number in x direction");
    io_file.writeUnsigned("py", m_pixelCountY, "pixel number in y direction");
    io_file.writeDouble("fx", m_fx, "scale factor x in [pixel]");
    io_file.writeDouble("fy", m_fy, "scale factor y in [pixel]");
    io_file.writeDouble("sk", m_skew, "skew factor");
    io_file.writeDouble("xc", m_cx, "principle point x");
    io_file.writeDouble("yc", m_cy, "principle point y");
}

void zuvoCamera::getParameters(cv::Mat& io_vector, int& io_index) const
{
    // The index moves on past the values, so that further parameters can follow in the same
    // vector: from index 6 they fill rows 6 to 10 and leave it at 11.
    zuvoParameterVector::growTo(io_vector, io_index + 5);
    for (double value : {m_fx, m_skew, m_cx, m_fy, m_cy})
        io_vector.at<double>(io_index++) = value;
}

void zuvoCamera::setParameters(const cv::Mat& i_vector, int& io_index)
{
    // The whole model's values must be there, so that none is half set.
    cv::Mat probe;
    int count = 0;
    // Run on a scratch vector only to count the rows, 5 for this class; a derived model that
    // appends values is counted with them. If the check fails, neither the fields nor the index
    // change.
    getParameters(probe, count);
    if (!zuvoParameterVector::hasRows(i_vector, io_index, count, "zuvoCamera"))
        return;
    // The order must match getParameters, or the values end up in the wrong fields.
    for (double* field : {&m_fx, &m_skew, &m_cx, &m_fy, &m_cy})
        *field = i_vector.at<double>(io_index++);
}

void zuvoCamera::pixelToNormalized(const double i_pixel[2], double o_normalized[2]) const
{
    // The inverse of normalizedToPixel. y comes first because the skew term of x needs it, and
    // neither focal length may be zero. With fx = fy = 500, no skew and the centre (320, 240), the
    // pixel (420, 290) gives (0.2, 0.1).
    const double y = (i_pixel[1] - m_cy) / m_fy;
    o_normalized[0] = (i_pixel[0] - m_skew * y - m_cx) / m_fx;
    o_normalized[1] = y;
}

void zuvoCamera::normalizedToPixel(const double i_normalized[2], double o_pixel[2]) const
{
    applyCameraMatrix(m_fx, m_fy, m_skew, m_cx, m_cy, i_normalized, o_pixel);
}

void zuvoCamera::undistortPixel(const double i_pixel[2], double o_normalized[2]) const
{
    double distorted[2];
    pixelToNormalized(i_pixel, distorted);
    undistort(distorted, o_normalized);
}

void zuvoCamera::pixelToRay(const double i_pixel[2], double o_ray[3]) const
{
    double ideal[2];
    undistortPixel(i_pixel, ideal);
    // The ray has z = 1 and not unit length; a caller that needs a direction vector of length 1
    // must normalise it.
    toHomogeneous(ideal, o_ray);
}

void zuvoCamera::projectNormalized(const double i_normalized[2], double o_pixel[2]) const
{
    double distorted[2];
    distort(i_normalized, distorted);
    normalizedToPixel(distorted, o_pixel);
}

void zuvoCamera::projectPoint(const double i_point[3], double o_pixel[2]) const
{
    double normalized[2];
    dehomogenize(i_point, normalized);
    projectNormalized(normalized, o_pixel);
}

void zuvoCamera::projectPoints(double* io_x, double* io_y, const double* i_z, double* o_u, double* o_v,
                               int i_count) const
{
    // As dehomogenize does it, so that both give the same bits.
    for (int i = 0; i < i_count; ++i) {
        // The inputs serve as working space: on return io_x and io_y hold the normalized
        // coordinates, no longer the points.
        const double inverse = 1.0 / i_z[i];
        io_x[i] *= inverse;
        io_y[i] *= inverse;
    }
    distortPoints(io_x, io_y, o_u, o_v, i_count);
    for (int i = 0; i < i_count; ++i) {
        // Between the loops o_u and o_v hold distorted coordinates. Both are read before either is
        // replaced, since u depends on v through the skew.
        const double distorted[2] = {o_u[i], o_v[i]};
        double pixel[2];
        applyCameraMatrix(m_fx, m_fy, m_skew, m_cx, m_cy, distorted, pixel);
        o_u[i] = pixel[0];
        o_v[i] = pixel[1];
    }
}

void zuvoCamera::getCameraMatrix(cv::Mat& o_matrix) const
{
    o_matrix = (cv::Mat_<double>(3, 3) << m_fx, m_skew, m_cx, 0, m_fy, m_cy, 0, 0, 1);
}

void zuvoCamera::setCameraMatrix(const cv::Mat& i_matrix)
{
    // The matrix must hold doubles, as at does not convert, with at least two rows and three
    // columns. Its other elements are ignored, and the pixel counts stay as they are.
    m_fx = i_matrix.at<double>(0, 0);
    m_skew = i_matrix.at<double>(0, 1);
    m_cx = i_matrix.at<double>(0, 2);
    m_fy = i_matrix.at<double>(1, 1);
    m_cy = i_matrix.at<double>(1, 2);
}

void zuvoCamera::undistortImage(const zuvoImage& i_distorted, zuvoImage& o_result) const
{
    const int width = int(m_pixelCountX), height = int(m_pixelCountY);
    // The result has the camera's size, not the source's; pixels that find no source position stay
    // black.
    o_result.assign(cv::Mat::zeros(height, width, CV_8UC1));
    // Only the given image's own pixels are sampled, whatever its size.
    const int sourceWidth = i_distorted.cols, sourceHeight = i_distorted.rows;
    for (int j = 0; j < height; ++j) {
        std::uint8_t* row = o_result.ptr<std::uint8_t>(j);
        for (int i = 0; i < width; ++i) {
            const double pixel[2] = {double(i), double(j)};
            double normalized[2], distorted[2], source[2];
            // Works backwards from the result: each ideal pixel is distorted to find where it lies
            // in the source. This fills the result without holes and needs no undistort.
            pixelToNormalized(pixel, normalized);
            distort(normalized, distorted);
            normalizedToPixel(distorted, source);
            const double fm = std::floor(source[0]), fq = std::floor(source[1]);
            // The test is a negated conjunction so that a NaN position is skipped too, before the
            // casts to int. The right and lower neighbours are sampled as well, so in a source 640
            // wide the last usable column is 638.
            if (!(fm >= 0 && fq >= 0 && fm + 1 < sourceWidth && fq + 1 < sourceHeight))
                continue;
            const int m = int(fm), q = int(fq);
            const double a = source[0] - fm, b = source[1] - fq;
            const std::uint8_t* top = i_distorted.ptr<std::uint8_t>(q) + m;
            const std::uint8_t* bottom = i_distorted.ptr<std::uint8_t>(q + 1) + m;
            // The four weights sum to 1, and the 0.5 makes the cast round to nearest. With a =
            // 0.25, b = 0 and top values 100 and 200 this is 125.5, stored as 125; the largest
            // possible sum, 255.5, still fits the byte.
            const double value = (1 - a) * (1 - b) * top[0] + a * (1 - b) * top[1] + (1 - a) * b * bottom[0] +
                                 a * b * bottom[1] + 0.5;
            row[i] = std::uint8_t(value);
        }
    }
}

void toHomogeneous(const double i_point[2], double o_point[3])
{
    o_point[0] = i_point[0];
    o_point[1] = i_point[1];
    o_point[2] = 1.0;
}

void dehomogenize(const double i_point[3], double o_point[2])
{
    // z must not be zero. The point (2, 4, 8) gives (0.25, 0.5). Dividing each coordinate by z
    // instead could change the last bit and break the match with projectPoints.
    const double inverse = 1.0 / i_point[2];
    o_point[0] = i_point[0] * inverse;
    o_point[1] = i_point[1] * inverse;
}
