/*
 * Searches the text editor that is its parent and selects the match. The constructor loads earlier
 * search texts from QSettings into the combo box, findNext puts new ones in front, and the
 * destructor writes the box back.
 */
#include "docks/cFindDialogImpl.h"

#include "docks/dockResources.h"

#include "flowcore/cPrompt.h"

#include "ui_FindDialog.h"

#include <QPlainTextEdit>
#include <QRegExp>
#include <QSettings>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr int kHistorySize = 10;

void openHistory(QSettings& io_settings)
{
    // The groups stay open, so the settings object passed in serves the history alone. Loading and
    // saving must both come through here to meet at the same keys.
    io_settings.beginGroup(QStringLiteral("finddialog"));
    io_settings.beginGroup(QStringLiteral("logwindow"));
}

} // namespace

cFindDialogImpl::cFindDialogImpl(QWidget* i_parent)
    : QDialog(i_parent),
      m_form(new Ui::FindDialog),
      m_edit(qobject_cast<QPlainTextEdit*>(i_parent))
{
    orvellane::initDockResources();
    m_form->setupUi(this);
    m_form->comboBox_2->setDuplicatesEnabled(true);

    QSettings settings;
    openHistory(settings);
    const int n = settings.beginReadArray(QStringLiteral("history"));
    for (int i = 0; i < n && m_form->comboBox_2->count() < kHistorySize; ++i) {
        settings.setArrayIndex(i);
        m_form->comboBox_2->addItem(settings.value(QStringLiteral("text")).toString());
    }
    settings.endArray();
}

cFindDialogImpl::~cFindDialogImpl()
{
    // The form's widgets still exist here, as they are destroyed after this body.
    QSettings settings;
    openHistory(settings);
    settings.beginWriteArray(QStringLiteral("history"), m_form->comboBox_2->count());
    for (int i = 0; i < m_form->comboBox_2->count(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("text"), m_form->comboBox_2->itemText(i));
    }
    settings.endArray();
}

void cFindDialogImpl::findNext()
{
    QComboBox* box = m_form->comboBox_2;
    const QString text = box->currentText();
    // Case counts, so "Error" and "error" are two entries. A text already listed keeps its place;
    // a new one goes to index 0, and with ten entries the one at index 9 is dropped first.
    if (box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        if (box->count() >= kHistorySize)
            box->removeItem(box->count() - 1);
        box->insertItem(0, text);
        box->setCurrentIndex(0);
    }
    if (!m_edit)
        return;

    QTextDocument::FindFlags flags;
    if (m_form->backwardCheckBox->isChecked())
        flags |= QTextDocument::FindBackward;
    if (m_form->caseCheckBox->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (m_form->wordCheckBox->isChecked())
        flags |= QTextDocument::FindWholeWords;

    const bool pattern = m_form->useCheckBox->isChecked();
    // The expression carries its own case setting, taken from the same check box as the flag for
    // plain text.
    QRegExp rx(text, m_form->caseCheckBox->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive,
               m_form->comboBox->currentIndex() == 1 ? QRegExp::Wildcard : QRegExp::RegExp2);
    QTextDocument* document = m_edit->document();
    const auto search = [&](const QTextCursor& i_from) {
        return pattern ? document->find(rx, i_from, flags) : document->find(text, i_from, flags);
    };

    // The last match is still selected, and the search goes on from its end, or from its start
    // when searching backward, so repeated calls move from match to match.
    QTextCursor found = search(m_edit->textCursor());
    if (found.isNull()) {
        // A new cursor stands at the start, which suits a forward search; backward has to begin at
        // the end. This second pass covers the whole document, so a sole match is found again.
        QTextCursor from(document);
        if (flags & QTextDocument::FindBackward)
            from.movePosition(QTextCursor::End);
        found = search(from);
    }
    if (found.isNull()) {
        cPrompt::ask(cPrompt::EIcon::Information, tr("Find"), tr("Not found."), cPrompt::Ok);
        return;
    }
    m_edit->setTextCursor(found);
}
