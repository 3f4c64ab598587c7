/*
 * Offsets points by a translation and moves its three components to and from arrays, OpenCV
 * matrices, the log and INI text. The components are the x, y and z inherited from the OpenCV
 * point, so the cv::Point3_ operations act on the same values.
 */
#include "kvarscope/camera/zuvoTranslation.h"

#include "kvarscope/camera/zuvoLog.h"

#include <locale>
#include <sstream>

void zuvoTranslation::subtractFrom(const double i_point[3], double o_out[3]) const
{
    o_out[0] = i_point[0] - x;
    o_out[1] = i_point[1] - y;
    o_out[2] = i_point[2] - z;
}

void zuvoTranslation::addTo(const double i_point[3], double o_out[3]) const
{
    o_out[0] = i_point[0] + x;
    o_out[1] = i_point[1] + y;
    o_out[2] = i_point[2] + z;
}

void zuvoTranslation::scale(double i_t)
{
    x *= i_t;
    y *= i_t;
    z *= i_t;
}

void zuvoTranslation::negate() { scale(-1); }

void zuvoTranslation::toMat(cv::Mat& io_matrix) const
{
    // A matrix that already fits is written in place, so other cv::Mat headers sharing its data
    // see the new values too.
    if (io_matrix.rows != 3 || io_matrix.cols != 1 || io_matrix.type() != CV_64FC1)
        io_matrix.create(3, 1, CV_64FC1);
    io_matrix.at<double>(0) = x;
    io_matrix.at<double>(1) = y;
    io_matrix.at<double>(2) = z;
}

void zuvoTranslation::fromMat(const cv::Mat& i_matrix)
{
    // The element count decides, not the shape: a 1x3 row passes as well as a 3x1 column, while an
    // empty matrix leaves the translation unchanged.
    if (i_matrix.total() != 3 || i_matrix.channels() != 1)
        return;
    cv::Mat m;
    // Conversion to double lets float or integer matrices be read through at<double> below.
    i_matrix.reshape(1, 3).convertTo(m, CV_64F);
    x = m.at<double>(0);
    y = m.at<double>(1);
    z = m.at<double>(2);
}

void zuvoTranslation::getValues(double o_values[3]) const
{
    o_values[0] = x;
    o_values[1] = y;
    o_values[2] = z;
}

void zuvoTranslation::setValues(const double i_values[3])
{
    x = i_values[0];
    y = i_values[1];
    z = i_values[2];
}

void zuvoTranslation::print() const
{
    std::ostringstream text;
    // Keeps the decimal point a '.' whatever the global locale is.
    text.imbue(std::locale::classic());
    text << "transl: " << x << ", " << y << ", " << z;
    zuvoLog::log("zuvoTranslation::print: Translation:", zuvoLog::eLog);
    zuvoLog::log("zuvoTranslation::print: " + text.str(), zuvoLog::eLog);
}

std::ostream& zuvoTranslation::writeIni(std::ostream& io_stream) const
{
    io_stream << "[Translation Vector]\r\n"
              << "T0 = " << x * 1000 << "\r\nT1 = " << y * 1000 << "\r\nT2 = " << z * 1000 << "\r\n\r\n";
    return io_stream;
}
