#pragma once
// "sink/sceneFile": watches the recorder stations named in "recorder" and,
// once every one of them has started a recording, writes a ".scene" that
// lists the recorded files with their player prefixes and parameters, so
// the whole recording plays back as one scene. No ports, no data.
//
// Each "recorder" element keeps its own slot, empty while its name matches
// no station or after its station was removed: an entry always takes the
// prefix and parameters of its own element.

#include "mediacore/mediacore_export.h"

#include "basecore/cVectorObj.h"
#include "flowcore/cStation.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVector>

class cDfpNode;
class cMapObj;

class MEDIACORE_EXPORT cSceneFileStation : public cStation
{
    Q_OBJECT

public:
    cSceneFileStation();
    ~cSceneFileStation() override;

    void initialize(const cMapObj& i_params) override;
    void start(QFlags<EStartReason> i_reason) override;

    // The scene file for a recording that started at i_startTime: ".scene"
    // added, "%t" the time, "%id" the first number giving a new file.
    static QString sceneFilename(const QString& i_pattern, const QDateTime& i_startTime);

public slots:
    void recordingStarted(QDateTime startTime, QString i_filename);
    void updateRecorder();
    void stationRemoved(cDfpNode* i_node);

private slots:
    void addRecorderRequest();

private:
    QString m_filename;
    bool m_saveWithPath = false;
    cVectorObj* m_recorderParam;
    // One per "recorder" element.
    QVector<QPointer<cStation>> m_recorders;
    // Per element, the entry of its latest recording.
    QVector<cMapObj*> m_scene;
    // Elements whose recorder has reported since the last scene was written.
    QSet<int> m_started;

    void clearScene();
};
