/*
 * Builds a modal dialog with two stacked pages, product information first and open-source licences
 * second. createAboutDialog checks its folders and reads the licence file before it creates a
 * widget, so a failure returns null with nothing to undo. The buttons then move between the pages
 * by changing the stack's index, and only the first page's Ok button accepts the dialog. The small
 * helpers above it supply translated texts, traces and named widgets.
 */
#include "kvarscope/KVARAboutDialog.h"

#include "kvarscope/kvarscopeLibrary.h"

#include "basecore/cTracer.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextStream>
#include <QVBoxLayout>

namespace kvarscope {
namespace {

// A free function has no class of its own to name the translation context, so all texts here are
// looked up under "aboutDialog".
QString tr(const char* i_text)
{
    return QCoreApplication::translate("aboutDialog", i_text);
}

void traceInfo(const QString& i_text)
{
    tracer(ETrace::PlayerInfo) << i_text;
    tracer(ETrace::PlayerInfo).endMessage(__FILE__, __LINE__);
}

QPushButton* button(const char* i_name, const char* i_text, QWidget* i_parent)
{
    auto* b = new QPushButton(tr(i_text), i_parent);
    b->setObjectName(QLatin1String(i_name));
    return b;
}

// External links open in the system's browser; without that setting the text browser would try to
// load them itself and replace the page.
QTextBrowser* browser(const char* i_name, QWidget* i_parent)
{
    auto* b = new QTextBrowser(i_parent);
    b->setObjectName(QLatin1String(i_name));
    b->setOpenExternalLinks(true);
    return b;
}

} // namespace

std::unique_ptr<QDialog> createAboutDialog(const QString& i_title, const QString& i_bitmapFolder,
                                           const QString& i_licenseFolder)
{
    // The folders are tested for emptiness first, because QDir treats an empty path as the current
    // directory and the licence file would then be looked for there.
    if (i_bitmapFolder.isEmpty()) {
        traceInfo(QStringLiteral("Could not find img dir"));
        return nullptr;
    }
    if (i_licenseFolder.isEmpty()) {
        traceInfo(QStringLiteral("Could not find license dir"));
        return nullptr;
    }
    const QString licensePath = QDir(i_licenseFolder).absoluteFilePath(QStringLiteral("LicenseScan.htm"));
    if (!QFile::exists(licensePath)) {
        traceInfo(QStringLiteral("Could not find license file: ") + licensePath);
        return nullptr;
    }
    QFile licenseFile(licensePath);
    // A file that exists but cannot be opened also gives null, in this case without a trace.
    if (!licenseFile.open(QIODevice::ReadOnly | QIODevice::Text))
        return nullptr;
    const QString licenseText = QTextStream(&licenseFile).readAll();

    // The unique_ptr owns the dialog, and the widgets below become its descendants, so destroying
    // the dialog deletes them too.
    std::unique_ptr<QDialog> dialog(new QDialog);
    dialog->setObjectName(QStringLiteral("aboutDialog"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->resize(656, 559);
    dialog->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    dialog->setWindowTitle(tr("Information"));
    auto* outer = new QVBoxLayout(dialog.get());
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    auto* stack = new QStackedWidget(dialog.get());
    stack->setObjectName(QStringLiteral("stackedWidget"));
    outer->addWidget(stack);

    // Created without a parent; the stack takes ownership when addWidget is called on it below.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    auto* pageBox = new QWidget(page);
    pageBox->setObjectName(QStringLiteral("verticalLayoutWidget"));
    // The box is placed by hand and does not follow the page's size, which works because the
    // dialog's size is fixed at the end. The offset of -10 and the layout's margin of 10 cancel
    // out, so the content starts at the page's corner (0,0).
    pageBox->setGeometry(-10, -10, 651, 561);
    auto* pageLayout = new QVBoxLayout(pageBox);
    pageLayout->setObjectName(QStringLiteral("verticalLayout"));
    pageLayout->setContentsMargins(10, 10, 10, 10);
    QTextBrowser* text1 = browser("textBrowser1", pageBox);
    pageLayout->addWidget(text1);
    // The row gets its parent only when addLayout puts it into the page's layout. Its three
    // expanding spacers share the free width, so the two buttons stand evenly spread.
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setContentsMargins(0, 0, 0, 6);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QPushButton* licButton = button("licButton", "Open Source Licenses", pageBox);
    // Push buttons in a dialog are auto-default, so the Enter key could pick this one; switching
    // that off leaves Enter to the Ok button.
    licButton->setAutoDefault(false);
    row->addWidget(licButton);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QPushButton* ok1 = button("okButton1", "Ok", pageBox);
    ok1->setDefault(true);
    ok1->setIcon(QIcon(QStringLiteral(":/Resources/12_Check.png")));
    ok1->setCheckable(false);
    ok1->setFlat(false);
    row->addWidget(ok1);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pageLayout->addLayout(row);
    stack->addWidget(page);

    auto* page2 = new QWidget;
    page2->setObjectName(QStringLiteral("page_2"));
    page2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* page2Box = new QWidget(page2);
    page2Box->setObjectName(QStringLiteral("verticalLayoutWidget_2"));
    // The second page's box starts at (0,0), so here the margin of 10 stays visible as a border
    // around the text.
    page2Box->setGeometry(0, 0, 641, 541);
    auto* page2Layout = new QVBoxLayout(page2Box);
    page2Layout->setObjectName(QStringLiteral("verticalLayout_3"));
    page2Layout->setSpacing(16);
    page2Layout->setContentsMargins(10, 10, 10, 10);
    QTextBrowser* text2 = browser("textBrowser2", page2Box);
    page2Layout->addWidget(text2);
    QPushButton* ok2 = button("okButton2", "Ok", page2Box);
    ok2->setDefault(true);
    page2Layout->addWidget(ok2, 0, Qt::AlignHCenter);
    stack->addWidget(page2);

    // The Ok buttons differ: the first closes the dialog, the second only returns to the product
    // page. The lambdas capture the raw stack pointer, and naming the stack as context object ends
    // the connections when it is destroyed.
    QObject::connect(ok1, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    QObject::connect(licButton, &QPushButton::clicked, stack, [stack] { stack->setCurrentIndex(1); });
    QObject::connect(ok2, &QPushButton::clicked, stack, [stack] { stack->setCurrentIndex(0); });

    // The path is made absolute because it goes into an HTML image tag, where a relative one would
    // depend on the browser's search paths.
    const QString logo = QDir(i_bitmapFolder).absoluteFilePath(QStringLiteral("qolmlogomd.png"));
    QString product = QStringLiteral("<div align='center'><br/><br/><img src='%1'>").arg(logo);
    product += QStringLiteral("<h1>%1</h1>").arg(i_title);
    product += QStringLiteral("<p>Plays and visualises the recordings of the KVAR people-counting sensors.</p>");
    product += QStringLiteral("<p>Made by the Orvellane developers, 2024</p>");
    product += QStringLiteral("<h3>%1</h3>").arg(tr("Contact Addresses"));
    product += QStringLiteral("<p>Orvellane<br/><a href='https://orvellane.example.org'>orvellane.example.org</a>"
                              "</p></div>");
    text1->setHtml(product);

    QString licenses = QStringLiteral("<h1>Open Source Licenses</h1><h2>Written Offer for Source Code</h2>");
    licenses += QStringLiteral(
        "<p>This program contains open-source components. Their licences are listed below.</p>"
        "<p>Where a licence asks for it, we give the complete corresponding source code of such a component "
        "to anyone who asks within three years of receiving this program, for no more than the cost of "
        "making the copy.</p>"
        "<p>Please send your request to the address below, naming the program and its version.</p>"
        "<p><a href='https://orvellane.example.org/source'>orvellane.example.org/source</a></p>");
    licenses += QStringLiteral("<h2>Open Source Components of Third Parties</h2>");
    // The licence file's content is appended unescaped, as it is HTML itself and has to be
    // rendered together with the headings before it.
    licenses += licenseText;
    text2->setHtml(licenses);
    stack->setCurrentIndex(0);
    // Fixing the current size comes last and stops the user from resizing the dialog, whose page
    // boxes would not follow.
    dialog->setFixedSize(dialog->size());
    return dialog;
}

} // namespace kvarscope
