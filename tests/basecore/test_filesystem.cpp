// File-system paths: the pieces of a path, access tests, the per-user
// folders and the look-up along the runtime folders.

#include "basecore/cFileSystem.h"

#include "regTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using regtest::RegFixture;

// Checks cFileSystem both on plain path strings and on real files and folders in temporary places.
// The string tests compare names, extensions and folders taken from a path, including empty and
// relative ones. The user-folder fixture points the environment at a temporary home before a test
// and restores it afterwards, so created folders land there. The runtime tests set up folders in a
// known order, then check which match getRuntimeFilename() returns and what it writes into the
// optional note.
struct PieceCase
{
    const char* name;
    QString path;
    QString fileWith;
    QString fileWithout;
    QString extension;
};

TEST(FileSystemPieces, FileNameAndExtension)
{
    // Only the last dot of the file name counts, so "clip.tar.gz" splits into "clip.tar" and
    // ".gz", and dots in folder names are ignored. The extension includes its dot, but a dot with
    // nothing after it gives no extension and is still cut from the name. A backslash separates
    // folders here too.
    const PieceCase cases[] = {
        {"twoExtensions", QStringLiteral("/data/clip.tar.gz"), QStringLiteral("clip.tar.gz"), QStringLiteral("clip.tar"),
         QStringLiteral(".gz")},
        {"dotsOnlyInFolders", QStringLiteral("/a.b/c.d/readme"), QStringLiteral("readme"), QStringLiteral("readme"),
         QString()},
        {"trailingDot", QStringLiteral("x/name."), QStringLiteral("name."), QStringLiteral("name"), QString()},
        {"backslashes", QStringLiteral("C:\\data\\img.png"), QStringLiteral("img.png"), QStringLiteral("img"),
         QStringLiteral(".png")},
        {"empty", QString(), QString(), QString(), QString()},
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cFileSystem::extractFileName(c.path, true), c.fileWith);
        EXPECT_EQ(cFileSystem::extractFileName(c.path, false), c.fileWithout);
        EXPECT_EQ(cFileSystem::extractExtension(c.path), c.extension);
    }
}

TEST(FileSystemPieces, ChangeExtKeepsRelativeFormsAsWritten)
{
    EXPECT_EQ(cFileSystem::changeExt(QStringLiteral("photo.jpg"), QStringLiteral("png")), QStringLiteral("photo.png"));
    EXPECT_EQ(cFileSystem::changeExt(QStringLiteral("a/b/photo.jpg"), QStringLiteral("png")),
              QStringLiteral("a/b/photo.png"));
    // With no extension to replace, the new one is appended. It is passed without a dot, which
    // changeExt() adds.
    EXPECT_EQ(cFileSystem::changeExt(QStringLiteral("/x/y/photo"), QStringLiteral("png")),
              QStringLiteral("/x/y/photo.png"));
    // An empty path is not refused: the result is a slash, an empty base name and the new
    // extension.
    EXPECT_EQ(cFileSystem::changeExt(QString(), QStringLiteral("png")), QStringLiteral("/.png"));
    EXPECT_EQ(cFileSystem::changeExt(QStringLiteral("/photo.jpg"), QStringLiteral("png")), QStringLiteral("/photo.png"));
}

TEST(FileSystemPieces, DirNameAndAbsolutePath)
{
    // The folder part ends with a slash, so a file name can be appended directly. An empty path
    // gives an empty string, not the root.
    EXPECT_EQ(cFileSystem::extractDirName(QStringLiteral("/file.txt")), QStringLiteral("/"));
    EXPECT_EQ(cFileSystem::extractDirName(QStringLiteral("/a/b/file.txt")), QStringLiteral("/a/b/"));
    EXPECT_EQ(cFileSystem::extractDirName(QString()), QString());
    // "." and ".." are resolved and the trailing slash survives: "b/.." cancels out, leaving
    // "/a/c/".
    EXPECT_EQ(cFileSystem::getAbsolutePath(QStringLiteral("/a/./b/../c/")), QStringLiteral("/a/c/"));
    EXPECT_EQ(cFileSystem::getAbsolutePath(QStringLiteral("/a/b")), QStringLiteral("/a/b"));
    // A relative path is completed from the current folder, so the expected value is computed at
    // run time.
    EXPECT_EQ(cFileSystem::getAbsolutePath(QStringLiteral("rel")), QDir::current().absoluteFilePath(QStringLiteral("rel")));
    EXPECT_TRUE(cFileSystem::isAbsolutePath(QStringLiteral("/x")));
    EXPECT_FALSE(cFileSystem::isAbsolutePath(QStringLiteral("x/y")));
    EXPECT_EQ(cFileSystem::extractDrive(QString()), QChar());
    // Linux paths have no drive letter.
    EXPECT_EQ(cFileSystem::extractDrive(QStringLiteral("/a/b")), QChar());
}

TEST(FileSystemAccess, ReadOnlyFileExistsButIsNotWritable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ro.txt"));
    QFile file(path);
    // Opening for writing creates the file. The permissions can be reduced only afterwards, or
    // this step would fail.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    // A superuser may write despite the permissions, which would make the two write checks below
    // fail for a reason unrelated to accessPath().
    if (QFileInfo(path).isWritable())
        GTEST_SKIP() << "running as a user that may write every file";
    EXPECT_TRUE(cFileSystem::accessPath(path, cFileSystem::eExists));
    EXPECT_TRUE(cFileSystem::accessPath(path, cFileSystem::eRead));
    EXPECT_FALSE(cFileSystem::accessPath(path, cFileSystem::eWrite));
    // Read and write together need both rights, so a file that is merely readable does not pass.
    EXPECT_FALSE(cFileSystem::accessPath(path, cFileSystem::eReadWrite));
    EXPECT_FALSE(cFileSystem::accessPath(dir.filePath(QStringLiteral("missing")), cFileSystem::eExists));
}

TEST(FileSystemAccess, MakeDirectoryCreatesParents)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(cFileSystem::makeDirectory(dir.filePath(QStringLiteral("a/b/c"))));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("a/b/c"))).isDir());
}

class FileSystemUserFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // The old values have to be read before they are overwritten, since TearDown() has no
        // other source for them.
        m_oldHome = qgetenv("HOME");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        // Qt looks in this folder for the user's own choice of document folder. Redirecting HOME
        // alone could still lead to the real one.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
    }
    void TearDown() override
    {
        qputenv("HOME", m_oldHome);
        // qgetenv() gives an empty array for a variable that was not set, so in that case it is
        // removed again instead of being left set to nothing.
        if (m_oldConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }
    QTemporaryDir m_home;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
};

TEST_F(FileSystemUserFolders, CreatesTheVersionFolderWithItsSubFolders)
{
    const QString graphs = cFileSystem::getUserGraphsPath();
    ASSERT_FALSE(graphs.isEmpty());
    EXPECT_TRUE(graphs.endsWith(QStringLiteral("/Orvellane/11.7/graphs/")));
    // The base already ends with a slash, which is why the sub-folder names are appended without
    // one.
    const QString base = cFileSystem::getUserDocumentsPath();
    for (const char* sub : {"plugins", "config", "graphs"})
        EXPECT_TRUE(QFileInfo(base + QLatin1String(sub)).isDir()) << sub;
    EXPECT_EQ(cFileSystem::getUserConfigPath(), base + QStringLiteral("config/"));
    EXPECT_EQ(cFileSystem::getUserPluginsPath(), base + QStringLiteral("plugins/"));
}

TEST_F(FileSystemUserFolders, EmptyWhenTheProductFolderCannotBeCreated)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder does not exist yet in the fresh temporary home, and without it the
    // blocking file could not be opened.
    QDir().mkpath(documents);
    // A file where the product folder belongs blocks its creation.
    QFile blocker(documents + QStringLiteral("/Orvellane"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The result is an empty string and not a path that does not exist, so callers can test for
    // failure with isEmpty().
    EXPECT_EQ(cFileSystem::getUserGraphsPath(), QString());
    EXPECT_EQ(cFileSystem::getUserDocumentsPath(), QString());
}

class RuntimeFilename : public RegFixture
{
};

TEST_F(RuntimeFilename, FirstFolderWinsAndSeveralMatchesAreNoted)
{
    // r1 is first in order but has no such file, so the search has to go on to r2. The copy in r3
    // then makes it a multiple match.
    runtimeFolder(QStringLiteral("r1"));
    const QString r2 = runtimeFolder(QStringLiteral("r2"));
    runtimeFolder(QStringLiteral("r3"));
    const QString second = write(QStringLiteral("r2/config/x.cfg"), "{}");
    write(QStringLiteral("r3/config/x.cfg"), "{}");

    QString note;
    EXPECT_EQ(cFileSystem::getRuntimeFilename(QStringLiteral("x.cfg"), QStringLiteral("config"), &note), second);
    // The note names the file that was chosen, the one in r2, and not the further match in r3.
    EXPECT_EQ(note, QStringLiteral("Multiple files found: ") + r2 + QStringLiteral("/config/x.cfg"));
}

TEST_F(RuntimeFilename, SingleMatchLeavesTheNoteAlone)
{
    runtimeFolder(QStringLiteral("r1"));
    const QString file = write(QStringLiteral("r1/config/y.cfg"), "{}");
    // Starts with text so that an unwanted write or clearing would show; a single match gives
    // nothing to report.
    QString note = QStringLiteral("untouched");
    EXPECT_EQ(cFileSystem::getRuntimeFilename(QStringLiteral("y.cfg"), QStringLiteral("config"), &note), file);
    EXPECT_EQ(note, QStringLiteral("untouched"));
}

TEST_F(RuntimeFilename, MissingFileIsNotedByItsName)
{
    runtimeFolder(QStringLiteral("r1"));
    QString note;
    EXPECT_EQ(cFileSystem::getRuntimeFilename(QStringLiteral("x.cfg"), QStringLiteral("config"), &note), QString());
    EXPECT_EQ(note, QStringLiteral("Could not open: x.cfg"));
    // The note may be left out, and the failure then shows only in the empty result.
    EXPECT_EQ(cFileSystem::getRuntimeFilename(QStringLiteral("x.cfg"), QStringLiteral("config")), QString());
}

TEST_F(RuntimeFilename, AbsoluteAndEmptyNames)
{
    const QString r1 = runtimeFolder(QStringLiteral("r1"));
    write(QStringLiteral("r1/config/z.cfg"), "{}");
    runtimeFolder(QStringLiteral("r2/config"));

    // An existing absolute name is handed back exactly as passed.
    const QString asWritten = r1 + QStringLiteral("/config/../config/z.cfg");
    // The ".." is still there, so the name is neither normalised nor replaced by the equal path in
    // r1.
    EXPECT_EQ(cFileSystem::getRuntimeFilename(asWritten, QStringLiteral("config")), asWritten);

    QString note = QStringLiteral("untouched");
    // With name and sub-folder both empty the result is empty, and this is not noted as a missing
    // file.
    EXPECT_EQ(cFileSystem::getRuntimeFilename(QString(), QString(), &note), QString());
    EXPECT_EQ(note, QStringLiteral("untouched"));

    // An empty name finds the first runtime folder's sub-folder.
    EXPECT_EQ(cFileSystem::getRuntimeFilename(QString(), QStringLiteral("config")), r1 + QStringLiteral("/config"));
}

TEST_F(RuntimeFilename, LibrariesPathFindsNothingForAMissingFolder)
{
    EXPECT_EQ(cFileSystem::getLibrariesPath(QStringLiteral("no-such-folder-here")), QString());
}

} // namespace
