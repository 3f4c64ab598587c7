#pragma once
// Puts a widget into a sub-window of the shell's main area. The handler is
// usually a member of the widget it wraps: afterwards the widget's
// parentWidget() is a hidden QMdiSubWindow named after the handler, which
// shows when the widget is shown, closes when the widget accepts a close and
// takes over the widget's title. Closing the sub-window closes the widget
// first, and stays open when the widget refuses.
//
// The destructor never deletes the sub-window on the spot (it is the
// widget's parent, and the handler may be running inside the widget's own
// destructor): it hides it and deletes it later. When the sub-window goes
// first, the handler is left with nothing to do.

#include "viewcore/viewcore_export.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QEvent;
class QMdiSubWindow;
class QSettings;
class QWidget;

class VIEWCORE_EXPORT cDockWidgetHandler : public QObject
{
    Q_OBJECT

public:
    cDockWidgetHandler(QWidget* widget, const QString& name);
    ~cDockWidgetHandler() override;

    QMdiSubWindow* getSubWindow() const;
    QWidget* getWidget() const;

    // "subWindow/geometry" and "subWindow/state" in the group the caller
    // has begun. Missing or ill-typed keys change nothing; a rectangle that
    // lies outside the sub-window area is moved into it.
    void writeSettings(QSettings& settings) const;
    void restoreSettings(QSettings& settings);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_widget;
    QPointer<QMdiSubWindow> m_subWindow;
    bool m_deliveringClose = false;
};
