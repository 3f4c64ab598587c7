// The about box: the product text, our mark and the versions of the
// libraries the registry has loaded.
#include "window/OrvellaneWidget.h"

#include "ui_aboutDialog.h"

#include "basecore/cReg.h"
#include "basecore/cVersion.h"

#include "os/osLibraryFiles.h"

#include <QDialog>
#include <QFileInfo>
#include <QPixmap>
#include <QRegularExpression>

#include <memory>

// Resources of a static library are registered by name, outside any
// namespace.
static void initAboutResources()
{
    Q_INIT_RESOURCE(aboutResources);
}

namespace {

QString toolchainName()
{
#if defined(__clang__)
    return QStringLiteral("Clang %1").arg(__clang_major__);
#elif defined(__GNUC__)
    return QStringLiteral("GCC %1").arg(__GNUC__);
#else
    return QStringLiteral("C++");
#endif
}

QString aboutText()
{
    const QStringList parts{
        QStringLiteral("Brimo-Quenta GmbH, Kanalstrasse 12, 10999 Berlin, Germany"),     // %1
        QStringLiteral("support@orvellane.example.org"),                                 // %2
        QStringLiteral("https://orvellane.example.org"),                                 // %3
        QStringLiteral("Orvellane\u00AE"),                                               // %4
        QStringLiteral("Development system for solutions in image processing"),          // %5
        QStringLiteral("Version " ORV_VERSION),                                          // %6
        osLibraryFiles::platformName(),                                                  // %7
        toolchainName(),                                                                 // %8
        QStringLiteral("\u00A9 Brimo-Quenta GmbH. All rights reserved."),                // %9
        QStringLiteral("2009-2026"),                                                     // %10
        QStringLiteral(__DATE__),                                                        // %11
        QStringLiteral("OpenCV libraries and logo"),                                     // %12
        QStringLiteral("Logo and mark: Orvellane project artwork"),                      // %13
        QStringLiteral("https://orvellane.example.org/artwork"),                         // %14
        QStringLiteral(C_VERSION_GIT_DESCRIPTION),                                       // %15
    };
    // Each arg() fills the lowest place left, so the parts go in by number;
    // none of them holds a '%'.
    QString text = QStringLiteral("%1\n%2\n%3\n\n%4\n%5\n%6 (%15)\nArchitecture: %7 %8\n%9 %10\n%11\n\n%12\n%13\n%14");
    for (const QString& part : parts)
        text = text.arg(part);
    return text;
}

} // namespace

QString OrvellaneWidget::libraryVersionLine(const QString& i_name, const QString& i_path)
{
    // The file the loader took: a link name (libx.so.2) leads to the file
    // whose name carries the whole version (libx.so.2.4.1).
    const QFileInfo info(i_path);
    const QString canonical = info.canonicalFilePath();
    const QString fileName = QFileInfo(canonical.isEmpty() ? i_path : canonical).fileName();
    static const QRegularExpression s_suffix(QStringLiteral("\\.so((?:\\.\\d+)+)$"));
    const QRegularExpressionMatch match = s_suffix.match(fileName);
    if (!match.hasMatch())
        return QStringLiteral("%1: ?.?.?").arg(i_name);
    const QStringList given = match.captured(1).mid(1).split(QLatin1Char('.'));
    QStringList parts;
    for (int i = 0; i < 4; ++i)
        parts.append(QString::number(i < given.size() ? given.at(i).toUInt() : 0u));
    return i_name + QStringLiteral(": ") + parts.join(QLatin1Char('.'));
}

QDialog* OrvellaneWidget::createAboutDialog()
{
    initAboutResources();

    // 1.
    QStringList lines;
    const QMap<QString, cReg::LibraryInfo>& libraries = cReg::instance().getLoadedLibs();
    for (auto it = libraries.constBegin(); it != libraries.constEnd(); ++it)
        lines.append(libraryVersionLine(it.key(), it.value().path));

    // 2.
    auto* dialog = new QDialog;
    Ui_aboutDialog form;
    form.setupUi(dialog);

    // 3.
    form.label_2->setPixmap(QPixmap(QStringLiteral(":/Resources/makerLogo.png"))
                                .scaledToWidth(100, Qt::SmoothTransformation));
    // 4.
    form.infoLabel->setText(aboutText());
    form.infoLabel->setAlignment(Qt::AlignCenter);
    // 5. Without a library to list the list would be an empty white
    // field: the box is as high as what it shows.
    form.listWidget->addItems(lines);
    if (lines.isEmpty()) {
        form.listWidget->hide();
        dialog->resize(dialog->width(), qMin(dialog->height(), dialog->sizeHint().height()));
    }
    return dialog;
}

void OrvellaneWidget::showAbout()
{
    // 6.
    const std::unique_ptr<QDialog> dialog(createAboutDialog());
    dialog->exec();
}
