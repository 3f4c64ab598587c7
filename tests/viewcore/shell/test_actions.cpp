// Named actions: what the shipped menu configuration defines, the menus it
// builds, wiring by name and a runtime menu file in place of the built-in one.

#include "shellTestSupport.h"

#include "basecore/cAttrCmd.h"
#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cReg.h"
#include "traceCapture.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QToolBar>

#include <atomic>
#include <thread>

using namespace shelltest;

namespace {

// Every name the main program, the player library and the sensor plug-in
// look up, by where they come from.
const char* const kProgramActions[] = {
    "actionAbout", "actionAddSubGraph", "actionAuditOverview", "actionCascadeWindows", "actionCheckStationDoc",
    "actionCheckUpdate", "actionCloseAll", "actionCloseCurrent", "actionDataflowLayout", "actionDataflowNavigator",
    "actionEmptyProject", "actionExit", "actionFusionStyle", "actionHelpInfo", "actionIncludeDependencies",
    "actionLoadViewSet", "actionLogWindow", "actionOpenProject", "actionOpenTempFile", "actionPlayerFilename",
    "actionPluginManager", "actionProgramFreeze", "actionProgramPause", "actionProgramPlay", "actionProgramStop",
    "actionRecorderFilename", "actionReloadProject", "actionRepeat", "actionResetSettings", "actionSaveProject",
    "actionSaveProjectAs", "actionSaveProjectInMultipleFiles", "actionSaveViewSet", "actionStartRecording",
    "actionStationFactory", "actionStationParameter", "actionStationParameterDialog", "actionStationStep",
    "actionStationStepBackward", "actionStatusBar", "actionSystemInformation", "actionTileWindows",
    "actionTipOfDay", "actionToolBar", "actionTracerConfiguration", "actionTutorialGallery", "actionVistaStyle",
    "actionWindowsStyle", "actionWindowsXPStyle"};
// These names are kept apart from the other two lists only to show where a name is looked up;
// allActionNames() joins the three again, so a name may stand in just one of them.
const char* const kPlayerActions[] = {"actionCyclic",        "actionEnableFileCache",   "actionFileBegin",
                                      "actionJumpNextFile",  "actionJumpPrevFile",      "actionPlayerExportScene",
                                      "actionSequenceWidget"};
const char* const kSensorActions[] = {
    "actionBatchRecording", "actionJumpNextFileKVAR", "actionJumpPrevFileKVAR", "actionKVARAbout",
    "actionNextCnt",        "actionPrevCnt",          "actionRecorderSettings", "actionSaveImage",
    "actionSelectTar",      "actionSpeedUp",          "actionStartRecKVAR",     "actionToggleDM",
    "actionToggleFA",       "actionToggleFloorMap",   "actionToggleGpioSsd",    "actionToggleInfo",
    "actionToggleMLC",      "actionToggleTracks",     "actionToggleWA",         "actionToggleZM"};

// Joins the three lists in order: 49 program names, 7 player names and 20 sensor names give 76.
// The tests that use it compare with the literal 76, so a name added to a list also needs the new
// total in both of them.
QStringList allActionNames()
{
    QStringList names;
    for (const char* n : kProgramActions)
        names << QString::fromLatin1(n);
    for (const char* n : kPlayerActions)
        names << QString::fromLatin1(n);
    for (const char* n : kSensorActions)
        names << QString::fromLatin1(n);
    return names;
}

} // namespace

using ShellActions = ShellTest;

TEST_F(ShellActions, EveryNamedActionExistsBeforeMenusAndWithoutMainWindow)
{
    const QStringList names = allActionNames();
    ASSERT_EQ(names.size(), 76);
    // The set drops duplicates, so a name standing in two lists would give 75 here although the
    // line above still counts 76.
    ASSERT_EQ(QSet<QString>(names.begin(), names.end()).size(), 76);
    // SetUp() has destroyed the previous shell and nothing has registered a window since, so the
    // look-ups below have to work from the configuration alone.
    ASSERT_EQ(shell().getMainWindow(), nullptr);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QAction* action = shell().getAction(name);
        // A failed ASSERT leaves the whole test, not just this round of the loop; the trace above
        // then tells which name was missing.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->objectName(), name);
        EXPECT_FALSE(action->text().isEmpty());
    }
    // Two look-ups of one name give the same object.
    EXPECT_EQ(shell().getAction("actionRepeat"), shell().getAction("actionRepeat"));
}

TEST_F(ShellActions, UnknownNameIsNullAndTracedOnce)
{
    // The capture stands before the first look-up because only the first miss of a name is
    // reported; opened later, it would count 0.
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    EXPECT_EQ(shell().getAction("actionNoSuchThing"), nullptr);
    EXPECT_EQ(shell().getAction("actionNoSuchThing"), nullptr);
    EXPECT_EQ(shell().getAction("actionAlsoMissing"), nullptr);
    EXPECT_EQ(trace.countContaining(cTracer::cerr, "actionNoSuchThing"), 1);
    // A second unknown name still gets its own message, so the once-only rule holds per name and
    // not for the shell as a whole.
    EXPECT_EQ(trace.countContaining(cTracer::cerr, "actionAlsoMissing"), 1);
}

TEST_F(ShellActions, ActionsAreFoundFromAnotherThread)
{
    // The first use may come from a worker: the shell still lives on the
    // GUI thread.
    std::atomic<int> found{0};
    const QStringList names = allActionNames();
    // No shell exists at this point, since SetUp() destroyed it and allActionNames() doesn't ask
    // for one. The worker's first instance() call is therefore the one that makes it.
    std::thread worker([&] {
        for (const QString& name : names)
            if (cMainWindow::instance().getAction(name))
                ++found;
    });
    // join() blocks without handling events. Making the shell from the worker must not wait for
    // this thread to process something, or both threads would stand still here.
    worker.join();
    EXPECT_EQ(found.load(), 76);
    EXPECT_EQ(shell().thread(), QCoreApplication::instance()->thread());
    // The thread of an action is checked as well as that of the shell, because an object made in
    // the worker would otherwise belong to the worker's thread, which has ended by now.
    EXPECT_EQ(shell().getAction("actionExit")->thread(), QCoreApplication::instance()->thread());
}

TEST_F(ShellActions, ShippedStatesOfTheActions)
{
    struct Row
    {
        const char* name;
        bool checkable;
        bool checked;
    };
    // Checkable and checked are listed separately: the two bars start switched on, while the
    // sequence widget and the file cache can be switched but start off.
    const Row rows[] = {
        {"actionToolBar", true, true},         {"actionStatusBar", true, true},
        {"actionSequenceWidget", true, false}, {"actionEnableFileCache", true, false},
        {"actionExit", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QAction* action = shell().getAction(row.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->isCheckable(), row.checkable);
        EXPECT_EQ(action->isChecked(), row.checked);
    }
    // The seven transport actions are wired by the program only when visible.
    for (const char* name : {"actionProgramPlay", "actionStationStep", "actionStationStepBackward", "actionRepeat",
                             "actionProgramFreeze"})
        EXPECT_TRUE(shell().getAction(name)->isVisible()) << name;
}

TEST_F(ShellActions, StepActionCarriesAnEmptyMapForItsCycles)
{
    // The action's data holds a pointer to a cObj node, not the node's content, which is why the
    // value is taken out as cObj* and tested for null before use.
    const QVariant data = shell().getAction("actionStationStep")->data();
    cObj* node = data.value<cObj*>();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->isMap());
    EXPECT_EQ(node->getNumEntries(), 0u);
    // The program keeps its count there; the shell keeps the node alive.
    ASSERT_TRUE(node->writeObjValue(5, QStringLiteral("cycles")));
    int cycles = 0;
    // Fetches the data a second time instead of reusing the node pointer. Reading back the 5
    // written above shows that both look-ups lead to the same node, so a count stored through one
    // is seen through the other.
    EXPECT_TRUE(shell().getAction("actionStationStep")->data().value<cObj*>()->getValue(cycles, "cycles"));
    EXPECT_EQ(cycles, 5);
}

TEST_F(ShellActions, StyleSwitchesWithoutAStyleAreHidden)
{
    // The expected visibility is taken from the styles this Qt installation offers, so the same
    // rows hold on every platform: where "windowsvista" is not among the keys, its action has to
    // be hidden.
    const QStringList keys = QStyleFactory::keys();
    struct Row
    {
        const char* name;
        const char* key;
    };
    const Row rows[] = {{"actionWindowsStyle", "windows"},
                        {"actionWindowsXPStyle", "windowsxp"},
                        {"actionVistaStyle", "windowsvista"},
                        {"actionFusionStyle", "fusion"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The comparison ignores case because Qt spells its keys with capitals, such as "Fusion",
        // while the rows use lower case.
        EXPECT_EQ(shell().getAction(row.name)->isVisible(), keys.contains(row.key, Qt::CaseInsensitive));
    }
    // Fusion is part of Qt Widgets itself. Without this line an empty key list would pass the loop
    // above with all four actions hidden.
    EXPECT_TRUE(shell().getAction("actionFusionStyle")->isVisible());
}

TEST_F(ShellActions, MenuPathsFollowExactTitles)
{
    EXPECT_EQ(shell().getMenu("&View"), nullptr) << "no menus before createMenus";
    shell().createMenus();
    ASSERT_NE(shell().getMenuBar(), nullptr);
    struct Row
    {
        const char* path;
        bool found;
    };
    // Each part between slashes has to equal a menu title, ampersand included, starting at the
    // menu bar. So "View" misses "&View", "Recent Files" is not found without its parent, and a
    // slash at either end adds an empty part that matches nothing.
    const Row rows[] = {
        {"&View", true},         {"&File/Recent Files", true}, {"&File", true},
        {"Recent Files", false}, {"&File/", false},            {"", false},
        {"View", false},         {"&File/Recent Files/x", false}, {"/&File", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        QMenu* menu = shell().getMenu(row.path);
        EXPECT_EQ(menu != nullptr, row.found);
    }
    EXPECT_EQ(shell().getMenu("&File/Recent Files")->title(), QString("Recent Files"));
    // The menu holds the very object getAction() returns, so a check mark set through the menu and
    // one set through the name are the same state.
    EXPECT_TRUE(shell().getMenu("&View")->actions().contains(shell().getAction("actionToolBar")));
}

TEST_F(ShellActions, CreateMenusActsOnce)
{
    shell().createMenus();
    // The counts are taken after the first call and compared after the second; a second build
    // would append its entries and raise them.
    const int menus = shell().getMenuBar()->actions().size();
    const int toolbars = shell().getToolbars().size();
    shell().createMenus();
    EXPECT_EQ(shell().getMenuBar()->actions().size(), menus);
    EXPECT_EQ(shell().getToolbars().size(), toolbars);
    // Keeps the comparison of toolbars from passing with zero on both sides.
    EXPECT_GE(toolbars, 1);
}

TEST_F(ShellActions, SensorMenuShowsOnceOneOfItsActionsIsWired)
{
    shell().createMenus();
    QMenu* sensor = shell().getMenu("&Sensor");
    ASSERT_NE(sensor, nullptr);
    EXPECT_FALSE(sensor->menuAction()->isVisible());
    // The hidden menu is already filled. Only the visibility of its menu action changes later, so
    // getMenu() finds it in both states.
    EXPECT_TRUE(sensor->actions().contains(shell().getAction("actionToggleTracks")));
    SlotCounter counter;
    // Wiring a program action leaves it hidden.
    ASSERT_TRUE(shell().connectAction("actionExit", &counter, "triggered()", "onPlain()", false));
    EXPECT_FALSE(sensor->menuAction()->isVisible());
    // The leading 2 and 1 are the code digits that Qt's SIGNAL() and SLOT() macros put before the
    // text; the call above leaves them out, and both forms have to work.
    ASSERT_TRUE(shell().connectAction("actionToggleTracks", &counter, "2triggered()", "1onPlain()", false));
    EXPECT_TRUE(sensor->menuAction()->isVisible());
}

// The reverse order of the test before: the wiring comes first, so the shell has to remember it
// until createMenus() builds the menu.
TEST_F(ShellActions, SensorMenuWiredBeforeMenusExistIsShown)
{
    SlotCounter counter;
    ASSERT_TRUE(shell().connectAction("actionToggleZM", &counter, "triggered()", "onPlain()", true));
    shell().createMenus();
    ASSERT_NE(shell().getMenu("&Sensor"), nullptr);
    EXPECT_TRUE(shell().getMenu("&Sensor")->menuAction()->isVisible());
}

// Runs each row against a new shell and checks four things: the returned result, whether an error
// was traced, the checkable flag afterwards, and which slot one trigger reaches.
TEST_F(ShellActions, ConnectActionTable)
{
    struct Row
    {
        const char* name;
        const char* action;
        const char* signal;
        const char* slot;
        bool checkable;
        int connects; // how many times connectAction is called
        bool nullReceiver;
        bool ok;
        // Differs from the flag passed in when the configuration already makes the action
        // checkable, as the row for actionCyclic shows: false goes in, true remains.
        bool checkableAfter;
        int plainCalls; // per trigger
        int boolCalls;
    };
    // Apart from the unknown name, the failing rows use actions that exist, so the failure comes
    // from the receiver, the slot, the signal or the arguments. In the last row triggered() offers
    // no bool for onBool(bool) to take.
    const Row rows[] = {
        {"with code digits", "actionExit", "2triggered()", "1onPlain()", false, 1, false, true, false, 1, 0},
        {"without code digits", "actionAbout", "triggered()", "onPlain()", false, 1, false, true, false, 1, 0},
        {"signal text only without digit", "actionTipOfDay", "triggered()", "1onPlain()", false, 1, false, true,
         false, 1, 0},
        {"bool signal, checkable", "actionLogWindow", "triggered(bool)", "onBool(bool)", true, 1, false, true, true, 0,
         1},
        {"twice gives one call", "actionHelpInfo", "2triggered()", "1onPlain()", false, 2, false, true, false, 1, 0},
        {"flag true makes checkable", "actionCloseAll", "triggered()", "onPlain()", true, 1, false, true, true, 1, 0},
        {"flag false keeps checkable", "actionCyclic", "triggered(bool)", "onBool(bool)", false, 1, false, true, true,
         0, 1},
        {"unknown name", "actionNoSuchThing", "triggered()", "onPlain()", false, 1, false, false, false, 0, 0},
        {"null receiver", "actionSaveProject", "triggered()", "onPlain()", false, 1, true, false, false, 0, 0},
        {"no such slot", "actionSaveProjectAs", "triggered()", "onNothing()", false, 1, false, false, false, 0, 0},
        {"no such signal", "actionReloadProject", "fired()", "onPlain()", false, 1, false, false, false, 0, 0},
        {"arguments do not fit", "actionTileWindows", "triggered()", "onBool(bool)", false, 1, false, false, false, 0,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Connections, checkable flags and messages reported once per name live as long as the
        // shell, so a row must not inherit them from the one before.
        cMainWindow::destroyInstance();
        orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
        SlotCounter counter;
        bool ok = false;
        // Only the result of the last call is kept. For the row with two connects this means the
        // repeated call also has to report success, although the single count below shows that it
        // adds no second connection.
        for (int i = 0; i < row.connects; ++i)
            ok = shell().connectAction(row.action, row.nullReceiver ? nullptr : &counter, row.signal, row.slot,
                                       row.checkable);
        EXPECT_EQ(ok, row.ok);
        // Ties the trace to the result: a successful connection leaves no error behind, a refused
        // one at least one.
        EXPECT_EQ(trace.errors().isEmpty(), row.ok) << trace.errors().join("\n").toStdString();
        QAction* action = shell().getAction(row.action);
        // Only the unknown name gets here without an action; there is nothing to trigger, and the
        // result and the trace have been checked already.
        if (!action)
            continue;
        EXPECT_EQ(action->isCheckable(), row.checkableAfter);
        // The start state is read rather than assumed, since it comes from the configuration.
        // Triggering a checkable action flips it and passes on the new value, so a start of false
        // has to arrive in the slot as true.
        const bool before = action->isChecked();
        // Refused rows are triggered too: their expected counts of 0 show that no half-made
        // connection was left.
        action->trigger();
        EXPECT_EQ(counter.plainCalls, row.plainCalls);
        EXPECT_EQ(counter.boolCalls, row.boolCalls);
        if (row.boolCalls) {
            EXPECT_EQ(counter.lastChecked, !before);
        }
    }
}

// The flag passed to connectAction() can only add the checkable property. If false took it away,
// the toolbar entry would lose the check mark it ships with.
TEST_F(ShellActions, CheckableFalseNeverClearsTheShippedFlag)
{
    SlotCounter counter;
    ASSERT_TRUE(shell().connectAction("actionToolBar", &counter, "triggered(bool)", "onBool(bool)", false));
    EXPECT_TRUE(shell().getAction("actionToolBar")->isCheckable());
    EXPECT_TRUE(shell().getAction("actionToolBar")->isChecked());
}

// A menu file in a runtime folder replaces the built-in configuration.
class ShellRuntimeMenus : public ShellTest
{
protected:
    // Must not touch shell(): each test writes its menu file first and only then lets the shell be
    // made, with the folder already registered. A failed ASSERT here makes googletest skip the
    // test body.
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath("config"));
        cReg::instance().addRuntimePath(folder.path());
    }
    void TearDown() override
    {
        // The folder was registered with cReg and is not taken back here, so the file goes before
        // the base class tears down the shell.
        QFile::remove(menuFile());
        ShellTest::TearDown();
    }
    QString menuFile() const { return folder.path() + "/config/menus.cfg"; }
    // Has to be called before the first use of shell() in a test. The file object closes at the
    // end of the function, so the text is on disk when the shell looks for it. The ASSERT leaves
    // only this helper, not the calling test.
    void writeMenus(const QByteArray& text)
    {
        QFile file(menuFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QTemporaryDir folder;
};

TEST_F(ShellRuntimeMenus, RuntimeFileReplacesTheBuiltInTextAndItsAliasesAreWiredToo)
{
    // The menu "&File/Examples" appears only in the alias, not under menus, so createMenus() has
    // to add it for the alias's sake.
    writeMenus("{\n"
               "  actions = { actionOpenProject = { text = \"&Open...\"; }; };\n"
               "  menus = [ { title = \"&File\"; entries = [ \"actionOpenProject\" ]; } ];\n"
               "  aliases = [ { action = \"actionOpenProject\"; text = \"Open Lab Demo\"; menu = \"&File/Examples\";\n"
               "                data = { graph = \"lab.cgraph\"; play = true; name = \"Lab\"; }; } ];\n"
               "}\n");
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    ASSERT_NE(shell().getAction("actionOpenProject"), nullptr);
    EXPECT_EQ(shell().getAction("actionOpenProject")->text(), QString("&Open..."));
    EXPECT_EQ(shell().getAction("actionExit"), nullptr) << "the built-in text is not merged in";

    shell().createMenus();
    QMenu* examples = shell().getMenu("&File/Examples");
    ASSERT_NE(examples, nullptr);
    ASSERT_EQ(examples->actions().size(), 1);
    QAction* alias = examples->actions().first();
    EXPECT_EQ(alias->text(), QString("Open Lab Demo"));
    // The alias is an action of its own with its own text and data; getAction() still returns the
    // named one.
    EXPECT_NE(alias, shell().getAction("actionOpenProject"));

    SlotCounter counter;
    // One call by name has to reach both actions. onOpen() asks for the sender's data, which tells
    // the two apart: the alias brings "lab.cgraph", the named action nothing.
    ASSERT_TRUE(shell().connectAction("actionOpenProject", &counter, "triggered()", "onOpen()", false));
    alias->trigger();
    EXPECT_EQ(counter.plainCalls, 1);
    EXPECT_EQ(counter.graphOfSender, QString("lab.cgraph"));
    // The named action itself carries no data.
    counter.graphOfSender.clear();
    shell().getAction("actionOpenProject")->trigger();
    EXPECT_EQ(counter.plainCalls, 2);
    EXPECT_TRUE(counter.graphOfSender.isEmpty());
}

TEST_F(ShellRuntimeMenus, UnreadableRuntimeFileKeepsTheBuiltInTextWithOneTrace)
{
    // The text breaks off with its braces open. The entry for actionOpenProject could be read up
    // to that point, yet none of it may be used: the expected text below is the built-in "&Open
    // Project...".
    writeMenus("{ actions = { actionOpenProject = { text = \"&Open...\"; ");
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    EXPECT_NE(shell().getAction("actionExit"), nullptr);
    EXPECT_EQ(shell().getAction("actionOpenProject")->text(), QString("&Open Project..."));
    EXPECT_EQ(trace.countContaining(cTracer::cerr, "menus.cfg"), 1);
}

TEST_F(ShellRuntimeMenus, RuntimeFileRunsNoCommandsEvenInsideAStartUpRead)
{
    // The shell may be made while the registry reads its configuration with
    // every command allowed; the menu file still gets the restricted set.
    writeMenus("{ #setEnv(\"ORV_MENU_PROBE, 1\"); actions = { actionExit = { text = \"Quit\"; }; }; }");
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    {
        cAttrCmd::PolicyScope startUp(cAttrCmd::eAllCommands);
        // This call makes the shell, and so reads the menu file, while the scope that allows all
        // commands is still open.
        cMainWindow::instance();
    }
    EXPECT_TRUE(qgetenv("ORV_MENU_PROBE").isEmpty());
    EXPECT_TRUE(trace.errors().contains("Command not allowed here: setEnv")) << trace.errors().join("\n").toStdString();
    ASSERT_NE(shell().getAction("actionExit"), nullptr);
    // Refusing the command does not cost the rest of the file: the entry after it is used.
    EXPECT_EQ(shell().getAction("actionExit")->text(), QString("Quit"));
    // If the command did run after all, the variable must not stay set for the tests that follow
    // in this process.
    qunsetenv("ORV_MENU_PROBE");
}
