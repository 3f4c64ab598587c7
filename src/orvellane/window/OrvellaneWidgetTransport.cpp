// The player controls: seven actions of the shell, each with a small handler
// that writes what the user asked for to "Orvellane/UserInvoke" and passes
// the request to the current project. The step action remembers its number
// of steps in the node the shell attaches to it.

#include "window/OrvellaneWidget.h"

#include "viewcore/cMainWindow.h"

#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cPrompt.h"

#include "basecore/cDataValObj.h"
#include "basecore/cEvent.h"
#include "basecore/cEventManager.h"
#include "basecore/cObj.h"
#include "basecore/cObjTypedAccess.h"
#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QPointer>
#include <QStyleFactory>

#include <vector>

namespace {

const QString kUserInvoke = QStringLiteral("Orvellane/UserInvoke");

// The program makes the channel at start; without it (a test, a tool) the
// window makes its own, disabled like the program's.
cTracer& userInvokeTracer()
{
    // The search may return channels with other names, so only an exact match counts.
    for (cTracer* tracer : cTracerManager::instance().findMatchingTracer(kUserInvoke))
        if (tracer->getName() == kUserInvoke)
            return *tracer;
    // Built on the first call that finds no such channel and kept until the program ends, so the
    // returned reference stays valid.
    static cTracer own(Qt::darkGreen, kUserInvoke, false);
    return own;
}

// A macro, so that __FILE__ and __LINE__ name the handler that logs; a function would report its
// own line. The do/while makes it one statement, which lets it stand without braces between if and
// else.
#define USER_INVOKED(text)                                                                                        \
    do {                                                                                                          \
        cTracer& tracer = userInvokeTracer();                                                                     \
        tracer << text;                                                                                           \
        tracer.endMessage(__FILE__, __LINE__);                                                                    \
    } while (false)

// Asked for anew on each trigger, because the handlers are connected once while the current
// project may change. The result can be null, and the callers check it.
cProject* currentProject()
{
    return cProjectManager::instance().getProject();
}

// The node the shell attached to an action, or null.
cObj* actionNode(const QAction* i_action)
{
    // Action data that holds no cObj pointer converts to null here.
    cObj* node = i_action->data().value<cObj*>();
    return node && node->isValid() ? node : nullptr;
}

// The remembered number of steps; a count below 1 would step without end
// (a start for 0 cycles runs freely), so it counts as 1.
int rememberedSteps(const QAction* i_action)
{
    int steps = 1;
    if (cObj* node = actionNode(i_action)) {
        // Read into its own variable, so a missing "cycles" value leaves the default of 1 in
        // place.
        int stored = 0;
        if (node->getValue<int>(stored, QStringLiteral("cycles")))
            steps = stored;
    }
    return steps < 1 ? 1 : steps;
}

// Starts the project for the remembered number of steps; with Ctrl alone held it first asks for
// another number. With 5 remembered, 20 entered and "No" to the second question, this run takes 20
// steps and the next plain click 5 again. A cancelled number dialog still steps, with the
// remembered count.
void stepRun(QAction* i_action)
{
    int steps = rememberedSteps(i_action);
    // The modifiers of the input that triggered the action.
    if (QGuiApplication::keyboardModifiers() == Qt::ControlModifier) {
        // setChecked() emits toggled but not triggered, so this does not run the step handler
        // again and sends no pause.
        i_action->setChecked(false);
        cPrompt::IntRequest request;
        request.title = QApplication::translate("OrvellaneWidget", "Number of Steps");
        request.label = QApplication::translate("OrvellaneWidget",
                                                "Please select the number of steps you want to process!");
        request.value = steps;
        request.minimum = 1;
        request.maximum = 2147483647;
        request.step = 1;
        request.parent = QApplication::activeWindow();
        int entered = steps;
        if (cPrompt::getInt(request, entered)) {
            steps = entered < 1 ? 1 : entered;
            cPrompt::Question question;
            question.icon = cPrompt::EIcon::Question;
            question.title = QApplication::translate("OrvellaneWidget", "Number of Steps");
            question.text = QApplication::translate("OrvellaneWidget",
                                                    "Do you want to use this setting for the whole session?");
            question.buttons = cPrompt::Yes | cPrompt::No;
            question.defaultButton = cPrompt::Yes;
            // Without a valid node there is nowhere to keep the number, and it counts for this run
            // only.
            if (cPrompt::ask(question) == cPrompt::Yes)
                if (cObj* node = actionNode(i_action))
                    node->writeObjValue<int>(steps, QStringLiteral("cycles"));
        }
    }
    // steps is at least 1 on every path to here, so this start cannot turn into a free run.
    if (cProject* project = currentProject())
        project->startProject(steps);
}

} // namespace

// Call this once per window: a second call would add the connections and event handlers again, and
// one click would then be handled twice.
void OrvellaneWidget::connectTransportActions()
{
    cMainWindow& shell = cMainWindow::instance();
    // A missing or hidden action gives null and its block is skipped. Visibility is read at
    // lookup, so the blocks that hide an action must do so after fetching it.
    auto action = [&shell](const char* i_name) -> QAction* {
        QAction* found = shell.getAction(QString::fromLatin1(i_name));
        return found && found->isVisible() ? found : nullptr;
    };

    if (QAction* play = action("actionProgramPlay")) {
        play->setEnabled(false);
        // The connection lives as long as the play action, not the spin box. If the box goes
        // first, the pointer reads null and the scale becomes 0.0.
        QPointer<QDoubleSpinBox> speed = m_speedBox;
        connect(play, &QAction::triggered, play, [speed](bool) {
            USER_INVOKED("User invoked play.");
            cProject* project = currentProject();
            if (!project)
                return;
            bool ok = false;
            // Read with the box's own locale, since the text is written in it: a German "1,5"
            // gives 1.5. Text that is no number, such as a word shown in place of a value, leaves
            // ok false and ends as 0.0.
            double scale = speed ? speed->locale().toDouble(speed->text(), &ok) : 0.0;
            if (!ok)
                scale = 0.0;
            project->setTimeScale(scale);
            // 0 cycles means a free run, unlike the step action, which passes at least 1. The time
            // scale is set before the start.
            project->startProject(0);
        });
    }
    if (QAction* step = action("actionStationStep")) {
        step->setEnabled(false);
        // Being checkable, the action passes its new state to the handler: a click that checks it
        // steps, a click that unchecks it pauses.
        step->setCheckable(true);
        connect(step, &QAction::triggered, step, [step](bool i_checked) {
            if (i_checked) {
                USER_INVOKED("User invoked step forward.");
                stepRun(step);
            } else {
                USER_INVOKED("User invoked pause.");
                if (cProject* project = currentProject())
                    project->stopProject(EStopReasons(StopReasonPause));
            }
        });
    }
    if (QAction* back = action("actionStationStepBackward")) {
        connect(back, &QAction::triggered, back, [](bool i_checked) {
            if (i_checked)
                USER_INVOKED("User invoked step backward.");
            else
                USER_INVOKED("User invoked pause.");
        });
    }
    if (QAction* repeat = action("actionRepeat")) {
        connect(repeat, &QAction::triggered, repeat, [](bool) { USER_INVOKED("User invoked repeat."); });
    }
    if (QAction* stop = action("actionProgramStop")) {
        stop->setEnabled(true);
        // Hidden only now, after the lookup that accepts visible actions alone.
        stop->setVisible(false);
        connect(stop, &QAction::triggered, stop, [](bool) {
            USER_INVOKED("User invoked stop.");
            // Stop and pause both end in stopProject(); only the reason passed tells them apart.
            if (cProject* project = currentProject())
                project->stopProject(EStopReasons(StopReasonUser));
        });
    }
    if (QAction* pause = action("actionProgramPause")) {
        pause->setEnabled(true);
        pause->setVisible(false);
        connect(pause, &QAction::triggered, pause, [](bool) {
            USER_INVOKED("User invoked pause.");
            if (cProject* project = currentProject())
                project->stopProject(EStopReasons(StopReasonPause));
        });
    }
    if (QAction* freeze = action("actionProgramFreeze")) {
        freeze->setEnabled(false);
        freeze->setCheckable(true);
        // The new check state goes straight to freezeProject(), so one handler serves both
        // directions.
        connect(freeze, &QAction::triggered, freeze, [](bool i_checked) {
            USER_INVOKED("User invoked pause.");
            if (cProject* project = currentProject())
                project->freezeProject(i_checked);
        });
    }

    // The recording events reach the window while it lives.
    QPointer<OrvellaneWidget> self(this);
    // The ids are kept because these registrations, unlike Qt connections, do not end with the
    // window by themselves.
    std::vector<quint64> ids;
    ids.push_back(cEventManager::registerEventHandler(cEvent::RecordingStoppedEventType, [self](cEvent* i_event) {
        if (self)
            self->recordingStopped(i_event);
    }));
    ids.push_back(cEventManager::registerEventHandler(cEvent::RecordingStartedEventType, [self](cEvent* i_event) {
        if (self)
            self->recordingStarted(i_event);
    }));
    // The lambda owns a copy of the ids and does not touch the window, whose derived parts are
    // already gone when destroyed is emitted.
    connect(this, &QObject::destroyed, [ids] {
        for (quint64 id : ids)
            cEventManager::unregisterEventHandler(id);
    });

    // Styles this platform does not have ("windowsxp", "windowsvista" on
    // Linux) cannot be chosen.
    const QStringList styles = QStyleFactory::keys();
    // Each row pairs a shell action with the key its style has in QStyleFactory.
    const struct
    {
        const char* action;
        const char* key;
    } styleRows[] = {
        {"actionWindowsStyle", "windows"},
        {"actionWindowsXPStyle", "windowsxp"},
        {"actionVistaStyle", "windowsvista"},
        {"actionFusionStyle", "fusion"},
    };
    // Looked up in the shell directly, so hidden style actions are covered too. Case is ignored,
    // so a key reported as "Fusion" matches "fusion". An available style's action is left as it
    // is, not enabled.
    for (const auto& row : styleRows)
        if (QAction* style = shell.getAction(QString::fromLatin1(row.action)))
            if (!styles.contains(QString::fromLatin1(row.key), Qt::CaseInsensitive))
                style->setEnabled(false);
}
