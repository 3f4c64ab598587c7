/*
 * Records incoming messages into a file, either one by one or a whole frame at a time.
 * startRecording creates the file, processRecord writes each message or holds it until its frame
 * is complete, and stopRecording closes the file. State 0 means that no recording runs: messages
 * are then ignored and a stop does nothing. When the maximum duration is reached, the recording is
 * split.
 */
#include "cMsgRecorderStation.h"

#include "recorderSupport.h"

#include "basecore/cMapObj.h"
#include "basecore/cTracer.h"

cMsgRecorderStation::cMsgRecorderStation() : m_msg(this, &cMsgRecorderStation::processRecord, "msg")
{
    getParams()[QStringLiteral("frameMode")].setRefData(m_frameMode, cObj::ObjFlagNone);
    m_msg.registerOutPorts(
        {getOutport(QStringLiteral("writtenDataCurrent")), getOutport(QStringLiteral("writtenDataTotal"))});
    if (mediacoreRecorder::isDirectRecording())
        mediacoreRecorder::installDirectHandler(this, m_msg, &cMsgRecorderStation::processRecord);
}

cMsgRecorderStation::~cMsgRecorderStation()
{
    // The base cannot reach this class's stop any more: the file would stay open.
    stopRecording();
}

QStringList cMsgRecorderStation::getFileFilters(QString& o_defaultFilter) const
{
    o_defaultFilter = QStringLiteral("*.recbin");
    return {QStringLiteral("*.recbin"), QStringLiteral("*.rec")};
}

bool cMsgRecorderStation::startRecording()
{
    // A start during a recording counts as success and leaves the open file alone.
    if (getState() != 0)
        return true;
    if (!prepareFilenames())
        return false;
    const QString name = getCurrentFilename();
    const cMapObj* header = getHeader();
    // The folder has to exist before the file can be created. The base is started last, so a
    // failure here leaves the state unchanged.
    if (!mediacoreRecorder::makeFolderOf(name) || !m_file.createFile(name, header ? *header : cMapObj()))
        return false;
    cTracer::cout << getPathName() << ": created " << name;
    cTracer::cout.endMessage(__FILE__, __LINE__);
    return cAbstractRecorderStation::startRecording();
}

void cMsgRecorderStation::stopRecording()
{
    if (getState() == 0)
        return;
    m_file.closeFile();
    // A split keeps the incomplete frame for the next file.
    if (!isSplitting())
        m_pending.clear();
    cAbstractRecorderStation::stopRecording();
}

void cMsgRecorderStation::processRecord(cBufferT<cMsg>* i_buffer)
{
    if (getState() == 0)
        return;
    const qint64 stamp = i_buffer->getStamp().getStamp();
    initRecording(stamp);
    const cMsg& message = i_buffer->getValue();
    // The Invalid message itself is not written.
    if (message.getType() == cMsg::Invalid) {
        stopRecording();
        return;
    }
    if (m_frameMode) {
        m_pending.append(message);
        if (message.getType() == cMsg::Frame) {
            // Two messages and then a Frame are written as three, and the duration is updated
            // once, with the Frame's stamp.
            for (const cMsg& pending : m_pending)
                m_file.writeMessage(pending);
            updateDuration(stamp, m_pending.size());
            m_pending.clear();
        }
    } else {
        m_file.writeMessage(message);
        updateDuration(stamp, 1);
    }
    sendDataCount(i_buffer->getStamp());
    // The duration is in nanoseconds and the limit in seconds: 60000000000 reaches a limit of 60.
    // The check follows the writing, so the message that reaches the limit still goes into the old
    // file.
    if (getMaxDuration() > 0 && currentDuration() * 1e-9 >= getMaxDuration())
        splitRecording();
}
