#pragma once
// The two process-wide progress dialogs that players drive while their
// recordings open. Widgets exist only with a widget application and on its
// GUI thread: anywhere else instance() answers null.

#include <QProgressDialog>

class ProgressDialogSingleton : public QProgressDialog
{
public:
    // The second dialog for 1, the first for any other value; null without
    // a widget application or off its thread.
    static ProgressDialogSingleton* instance(unsigned int i_which);

private:
    ProgressDialogSingleton();
};
