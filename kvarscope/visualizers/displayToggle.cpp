/*
 * Looks up main-window actions by name on every call and sets up, reads, enables or triggers them;
 * a missing action makes the call do nothing. The request tracker combines worker requests with
 * GUI-side changes in one atomic value.
 */
#include "kvarscope/visualizers/displayToggle.h"

#include "viewcore/cMainWindow.h"

#include "basecore/cMapObj.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include <QAction>
#include <QString>

namespace kvarscope {

QAction* mainWindowAction(const char* i_name)
{
    return cMainWindow::instance().getAction(QString::fromLatin1(i_name));
}

QAction* setUpToggleAction(const char* i_name, QObject* i_receiver, const char* i_slot, bool i_checked)
{
    QAction* action = mainWindowAction(i_name);
    if (!action)
        return nullptr;
    action->setCheckable(true);
    action->setChecked(i_checked);
    cMainWindow::instance().connectAction(QString::fromLatin1(i_name), i_receiver, "triggered()", i_slot, false);
    return action;
}

void storeCheckedState(const char* i_name, std::atomic<bool>& io_shown)
{
    if (QAction* action = mainWindowAction(i_name))
        io_shown = action->isChecked();
}

void ActionEnableRequests::follow(QAction* i_action, QObject* i_context)
{
    if (!i_action)
        return;
    QObject::connect(i_action, &QAction::changed, i_context, [this, i_action] {
        int asked = m_asked.load();
        // If 1 was asked and someone disables the action, the value becomes -1 and the next
        // needed() returns true for either state. The exchange fails if a worker has stored a new
        // request since the load, so that request is kept.
        if (asked != (i_action->isEnabled() ? 1 : 0))
            m_asked.compare_exchange_strong(asked, -1);
    });
    QObject::connect(i_action, &QObject::destroyed, i_context, [this] { m_asked = -1; });
}

void setActionEnabled(const char* i_name, bool i_enabled)
{
    if (QAction* action = mainWindowAction(i_name))
        action->setEnabled(i_enabled);
}

void repeatFrame()
{
    if (QAction* repeat = mainWindowAction("actionRepeat"))
        repeat->trigger();
}

void repeatFrameUnlessPlaying()
{
    cProject* project = cProjectManager::instance().getProject();
    // Having no project counts as not playing, so the frame is repeated.
    if (project && project->isPlaying())
        return;
    repeatFrame();
}

bool isFusionModeActive(const cMapObj& i_report)
{
    bool active = false;
    // The value counts only if the read succeeded.
    return i_report.getValue<bool>(active, QStringLiteral("MSFMode_Active")) && active;
}

} // namespace kvarscope
