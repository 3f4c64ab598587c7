// The settings reset: Yes closes the window and, once the close has been
// accepted, keeps a restart of this executable with the same parameters and
// "--resetsettings" for main; No, or a close the user refuses, starts
// nothing. The user settings file opens with the desktop's application.
#include "urlCatcher.h"
#include "viewsetsTestSupport.h"

#include "window/cCommandLine.h"

#include "flowcore/cStation.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using viewsetstest::WindowFixture;

namespace {

// Compared with the whole question text, so a change of wording in the window has to be made here
// too.
const char* const kResetText =
    "Do you really want to reset settings to default? The application will be restarted automatically.";

} // namespace

class SettingsReset : public WindowFixture
{
protected:
    // The pending restart is state of the process, not of the window, so one left by an earlier
    // test would make the checks for "nothing pending" fail. An empty list clears it.
    void SetUp() override
    {
        WindowFixture::SetUp();
        orvellane::restartAfterExit(QStringList());
    }
    void TearDown() override
    {
        // Cleared again so that a restart kept by a test does not outlast it.
        orvellane::restartAfterExit(QStringList());
        WindowFixture::TearDown();
    }
};

// The first process argument is replaced by the path of the running executable, the others keep
// their order, and the flag goes last: four arguments in the first row become five. Working on a
// list keeps "a b" as one parameter without quoting.
TEST_F(SettingsReset, TheRestartKeepsEveryParameterAsItIs)
{
    const QString self = QCoreApplication::applicationFilePath();
    struct Row
    {
        const char* name;
        QStringList process;
        QStringList restart;
    };
    const Row rows[] = {
        {"a parameter with a blank stays one", {"orvellane", "--params", "a b", "x.cfg"},
         {self, "--params", "a b", "x.cfg", "--resetsettings"}},
        {"no parameters", {"./orvellane"}, {self, "--resetsettings"}},
        {"the first argument never chooses the program", {"/tmp/other"}, {self, "--resetsettings"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OrvellaneWidget::restartArguments(row.process), row.restart);
    }
}

TEST_F(SettingsReset, YesClosesTheWindowAndKeepsTheRestartNoDoesNothing)
{
    struct Row
    {
        const char* name;
        cPrompt::EButton answer;
        bool closed;
    };
    const Row rows[] = {
        {"yes", cPrompt::Yes, true},
        {"no", cPrompt::No, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        orvellane::restartAfterExit(QStringList());
        // The "yes" row closes its window, so each row gets a new one and begins with nothing
        // pending.
        m_window.reset();
        OrvellaneWidget* w = window();
        w->show();
        QList<cPrompt::Question> asked;
        cPrompt::HandlerScope scope([&](const cPrompt::Question& q) {
            asked.append(q);
            return row.answer;
        });

        w->resetSettings();

        // Exactly one question: with no changed project the close adds none of its own.
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].icon, cPrompt::EIcon::Warning);
        EXPECT_EQ(asked[0].title, "Reset Settings");
        EXPECT_EQ(asked[0].text, kResetText);
        EXPECT_EQ(asked[0].buttons, cPrompt::Yes | cPrompt::No);
        EXPECT_EQ(w->isVisible(), !row.closed);
        // The expected list is computed from this test's own arguments, as the window does it from
        // those of the process.
        if (row.closed)
            EXPECT_EQ(orvellane::pendingRestart(), OrvellaneWidget::restartArguments(QCoreApplication::arguments()));
        else
            EXPECT_TRUE(orvellane::pendingRestart().isEmpty());
    }
}

TEST_F(SettingsReset, ARefusedCloseStartsNothingThenOrLater)
{
    OrvellaneWidget* w = window();
    w->show();
    cProjectManager* manager = &cProjectManager::instance();
    cProject* project = manager->newProject(QString());
    ASSERT_NE(project, nullptr);
    // A changed project together with the askToSave setting makes the close ask a second question,
    // which is where the user can still refuse.
    project->setChanged();
    set<bool>("globals/dataflow/askToSave", true);
    // Yes to the reset, Cancel to the save question.
    QStringList titles;
    cPrompt::HandlerScope scope([&](const cPrompt::Question& q) {
        titles.append(q.title);
        // Told apart by title, because both questions reach the same handler.
        return q.title == "Reset Settings" ? cPrompt::Yes : cPrompt::Cancel;
    });

    w->resetSettings();

    // At least two, as the test does not fix how often the close may ask.
    ASSERT_GE(titles.size(), 2) << "the close asked to save the changed project";
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(orvellane::pendingRestart().isEmpty());

    // A later ordinary close does not carry the refused reset along.
    project->resetChanged();
    // With the changed mark cleared this close goes through. A restart kept from the refused reset
    // would appear now, so the list must still be empty.
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(orvellane::pendingRestart().isEmpty());
}

// The reset cannot close the window at once while the project plays. It returns first, and the
// close follows when the project has stopped, so the restart must be remembered across that gap.
TEST_F(SettingsReset, APlayingProjectStopsFirstAndTheRestartFollowsTheLaterClose)
{
    OrvellaneWidget* w = window();
    w->show();
    // The window's project connections are made by its initialisation.
    w->init();
    cProjectManager* manager = &cProjectManager::instance();
    manager->newProject(QString());
    cProject* project = manager->getProject();
    ASSERT_NE(project->addStation(QStringLiteral("source/numbers/const"), QStringLiteral("number")), nullptr);
    ASSERT_NE(project->addStation(QStringLiteral("sink/print"), QStringLiteral("printer")), nullptr);
    ASSERT_NE(project->createChannel(QStringLiteral("number.o1"), QStringLiteral("printer.i1")), nullptr);
    // Leaves the running project as the only reason for delay, without a question about saving.
    project->resetChanged();
    QSignalSpy started(manager, &cProjectManager::projectStarted);
    project->startProject(0);
    for (int i = 0; i < 100 && !project->isPlaying(); ++i)
        started.wait(50);
    ASSERT_TRUE(project->isPlaying());
    cPrompt::HandlerScope scope([&](const cPrompt::Question& q) {
        return q.title == "Reset Settings" ? cPrompt::Yes : cPrompt::No;
    });

    w->resetSettings();
    EXPECT_TRUE(orvellane::pendingRestart().isEmpty()) << "nothing before the close is accepted";
    // The stop and the close it triggers need the event loop, which qWait keeps running, for about
    // five seconds at most.
    for (int i = 0; i < 100 && w->isVisible(); ++i)
        QTest::qWait(50);

    ASSERT_FALSE(w->isVisible());
    EXPECT_EQ(orvellane::pendingRestart(), OrvellaneWidget::restartArguments(QCoreApplication::arguments()));
}

TEST_F(SettingsReset, TheUserSettingsFileOpensWithTheDesktopApplication)
{
    // Has to exist before the call, so that it receives the file URL the window hands to the
    // desktop.
    orvtest::UrlCatcher recorder(QStringLiteral("file"));
    window()->openTempFile();
    // Comparing the whole list also checks that the file is opened only once.
    EXPECT_EQ(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(QSettings().fileName())});
}
