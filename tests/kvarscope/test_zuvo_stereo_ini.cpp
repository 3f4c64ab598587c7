// The stereo calibration ini: the profile-file functions it is read with,
// the version and image-size checks, the exact saved layout, round trips over
// real files and the poses derived from the relative pose.

#include "kvarscope/camera/zuvoEulerOrder.h"
#include "kvarscope/camera/zuvoFThetaRadial2CodCamera.h"
#include "kvarscope/camera/zuvoIniFile.h"
#include "kvarscope/camera/zuvoLog.h"
#include "kvarscope/camera/zuvoStereoCamera.h"

#include "os/osPrivateProfile.h"
#include "smallFileLimit.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using namespace orvos;

// Binary mode keeps the line ends visible to the byte comparisons. A file that cannot be opened
// gives an empty string.
std::string readAll(const std::string& i_fileName)
{
    std::ifstream file(i_fileName, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Binary mode writes LF, CR LF and zero bytes as given. The stream is a temporary, so the file is
// flushed and closed when the statement ends and can be read at once.
void writeAll(const std::string& i_fileName, const std::string& i_bytes)
{
    std::ofstream(i_fileName, std::ios::binary | std::ios::trunc) << i_bytes;
}

// The log drops a line that repeats one of its 20 newest; distinct lines
// in between let each check see its own message.
void forgetRecentLines()
{
    // Static, so the numbers run on over all calls in the process and no separator repeats an
    // earlier one.
    static int counter = 0;
    for (int i = 0; i < 20; ++i)
        zuvoLog::log("separator " + std::to_string(++counter), zuvoLog::eDebug);
}

// Returns the newest log line without its prefix, which ends at the first " - " from index 10 on.
// A line without that mark comes back whole, so a failed check shows it in full.
std::string lastMessage()
{
    const std::string line = zuvoLog::entry(0);
    const size_t start = line.find(" - ", 10);
    return start == std::string::npos ? line : line.substr(start + 3);
}

// A stereo ini as the sensor's tools write it, with LF or CR LF line ends.
std::string sensorIni(const std::string& i_version, const std::string& i_lineEnd)
{
    // An empty i_version leaves a blank line where the Version key would stand, so the key is
    // absent rather than empty. There are no camera model sections in this text, unlike in a file
    // written by saveIniFile. The translation is in millimetres.
    const std::string lines[] = {
        "[Header]", i_version.empty() ? "" : "Version = " + i_version, "MacAddress = 00:0a:1b:2c:3d:4e",
        "FocalFactor = 1.00000", "", "[Left Focal Length]", "Fx = 400.12500", "Fy = 401.50000", "",
        "[Left Principal Point]", "Px = 322.50000", "Py = 241.25000", "", "[Left Skew]", "Skew = 0.25000", "",
        "[Left Center Of Distortion]", "CODx = 318.00000", "CODy = 236.50000", "", "[Left Distortion]",
        "K0 = -0.12000", "K1 = 0.01500", "", "[Right Focal Length]", "Fx = 398.75000", "Fy = 399.00000", "",
        "[Right Principal Point]", "Px = 319.53000", "Py = 238.00000", "", "[Right Skew]", "Skew = 0.00000", "",
        "[Right Center Of Distortion]", "CODx = 321.00000", "CODy = 240.00000", "", "[Right Distortion]",
        "K0 = -0.11000", "K1 = 0.01200", "", "[Rotation Vector]", "R0 = 0.01000", "R1 = -0.02000",
        "R2 = 0.00300", "", "[Translation Vector]", "T0 = -120.00000", "T1 = 0.50000", "T2 = -1.25000", "",
        "[Image Size]", "Width = 640", "Height = 480"};
    std::string text;
    for (const std::string& line : lines)
        text += line + i_lineEnd;
    return text;
}

// Gives each test its own temporary folder and helpers to fill it, so tests can use the same file
// names without meeting each other's files.
class StereoIniTest : public ::testing::Test
{
protected:
    std::string path(const char* i_name) const { return m_dir.filePath(i_name).toStdString(); }
    // Returns the full path, so a call can stand directly inside loadIniFile(...).
    std::string writeFile(const char* i_name, const std::string& i_bytes) const
    {
        const std::string fileName = path(i_name);
        writeAll(fileName, i_bytes);
        return fileName;
    }

    QTemporaryDir m_dir;
};

TEST_F(StereoIniTest, ProfileReadsMatchSectionsAndKeysInAnyCase)
{
    // Mixes CR LF and LF, puts blanks around a key and its value, and opens [First] twice, so one
    // file covers the reader's special cases.
    const std::string file = writeFile("profile.ini", "; comment\r\n[First]\r\n  Key One  =  some value  \r\n"
                                                      "Count = 12abc\r\nNone = abc\r\nNegative = -1\r\n"
                                                      "Huge = 99999999999\r\n[second]\nfx=500\n[First]\nLate = 1\n");
    // Each row is read as text with the default "default" and as a number with the default 7. The
    // default applies only when the key is not found: "abc" is found and reads as 0. "12abc" gives
    // the leading 12, and 99999999999 is held at the largest 32-bit int.
    const struct {
        const char* section;
        const char* key;
        const char* text;
        int number;
    } rows[] = {
        {"first", "KEY ONE", "some value", 0},
        {"FIRST", "count", "12abc", 12},
        {"First", "None", "abc", 0},
        {"First", "Negative", "-1", -1},
        {"First", "Huge", "99999999999", 2147483647},
        {"Second", "FX", "500", 500},
        {"First", "Missing", "default", 7},
        {"Missing", "Key One", "default", 7},
        // A second section of the same name is not looked at.
        {"First", "Late", "default", 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.section) + "/" + row.key);
        EXPECT_EQ(osPrivateProfile::readString(row.section, row.key, "default", file), row.text);
        EXPECT_EQ(osPrivateProfile::readInt(row.section, row.key, 7, file), row.number);
    }
    // A file that does not exist behaves like a missing key: the default comes back.
    EXPECT_EQ(osPrivateProfile::readString("First", "Key One", "gone", path("absent.ini")), "gone");
    EXPECT_EQ(osPrivateProfile::readInt("First", "Count", -5, path("absent.ini")), -5);
}

TEST_F(StereoIniTest, ProfileWritesAddOrReplaceKeysAndRewriteWithCrLf)
{
    // Starts with LF line ends, so the comparison below also shows that a write rewrites the whole
    // file with CR LF.
    const std::string file = writeFile("profile.ini", "[A]\nx = 1\n\n[B]\ny = 2\n");
    EXPECT_TRUE(osPrivateProfile::writeString("a", "X", "10", file));
    EXPECT_TRUE(osPrivateProfile::writeString("A", "z", "3", file));
    EXPECT_TRUE(osPrivateProfile::writeString("C", "w", "4", file));
    // The replaced key takes the caller's spelling, "X" for "x", and loses the blanks around "=".
    // The new key z goes after the last key of [A] but before the blank line that ends the
    // section. The untouched "y = 2" keeps its blanks, and the unknown section [C] is added at the
    // end.
    EXPECT_EQ(readAll(file), "[A]\r\nX=10\r\nz=3\r\n\r\n[B]\r\ny = 2\r\n[C]\r\nw=4\r\n");

    const std::string fresh = path("fresh.ini");
    // A file that does not exist yet is created, but a missing folder is not, as the check on
    // "no/such/folder" shows.
    EXPECT_TRUE(osPrivateProfile::writeString("S", "k", "v", fresh));
    EXPECT_EQ(readAll(fresh), "[S]\r\nk=v\r\n");
    EXPECT_FALSE(osPrivateProfile::writeString("S", "k", "v", path("no/such/folder/x.ini")));

    const zuvoIniFile ini(fresh);
    // From here on the same file is used through zuvoIniFile, whose numbers and flags must come
    // back from the text it wrote.
    EXPECT_TRUE(ini.writeInt("S", "n", -42));
    EXPECT_TRUE(ini.writeBool("S", "b", true));
    EXPECT_TRUE(ini.writeDouble("S", "d", 0.000125));
    EXPECT_EQ(ini.readInt("s", "N", 0), -42);
    EXPECT_TRUE(ini.readBool("S", "b"));
    EXPECT_FALSE(ini.readBool("S", "missing"));
    // Reads the double back as text to pin its form: plain decimals with no trailing zeros, unlike
    // the five fixed decimals of a saved calibration.
    EXPECT_EQ(ini.readString("S", "d", ""), "0.000125");
}

TEST_F(StereoIniTest, IniDoublesReadLikeScanf)
{
    // Covers an exponent, trailing letters, no number at all, an empty value, a decimal comma and
    // a value of 2000 characters.
    const std::string file =
        writeFile("numbers.ini", "[N]\na = 1.5e3\nb = -0.25xyz\nc = abc\nd =\ne = 500,5\nlong = " +
                                     std::string(2000, '7') + "\n");
    const zuvoIniFile ini(file);
    const struct {
        const char* key;
        double value;
    } rows[] = {{"a", 1500}, {"b", -0.25}, {"c", -1}, {"d", -1}, {"e", 500}, {"missing", -1}};
    // The leading number counts and the rest is ignored, so "-0.25xyz" gives -0.25 and "500,5"
    // gives 500. A value with no leading number gives the default -1, unlike readInt in the
    // profile test, which turns "abc" into 0.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(ini.readDouble("N", row.key, -1), row.value);
    }
    // Values are cut at 1023 characters; the line in the file has 2000.
    EXPECT_EQ(ini.readString("N", "long", "").size(), 1023u);
}

TEST_F(StereoIniTest, VersionsBelowFourAreRefused)
{
    // The stored column is what getIniVersion returns after the load. It changes even when the
    // file is refused, and a file without a Version key counts as 0.0.0.0. A bare "4" is accepted
    // and is not filled up to four parts.
    const struct {
        const char* version;
        bool accepted;
        const char* stored;
    } rows[] = {
        {"3.9.9.9", false, "3.9.9.9"}, {"", false, "0.0.0.0"}, {"4", true, "4"}, {"4.0.0.1", true, "4.0.0.1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version);
        // Two rows fail with the same message. Without separators the log would drop the second
        // one, and the check would not see a message of its own.
        forgetRecentLines();
        zuvoStereoCamera camera;
        // A marker that a refused load must leave in place and an accepted one must replace.
        camera.setMacAddress("kept");
        const std::string file = writeFile("version.ini", sensorIni(row.version, "\r\n"));
        EXPECT_EQ(camera.loadIniFile(file), row.accepted);
        EXPECT_EQ(zuvoStereoCamera::getIniVersion(), row.stored);
        if (row.accepted) {
            EXPECT_EQ(camera.getMacAddress(), "00:0a:1b:2c:3d:4e");
        } else {
            EXPECT_EQ(lastMessage(), "zuvoStereoCamera::loadIniFile: Error while loading stereo camera!");
            EXPECT_EQ(camera.getMacAddress(), "kept");
        }
    }
}

TEST_F(StereoIniTest, DamagedImageSizesAreRefusedBeforeTheVersion)
{
    // Starts from a text with an accepted version, so the rows that only change the size section
    // can be refused for the size alone.
    const std::string full = sensorIni("4.0.0.0", "\r\n");
    const size_t heightAt = full.find("Height");
    const size_t sizeAt = full.find("[Image Size]");
    // "no height" ends just before that key, and "truncated" stops long before the size section.
    // 4000000000 does not fit a signed 32-bit int. The binary row passes its length of 24 to the
    // string, since the zero bytes inside would otherwise end it early.
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"no height", full.substr(0, heightAt)},
        {"truncated", full.substr(0, sizeAt / 2)},
        {"width -1", full.substr(0, sizeAt) + "[Image Size]\nWidth = -1\nHeight = 480\n"},
        {"width 0", full.substr(0, sizeAt) + "[Image Size]\nWidth = 0\nHeight = 480\n"},
        {"width text", full.substr(0, sizeAt) + "[Image Size]\nWidth = wide\nHeight = 480\n"},
        {"huge height", full.substr(0, sizeAt) + "[Image Size]\nWidth = 640\nHeight = 4000000000\n"},
        {"binary", std::string("\0\xff[Image Size\0]\n\x80Width\0=", 24)},
        {"empty", ""},
    };
    // The version is shared by all cameras in the process and may come from an earlier test, so it
    // is remembered here and not compared with a fixed text.
    const std::string before = zuvoStereoCamera::getIniVersion();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        forgetRecentLines();
        zuvoStereoCamera camera;
        // A value that none of the files contains; finding it again after the load shows that the
        // camera was not partly overwritten.
        camera.getCamera(0)->fx() = 123;
        EXPECT_FALSE(camera.loadIniFile(writeFile("damaged.ini", row.text)));
        EXPECT_EQ(lastMessage(), "zuvoStereoCamera::loadIniFile: Error while loading stereo camera!");
        EXPECT_EQ(camera.getCamera(0)->getFx(), 123);
        // The size is checked first, so the version text stays.
        EXPECT_EQ(zuvoStereoCamera::getIniVersion(), before);
    }
    zuvoStereoCamera camera;
    EXPECT_FALSE(camera.loadIniFile(path("missing.ini")));
}

TEST_F(StereoIniTest, LoadReadsKeysInAnyCaseAndBothLineEnds)
{
    // Both files hold the same lines and differ only in their line ends, so the two cameras must
    // agree exactly.
    zuvoStereoCamera crLf, lf;
    ASSERT_TRUE(crLf.loadIniFile(writeFile("crlf.ini", sensorIni("4.0.0.0", "\r\n"))));
    ASSERT_TRUE(lf.loadIniFile(writeFile("lf.ini", sensorIni("4.0.0.0", "\n"))));
    cv::Mat a, b;
    int ia = 0, ib = 0;
    for (int side = 0; side < 2; ++side) {
        crLf.getCamera(side)->getParameters(a, ia);
        lf.getCamera(side)->getParameters(b, ib);
    }
    // The counts are compared first, because cv::norm needs two matrices of the same size.
    ASSERT_EQ(ia, ib);
    EXPECT_EQ(cv::norm(a, b, cv::NORM_INF), 0);

    // The text names no camera model, and both sides must still be built as
    // zuvoFThetaRadial2CodCamera.
    const auto* left = dynamic_cast<const zuvoFThetaRadial2CodCamera*>(crLf.getCamera(0));
    const auto* right = dynamic_cast<const zuvoFThetaRadial2CodCamera*>(crLf.getCamera(1));
    // Stops the test if either cast gave null, as both pointers are used below.
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->getPixelCountX(), 640u);
    EXPECT_EQ(right->getPixelCountY(), 480u);
    EXPECT_EQ(left->getFx(), 400.125);
    EXPECT_EQ(left->getSkew(), 0.25);
    EXPECT_EQ(left->getCodY(), 236.5);
    EXPECT_EQ(left->getK0(), -0.12);
    EXPECT_EQ(right->getCx(), 319.53);
    EXPECT_EQ(right->getK1(), 0.012);
    EXPECT_EQ(crLf.getFocalFactor(), 1.0);
    // The file's -120.00000 mm become -0.12 m. The comparison allows for rounding in the last bits
    // from the change of unit, whereas the values above are taken over unchanged and compared
    // exactly.
    EXPECT_DOUBLE_EQ(crLf.getRelativePosition().getTranslation().x, -0.12);
    EXPECT_DOUBLE_EQ(crLf.getRelativePosition().getTranslation().z, -0.00125);

    // Lower-case keys, and a file without distortion sections.
    std::string lower = "[Header]\nVersion = 4.0.0.0\n[left focal length]\nfx = 500\n"
                        "[Image Size]\nwidth = 320\nHEIGHT = 240\n";
    zuvoStereoCamera sparse;
    ASSERT_TRUE(sparse.loadIniFile(writeFile("lower.ini", lower)));
    EXPECT_EQ(sparse.getCamera(0)->getFx(), 500);
    // A key that is not in the file reads as -1, and the load still succeeds. The same holds for
    // K0 and the focal factor below; only the image size and the version can refuse a file in
    // these tests.
    EXPECT_EQ(sparse.getCamera(0)->getFy(), -1);
    EXPECT_EQ(sparse.getWidth(), 320);
    EXPECT_EQ(dynamic_cast<const zuvoFThetaRadial2CodCamera*>(sparse.getCamera(1))->getK0(), -1);
    EXPECT_EQ(sparse.getFocalFactor(), -1);
}

TEST_F(StereoIniTest, LoadDerivesTheCameraPosesFromTheRelativePose)
{
    zuvoStereoCamera camera;
    ASSERT_TRUE(camera.loadIniFile(writeFile("stereo.ini", sensorIni("4.0.0.0", "\r\n"))));
    cv::Mat m;
    const zuvoPosition& right = camera.getCalibration(1).getPosition();
    right.getRotation().getMatrix(m);
    // The right camera's matrix is diag(1, -1, -1), a half turn about x, with the camera at the
    // origin. This choice is fixed; only the left pose depends on the file.
    EXPECT_LT(cv::norm(m, cv::Mat(cv::Matx33d(1, 0, 0, 0, -1, 0, 0, 0, -1)), cv::NORM_INF), 1e-15);
    EXPECT_EQ(cv::Point3d(right.getTranslation()), cv::Point3d(0, 0, 0));

    // The two poses reproduce the relative pose: p_right = R p_left + T, to
    // single precision.
    const zuvoPosition& left = camera.getCalibration(0).getPosition();
    const zuvoPosition& relative = camera.getRelativePosition();
    // T1 = 0.5 mm is 0.0005 m, and the half turn about x reverses its sign in the left pose.
    EXPECT_NEAR(left.getTranslation().y, -0.0005, 1e-9);
    // Each world point is taken into both cameras directly, then from left to right through the
    // relative pose. The two results for the right camera must agree. In the sum below, the
    // comparisons with i pick the translation component that belongs to the axis.
    for (const cv::Vec3d& world : {cv::Vec3d(0.3, -0.2, 2), cv::Vec3d(-1, 0.5, 4)}) {
        double inLeft[3], inRight[3], viaRelative[3];
        left.worldToCamera(world.val, inLeft);
        right.worldToCamera(world.val, inRight);
        relative.getRotation().rotate(inLeft, viaRelative);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(viaRelative[i] + relative.getTranslation().x * (i == 0) +
                            relative.getTranslation().y * (i == 1) + relative.getTranslation().z * (i == 2),
                        inRight[i], 2e-6);
    }
}

TEST_F(StereoIniTest, SaveThenLoadReproducesTheCalibration)
{
    zuvoStereoCamera camera;
    ASSERT_TRUE(camera.loadIniFile(writeFile("stereo.ini", sensorIni("4.0.0.0", "\r\n"))));
    // Has six decimals where the file keeps five, so it is saved as 400.12346.
    camera.getCamera(0)->fx() = 400.123456;
    // This is -120.000004 mm, which the file rounds to -120.00000, a loss of 0.000004 mm.
    camera.getRelativePosition().getTranslation().x = -0.120000004;
    const std::string saved = path("saved.ini");
    ASSERT_TRUE(camera.saveIniFile(saved));

    zuvoStereoCamera back;
    ASSERT_TRUE(back.loadIniFile(saved));
    cv::Mat a, b;
    int ia = 0, ib = 0;
    for (int side = 0; side < 2; ++side) {
        camera.getCamera(side)->getParameters(a, ia);
        back.getCamera(side)->getParameters(b, ib);
    }
    // Half a unit of the fifth decimal is the most that rounding to the file's format can change a
    // parameter.
    EXPECT_LE(cv::norm(a, b, cv::NORM_INF), 0.5e-5);
    EXPECT_EQ(back.getCamera(0)->getFx(), 400.12346);
    const cv::Point3d t(camera.getRelativePosition().getTranslation());
    const cv::Point3d tBack(back.getRelativePosition().getTranslation());
    // The factor 1000 turns metres into millimetres, the unit whose fifth decimal sets the bound.
    EXPECT_LE(cv::norm(t - tBack) * 1000, 1e-5);
    double r[3], rBack[3];
    camera.getRelativePosition().getRotation().getRotationVector(r);
    back.getRelativePosition().getRotation().getRotationVector(rBack);
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(std::fabs(r[i] - rBack[i]), 1e-5);
    EXPECT_EQ(back.getMacAddress(), camera.getMacAddress());
    // Saving the loaded file again gives the same bytes.
    const std::string again = path("again.ini");
    // The first save has already rounded the numbers, so a second one must find nothing left to
    // round.
    ASSERT_TRUE(back.saveIniFile(again));
    EXPECT_EQ(readAll(again), readAll(saved));
}

TEST_F(StereoIniTest, SavedFileFollowsTheLineTable)
{
    // The left camera has distortion and the right one has none, so the expected text shows both
    // layouts: only the left side gets the centre of distortion and the K sections.
    const zuvoFThetaRadial2CodCamera left(640, 480, 400.125, 401.5, 0.25, 322.5, 241.25, -0.12, 0.015, 318, 236.5);
    const zuvoCamera right(640, 480, 398, 399, 0, 319.53, 238);
    zuvoPosition relative;
    const double vector[3] = {0, 0, 0.5};
    relative.getRotation().setRotationVector(vector);
    // Written in millimetres: -0.12 becomes T0 = -120.00000 and 0.0015 becomes T2 = 1.50000.
    relative.getTranslation() = zuvoTranslation(-0.12, 0, 0.0015);
    zuvoStereoCamera camera(left, right, relative);
    camera.setMacAddress("00:0a:1b:2c:3d:4e");
    camera.setFocalFactor(0.5);
    const std::string file = path("table.ini");
    ASSERT_TRUE(camera.saveIniFile(file));
    // A save writes the version of the last file loaded in this process, so the expected text has
    // to ask for it.
    const std::string version = zuvoStereoCamera::getIniVersion();
    // K2 to K4 are written as zeros although the camera has only two coefficients, and [Stereo
    // Extrinsics] is a heading without keys. The last section has no blank line after it.
    const std::string expected =
        "[Header]\r\nVersion = " + version + "\r\nSource = 21.9.0.31\r\nMacAddress = 00:0a:1b:2c:3d:4e\r\n"
        "FocalFactor = 0.50000\r\n\r\n"
        "[Left Camera Model]\r\nModel = FThetaRadial2Cod\r\n\r\n"
        "[Left Focal Length]\r\nFx = 400.12500\r\nFy = 401.50000\r\n\r\n"
        "[Left Principal Point]\r\nPx = 322.50000\r\nPy = 241.25000\r\n\r\n"
        "[Left Skew]\r\nSkew = 0.25000\r\n\r\n"
        "[Left Center Of Distortion]\r\nCODx = 318.00000\r\nCODy = 236.50000\r\n\r\n"
        "[Left Distortion]\r\nK0 = -0.12000\r\nK1 = 0.01500\r\nK2 = 0.00000\r\nK3 = 0.00000\r\nK4 = 0.00000\r\n\r\n"
        "[Right Camera Model]\r\nModel = Pinhole\r\n\r\n"
        "[Right Focal Length]\r\nFx = 398.00000\r\nFy = 399.00000\r\n\r\n"
        "[Right Principal Point]\r\nPx = 319.53000\r\nPy = 238.00000\r\n\r\n"
        "[Right Skew]\r\nSkew = 0.00000\r\n\r\n"
        "[Stereo Extrinsics]\r\n\r\n"
        "[Rotation Vector]\r\nR0 = 0.00000\r\nR1 = 0.00000\r\nR2 = 0.50000\r\n\r\n"
        "[Translation Vector]\r\nT0 = -120.00000\r\nT1 = 0.00000\r\nT2 = 1.50000\r\n\r\n"
        "[Image Size]\r\nWidth = 640\r\nHeight = 480\r\n";
    EXPECT_EQ(readAll(file), expected);
}

TEST_F(StereoIniTest, SavesTheDefaultVersionBeforeAnyLoad)
{
    // The version is shared state, so the default can be seen only if no earlier test loaded
    // another one. The order of the tests then decides whether this one runs or is skipped.
    if (zuvoStereoCamera::getIniVersion() != "4.0.0.0")
        GTEST_SKIP() << "an earlier test of this process loaded an ini file";
    const std::string file = path("default.ini");
    ASSERT_TRUE(zuvoStereoCamera().saveIniFile(file));
    // The two lines have 10 and 19 characters with their line ends, 29 in all.
    EXPECT_EQ(readAll(file).substr(0, 29), "[Header]\r\nVersion = 4.0.0.0\r\n");
}

TEST_F(StereoIniTest, FailedSavesKeepTheOldFile)
{
    zuvoStereoCamera camera;
    forgetRecentLines();
    EXPECT_FALSE(camera.saveIniFile(path("no/such/folder/stereo.ini")));
    EXPECT_EQ(lastMessage(), "zuvoStereoCamera::saveIniFile: Error while saving stereo camera!");

    const std::string file = writeFile("stereo.ini", "old");
    // Needed again because the second failure logs the same text as the first.
    forgetRecentLines();
    bool saved = true;
    {
        const SmallFileLimit limit(64);
        // If the limit did not apply, the save would go through and overwrite the old file.
        ASSERT_TRUE(limit.isActive());
        saved = camera.saveIniFile(file);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(lastMessage(), "zuvoStereoCamera::saveIniFile: Error while saving stereo camera!");
    EXPECT_EQ(readAll(file), "old");
    // The folder must list this one file, so no partial file may remain under another name.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"stereo.ini"});
}

TEST(ZuvoStereoCamera, ScaleAndDisparityUseTheLeftCamera)
{
    // The two cameras differ in focal length and principal point, so each result below can come
    // from only one of them.
    const zuvoFThetaRadial2CodCamera left(640, 480, 400, 402, 0, 320, 240, -0.1, 0.01, 318, 236);
    const zuvoFThetaRadial2CodCamera right(640, 480, 410, 412, 0, 330, 250, -0.1, 0.01, 318, 236);
    zuvoPosition relative;
    relative.getTranslation() = zuvoTranslation(-0.12, 0, 0);
    zuvoStereoCamera camera(left, right, relative);
    // The right camera sits at the origin, so the left one carries the whole baseline.
    EXPECT_EQ(camera.getCalibration(0).getPosition().getTranslation().x, -0.12);
    EXPECT_EQ(camera.getCalibration(1).getPosition().getTranslation().x, 0);

    // The pixel lies 100 to the right of the left camera's principal point and 50 above it. Times
    // 0.005 this gives 0.5 and -0.25, and fx = 400 gives the depth 2.0. Distortion plays no part
    // in the result, so the pixel counts as already corrected.
    const double pixel[2] = {420, 190};
    double point[3];
    camera.disparityToPointLeft(pixel, 24, point);
    // s = 0.12 / 24 = 0.005.
    EXPECT_DOUBLE_EQ(point[0], 0.5);
    EXPECT_DOUBLE_EQ(point[1], -0.25);
    EXPECT_DOUBLE_EQ(point[2], 2.0);
    camera.disparityToPointRight(pixel, 24, point);
    // The same steps with the right camera's values: (420 - 330) * 0.005 = 0.45 and 410 * 0.005 =
    // 2.05.
    EXPECT_DOUBLE_EQ(point[0], 0.45);
    EXPECT_DOUBLE_EQ(point[2], 2.05);

    zuvoStereoCamera copy(camera);
    // The copy must own its cameras; with shared ones, scaling the copy would also change the
    // original, whose width is checked after the loop.
    EXPECT_NE(copy.getCamera(0), camera.getCamera(0));
    copy.scale(0.5);
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        const zuvoCamera& scaled = *copy.getCamera(side);
        const zuvoCamera& original = *camera.getCamera(side);
        EXPECT_EQ(scaled.getPixelCountX(), 320u);
        EXPECT_EQ(scaled.getPixelCountY(), 240u);
        // Halving is exact in binary floating point, so these comparisons need no tolerance.
        EXPECT_EQ(scaled.getFx(), original.getFx() / 2);
        EXPECT_EQ(scaled.getFy(), original.getFy() / 2);
        EXPECT_EQ(scaled.getCx(), original.getCx() / 2);
        EXPECT_EQ(scaled.getCy(), original.getCy() / 2);
    }
    EXPECT_EQ(camera.getWidth(), 640);
    // Scales the size already halved, 320 by 240, and not the first one: 0.3 * 320 = 96 and 0.3 *
    // 240 = 72.
    copy.scale(0.3);
    EXPECT_EQ(copy.getWidth(), 96);
    EXPECT_EQ(copy.getHeight(), 72);
}

TEST(ZuvoStereoCamera, RelativePoseOfTwoRecordsMapsLeftToRight)
{
    // The two poses differ slightly in position and in all angles, so a relative pose built in the
    // wrong direction or order would not map the point correctly.
    zuvoPosition leftPose, rightPose;
    leftPose.setPose(0.1, 0.2, -1, zuvoEulerOrder("XYZ"), 0.3, -0.1, 0.2);
    rightPose.setPose(-0.02, 0.21, -1.01, zuvoEulerOrder("XYZ"), 0.28, -0.12, 0.25);
    const zuvoCamera camera(640, 480, 400, 400, 0, 320, 240);
    const zuvoStereoCamera stereo(zuvoCalibration(camera, leftPose), zuvoCalibration(camera, rightPose));
    const zuvoPosition& relative = stereo.getRelativePosition();
    const double world[3] = {0.4, -0.3, 2.5};
    double inLeft[3], inRight[3], turned[3], mapped[3];
    leftPose.worldToCamera(world, inLeft);
    rightPose.worldToCamera(world, inRight);
    // Rotation comes first and translation second: p_right = R p_left + T. The other order would
    // give a different point.
    relative.getRotation().rotate(inLeft, turned);
    relative.getTranslation().addTo(turned, mapped);
    // The relative pose is computed in double precision from the two records, so the bound is far
    // tighter than the 2e-6 used for poses derived from a loaded file.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(mapped[i], inRight[i], 1e-12);
}

} // namespace
