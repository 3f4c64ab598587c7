/*
 * Implements a lens whose image radius grows with the arctangent of the ideal radius, corrected by
 * two radial terms. Distortion is evaluated directly, for single points or whole arrays, while its
 * inverse has no closed form here and is found by iterating on the radius. Both work about the
 * centre of distortion, with the base class doing the shift for single points. The two terms
 * follow the base values in logs, files and parameter vectors.
 */
#include "kvarscope/camera/zuvoFThetaRadial2CodCamera.h"

#include "kvarscope/camera/zuvoCalFile.h"
#include "kvarscope/camera/zuvoFThetaLens.h"
#include "kvarscope/camera/zuvoLog.h"
#include "kvarscope/camera/zuvoParameterVector.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <typeinfo>

// The radius is measured from the centre of distortion in normalized units. With both kappas 0, a
// radius of 1 gives about 0.785.
double fThetaRadius(const zuvoFThetaRadial2CodCamera& i_camera, double i_radius)
{
    return zuvoFThetaLens::radius(i_camera.getK0(), i_camera.getK1(), i_radius);
}

zuvoFThetaRadial2CodCamera::zuvoFThetaRadial2CodCamera(unsigned i_width, unsigned i_height, double i_fx,
                                                       double i_fy, double i_skew, double i_cx, double i_cy,
                                                       double i_k0, double i_k1, double i_codX, double i_codY)
    : zuvoCodCamera(i_width, i_height, i_fx, i_fy, i_skew, i_cx, i_cy, i_codX, i_codY), m_k0(i_k0), m_k1(i_k1)
{
}

zuvoCamera* zuvoFThetaRadial2CodCamera::clone() const { return new zuvoFThetaRadial2CodCamera(*this); }

void zuvoFThetaRadial2CodCamera::distortCentred(const double i_in[2], double o_out[2]) const
{
    zuvoFThetaLens::distortCentred(m_k0, m_k1, i_in[0], i_in[1], o_out[0], o_out[1]);
}

void zuvoFThetaRadial2CodCamera::distortPoints(const double* i_x, const double* i_y, double* o_x, double* o_y,
                                               int i_count) const
{
    // A derived model's own distortCentred is reached only point by point.
    if (typeid(*this) != typeid(zuvoFThetaRadial2CodCamera)) {
        zuvoCamera::distortPoints(i_x, i_y, o_x, o_y, i_count);
        return;
    }
    double offset[2];
    codOffset(offset);
    for (int i = 0; i < i_count; ++i) {
        double x, y;
        // Results go to locals first, so the output arrays may be the input arrays themselves.
        zuvoFThetaLens::distortCentred(m_k0, m_k1, i_x[i] - offset[0], i_y[i] - offset[1], x, y);
        o_x[i] = x + offset[0];
        o_y[i] = y + offset[1];
    }
}

void zuvoFThetaRadial2CodCamera::undistortCentred(const double i_in[2], double o_out[2]) const
{
    const double rd = std::sqrt(i_in[0] * i_in[0] + i_in[1] * i_in[1]);
    // At the centre the scale s / rd would be 0 / 0. The negated test also sends a NaN radius
    // straight through.
    if (!(rd > 0)) {
        o_out[0] = i_in[0];
        o_out[1] = i_in[1];
        return;
    }
    constexpr double h = 1e-5;
    double s = rd;
    double delta;
    int steps = 0;
    do {
        const double g = zuvoFThetaLens::radius(m_k0, m_k1, s);
        // The slope is the forward difference over h, so delta is (g - rd) divided by that slope.
        // With zero kappas and rd 0.4636, the first step moves s to about 0.4995 and later ones
        // settle near 0.5.
        delta = (g - rd) * h / (zuvoFThetaLens::radius(m_k0, m_k1, s + h) - g);
        s -= delta;
        ++steps;
    } while (steps < 100 && std::fabs(delta) > 1e-6);
    // Distortion is purely radial, so scaling both coordinates by one factor keeps the direction.
    o_out[0] = i_in[0] * s / rd;
    o_out[1] = i_in[1] * s / rd;
}

void zuvoFThetaRadial2CodCamera::print() const
{
    zuvoCodCamera::print();
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "zuvoFThetaRadial2CodCamera::print: kappa:  " << m_k0 << ", " << m_k1;
    zuvoLog::log(text.str(), zuvoLog::eLog);
}

std::ostream& zuvoFThetaRadial2CodCamera::writeIni(std::ostream& io_stream, const std::string& i_prefix) const
{
    zuvoCodCamera::writeIni(io_stream, i_prefix);
    // The model has two terms, so K2 to K4 are written as constant zeros.
    io_stream << "[" << i_prefix << " Distortion]\r\n"
              << "K0 = " << m_k0 << "\r\nK1 = " << m_k1 << "\r\n"
              << "K2 = 0.00000\r\nK3 = 0.00000\r\nK4 = 0.00000\r\n\r\n";
    return io_stream;
}

void zuvoFThetaRadial2CodCamera::writeCal(zuvoCalFile& io_file) const
{
    zuvoCodCamera::writeCal(io_file);
    io_file.writeDouble("k0", m_k0, "kappa 0");
    io_file.writeDouble("k1", m_k1, "kappa 1");
}

void zuvoFThetaRadial2CodCamera::getParameters(cv::Mat& io_vector, int& io_index) const
{
    zuvoCodCamera::getParameters(io_vector, io_index);
    // Starting at index 0, the kappas land in rows 5 and 6, or in 7 and 8 when the centre is
    // estimated. setParameters reads them in the same order.
    zuvoParameterVector::growTo(io_vector, io_index + 2);
    io_vector.at<double>(io_index++) = m_k0;
    io_vector.at<double>(io_index++) = m_k1;
}

void zuvoFThetaRadial2CodCamera::setParameters(const cv::Mat& i_vector, int& io_index)
{
    const int start = io_index;
    zuvoCodCamera::setParameters(i_vector, io_index);
    // No progress in the base classes means nothing was read, and the kappas stay as they were.
    if (io_index == start)
        return;
    m_k0 = i_vector.at<double>(io_index++);
    m_k1 = i_vector.at<double>(io_index++);
}
