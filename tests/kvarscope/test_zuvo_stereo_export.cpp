// The stereo camera's export files: the exact bytes of the .cal text, the
// 20-byte fixed-point file and the XML parameter file, and that a failed
// write never replaces an old file.

#include "kvarscope/camera/zuvoFThetaRadial2CodCamera.h"
#include "kvarscope/camera/zuvoLog.h"
#include "kvarscope/camera/zuvoStereoCamera.h"

#include "germanLocale.h"
#include "smallFileLimit.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <locale>
#include <sstream>

namespace {

// Opens the file in binary mode so that CR LF pairs and zero bytes arrive as they are on disk. A
// file that cannot be opened gives an empty string and no error, so a check that two files are
// equal also needs a check that they are not empty.
std::string readAll(const std::string& i_fileName)
{
    std::ifstream file(i_fileName, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Splits at CR LF only, so a lone LF stays inside its line. Text after the last CR LF is marked:
// "a\r\nb" gives "a" and "b<no CR LF>", and a file whose last line lacks its ending fails the
// comparison. A final CR LF adds no empty line.
std::vector<std::string> linesOf(const std::string& i_text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < i_text.size()) {
        const size_t end = i_text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(i_text.substr(start) + "<no CR LF>");
            break;
        }
        lines.push_back(i_text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// fx 400.125 and cx 319.53 on the right, a baseline of 120 mm along -x.
zuvoStereoCamera sensorPair()
{
    // The arguments after the image size are fx, fy, skew, cx, cy, k0, k1 and the centre of
    // distortion in x and y. The values differ from the right camera's, so an export that takes a
    // number from the wrong side shows up.
    const zuvoFThetaRadial2CodCamera left(640, 480, 401, 402, 0.5, 322.5, 241.25, -0.12, 0.015, 318, 236.5);
    // A plain zuvoCamera has no distortion, so its block in the .cal text is named "Pinhole" and
    // ends after yc.
    const zuvoCamera right(640, 480, 400.125, 401.5, 0, 319.53, 238.04);
    zuvoPosition relative;
    const double om[3] = {0.1, 0, 0};
    relative.getRotation().setRotationVector(om);
    // Translations are in metres here, while the files carry millimetres: -0.12 becomes -120.00000
    // in the .cal text.
    relative.getTranslation() = zuvoTranslation(-0.12, 0.001, 0.002);
    return zuvoStereoCamera(left, right, relative);
}

class StereoExportTest : public ::testing::Test
{
protected:
    std::string path(const char* i_name) const { return m_dir.filePath(i_name).toStdString(); }
    // The test framework builds a new fixture for each test, so each one starts with an empty
    // folder, which is deleted with the fixture.
    QTemporaryDir m_dir;
};

TEST_F(StereoExportTest, FixedPointFileHoldsFiveLittleEndianWords)
{
    // The base word is the length of the x translation in millimetres times 256, without its sign:
    // 0.12 m is 120 mm, and 120 * 256 = 30720. The last row gives 0.0019532 * 256 = 0.50002, which
    // rounds up to 1.
    const struct {
        const char* name;
        double tx;
        std::int32_t base;
    } rows[] = {
        {"baseline along -x", -0.12, 30720},
        {"baseline along +x", 0.12, 30720},
        {"just over half a unit", 0.0000019532, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        zuvoStereoCamera camera = sensorPair();
        // Only x of the relative translation changes from row to row, so the other four words must
        // come out the same each time.
        camera.getRelativePosition().getTranslation().x = row.tx;
        const std::string file = path("stereo.bin");
        ASSERT_TRUE(camera.saveBinFile(file));
        const std::string bytes = readAll(file);
        // The size has to stop the test when it is wrong, because the loop below indexes bytes 0
        // to 19.
        ASSERT_EQ(bytes.size(), 20u);
        std::int32_t words[5];
        for (int i = 0; i < 5; ++i) {
            // Puts a word together from its highest byte down, whatever the byte order of the
            // machine. 30720 is 0x7800 and lies in the file as 00 78 00 00. The cast to an
            // unsigned byte keeps a char of 0x80 or more from spreading its sign bit over the
            // word.
            std::uint32_t bits = 0;
            for (int k = 3; k >= 0; --k)
                bits = (bits << 8) | std::uint8_t(bytes[size_t(4 * i + k)]);
            words[i] = std::int32_t(bits);
        }
        EXPECT_EQ(words[0], 0);
        EXPECT_EQ(words[1], row.base);
        // The right camera's focal length counts: 400.125 * 256 = 102432. The left one, 401, would
        // give 102656.
        EXPECT_EQ(words[2], 102432);
        // 319.53 * 16 = 5112.48, which rounds down, while the next word covers rounding up.
        EXPECT_EQ(words[3], 5112);
        EXPECT_EQ(words[4], 3809); // 238.04 * 16 = 3808.64
    }
    int base, focal, x, y;
    zuvoStereoCamera negative = sensorPair();
    negative.getCamera(1)->cx() = -0.03125; // -0.5 rounds away from zero
    // Reads the four numbers without writing a file. With cx at -0.03125 the product with 16 is
    // exactly -0.5, a tie that rounding to even would turn into 0.
    negative.getFixedPointParameters(base, focal, x, y);
    EXPECT_EQ(x, -1);
}

TEST_F(StereoExportTest, XmlFileHasSevenLines)
{
    const std::string file = path("stereo.xml");
    ASSERT_TRUE(sensorPair().saveXmlFile(file));
    // The second entry is one long line made of adjacent literals. The four values are the same as
    // words 1 to 4 of the fixed-point file; its leading zero word has no counterpart here.
    const std::vector<std::string> expected = {
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
        "<parameter_root xmlns=\"http://kvarscope.invalid/xml/Wuxal_ParamCtrl_d\" "
        "xmlns:ns0=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "ns0:schemaLocation=\"http://kvarscope.invalid/xml/Wuxal_ParamCtrl_d "
        "../../SchemaGeneration/Wuxal_ParamCtrl_d/Wuxal_ParamCtrl_d.xsd\" name=\"Intern_Relative_Calib\" "
        "value_version_major=\"1\" value_version_minor=\"0\" value_version_patch=\"0\">",
        "  <sint32 name=\"mmBaseDistanceX\" value=\"30720\"/>",
        "  <sint32 name=\"pxFocalLength\" value=\"102432\"/>",
        "  <sint32 name=\"pxRightPrincipalPointX\" value=\"5112\"/>",
        "  <sint32 name=\"pxRightPrincipalPointY\" value=\"3809\"/>",
        "</parameter_root>",
    };
    EXPECT_EQ(linesOf(readAll(file)), expected);
}

TEST_F(StereoExportTest, CalFileListsBothCamerasAndPoses)
{
    const std::string file = path("stereo.cal");
    ASSERT_TRUE(sensorPair().saveCalFile(file));
    const std::vector<std::string> lines = linesOf(readAll(file));
    // The three "<left>" marks stand where a computed angle is compared as a number; all other
    // lines must match byte for byte. The degree sign is the single byte 0xB0, not its two-byte
    // UTF-8 form. The left translation is the relative one in millimetres with y and z negated,
    // because the right camera's pose is a half turn about x.
    const std::vector<std::string> expected = {
        "{",
        "  CameraIDLeft = \"CamLeft\"; // name of left camera",
        "  CameraIDRight = \"CamRight\"; // name of right camera",
        "",
        "  InternalLeft = ",
        "  {",
        "    Distortion = \"FThetaRadial2Cod\"; // camera type",
        "    px = 640; // pixel number in x direction",
        "    py = 480; // pixel number in y direction",
        "    fx = 401.00000; // scale factor x in [pixel]",
        "    fy = 402.00000; // scale factor y in [pixel]",
        "    sk = 0.50000; // skew factor",
        "    xc = 322.50000; // principle point x",
        "    yc = 241.25000; // principle point y",
        "    xd = 318.00000; // center of distortion x",
        "    yd = 236.50000; // center of distortion y",
        "    k0 = -0.12000; // kappa 0",
        "    k1 = 0.01500; // kappa 1",
        "  }",
        "",
        "  InternalRight = ",
        "  {",
        "    Distortion = \"Pinhole\"; // camera type",
        "    px = 640; // pixel number in x direction",
        "    py = 480; // pixel number in y direction",
        "    fx = 400.12500; // scale factor x in [pixel]",
        "    fy = 401.50000; // scale factor y in [pixel]",
        "    sk = 0.00000; // skew factor",
        "    xc = 319.53000; // principle point x",
        "    yc = 238.04000; // principle point y",
        "  }",
        "",
        "  ExternalLeft = ",
        "  {",
        "    Translation = ",
        "    {",
        "      x = -120.00000;",
        "      y = -1.00000;",
        "      z = -2.00000;",
        "    }",
        "",
        "    // rotation of camera to pattern coordinate system in [\xb0]",
        "    Rotation = ",
        "    {",
        "      Parametrization = \"XYZ\"; // euler parameterization",
        "      angle0 = <left>",
        "      angle1 = <left>",
        "      angle2 = <left>",
        "    }",
        "  }",
        "",
        "  ExternalRight = ",
        "  {",
        "    Translation = ",
        "    {",
        "      x = 0.00000;",
        "      y = 0.00000;",
        "      z = 0.00000;",
        "    }",
        "",
        "    // rotation of camera to pattern coordinate system in [\xb0]",
        "    Rotation = ",
        "    {",
        "      Parametrization = \"XYZ\"; // euler parameterization",
        "      angle0 = 180.00000;",
        "      angle1 = 0.00000;",
        "      angle2 = 0.00000;",
        "    }",
        "  }",
        "}",
    };
    // Must stop the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(lines.size(), expected.size());
    // The left pose is R' diag(1, -1, -1) = Rx(pi - 0.1) with R = Rx(0.1),
    // which "XYZ" writes as the angle -(pi - 0.1): -174.27042 degrees, to
    // single precision.
    const double leftAngles[3] = {-(180 - 0.1 * 57.29577951308232), 0, 0};
    // Counts the marks met so far and so picks the matching entry of leftAngles.
    int angle = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        if (expected[i].find("<left>") == std::string::npos) {
            EXPECT_EQ(lines[i], expected[i]);
            continue;
        }
        const std::string prefix = expected[i].substr(0, expected[i].find("<left>"));
        // Checking the prefix first guarantees that the line is long enough for the back() and
        // substr() calls that follow.
        ASSERT_EQ(lines[i].substr(0, prefix.size()), prefix);
        ASSERT_EQ(lines[i].back(), ';');
        const double value = std::stod(lines[i].substr(prefix.size()));
        // Comparing numbers allows for single precision and also accepts "-0.00000" where a text
        // comparison with "0.00000" would fail.
        EXPECT_NEAR(value, leftAngles[angle], 1e-4) << lines[i];
        ++angle;
    }
}

TEST_F(StereoExportTest, FailedWritesReportFalseAndKeepTheOldFile)
{
    const zuvoStereoCamera camera = sensorPair();
    // The parent folders do not exist, so the files cannot be created at all. The second half of
    // the test covers the other case, where writing starts and then runs out of room.
    const std::string missing = path("no/such/folder/stereo");
    EXPECT_FALSE(camera.saveCalFile(missing + ".cal"));
    EXPECT_FALSE(camera.saveBinFile(missing + ".bin"));
    // Entry 0 is the newest log line. The message starts after the " - " that ends the line's
    // prefix, and the search begins at index 10 to pass over the start of that prefix.
    EXPECT_EQ(zuvoLog::entry(0).substr(zuvoLog::entry(0).find(" - ", 10) + 3),
              "zuvoStereoCamera::saveBinFile: Error while saving stereo camera!");
    EXPECT_FALSE(camera.saveXmlFile(missing + ".xml"));
    EXPECT_EQ(zuvoLog::entry(0).substr(zuvoLog::entry(0).find(" - ", 10) + 3),
              "zuvoStereoCamera::saveXmlFile: Error while saving stereo camera!");

    for (const char* name : {"stereo.cal", "stereo.bin", "stereo.xml"})
        std::ofstream(path(name), std::ios::binary) << "old";
    // Starting from true means that only a save which really returned false can pass the checks.
    // They run after the block, when the limit's scope has ended.
    bool cal = true, bin = true, xml = true;
    {
        // Fewer bytes than any of the three files needs.
        const SmallFileLimit limit(16);
        // Without an active limit the saves would succeed, and the test would say nothing about
        // interrupted writes.
        ASSERT_TRUE(limit.isActive());
        cal = camera.saveCalFile(path("stereo.cal"));
        bin = camera.saveBinFile(path("stereo.bin"));
        xml = camera.saveXmlFile(path("stereo.xml"));
    }
    EXPECT_FALSE(cal);
    EXPECT_FALSE(bin);
    EXPECT_FALSE(xml);
    for (const char* name : {"stereo.cal", "stereo.bin", "stereo.xml"})
        EXPECT_EQ(readAll(path(name)), "old") << name;
    // The three old files must be the only ones listed, so a half-written file left beside them
    // fails here.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(StereoExportTest, GermanLocaleWritesAndReadsTheSameBytes)
{
    const zuvoStereoCamera camera = sensorPair();
    const char* const kinds[] = {".ini", ".cal", ".xml", ".bin"};
    // Uses EXPECT so that a failed save lets the test run on. This matters for the second call,
    // which has to reach the lines that restore the locale.
    const auto saveAll = [&](const std::string& i_prefix) {
        EXPECT_TRUE(camera.saveIniFile(path((i_prefix + ".ini").c_str())));
        EXPECT_TRUE(camera.saveCalFile(path((i_prefix + ".cal").c_str())));
        EXPECT_TRUE(camera.saveXmlFile(path((i_prefix + ".xml").c_str())));
        EXPECT_TRUE(camera.saveBinFile(path((i_prefix + ".bin").c_str())));
    };
    // These files are written before the locale changes and serve as the reference for the "de"
    // set.
    saveAll("c");
    std::ofstream(path("comma.ini"), std::ios::binary)
        << "[Header]\r\nVersion = 4.0.0.0\r\n[Left Focal Length]\r\nFx = 500,5\r\nFy = 1.5\r\n"
           "[Image Size]\r\nWidth = 640\r\nHeight = 480\r\n";

    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const std::locale previousGlobal;
    ASSERT_TRUE(useGermanLocale(m_dir)) << "de_DE.UTF-8 can be neither found nor generated";
    // The C++ global locale is separate from the C one and is taken up by a stream when it is
    // built, so this must come before the probe and the saves.
    std::locale::global(std::locale(std::setlocale(LC_ALL, nullptr)));
    // Kept as a copy, because the checks run only after the old locale is back.
    const std::string decimalPoint = std::localeconv()->decimal_point;
    std::ostringstream probe;
    probe << 0.5;
    saveAll("de");
    zuvoStereoCamera comma;
    // The result is stored and asserted later: an ASSERT here would return with the German locale
    // still in force for the tests that follow.
    const bool loaded = comma.loadIniFile(path("comma.ini"));
    std::locale::global(previousGlobal);
    // Comes after the C++ locale is restored, because setting a named global C++ locale also sets
    // the C locale.
    std::setlocale(LC_ALL, previous.c_str());
    qunsetenv("LOCPATH");

    // The locale was in force: both C and C++ number texts had commas.
    EXPECT_EQ(decimalPoint, ",");
    EXPECT_EQ(probe.str(), "0,5");
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        const std::string c = readAll(path((std::string("c") + kind).c_str()));
        // Two files that could not be read would both give "" and compare equal, so the reference
        // must hold something.
        EXPECT_FALSE(c.empty());
        EXPECT_EQ(readAll(path((std::string("de") + kind).c_str())), c);
    }
    ASSERT_TRUE(loaded);
    // Reading stops at the comma of "500,5". A read that followed the German locale would give
    // 500.5 here and 1 for the "1.5" of Fy.
    EXPECT_EQ(comma.getCamera(0)->getFx(), 500);
    EXPECT_EQ(comma.getCamera(0)->getFy(), 1.5);
}

} // namespace
