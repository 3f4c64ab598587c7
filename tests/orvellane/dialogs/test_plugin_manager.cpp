// The plug-in manager: reading "plugins.cfg" and the plug-ins' own
// configuration files, dependencies held back and retried, the table kept
// through refreshes, saving through a file that is replaced only whole,
// and the restart.

#include "dialogsTestSupport.h"

#include "dialogs/cPluginManager.h"

#include "basecore/cFileSystem.h"
#include "basecore/cTracer.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include "traceCapture.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include <sys/resource.h>
#include <csignal>
#include <unistd.h>

using namespace dialogstest;

namespace {

using Row = QPair<QString, QString>;

// The members are built before SetUp runs, so the runtime folder is registered before a test makes
// its dialog. The plug-in manager reads its list on construction, so a test writes its
// configuration files first and then makes the dialog.
class PluginManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The replacement only counts and reports success, so no test restarts the program. It
        // holds this fixture's address, so TearDown must take it away again before the fixture is
        // gone.
        cPluginManager::setRestartFunction([this] {
            ++restarts;
            return true;
        });
        // Saving asks about a restart under this title. No is the answer unless a test gives
        // another.
        answers.answer(QStringLiteral("Plug-in Manager"), cPrompt::No);
    }
    void TearDown() override { cPluginManager::setRestartFunction(nullptr); }

    // A plug-in configuration "<name>.cfg" in the runtime's config folder.
    QString plugin(const QString& i_name, const QString& i_more = QString())
    {
        // Both arguments are filled in by one arg() call, so text in i_more is not searched for
        // placeholders again. plugin("b", "dependsOn = [ \"a\" ];") gives b.cfg with the name b,
        // the binary libb.so and a dependency on a.
        return runtime.write(QStringLiteral("config"), i_name + QStringLiteral(".cfg"),
                             QStringLiteral("{ name = \"%1\"; binary = [ \"lib%1.so\" ]; author = \"me\"; "
                                            "version = \"1.2.3\"; description = \"the %1 plug-in\"; %2 }")
                                 .arg(i_name, i_more)
                                 .toUtf8());
    }
    // Replaces an earlier list of the same test, so a loop can write a new one for each case.
    // Returns the full path for reading the file back.
    QString writeList(const QByteArray& i_text)
    {
        return runtime.write(QStringLiteral("config"), QStringLiteral("plugins.cfg"), i_text);
    }
    // Found by object name, so renaming the widget in the form breaks these tests. The result is
    // null when there is no such child.
    static QTableWidget* table(cPluginManager& i_dialog)
    {
        return i_dialog.findChild<QTableWidget*>(QStringLiteral("tableWidget"));
    }
    static QPushButton* button(cPluginManager& i_dialog, const char* i_name)
    {
        return i_dialog.findChild<QPushButton*>(QLatin1String(i_name));
    }
    // The names shown, in the rows' shown order, with "+" or "-" for the box.
    static QStringList shown(cPluginManager& i_dialog)
    {
        QTableWidget* t = table(i_dialog);
        QStringList rows;
        for (int v = 0; v < t->rowCount(); ++v) {
            // Dragging a row changes only its shown position; its items keep their row number.
            // After moveSection(2, 0) on three rows, position 0 maps to row 2, so the dragged row
            // is listed first.
            const int r = t->verticalHeader()->logicalIndex(v);
            rows.append((t->item(r, 0)->checkState() == Qt::Checked ? QStringLiteral("+") : QStringLiteral("-"))
                        + t->item(r, 1)->text());
        }
        return rows;
    }

    RuntimeFolder runtime;
    Answers answers;
    // Raised by the replaced restart function, so it tells how often a restart was really carried
    // out.
    int restarts = 0;
};

} // namespace

// The reader does not reject a faulty list as a whole: it stops at the fault and keeps the entries
// before it. An entry is complete once its quoted text is, so a missing bracket after it does no
// harm, while a line end inside the text loses it.
TEST(PluginListReading, EntriesAreReadUntilTheFirstCharacterThatDoesNotFit)
{
    struct Case
    {
        const char* name;
        const char* text;
        QStringList expected; // "file|flag"
    };
    // The text splits at its first comma: "a,b,c" gives the file "a" and the flag "b,c". White
    // space is dropped from the flag, so " t rue " reads as "true". Blanks and comments may stand
    // between entries, but a blank between the bracket and the quote ends the reading.
    const Case cases[] = {
        {"two entries", "{\n  #plugin(\"a.cfg, true\");\n  #plugin(\"b.cfg, false\");\n}\n", {"a.cfg|true", "b.cfg|false"}},
        {"white space inside the flag goes", "{ #plugin(\"a.cfg,\t t rue \"); }", {"a.cfg|true"}},
        {"no comma gives an empty flag", "{ #plugin(\"a\"); }", {"a|"}},
        {"only the first comma splits", "{ #plugin(\"a,b,c\"); }", {"a|b,c"}},
        {"a blank before the quote stops there", "{ #plugin(\"a.cfg, true\"); #plugin( \"b.cfg, true\"); }",
         {"a.cfg|true"}},
        {"comments between entries", "// list\n{ /* one */ #plugin(\"a.cfg, true\"); // end\n #plugin(\"b.cfg, true\"); }",
         {"a.cfg|true", "b.cfg|true"}},
        {"an entry counts once its text is read", "{ #plugin(\"a.cfg, true\"", {"a.cfg|true"}},
        {"an empty text stops", "{ #plugin(\"\"); #plugin(\"a.cfg, true\"); }", {}},
        {"a line end inside the text stops", "{ #plugin(\"a.cfg\n, true\"); }", {}},
        {"no opening brace gives nothing", "#plugin(\"a.cfg, true\");", {}},
        {"nothing after the closing brace is read", "{ } #plugin(\"a.cfg, true\");", {}},
        {"an open comment ends the list", "{ #plugin(\"a.cfg, true\"); /* #plugin(\"b.cfg, true\");", {"a.cfg|true"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList got;
        for (const cPluginManager::ListEntry& e : cPluginManager::parseList(QString::fromUtf8(c.text)))
            got.append(e.file + QLatin1Char('|') + e.flag);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(PluginListReading, TextIsUtf8AfterAByteOrderMarkAndLatin1Otherwise)
{
    // The literal is split after the byte order mark because c, a and f are hexadecimal digits,
    // and joined they would become part of the last escape.
    EXPECT_EQ(cPluginManager::decodeList(QByteArray("\xEF\xBB\xBF") + "caf\xC3\xA9"), QStringLiteral("caf\u00e9"));
    // The single byte E9 is no complete UTF-8 sequence, but in Latin-1 it is the accented e.
    EXPECT_EQ(cPluginManager::decodeList("caf\xE9"), QStringLiteral("caf\u00e9"));
}

// A dependency has to be listed, not switched on: "on" depends on "off", which stands before it
// with the flag false, and is still shown.
TEST_F(PluginManager, RowsShowTheConfigurationAndTheFlagOfEachEntry)
{
    plugin(QStringLiteral("on"), QStringLiteral("dependsOn = [ \"off\" ];"));
    plugin(QStringLiteral("off"));
    plugin(QStringLiteral("bare"));
    // "bare" has neither a flag nor an ending. It shows as switched off, and ".cfg" is added to
    // the name kept with its row.
    writeList("{\n  #plugin(\"off.cfg, false\");\n  #plugin(\"bare\");\n  #plugin(\"on.cfg, true\");\n}\n");
    cPluginManager dialog(nullptr);
    EXPECT_EQ(dialog.pluginsFile(), runtime.file(QStringLiteral("config"), QStringLiteral("plugins.cfg")));
    EXPECT_EQ(shown(dialog), (QStringList{"-off", "-bare", "+on"}));
    QTableWidget* t = table(dialog);
    QStringList headers;
    for (int c = 0; c < t->columnCount(); ++c)
        headers.append(t->horizontalHeaderItem(c)->text());
    EXPECT_EQ(headers, (QStringList{"Enabled", "Name", "Binaries", "Author", "Version", "Description", "Depends On"}));
    const QStringList onRow = {t->item(2, 1)->text(), t->item(2, 2)->text(), t->item(2, 3)->text(),
                               t->item(2, 4)->text(), t->item(2, 5)->text(), t->item(2, 6)->text()};
    // The binaries and dependencies come from lists and are joined with a blank after each
    // element, hence the blank at the end of "libon.so " and "off ".
    EXPECT_EQ(onRow, (QStringList{"on", "libon.so ", "me", "1.2.3", "the on plug-in", "off "}));
    EXPECT_EQ(t->item(1, 0)->data(Qt::UserRole).toString(), QStringLiteral("bare.cfg"));
    // The first row is current right after loading, so Remove has a row to act on without a click.
    EXPECT_EQ(t->currentRow(), 0);
}

// b is read first, waits for a and is tried again once a is there, so it lands below a. Its entry
// has no flag, which would otherwise leave the box empty, but a plug-in that was held back returns
// switched on.
TEST_F(PluginManager, APlugInListedBeforeItsDependencyComesBackSwitchedOn)
{
    plugin(QStringLiteral("a"));
    plugin(QStringLiteral("b"), QStringLiteral("dependsOn = [ \"a\" ];"));
    writeList("{ #plugin(\"b.cfg\"); #plugin(\"a.cfg, true\"); }");
    // The capture must begin before the dialog is made, because the constructor reads the list and
    // reports its errors.
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    cPluginManager dialog(nullptr);
    EXPECT_EQ(shown(dialog), (QStringList{"+a", "+b"}));
    EXPECT_TRUE(dialog.pending().isEmpty());
    EXPECT_TRUE(trace.errors().isEmpty()) << trace.errors().join('\n').toStdString();
}

// Whatever still waits after the whole list is read goes into a single message, with each path in
// its own brackets.
TEST_F(PluginManager, DependenciesThatAreNeverListedAreReportedOnceWithTheHeldBackPaths)
{
    struct Case
    {
        const char* name;
        QByteArray list;
        QString message;
        QStringList rows;
    };
    plugin(QStringLiteral("a"));
    plugin(QStringLiteral("b"), QStringLiteral("dependsOn = [ \"missing\" ];"));
    plugin(QStringLiteral("c"), QStringLiteral("dependsOn = [ \"missing.cfg\" ];"));
    // "radio.cfg" ends in "io.cfg", so comparing only the ends of names would wrongly satisfy this
    // dependency.
    plugin(QStringLiteral("needsio"), QStringLiteral("dependsOn = [ \"io\" ];"));
    plugin(QStringLiteral("radio"));
    plugin(QStringLiteral("io"));
    // The upper-case name must be met by the plug-in "io", as names are compared without regard to
    // case.
    plugin(QStringLiteral("needsupper"), QStringLiteral("dependsOn = [ \"IO\" ];"));
    const QString prefix =
        QStringLiteral("The following plugins could not be loaded because their dependings could not be resolved: ");
    const Case cases[] = {
        {"one held back", "{ #plugin(\"a.cfg, true\"); #plugin(\"b.cfg, true\"); }", prefix + "(b.cfg)", {"+a"}},
        {"two held back, side by side", "{ #plugin(\"b.cfg, true\"); #plugin(\"c.cfg, true\"); }",
         prefix + "(b.cfg)(c.cfg)", {}},
        {"a longer name ending alike does not count", "{ #plugin(\"radio.cfg, true\"); #plugin(\"needsio.cfg, true\"); }",
         prefix + "(needsio.cfg)", {"+radio"}},
        {"switched off, a plug-in is not tested", "{ #plugin(\"b.cfg, false\"); }", QString(), {"-b"}},
        {"the same name counts, in any case", "{ #plugin(\"io.cfg, true\"); #plugin(\"needsupper.cfg, true\"); }",
         QString(), {"+io", "+needsupper"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The plug-in files stay the same for all cases; only the list changes, and each new
        // dialog reads it afresh.
        writeList(c.list);
        orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
        cPluginManager dialog(nullptr);
        EXPECT_EQ(shown(dialog), c.rows);
        EXPECT_EQ(trace.errors(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
}

// A fault in one entry does not stop the ones after it: the good plug-in comes last and still gets
// its row.
TEST_F(PluginManager, FaultyConfigurationsAreReportedAndLeftOut)
{
    plugin(QStringLiteral("good"));
    runtime.write(QStringLiteral("config"), QStringLiteral("nobinary.cfg"), "{ name = \"x\"; }");
    runtime.write(QStringLiteral("config"), QStringLiteral("broken.cfg"), "{ name = ");
    writeList("{ #plugin(\"nobinary.cfg, true\"); #plugin(\"nowhere, true\"); #plugin(\"broken.cfg, true\"); "
              "#plugin(\"good.cfg, true\"); }");
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    cPluginManager dialog(nullptr);
    EXPECT_EQ(shown(dialog), QStringList{"+good"});
    // The messages are filtered, so whatever else the unfinished broken.cfg reports is left open.
    // The filter also shows that only nobinary.cfg gets this message.
    EXPECT_EQ(trace.errors().filter(QStringLiteral("is no valid")),
              QStringList{"nobinary.cfg is no valid plug-in configuration file."});
    // The entry is written as "nowhere"; the message names the file with the ending that was added
    // for the search.
    EXPECT_EQ(trace.errors().filter(QStringLiteral("could not be found")),
              QStringList{"nowhere.cfg could not be found."});
}

// Saving writes its own layout, one entry to a line, whatever the list looked like before. Boxes
// become the words true and false.
TEST_F(PluginManager, SavedRowsReadBackAlike)
{
    plugin(QStringLiteral("a"));
    plugin(QStringLiteral("b"));
    const QString list = writeList("{ #plugin(\"a.cfg, false\"); #plugin(\"b.cfg, true\"); }");
    {
        // The block ends the first dialog, so the second can take its rows only from the file.
        cPluginManager dialog(nullptr);
        dialog.save();
    }
    EXPECT_EQ(RuntimeFolder::read(list), QByteArray("{\n  #plugin(\"a.cfg, false\");\n  #plugin(\"b.cfg, true\");\n}\n"));
    cPluginManager again(nullptr);
    EXPECT_EQ(shown(again), (QStringList{"-a", "+b"}));
}

// Saving goes by the shown order, not by the table's row numbers: with row 2 moved to position 0,
// the file lists c, a, b.
TEST_F(PluginManager, ARowDraggedAboveTheFirstIsSavedFirst)
{
    for (const char* name : {"a", "b", "c"})
        plugin(QLatin1String(name));
    const QString list = writeList("{ #plugin(\"a.cfg, true\"); #plugin(\"b.cfg, true\"); #plugin(\"c.cfg, true\"); }");
    cPluginManager dialog(nullptr);
    table(dialog)->verticalHeader()->moveSection(2, 0);
    dialog.save();
    EXPECT_EQ(RuntimeFolder::read(list), QByteArray("{\n  #plugin(\"c.cfg, true\");\n  #plugin(\"a.cfg, true\");\n"
                                                    "  #plugin(\"b.cfg, true\");\n}\n"));
}

// Adding a plug-in refreshes the table. Unsaved boxes and dragged rows must come through this, or
// the user's changes would be lost without notice.
TEST_F(PluginManager, AddingKeepsTheBoxesAndTheOrderTheUserGave)
{
    for (const char* name : {"a", "b", "c"})
        plugin(QLatin1String(name));
    const QString list = writeList("{ #plugin(\"a.cfg, true\"); #plugin(\"b.cfg, true\"); }");
    cPluginManager dialog(nullptr);
    QTableWidget* t = table(dialog);
    // Row numbers are still those of loading, so this is a. The move below then shows b above it.
    t->item(0, 0)->setCheckState(Qt::Unchecked);
    t->verticalHeader()->moveSection(1, 0);
    answers.openFiles = QStringList{runtime.file(QStringLiteral("config"), QStringLiteral("c.cfg"))};
    button(dialog, "pathPushButton")->click();
    EXPECT_EQ(answers.openRequests,
              QStringList{"Select a plug-in configuration file. | Plug-in configuration (*.cfg)"});
    // The new plug-in goes to the end and is switched on.
    EXPECT_EQ(shown(dialog), (QStringList{"+b", "-a", "+c"}));
    dialog.save();
    // An entry is saved under the name it came with: the two from the list keep their short names,
    // the one chosen in the file dialog keeps its full path.
    EXPECT_EQ(RuntimeFolder::read(list),
              QByteArray("{\n  #plugin(\"b.cfg, true\");\n  #plugin(\"a.cfg, false\");\n  #plugin(\"")
                  + runtime.file(QStringLiteral("config"), QStringLiteral("c.cfg")).toUtf8() + ", true\");\n}\n");
}

// Rows are told apart by their place, not by their file, so two rows for one file can have
// different boxes and be removed one at a time.
TEST_F(PluginManager, AddingTheSameFileTwiceGivesTwoRowsAndRemovingOneLeavesOne)
{
    plugin(QStringLiteral("a"));
    plugin(QStringLiteral("b"));
    writeList("{ #plugin(\"a.cfg, true\"); #plugin(\"b.cfg, true\"); }");
    cPluginManager dialog(nullptr);
    answers.openFiles = QStringList{QStringLiteral("a.cfg")};
    button(dialog, "pathPushButton")->click();
    EXPECT_EQ(shown(dialog), (QStringList{"+a", "+b", "+a"}));

    // Only the added a is switched off, so the result shows which of the two was removed: "-a" is
    // the added one, and the listed one is gone.
    table(dialog)->item(2, 0)->setCheckState(Qt::Unchecked);
    table(dialog)->setCurrentCell(0, 1);
    button(dialog, "removePushButton")->click();
    EXPECT_EQ(shown(dialog), (QStringList{"+b", "-a"}));
    EXPECT_EQ(dialog.plugins(), (QList<Row>{{"b.cfg", "true"}, {"a.cfg", "false"}}));
}

TEST_F(PluginManager, RemoveWithoutACurrentRowChangesNothing)
{
    plugin(QStringLiteral("a"));
    writeList("{ #plugin(\"a.cfg, true\"); }");
    cPluginManager dialog(nullptr);
    // A row is current after loading, so it has to be cleared to reach the case where Remove has
    // nothing to act on.
    table(dialog)->setCurrentItem(nullptr);
    button(dialog, "removePushButton")->click();
    EXPECT_EQ(shown(dialog), QStringList{"+a"});
}

TEST_F(PluginManager, AnAddedPlugInReleasesThoseWaitingForIt)
{
    plugin(QStringLiteral("base"));
    plugin(QStringLiteral("top"), QStringLiteral("dependsOn = [ \"base\" ];"));
    plugin(QStringLiteral("lonely"), QStringLiteral("dependsOn = [ \"nothere\" ];"));
    writeList("{ #plugin(\"top.cfg, true\"); }");
    cPluginManager dialog(nullptr);
    // A plug-in that could not be shown is not dropped; it stays in the pending list, where a
    // later addition can release it.
    EXPECT_EQ(dialog.pending(), QStringList{"top.cfg"});

    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    // The name is given without its ending and is still found, as in the list file.
    answers.openFiles = QStringList{QStringLiteral("base")};
    button(dialog, "pathPushButton")->click();
    // The base is added first and then the waiting plug-in is tried again, so top stands below
    // what it needs.
    EXPECT_EQ(shown(dialog), (QStringList{"+base", "+top"}));
    EXPECT_TRUE(trace.errors().isEmpty());

    answers.openFiles = QStringList{QStringLiteral("lonely.cfg")};
    button(dialog, "pathPushButton")->click();
    // A plug-in added by hand that has to wait gets a message without a path, different from the
    // one for a whole list.
    EXPECT_EQ(trace.errors(),
              QStringList{"The plugin could not be loaded because is dependings could not be resolved."});
    // top has left the pending list since it was released, so only the new one remains.
    EXPECT_EQ(dialog.pending(), QStringList{"lonely.cfg"});
}

// When the list's own place cannot be written, saving creates the file in the user's configuration
// folder and reports both steps. The rows must arrive there complete.
TEST_F(PluginManager, AListThatCannotBeWrittenGoesToTheUsersConfigurationFolder)
{
    plugin(QStringLiteral("a"));
    // Writing over a folder fails for every user, root too.
    const QString blocked = runtime.file(QStringLiteral("config"), QStringLiteral("plugins.cfg"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    const QString userConfig = cFileSystem::getUserConfigPath();
    ASSERT_FALSE(userConfig.isEmpty());
    // A replacement left by an earlier run would let the check below pass without a new write.
    QFile::remove(userConfig + QStringLiteral("plugins.cfg"));

    cPluginManager dialog(nullptr);
    // The folder is still taken as the list's path, so saving really tries to write there.
    ASSERT_EQ(dialog.pluginsFile(), blocked);
    // Nothing can be read from a folder, so a row is added to have something to save.
    answers.openFiles = QStringList{QStringLiteral("a.cfg")};
    button(dialog, "pathPushButton")->click();
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    dialog.save();
    const QString replacement = userConfig + QStringLiteral("plugins.cfg");
    EXPECT_EQ(trace.general(), (QStringList{"No permissions to write " + blocked + " - created " + replacement + " instead ",
                                            replacement + " has been updated successfully."}));
    EXPECT_EQ(RuntimeFolder::read(replacement), QByteArray("{\n  #plugin(\"a.cfg, true\");\n}\n"));
    // This file lies outside the test's temporary folder and is not removed with it.
    QFile::remove(replacement);
}

TEST_F(PluginManager, AReadOnlyListGoesToTheUsersConfigurationFolder)
{
    // Root may write the file whatever its permissions say, so the refusal tested here would not
    // come about.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files";
    plugin(QStringLiteral("a"));
    const QString list = writeList("{ #plugin(\"a.cfg, true\"); }");
    QFile::setPermissions(list, QFile::ReadOwner | QFile::ReadUser);
    cPluginManager dialog(nullptr);
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    dialog.save();
    // first() below needs at least one message.
    ASSERT_FALSE(trace.general().isEmpty());
    EXPECT_TRUE(trace.general().first().startsWith("No permissions to write " + list + " - created "));
    // A save would have changed the layout to one entry a line, so the old single line proves that
    // the file was not written.
    EXPECT_EQ(RuntimeFolder::read(list), QByteArray("{ #plugin(\"a.cfg, true\"); }"));
    QFile::remove(cFileSystem::getUserConfigPath() + QStringLiteral("plugins.cfg"));
}

// A list is replaced whole or not at all: after a failed write the old bytes are still there, one
// error is reported, and the restart is not even asked about.
TEST_F(PluginManager, AWriteThatFailsKeepsTheOldListAndOffersNoRestart)
{
    plugin(QStringLiteral("a"));
    plugin(QStringLiteral("b"));
    const QByteArray old = "{ #plugin(\"a.cfg, true\"); #plugin(\"b.cfg, true\"); }";
    const QString list = writeList(old);
    cPluginManager dialog(nullptr);
    table(dialog)->item(0, 0)->setCheckState(Qt::Unchecked);
    // Yes is prepared so that a question asked by mistake would also show up as a counted restart.
    answers.answer(QStringLiteral("Plug-in Manager"), cPrompt::Yes);

    // The file size limit makes the write fail part way, as a full disk does.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process. Ignored, it lets the write return an error that the
    // dialog can handle, so it must be set before the limit is lowered.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // The limit of 16 bytes is shorter than one saved entry, so the write cannot finish. Only the
    // soft limit is lowered, which lets the process raise it again afterwards.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    dialog.save();
    // Restored straight after saving and before any check, so that no other file written by the
    // process is cut short.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(RuntimeFolder::read(list), old);
    ASSERT_EQ(trace.errors().size(), 1);
    // Only the beginning is compared, which leaves the system's error number and text open.
    EXPECT_TRUE(trace.errors().first().startsWith(list + " could not be opened (Error "));
    EXPECT_TRUE(trace.general().isEmpty());
    EXPECT_TRUE(answers.asked.isEmpty());
    EXPECT_EQ(restarts, 0);
}

// Saving asks about the restart, and a changed project raises a second question. In the third case
// the first gets Yes and the second gets Cancel, so there is no restart, the dialog stays open and
// the project "running" is kept.
TEST_F(PluginManager, RestartFollowsAYesAndIsCancelledWithTheProject)
{
    plugin(QStringLiteral("a"));
    writeList("{ #plugin(\"a.cfg, true\"); }");
    struct Case
    {
        const char* name;
        cPrompt::EButton restart;
        bool changedProject;
        cPrompt::EButton keepChanges;
        int restarts;
    };
    const Case cases[] = {
        {"yes restarts", cPrompt::Yes, false, cPrompt::NoButton, 1},
        {"no keeps running", cPrompt::No, false, cPrompt::NoButton, 0},
        {"a changed project the user keeps stops it", cPrompt::Yes, true, cPrompt::Cancel, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restarts = 0;
        cProject* project = cProjectManager::instance().newProject(QStringLiteral("running"));
        ASSERT_NE(project, nullptr);
        // Only a changed project brings up the question titled "Dataflow changed".
        if (c.changedProject)
            project->setChanged();
        // Made inside the loop, so each case has its own answers and its own record of questions
        // in place of the fixture's.
        Answers local;
        local.answer(QStringLiteral("Plug-in Manager"), c.restart);
        local.answer(QStringLiteral("Dataflow changed"), c.keepChanges);
        auto* dialog = new cPluginManager(nullptr);
        dialog->show();
        dialog->save();
        EXPECT_TRUE(local.asked.first().startsWith(
            "Plug-in Manager: Do you want to restart Orvellane to load the plug-ins?"));
        EXPECT_EQ(restarts, c.restarts);
        // A restart closes the dialog; after a No or a Cancel the user can go on working in it.
        EXPECT_EQ(dialog->isVisible(), c.restarts == 0);
        ASSERT_NE(cProjectManager::instance().getProject(), nullptr);
        // On the way to a restart the running project is replaced by a new one, which has the name
        // "unnamed".
        EXPECT_EQ(cProjectManager::instance().getProject()->getName(),
                  c.restarts == 1 ? QStringLiteral("unnamed") : QStringLiteral("running"));
        delete dialog;
        // The changed mark is taken off before the project is removed, so the next case begins
        // without this one's project or its changes.
        if (cProject* current = cProjectManager::instance().getProject()) {
            current->resetChanged();
            cProjectManager::instance().removeProject();
        }
    }
}

// The fixed names matter beyond looks, since the other tests find the table and the buttons by
// them.
TEST_F(PluginManager, TheFormHasItsNamesTextsAndConnections)
{
    plugin(QStringLiteral("a"));
    writeList("{ #plugin(\"a.cfg, true\"); }");
    cPluginManager dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("cPluginManager"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Plugin Manager"));
    EXPECT_EQ(dialog.size(), QSize(700, 504));
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    QTableWidget* t = table(dialog);
    EXPECT_EQ(t->columnCount(), 7);
    EXPECT_EQ(t->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(t->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(t->showGrid());
    EXPECT_TRUE(t->horizontalHeader()->stretchLastSection());
    EXPECT_TRUE(t->verticalHeader()->sectionsMovable());
    const struct
    {
        const char* name;
        const char* text;
        const char* tip;
    } buttons[] = {
        {"pushButton_2", "Apply", "Saves changes and restarts Orvellane."},
        {"pushButton", "Close", "Closes this dialog without saving."},
        {"pathPushButton", "Add Plugin", ""},
        {"removePushButton", "Remove Plugin", ""},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        QPushButton* pb = button(dialog, b.name);
        // The button is read right below, and a null pointer would end the whole test program.
        ASSERT_NE(pb, nullptr);
        EXPECT_EQ(pb->text(), QLatin1String(b.text));
        EXPECT_EQ(pb->toolTip(), QLatin1String(b.tip));
    }
    dialog.show();
    // Close gives the result Accepted although it saves nothing, so a caller cannot tell from the
    // result whether the list was written.
    button(dialog, "pushButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // With no file prepared the handler returns an empty list, as when the user cancels the file
    // dialog.
    answers.openFiles.clear();
    button(dialog, "pathPushButton")->click();
    EXPECT_EQ(answers.openRequests.size(), 1);
    button(dialog, "pushButton_2")->click();
    // Exactly one question in all: Apply saves and asks about the restart, while Close and the
    // cancelled Add asked nothing.
    EXPECT_EQ(answers.asked.size(), 1);
}

TEST_F(PluginManager, TheTableIsDrawn)
{
    for (const char* name : {"alpha", "beta", "gamma"})
        plugin(QLatin1String(name));
    writeList("{ #plugin(\"alpha.cfg, true\"); #plugin(\"beta.cfg, false\"); #plugin(\"gamma.cfg, true\"); }");
    cPluginManager dialog(nullptr);
    dialog.show();
    const QImage image = renderWidget(dialog, QStringLiteral("pluginManager"));
    // An empty or evenly filled picture has only a few colours. The count samples every third
    // pixel both ways and stops at 16, so more than 4 is a loose sign that text and boxes were
    // drawn, independent of fonts and style.
    EXPECT_GT(colourCount(image), 4);
}
