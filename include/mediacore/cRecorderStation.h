#pragma once
// "sink/imgRecorder": records the images of its "img" input into video
// files through FFmpeg, the encoder chosen by "codec/name" among those the
// file's container takes. With "createStampFile" a binary message recording
// beside each video lists the stamp of every written frame, which the image
// player reads back with the video.

#include "mediacore/mediacore_export.h"

#include "flowcore/cAbstractRecorderStation.h"
#include "flowcore/cPortGroup.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"

#include <QString>
#include <QStringList>

#include <memory>

class cMsgFileIO;
class cRecorder;

struct MEDIACORE_EXPORT cRecorderStationCounter
{
    static quint32 Count;
};

class MEDIACORE_EXPORT cRecorderStation : public cAbstractRecorderStation
{
    Q_OBJECT

public:
    cRecorderStation();
    ~cRecorderStation() override;

    void initialize(const cMapObj& i_params) override;
    void destroy() override;
    QStringList getFileFilters(QString& o_defaultFilter) const override;
    void receiveFilename(cBufferT<QString>* i_buffer) override;
    bool startRecording() override;
    void stopRecording() override;

    QString getCodecName() const { return m_codecName; }

public slots:
    void filenameChanged() override;

protected:
    bool startRecordingFrom(const cBufferStamp& i_first) override;

private:
    void process(cBufferT<cImg>* i_buffer);
    void record(const cImg& i_image, const cBufferStamp& i_stamp);
    // The encoders of the current name become the choice of "codec/name";
    // the name follows the list's proposal, and is cleared without list.
    QStringList offerEncoders(const QString& i_proposal);
    void writeStamp(const cImg& i_image, qint64 i_stamp);

    cPortGroup<cImg> m_imgGroup;
    QString m_codecName = QStringLiteral("None");
    int m_bitrate = 3000000;
    double m_qscale = -1.0;
    double m_framerate = -1.0;
    bool m_createStampFile = false;
    std::unique_ptr<cRecorder> m_recorder;
    std::unique_ptr<cMsgFileIO> m_stampFile;
    bool m_stampFileOpen = false;
    // The last image seen while idle, for a start decided on it elsewhere.
    cImg m_idleImage;
    cBufferStamp m_idleStamp;
    // Until the image a start was decided on is written, older ones are left
    // out; the lowest stamp when there is no such image.
    qint64 m_firstStamp;
};
