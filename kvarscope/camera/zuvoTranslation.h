#pragma once
// A translation in metres.

#include "kvarscope/kvarscope_export.h"

#include <opencv2/core.hpp>

#include <ostream>

class KVARSCOPE_EXPORT zuvoTranslation : public cv::Point3_<double>
{
public:
    zuvoTranslation() : cv::Point3_<double>(0, 0, 0) {}
    explicit zuvoTranslation(const double i_values[3]) : cv::Point3_<double>(i_values[0], i_values[1], i_values[2]) {}
    zuvoTranslation(double i_x, double i_y, double i_z) : cv::Point3_<double>(i_x, i_y, i_z) {}
    zuvoTranslation(const zuvoTranslation&) = default;
    zuvoTranslation& operator=(const zuvoTranslation&) = default;
    virtual ~zuvoTranslation() = default;

    // p - T and p + T.
    void subtractFrom(const double i_point[3], double o_out[3]) const;
    void addTo(const double i_point[3], double o_out[3]) const;
    void scale(double i_t);
    void negate();
    // Rows 0 to 2 of a 3x1 matrix of 64-bit floats; another matrix is made
    // into one by toMat and ignored by fromMat.
    void toMat(cv::Mat& io_matrix) const;
    void fromMat(const cv::Mat& i_matrix);
    void getValues(double o_values[3]) const;
    void setValues(const double i_values[3]);

    // Two log entries at level Log.
    virtual void print() const;
    // "[Translation Vector]" with T0 to T2 in millimetres.
    virtual std::ostream& writeIni(std::ostream& io_stream) const;
};
