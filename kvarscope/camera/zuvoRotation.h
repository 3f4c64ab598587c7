#pragma once
// A rotation kept both as its quaternion and as its 3x3 matrix M (row
// order). Every change of the quaternion recomputes M; setMatrix instead
// keeps the given matrix and derives the quaternion from it. Rotations act
// on column vectors, angles are in radians.

#include "kvarscope/camera/zuvoQuaternion.h"

#include <opencv2/core.hpp>

#include <ostream>

class zuvoEulerOrder;

class KVARSCOPE_EXPORT zuvoRotation : public zuvoQuaternion
{
public:
    zuvoRotation();
    zuvoRotation(const zuvoRotation& i_other);
    // Four doubles in the order w, x, z, y; normalized before use.
    explicit zuvoRotation(const double i_raw[4]);
    explicit zuvoRotation(const cv::Mat& i_matrix);
    zuvoRotation(const zuvoEulerOrder& i_order, double i_a0, double i_a1, double i_a2);
    zuvoRotation(const double i_axis[3], double i_angle);
    virtual ~zuvoRotation() = default;
    zuvoRotation& operator=(const zuvoRotation& i_other);

    void setQuaternion(const double i_raw[4]);
    void getMatrix(cv::Mat& o_matrix) const;
    // A 3x3 matrix; 32-bit elements are taken too, another size is ignored.
    void setMatrix(const cv::Mat& i_matrix);
    void getEuler(const zuvoEulerOrder& i_order, double& o_a0, double& o_a1, double& o_a2) const;
    void setEuler(const zuvoEulerOrder& i_order, double i_a0, double i_a1, double i_a2);
    void getAxisAngle(double o_axis[3], double& o_angle) const;
    // A zero axis gives the identity.
    void setAxisAngle(const double i_axis[3], double i_angle);
    // The unit axis times the angle; a vector not longer than 1e-15 is the
    // identity.
    void getRotationVector(double o_vector[3]) const;
    void setRotationVector(const double i_vector[3]);
    void rotate(const double i_in[3], double o_out[3]) const;
    void rotateInverse(const double i_in[3], double o_out[3]) const;
    void invert();
    // M becomes M_this M_other: other acts first.
    void compose(const zuvoRotation& i_other);
    void power(double i_t);
    void updateMatrix();

    double element(int i_row, int i_column) const { return m_matrix[i_row * 3 + i_column]; }

    // One log entry at level Log with the "XYZ" angles and the matrix.
    virtual void print() const;
    // "[Rotation Vector]" with R0 to R2 in the stream's number format.
    virtual std::ostream& writeIni(std::ostream& io_stream) const;

private:
    double m_matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};
