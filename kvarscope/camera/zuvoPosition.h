#pragma once
// A camera pose: the rigid transform that maps a world point p to camera
// coordinates M (p - T). T is the camera centre in the world, M turns world
// directions into camera directions.

#include "kvarscope/camera/zuvoRotation.h"
#include "kvarscope/camera/zuvoTranslation.h"

class KVARSCOPE_EXPORT zuvoPosition
{
public:
    zuvoPosition() = default;
    zuvoPosition(const zuvoPosition&) = default;
    zuvoPosition(const zuvoRotation& i_rotation, const zuvoTranslation& i_translation);
    // The rotation's rows are xAxis / |xAxis|, yAxis / |yAxis| and their
    // cross product; the axes are not made orthogonal.
    zuvoPosition(const double i_translation[3], const double i_xAxis[3], const double i_yAxis[3]);
    virtual ~zuvoPosition() = default;
    zuvoPosition& operator=(const zuvoPosition&) = default;

    zuvoRotation& getRotation() { return m_rotation; }
    const zuvoRotation& getRotation() const { return m_rotation; }
    zuvoTranslation& getTranslation() { return m_translation; }
    const zuvoTranslation& getTranslation() const { return m_translation; }

    void worldToCamera(const double i_point[3], double o_out[3]) const;
    void transformPoint(const double i_point[3], double o_out[3]) const { worldToCamera(i_point, o_out); }
    void cameraToWorld(const double i_point[3], double o_out[3]) const;
    void transformPointInverse(const double i_point[3], double o_out[3]) const { cameraToWorld(i_point, o_out); }

    void invert();
    // This becomes this after other: applying it applies other first.
    void compose(const zuvoPosition& i_other);
    // This after other after the inverse of this: other seen in this frame.
    void transformPose(const zuvoPosition& i_other, zuvoPosition& o_result) const;
    // The inverse of this after other after this.
    void transformPoseInverse(const zuvoPosition& i_other, zuvoPosition& o_result) const;
    void scale(double i_t);
    // Where the viewing ray of the ideal normalized point meets the world
    // plane Z = z; false, with the output untouched, for a parallel ray.
    bool intersectPlaneZ(const double i_normalized[2], double o_out[3], double i_z) const;

    void setPose(double i_x, double i_y, double i_z, const zuvoEulerOrder& i_order, double i_a0, double i_a1,
                 double i_a2);
    void getPose(double& o_x, double& o_y, double& o_z, const zuvoEulerOrder& i_order, double& o_a0, double& o_a1,
                 double& o_a2) const;
    // [M | T], 3x4 of 64-bit floats.
    void setMatrix34(const cv::Mat& i_matrix);
    void getMatrix34(cv::Mat& o_matrix) const;
    // [t]x M with t = -M T.
    void getEssentialMatrix(cv::Mat& o_matrix) const;

    virtual void print() const;
    // The "XYZ" Euler angles, then x, y, z: six rows.
    virtual void getParameters(cv::Mat& io_vector, int& io_index) const;
    virtual void setParameters(const cv::Mat& i_vector, int& io_index);

private:
    zuvoRotation m_rotation;
    zuvoTranslation m_translation;
};
