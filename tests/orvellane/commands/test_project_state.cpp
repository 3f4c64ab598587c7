// The shell's actions following the project: start and stop, data sources,
// the working speed, changes with the recorder actions, recording, the
// recorder file names, and the View menu's checks.
#include "commandsTestSupport.h"

#include "ui_MainWindow.h"

#include <QDockWidget>
#include <QStringList>
#include <QtGlobal>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QToolButton>

using commandstest::CommandsFixture;

namespace {

// The items the start and stop set, in a fixed order.
enum Item
{
    // The order here is shared with kItemNames and with the expected columns of the start and stop
    // table. An item that is moved or added has to be changed in those places too, and in both
    // switches of ItemAccess.
    EmptyEnabled,
    PlayVisible,
    PlayEnabled,
    PauseVisible,
    StopVisible,
    StepChecked,
    StepEnabled,
    FreezeEnabled,
    FreezeChecked,
    SpeedEnabled,
    AddStationEnabled,
    // This has to stay last, since it gives the length of the arrays and the end of the loops over
    // the items.
    ItemCount
};

const char* const kItemNames[ItemCount] = {
    "actionEmptyProject enabled", "actionProgramPlay visible",  "actionProgramPlay enabled",
    "actionProgramPause visible", "actionProgramStop visible",  "actionStationStep checked",
    "actionStationStep enabled",  "actionProgramFreeze enabled", "actionProgramFreeze checked",
    "speed box enabled",          "add-station button enabled",
};

// The value has to differ from 0 and 1, which in the table mean off and on.
constexpr int U = -1; // unchanged

// One numbered interface over enabled, visible and checked states lets the table test preset and
// read back the items in plain loops. The window pointer is borrowed and has to outlive the
// object.
class ItemAccess
{
public:
    explicit ItemAccess(OrvellaneWidget* i_window) : m_window(i_window) {}

    void set(Item i_item, bool i_on) const
    {
        switch (i_item) {
        case EmptyEnabled: act("actionEmptyProject")->setEnabled(i_on); break;
        case PlayVisible: act("actionProgramPlay")->setVisible(i_on); break;
        case PlayEnabled: act("actionProgramPlay")->setEnabled(i_on); break;
        case PauseVisible: act("actionProgramPause")->setVisible(i_on); break;
        case StopVisible: act("actionProgramStop")->setVisible(i_on); break;
        case StepChecked: act("actionStationStep")->setChecked(i_on); break;
        case StepEnabled: act("actionStationStep")->setEnabled(i_on); break;
        case FreezeEnabled: act("actionProgramFreeze")->setEnabled(i_on); break;
        case FreezeChecked: act("actionProgramFreeze")->setChecked(i_on); break;
        case SpeedEnabled: m_window->speedBox()->setEnabled(i_on); break;
        case AddStationEnabled: m_window->addStationButton()->setEnabled(i_on); break;
        case ItemCount: break;
        }
    }

    bool get(Item i_item) const
    {
        switch (i_item) {
        case EmptyEnabled: return act("actionEmptyProject")->isEnabled();
        case PlayVisible: return act("actionProgramPlay")->isVisible();
        case PlayEnabled: return act("actionProgramPlay")->isEnabled();
        case PauseVisible: return act("actionProgramPause")->isVisible();
        case StopVisible: return act("actionProgramStop")->isVisible();
        case StepChecked: return act("actionStationStep")->isChecked();
        case StepEnabled: return act("actionStationStep")->isEnabled();
        case FreezeEnabled: return act("actionProgramFreeze")->isEnabled();
        case FreezeChecked: return act("actionProgramFreeze")->isChecked();
        case SpeedEnabled: return m_window->speedBox()->isEnabled();
        case AddStationEnabled: return m_window->addStationButton()->isEnabled();
        case ItemCount: break;
        }
        return false;
    }

private:
    // Making the action checkable on each lookup lets the checked items be preset and read
    // whatever the form defines. The action is fetched anew each time and assumed to exist, so a
    // wrong name would fail here.
    static QAction* act(const char* i_name)
    {
        QAction* found = cMainWindow::instance().getAction(QString::fromLatin1(i_name));
        found->setCheckable(true);
        return found;
    }
    OrvellaneWidget* m_window;
};

} // namespace

class ProjectState : public CommandsFixture
{
};

TEST_F(ProjectState, StartAndStopSetTheTransportActionsAsTheTableSays)
{
    enum Call
    {
        Started3,
        Started0Pausing,
        Started0NotPausing,
        Stopped
    };
    struct Row
    {
        const char* name;
        Call call;
        // One column per Item, in enum order, holding 0, 1 or U.
        int expected[ItemCount];
    };
    // EmptyEnabled PlayVisible PlayEnabled PauseVisible StopVisible StepChecked
    // StepEnabled FreezeEnabled FreezeChecked SpeedEnabled AddStationEnabled
    // (a hidden action reads as disabled: Play while running)
    const Row rows[] = {
        {"started for 3 cycles (stepping)", Started3, {0, 1, 0, U, U, 1, U, U, U, 0, 0}},
        {"started freely, sources can pause", Started0Pausing, {0, 0, 0, 1, 0, 0, 0, 1, U, 0, 0}},
        {"started freely, a source cannot pause", Started0NotPausing, {0, 0, 0, 0, 1, 0, 0, 1, U, 0, 0}},
        {"stopped", Stopped, {1, 1, 1, 0, 0, 0, 1, 0, 0, 1, 1}},
    };
    OrvellaneWidget* w = window();
    const ItemAccess items(w);
    for (const Row& row : rows) {
        cProject* p = newProject();
        ASSERT_NE(p, nullptr);
        addStation(p, "commandstest/source", "pausing");
        // The pausing source stays in the project, so this row shows that a single source without
        // pause is enough: Stop is expected in place of Pause.
        if (row.call == Started0NotPausing)
            addStation(p, "commandstest/source", "once", "{ pause = false; }");
        // Every item once preset on and once off: a set item ends as the
        // table says either way, an unchanged one keeps the preset.
        for (const bool preset : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (preset ? ", preset on" : ", preset off"));
            for (int i = 0; i < ItemCount; ++i)
                items.set(Item(i), preset);
            // The slots are called directly and the project does not really run. The argument is
            // the number of cycles, with 0 for a free run.
            switch (row.call) {
            case Started3: w->projectStarted(3); break;
            case Started0Pausing:
            case Started0NotPausing: w->projectStarted(0); break;
            case Stopped: w->projectStopped(); break;
            }
            for (int i = 0; i < ItemCount; ++i) {
                // With U the preset itself is expected. For the start with 3 cycles, Pause must be
                // visible after preset on and hidden after preset off, while the step action must
                // be checked both times.
                const bool want = row.expected[i] == U ? preset : row.expected[i] == 1;
                EXPECT_EQ(items.get(Item(i)), want) << kItemNames[i];
            }
        }
    }
}

TEST_F(ProjectState, PlayAndStepFollowTheNumberOfDataSources)
{
    OrvellaneWidget* w = window();
    const struct
    {
        const char* name;
        unsigned int count;
        // The rows go from 2 to 0 to 1, so the actions have to be disabled and then enabled again.
        // The count passed in decides, as no project with sources is set up here.
        bool enabled;
    } rows[] = {{"two sources", 2, true}, {"no source", 0, false}, {"one source", 1, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        w->dataSourceCountChanged(row.count);
        EXPECT_EQ(action("actionProgramPlay")->isEnabled(), row.enabled);
        EXPECT_EQ(action("actionStationStep")->isEnabled(), row.enabled);
    }
}

TEST_F(ProjectState, TheWorkingSpeedShowsInTheFirstStatusLabel)
{
    OrvellaneWidget* w = window();
    w->projectIsWorking(42);
    EXPECT_EQ(cMainWindow::instance().getStatusLabel(0)->text(), "Processing 42 per second");
    // A speed of zero is shown as a number like any other and does not empty the label.
    w->projectIsWorking(0);
    EXPECT_EQ(cMainWindow::instance().getStatusLabel(0)->text(), "Processing 0 per second");
}

TEST_F(ProjectState, TheSpeedBoxSetsTheTimeScaleOfTheProject)
{
    OrvellaneWidget* w = window();
    cProject* p = newProject();
    w->speedBox()->setValue(2.5);
    // The slot is called by hand after the value is set, as if editing had ended.
    w->cpsEditChanged();
    EXPECT_DOUBLE_EQ(p->getTimeScale(), 2.5);
    // Zero is a valid scale and must reach the project unchanged, not be ignored or replaced by a
    // default.
    w->speedBox()->setValue(0.0);
    w->cpsEditChanged();
    EXPECT_DOUBLE_EQ(p->getTimeScale(), 0.0);
}

TEST_F(ProjectState, RecorderActionsNeedAnEnabledRecorderInAnEnabledGraph)
{
    struct Row
    {
        const char* name;
        const char* recorderParams; // null: no recorder at top level
        bool inDisabledGraph;
        bool enabled;
    };
    const Row rows[] = {
        {"an enabled recorder", "{}", false, true},
        {"only a disabled recorder", "{ enabled = false; }", false, false},
        {"a recorder in a disabled graph", nullptr, true, false},
        {"no recorder", nullptr, false, false},
    };
    OrvellaneWidget* w = window();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cProject* p = newProject();
        addStation(p, "commandstest/source", "source");
        if (row.recorderParams) {
            ASSERT_NE(addStation(p, "sink/commandsRecorder", "recorder", row.recorderParams), nullptr);
        }
        // The recorder in this graph is itself enabled, so the row shows that the disabled parent
        // alone keeps the actions off.
        if (row.inDisabledGraph) {
            std::unique_ptr<cObj> off(cObj::createFromString("{ enabled = false; }"));
            cGraph* g = p->createGraph(off.get(), "off");
            ASSERT_NE(addStation(g, "sink/commandsRecorder", "recorder"), nullptr);
        }
        // Starting from both states shows that the slot sets the actions itself: with one preset,
        // a slot that did nothing would pass half of the rows.
        for (const bool preset : {true, false}) {
            action("actionStartRecording")->setEnabled(preset);
            action("actionRecorderFilename")->setEnabled(preset);
            w->projectChanged(true);
            EXPECT_EQ(action("actionStartRecording")->isEnabled(), row.enabled);
            EXPECT_EQ(action("actionRecorderFilename")->isEnabled(), row.enabled);
        }
    }
}

TEST_F(ProjectState, TheModifiedMarkFollowsTheProject)
{
    OrvellaneWidget* w = window();
    newProject();
    w->projectChanged(true);
    EXPECT_TRUE(w->isWindowModified());
    w->projectChanged(false);
    EXPECT_FALSE(w->isWindowModified());
}

// A plug-in may retitle the window without the placeholder; a player
// changing the project many times a second must not make as many warnings.
QStringList g_modifiedWarnings;

// Qt takes a plain function as message handler, so the matches go to a global list. While it is
// installed, messages of other kinds are dropped.
void keepModifiedWarnings(QtMsgType i_type, const QMessageLogContext&, const QString& i_text)
{
    if (i_type == QtWarningMsg && i_text.contains(QLatin1String("setWindowModified")))
        g_modifiedWarnings.append(i_text);
}

TEST_F(ProjectState, AProjectChangingOftenUnderATitleWithoutThePlaceholderWarnsOnce)
{
    OrvellaneWidget* w = window();
    newProject();
    w->show();
    // The title lacks the "[*]" placeholder, which makes Qt warn when the window is marked
    // modified.
    w->setWindowTitle(QStringLiteral("Sensor player 1.0"));
    g_modifiedWarnings.clear();
    // No ASSERT may stand between here and the restoring call, because its early return would
    // leave this handler installed for later tests.
    const QtMessageHandler previous = qInstallMessageHandler(keepModifiedWarnings);
    for (int n = 0; n < 10; ++n)
        w->projectChanged(true);
    // The mark is read now because the next call clears it; the check waits until the handler is
    // back.
    const bool modified = w->isWindowModified();
    w->projectChanged(false);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(modified);
    EXPECT_FALSE(w->isWindowModified());
    // Ten changes may give one warning or none, but not one per change.
    EXPECT_LE(g_modifiedWarnings.size(), 1) << g_modifiedWarnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ProjectState, RecordingOnRequestAndAFailedStartUnchecks)
{
    struct Row
    {
        const char* name;
        const char* params;
        bool checkedAfter;
        bool recording;
    };
    const Row rows[] = {
        {"a recorder that starts", "{}", true, true},
        {"a recorder that fails", "{ fail = true; }", false, false},
    };
    OrvellaneWidget* w = window();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cProject* p = newProject();
        ASSERT_NE(addStation(p, "sink/commandsRecorder", "recorder", row.params), nullptr);
        QAction* start = action("actionStartRecording");
        start->setEnabled(true);
        start->setChecked(true); // as the trigger left it
        w->toggleRecording(true);
        // After a failed start the action must be unchecked again, or it would show a recording
        // that does not exist.
        EXPECT_EQ(start->isChecked(), row.checkedAfter);
        EXPECT_EQ(p->isRecording(), row.recording);
        // Stopping is requested in the failed row too, where nothing was started, and must simply
        // leave the project not recording.
        w->toggleRecording(false);
        EXPECT_FALSE(p->isRecording());
        // Events posted during this row are delivered before the next row creates a new project.
        QCoreApplication::sendPostedEvents();
    }
}

TEST_F(ProjectState, RecorderFileNamesAreAskedForEachEnabledRecorder)
{
    OrvellaneWidget* w = window();
    cProject* p = newProject();
    cStation* named = addStation(p, "sink/commandsRecorder", "named", "{ filename = \"/data/old.probe\"; }");
    cStation* unnamed = addStation(p, "sink/commandsRecorder", "unnamed");
    ASSERT_NE(addStation(p, "sink/commandsRecorder", "off", "{ enabled = false; }"), nullptr);
    ASSERT_TRUE(named && unnamed);
    {
        // This stored path is a decoy for the first request, which must prefer the recorder's own
        // file name. The first answer then replaces it, so it should not turn up in the second
        // request either.
        QSettings settings;
        settings.setValue("Recorder/directory", "/recordings/last.probe");
    }

    QList<cPrompt::SaveFileRequest> asked;
    // The first argument handles questions and is left empty; the second answers the save dialogs.
    // The request is appended before the size is tested, so size 1 means the first dialog, and an
    // empty string stands for cancel.
    cPrompt::HandlerScope scope(nullptr, [&](const cPrompt::SaveFileRequest& request) {
        asked.append(request);
        // The first is answered, the second cancelled.
        return asked.size() == 1 ? QStringLiteral("/recordings/new.probe") : QString();
    });
    w->selectRecorderFilename();

    ASSERT_EQ(asked.size(), 2) << "the disabled recorder is not asked for";
    EXPECT_EQ(asked[0].title, "Select filename for named");
    EXPECT_EQ(asked[0].directory, "/data/old.probe");
    // The recorder lists Text first and names Probe as its default, so the expected string shows
    // the default moved to the front without being repeated.
    EXPECT_EQ(asked[0].filter, "Probe (*.probe);;Text (*.txt)") << "the recorder's own filter leads";
    EXPECT_EQ(asked[0].parent, w);
    EXPECT_EQ(asked[1].title, "Select filename for unnamed");
    EXPECT_EQ(asked[1].directory, "/recordings/new.probe") << "the directory the first answer stored";

    QString filename;
    ASSERT_TRUE(named->getParams().getValue(filename, "filename"));
    EXPECT_EQ(filename, "/recordings/new.probe");
    // Clearing removes the first recorder's name, so a lookup that finds nothing cannot pass it
    // off as the second one's. The result of the lookup is not checked, as a missing entry is fine
    // here.
    filename.clear();
    unnamed->getParams().getValue(filename, "filename");
    EXPECT_EQ(filename, QString()) << "a cancelled dialog changes nothing";
    // The cancelled second dialog must not overwrite the directory stored by the first answer.
    EXPECT_EQ(QSettings().value("Recorder/directory").toString(), "/recordings/new.probe");
}
