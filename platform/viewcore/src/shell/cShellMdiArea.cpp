// The shell's sub-window area: file drops on the area and its sub-windows,
// and the stored geometry and state of a sub-window.

#include "shell/cMainWindowPrivate.h"

#include <QChildEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMdiSubWindow>
#include <QMimeData>

namespace viewcoreShell {

namespace {

const QString kUriList = QStringLiteral("text/uri-list");

// Missing mime data counts as carrying no files.
bool carriesFiles(const QMimeData* data)
{
    return data && data->hasFormat(kUriList);
}

} // namespace

SubWindowSettings subWindowSettingsOf(const QMdiSubWindow* subWindow)
{
    SubWindowSettings stored;
    stored.geometry = subWindow->geometry();
    // Just these two bits are kept; a passing one such as Qt::WindowActive is not stored.
    stored.state = int(subWindow->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
    return stored;
}

// The values may come from a settings file, so each is used only if its type and content fit.
// Geometry and state are judged apart: an unusable one does not stop the other.
void applySubWindowSettings(QMdiSubWindow* subWindow, const SubWindowSettings& settings)
{
    if (settings.geometry.type() == QVariant::Rect) {
        QRect rect = settings.geometry.toRect();
        if (rect.isValid()) {
            const QMdiArea* area = subWindow->mdiArea();
            // Without an area the rectangle is taken as stored. Otherwise, in an area of 800x600,
            // a 400x300 rectangle at (2000, 100) moves to (400, 100), the furthest right that
            // still shows it whole.
            const QRect inside = area ? area->viewport()->rect() : QRect();
            // A rectangle the area cannot show (a larger screen, another
            // layout) is moved into it, as far as its size allows.
            if (!inside.isEmpty() && !inside.intersects(rect))
                rect.moveTo(qBound(0, rect.x(), qMax(0, inside.width() - rect.width())),
                            qBound(0, rect.y(), qMax(0, inside.height() - rect.height())));
            // Set before the state: the other way round, the stored rectangle would be laid over a
            // window these settings had just minimized or maximized.
            subWindow->setGeometry(rect);
        }
    }
    const QVariant::Type stateType = settings.state.type();
    // An INI file gives a number back as text, hence the string; toInt() then decides whether it
    // is one.
    if (stateType == QVariant::Int || stateType == QVariant::UInt || stateType == QVariant::LongLong
        || stateType == QVariant::String) {
        bool ok = false;
        const int state = settings.state.toInt(&ok);
        if (ok && state >= 0) {
            const Qt::WindowStates wanted = Qt::WindowStates(state) & (Qt::WindowMinimized | Qt::WindowMaximized);
            // Replaces the two stored bits and keeps the window's others: a minimized, active
            // window (1 + 8) with a stored 2 becomes maximized and active (8 + 2).
            subWindow->setWindowState((subWindow->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized))
                                      | wanted);
        }
    }
}

cShellMdiArea::cShellMdiArea(cMainWindow* shell) : QMdiArea(nullptr), m_shell(shell)
{
    setObjectName(QStringLiteral("viewcoreMdiArea"));
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Sub-windows are children of the viewport: each new one takes drops too.
    viewport()->installEventFilter(this);
}

void cShellMdiArea::dragEnterEvent(QDragEnterEvent* event)
{
    if (carriesFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void cShellMdiArea::dragMoveEvent(QDragMoveEvent* event)
{
    if (carriesFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Passes the files on through the shell's signal. Drops on a sub-window come here too, by way of
// eventFilter.
void cShellMdiArea::dropEvent(QDropEvent* event)
{
    if (!carriesFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (m_shell)
        emit m_shell->sigDropEvent(event->mimeData());
}

// Watches the viewport for new sub-windows and the sub-windows for drags, so that a drop on either
// ends in dropEvent. The viewport's own drags are left to the base class, which brings them to the
// handlers above.
bool cShellMdiArea::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (watched == viewport()) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(child)) {
                // Both calls are needed: a widget that does not accept drops gets no drag events,
                // and without the filter they would not come here.
                sub->setAcceptDrops(true);
                sub->installEventFilter(this);
            }
        }
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (qobject_cast<QMdiSubWindow*>(watched)) {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            QDragMoveEvent* drag = static_cast<QDragMoveEvent*>(event);
            if (carriesFiles(drag->mimeData()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            // Handled here, so the sub-window itself does not see the event and cannot change the
            // answer.
            return true;
        }
        break;
    case QEvent::Drop:
        if (qobject_cast<QMdiSubWindow*>(watched)) {
            dropEvent(static_cast<QDropEvent*>(event));
            return true;
        }
        break;
    default:
        break;
    }
    // QMdiArea filters events of its sub-windows itself, so whatever was not consumed above must
    // still reach it.
    return QMdiArea::eventFilter(watched, event);
}

} // namespace viewcoreShell
