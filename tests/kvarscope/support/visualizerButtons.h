#pragma once
// The main-window buttons of the visualizer tests: one state before each
// station is made, and the fusion-mode report that disables them.

#include "viewcore/cMainWindow.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"

#include <QAction>
#include <QString>

namespace kvartest {

inline QAction* mainAction(const char* i_name)
{
    return cMainWindow::instance().getAction(QString::fromLatin1(i_name));
}

// Unchecked and enabled, so that what a constructor sets shows.
inline void resetButton(const char* i_name)
{
    if (QAction* action = mainAction(i_name)) {
        action->setChecked(false);
        action->setEnabled(true);
    }
}

inline cMapObj fusionModeReport(bool i_active)
{
    cMapObj map;
    map[QStringLiteral("MSFMode_Active")] = new cDataValObj<bool>(i_active, 0);
    return map;
}

} // namespace kvartest
