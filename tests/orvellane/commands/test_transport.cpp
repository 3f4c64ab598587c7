// The player controls: the line each writes to the user-invoke channel, what
// it asks of the current project, and the step action's count with its
// dialog and the count it remembers.
#include "commandsTestSupport.h"

#include "traceCapture.h"

#include "basecore/cTracer.h"

#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QTest>

#include <climits>

using commandstest::CommandsFixture;

// The program makes this channel at start; here it is on, so its lines show.
cTracer g_userInvokeChannel(Qt::darkGreen, "Orvellane/UserInvoke", true);

namespace {

// Captured lines are picked by this name, so it must match the name given to the channel above.
const QString kChannel = QStringLiteral("Orvellane/UserInvoke");

// Holds the modifiers as a key press would, until it ends.
class Modifiers
{
public:
    // Without modifiers no key is pressed, and the destructor still sends its release. The release
    // carries no modifiers, so none stay held for the next step.
    Modifiers(QWidget* i_target, Qt::KeyboardModifiers i_modifiers) : m_target(i_target)
    {
        if (i_modifiers != Qt::NoModifier)
            QTest::keyPress(m_target, Qt::Key_Control, i_modifiers);
    }
    ~Modifiers() { QTest::keyRelease(m_target, Qt::Key_Control, Qt::NoModifier); }

private:
    QWidget* m_target;
};

} // namespace

// The step action carries a node in its data, and the count it remembers is that node's "cycles"
// value. The helpers write and read this value directly, so a test can set the count up and see
// what a step left behind.
class Transport : public CommandsFixture
{
protected:
    void SetUp() override
    {
        CommandsFixture::SetUp();
        // Switched on for each test, so the line checks do not depend on the state an earlier test
        // left.
        g_userInvokeChannel.enableTracer(true);
        // Called for its effect: the tests reach into m_window directly, so the window has to
        // exist before they run.
        window();
        ASSERT_NE(newProject(), nullptr);
        // Triggering a disabled QAction does nothing, so without this a step would write no line
        // and start nothing.
        step()->setEnabled(true);
    }
    void TearDown() override
    {
        // A project still playing, for instance after a failed ASSERT, is stopped before the base
        // fixture takes its things down.
        stop();
        CommandsFixture::TearDown();
    }

    static QAction* step() { return action("actionStationStep"); }
    // Null when the action's data is empty, because an invalid QVariant converts to a null
    // pointer.
    static cObj* stepNode() { return step()->data().value<cObj*>(); }

    // Puts the count into the node, or leaves the node without one for INT_MIN. An ASSERT that
    // fails here leaves only this helper; the calling test goes on.
    static void remember(int i_cycles)
    {
        cObj* node = stepNode();
        ASSERT_NE(node, nullptr);
        // The old value goes first, so the INT_MIN case ends with no "cycles" at all.
        node->remove("cycles");
        if (i_cycles != INT_MIN) {
            ASSERT_TRUE(node->writeObjValue<int>(i_cycles, "cycles"));
        }
    }
    static int remembered()
    {
        // INT_MIN stays in place when the node has no count, which gives the tests one value for
        // "nothing remembered", the same one remember() takes.
        int cycles = INT_MIN;
        stepNode()->getValue(cycles, "cycles");
        return cycles;
    }

    // May be called with no project or with one already stopped, so tests and TearDown can both
    // call it.
    static void stop()
    {
        if (project() && project()->isPlaying())
            project()->stopProject(EStopReasons(StopReasonUser));
    }

    // The cycles the project was started with by one step, -1 for no start.
    int stepOnce(Qt::KeyboardModifiers i_modifiers = Qt::NoModifier)
    {
        QSignalSpy started(&cProjectManager::instance(), &cProjectManager::projectStarted);
        // The trigger toggles the action, so it must start unchecked to become checked and mean a
        // step. A trigger that unchecks it means pause instead.
        step()->setChecked(false);
        {
            // The inner block ends the key press right after the trigger, before the project is
            // stopped.
            Modifiers held(m_window.get(), i_modifiers);
            step()->trigger();
        }
        // The signal's first argument is the number of cycles, where 0 stands for a free run. That
        // is why no start needs a value of its own, -1.
        const int cycles = started.isEmpty() ? -1 : started.first().first().toInt();
        stop();
        return cycles;
    }
};

// Play starts the project with 0 cycles, meaning no limit, and hands the speed box's value to the
// project as its time scale.
TEST_F(Transport, PlayStartsFreelyAtTheSpeedBoxScale)
{
    const struct
    {
        const char* name;
        double speed;
    } rows[] = {{"speed 0: the clock no longer paces", 0.0}, {"speed 2.5", 2.5}, {"speed 1", 1.0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        orvtest::TraceCapture lines(orvtest::TraceCapture::DropHeldBack);
        QSignalSpy started(&cProjectManager::instance(), &cProjectManager::projectStarted);
        // The box is set before the trigger; the project's time scale is compared with it only
        // after play.
        m_window->speedBox()->setValue(row.speed);
        action("actionProgramPlay")->trigger();
        EXPECT_EQ(lines.textsOf(kChannel), QStringList{"User invoked play."});
        EXPECT_DOUBLE_EQ(project()->getTimeScale(), row.speed);
        // Checked with ASSERT because first() on an empty spy would be invalid.
        ASSERT_EQ(started.size(), 1);
        EXPECT_EQ(started.first().first().toInt(), 0);
        EXPECT_TRUE(project()->isPlaying());
        stop();
    }
}

// Each row makes one step with the given keys and then a plain one. Take "Control, 7 for this run
// only": the node holds 4, the dialog offers 4, the handler enters 7 and the second question gets
// No. The project starts with 7 cycles, the node still holds 4, and the next plain step runs 4.
TEST_F(Transport, StepRunsTheRememberedCountOrWhatTheDialogSays)
{
    struct Row
    {
        const char* name;
        int remembered; // INT_MIN: no count in the node
        Qt::KeyboardModifiers modifiers;
        bool accept;    // the count dialog
        int entered;
        cPrompt::EButton keep; // the second question
        bool asked;
        int started;
        int rememberedAfter;
        int nextPlainStep;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Row rows[] = {
        {"plain step, nothing remembered", INT_MIN, none, false, 0, cPrompt::No, false, 1, INT_MIN, 1},
        {"plain step, 4 remembered", 4, none, false, 0, cPrompt::No, false, 4, 4, 4},
        {"Control, 7 for this run only", 4, ctrl, true, 7, cPrompt::No, true, 7, 4, 4},
        {"Control, 7 for the session", 4, ctrl, true, 7, cPrompt::Yes, true, 7, 7, 7},
        {"Control, cancelled", 4, ctrl, false, 0, cPrompt::Yes, true, 4, 4, 4},
        {"Control, nothing remembered, kept", INT_MIN, ctrl, true, 2, cPrompt::Yes, true, 2, 2, 2},
        {"Control and Shift ask nothing", 4, ctrl | Qt::ShiftModifier, true, 9, cPrompt::Yes, false, 4, 4, 4},
        {"a remembered 0 counts as 1", 0, none, false, 0, cPrompt::No, false, 1, 0, 1},
        {"a remembered -3 counts as 1", -3, none, false, 0, cPrompt::No, false, 1, -3, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        remember(row.remembered);
        QList<cPrompt::IntRequest> counts;
        QList<cPrompt::Question> questions;
        cPrompt::HandlerScope scope([&](const cPrompt::Question& q) {
            questions.append(q);
            return row.keep;
        });
        scope.setIntHandler([&](const cPrompt::IntRequest& request, int& o_value) {
            counts.append(request);
            // The value is written even when the row cancels. The cancelled row enters 0 and still
            // expects 4 cycles, which shows that a refused dialog's value is not used.
            o_value = row.entered;
            return row.accept;
        });
        orvtest::TraceCapture lines(orvtest::TraceCapture::DropHeldBack);

        EXPECT_EQ(stepOnce(row.modifiers), row.started);
        EXPECT_EQ(lines.textsOf(kChannel), QStringList{"User invoked step forward."});
        // The size is settled before counts[0] is read. For Control with Shift the handlers stand
        // ready with 9, yet nothing is asked and the remembered 4 runs.
        ASSERT_EQ(counts.size(), row.asked ? 1 : 0);
        if (row.asked) {
            // The dialog offers at least 1. With nothing remembered the row holds INT_MIN, so 1 is
            // expected; with 4 remembered, 4 is expected.
            const int shown = row.remembered < 1 ? 1 : row.remembered;
            EXPECT_EQ(counts[0].title, "Number of Steps");
            EXPECT_EQ(counts[0].label, "Please select the number of steps you want to process!");
            EXPECT_EQ(counts[0].value, shown);
            EXPECT_EQ(counts[0].minimum, 1);
            EXPECT_EQ(counts[0].maximum, INT_MAX);
            EXPECT_EQ(counts[0].step, 1);
            // The question about the whole session follows only an accepted count. After a cancel
            // there is nothing to keep.
            ASSERT_EQ(questions.size(), row.accept ? 1 : 0);
            if (row.accept) {
                EXPECT_EQ(questions[0].title, "Number of Steps");
                EXPECT_EQ(questions[0].text, "Do you want to use this setting for the whole session?");
                EXPECT_EQ(questions[0].buttons, cPrompt::Yes | cPrompt::No);
                EXPECT_EQ(questions[0].defaultButton, cPrompt::Yes);
            }
        }
        // Read before the second step, so it shows what the first step alone stored. A count below
        // 1 runs as 1 but stays in the node as it was: -3 is still -3.
        EXPECT_EQ(remembered(), row.rememberedAfter);
        EXPECT_EQ(stepOnce(), row.nextPlainStep) << "the next plain step";
    }
}

// With no node in its data the action falls back to 1 cycle. The dialog still works for a single
// run, but a Yes to keeping the count has nowhere to store it.
TEST_F(Transport, WithoutANodeTheStepCountIsOneAndNothingIsKept)
{
    const QVariant node = step()->data();
    step()->setData(QVariant());
    cPrompt::HandlerScope scope([](const cPrompt::Question&) { return cPrompt::Yes; });
    scope.setIntHandler([](const cPrompt::IntRequest&, int& o_value) {
        o_value = 5;
        return true;
    });
    EXPECT_EQ(stepOnce(), 1);
    EXPECT_EQ(stepOnce(Qt::ControlModifier), 5);
    EXPECT_EQ(stepOnce(), 1) << "Yes kept nothing without a node";
    // A failed EXPECT does not end the test, so the node is put back either way.
    step()->setData(node);
}

// Each action is triggered on a running project. The line it writes, whether the project still
// plays and whether the source is frozen are then compared with the row.
TEST_F(Transport, EachActionWritesItsLineAndAsksOnlyWhatItShould)
{
    enum Effect
    {
        Nothing,   // the project is neither started nor stopped
        Stops,     // a playing project stops
        Freezes,   // the sources freeze
        Releases   // the sources go on
    };
    struct Row
    {
        const char* name;
        const char* action;
        bool checkedBefore; // for checkable actions
        const char* line;
        Effect effect;
    };
    const Row rows[] = {
        {"step unchecked during a run", "actionStationStep", true, "User invoked pause.", Stops},
        {"step backward checked", "actionStationStepBackward", false, "User invoked step backward.", Nothing},
        {"step backward unchecked", "actionStationStepBackward", true, "User invoked pause.", Nothing},
        {"repeat", "actionRepeat", false, "User invoked repeat.", Nothing},
        {"stop", "actionProgramStop", false, "User invoked stop.", Stops},
        {"pause", "actionProgramPause", false, "User invoked pause.", Stops},
        {"freeze on", "actionProgramFreeze", false, "User invoked pause.", Freezes},
        {"freeze off", "actionProgramFreeze", true, "User invoked pause.", Releases},
    };
    // Freezing is observed on a source, so the project needs one. It is added once, as the rows
    // share the project.
    auto* source = dynamic_cast<cDataSourceStation*>(addStation(project(), "commandstest/source", "source"));
    ASSERT_NE(source, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        project()->startProject(0);
        ASSERT_TRUE(project()->isPlaying());
        // Releasing can only be seen on a source that is frozen beforehand.
        if (row.effect == Releases)
            project()->freezeProject(true);
        QAction* a = action(row.action);
        // setChecked has no effect on an action that is not checkable, so this comes first. The
        // trigger then flips the state: "freeze off" begins checked, becomes unchecked and must
        // release the source.
        a->setCheckable(true);
        a->setChecked(row.checkedBefore);

        // The spies and the capture begin after the project's own start, so they hold only what
        // the trigger causes.
        QSignalSpy started(&cProjectManager::instance(), &cProjectManager::projectStarted);
        QSignalSpy stopped(&cProjectManager::instance(), &cProjectManager::projectStopped);
        orvtest::TraceCapture lines(orvtest::TraceCapture::DropHeldBack);
        a->trigger();

        EXPECT_EQ(lines.textsOf(kChannel), QStringList{QString::fromLatin1(row.line)});
        EXPECT_TRUE(started.isEmpty());
        EXPECT_EQ(project()->isPlaying(), row.effect != Stops);
        // The stop signal must agree with isPlaying: emitted once or more for the stopping rows,
        // not at all for the others.
        EXPECT_EQ(stopped.isEmpty(), row.effect != Stops);
        if (row.effect == Freezes || row.effect == Releases) {
            EXPECT_EQ(source->isFrozen(), row.effect == Freezes);
        }
        stop();
        a->setCheckable(false);
    }
}

TEST_F(Transport, PauseLetsTheProjectResumeAndStopDoesNot)
{
    // The project tells why it starts: 2 resumes after a pause, 8 restarts
    // after a user stop.
    const QString startStop = QStringLiteral("Orvellane/DataFlow/StartStop");
    cTracer& channel = cTracerManager::instance().getTracer(startStop);
    // Makes sure the lookup returned the channel asked for before its state is changed.
    ASSERT_EQ(channel.getName(), startStop);
    // The channel is shared by the whole program, so its state is noted here and put back at the
    // end.
    const bool wasOn = channel.getState().testFlag(cTracer::TracerStateEnabled);
    channel.enableTracer(true);
    ASSERT_NE(addStation(project(), "commandstest/source", "source"), nullptr);
    const struct
    {
        const char* name;
        const char* action;
        const char* nextStart;
    } rows[] = {{"pause", "actionProgramPause", "started 2"}, {"stop", "actionProgramStop", "started 8"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        project()->startProject(0);
        ASSERT_TRUE(project()->isPlaying());
        action(row.action)->trigger();
        // The second start below tells a reason only if the action really ended the run.
        ASSERT_FALSE(project()->isPlaying());
        // Begun after the first start, so only the second start's line is captured. The reason for
        // the first start, which depends on how the previous row ended, does not matter.
        orvtest::TraceCapture lines(orvtest::TraceCapture::DropHeldBack);
        project()->startProject(0);
        EXPECT_EQ(lines.textsOf(startStop), QStringList{QString::fromLatin1(row.nextStart)});
        stop();
    }
    channel.enableTracer(wasOn);
}
