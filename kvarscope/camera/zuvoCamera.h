#pragma once
// The pinhole camera model of the sensor-side camera library: camera matrix
// K = [[fx, skew, cx], [0, fy, cy], [0, 0, 1]] and image size. Pixels (u, v)
// and normalized coordinates (x, y) relate by (u, v, 1) = K (x, y, 1); the
// derived models add lens distortion between ideal and distorted normalized
// coordinates. Models are owned through a zuvoCamera pointer and copied
// with clone.

#include "kvarscope/kvarscope_export.h"

#include <opencv2/core.hpp>

#include <ostream>
#include <string>

class zuvoCalFile;
class zuvoImage;

class KVARSCOPE_EXPORT zuvoCamera
{
public:
    zuvoCamera() = default;
    zuvoCamera(unsigned i_width, unsigned i_height, double i_fx, double i_fy, double i_skew, double i_cx,
               double i_cy);
    virtual ~zuvoCamera();

    virtual zuvoCamera* clone() const;
    // Ideal to distorted normalized point, and back; the pinhole has none.
    virtual void distort(const double i_in[2], double o_out[2]) const;
    virtual void undistort(const double i_in[2], double o_out[2]) const;
    // distort of i_count points at once: the models override it, so that a
    // whole row of points costs one virtual call.
    virtual void distortPoints(const double* i_x, const double* i_y, double* o_x, double* o_y, int i_count) const;
    virtual bool isInvertible() const { return true; }
    virtual void rescale(unsigned i_width, unsigned i_height);
    // Log lines at level Log.
    virtual void print() const;
    virtual std::string getModelName() const { return "Pinhole"; }
    // Ini sections "[<prefix> Focal Length]" and on, numbers in the stream's
    // current format, lines ended by CR LF.
    virtual std::ostream& writeIni(std::ostream& io_stream, const std::string& i_prefix) const;
    virtual void writeCal(zuvoCalFile& io_file) const;
    // Rows of a single-column 64-bit vector from i_index on, advancing it:
    // fx, skew, cx, fy, cy. getParameters grows a short vector.
    virtual void getParameters(cv::Mat& io_vector, int& io_index) const;
    // Leaves the fields and logs an error when the vector is too short.
    virtual void setParameters(const cv::Mat& i_vector, int& io_index);

    unsigned getPixelCountX() const { return m_pixelCountX; }
    unsigned getPixelCountY() const { return m_pixelCountY; }
    double getFx() const { return m_fx; }
    double getFy() const { return m_fy; }
    double getSkew() const { return m_skew; }
    double getCx() const { return m_cx; }
    double getCy() const { return m_cy; }
    unsigned& pixelCountX() { return m_pixelCountX; }
    unsigned& pixelCountY() { return m_pixelCountY; }
    double& fx() { return m_fx; }
    double& fy() { return m_fy; }
    double& skew() { return m_skew; }
    double& cx() { return m_cx; }
    double& cy() { return m_cy; }

    void pixelToNormalized(const double i_pixel[2], double o_normalized[2]) const;
    void normalizedToPixel(const double i_normalized[2], double o_pixel[2]) const;
    // The ideal normalized point of a pixel of the delivered image.
    void undistortPixel(const double i_pixel[2], double o_normalized[2]) const;
    void pixelToRay(const double i_pixel[2], double o_ray[3]) const;
    void projectNormalized(const double i_normalized[2], double o_pixel[2]) const;
    // A point of the camera frame in front of the camera.
    void projectPoint(const double i_point[3], double o_pixel[2]) const;
    // projectPoint of i_count points given as coordinate arrays; i_x and i_y
    // are overwritten.
    void projectPoints(double* io_x, double* io_y, const double* i_z, double* o_u, double* o_v, int i_count) const;

    void getCameraMatrix(cv::Mat& o_matrix) const;
    // Reads fx, skew, cx, fy, cy of a 3x3 64-bit matrix; the size stays.
    void setCameraMatrix(const cv::Mat& i_matrix);
    // The ideal pinhole image of the camera's size from a delivered 8-bit
    // grey image, bilinearly sampled; pixels without all four neighbours in
    // the delivered image stay 0.
    void undistortImage(const zuvoImage& i_distorted, zuvoImage& o_result) const;

private:
    unsigned m_pixelCountX = 1;
    unsigned m_pixelCountY = 1;
    double m_fx = 1.0;
    double m_fy = 1.0;
    double m_skew = 0;
    double m_cx = 0;
    double m_cy = 0;
};

KVARSCOPE_EXPORT void toHomogeneous(const double i_point[2], double o_point[3]);
KVARSCOPE_EXPORT void dehomogenize(const double i_point[3], double o_point[2]);
