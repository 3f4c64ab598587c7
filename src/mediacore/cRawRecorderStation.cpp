/*
 * Writes incoming byte arrays to a raw file, led by the base's recording state. startRecording()
 * opens the file, the first buffer brings the header, and later buffers become records until an
 * empty one, a failed write or a stop closes the writer. With direct recording, processRecord() is
 * also installed as a direct handler on the input.
 */
#include "cRawRecorderStation.h"

#include "recorderSupport.h"

#include "basecore/cTracer.h"

cRawRecorderStation::cRawRecorderStation() : m_data(this, &cRawRecorderStation::processRecord, "data")
{
    getParams()[QStringLiteral("dataId")].setRefData(m_dataId, cObj::ObjFlagNone);
    m_data.registerOutPorts(
        {getOutport(QStringLiteral("writtenDataCurrent")), getOutport(QStringLiteral("writtenDataTotal"))});
    if (mediacoreRecorder::isDirectRecording())
        mediacoreRecorder::installDirectHandler(this, m_data, &cRawRecorderStation::processRecord);
}

cRawRecorderStation::~cRawRecorderStation()
{
    // The base cannot reach this class's stop any more: the index would be lost.
    stopRecording();
}

QStringList cRawRecorderStation::getFileFilters(QString& o_defaultFilter) const
{
    o_defaultFilter = QStringLiteral("*.bin");
    return {QStringLiteral("*.bin")};
}

bool cRawRecorderStation::startRecording()
{
    if (getState() != 0)
        return true;
    if (!prepareFilenames())
        return false;
    const QString name = getCurrentFilename();
    if (!mediacoreRecorder::makeFolderOf(name) || !m_writer.open(name))
        return false;
    cTracer::cout << getPathName() << ": created " << name;
    cTracer::cout.endMessage(__FILE__, __LINE__);
    return cAbstractRecorderStation::startRecording();
}

void cRawRecorderStation::stopRecording()
{
    if (getState() == 0)
        return;
    // This is where the tables and header values get written, so each way of ending a recording
    // here goes through stopRecording().
    m_writer.close();
    cAbstractRecorderStation::stopRecording();
}

void cRawRecorderStation::processRecord(cBufferT<QByteArray>* i_buffer)
{
    if (getState() == 0)
        return;
    const qint64 stamp = i_buffer->getStamp().getStamp();
    // State 1 is a recording still without data. initRecording() has to leave it, or a second
    // header would land between the records. An empty first buffer therefore gives a file with a
    // header and no records.
    if (getState() == 1) {
        initRecording(stamp);
        m_writer.writeHeader(getHeader(), m_dataId);
    }
    const QByteArray& bytes = i_buffer->getValue();
    if (bytes.isEmpty()) {
        stopRecording();
        return;
    }
    if (!m_writer.writeRecord(stamp, bytes)) {
        stopRecording();
        return;
    }
    updateDuration(stamp, 1);
    sendDataCount(i_buffer->getStamp());
    // The duration is in nanoseconds, the limit in seconds: 10000000000 reaches a limit of 10. A
    // limit of 0 never splits.
    if (getMaxDuration() > 0 && currentDuration() * 1e-9 >= getMaxDuration())
        splitRecording();
}
