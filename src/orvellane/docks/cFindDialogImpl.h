#pragma once
// The log window's search: plain text, a regular expression or a wildcard
// pattern, forwards or up, wrapping round once, with a history of the last
// ten texts kept in the user settings.

#include <QDialog>

#include <memory>

class QPlainTextEdit;

namespace Ui {
class FindDialog;
}

class cFindDialogImpl : public QDialog
{
    Q_OBJECT

public:
    // i_parent is the editor searched and the dialog's parent.
    explicit cFindDialogImpl(QWidget* i_parent);
    ~cFindDialogImpl() override;

public slots:
    void findNext();

private:
    std::unique_ptr<Ui::FindDialog> m_form;
    QPlainTextEdit* m_edit;
};
