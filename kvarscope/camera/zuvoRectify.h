#pragma once
// Rectifies a calibrated stereo pair by the half-rotation method: two
// rotations that make both image planes coplanar and turn the baseline onto
// an image axis, one common pinhole camera for both sides, and the table
// that tells for every rectified pixel where it comes from in the
// unrectified, distorted image. Every intermediate vector and matrix is
// traced to the camera library's log.

#include "kvarscope/camera/zuvoLookUpTable.h"
#include "kvarscope/camera/zuvoStereoCamera.h"

class KVARSCOPE_EXPORT zuvoRectify
{
public:
    // Computes the rectification and, when that succeeds, the table. The
    // focal length of the rectified camera is the mean of the four focal
    // lengths times i_scale; i_centre centres the rectified view.
    zuvoRectify(const zuvoStereoCamera& i_camera, double i_scale, bool i_centre);
    virtual ~zuvoRectify() = default;

    // False when the baseline cannot be turned onto the axis or the common
    // focal length is not a positive number; the rotations are then the
    // identity and the rectified camera stays default.
    bool computeRectification(bool i_centre, double i_scale);
    // The principal point at which the border midpoints of both cameras
    // centre on the image.
    cv::Point2d centredPrincipalPoint(double i_focalLength) const;
    // The ideal normalized ray (x, y, 1) of a camera turned by its rotation.
    cv::Point2d rectifyNormalized(double i_x, double i_y, int i_camera) const;
    bool buildMaps();
    // Bilinear rectification of an 8-bit grey image; pixels whose four
    // source neighbours are not all inside the source keep 0, or red in the
    // three-channel colour form. False for another image type.
    bool rectifyImage(int i_camera, const cv::Mat& i_source, cv::Mat& o_destination, bool i_colour) const;
    cv::Point2d rectifyPoint(int i_camera, double i_x, double i_y) const;

    const zuvoLookUpTable& lookUpTable() const { return m_table; }
    const zuvoStereoCamera& unrectifiedCamera() const { return m_unrectified; }
    const zuvoStereoCamera& rectifiedCamera() const { return m_rectified; }
    // The rectifying rotation of a camera, 3x3 of 32-bit floats.
    const cv::Mat& rotation(int i_camera) const { return i_camera == 0 ? m_left : m_right; }

private:
    zuvoStereoCamera m_unrectified;
    zuvoStereoCamera m_rectified;
    zuvoLookUpTable m_table;
    cv::Mat m_left;
    cv::Mat m_right;
};
