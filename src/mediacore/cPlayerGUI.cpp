/*
 * Creates the frame slider and the dock with the sequence list, and passes them the station,
 * position, range and scenes. The widgets are made when cReg signals applicationStarted, because
 * they need the main window. Setter calls that come earlier are dropped, not stored for later.
 */
#include "mediacore/cPlayerGUI.h"

#include "ProgressDialogSingleton.h"
#include "mediacore/internal/cCacheHandler.h"

#include "mediacore/cFrameSlider.h"
#include "mediacore/cSequenceFileWidget.h"

#include "basecore/cReg.h"
#include "viewcore/cMainWindow.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>

cPlayerGUI& playerGuiInstance()
{
    // The first call has to come before cReg emits applicationStarted: the constructor makes the
    // connection, and a signal already emitted is not delivered afterwards.
    static cPlayerGUI s_gui;
    return s_gui;
}

cPlayerGUI::cPlayerGUI()
{
    connect(&cReg::instance(), &cReg::applicationStarted, this, &cPlayerGUI::applicationStarted);
}

cPlayerGUI::~cPlayerGUI() = default;

cFrameSlider* cPlayerGUI::getSlider() const
{
    return m_slider;
}

cSequenceFileWidget* cPlayerGUI::getSequenceList() const
{
    return m_sequenceList;
}

QDockWidget* cPlayerGUI::getDock() const
{
    return m_dock;
}

void cPlayerGUI::applicationStarted()
{
    // A repeated signal must not build a second slider and dock.
    if (m_slider || m_dock)
        return;
    cMainWindow& shell = cMainWindow::instance();
    QMainWindow* window = shell.getMainWindow();

    // 1. The slider.
    m_slider = new cFrameSlider(window);

    // 2. What the players use as soon as they open their files.
    ProgressDialogSingleton::instance(0);
    ProgressDialogSingleton::instance(1);
    // The file cache takes its lock and index now, not at the first playback.
    cacheHandlerInstance();

    // 3. The dock and its list.
    m_dock = new QDockWidget();
    // QMainWindow saves and restores docks by object name. With another name, restoreDockWidget
    // below would not find the place saved under this one.
    m_dock->setObjectName(QStringLiteral("sequenceFileDockWidget"));
    m_dock->setWindowTitle(QStringLiteral("Sequence File Content"));
    m_sequenceList = new cSequenceFileWidget();
    m_sequenceList->setObjectName(QStringLiteral("sequenceFileListWidget"));
    m_dock->setWidget(m_sequenceList);

    // 4. Shown and hidden by its action.
    const QString actionName = QStringLiteral("actionSequenceWidget");
    QAction* action = shell.getAction(actionName);
    // Read before the dock is placed and applied as the last step, so the action decides on
    // visibility rather than the restored layout. Without the action the dock starts hidden.
    const bool shown = action && action->isChecked();
    // The leading "2" and "1" are the codes that Qt's SIGNAL and SLOT macros put before a
    // signature; string-based connections need them.
    shell.connectAction(actionName, m_dock, "2triggered(bool)", "1setVisible(bool)", true);
    if (QMenu* view = shell.getMenu(QStringLiteral("&View")))
        connect(view, &QMenu::aboutToShow, this, &cPlayerGUI::updateMenus, Qt::UniqueConnection);

    // 5. Its saved place, else the right side.
    if (window && !window->restoreDockWidget(m_dock))
        window->addDockWidget(Qt::RightDockWidgetArea, m_dock);
    m_dock->setVisible(shown);
}

// The dock can also be closed by its own button, which does not touch the action. The check mark
// is therefore brought up to date each time the View menu is about to open.
void cPlayerGUI::updateMenus()
{
    // setChecked emits toggled but not triggered, so this update does not call the dock's
    // setVisible in turn.
    if (QAction* action = cMainWindow::instance().getAction(QStringLiteral("actionSequenceWidget")))
        action->setChecked(m_dock && m_dock->isVisible());
}

void cPlayerGUI::setStation(cMultiPlayerStation* i_station)
{
    if (m_slider)
        m_slider->setStation(i_station);
    if (m_sequenceList)
        m_sequenceList->setStation(i_station);
}

void cPlayerGUI::setSliderPosition(int i_frame, qint64 i_time)
{
    if (m_slider)
        m_slider->setSliderPosition(i_frame, i_time);
}

void cPlayerGUI::setSliderRange(const cRange<qint64>& i_range, qint64 i_startTime)
{
    if (m_slider)
        m_slider->setSliderRange(i_range, i_startTime);
}

void cPlayerGUI::setSequence(const QList<cSceneFile>& i_list, int i_index)
{
    if (m_sequenceList)
        m_sequenceList->setSequence(i_list, i_index);
}
