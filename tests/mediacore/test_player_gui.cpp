// The process's player controls and how the player station drives them:
// the controls the application start builds, the dock and its action, the
// progress text, the main window's player actions (connected once, the
// states following the play list, a missing one left out), and the actions
// and the slider reaching a paused flow.
#include "countingPlayer.h"
#include "playerGuiSupport.h"
#include "playerSupport.h"
#include "traceCapture.h"

#include "basecore/cReg.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

using namespace playertest;

namespace {

const char* const kStationActions[] = {
    "actionJumpNextFile", "actionCyclic", "actionRepeat", "actionJumpPrevFile",
    "actionFileBegin", "actionStationStepBackward", "actionPlayerExportScene",
};

// The function-pointer connections leaving i_sender's triggered(bool), as
// Qt's own object dump lists them.
int triggeredConnections(QObject* i_sender)
{
    // A Qt message handler is a plain function pointer, so the lambda may not capture anything;
    // this static pointer is its way to the local list. It has to be set before the handler is
    // installed.
    static QStringList* s_lines = nullptr;
    QStringList lines;
    s_lines = &lines;
    // While this handler is in place, it swallows all Qt messages of the process, so it is taken
    // out again right after the dump.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& i_text) { s_lines->append(i_text); });
    i_sender->dumpObjectInfo();
    qInstallMessageHandler(previous);
    s_lines = nullptr;
    int count = 0;
    // The dump names a signal and then lists its receivers below it. Each "signal:" line opens or
    // closes the section being counted, and "SIGNALS IN" ends the outgoing part. The comparisons
    // rely on Qt's exact wording; with other wording the count would be 0.
    bool inTriggered = false;
    for (const QString& line : lines) {
        const QString text = line.trimmed();
        if (text.startsWith(QLatin1String("signal:")))
            inTriggered = text == QLatin1String("signal: triggered(bool)");
        else if (text == QLatin1String("SIGNALS IN"))
            inTriggered = false;
        else if (inTriggered && text == QLatin1String("<functor or function pointer>"))
            ++count;
    }
    return count;
}

// A base class and not a member, because bases are built in the order they are listed: PlayerGlue
// names it first, so the window and its controls exist before the project does and are destroyed
// after it.
class PlayerGuiWorld
{
protected:
    GuiWorld world;
};

// The station on files of the counting player in one folder, so that naming
// one of them makes the folder the play list.
class PlayerGlue : protected PlayerGuiWorld, public ProjectFixture
{
protected:
    // Prepares two play lists: the folder itself with a, b and c, and the subfolder "single",
    // whose a.tst has no neighbours. The files may be empty, as the counting player only needs
    // them to exist.
    PlayerGlue()
    {
        registerTestFactory();
        CountingPlayer::sent = &log;
        for (const char* name : {"a.tst", "b.tst", "c.tst"}) {
            QFile file(m_folder.filePath(QLatin1String(name)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QDir().mkpath(m_folder.filePath(QStringLiteral("single")));
        QFile single(m_folder.filePath(QStringLiteral("single/a.tst")));
        EXPECT_TRUE(single.open(QIODevice::WriteOnly));
    }
    // The order matters: a running player still writes to log, so the flow is stopped first and
    // the static pointer is cleared only then. It must not outlive the fixture that owns log.
    ~PlayerGlue() override
    {
        if (project->isPlaying()) {
            project->stopProject(EStopReasons(StopReasonUser));
            waitUntil([this] { return !project->isPlaying(); });
        }
        CountingPlayer::sent = nullptr;
    }
    QString file(const QString& i_name) const { return m_folder.filePath(i_name); }
    // A fresh station; the one before it is disabled, since a data flow
    // holds one player.
    cMultiPlayerStation* player(const QString& i_name, const QString& i_more = QString())
    {
        if (m_last)
            m_last->setEnabled(false);
        // An empty name has to become an empty list; file() would otherwise turn it into the path
        // of the folder.
        m_last = addPlayer(i_name.isEmpty() ? QStringList() : QStringList{file(i_name)}, i_more);
        EXPECT_NE(m_last, nullptr);
        return m_last;
    }
    // Copies the stamps under the lock, since the player's thread may append to log while the test
    // reads it. The file names are dropped, as these tests play a single file.
    QList<qint64> sent() const
    {
        std::lock_guard<std::mutex> lock(CountingPlayer::sentMutex());
        QList<qint64> stamps;
        for (const auto& entry : log)
            stamps << entry.second;
        return stamps;
    }
    void clearLog()
    {
        std::lock_guard<std::mutex> lock(CountingPlayer::sentMutex());
        log.clear();
    }
    // Runs i_action and waits until the flow it started has stopped again.
    bool runAndWaitForTheStop(const std::function<void()>& i_action)
    {
        // Made before the action runs, so that a very short run cannot stop unseen.
        QSignalSpy stopped(project, &cProject::stopped);
        i_action();
        return waitUntil([&] { return stopped.count() >= 1 && !project->isPlaying(); });
    }

    // Pairs of file name and stamp that CountingPlayer fills through its static pointer; read or
    // clear it only under sentMutex().
    QList<QPair<QString, qint64>> log;

private:
    QTemporaryDir m_folder;
    cMultiPlayerStation* m_last = nullptr;
};

} // namespace

TEST(PlayerGui, TheApplicationStartBuildsTheSliderAndAHiddenDockOnce)
{
    // Leaves the controls unbuilt, so that what is found after sendApplicationStarted() was built
    // by that call.
    GuiWorld world(GuiWorld::LeavePlayerGui);
    ASSERT_EQ(GuiWorld::slider(), nullptr) << "widgets left over from another test";
    cReg::instance().sendApplicationStarted();

    cFrameSlider* slider = GuiWorld::slider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(GuiWorld::shell().getToolbar(QStringLiteral("File Position")), slider->getToolBar());
    EXPECT_EQ(slider->window(), world.window.get());
    // Slider and list start disabled, since there is no player station yet that they could act on.
    EXPECT_FALSE(slider->isEnabled());

    QDockWidget* dock = GuiWorld::dock();
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->objectName(), QString("sequenceFileDockWidget"));
    EXPECT_EQ(dock->windowTitle(), QString("Sequence File Content"));
    EXPECT_EQ(dock->widget(), GuiWorld::list());
    EXPECT_EQ(GuiWorld::list()->objectName(), QString("sequenceFileListWidget"));
    EXPECT_FALSE(GuiWorld::list()->isEnabled());
    EXPECT_EQ(world.window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    EXPECT_TRUE(dock->isHidden()) << "the sequence action starts unchecked";
    EXPECT_EQ(world.window->findChildren<QProgressDialog*>().size(), 2) << "both progress dialogs are made";

    // The pointers are compared rather than the properties, so a second set of controls that looks
    // the same would still be noticed.
    cReg::instance().sendApplicationStarted();
    EXPECT_EQ(GuiWorld::slider(), slider) << "a second start builds nothing";
    EXPECT_EQ(GuiWorld::dock(), dock);
}

TEST(PlayerGui, TheSequenceActionShowsTheDockAndTheViewMenuReadsItBack)
{
    // Both start states are run, because the dock must take its first visibility from the action
    // and not from a fixed default.
    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked ? "checked at start" : "unchecked at start");
        GuiWorld world(GuiWorld::BuildPlayerGui, checked);
        QDockWidget* dock = GuiWorld::dock();
        QAction* action = GuiWorld::action("actionSequenceWidget");
        ASSERT_NE(dock, nullptr);
        EXPECT_EQ(dock->isVisible(), checked);

        action->trigger();
        EXPECT_EQ(dock->isVisible(), !checked);
        EXPECT_EQ(action->isChecked(), !checked);
        action->trigger();
        EXPECT_EQ(dock->isVisible(), checked);

        // Closed by its own button: the menu shows the action unchecked.
        dock->show();
        dock->close();
        QMenu* view = GuiWorld::shell().getMenu(QStringLiteral("&View"));
        ASSERT_NE(view, nullptr);
        // Sets the action against the closed dock on purpose, so that the menu has something to
        // correct. setChecked() does not emit triggered(), and the dock stays closed.
        action->setChecked(true);
        // Emitting the signal by hand runs what is connected to it without opening a popup.
        emit view->aboutToShow();
        EXPECT_FALSE(action->isChecked());
        dock->show();
        emit view->aboutToShow();
        EXPECT_TRUE(action->isChecked());
    }
}

TEST(PlayerGui, ANewIndexOnTheSameListMovesTheMarkAndKeepsTheEntries)
{
    GuiWorld world;
    cSequenceFileWidget* list = GuiWorld::list();
    ASSERT_NE(list, nullptr);
    QList<cSceneFile> scenes;
    for (const char* name : {"/videos/a.avi", "/videos/b.avi", "/videos/c.avi"})
        scenes << cSceneFile(QLatin1String(name), QLatin1String(name), cRange<qint64>(0, 0), QString());
    const auto marked = [list](int i_row) {
        return list->item(i_row)->background() == QBrush(Qt::darkBlue)
            && list->item(i_row)->foreground() == QBrush(Qt::white);
    };
    const auto normal = [list](int i_row) {
        return list->item(i_row)->background() == QBrush(Qt::white)
            && list->item(i_row)->foreground() == QBrush(Qt::black);
    };

    list->setSequence(scenes, 0);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), QString("/videos/b.avi"));
    // Kept to compare addresses later: the same item objects after setSequence() mean that the
    // list only moved its mark.
    const QListWidgetItem* entries[] = {list->item(0), list->item(1), list->item(2)};
    EXPECT_TRUE(marked(0));

    struct Row
    {
        const char* name;
        int index;
        int markedRow; // -1: none
    };
    // The rows build on each other, each starting from the mark the row before left. An index
    // outside 0 to 2 leaves no entry marked, and the last row shows that the mark comes back after
    // that.
    const Row rows[] = {
        {"the next scene", 1, 1},
        {"the last scene", 2, 2},
        {"one past the end", 3, -1},
        {"before the start", -1, -1},
        {"back to the first", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        list->setSequence(scenes, row.index);
        ASSERT_EQ(list->count(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(list->item(i), entries[i]) << "entry " << i << " was rebuilt";
            EXPECT_TRUE(i == row.markedRow ? marked(i) : normal(i)) << "entry " << i;
        }
    }

    // Another list of scenes, so the entries may be rebuilt here. From now on the saved item
    // pointers must not be used.
    scenes.removeLast();
    list->setSequence(scenes, 1);
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(normal(0));
    EXPECT_TRUE(marked(1));
}

TEST_F(PlayerGlue, TheProgressTextTheDockTheSliderAndTheActionsFollowThePlayList)
{
    struct Row
    {
        const char* name;
        const char* file;
        const char* more;
        const char* progress;
        int markedRow;
        bool next, prev, cyclicChecked;
    };
    // Naming one file makes the whole folder the play list, so the file only decides the position:
    // b.tst is index 1 and reads "2 of 3 files". In the last row looping is on and the next-file
    // action is disabled all the same.
    const Row rows[] = {
        {"the first of three", "a.tst", "", "1 of 3 files", 0, true, false, false},
        {"the middle one", "b.tst", "", "2 of 3 files", 1, true, true, false},
        {"the last one, looping", "c.tst", "looping = true;", "3 of 3 files", 2, false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        player(QLatin1String(row.file), QLatin1String(row.more));
        EXPECT_EQ(world.progress->text(), QLatin1String(row.progress));

        cSequenceFileWidget* list = GuiWorld::list();
        ASSERT_EQ(list->count(), 3);
        EXPECT_TRUE(list->isEnabled());
        EXPECT_EQ(QFileInfo(list->item(1)->text()).fileName(), QString("b.tst"));
        EXPECT_EQ(list->item(row.markedRow)->background(), QBrush(Qt::darkBlue));

        cFrameSlider* slider = GuiWorld::slider();
        EXPECT_TRUE(slider->isEnabled());
        EXPECT_EQ(slider->minimum(), 0);
        // The slider counts frames from 0, so five frames end at 4.
        EXPECT_EQ(slider->maximum(), 4) << "five frames";

        EXPECT_EQ(GuiWorld::action("actionJumpNextFile")->isEnabled(), row.next);
        EXPECT_EQ(GuiWorld::action("actionJumpPrevFile")->isEnabled(), row.prev);
        QAction* cyclic = GuiWorld::action("actionCyclic");
        EXPECT_TRUE(cyclic->isEnabled());
        EXPECT_TRUE(cyclic->isCheckable());
        EXPECT_EQ(cyclic->isChecked(), row.cyclicChecked);
        EXPECT_TRUE(GuiWorld::action("actionStationStepBackward")->isCheckable());
        for (const char* name : {"actionRepeat", "actionFileBegin", "actionStationStepBackward",
                                 "actionPlayerExportScene"})
            EXPECT_TRUE(GuiWorld::action(name)->isEnabled()) << name;
    }
}

TEST_F(PlayerGlue, AnEmptyPlayListClearsTheProgressText)
{
    cMultiPlayerStation* station = player(QString());
    // Puts in a stale text first; otherwise an empty label would not prove that the slot cleared
    // it.
    world.progress->setText(QStringLiteral("2 of 3 files"));
    station->GUIHelperSlot();
    EXPECT_TRUE(world.progress->text().isEmpty());
    EXPECT_EQ(GuiWorld::list()->count(), 0);
}

TEST_F(PlayerGlue, ActivatingTwiceConnectsEachActionOnceAndDeactivatingLetsGoOfAll)
{
    cMultiPlayerStation* station = player(QStringLiteral("b.tst"));
    // The keys are compared as pointers, not as texts. This works because both loops take them
    // from the same array, kStationActions.
    std::map<const char*, int> active;
    station->activate(true);
    station->activate(true);
    // An action may have other connections than the station's, so only the difference before and
    // after deactivation is judged. Had the second activate(true) connected again, that difference
    // would be 2.
    for (const char* name : kStationActions)
        active[name] = triggeredConnections(GuiWorld::action(name));

    station->activate(false);
    for (const char* name : kStationActions) {
        SCOPED_TRACE(name);
        QAction* action = GuiWorld::action(name);
        EXPECT_FALSE(action->isEnabled());
        EXPECT_EQ(active[name] - triggeredConnections(action), 1) << "one connection of the station, now gone";
    }
    EXPECT_FALSE(GuiWorld::slider()->isEnabled());
    EXPECT_FALSE(GuiWorld::list()->isEnabled());

    // Triggered while detached, an action no longer reaches the station.
    clearLog();
    // Deactivating disabled the action, and a disabled QAction ignores trigger(). Without this
    // line the test would pass even with the connection still in place.
    GuiWorld::action("actionRepeat")->setEnabled(true);
    GuiWorld::action("actionRepeat")->trigger();
    // The condition is never true, so this only lets events run for 200 ms, time enough for a
    // stray cycle to reach the log.
    waitUntil([] { return false; }, 200);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(PlayerGlue, StepBackwardAndRepeatFromTheWindowRunOneCycleOfThePausedFlow)
{
    player(QStringLiteral("single/a.tst"));
    // Three cycles send frames 0, 1 and 2 (stamps 0, 10, 20) and leave the flow paused at frame 2,
    // where the rows below start.
    ASSERT_TRUE(runAndWaitForTheStop([this] { project->startProject(3); }));
    ASSERT_EQ(sent(), (QList<qint64>{0, 10, 20}));
    // The slider follows the paused position through its timer.
    EXPECT_TRUE(waitUntil([] { return GuiWorld::slider()->getFrameEdit()->text() == QLatin1String("2"); }, 3000));
    EXPECT_EQ(GuiWorld::slider()->value(), 2);

    struct Row
    {
        const char* action;
        qint64 stamp;
    };
    // The order counts: repeating leaves the position at frame 2, so stepping back afterwards
    // lands on frame 1 with stamp 10.
    const Row rows[] = {
        {"actionRepeat", 20},              // the last frame again
        {"actionStationStepBackward", 10}, // the one before it
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action);
        clearLog();
        ASSERT_TRUE(runAndWaitForTheStop([&] { GuiWorld::action(row.action)->trigger(); }));
        EXPECT_EQ(sent(), QList<qint64>{row.stamp});
    }
    EXPECT_FALSE(GuiWorld::action("actionStationStepBackward")->isChecked()) << "unchecked when the flow stopped";
}

TEST_F(PlayerGlue, ReleasingTheSliderOverAPausedFlowRunsOneCycleAtItsFrame)
{
    player(QStringLiteral("single/a.tst"));
    ASSERT_TRUE(runAndWaitForTheStop([this] { project->startProject(1); }));
    clearLog();
    cFrameSlider* slider = GuiWorld::slider();
    // Imitates a drag: press, move to frame 3, release. The log then holds the single stamp 3 * 10
    // = 30, so moving the pressed slider did not run a cycle of its own.
    ASSERT_TRUE(runAndWaitForTheStop([&] {
        slider->setSliderDown(true);
        slider->setValue(3);
        slider->setSliderDown(false);
    }));
    EXPECT_EQ(sent(), QList<qint64>{30});
}

TEST_F(PlayerGlue, ATypedTimeRunsOneCycleThereAndARefusedOneShowsTheStationsTimeAgain)
{
    player(QStringLiteral("single/a.tst"));
    ASSERT_TRUE(runAndWaitForTheStop([this] { project->startProject(1); }));
    clearLog();
    QLineEdit* time = GuiWorld::slider()->getTimeEdit();
    ASSERT_TRUE(runAndWaitForTheStop([&] {
        // The field takes seconds: 0.00000002 s are 20 ns, the stamp of frame 2. setText() does
        // not emit editingFinished(), hence the signal by hand.
        time->setText(QStringLiteral("0.00000002"));
        emit time->editingFinished();
    }));
    EXPECT_EQ(sent(), QList<qint64>{20});

    clearLog();
    // One second lies far beyond the last frame at 40 ns, so the station refuses it.
    time->setText(QStringLiteral("1"));
    emit time->editingFinished();
    // The station stands at 20 ns, which three decimals show as "0.000".
    EXPECT_EQ(time->text(), QString("0.000")) << "beyond the end: the station's own time again";
    // Gives a cycle wrongly started by the refused time the chance to appear before the log is
    // checked.
    orvtest::spinEvents(200);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(PlayerGlue, ADoubleClickOrReturnInTheDockJumpsToTheCurrentScene)
{
    struct Row
    {
        const char* name;
        std::function<void(cSequenceFileWidget*)> act;
        int jumps;
    };
    // visualItemRect() is in viewport coordinates, which is why the mouse events below go to
    // viewport() while the keys go to the list itself.
    const auto rowCentre = [](cSequenceFileWidget* i_list, int i_row) {
        return i_list->visualItemRect(i_list->item(i_row)).center();
    };
    // A jump shows as one endOfFile signal of the station. Only the left button and the two enter
    // keys cause it; the key rows choose a current row first, so that a missing selection cannot
    // be the reason for a 0.
    const Row rows[] = {
        {"a left double click", [&](cSequenceFileWidget* i_list) {
             QTest::mouseDClick(i_list->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(i_list, 2));
         }, 1},
        {"a right double click", [&](cSequenceFileWidget* i_list) {
             QTest::mouseDClick(i_list->viewport(), Qt::RightButton, Qt::NoModifier, rowCentre(i_list, 2));
         }, 0},
        {"Return", [](cSequenceFileWidget* i_list) {
             i_list->setCurrentRow(1);
             QTest::keyClick(i_list, Qt::Key_Return);
         }, 1},
        {"Enter", [](cSequenceFileWidget* i_list) {
             i_list->setCurrentRow(2);
             QTest::keyClick(i_list, Qt::Key_Enter);
         }, 1},
        {"another key", [](cSequenceFileWidget* i_list) {
             i_list->setCurrentRow(1);
             QTest::keyClick(i_list, Qt::Key_Space);
         }, 0},
        {"Return without a station", [](cSequenceFileWidget* i_list) {
             // Detaches the list from the station that player() has just connected, so the key
             // press has nobody to reach.
             i_list->setStation(nullptr);
             i_list->setCurrentRow(1);
             QTest::keyClick(i_list, Qt::Key_Return);
         }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh station for each row undoes the jump of the row before and attaches the list
        // again.
        cMultiPlayerStation* station = player(QStringLiteral("a.tst"));
        QSignalSpy jumped(station, &cMultiPlayerStation::endOfFile);
        cSequenceFileWidget* list = GuiWorld::list();
        ASSERT_EQ(list->count(), 3);
        row.act(list);
        // Read without waiting, so the jump has to happen within the click or key press itself.
        EXPECT_EQ(jumped.count(), row.jumps);
    }
}

namespace {

// A menu file without "actionRepeat" in a runtime folder, read by the shell
// the world makes next.
class MenusWithoutRepeat
{
protected:
    // Writes a menu file with the other station actions, the sequence action and the "&View" menu
    // that the controls use. The runtime path has to be added before the shell is made, as the
    // shell reads the file then.
    MenusWithoutRepeat()
    {
        QDir(m_runtime.path()).mkpath(QStringLiteral("config"));
        QFile menus(m_runtime.filePath(QStringLiteral("config/menus.cfg")));
        EXPECT_TRUE(menus.open(QIODevice::WriteOnly));
        QByteArray actions;
        // Each name also becomes its action's text, as in: actionCyclic = { text = "actionCyclic";
        // };
        for (const char* name : kStationActions)
            if (QByteArray(name) != "actionRepeat")
                actions += QByteArray(name) + " = { text = \"" + name + "\"; };\n";
        menus.write("{ actions = {\n" + actions
                    + "actionSequenceWidget = { text = \"List\"; checkable = true; }; };\n"
                      "menus = [ { title = \"&View\"; entries = [ \"actionSequenceWidget\" ]; } ]; }\n");
        cReg::instance().addRuntimePath(m_runtime.path());
    }
    // Runs after the shell and the project are gone, since this base is built first and destroyed
    // last.
    ~MenusWithoutRepeat() { QFile::remove(m_runtime.filePath(QStringLiteral("config/menus.cfg"))); }

private:
    QTemporaryDir m_runtime;
};

// The order of the bases is essential: with PlayerGlue first, its window world would read the
// menus before the file without "actionRepeat" exists.
class PlayerGlueWithoutRepeat : protected MenusWithoutRepeat, public PlayerGlue
{
};

} // namespace

TEST_F(PlayerGlueWithoutRepeat, AMissingActionIsReportedOnceAndTheOthersStillWork)
{
    cMultiPlayerStation* station = player(QStringLiteral("single/a.tst"));
    // This and the next three calls go through the actions again and again, attached and detached.
    // The count below still has to be 1, so the missing action is not reported anew each time.
    station->activate(true);
    station->GUIHelperSlot();
    station->activate(false);
    station->activate(true);
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("actionRepeat")), 1);
    EXPECT_EQ(GuiWorld::shell().getAction(QStringLiteral("actionRepeat")), nullptr);

    QAction* cyclic = GuiWorld::action("actionCyclic");
    ASSERT_NE(cyclic, nullptr);
    EXPECT_TRUE(cyclic->isEnabled());
    // The parameter starts as false, so one trigger has to turn it to true; this proves that the
    // missing action did not keep the remaining ones from being connected.
    cyclic->trigger();
    bool looping = false;
    EXPECT_TRUE(station->getParams().getValue<bool>(looping, QStringLiteral("looping")));
    EXPECT_TRUE(looping) << "the looping action reaches the station";
}
