/*
 * Hands out the program's one main window and, through a global test environment, takes it down
 * after the last test. Asking for the window marks it as made; the teardown reads that mark.
 */
#include "popupsSupport.h"

#include "window/OrvellaneWidget.h"

#include "viewcore/cMainWindow.h"

namespace popuptest {

namespace {

class MainWindowEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        if (!s_made)
            return;
        cProjectManager::instance().removeProject();
        cMainWindow::destroyInstance();
        deleteOrvellaneWidget();
    }
    static bool s_made;
};

bool MainWindowEnvironment::s_made = false;

// The initialiser runs before main, and googletest owns the environment.
const bool s_environment = [] {
    ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);
    return true;
}();

} // namespace

OrvellaneWidget* mainWindow()
{
    MainWindowEnvironment::s_made = true;
    return OrvellaneWidget::instance();
}

} // namespace popuptest
