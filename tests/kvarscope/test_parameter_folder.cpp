// The parameter sub-folder beside a video: the last name in case-blind
// order that ends with the suffix, and only when it can be entered.

#include "kvarscope/parameterFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Builds folders on disk for the search. A test that does not count caseIndex up works in the
// folder named 0.
class ParameterFolder : public ::testing::Test
{
protected:
    // Each case gets its own video folder inside the temporary one.
    QString base() const { return dir.filePath(QString::number(caseIndex)); }
    // The video itself is never created; the search needs only its path to know which folder to
    // look in.
    QString video() const { return base() + QStringLiteral("/clip.avi"); }
    // A failed ASSERT leaves only this helper, not the test that called it.
    void makeFolder(const QString& i_name) { ASSERT_TRUE(QDir().mkpath(base() + QLatin1Char('/') + i_name)); }
    void makeFile(const QString& i_name)
    {
        QFile file(base() + QLatin1Char('/') + i_name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir dir;
    int caseIndex = 0;
};

struct FolderCase
{
    const char* what;
    std::vector<const char*> folders;
    std::vector<const char*> files;
    const char* expected; // nullptr: none found
};

TEST_F(ParameterFolder, TheLastMatchInCaseBlindOrderWins)
{
    // Ignoring case, a sorts before B, so B_params is last; by character code a_params would be.
    // Only the order ignores case: a_PARAMS does not end with the suffix. The file z_params sorts
    // last and ends the search, with no fall back to a_params.
    const FolderCase cases[] = {
        {"one folder", {"a_params"}, {}, "a_params"},
        {"later of two in case-blind order", {"B_params", "a_params"}, {}, "B_params"},
        {"lower case sorts with upper case", {"Z_params", "b_params"}, {}, "Z_params"},
        {"suffix only when case is ignored", {"a_PARAMS"}, {}, nullptr},
        {"suffix must end the name", {"params_old"}, {}, nullptr},
        {"a file as the last match stops the search", {"a_params"}, {"z_params"}, nullptr},
        {"no entries", {}, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before the first use of base(), which depends on it. Otherwise entries of the
        // previous case would take part in the search.
        ++caseIndex;
        ASSERT_TRUE(QDir().mkpath(base()));
        for (const char* name : c.folders)
            makeFolder(QString::fromLatin1(name));
        for (const char* name : c.files)
            makeFile(QString::fromLatin1(name));
        // A recognisable start value, to show that a failed search leaves the output argument
        // alone.
        QDir found(QStringLiteral("/unchanged"));
        const bool ok = kvarscope::findParameterFolder(video(), QStringLiteral("params"), found);
        if (c.expected) {
            ASSERT_TRUE(ok);
            EXPECT_EQ(found.absolutePath(), QDir(base()).absoluteFilePath(QString::fromLatin1(c.expected)));
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(found.path(), QStringLiteral("/unchanged"));
        }
    }
}

TEST_F(ParameterFolder, AFolderThatCannotBeEnteredIsNotTaken)
{
    // Permission bits do not stop root, so the search would succeed and the expectation below
    // could not hold.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root enters every folder";
    makeFolder(QStringLiteral("x_params"));
    const QByteArray path = QFile::encodeName(base() + QStringLiteral("/x_params"));
    // Mode 0600 lacks the execute bit needed to enter a folder, though its parent still lists it.
    // The mode is put back at the end so that the temporary folder can be cleaned up.
    ASSERT_EQ(::chmod(path.constData(), 0600), 0);
    QDir found;
    // Must not be an ASSERT, which would leave the test before the mode is restored.
    EXPECT_FALSE(kvarscope::findParameterFolder(video(), QStringLiteral("params"), found));
    ::chmod(path.constData(), 0700);
}

TEST_F(ParameterFolder, ARelativeVideoNameIsTakenFromTheWorkingFolderWhichStaysPut)
{
    makeFolder(QStringLiteral("rec_params"));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(base()));
    QDir found;
    const bool ok = kvarscope::findParameterFolder(QStringLiteral("clip.avi"), QStringLiteral("params"), found);
    // The working folder is reported with symbolic links resolved, hence the canonical path on the
    // other side.
    EXPECT_EQ(QDir::currentPath(), QDir(base()).canonicalPath());
    // Restored before the next ASSERT can leave the test. Later tests would otherwise run inside a
    // folder that is about to be deleted.
    QDir::setCurrent(before);
    ASSERT_TRUE(ok);
    // An absolute result stays valid after the working folder has changed back.
    EXPECT_TRUE(found.isAbsolute());
    EXPECT_EQ(found.dirName(), QStringLiteral("rec_params"));
}

} // namespace
