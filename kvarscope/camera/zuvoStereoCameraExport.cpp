// The stereo camera's export files: .cal text, the 20-byte fixed-point file
// and the XML parameter file.

#include "kvarscope/camera/zuvoStereoCamera.h"

#include "kvarscope/camera/zuvoCalFile.h"
#include "kvarscope/camera/zuvoEulerOrder.h"
#include "kvarscope/camera/zuvoLog.h"
#include "kvarscope/camera/zuvoText.h"
#include "kvarscope/paramio/paramFiles.h"

#include "os/osSaveFile.h"

#include <cstdint>

namespace {

// 180 / pi, which turns the Euler angles from radians into the degrees that the "Rotation" block
// of the .cal text announces.
constexpr double kDegreesPerRadian = 57.29577951308232;

void logSaving(const std::string& i_method, const std::string& i_fileName)
{
    zuvoLog::log("zuvoStereoCamera::" + i_method + ": Saving stereo camera: " + i_fileName, zuvoLog::eLog);
}

// Takes the whole content of the file as one byte string, so the .bin and XML savers build
// everything in memory first and share one error message. The .cal saver writes through
// zuvoCalFile and reports its own failure.
bool saveOrLog(const std::string& i_method, const std::string& i_fileName, const std::string& i_bytes)
{
    if (orvos::saveFileBytes(i_fileName, i_bytes))
        return true;
    zuvoLog::log("zuvoStereoCamera::" + i_method + ": Error while saving stereo camera!", zuvoLog::eError);
    return false;
}

// Writes one camera's block and, unlike writeExternal, closes it again. The quotes around the
// model name are part of the value handed to writeEntry.
void writeInternal(zuvoCalFile& io_file, const char* i_name, const zuvoCamera& i_camera)
{
    io_file.beginBlock(i_name, "");
    io_file.writeEntry("Distortion", "\"" + i_camera.getModelName() + "\"", "camera type");
    i_camera.writeCal(io_file);
    io_file.endBlock();
    io_file.newLine();
}

// Leaves the block and its "Rotation" block open.
void writeExternal(zuvoCalFile& io_file, const char* i_name, const double i_translation[3], const double i_angles[3])
{
    io_file.beginBlock(i_name, "");
    io_file.beginBlock("Translation", "");
    io_file.writeDouble("x", i_translation[0], "");
    io_file.writeDouble("y", i_translation[1], "");
    io_file.writeDouble("z", i_translation[2], "");
    // Closes "Translation" alone, so that "Rotation" becomes its sibling inside the i_name block
    // and not its child.
    io_file.endBlock();
    io_file.newLine();
    // The degree sign is a single Latin-1 byte here. The hexadecimal escape ends at the bracket
    // because that is no hexadecimal digit; a letter from a to f there would be drawn into it.
    io_file.beginBlock("Rotation", "rotation of camera to pattern coordinate system in [\xb0]");
    // Has to name the same order that saveCalFile passes to getEuler, or the three angles would be
    // read about the wrong axes.
    io_file.writeEntry("Parametrization", "\"XYZ\"", "euler parameterization");
    io_file.writeDouble("angle0", i_angles[0], "");
    io_file.writeDouble("angle1", i_angles[1], "");
    io_file.writeDouble("angle2", i_angles[2], "");
}

// Works on the unsigned bit pattern, so negative values keep their two's complement bytes whatever
// the host's byte order: 0x01020304 is appended as 04 03 02 01, and -2 as FE FF FF FF.
void appendLittleEndian(std::string& io_bytes, std::int32_t i_value)
{
    const std::uint32_t bits = std::uint32_t(i_value);
    for (int shift = 0; shift < 32; shift += 8)
        io_bytes += char((bits >> shift) & 0xFF);
}

} // namespace

bool zuvoStereoCamera::saveCalFile(const std::string& i_fileName) const
{
    logSaving("saveCalFile", i_fileName);
    zuvoPosition left, right;
    derivePoses(left, right);
    double leftAngles[3];
    left.getRotation().getEuler(zuvoEulerOrder("XYZ"), leftAngles[0], leftAngles[1], leftAngles[2]);
    for (double& angle : leftAngles)
        angle *= kDegreesPerRadian;
    const zuvoTranslation& t = left.getTranslation();
    // Lengths go out a thousand times larger than they are held: 0.12 becomes 120.
    const double leftTranslation[3] = {t.x * 1000, t.y * 1000, t.z * 1000};
    // The right camera's pose is written as constants, the origin with a half turn in angle0; only
    // the left pose comes from derivePoses.
    const double rightTranslation[3] = {0, 0, 0}, rightAngles[3] = {180, 0, 0};

    zuvoCalFile file(5);
    if (!file.open(i_fileName))
        return false;
    file.beginBlock("", "");
    file.writeEntry("CameraIDLeft", "\"CamLeft\"", "name of left camera");
    file.writeEntry("CameraIDRight", "\"CamRight\"", "name of right camera");
    file.newLine();
    // Index 0 is the left camera and index 1 the right. Both must exist, since the pointers are
    // dereferenced here.
    writeInternal(file, "InternalLeft", *getCamera(0));
    writeInternal(file, "InternalRight", *getCamera(1));
    writeExternal(file, "ExternalLeft", leftTranslation, leftAngles);
    // writeExternal left two blocks open: the first call ends "Rotation", the second
    // "ExternalLeft".
    file.endBlock();
    file.endBlock();
    file.newLine();
    writeExternal(file, "ExternalRight", rightTranslation, rightAngles);
    // Ends "Rotation", "ExternalRight" and the unnamed outer block, in that order.
    file.endBlock();
    file.endBlock();
    file.endBlock();
    if (!file.close()) {
        zuvoLog::log("zuvoStereoCamera::saveCalFile: Error while saving stereo camera!", zuvoLog::eError);
        return false;
    }
    return true;
}

// The file is a zero word followed by the four fixed-point values in the order
// getFixedPointParameters returns them: 4 + 4 * 4 = 20 bytes.
bool zuvoStereoCamera::saveBinFile(const std::string& i_fileName) const
{
    logSaving("saveBinFile", i_fileName);
    int values[4];
    getFixedPointParameters(values[0], values[1], values[2], values[3]);
    std::string bytes;
    appendLittleEndian(bytes, 0);
    for (int value : values)
        appendLittleEndian(bytes, value);
    return saveOrLog("saveBinFile", i_fileName, bytes);
}

bool zuvoStereoCamera::saveXmlFile(const std::string& i_fileName) const
{
    logSaving("saveXmlFile", i_fileName);
    int values[4];
    getFixedPointParameters(values[0], values[1], values[2], values[3]);
    // Used twice below: as the default namespace and as the first half of schemaLocation, which
    // pairs a namespace with the place of its schema, parted by a space.
    const std::string ns = kvarParamNamespace;
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                       "<parameter_root xmlns=\"" +
                       ns + "\" xmlns:ns0=\"http://www.w3.org/2001/XMLSchema-instance\" ns0:schemaLocation=\"" + ns +
                       " ../../SchemaGeneration/Wuxal_ParamCtrl_d/Wuxal_ParamCtrl_d.xsd\" "
                       "name=\"Intern_Relative_Calib\" value_version_major=\"1\" value_version_minor=\"0\" "
                       "value_version_patch=\"0\">\r\n";
    // names[i] labels values[i], so this order must follow the arguments of
    // getFixedPointParameters.
    const char* const names[4] = {"mmBaseDistanceX", "pxFocalLength", "pxRightPrincipalPointX",
                                  "pxRightPrincipalPointY"};
    for (int i = 0; i < 4; ++i)
        text += std::string("  <sint32 name=\"") + names[i] + "\" value=\"" + zuvoText::formatInt(values[i], 1, false) +
                "\"/>\r\n";
    text += "</parameter_root>\r\n";
    return saveOrLog("saveXmlFile", i_fileName, text);
}
