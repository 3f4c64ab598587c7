// The .cal writer: the exact bytes of nested blocks and entries, and that a
// file whose writes fail never replaces the old one.

#include "kvarscope/camera/zuvoCalFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include <sys/resource.h>

namespace {

// Writes .cal files into a temporary folder and compares them byte for byte, reading in binary so
// that CR LF line ends stay visible. The first test covers the layout of a file that closes well.
// The second makes opening or writing fail, or drops the writer before close, and checks that the
// folder holds the old file and no leftovers. Success is known once close has returned, because
// the single writes are not checked.
std::string readAll(const std::string& fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ZuvoCalFile, BlocksAndEntriesAreIndentedWithCrLf)
{
    QTemporaryDir dir;
    const std::string fileName = dir.filePath("stereo.cal").toStdString();
    // The 5 is the number of decimals: -1.234567 becomes -1.23457 and 0.0 becomes 0.00000.
    zuvoCalFile file(5);
    ASSERT_TRUE(file.open(fileName));
    file.beginBlock("camera", "left camera");
    file.writeDouble("fx", 0.0, "scale factor x in [pixel]");
    file.writeDouble("rx", 180.0, "");
    file.writeDouble("ry", -1.234567, "");
    // A block without a name gets its brace but no "name =" line, and an empty comment leaves out
    // the slashes too. Each nesting level indents by two spaces.
    file.beginBlock("", "");
    file.writeUnsigned("px", 640u, "pixel number in x direction");
    file.writeInt("n", -3, "");
    file.writeEntry("name", "\"x\"", "");
    file.endBlock();
    file.endBlock();
    file.newLine();
    file.beginBlock("", "only a comment");
    file.endBlock();
    ASSERT_TRUE(file.close());
    EXPECT_EQ(readAll(fileName), "// left camera\r\n"
                                 "camera = \r\n"
                                 "{\r\n"
                                 "  fx = 0.00000; // scale factor x in [pixel]\r\n"
                                 "  rx = 180.00000;\r\n"
                                 "  ry = -1.23457;\r\n"
                                 "  {\r\n"
                                 "    px = 640; // pixel number in x direction\r\n"
                                 "    n = -3;\r\n"
                                 "    name = \"x\";\r\n"
                                 "  }\r\n"
                                 "}\r\n"
                                 "\r\n"
                                 "// only a comment\r\n"
                                 "{\r\n"
                                 "}\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"stereo.cal"});
}

TEST(ZuvoCalFile, FailedOpensAndWritesLeaveTheTargetAlone)
{
    QTemporaryDir dir;
    zuvoCalFile file(5);
    // With no such folder the open fails, and a close after a failed open reports failure as well.
    EXPECT_FALSE(file.open(dir.filePath("missing/stereo.cal").toStdString()));
    EXPECT_FALSE(file.close());

    const std::string fileName = dir.filePath("stereo.cal").toStdString();
    std::ofstream(fileName) << "old";
    // A file size limit makes the writes fail as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // Just the soft limit is lowered, so the process may raise it again afterwards. With SIGXFSZ
    // ignored, a write past the limit returns an error instead of ending the process.
    rlimit kept{};
    getrlimit(RLIMIT_FSIZE, &kept);
    rlimit small = kept;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ASSERT_TRUE(file.open(fileName));
    file.beginBlock("camera", "");
    // Each line takes over 50 bytes, so 100 of them go far past the 64 allowed, even if the writer
    // buffers.
    for (int i = 0; i < 100; ++i)
        file.writeDouble("value", i, "a comment that fills the file");
    file.endBlock();
    const bool closed = file.close();
    // Limit and signal are restored before the checks, so a failed expectation cannot leave them
    // in force for later tests.
    setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(closed);
    EXPECT_EQ(readAll(fileName), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"stereo.cal"});

    // A file dropped without close leaves nothing behind.
    {
        // The inner scope runs the destructor without a close, which must remove the unfinished
        // file.
        zuvoCalFile dropped(5);
        ASSERT_TRUE(dropped.open(dir.filePath("dropped.cal").toStdString()));
        dropped.writeEntry("a", "b", "");
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"stereo.cal"});
}

} // namespace
