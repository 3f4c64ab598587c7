#pragma once
// Records a processed copy of every played file: names the recording after
// the played file inside the result folder, and, with auto recording on,
// starts the graph's image recorder on a fresh start and stops it once the
// file has ended.

#include "kvarscope/kvarscope_export.h"

#include "basecore/cVectorObj.h"
#include "flowcore/EmptyType.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

#include <QString>

class KVARSCOPE_EXPORT RecControlStation : public cStation
{
public:
    RecControlStation();
    ~RecControlStation() override;

    void start(QFlags<EStartReason> i_reasons) override;
    void stop() override;

private:
    void onFilenames(cBufferT<cVectorObj>* i_files);
    void onEndOfFile(cBufferT<EmptyType>* i_marker);

    cPortGroup<cVectorObj> m_filenamesGroup{this, &RecControlStation::onFilenames, "filenames"};
    cPortGroup<EmptyType> m_endOfFileGroup{this, &RecControlStation::onEndOfFile, "endoffile"};
    cOPort<QString> m_recFilename{this, QStringLiteral("recFilename"), 50000};
    bool m_endOfFile = false;
    bool m_autoRecording = false;
    QString m_resultDirName;
    QString m_recordingName;
};
