#pragma once
// The calibration of the sensor's stereo head: the left (0) and right (1)
// camera records, the relative pose that maps left-camera coordinates to
// right-camera ones (p_right = R p_left + T, T in metres), a focal factor and
// the MAC address. Read from and written to the stereo ini file, and written
// as .cal text, a 20-byte fixed-point file and an XML parameter file.

#include "kvarscope/camera/zuvoCalibration.h"

#include <string>

class KVARSCOPE_EXPORT zuvoStereoCamera
{
public:
    zuvoStereoCamera();
    // The relative pose follows from the two records' poses.
    zuvoStereoCamera(const zuvoCalibration& i_left, const zuvoCalibration& i_right);
    // The left record takes the relative pose, the right one the identity.
    zuvoStereoCamera(const zuvoCamera& i_left, const zuvoCamera& i_right, const zuvoPosition& i_relative);
    zuvoStereoCamera(const zuvoStereoCamera&) = default;
    zuvoStereoCamera& operator=(const zuvoStereoCamera&) = default;
    virtual ~zuvoStereoCamera() = default;

    virtual bool isInvertible() const;

    // False, with the camera unchanged, when the image size is missing or out
    // of range or the file's version is below 4.0.0.0. Both cameras become
    // f-theta models whatever the file names; the poses are derived from the
    // relative pose with the right camera at the origin.
    bool loadIniFile(const std::string& i_fileName);
    // Each writes through a temporary file; false, with the target as it
    // was, when the file cannot be written completely.
    bool saveIniFile(const std::string& i_fileName) const;
    bool saveCalFile(const std::string& i_fileName) const;
    bool saveBinFile(const std::string& i_fileName) const;
    bool saveXmlFile(const std::string& i_fileName) const;

    // Index 0 is the left camera; any other index the right one.
    zuvoCamera* getCamera(int i_index);
    const zuvoCamera* getCamera(int i_index) const;
    zuvoCalibration& getCalibration(int i_index);
    const zuvoCalibration& getCalibration(int i_index) const;
    zuvoPosition& getRelativePosition() { return m_relative; }
    const zuvoPosition& getRelativePosition() const { return m_relative; }
    // The left camera's pixel counts.
    int getWidth() const;
    int getHeight() const;
    double getFocalFactor() const { return m_focalFactor; }
    void setFocalFactor(double i_factor) { m_focalFactor = i_factor; }
    const std::string& getMacAddress() const { return m_macAddress; }
    void setMacAddress(const std::string& i_address) { m_macAddress = i_address; }

    // The version text of the last ini file whose image size could be read
    // in the process, initially "4.0.0.0".
    static std::string getIniVersion();

    // Rescales both cameras to the left camera's size times the factor,
    // truncated.
    void scale(double i_factor);
    // The point of a pixel at a disparity, in the left or right camera.
    void disparityToPointLeft(const double i_pixel[2], double i_disparity, double o_point[3]) const;
    void disparityToPointRight(const double i_pixel[2], double i_disparity, double o_point[3]) const;
    // |T.x| in 1/256 mm, the right fx in 1/256 pixel and the right principal
    // point in 1/16 pixel.
    void getFixedPointParameters(int& o_baseDistance, int& o_focalLength, int& o_principalPointX,
                                 int& o_principalPointY) const;
    // To standard output, in fixed format with five decimals.
    void print() const;

    // The two poses the relative pose implies: the right camera at the
    // origin turned by pi about x, the left one following. Computed in
    // single precision, as the sensor's tools do.
    void derivePoses(zuvoPosition& o_left, zuvoPosition& o_right) const;

private:
    static void setIniVersion(const std::string& i_version);
    void disparityToPoint(const zuvoCamera& i_camera, const double i_pixel[2], double i_disparity,
                          double o_point[3]) const;

    zuvoCalibration m_calibrations[2];
    zuvoPosition m_relative;
    double m_focalFactor = 1.0;
    std::string m_macAddress;
};
