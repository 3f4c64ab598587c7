/*
 * Derives an output path from each incoming file list and switches the graph's image recorder
 * along with the station's own start and stop. onFilenames sends the path and clears m_endOfFile,
 * onEndOfFile sets it, and stop acts only while it is set. A stop in the middle of a file
 * therefore leaves the recorder as it is.
 */
#include "kvarscope/RecControlStation.h"

#include "kvarscope/kvarscopeLibrary.h"
#include "kvarscope/recorderLookup.h"
#include "kvarscope/recordingFiles.h"

#include "basecore/cTracer.h"
#include "flowcore/cAbstractRecorderStation.h"

#include <QDir>
#include <QFileInfo>

namespace {

cTracer& info()
{
    return kvarscope::tracer(kvarscope::ETrace::RecControlInfo);
}

void trace(const QString& i_text)
{
    cTracer& out = info();
    out << i_text;
    out.endMessage(__FILE__, __LINE__);
}

} // namespace

RecControlStation::RecControlStation()
    : m_resultDirName(QStringLiteral("D:/Development/Videos/Comp/"))
{
    getParams()[QStringLiteral("ActivateAutoRecording")].setRefData(m_autoRecording, cObj::ObjFlagNone);
    getParams()[QStringLiteral("ResultDirName")].setRefData(m_resultDirName, cObj::ObjFlagNone);
    m_filenamesGroup.registerOutPorts({&m_recFilename});
    m_endOfFileGroup.registerOutPorts({});
}

RecControlStation::~RecControlStation() = default;

void RecControlStation::onFilenames(cBufferT<cVectorObj>* i_files)
{
    const cVectorObj empty;
    QString path;
    if (!kvarscope::findVideoPath(i_files ? i_files->getValue() : empty, QStringLiteral("filenames"), info(), path))
        return;

    // A relative result folder is resolved against the working directory. With the folder "/out",
    // the played file "/rec/a.avi" gives the target "/out/a.avi".
    const QDir folder(QDir(m_resultDirName).absolutePath());
    trace(QStringLiteral("Comp Dir: ") + folder.path());
    trace(QStringLiteral("File: ") + path);
    m_recordingName = QFileInfo(path).fileName();
    const QString target = folder.absoluteFilePath(m_recordingName);
    trace(QStringLiteral("Rec File: ") + target);

    // Cleared before the new name goes out, so that the end of the previous file cannot let stop
    // act on this one.
    m_endOfFile = false;
    const cBufferStamp noStamp;
    m_recFilename.send(target, noStamp);
    m_recFilename.sendFinish(noStamp);
}

void RecControlStation::onEndOfFile(cBufferT<EmptyType>*)
{
    m_endOfFile = true;
}

void RecControlStation::start(QFlags<EStartReason> i_reasons)
{
    // A start for other reasons alone leaves the recorder untouched, so it does not begin a new
    // recording.
    if (!m_autoRecording || !i_reasons.testFlag(StartReasonRestartData))
        return;
    if (cAbstractRecorderStation* recorder = kvarscope::findImageRecorder())
        recorder->startRecordingLocked();
    else
        trace(QStringLiteral("Recorder not found"));
}

void RecControlStation::stop()
{
    if (!m_autoRecording || !m_endOfFile)
        return;
    if (cAbstractRecorderStation* recorder = kvarscope::findImageRecorder())
        recorder->stopRecordingLocked();
    else
        trace(QStringLiteral("Recorder not found"));
}
