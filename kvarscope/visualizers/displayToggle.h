#pragma once
// The main-window buttons that switch a visualizer's overlay on and off:
// setting them up, reading them from the slots and replaying the paused
// frame so that a toggle shows at once.

#include "kvarscope/kvarscope_export.h"

#include <atomic>

class QAction;
class QObject;
class cMapObj;

namespace kvarscope {

// The main window's action of that name; null when it has none.
KVARSCOPE_EXPORT QAction* mainWindowAction(const char* i_name);

// Makes the action checkable with the given state and connects its
// triggered() to the receiver's slot (a signature such as "toggleWA()").
// Null, with nothing set up, when the main window has no such action.
KVARSCOPE_EXPORT QAction* setUpToggleAction(const char* i_name, QObject* i_receiver, const char* i_slot,
                                            bool i_checked);

// io_shown takes the action's checked state; without the action it stays.
KVARSCOPE_EXPORT void storeCheckedState(const char* i_name, std::atomic<bool>& io_shown);

// Enables or disables the action; nothing without one.
KVARSCOPE_EXPORT void setActionEnabled(const char* i_name, bool i_enabled);

// The enabled state a worker thread last asked of a main-window action
// (through a signal queued to the GUI thread), so that it asks again only
// when the state it wants changes: a request every frame would post an
// event to the GUI thread every time. Anyone may change the action, so when
// it changes to another state than the one asked, the next request is made
// whatever it asks.
class KVARSCOPE_EXPORT ActionEnableRequests
{
public:
    // Follows the action's changes on the GUI thread, for as long as
    // i_context lives; nothing without the action.
    void follow(QAction* i_action, QObject* i_context);
    // Whether a request for i_enabled is to be made; it then counts as asked.
    bool needed(bool i_enabled)
    {
        const int wanted = i_enabled ? 1 : 0;
        return m_asked.exchange(wanted) != wanted;
    }

private:
    // The state last asked, -1 while none is.
    std::atomic<int> m_asked{-1};
};

// Triggers "actionRepeat": the current frame runs through the graph again.
KVARSCOPE_EXPORT void repeatFrame();

// The same, unless the current project plays: its next frame redraws anyway.
KVARSCOPE_EXPORT void repeatFrameUnlessPlaying();

// The fusion-mode report's "MSFMode_Active" read as a bool; false when it
// is missing or cannot be read as one. The buttons of the visualizers stay disabled while it is on.
KVARSCOPE_EXPORT bool isFusionModeActive(const cMapObj& i_report);

} // namespace kvarscope
