/*
 * Builds one tab per tutorial category, each with a table of pictures and texts, and opens the
 * chosen tutorial. The labels in the cells carry the data: the picture's object name is the graph
 * file and the text's is the link, which openTutorial reads back from the current row. Double
 * clicks reach it through an event filter, the button through a signal. Links and projects go
 * through replaceable functions shared by all galleries. The dialog deletes itself when closed, so
 * it must be created with new.
 */
#include "dialogs/cTutorialGallery.h"

#include "ui_TutorialGallery.h"

#include "basecore/cFileSystem.h"
#include "basecore/cVectorObj.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cPrompt.h"
#include "viewcore/cMainWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QSettings>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>

namespace {

const char* const kShowKey = "showTutorialGallery";

// While this is empty, openTutorial stops after the link and loads no project.
cTutorialGallery::ProjectOpener& projectOpener()
{
    static cTutorialGallery::ProjectOpener opener;
    return opener;
}

cTutorialGallery::LinkOpener& linkOpener()
{
    static cTutorialGallery::LinkOpener opener;
    return opener;
}

QString textOf(const cObj* i_map, const QString& i_key)
{
    QString text;
    if (i_map)
        i_map->getValue(text, i_key);
    return text;
}

} // namespace

cTutorialGallery::cTutorialGallery(bool fromMenu, QWidget* parent)
    : QDialog(parent)
    , m_mainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    QSettings settings;
    const QVariant stored = settings.value(QLatin1String(kShowKey));
    // Leaves before the form exists, so m_ui stays null; eventFilter and the destructor cope with
    // that. The deletion that close() triggers waits for the event loop, so returning from the
    // constructor is still possible.
    if (stored.isValid() && !stored.toBool() && !fromMenu) {
        close();
        return;
    }
    m_ui = new Ui::TutorialGallery;
    m_ui->setupUi(this);
    connect(m_ui->openButton, &QPushButton::clicked, this, [this] { openTutorial(); });
    connect(m_ui->checkBox, &QCheckBox::clicked, this, [this](bool i_checked) { showNextStart(i_checked); });
    readConfig();
    // Each time the gallery appears, the start-up display is switched on again until the user
    // clears the check box.
    settings.setValue(QLatin1String(kShowKey), true);
    QDialog::show();
}

cTutorialGallery::~cTutorialGallery()
{
    delete m_ui;
}

void cTutorialGallery::setProjectOpener(ProjectOpener i_opener)
{
    projectOpener() = std::move(i_opener);
}

void cTutorialGallery::setLinkOpener(LinkOpener i_opener)
{
    linkOpener() = std::move(i_opener);
}

void cTutorialGallery::readConfig()
{
    // One wheel step moves one row, whatever the desktop's setting.
    class TableWidget : public QTableWidget
    {
    public:
        TableWidget(int i_rows, int i_columns, QWidget* i_parent)
            : QTableWidget(i_rows, i_columns, i_parent)
        {
        }

    protected:
        void wheelEvent(QWheelEvent* i_event) override
        {
            // The step size is a setting of the whole application, so it is changed just for this
            // one event and put back at once; otherwise other views would scroll by single rows
            // too.
            const int lines = QApplication::wheelScrollLines();
            QApplication::setWheelScrollLines(1);
            QTableWidget::wheelEvent(i_event);
            QApplication::setWheelScrollLines(lines);
        }
    };

    cVectorObj categories;
    const QString file = cFileSystem::getRuntimeFilename(QStringLiteral("tutorials.cfg"), QStringLiteral("config"));
    if (file.isEmpty() || !categories.readFile(file))
        return;
    for (unsigned int c = 0; c < categories.getNumEntries(); ++c) {
        const cObj* category = categories.getSubObject(c);
        const cObj* content = category->getSubObject(QStringLiteral("content"));
        // A category without a content vector still gets its tab, with an empty table.
        const int rows = content->isVector() ? static_cast<int>(content->getNumEntries()) : 0;
        auto* table = new TableWidget(rows, 2, m_ui->tabWidget);
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        table->setGridStyle(Qt::DotLine);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_ui->tabWidget->addTab(table, textOf(category, QStringLiteral("category")));
        for (int row = 0; row < rows; ++row) {
            const cObj* tutorial = content->getSubObject(static_cast<unsigned int>(row));
            auto* picture = new QLabel;
            const QString image =
                cFileSystem::getRuntimeFilename(textOf(tutorial, QStringLiteral("image")), QStringLiteral("videos"));
            const QPixmap pixmap(image);
            // Without a usable picture the label stays blank, and the minimum height below still
            // gives the row its size.
            if (!image.isEmpty() && !pixmap.isNull())
                picture->setPixmap(pixmap.scaledToWidth(165, Qt::SmoothTransformation));
            picture->setMinimumHeight(164);
            // openTutorial looks this name up among the graphs, so renaming the label would break
            // opening.
            picture->setObjectName(textOf(tutorial, QStringLiteral("file")));
            // The label covers its cell and receives the mouse events there, so the table itself
            // would not report the double click.
            picture->installEventFilter(this);
            table->setCellWidget(row, 0, picture);

            auto* text = new QLabel(QStringLiteral("<h1>") + textOf(tutorial, QStringLiteral("name"))
                                    + QStringLiteral("</h1><br>") + textOf(tutorial, QStringLiteral("description")));
            text->setWordWrap(true);
            text->setObjectName(textOf(tutorial, QStringLiteral("link")));
            text->installEventFilter(this);
            table->setCellWidget(row, 1, text);
        }
        // Sizes depend on the cell widgets, so this has to wait until the rows are filled.
        table->resizeColumnsToContents();
        table->resizeRowsToContents();
    }
}

bool cTutorialGallery::eventFilter(QObject* i_watched, QEvent* i_event)
{
    if (i_event->type() == QEvent::MouseButtonDblClick) {
        // The clicked tutorial is the one to open, not the row that was current.
        auto* label = qobject_cast<QWidget*>(i_watched);
        auto* table = m_ui ? qobject_cast<QTableWidget*>(m_ui->tabWidget->currentWidget()) : nullptr;
        if (label && table) {
            // Finds the cell that holds the clicked label and makes it current, because
            // openTutorial works on the current row.
            for (int row = 0; row < table->rowCount(); ++row)
                for (int column = 0; column < table->columnCount(); ++column)
                    if (table->cellWidget(row, column) == label)
                        table->setCurrentCell(row, column);
        }
        openTutorial();
    }
    return QDialog::eventFilter(i_watched, i_event);
}

void cTutorialGallery::openTutorial()
{
    auto* table = qobject_cast<QTableWidget*>(m_ui->tabWidget->currentWidget());
    if (!table || table->currentRow() < 0)
        return;
    const int row = table->currentRow();
    const QWidget* picture = table->cellWidget(row, 0);
    const QWidget* text = table->cellWidget(row, 1);
    const QString graph =
        picture ? cFileSystem::getRuntimeFilename(picture->objectName(), QStringLiteral("graphs")) : QString();
    const QString link = text ? text->objectName() : QString();

    // The link opens on its own terms, even when the tutorial has no graph or its project fails to
    // open.
    if (!link.isEmpty() && m_ui->browserCheckBox->isChecked()) {
        if (linkOpener())
            linkOpener()(QUrl(link));
        else
            QDesktopServices::openUrl(QUrl(link));
    }
    // A graph that is not there leaves the current project alone: nothing
    // to start, nothing to arrange.
    if (graph.isEmpty() || !projectOpener() || !projectOpener()(graph))
        return;
    if (cProject* project = cProjectManager::instance().getProject())
        project->startProject(1);
    // The delay lets the event loop run before the windows are arranged. The receiver is the main
    // window, so closing the gallery in the meantime does not cancel the call.
    QTimer::singleShot(250, &cMainWindow::instance(), &cMainWindow::cascadeSubWindows);
}

void cTutorialGallery::showNextStart(bool i_checked)
{
    // Stored before the notice appears, so the choice holds however the user answers.
    QSettings().setValue(QLatin1String(kShowKey), i_checked);
    if (!i_checked)
        cPrompt::ask(cPrompt::EIcon::Warning, QCoreApplication::translate("TutorialGallery", "Disable Tutorial Gallery"),
                     QCoreApplication::translate("TutorialGallery", "You can open this gallery from the View Menu."), cPrompt::Ok);
}
