#pragma once
// "sink/binaryRecorder": writes the byte arrays on its input "data" into raw
// binary recordings, with their stamps and the data id "dataId". The
// header is written with the first data; an empty array ends the recording.

#include "cRawFileWriter.h"

#include "mediacore/mediacore_export.h"

#include "flowcore/cAbstractRecorderStation.h"

#include <QByteArray>

class MEDIACORE_EXPORT cRawRecorderStation : public cAbstractRecorderStation
{
    Q_OBJECT

public:
    cRawRecorderStation();
    ~cRawRecorderStation() override;

    QStringList getFileFilters(QString& o_defaultFilter) const override;
    bool startRecording() override;
    void stopRecording() override;

protected:
    void processRecord(cBufferT<QByteArray>* i_buffer);

private:
    cPortGroup<QByteArray> m_data;
    QString m_dataId = QStringLiteral("Default");
    cRawFileWriter m_writer;
};
