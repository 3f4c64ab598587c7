// viewcore's start-up: one static object, built when the library loads and
// destroyed when it unloads.

#include "viewcore/cImageViewerStation.h"
#include "viewcore/cMainWindow.h"

#include <QMetaType>
#include <QMimeData>
#include <QtGlobal>

namespace {

class cViewcoreLibrary
{
public:
    cViewcoreLibrary()
    {
        qDebug("Starting %s....", "viewcore");
        // The shell's signals may cross threads through queued connections.
        qRegisterMetaType<const QMimeData*>("const QMimeData*");
        cImageViewerStation::registerStation();
    }

    ~cViewcoreLibrary()
    {
        // The program ends the shell itself (cMainWindow::destroyInstance)
        // while its application object still lives; widgets cannot be
        // deleted after that.
        qDebug("Terminating %s...", "viewcore");
    }
};

cViewcoreLibrary s_viewcoreLibrary;

} // namespace
