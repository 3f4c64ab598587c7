/*
 * Moves the origin of lens distortion from the principal point to a separate centre. Points are
 * shifted by the normalized centre, passed to the virtual centred operation and shifted back, so a
 * derived model supplies only the centred pair. Printing, ini, cal and vector calls run the base
 * class first and then add the centre, which fixes the order of the output and of the vector rows.
 */
#include "kvarscope/camera/zuvoCodCamera.h"

#include "kvarscope/camera/zuvoCalFile.h"
#include "kvarscope/camera/zuvoLog.h"
#include "kvarscope/camera/zuvoParameterVector.h"

#include <locale>
#include <sstream>

zuvoCodCamera::zuvoCodCamera(unsigned i_width, unsigned i_height, double i_fx, double i_fy, double i_skew,
                             double i_cx, double i_cy, double i_codX, double i_codY)
    : zuvoCamera(i_width, i_height, i_fx, i_fy, i_skew, i_cx, i_cy), m_codX(i_codX), m_codY(i_codY)
{
}

zuvoCamera* zuvoCodCamera::clone() const { return new zuvoCodCamera(*this); }

void zuvoCodCamera::codOffset(double o_offset[2]) const
{
    // The centre is held in pixels: with cx 640, fx 1000 and codX 660 the offset is 0.02.
    o_offset[0] = (m_codX - getCx()) / getFx();
    o_offset[1] = (m_codY - getCy()) / getFy();
}

void zuvoCodCamera::distort(const double i_in[2], double o_out[2]) const
{
    double offset[2];
    codOffset(offset);
    // The local copy lets i_in and o_out be the same array.
    const double shifted[2] = {i_in[0] - offset[0], i_in[1] - offset[1]};
    distortCentred(shifted, o_out);
    o_out[0] += offset[0];
    o_out[1] += offset[1];
}

void zuvoCodCamera::undistort(const double i_in[2], double o_out[2]) const
{
    double offset[2];
    codOffset(offset);
    const double shifted[2] = {i_in[0] - offset[0], i_in[1] - offset[1]};
    undistortCentred(shifted, o_out);
    o_out[0] += offset[0];
    o_out[1] += offset[1];
}

void zuvoCodCamera::distortCentred(const double i_in[2], double o_out[2]) const
{
    o_out[0] = i_in[0];
    o_out[1] = i_in[1];
}

void zuvoCodCamera::undistortCentred(const double i_in[2], double o_out[2]) const
{
    o_out[0] = i_in[0];
    o_out[1] = i_in[1];
}

void zuvoCodCamera::rescale(unsigned i_width, unsigned i_height)
{
    // The ratios need the old size, so they are taken before the base call is given the new one.
    // Going from 1280 to 640 columns gives 0.5 and moves codX from 660 to 330.
    const double sx = double(i_width) / double(getPixelCountX());
    const double sy = double(i_height) / double(getPixelCountY());
    zuvoCamera::rescale(i_width, i_height);
    m_codX *= sx;
    m_codY *= sy;
}

void zuvoCodCamera::print() const
{
    zuvoCamera::print();
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "zuvoCodCamera::print: cod:    " << m_codX << ", " << m_codY;
    zuvoLog::log(text.str(), zuvoLog::eLog);
}

std::ostream& zuvoCodCamera::writeIni(std::ostream& io_stream, const std::string& i_prefix) const
{
    zuvoCamera::writeIni(io_stream, i_prefix);
    io_stream << "[" << i_prefix << " Center Of Distortion]\r\n"
              << "CODx = " << m_codX << "\r\nCODy = " << m_codY << "\r\n\r\n";
    return io_stream;
}

void zuvoCodCamera::writeCal(zuvoCalFile& io_file) const
{
    zuvoCamera::writeCal(io_file);
    io_file.writeDouble("xd", m_codX, "center of distortion x");
    io_file.writeDouble("yd", m_codY, "center of distortion y");
}

void zuvoCodCamera::getParameters(cv::Mat& io_vector, int& io_index) const
{
    zuvoCamera::getParameters(io_vector, io_index);
    // The flag decides the vector layout: starting at index 0 the centre takes rows 5 and 6, or no
    // rows at all. It must be the same when the vector is read back, or later values come from the
    // wrong rows.
    if (!m_codEstimated)
        return;
    zuvoParameterVector::growTo(io_vector, io_index + 2);
    io_vector.at<double>(io_index++) = m_codX;
    io_vector.at<double>(io_index++) = m_codY;
}

void zuvoCodCamera::setParameters(const cv::Mat& i_vector, int& io_index)
{
    const int start = io_index;
    zuvoCamera::setParameters(i_vector, io_index);
    // An unmoved index means the base class took nothing, so the centre is kept too.
    if (io_index == start || !m_codEstimated)
        return;
    m_codX = i_vector.at<double>(io_index++);
    m_codY = i_vector.at<double>(io_index++);
}
