// The deferred initialisation: a backup of an instance that is gone is
// offered and removed after the answer; the configured autostart opens its
// graph (the writer's nested companion too), names and plays it only when it
// opened; the installation page opens once and never over an autostart.
#include "urlCatcher.h"
#include "windowTestSupport.h"

#include "flowcore/cProject.h"
#include "flowcore/cStation.h"

#include "basecore/cMapObj.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

using windowtest::WindowFixture;

namespace {

// The graph is built in a local project that is gone on return, so only the file stays behind.
// False means the station could not be added or the file not written. With withParams false a
// companion .cfg appears beside the graph, which the nested autostart test reads.
bool writeGraph(const QString& file, const QString& name, bool withParams)
{
    cProject project(name);
    cStation* print = project.addStation(QStringLiteral("sink/print"), QStringLiteral("printer"));
    return print && project.writeGraph(file, withParams, false, withParams);
}

// A backup left by a process that no longer runs.
QString deadBackupName()
{
    const QFileInfo own(cProject::getAutosaveFilename());
    // Replaces everything after the last underscore: a name like save_123.cgraph becomes
    // save_99999999.cgraph in the same folder. Without an underscore lastIndexOf gives -1, left(0)
    // is empty, and the name is just 99999999.cgraph.
    const QString name = own.fileName();
    return own.absolutePath() + "/" + name.left(name.lastIndexOf('_') + 1) + "99999999.cgraph";
}

} // namespace

class WindowInit : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        // Runs after a failed test too, so a backup that init() did not consume cannot raise the
        // question in the next test.
        QFile::remove(deadBackupName());
        WindowFixture::TearDown();
    }
    // Both arguments are pasted into configuration text, so extra has to bring its own semicolons:
    // "play = true;" gives { graph = "..."; play = true; }. A failed parse ends only this helper;
    // the calling test goes on with the failure recorded.
    void setAutostart(const QString& graph, const QString& extra = QString())
    {
        cObj* node = cObj::createFromString("{ graph = \"" + graph + "\"; " + extra + " }");
        ASSERT_NE(node, nullptr);
        cReg::instance().setData(node, "autostart");
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
    orvtest::UrlCatcher m_pages{QStringLiteral("https")};
};

TEST_F(WindowInit, AcceptedBackupOpensInsteadOfTheAutostartAndIsRemoved)
{
    const QString backup = deadBackupName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(backup).absolutePath()));
    ASSERT_TRUE(writeGraph(backup, "rescued", true));
    ASSERT_TRUE(writeGraph(path("auto.cgraph"), "auto", true));
    // Name and play differ from what the backup gives, so an autostart that ran after the accepted
    // backup would show as a project called renamed or as a playing one.
    setAutostart(path("auto.cgraph"), "name = \"renamed\"; play = true;");

    QList<cPrompt::Question> questions;
    cPrompt::HandlerScope scope([&](const cPrompt::Question& q) {
        questions.append(q);
        return cPrompt::Yes;
    });
    window()->init();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0].title, QString());
    EXPECT_EQ(questions[0].text, "A backup file has been found. Do you want to load this file?");
    EXPECT_EQ(questions[0].buttons, cPrompt::Yes | cPrompt::No);
    cProject* project = cProjectManager::instance().getProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->getName(), "rescued");
    EXPECT_FALSE(project->isPlaying());
    EXPECT_FALSE(QFile::exists(backup));
}

TEST_F(WindowInit, DeclinedBackupIsRemovedAndTheAutostartRuns)
{
    const QString backup = deadBackupName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(backup).absolutePath()));
    ASSERT_TRUE(writeGraph(backup, "rescued", true));
    ASSERT_TRUE(writeGraph(path("auto.cgraph"), "auto", true));
    // With play false the name must still be applied while the project stays stopped.
    setAutostart(path("auto.cgraph"), "name = \"renamed\"; play = false;");
    cPrompt::HandlerScope scope([](const cPrompt::Question&) { return cPrompt::No; });
    window()->init();
    EXPECT_FALSE(QFile::exists(backup));
    EXPECT_EQ(cProjectManager::instance().getProject()->getName(), "renamed");
    EXPECT_FALSE(cProjectManager::instance().getProject()->isPlaying());
}

TEST_F(WindowInit, AFailedAutostartLeavesAnUnnamedStoppedProject)
{
    // No such file is written, so the open fails and the configured name must not land on the
    // project that is there instead.
    setAutostart(path("missing.cgraph"), "name = \"renamed\";");
    cPrompt::HandlerScope scope([](const cPrompt::Question&) { return cPrompt::No; });
    window()->init();
    cProject* project = cProjectManager::instance().getProject();
    ASSERT_NE(project, nullptr);
    EXPECT_NE(project->getName(), "renamed");
    EXPECT_FALSE(project->isPlaying());
    EXPECT_TRUE(m_pages.urls.isEmpty()) << "no installation page over a configured autostart";
}

TEST_F(WindowInit, TheWritersNestedCompanionAutostarts)
{
    ASSERT_TRUE(writeGraph(path("nested.cgraph"), "nested", false));
    cMapObj companion;
    ASSERT_TRUE(companion.readFile(path("nested.cfg")));
    cObj* autostart = companion.getSubObject("autostart");
    ASSERT_TRUE(autostart->isValid());
    // The path is given without its extension, yet the opened file must be nested.cgraph, so this
    // also covers the extension being added.
    autostart->getSubObject("nested")->getSubObject("graph")->setVariant(path("nested"));
    autostart->getSubObject("nested")->setSubObject(new cDataValObj<bool>(false, 0), "play", true);
    // The node belongs to the local companion and goes with it when the test ends; the clone gives
    // the registry a tree of its own.
    cReg::instance().setData(autostart->clone(), "autostart");
    cPrompt::HandlerScope scope([](const cPrompt::Question&) { return cPrompt::No; });
    window()->init();
    EXPECT_EQ(QFileInfo(cProjectManager::instance().getProject()->getFilename()).fileName(), "nested.cgraph");
}

TEST_F(WindowInit, InstallationPageOpensOnlyOnTheFirstStart)
{
    cReg::instance().setData(new cDataValObj<QString>("https://orvellane.example.org/installed", 0),
                             "globals/web/installSuccess");
    cPrompt::HandlerScope scope([](const cPrompt::Question&) { return cPrompt::No; });
    window()->init();
    ASSERT_EQ(m_pages.urls.size(), 1);
    EXPECT_EQ(m_pages.urls[0], QUrl("https://orvellane.example.org/installed"));
    EXPECT_TRUE(QSettings().value("InitApp/justOpened").toBool());
    // Dropping the window forces the next window() call to make a new one. The settings stay, so
    // the second init() finds justOpened set and the count has to remain 1.
    m_window.reset();
    window()->init();
    EXPECT_EQ(m_pages.urls.size(), 1);
}
