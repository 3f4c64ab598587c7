// View sets: the window layout saved into and loaded from INI files in the
// runtime folders' "viewsets" folders; the reset of all user settings with a
// restart once the window has closed; the user settings file opened for
// inspection.
#include "window/OrvellaneWidget.h"
#include "window/cCommandLine.h"

#include "viewcore/cMainWindow.h"

#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cPrompt.h"

#include "basecore/cReg.h"
#include "basecore/cTracer.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QUrl>

namespace {

const QString kViewSets = QStringLiteral("viewsets");
const QString kIni = QStringLiteral(".ini");

void traceError(const QString& i_text)
{
    cTracer::cerr << i_text;
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

QString notCreatedLine(const QDir& i_folder)
{
    return i_folder.absolutePath() + QStringLiteral(" could not be created. Please select another runtime folder.");
}

// The view sets of all runtime folders: file path to view-set name, ordered
// by path.
QMap<QString, QString> viewSetFiles()
{
    QMap<QString, QString> files;
    for (const QDir& runtime : cReg::instance().getRuntimeList()) {
        const QDir folder(runtime.filePath(kViewSets));
        if (!folder.exists())
            continue;
        for (const QString& file : folder.entryList(QStringList{QStringLiteral("*.ini")}, QDir::Files, QDir::Name))
            files.insert(folder.absoluteFilePath(file), QString(file).remove(kIni));
    }
    return files;
}

// A view-set name names a file inside "viewsets" and nothing beside it.
bool isPlainFileName(const QString& i_name)
{
    return !i_name.contains(QLatin1Char('/')) && !i_name.contains(QLatin1Char('\\'))
        && i_name != QLatin1String(".") && i_name != QLatin1String("..");
}

} // namespace

void OrvellaneWidget::actionSaveViewSet()
{
    // 1. The runtime folder.
    QStringList folders;
    for (const QDir& runtime : cReg::instance().getRuntimeList())
        folders.append(runtime.absolutePath());
    cPrompt::ItemRequest folderRequest;
    folderRequest.title = QStringLiteral("Runtime Folder");
    folderRequest.label = QStringLiteral("Please select the runtime folder.");
    folderRequest.items = folders;
    folderRequest.current = 0;
    folderRequest.editable = false;
    folderRequest.parent = this;
    QString folderName;
    if (!cPrompt::getItem(folderRequest, folderName) || folderName.isEmpty())
        return;

    // 2. Its "viewsets" folder.
    const QDir folder(folderName);
    if (!folder.exists(kViewSets) && !folder.mkpath(kViewSets)) {
        traceError(notCreatedLine(folder));
        return;
    }
    const QDir viewSets(folder.filePath(kViewSets));

    // 3. The name, from the sets already there or typed.
    cPrompt::ItemRequest nameRequest;
    nameRequest.title = QStringLiteral("View Set Name");
    nameRequest.label = QStringLiteral("Please enter the view set's name.");
    nameRequest.items = viewSets.entryList(QStringList{QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    nameRequest.current = 0;
    nameRequest.editable = true;
    nameRequest.parent = this;
    QString name;
    if (!cPrompt::getItem(nameRequest, name) || name.isEmpty())
        return;
    if (!isPlainFileName(name)) {
        traceError(name + QStringLiteral(" is not a view set name: it must not name a folder."));
        return;
    }

    // 4.
    if (!name.endsWith(kIni))
        name += kIni;
    // A folder without write access fails only when the settings are
    // synced; that failure is reported like a folder that cannot be made.
    if (!writeAllSettings(viewSets.absoluteFilePath(name)))
        traceError(notCreatedLine(folder));
}

void OrvellaneWidget::actionLoadViewSet()
{
    const QMap<QString, QString> files = viewSetFiles();
    cPrompt::ItemRequest request;
    request.title = QStringLiteral("View Set Name");
    request.label = QStringLiteral("Please select the view set.");
    request.items = files.values();
    request.current = 0;
    request.editable = false;
    request.parent = this;
    QString name;
    if (!cPrompt::getItem(request, name) || name.isEmpty())
        return;
    // The same name in two folders: the path that sorts first.
    for (auto it = files.constBegin(); it != files.constEnd(); ++it)
        if (it.value() == name) {
            cMainWindow::instance().loadViewSet(it.key());
            return;
        }
}

void OrvellaneWidget::resetSettings()
{
    if (cPrompt::ask(cPrompt::EIcon::Warning, QStringLiteral("Reset Settings"),
                     QStringLiteral("Do you really want to reset settings to default? The application will be "
                                    "restarted automatically."),
                     cPrompt::Yes | cPrompt::No)
        != cPrompt::Yes)
        return;
    // The restart is asked for in event() once the close is accepted: at
    // once, or after a playing project has stopped. A refused close leaves
    // this instance running and starts nothing.
    m_resetPending = true;
    close();
}

QStringList OrvellaneWidget::restartArguments(const QStringList& i_processArguments)
{
    // A list, never one command text: a parameter with a blank stays one.
    // The program is this executable itself, not whatever the first
    // argument would find on the search path.
    QStringList arguments = i_processArguments.mid(1);
    arguments.prepend(QCoreApplication::applicationFilePath());
    arguments.append(QStringLiteral("--resetsettings"));
    return arguments;
}

bool OrvellaneWidget::event(QEvent* i_event)
{
    const bool isClose = i_event->type() == QEvent::Close;
    // A close refused because the project plays (or is still stopping) is
    // tried again once it has stopped; only a close refused otherwise, by
    // the user keeping a changed project, ends the reset. Seen before the
    // event: the stop may have been reported before the handler returns.
    bool retried = false;
    if (isClose && m_resetPending) {
        const cProject* project = cProjectManager::instance().getProject();
        retried = m_closeAfterStop || (project && project->isPlaying());
    }
    const bool result = QMainWindow::event(i_event);
    if (isClose && m_resetPending) {
        if (i_event->isAccepted()) {
            m_resetPending = false;
            orvellane::restartAfterExit(restartArguments(QCoreApplication::arguments()));
        } else if (!retried) {
            m_resetPending = false;
        }
    }
    return result;
}

void OrvellaneWidget::openTempFile()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QSettings().fileName()));
}
