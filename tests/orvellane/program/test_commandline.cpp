// The program's command line and the start-up values it fills: only ".cfg"
// files count, a bad command line applies nothing, the splash falls back from
// the resource to a file to nothing, the help ends start-up, and a settings
// reset happens before anything reads the settings.
#include "window/ProxyStyle.h"
#include "window/cCommandLine.h"

#include "resources/programResources.h"

#include "flowcore/cPrompt.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

using orvellane::cStartupValues;
using orvellane::parseCommandLine;

namespace {

// Answers every question and records it.
struct PromptRecorder
{
    // Declared ahead of the scope, so the list exists before the handler can append to it and is
    // destroyed after the scope.
    QList<cPrompt::Question> questions;
    // The handler holds a pointer to this recorder, so a recorder must stay where it was built: a
    // copy's lambda would still write into the old object. Returning Ok answers at once, so a
    // question does not wait for a user.
    cPrompt::HandlerScope scope{[this](const cPrompt::Question& q) {
        questions.append(q);
        return cPrompt::Ok;
    }};
};

// Puts the program name in front, as in argv, so the rows hold only what a user would type after
// it.
QStringList args(const QStringList& rest)
{
    return QStringList{"orvellane"} + rest;
}

} // namespace

// Each row lists the complete expected result, so fields an option should leave alone are compared
// too. With "--splash=" the flag turns true while the name keeps its default; "--splash pic.png"
// changes both.
TEST(CommandLine, OptionsFillTheStartupValues)
{
    struct Row
    {
        const char* name;
        QStringList arguments;
        QStringList configFiles;
        QString workspace;
        bool splash;
        QString splashName;
    };
    const Row rows[] = {
        {"only case-sensitive .cfg positional arguments", {"a.cfg", "b.txt", "c.CFG", "x.cgraph"}, {"a.cfg"}, "",
         false, "Logo_Unterzeile_hoch.png"},
        {"files keep their order", {"z.cfg", "--workspace", "/w", "a.cfg"}, {"z.cfg", "a.cfg"}, "/w", false,
         "Logo_Unterzeile_hoch.png"},
        {"workspace after =", {"--workspace=/ws"}, {}, "/ws", false, "Logo_Unterzeile_hoch.png"},
        {"empty splash means the logo", {"--splash="}, {}, "", true, "Logo_Unterzeile_hoch.png"},
        {"named splash", {"--splash", "pic.png"}, {}, "", true, "pic.png"},
        {"recent dialog flag is accepted", {"--recentdialog", "a.cfg"}, {"a.cfg"}, "", false,
         "Logo_Unterzeile_hoch.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new recorder and new values for each row, so that nothing one row sets can satisfy the
        // next.
        PromptRecorder prompts;
        cStartupValues values;
        EXPECT_TRUE(parseCommandLine(args(row.arguments), values));
        EXPECT_TRUE(prompts.questions.isEmpty());
        EXPECT_EQ(values.configFiles, row.configFiles);
        EXPECT_EQ(values.workspace, row.workspace);
        EXPECT_EQ(values.splash, row.splash);
        EXPECT_EQ(values.splashName, row.splashName);
    }
}

TEST(CommandLine, ParamsAreReadAsAMapOfValues)
{
    PromptRecorder prompts;
    cStartupValues values;
    // The quotes around x y belong to the text form only: the value read back below is the bare x
    // y.
    ASSERT_TRUE(parseCommandLine(args({"--params", "a=1;b=\"x y\";"}), values));
    EXPECT_TRUE(prompts.questions.isEmpty());
    int a = 0;
    EXPECT_TRUE(values.params.getValue(a, "a"));
    EXPECT_EQ(a, 1);
    QString b;
    EXPECT_TRUE(values.params.getValue(b, "b"));
    EXPECT_EQ(b, "x y");
    // A second text merges into what is there.
    ASSERT_TRUE(parseCommandLine(args({"--params=c=2;"}), values));
    // Shows that the first text's key outlived the second parse into the same values. The next
    // call overwrites the variable with c, so the 2 checked last belongs to c.
    EXPECT_TRUE(values.params.getValue(a, "a"));
    EXPECT_TRUE(values.params.getValue(a, "c"));
    EXPECT_EQ(a, 2);
}

// Valid arguments surround the unknown --foo on purpose. Each would change a field if it were
// applied: a.cfg the file list, /w the workspace, and "--splash=" the splash flag. The checks at
// the end therefore prove that the error is found before anything is stored.
TEST(CommandLine, AnUnknownOptionPrintsTheParsersTextEndsStartUpAndAppliesNothing)
{
    PromptRecorder prompts;
    cStartupValues values;
    // Capturing has to begin before the parse and ends with GetCapturedStdout; the text must match
    // as a whole, including its line end.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(parseCommandLine(args({"--foo", "a.cfg", "--workspace", "/w", "--splash="}), values));
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_EQ(out, "Unknown option 'foo'.\n");
    EXPECT_NE(values.exitCode, 0);
    EXPECT_TRUE(prompts.questions.isEmpty()) << "no box without a display";
    EXPECT_TRUE(values.configFiles.isEmpty());
    EXPECT_TRUE(values.workspace.isEmpty());
    EXPECT_FALSE(values.splash);
}

// Depends on the test program running on the offscreen platform; on another one the first check
// fails and shows why the second may differ.
TEST(CommandLine, NoBoxIsWantedWithoutADisplay)
{
    EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
    EXPECT_FALSE(orvellane::commandLineBoxWanted());
}

TEST(CommandLine, ConfigurationFilesInTheCurrentFolderAreTakenFromThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile here(dir.filePath("here.cfg"));
    ASSERT_TRUE(here.open(QIODevice::WriteOnly));
    // The file stays empty: it only has to exist in the folder for its name to be found there.
    here.close();
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    cStartupValues values;
    // The result is kept and checked only after the old folder is restored, so a failed check
    // cannot leave later tests in a folder that is about to be deleted.
    const bool parsed = parseCommandLine(args({"here.cfg", "elsewhere.cfg", "/abs/x.cfg"}), values);
    QDir::setCurrent(before);
    EXPECT_TRUE(parsed);
    // here.cfg exists in the current folder and becomes an absolute path. elsewhere.cfg does not
    // exist there and stays as typed, as does the path that was absolute already. The order of the
    // arguments is kept.
    EXPECT_EQ(values.configFiles, QStringList({QFileInfo(here).absoluteFilePath(), "elsewhere.cfg", "/abs/x.cfg"}));
}

TEST(CommandLine, TheRecentFilesFlagIsSeenAmongTheRawArgumentsEvenBesideAnError)
{
    const struct
    {
        const char* name;
        QStringList arguments;
        bool flag;
    } rows[] = {
        {"flag alone", {"--recentdialog"}, true},
        {"flag beside an unknown option", {"--foo", "--recentdialog"}, true},
        {"no flag", {"a.cfg"}, false},
        {"a file of that name is no flag", {"recentdialog"}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PromptRecorder prompts;
        cStartupValues values;
        // Starts from the opposite of the expected value, so the parser has to write the flag in
        // both directions; a default that happens to fit would prove nothing.
        values.recentDialog = !row.flag;
        // The return value is left out because the row with --foo is a failed parse, and the flag
        // must be set even then.
        parseCommandLine(args(row.arguments), values);
        EXPECT_EQ(values.recentDialog, row.flag);
    }
}

TEST(CommandLine, HelpPrintsTheOptionsInColumnsAndEndsStartUp)
{
    for (const char* option : {"-h", "--help"}) {
        SCOPED_TRACE(option);
        PromptRecorder prompts;
        cStartupValues values;
        // A value other than 0, so the 0 checked below must have been written by the help itself.
        values.exitCode = 5;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(parseCommandLine(args({option}), values));
        const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
        EXPECT_EQ(values.exitCode, 0);
        EXPECT_TRUE(prompts.questions.isEmpty()) << "no box without a display";
        for (const char* text : {"--splash <splash>", "Shows a splash screen.", "--resetsettings",
                                 "Use <workspace> as runtime path", "Global parameter configuration.",
                                 "Shows the help dialog.", "A list of config files to be loaded."})
            EXPECT_TRUE(out.contains(text)) << text;
        EXPECT_FALSE(out.contains("recentdialog")) << "the restart's own flag has no text to show";
        // Every option's text starts in one column.
        int column = -1;
        // Takes the column from the first option line and holds the others to it. Lines that do
        // not begin with a dash, such as the usage line or wrapped text, are passed over.
        for (const QString& line : out.split('\n')) {
            if (!line.trimmed().startsWith('-'))
                continue;
            // Looks for the first double space after the dash, since a single space also occurs
            // inside "--splash <splash>", and then for the first character that is not a space. In
            // "  --resetsettings  Text" the dash is at 2, the gap at 17 and the text at 19.
            const int at = line.indexOf(QRegularExpression("\\S", QRegularExpression::NoPatternOption),
                                        line.indexOf("  ", line.indexOf('-')));
            if (column < 0)
                column = at;
            EXPECT_EQ(at, column) << line.toStdString();
        }
        // The column is still -1 if no option line was found, so this keeps the loop from passing
        // on empty output.
        EXPECT_GT(column, 0);
    }
}

TEST(CommandLine, ResetSettingsDeletesTheUserSettingsFile)
{
    {
        // The inner block matters: the destructor writes the value to disk, and without that the
        // file might not exist yet for the check that follows.
        QSettings settings;
        settings.setValue("RootProject/openprojectdir", "/x");
    }
    const QString file = QSettings().fileName();
    ASSERT_TRUE(QFile::exists(file));
    cStartupValues values;
    EXPECT_TRUE(parseCommandLine(args({"--resetsettings"}), values));
    EXPECT_FALSE(QFile::exists(file));
    // A new settings object must not bring the old value back either, be it from the disk or from
    // memory.
    EXPECT_FALSE(QSettings().contains("RootProject/openprojectdir"));
}

TEST(CommandLine, InstallationFolderGivesTheApplicationName)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The seed is given as 0, so the expected number does not depend on a hash seed chosen per
    // process.
    const QString expected = QStringLiteral("Orvellane_%1").arg(qHash(QDir(root.path()).absolutePath(), 0));
    // A last folder named Release or Debug is dropped whatever its case or closing slash, so both
    // builds of one installation share a name. Another folder, such as /bin, counts as part of the
    // path and gives a different name.
    for (const char* sub : {"", "/Release", "/DEBUG", "/release", "/Debug/"}) {
        SCOPED_TRACE(sub);
        EXPECT_EQ(orvellane::applicationNameFor(root.path() + sub), expected);
    }
    EXPECT_NE(orvellane::applicationNameFor(root.path() + "/bin"), expected);
}

TEST(CommandLine, SplashComesFromTheResourcesThenAFileElseNothing)
{
    // Registers the resources first; the logo below is looked up by its bare name.
    orvellane::initProgramResources();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("own.png");
    // An unusual size, so that the pixmap read back can only be this file and not the logo.
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(file));

    EXPECT_FALSE(orvellane::splashPixmap("Logo_Unterzeile_hoch.png").isNull());
    const QPixmap own = orvellane::splashPixmap(file);
    EXPECT_EQ(own.size(), QSize(7, 5));
    EXPECT_TRUE(orvellane::splashPixmap(dir.filePath("missing.png")).isNull());
}

TEST(ProgramStyle, ASliderGrooveClickMovesTheHandleThere)
{
    ProxyStyle style;
    EXPECT_EQ(style.styleHint(QStyle::SH_Slider_AbsoluteSetButtons), 1);
    EXPECT_EQ(static_cast<int>(QStyle::SH_Slider_AbsoluteSetButtons), 64);
    QProxyStyle plain;
    // A hint the style does not change must give the same answer as a plain proxy style.
    EXPECT_EQ(style.styleHint(QStyle::SH_Slider_PageSetButtons), plain.styleHint(QStyle::SH_Slider_PageSetButtons));
}

// A restart started by main after the teardown, or at once; the process
// seam records what would be started.
TEST(Restart, KeptRestartStartsOnceWhenMainAsksAndImmediateOneAtOnce)
{
    // The starter below refers to this local list, which is why the last line of the test puts an
    // empty starter back: a later restart would otherwise write into a list that is gone.
    QList<QStringList> started;
    orvellane::setProcessStarter([&](const QString& program, const QStringList& parameters) {
        started.append(QStringList{program} + parameters);
        return true;
    });

    orvellane::restartAfterExit({"/opt/orv/bin/orvellane", "a.cfg", "--resetsettings"});
    EXPECT_TRUE(started.isEmpty()) << "nothing starts before main's teardown";
    EXPECT_EQ(orvellane::pendingRestart(), (QStringList{"/opt/orv/bin/orvellane", "a.cfg", "--resetsettings"}));
    // Hands the kept command to the starter and forgets it, so the second call below returns false
    // and the list stays at one entry.
    EXPECT_TRUE(orvellane::startPendingRestart());
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0], (QStringList{"/opt/orv/bin/orvellane", "a.cfg", "--resetsettings"}));
    EXPECT_FALSE(orvellane::startPendingRestart()) << "a kept restart starts once";
    EXPECT_EQ(started.size(), 1);

    EXPECT_TRUE(orvellane::restartNow({"/opt/orv/bin/orvellane", "--resetsettings"}));
    ASSERT_EQ(started.size(), 2);
    EXPECT_EQ(started[1], (QStringList{"/opt/orv/bin/orvellane", "--resetsettings"}));
    // An immediate restart goes straight to the starter and leaves nothing behind for main to
    // start again.
    EXPECT_TRUE(orvellane::pendingRestart().isEmpty());

    EXPECT_FALSE(orvellane::restartNow({})) << "no program, nothing to start";
    EXPECT_EQ(started.size(), 2);
    orvellane::setProcessStarter(orvellane::ProcessStarter());
}
