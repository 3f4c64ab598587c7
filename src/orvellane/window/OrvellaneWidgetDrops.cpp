// Files dropped on the window or the shell's windows, and files chosen with
// the player-file dialog: one graph file opens as the project; files a player
// can open become the play list of the project's player, or of a new project
// built around a new player; anything else is named in one error line.
#include "window/OrvellaneWidget.h"

#include "viewcore/cMainWindow.h"

#include "flowcore/cGraph.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cPrompt.h"
#include "flowcore/cStation.h"

#include "pixcore/cImgIO.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cReg.h"
#include "basecore/cTracer.h"
#include "basecore/cVectorObj.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QList>
#include <QMimeData>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalBlocker>
#include <QUrl>

#include <typeinfo>

namespace {

const QString kPlayerType = QStringLiteral("source/player");
const QString kFilenames = QStringLiteral("filenames");
const QString kGraphSuffix = QStringLiteral(".cgraph");

bool isPlaying()
{
    const cProject* project = cProjectManager::instance().getProject();
    return project && project->isPlaying();
}

bool oneStepAfterDrop()
{
    bool on = false;
    cObj* node = cReg::instance().getData(QStringLiteral("globals/dataflow/oneStepAfterDrop"));
    if (!node || !node->isValid() || !node->getValue(on))
        on = false;
    return on;
}

// Patterns separated by blanks (or ';' in a handler's own list), each a
// wildcard matched against the file's name, ignoring case.
void addPatterns(const QString& i_text, QList<QRegularExpression>& io_patterns)
{
    static const QRegularExpression s_separators(QStringLiteral("[\\s;]+"));
    for (const QString& pattern : i_text.split(s_separators, Qt::SkipEmptyParts))
        io_patterns.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                              QRegularExpression::CaseInsensitiveOption));
}

// What a player opens: the reading image handlers' patterns and the player
// extensions ("pattern;description").
QList<QRegularExpression> playerPatterns()
{
    QList<QRegularExpression> patterns;
    for (const cImgIO* handler : cImgIO::getImgIOSet())
        if (handler && handler->getFlags().testFlag(cImgIO::Read))
            addPatterns(handler->getFilter(), patterns);
    for (const QString& entry : cReg::instance().getPlayerExtensions())
        addPatterns(entry.section(QLatin1Char(';'), 0, 0), patterns);
    return patterns;
}

bool matchesAny(const QString& i_fileName, const QList<QRegularExpression>& i_patterns)
{
    for (const QRegularExpression& pattern : i_patterns)
        if (pattern.match(i_fileName).hasMatch())
            return true;
    return false;
}

// Only files of this machine that exist and are plain files are taken; a
// folder, a device or a remote address never reaches a player or the reader.
bool isLocalRegularFile(const QUrl& i_url)
{
    if (!i_url.isLocalFile())
        return false;
    const QFileInfo info(i_url.toLocalFile());
    return info.exists() && info.isFile();
}

QString displayName(const QUrl& i_url)
{
    return i_url.isLocalFile() ? i_url.toLocalFile() : i_url.toDisplayString();
}

struct WaitCursor
{
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

void OrvellaneWidget::dragEnterEvent(QDragEnterEvent* i_event)
{
    if (isPlaying())
        i_event->ignore();
    else
        i_event->acceptProposedAction();
}

void OrvellaneWidget::dragMoveEvent(QDragMoveEvent* i_event)
{
    if (isPlaying())
        i_event->ignore();
    else
        i_event->acceptProposedAction();
}

void OrvellaneWidget::dropEvent(QDropEvent* i_event)
{
    dropEventSlot(i_event->mimeData());
    i_event->acceptProposedAction();
}

void OrvellaneWidget::dropEventSlot(const QMimeData* i_data)
{
    // Drops through the shell's windows or the navigator bypass the refused
    // drag; a running player's list must not change under its thread.
    if (!i_data || isPlaying())
        return;

    // 1.-3.
    const QList<QUrl> urls = i_data->urls();
    if (urls.isEmpty())
        return;
    if (urls.size() == 1 && urls.first().toLocalFile().endsWith(kGraphSuffix, Qt::CaseInsensitive)
        && isLocalRegularFile(urls.first())) {
        openProject(urls.first().toLocalFile());
        return;
    }

    // 4. Only what a player can open.
    const QList<QRegularExpression> patterns = playerPatterns();
    QStringList files;
    for (const QUrl& url : urls) {
        const QString name = displayName(url);
        if (isLocalRegularFile(url) && !name.endsWith(kGraphSuffix, Qt::CaseInsensitive)
            && matchesAny(QFileInfo(name).fileName(), patterns)) {
            files.append(name);
            continue;
        }
        cTracer::cerr << name << " is not a file type the player can open.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }
    if (files.isEmpty())
        return;

    // 5.
    cProjectManager* manager = &cProjectManager::instance();
    cProject* project = manager->getProject();
    cStation* player = project ? project->findStation(kPlayerType, true) : nullptr;
    if (player) {
        cObj* node = player->getParam(kFilenames);
        if (node && node->isVector())
            replacePlayerFiles(static_cast<cVectorObj*>(node), files);
    } else {
        createPlayerProject(files);
    }

    // 6.
    if (oneStepAfterDrop())
        if (cProject* current = manager->getProject())
            current->startProject(1);
}

void OrvellaneWidget::replacePlayerFiles(cVectorObj* i_node, const QStringList& i_files)
{
    if (!i_node)
        return;
    {
        const QSignalBlocker blocker(i_node);
        i_node->clear();
        for (const QString& file : i_files)
            i_node->append(new cDataValObj<QString>(file, 0));
    }
    i_node->fireChangedSignal();
}

bool OrvellaneWidget::createPlayerProject(const QStringList& i_files)
{
    // 1.
    const WaitCursor wait;

    // 2. The project manager may ask whether to save the project it replaces.
    cProject* project = nullptr;
    {
        const cPrompt::OverrideCursorPause pause;
        project = cProjectManager::instance().newProject(QString());
    }
    if (!project)
        return false;

    // 3.
    cMapObj params;
    auto* list = new cVectorObj;
    for (const QString& file : i_files)
        list->append(new cDataValObj<QString>(file, 0));
    params.setSubObject(list, kFilenames, true);

    // 4.
    cStation* station = project->addStation(kPlayerType, QStringLiteral("player"), &params, -1);
    if (!station)
        return false;

    // 5. A map-valued output carries the player's side data, not pictures.
    const QList<cOPortBase*> outputs(station->outportsBegin(), station->outportsEnd());
    for (cOPortBase* port : outputs)
        if (port->getTypeID() != typeid(cMapObj))
            station->addViewer(port);

    // 6.
    project->resetChanged();
    return true;
}

void OrvellaneWidget::selectFileName()
{
    // 1.
    QSettings settings;
    settings.beginGroup(QStringLiteral("PlayerFileNameSelect"));

    // 2.-3.
    cPrompt::OpenFileRequest request;
    request.title = QStringLiteral("Select filename for Player");
    request.directory = settings.value(QStringLiteral("directory")).toString();
    request.filter = cImgIO::getDlgFilterStrings(cImgIO::Read, cReg::instance().getPlayerExtensions());
    request.multiple = true;
    request.parent = cMainWindow::instance().getMainWindow();
    const QStringList files = cPrompt::getOpenFileNames(request);

    // 4.
    if (!files.isEmpty()) {
        QList<QUrl> urls;
        for (const QString& file : files)
            urls.append(QUrl::fromLocalFile(file));
        QMimeData data;
        data.setUrls(urls);
        dropEventSlot(&data);
        settings.setValue(QStringLiteral("directory"), files.first());
    }

    // 5.
    settings.endGroup();
}
