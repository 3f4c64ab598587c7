// The project's recording: every enabled recorder station of the tree starts
// and stops together, each under its input mutex so that neither falls in
// the middle of a buffer the recorder is writing.

#include "flowcore/cProject.h"

#include "flowcore/cAbstractRecorderStation.h"
#include "flowcore/cStation.h"

#include "basecore/RecordingStartedEvent.h"
#include "basecore/RecordingStoppedEvent.h"
#include "basecore/cEventManager.h"
#include "basecore/cTracer.h"

#include <QDateTime>
#include <QList>

#include <mutex>

namespace {

QList<cAbstractRecorderStation*> recorderStations(const cProject* i_project)
{
    QList<cAbstractRecorderStation*> recorders;
    for (cStation* station : i_project->findAllStations(QStringLiteral("sink/*Recorder"), true)) {
        if (auto* recorder = dynamic_cast<cAbstractRecorderStation*>(station))
            recorders.append(recorder);
    }
    return recorders;
}

} // namespace

bool cProject::isRecording() const
{
    for (const cAbstractRecorderStation* recorder : recorderStations(this)) {
        if (recorder->isRecording())
            return true;
    }
    return false;
}

bool cProject::startRecording()
{
    // One start time for all, so that their "%t" names agree.
    const QDateTime startTime = QDateTime::currentDateTime();
    for (cAbstractRecorderStation* recorder : recorderStations(this)) {
        bool started = false;
        {
            // The time too: a split in the recorder's processing reads it.
            std::lock_guard<std::recursive_mutex> lock(*recorder->getInputMutex());
            recorder->setStartTime(startTime);
            started = recorder->startRecording();
        }
        if (!started) {
            cTracer::cerr << recorder->getPathName() << ": Recording could not be started.";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            stopRecording();
            return false;
        }
    }
    emit recordingStarted();
    cEventManager::postEvent(new orvellane::events::RecordingStartedEvent(startTime), 0);
    return true;
}

void cProject::stopRecording()
{
    if (!isRecording())
        return;
    for (cAbstractRecorderStation* recorder : recorderStations(this)) {
        bool stopped = false;
        {
            std::lock_guard<std::recursive_mutex> lock(*recorder->getInputMutex());
            if (recorder->isRecording()) {
                recorder->stopRecording();
                stopped = true;
            }
        }
        if (stopped) {
            cTracer::cout << recorder->getPathName() << ": Recording stopped.";
            cTracer::cout.endMessage(__FILE__, __LINE__);
        }
    }
    emit recordingStopped();
    cEventManager::postEvent(new orvellane::events::RecordingStoppedEvent(), 0);
}
