/*
 * Creates both progress dialogs on the first call from the GUI thread and hands out one of them.
 * Later calls replace a dialog that has been destroyed and move parentless ones under the main
 * window once there is one.
 */
#include "ProgressDialogSingleton.h"

#include "viewcore/cMainWindow.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QThread>

ProgressDialogSingleton::ProgressDialogSingleton() : QProgressDialog(cMainWindow::instance().getMainWindow(), Qt::WindowFlags())
{
    setMinimum(0);
    setMinimumDuration(2000);
    setAutoClose(true);
    setWindowTitle(QStringLiteral("Orvellane"));
    // Stops the timer with which Qt would show the dialog by itself, before a player has reported
    // progress.
    reset();
    hide();
}

ProgressDialogSingleton* ProgressDialogSingleton::instance(unsigned int i_which)
{
    QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    // Only the GUI thread gets here, so the lazy creation needs no lock.
    static QPointer<ProgressDialogSingleton> s_dialogs[2];
    // The pointers turn null when a parent deletes its dialog, so a new one is made here.
    for (QPointer<ProgressDialogSingleton>& dialog : s_dialogs)
        if (!dialog)
            dialog = new ProgressDialogSingleton();
    QMainWindow* main = cMainWindow::instance().getMainWindow();
    for (int i = 0; i < 2; ++i) {
        if (s_dialogs[i]->parentWidget() || !main)
            continue;
        // The flag keeps the dialog a window of its own; without it, it would be embedded in the
        // main window.
        s_dialogs[i]->setParent(main, Qt::Dialog);
        if (i == 1)
            s_dialogs[1]->move(s_dialogs[0]->geometry().x(), s_dialogs[0]->geometry().bottom());
    }
    return s_dialogs[i_which == 1 ? 1 : 0];
}
