// A widget in a sub-window of the shell's main area.

#include "viewcore/cDockWidgetHandler.h"

#include "shell/cMainWindowPrivate.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>

cDockWidgetHandler::cDockWidgetHandler(QWidget* widget, const QString& name) : QObject(nullptr), m_widget(widget)
{
    if (!widget)
        return;
    cMainWindow& shell = cMainWindow::instance();
    QMdiSubWindow* sub = new QMdiSubWindow;
    sub->setObjectName(name);
    // The handler decides when the sub-window goes, not a close.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWidget(widget);
    if (!widget->windowTitle().isEmpty())
        sub->setWindowTitle(widget->windowTitle());
    shell.getMdiArea()->addSubWindow(sub);
    sub->hide();
    m_subWindow = sub;
    // Emitted before the sub-window deletes its children, this widget among
    // them: from then on there is nothing left to release.
    connect(sub, &QObject::destroyed, this, [this] {
        if (m_widget)
            m_widget->removeEventFilter(this);
        m_subWindow = nullptr;
        m_widget = nullptr;
    });
    widget->installEventFilter(this);
    shell.d->subWindowAdded(sub);
}

cDockWidgetHandler::~cDockWidgetHandler()
{
    if (m_widget)
        m_widget->removeEventFilter(this);
    // Usually runs inside the widget's destructor, whose parent the
    // sub-window is: never delete it here.
    if (QMdiSubWindow* sub = m_subWindow.data()) {
        sub->hide();
        sub->deleteLater();
    }
}

QMdiSubWindow* cDockWidgetHandler::getSubWindow() const
{
    return m_subWindow;
}

QWidget* cDockWidgetHandler::getWidget() const
{
    return m_widget;
}

void cDockWidgetHandler::writeSettings(QSettings& settings) const
{
    if (!m_subWindow)
        return;
    const viewcoreShell::SubWindowSettings stored = viewcoreShell::subWindowSettingsOf(m_subWindow);
    settings.setValue(QStringLiteral("subWindow/geometry"), stored.geometry);
    settings.setValue(QStringLiteral("subWindow/state"), stored.state);
}

void cDockWidgetHandler::restoreSettings(QSettings& settings)
{
    if (!m_subWindow)
        return;
    viewcoreShell::SubWindowSettings stored;
    stored.geometry = settings.value(QStringLiteral("subWindow/geometry"));
    stored.state = settings.value(QStringLiteral("subWindow/state"));
    viewcoreShell::applySubWindowSettings(m_subWindow, stored);
}

bool cDockWidgetHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_widget || !m_subWindow)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ShowToParent:
        if (m_subWindow->isHidden())
            m_subWindow->show();
        break;
    case QEvent::WindowTitleChange:
        m_subWindow->setWindowTitle(m_widget->windowTitle());
        break;
    case QEvent::Close: {
        if (m_deliveringClose)
            break;
        // The widget's own handler decides; only an accepted close takes the
        // sub-window with it.
        m_deliveringClose = true;
        QPointer<cDockWidgetHandler> alive(this);
        QCoreApplication::sendEvent(watched, event);
        if (!alive)
            return true;
        m_deliveringClose = false;
        if (event->isAccepted() && m_subWindow && !m_subWindow->isHidden())
            m_subWindow->close();
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
