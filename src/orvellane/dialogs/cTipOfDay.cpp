/*
 * Shows one tip at a time from a vector read at construction, with an index that wraps at both
 * ends. The constructor decides from a stored setting whether to appear; if not, it closes before
 * the form is built. Because closing deletes the dialog, it has to be created with new.
 */
#include "dialogs/cTipOfDay.h"

#include "ui_cTipOfDay.h"

#include "basecore/cFileSystem.h"
#include "basecore/cVectorObj.h"
#include "flowcore/cPrompt.h"

#include <QSettings>

namespace {

const char* const kShowKey = "showTipOfDay";

} // namespace

cTipOfDay::cTipOfDay(bool fromMenu, QWidget* parent)
    : QDialog(parent)
    , m_tips(new cVectorObj)
{
    setAttribute(Qt::WA_DeleteOnClose);
    QSettings settings;
    const QVariant stored = settings.value(QLatin1String(kShowKey));
    if (stored.isValid() && !stored.toBool() && !fromMenu) {
        close();
        return;
    }
    m_ui = new Ui::cTipOfDay;
    m_ui->setupUi(this);

    const QString file = cFileSystem::getRuntimeFilename(QStringLiteral("tipofDay.cfg"), QStringLiteral("config"));
    // A file that fails to read may leave some entries behind, so an empty vector takes its place.
    if (file.isEmpty() || !m_tips->readFile(file))
        m_tips.reset(new cVectorObj);
    // Without tips there is nothing to show or page; closing and the
    // start-up choice still work.
    const bool haveTips = tipCount() > 0;
    m_ui->textEdit->setEnabled(haveTips);
    m_ui->pushButton->setEnabled(haveTips);
    m_ui->pushButton_2->setEnabled(haveTips);
    if (haveTips)
        showTip();

    // Appearing switches the start-up display on again, even after the user had turned it off and
    // came by the menu.
    settings.setValue(QLatin1String(kShowKey), true);
    show();
}

cTipOfDay::~cTipOfDay()
{
    delete m_ui;
}

int cTipOfDay::tipCount() const
{
    return static_cast<int>(m_tips->getNumEntries());
}

void cTipOfDay::nextEntry()
{
    if (tipCount() == 0)
        return;
    // With five tips, index 4 is followed by 0; prevEntry goes from 0 to 4.
    m_index = m_index + 1 >= tipCount() ? 0 : m_index + 1;
    showTip();
}

void cTipOfDay::prevEntry()
{
    if (tipCount() == 0)
        return;
    m_index = m_index - 1 < 0 ? tipCount() - 1 : m_index - 1;
    showTip();
}

void cTipOfDay::showNextStart(bool i_checked)
{
    QSettings().setValue(QLatin1String(kShowKey), i_checked);
    if (!i_checked)
        cPrompt::ask(cPrompt::EIcon::Warning, tr("Disable TipOfDay"), tr("You can re-enable this window from the Help Menu."),
                     cPrompt::Ok);
}

void cTipOfDay::showTip()
{
    QString text;
    m_tips->getSubObject(static_cast<unsigned int>(m_index))->getValue(text);
    m_ui->textEdit->setHtml(text);
}
