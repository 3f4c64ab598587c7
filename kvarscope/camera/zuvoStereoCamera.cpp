/*
 * Holds the calibration of a camera pair, moves it between memory and the ini file, and turns
 * disparities into points. Loading fills a fresh object with both cameras and the relative pose,
 * derives the two camera poses from that pose, and only then replaces the current state. The
 * relative pose is the source for the disparity and fixed-point results, so changing it later does
 * not update the poses in the records; derivePoses has to be called for that. The ini version text
 * is shared by the whole process and guarded by a mutex, and loading one camera changes what
 * saving another writes.
 */
#include "kvarscope/camera/zuvoStereoCamera.h"

#include "kvarscope/camera/zuvoEulerOrder.h"
#include "kvarscope/camera/zuvoFThetaRadial2CodCamera.h"
#include "kvarscope/camera/zuvoIniFile.h"
#include "kvarscope/camera/zuvoLog.h"
#include "kvarscope/camera/zuvoMath.h"
#include "kvarscope/camera/zuvoVersion.h"

#include "os/osSaveFile.h"

#include <cmath>
#include <iomanip>
#include <iostream>
#include <locale>
#include <mutex>
#include <sstream>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Larger images than any sensor delivers are taken for a damaged file.
constexpr int kLargestSide = 16384;

// Prefixes of the ini section names, used for reading as well as writing; the index is the camera
// index.
const char* const kSides[2] = {"Left", "Right"};

struct IniVersion
{
    std::mutex mutex;
    std::string text = "4.0.0.0";
};

IniVersion& iniVersion()
{
    // Created on first use, which C++ makes thread-safe, so it is ready even for calls made during
    // static initialization.
    static IniVersion version;
    return version;
}

} // namespace

zuvoStereoCamera::zuvoStereoCamera() = default;

// Reads a record's pose as p_camera = R (p - t). Eliminating p gives R_relative = R_right
// R_left^-1 and T = R_right (t_left - t_right). With both rotations the identity, the left camera
// at 0 and the right at x = 0.12, T.x is -0.12.
zuvoStereoCamera::zuvoStereoCamera(const zuvoCalibration& i_left, const zuvoCalibration& i_right)
    : m_calibrations{i_left, i_right}
{
    const zuvoPosition& left = i_left.getPosition();
    const zuvoPosition& right = i_right.getPosition();
    zuvoRotation rotation(right.getRotation());
    // A copy, since invert works in place and the left record must keep its rotation.
    zuvoRotation leftInverse(left.getRotation());
    leftInverse.invert();
    rotation.compose(leftInverse);
    const cv::Point3d offset = cv::Point3d(left.getTranslation()) - cv::Point3d(right.getTranslation());
    const double difference[3] = {offset.x, offset.y, offset.z};
    double turned[3];
    right.getRotation().rotate(difference, turned);
    m_relative = zuvoPosition(rotation, zuvoTranslation(turned));
}

zuvoStereoCamera::zuvoStereoCamera(const zuvoCamera& i_left, const zuvoCamera& i_right,
                                   const zuvoPosition& i_relative)
    : m_calibrations{zuvoCalibration(i_left, i_relative), zuvoCalibration(i_right, zuvoPosition())},
      m_relative(i_relative)
{
}

bool zuvoStereoCamera::isInvertible() const { return getCamera(0)->isInvertible(); }

zuvoCamera* zuvoStereoCamera::getCamera(int i_index) { return getCalibration(i_index).getCamera(); }
const zuvoCamera* zuvoStereoCamera::getCamera(int i_index) const { return getCalibration(i_index).getCamera(); }
zuvoCalibration& zuvoStereoCamera::getCalibration(int i_index) { return m_calibrations[i_index == 0 ? 0 : 1]; }
const zuvoCalibration& zuvoStereoCamera::getCalibration(int i_index) const
{
    return m_calibrations[i_index == 0 ? 0 : 1];
}

int zuvoStereoCamera::getWidth() const { return int(getCamera(0)->getPixelCountX()); }
int zuvoStereoCamera::getHeight() const { return int(getCamera(0)->getPixelCountY()); }

std::string zuvoStereoCamera::getIniVersion()
{
    IniVersion& version = iniVersion();
    std::lock_guard<std::mutex> lock(version.mutex);
    // The return value is copied while the lock is still held, so a concurrent load cannot change
    // the text halfway.
    return version.text;
}

void zuvoStereoCamera::setIniVersion(const std::string& i_version)
{
    IniVersion& version = iniVersion();
    std::lock_guard<std::mutex> lock(version.mutex);
    version.text = i_version;
}

bool zuvoStereoCamera::loadIniFile(const std::string& i_fileName)
{
    const std::string name = "zuvoStereoCamera::loadIniFile: ";
    const std::string failure = name + "Error while loading stereo camera!";
    zuvoLog::log(name + "Loading stereo camera: " + i_fileName, zuvoLog::eLog);
    const zuvoIniFile ini(i_fileName);
    const int width = ini.readInt("Image Size", "Width", -1);
    const int height = ini.readInt("Image Size", "Height", -1);
    // The default of -1 makes a missing size fail the same test as one out of range. This comes
    // before setIniVersion, so such a file leaves the process-wide version alone.
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) {
        zuvoLog::log(name + "Image size " + std::to_string(width) + " x " + std::to_string(height) +
                         " missing or out of range",
                     zuvoLog::eWarning);
        zuvoLog::log(failure, zuvoLog::eError);
        return false;
    }
    const std::string version = ini.readString("Header", "Version", "0.0.0.0");
    // Stored before the check, so a file refused for its version still sets the text that
    // saveIniFile writes.
    setIniVersion(version);
    if (zuvoVersion(version) < zuvoVersion(4, 0, 0, 0)) {
        zuvoLog::log(name + "Version " + version + " below 4.0.0.0", zuvoLog::eWarning);
        zuvoLog::log(failure, zuvoLog::eError);
        return false;
    }

    // Everything is collected here and assigned at the end, so an exception on the way leaves this
    // camera's members as they were.
    zuvoStereoCamera loaded;
    loaded.m_focalFactor = ini.readDouble("Header", "FocalFactor", -1);
    loaded.m_macAddress = ini.readString("Header", "MacAddress", "");
    for (int side = 0; side < 2; ++side) {
        auto camera = std::make_unique<zuvoFThetaRadial2CodCamera>();
        const std::string prefix = kSides[side];
        camera->pixelCountX() = unsigned(width);
        camera->pixelCountY() = unsigned(height);
        // Each entry binds a section and key to a reference into the camera, so the loop below
        // writes straight into its fields. A missing key stores -1 and does not make the load
        // fail.
        const struct {
            const char* section;
            const char* key;
            double& field;
        } keys[] = {
            {" Focal Length", "FX", camera->fx()},        {" Focal Length", "FY", camera->fy()},
            {" Principal Point", "PX", camera->cx()},     {" Principal Point", "PY", camera->cy()},
            {" Center Of Distortion", "CODX", camera->codX()}, {" Center Of Distortion", "CODY", camera->codY()},
            {" Distortion", "K0", camera->k0()},          {" Distortion", "K1", camera->k1()},
            {" Skew", "Skew", camera->skew()},
        };
        for (const auto& key : keys)
            key.field = ini.readDouble(prefix + key.section, key.key, -1);
        loaded.m_calibrations[side] = zuvoCalibration(*camera, zuvoPosition());
    }
    const double rotationVector[3] = {ini.readDouble("Rotation Vector", "R0", -1),
                                      ini.readDouble("Rotation Vector", "R1", -1),
                                      ini.readDouble("Rotation Vector", "R2", -1)};
    loaded.m_relative.getRotation().setRotationVector(rotationVector);
    // The values in the file are thousandths of the metres kept in memory: a T0 of -120 becomes
    // -0.12.
    loaded.m_relative.getTranslation() = zuvoTranslation(ini.readDouble("Translation Vector", "T0", -1) / 1000,
                                                         ini.readDouble("Translation Vector", "T1", -1) / 1000,
                                                         ini.readDouble("Translation Vector", "T2", -1) / 1000);
    // The relative pose must be complete by now. The outputs are this object's own records, which
    // works because derivePoses reads nothing but m_relative.
    loaded.derivePoses(loaded.m_calibrations[0].getPosition(), loaded.m_calibrations[1].getPosition());
    *this = loaded;
    return true;
}

// Solves the equations of the two-record constructor for the left pose, with the right camera at
// the origin and turned by P, a half turn about x. From R = P R_left^-1 follows R_left = R^-1 P,
// and from T = P t_left follows t_left = P^-1 T. As P is diag(1, -1, -1), a T of (-0.12, 0.01,
// 0.02) puts the left camera at about (-0.12, -0.01, -0.02).
void zuvoStereoCamera::derivePoses(zuvoPosition& o_left, zuvoPosition& o_right) const
{
    // Kept in 32-bit floats throughout, as the at<float> reads below require that element type.
    cv::Mat p(3, 3, CV_32FC1), q(3, 3, CV_32FC1);
    zuvoMath::eulerToMatrix(cv::Vec3d(kPi, 0, 0), p);
    double rotationVector[3];
    m_relative.getRotation().getRotationVector(rotationVector);
    zuvoMath::rodriguesToMatrix(cv::Mat(cv::Vec3f(cv::Vec3d(rotationVector))), q);
    const cv::Mat pInverse = p.inv(cv::DECOMP_LU);
    const cv::Mat a = pInverse * q;
    // The inverse of P^-1 R is R^-1 P, the left rotation.
    const cv::Mat b = a.inv(cv::DECOMP_LU);
    const cv::Vec3d angles = zuvoMath::matrixToEuler(b);
    const zuvoTranslation& t = m_relative.getTranslation();
    const cv::Mat leftTranslation = pInverse * cv::Mat(cv::Vec3f(float(t.x), float(t.y), float(t.z)));
    const zuvoEulerOrder order("XYZ");
    o_left.setPose(leftTranslation.at<float>(0), leftTranslation.at<float>(1), leftTranslation.at<float>(2), order,
                   angles[0], angles[1], angles[2]);
    o_right.setPose(0, 0, 0, order, kPi, 0, 0);
}

bool zuvoStereoCamera::saveIniFile(const std::string& i_fileName) const
{
    const std::string name = "zuvoStereoCamera::saveIniFile: ";
    zuvoLog::log(name + "Saving stereo camera: " + i_fileName, zuvoLog::eLog);
    std::ostringstream text;
    // Without the classic locale, a global locale with a decimal comma would change the numbers in
    // the file.
    text.imbue(std::locale::classic());
    // This format also reaches the nested writeIni calls that use the stream's own settings: a
    // rotation component of 0.0123456 is written as 0.01235.
    text << std::fixed << std::setprecision(5);
    text << "[Header]\r\n"
         << "Version = " << getIniVersion() << "\r\n"
         << "Source = " << zuvoVersion::getLibraryVersion().toString() << "\r\n"
         << "MacAddress = " << m_macAddress << "\r\n"
         << "FocalFactor = " << m_focalFactor << "\r\n\r\n";
    for (int side = 0; side < 2; ++side) {
        const zuvoCamera& camera = *getCamera(side);
        text << "[" << kSides[side] << " Camera Model]\r\n"
             << "Model = " << camera.getModelName() << "\r\n\r\n";
        camera.writeIni(text, kSides[side]);
    }
    text << "[Stereo Extrinsics]\r\n\r\n";
    m_relative.getRotation().writeIni(text);
    m_relative.getTranslation().writeIni(text);
    text << "[Image Size]\r\n"
         << "Width = " << getCamera(0)->getPixelCountX() << "\r\n"
         << "Height = " << getCamera(0)->getPixelCountY() << "\r\n";
    // The text is complete before the file is touched, so the only failure to report is that of
    // writing it.
    if (!orvos::saveFileBytes(i_fileName, text.str())) {
        zuvoLog::log(name + "Error while saving stereo camera!", zuvoLog::eError);
        return false;
    }
    return true;
}

void zuvoStereoCamera::scale(double i_factor)
{
    // Both sizes are taken before the loop, because its first pass already rescales the left
    // camera they come from. A width of 1281 and a factor of 0.5 give 640.5, cut to 640. The
    // relative pose is metric and needs no scaling.
    const unsigned width = unsigned(int(getCamera(0)->getPixelCountX() * i_factor));
    const unsigned height = unsigned(int(getCamera(0)->getPixelCountY() * i_factor));
    for (zuvoCalibration& record : m_calibrations)
        record.getCamera()->rescale(width, height);
}

void zuvoStereoCamera::disparityToPoint(const zuvoCamera& i_camera, const double i_pixel[2], double i_disparity,
                                        double o_point[3]) const
{
    // The minus sign makes s positive when T.x is negative and the disparity positive. With T.x =
    // -0.12, a disparity of 16 and fx = 800, s is 0.0075 and the depth 6; a pixel 80 right of cx
    // lies at x = 0.6. The disparity must not be 0, as it is the divisor.
    const double s = -(m_relative.getTranslation().x / i_disparity);
    o_point[0] = (i_pixel[0] - i_camera.getCx()) * s;
    // Uses the same s as x, so the result assumes equal focal lengths in both directions, as in a
    // rectified camera.
    o_point[1] = (i_pixel[1] - i_camera.getCy()) * s;
    o_point[2] = i_camera.getFx() * s;
}

void zuvoStereoCamera::disparityToPointLeft(const double i_pixel[2], double i_disparity, double o_point[3]) const
{
    disparityToPoint(*getCamera(0), i_pixel, i_disparity, o_point);
}

void zuvoStereoCamera::disparityToPointRight(const double i_pixel[2], double i_disparity, double o_point[3]) const
{
    disparityToPoint(*getCamera(1), i_pixel, i_disparity, o_point);
}

void zuvoStereoCamera::getFixedPointParameters(int& o_baseDistance, int& o_focalLength, int& o_principalPointX,
                                               int& o_principalPointY) const
{
    const zuvoCamera& right = *getCamera(1);
    // The sign of the baseline is dropped. A T.x of -0.12 m is 120 mm and gives 30720; a principal
    // point at 640.25 gives 10244 in the coarser 1/16 steps.
    o_baseDistance = zuvoMath::roundToInt(std::fabs(m_relative.getTranslation().x) * 1000 * 256);
    o_focalLength = zuvoMath::roundToInt(right.getFx() * 256);
    o_principalPointX = zuvoMath::roundToInt(right.getCx() * 16);
    o_principalPointY = zuvoMath::roundToInt(right.getCy() * 16);
}

void zuvoStereoCamera::print() const
{
    // Both settings persist on std::cout after the call and affect later output of the process.
    std::cout << std::fixed << std::setprecision(5);
    std::cout << "Stereo calibration" << std::endl << "Left calibration" << std::endl;
    m_calibrations[0].print();
    std::cout << "Right calibration" << std::endl;
    m_calibrations[1].print();
    std::cout << "Relative calibration" << std::endl;
    m_relative.print();
    std::cout << "Focal factor: " << m_focalFactor << std::endl;
}
