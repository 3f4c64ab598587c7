/*
 * Opens sensor recording archives, hands their scene file to the multi-player base and steers
 * playback through the main window's actions. Requests come from the menu slots, which lead to
 * openTarFile directly, or from the data-flow inputs, which pass a file name on through the queued
 * newTarName signal. Opening replaces the extracted files, the play list and the neighbour
 * information in that order, then triggers play or a single step. Frame jumps take a path of their
 * own: a running project is stopped first, and projectStopped then carries out the pending jump.
 */
#include "kvarscope/KVARPlayerStation.h"

#include "kvarscope/KVARAboutDialog.h"
#include "kvarscope/kvarscopeLibrary.h"
#include "kvarscope/recordingArchive.h"

#include "basecore/cDataValObj.h"
#include "basecore/cFileSystem.h"
#include "basecore/cMapObj.h"
#include "basecore/cMsg.h"
#include "basecore/cTracer.h"
#include "basecore/cVectorObj.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cPrompt.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"
#include "viewcore/cImageWidget.h"
#include "viewcore/cMainWindow.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QSettings>

namespace {

const char kProductTitle[] = "Sensor Player";
// Debian's 7-Zip stands for the program the installation ships.
const char kSevenZip[] = "/usr/bin/7z";

cTracer& info()
{
    return kvarscope::tracer(kvarscope::ETrace::PlayerInfo);
}

cTracer& error()
{
    return kvarscope::tracer(kvarscope::ETrace::PlayerError);
}

QString chooseTempFolder()
{
    const QString tempPath = QDir::tempPath();
    // A temporary path that does not survive the round trip through 8 bits
    // falls back to the fixed folder.
    const QString readBack = QString::fromUtf8(tempPath.toLatin1());
    // Only a path in plain ASCII reads back unchanged, since "/tmp" has the same bytes in Latin-1
    // and UTF-8. A "ü" becomes the single byte 0xFC, which is not valid UTF-8, so the path read
    // back differs and normally does not exist.
    if (QFileInfo::exists(readBack))
        return QDir(tempPath).absoluteFilePath(QStringLiteral("KVARPlayerTemp"));
    return QFileInfo(QStringLiteral("/tmp/KVARPlayerTemp")).absoluteFilePath();
}

} // namespace

KVARPlayerStation::KVARPlayerStation()
{
    m_jumpGroup.registerOutPorts({m_tarFilename.data()});
    m_filenameGroup.registerOutPorts({});

    cMainWindow& shell = cMainWindow::instance();
    shell.connectAction(QStringLiteral("actionSelectTar"), this, SIGNAL(triggered()), SLOT(selectTarFile()), false);
    shell.connectAction(QStringLiteral("actionJumpPrevFileKVAR"), this, SIGNAL(triggered()), SLOT(jump2PrevFile()),
                        false);
    shell.connectAction(QStringLiteral("actionJumpNextFileKVAR"), this, SIGNAL(triggered()), SLOT(jump2NextFile()),
                        false);
    shell.connectAction(QStringLiteral("actionSpeedUp"), this, SIGNAL(triggered()), SLOT(speedUp()), true);
    shell.connectAction(QStringLiteral("actionKVARAbout"), this, SIGNAL(triggered()), SLOT(showAbout()), false);
    connect(&shell, &cMainWindow::imageWidgetAdded, this, &KVARPlayerStation::imgWidgetAdded);
    // A jump requested during playback is finished by this signal. The connection is made only
    // here, so the project has to exist when the station is constructed.
    if (cProject* project = cProjectManager::instance().getProject())
        connect(project, &cProject::stopped, this, &KVARPlayerStation::projectStopped);
    // Queued even when the input runs on this thread: opening reloads the
    // play list, which must not happen inside the input's execution.
    connect(this, &KVARPlayerStation::newTarName, this, &KVARPlayerStation::onNewTarName, Qt::QueuedConnection);

    m_tempFolder = chooseTempFolder();
    info() << "Using temp dir " << m_tempFolder;
    info().endMessage(__FILE__, __LINE__);

    QDir root(cFileSystem::getExefolder());
    // Goes up four levels: from /opt/x/build/linux/release/bin it arrives at /opt/x. cd fails when
    // the target does not exist, and the executable's own folder then serves as root.
    if (!root.cd(QStringLiteral("../../../../"))) {
        error() << "Could not get rootdir from exe folder " << cFileSystem::getExefolder();
        error().endMessage(__FILE__, __LINE__);
        root = QDir(cFileSystem::getExefolder());
    }
    m_rootFolder = root.absolutePath();

    // The ports a graph connects exist before any recording is loaded; the
    // players take them over by name.
    new cOPort<cImg>(this, QStringLiteral("video_img"), 5);
    new cOPort<cMsg>(this, QStringLiteral("rec_msg"), 50000);
    new cOPort<cMapObj>(this, QStringLiteral("rec_att"), 50000);

    // No archive is open yet, so there is no neighbour to jump to; updateNeighbourFiles switches
    // these actions on when it finds one.
    enableAction("actionJumpPrevFileKVAR", false);
    enableAction("actionJumpNextFileKVAR", false);
    if (QAction* speed = shell.getAction(QStringLiteral("actionSpeedUp")))
        speed->setCheckable(true);

    const QString versionFile = QDir(m_rootFolder).absoluteFilePath(QStringLiteral("Devel/kvarscope/version.ini"));
    // A missing file and a missing key both yield the default "UNKNOWN", so this one comparison
    // catches either case. The word also ends up in the window title.
    const QString version =
        QSettings(versionFile, QSettings::IniFormat).value(QStringLiteral("version/ver"), QStringLiteral("UNKNOWN")).toString();
    if (version == QLatin1String("UNKNOWN")) {
        error() << "Could not get version string from file " << versionFile;
        error().endMessage(__FILE__, __LINE__);
    }
    m_windowTitle = QLatin1String(kProductTitle) + QLatin1Char(' ') + version;
    if (QMainWindow* window = shell.getMainWindow()) {
        window->setWindowTitle(m_windowTitle);
        window->setContextMenuPolicy(Qt::NoContextMenu);
    }
    // Qt appends the application's display name to window titles on some platforms; an empty name
    // keeps the title as set above.
    QGuiApplication::setApplicationDisplayName(QString());
}

KVARPlayerStation::~KVARPlayerStation() = default;

void KVARPlayerStation::triggerAction(const char* i_name)
{
    // An action the window does not have is skipped silently. trigger also has no effect on a
    // disabled action, so the enabled state set through enableAction matters here as well.
    if (QAction* action = cMainWindow::instance().getAction(QLatin1String(i_name)))
        action->trigger();
}

void KVARPlayerStation::enableAction(const char* i_name, bool i_on)
{
    if (QAction* action = cMainWindow::instance().getAction(QLatin1String(i_name)))
        action->setEnabled(i_on);
}

void KVARPlayerStation::selectTarFile()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("PlayerFileNameSelect"));
    const QString start = settings.value(QStringLiteral("directory")).toString();
    cPrompt::OpenFileRequest request;
    request.title = tr("Select filename for Player");
    request.directory = start;
    request.filter = QStringLiteral("*.tar");
    request.parent = cMainWindow::instance().getMainWindow();
    const QString chosen = cPrompt::getOpenFileName(request);
    // Cancelling gives an empty name; the remembered start position and the open archive then stay
    // as they are.
    if (chosen.isEmpty()) {
        settings.endGroup();
        return;
    }
    // The whole file path is stored, not just its folder, and before the archive is opened, so the
    // choice is remembered even if opening fails.
    settings.setValue(QStringLiteral("directory"), chosen);
    settings.endGroup();
    openTarFile(chosen, false);
}

// Each step relies on the one before it, and an early return leaves m_currentFile and the
// neighbour files describing the archive opened before. Failures are only traced; the caller gets
// no result.
void KVARPlayerStation::openTarFile(const QString& i_path, bool i_play)
{
    if (!kvarscope::ensurePrivateFolder(m_tempFolder)) {
        info() << "Failed while creating temp dir:" << m_tempFolder;
        info().endMessage(__FILE__, __LINE__);
        return;
    }
    // Has to run before the extraction, as it works on the same folder the new archive is unpacked
    // into.
    kvarscope::clearExtractions(m_tempFolder);

    const QString base = kvarscope::extractTarFile(QLatin1String(kSevenZip), i_path, m_tempFolder);
    const QDir temp(m_tempFolder);
    if (base.isEmpty() || !temp.exists(base)) {
        info() << "Folder " << base << "does not exist";
        info().endMessage(__FILE__, __LINE__);
        return;
    }
    const QDir folder(temp.absoluteFilePath(base));
    const QDir::SortFlags byName = QDir::Name | QDir::IgnoreCase;
    // The recordings are unpacked before the play list changes and playback is triggered, so the
    // unpacked files are in place by then. Only the extracted folder itself is searched, not its
    // subfolders.
    for (const QFileInfo& gz : folder.entryInfoList({QStringLiteral("*.rec.gz")}, QDir::Files, byName))
        kvarscope::unpackRecGz(gz.absoluteFilePath());

    const QFileInfoList scenes = folder.entryInfoList({QStringLiteral("*.scene")}, QDir::Files, byName);
    if (scenes.isEmpty()) {
        info() << "Scene file missing";
        info().endMessage(__FILE__, __LINE__);
        return;
    }
    // Several scene files are no error: the first by name, ignoring case, is played, so "A.scene"
    // wins over "b.scene".
    if (scenes.size() > 1) {
        info() << "Warning: Multiple scene files";
        info().endMessage(__FILE__, __LINE__);
    }

    auto* files = dynamic_cast<cVectorObj*>(getParam(QStringLiteral("filenames")));
    if (files) {
        // Signals are held back while the list is cleared and refilled, so listeners never see it
        // empty. The earlier blocking state is restored before the single change signal, which
        // would otherwise be swallowed too.
        const bool blocked = files->blockSignals(true);
        files->clear();
        files->append(new cDataValObj<QString>(scenes.first().absoluteFilePath(), 0));
        files->blockSignals(blocked);
        files->fireChangedSignal();
    } else {
        info() << "Could not set filename";
        info().endMessage(__FILE__, __LINE__);
    }

    // updateNeighbourFiles starts from this path and in turn sets the index and count that
    // showProgressText displays, so the order of these calls matters.
    m_currentFile = QFileInfo(i_path).absoluteFilePath();
    updateNeighbourFiles();
    triggerAction(i_play ? "actionProgramPlay" : "actionStationStep");
    showProgressText();

    if (cProject* project = cProjectManager::instance().getProject()) {
        if (cStation* viewer = project->findStation(QStringLiteral("view/img"), true)) {
            if (cObj* title = viewer->getParam(QStringLiteral("title"))) {
                title->writeObjValue<QString>(QStringLiteral("Viewer - ") + base, QString());
                title->fireChangedSignal();
            }
        }
    }

    const cBufferStamp noStamp;
    // The pointer is tested because the base may already have deleted the port, in which case the
    // QPointer reads as null.
    if (m_tarFilename) {
        m_tarFilename->send(i_path, noStamp);
        m_tarFilename->sendFinish(noStamp);
    }
}

void KVARPlayerStation::showProgressText()
{
    // The index counts from 0, so the second of three archives shows "2 of 3 files". An index of
    // -1 shows as 0, and the initial members give "1 of 1 files" before an archive has been
    // opened.
    cMainWindow::instance().setProgress1Text(
        QStringLiteral("%1 of %2 files").arg(m_fileIndex + 1).arg(m_fileCount));
}

void KVARPlayerStation::updateNeighbourFiles()
{
    const QFileInfo current(m_currentFile);
    // The folder is read anew on each call, so archives added or removed since the last one are
    // taken into account. With a.tar, b.tar and c.tar and b.tar open, the index is 1, the previous
    // file a.tar and the next c.tar.
    const QFileInfoList list = current.dir().entryInfoList({QStringLiteral("*.tar")}, QDir::Files, QDir::Name);
    m_fileCount = list.size();
    m_fileIndex = -1;
    for (int i = 0; i < list.size(); ++i)
        if (list[i].fileName() == current.fileName())
            m_fileIndex = i;
    // If the current archive is no longer in its folder, the neighbour paths keep their old
    // values. The index of -1 marks them as stale, which is why both jump slots test it before
    // using a path.
    if (m_fileIndex == -1)
        return;
    const bool hasPrevious = m_fileIndex > 0;
    const bool hasNext = m_fileIndex < m_fileCount - 1;
    m_previousFile = hasPrevious ? list[m_fileIndex - 1].absoluteFilePath() : QString();
    m_nextFile = hasNext ? list[m_fileIndex + 1].absoluteFilePath() : QString();
    enableAction("actionJumpPrevFileKVAR", hasPrevious);
    enableAction("actionJumpNextFileKVAR", hasNext);
}

void KVARPlayerStation::jump2PrevFile()
{
    // Refreshing first makes the jump go to the neighbour that exists now, not the one found when
    // the archive was opened.
    updateNeighbourFiles();
    if (m_fileIndex != -1 && !m_previousFile.isEmpty())
        openTarFile(m_previousFile, false);
}

void KVARPlayerStation::jump2NextFile()
{
    updateNeighbourFiles();
    if (m_fileIndex != -1 && !m_nextFile.isEmpty())
        openTarFile(m_nextFile, false);
}

void KVARPlayerStation::start(QFlags<EStartReason> i_reason)
{
    cMultiPlayerStation::start(i_reason);
    // The time scale is set only at a start: 0.0 for unpaced playback, 1.0 for normal pace. The
    // action is therefore disabled while the project runs, and stop enables it again.
    if (cProject* project = getProject())
        project->setTimeScale(m_speedUp ? 0.0 : 1.0);
    showProgressText();
    enableAction("actionSpeedUp", false);
}

void KVARPlayerStation::stop()
{
    cMultiPlayerStation::stop();
    enableAction("actionSpeedUp", true);
}

void KVARPlayerStation::speedUp()
{
    // Just records the choice; it takes effect when start next sets the time scale.
    if (QAction* action = cMainWindow::instance().getAction(QStringLiteral("actionSpeedUp")))
        m_speedUp = action->isChecked();
}

void KVARPlayerStation::onFilename(cBufferT<QString>* i_name)
{
    m_receivedName = i_name ? i_name->getValue() : QString();
    // The queued signal carries its own copy of the name, so the receiving slot does not read
    // m_receivedName across threads.
    emit newTarName(m_receivedName);
}

void KVARPlayerStation::onNewTarName(QString i_filename)
{
    // Playback is stopped first because opening clears the extracted files and swaps the play list
    // the project plays from.
    triggerAction("actionProgramStop");
    openTarFile(i_filename, true);
}

void KVARPlayerStation::onJump2Frame(cBufferT<unsigned int>* i_frame)
{
    // The frame and the playing state are stored before the project is stopped, since
    // projectStopped reads both and may run as soon as the stop takes effect. They are atomic
    // because this input and that slot can run on different threads; -1 means that no jump is
    // pending.
    m_pendingFrame.store(i_frame ? int(i_frame->getValue()) : -1);
    cProject* project = getProject();
    const bool playing = project && project->isPlaying();
    m_wasPlaying.store(playing);
    if (playing) {
        project->stopProject(StopReasonUser);
        return;
    }
    // With nothing running there is no stop signal to wait for, so the jump is carried out
    // directly.
    projectStopped();
}

void KVARPlayerStation::projectStopped()
{
    const int frame = m_pendingFrame.load();
    // Runs at each stop of the project, and an ordinary stop has no pending frame and ends here.
    // For a jump to frame 120 during playback, the stored 120 passes, setStep moves there and
    // playback is triggered again.
    if (frame < 0)
        return;
    setStep(frame, true);
    if (m_wasPlaying.load())
        triggerAction("actionProgramPlay");
    else if (cProject* project = getProject())
        project->startProject(1);
    // Resetting both values keeps the next ordinary stop from repeating the jump.
    m_wasPlaying.store(false);
    m_pendingFrame.store(-1);
}

void KVARPlayerStation::imgWidgetAdded(cImageWidget* i_imageWidget)
{
    if (i_imageWidget)
        i_imageWidget->setContextMenuPolicy(Qt::NoContextMenu);
    const cBufferStamp noStamp;
    if (m_show) {
        // Sent each time an image widget is added, and finished at once because the single value
        // is complete in itself.
        m_show->send(true, noStamp);
        m_show->sendFinish(noStamp);
    }
}

void KVARPlayerStation::showAbout()
{
    const QString bitmap = cFileSystem::getRuntimeFilename(QStringLiteral("bitmap"), QString());
    // The licence folder is looked up only if the bitmap folder was found; createAboutDialog tests
    // the bitmap folder first and returns null in that case anyway.
    const QString licenses =
        bitmap.isEmpty() ? QString() : cFileSystem::getRuntimeFilename(QStringLiteral("licenses"), QString());
    std::unique_ptr<QDialog> dialog = kvarscope::createAboutDialog(m_windowTitle, bitmap, licenses);
    if (dialog)
        dialog->exec();
}
