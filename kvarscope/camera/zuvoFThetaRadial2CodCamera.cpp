#include "kvarscope/camera/zuvoFThetaRadial2CodCamera.h"

#include "kvarscope/camera/zuvoCalFile.h"
#include "kvarscope/camera/zuvoLog.h"
#include "kvarscope/camera/zuvoParameterVector.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace {

double radiusOf(double k0, double k1, double r)
{
    const double r2 = r * r;
    return std::atan(r) * (1 + r2 * (k0 + k1 * r2));
}

// The centred distortion; internal, so that a row of points inlines it.
inline void distortAboutCentre(double k0, double k1, const double in[2], double out[2])
{
    const double r = std::sqrt(in[0] * in[0] + in[1] * in[1]);
    // At the centre the factor's limit is 1.
    const double factor = r > 0 ? radiusOf(k0, k1, r) / r : 1.0;
    out[0] = in[0] * factor;
    out[1] = in[1] * factor;
}

} // namespace

double fThetaRadius(const zuvoFThetaRadial2CodCamera& i_camera, double i_radius)
{
    return radiusOf(i_camera.getK0(), i_camera.getK1(), i_radius);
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
    distortAboutCentre(m_k0, m_k1, i_in, o_out);
}

void zuvoFThetaRadial2CodCamera::distortPoints(const double* i_x, const double* i_y, double* o_x, double* o_y,
                                               int i_count) const
{
    double offset[2];
    codOffset(offset);
    for (int i = 0; i < i_count; ++i) {
        const double shifted[2] = {i_x[i] - offset[0], i_y[i] - offset[1]};
        double out[2];
        distortAboutCentre(m_k0, m_k1, shifted, out);
        o_x[i] = out[0] + offset[0];
        o_y[i] = out[1] + offset[1];
    }
}

void zuvoFThetaRadial2CodCamera::undistortCentred(const double i_in[2], double o_out[2]) const
{
    const double rd = std::sqrt(i_in[0] * i_in[0] + i_in[1] * i_in[1]);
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
        const double g = radiusOf(m_k0, m_k1, s);
        delta = (g - rd) * h / (radiusOf(m_k0, m_k1, s + h) - g);
        s -= delta;
        ++steps;
    } while (steps < 100 && std::fabs(delta) > 1e-6);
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
    zuvoParameterVector::growTo(io_vector, io_index + 2);
    io_vector.at<double>(io_index++) = m_k0;
    io_vector.at<double>(io_index++) = m_k1;
}

void zuvoFThetaRadial2CodCamera::setParameters(const cv::Mat& i_vector, int& io_index)
{
    const int start = io_index;
    zuvoCodCamera::setParameters(i_vector, io_index);
    if (io_index == start)
        return;
    m_k0 = i_vector.at<double>(io_index++);
    m_k1 = i_vector.at<double>(io_index++);
}
