/*
 * Records images into video files, on request with a second file that holds the stamps. process()
 * keeps the latest image while idle and passes images on to record() while recording; record()
 * writes, counts, splits at the maximum duration, and stops when an image is refused.
 * startRecordingFrom() sets a first stamp below which images are skipped, and may still take the
 * kept image. A new file name stops the recording and renews the list of encoders, which depends
 * on that name.
 */
#include "mediacore/cRecorderStation.h"

#include "cFFMpegWriter.h"
#include "cRecorder.h"

#include "basecore/cDataValObj.h"
#include "basecore/cFileSystem.h"
#include "basecore/cMsg.h"
#include "basecore/cMsgFileIO.h"
#include "basecore/cReg.h"
#include "basecore/cTracer.h"

#include <limits>
#include <mutex>

quint32 cRecorderStationCounter::Count = 0;

namespace {

const QString kCodecName = QStringLiteral("codec/name");
const QString kNone = QStringLiteral("None");
// The smallest possible value: no stamp lies below it, so the comparison in process() holds no
// image back.
constexpr qint64 kNoFirstStamp = std::numeric_limits<qint64>::min();

bool directRecording()
{
    bool direct = false;
    // A missing entry and one that cannot be read as bool both mean false.
    if (const cObj* entry = cReg::instance().getData(QStringLiteral("globals/dataflow/directRecording")))
        if (!entry->getValue<bool>(direct))
            direct = false;
    return direct;
}

} // namespace

cRecorderStation::cRecorderStation()
    : m_imgGroup(this, &cRecorderStation::process, "img"), m_recorder(new cRecorder()), m_stampFile(new cMsgFileIO()),
      m_firstStamp(kNoFirstStamp)
{
    cIPort<cImg>& input = m_imgGroup.getPort<0>();
    input.addImageType(cImgType::UInt8, 1);
    input.addImageType(cImgType::UInt16, 1);
    input.addImageType(cImgType::RGB24, 3);
    input.addImageType(cImgType::RGB32, 4);
    m_imgGroup.registerOutPorts(
        {getOutport(QStringLiteral("writtenDataCurrent")), getOutport(QStringLiteral("writtenDataTotal"))});

    getParams()[QStringLiteral("framerate")].setRefData(m_framerate, cObj::ObjFlagNone);
    getParams()[kCodecName].setRefData(m_codecName, cObj::ObjFlagNone);
    getParams()[QStringLiteral("codec/bitrate")].setRefData(m_bitrate, cObj::ObjFlagNone);
    getParams()[QStringLiteral("codec/qscale")].setRefData(m_qscale, cObj::ObjFlagNone);
    getParams()[QStringLiteral("createStampFile")].setRefData(m_createStampFile, cObj::ObjFlagNone);

    // Read once: the images then skip the thread-group queue, under the same
    // input mutex as the queued processing.
    if (directRecording())
        input.setDirectCallback([this](cBufferT<cImg>* i_buffer) {
            std::lock_guard<std::recursive_mutex> lock(*getInputMutex());
            process(i_buffer);
        });
}

cRecorderStation::~cRecorderStation()
{
    // The base's destructor no longer reaches this class's stop: the video
    // would lose its trailer.
    stopRecording();
}

void cRecorderStation::destroy()
{
    stopRecordingLocked();
    cAbstractRecorderStation::destroy();
}

void cRecorderStation::initialize(const cMapObj& i_params)
{
    cAbstractRecorderStation::initialize(i_params);
    if (getFilename().isEmpty())
        return;
    QString proposal;
    const QStringList encoders = cFFMpegWriter::getEncoderNames(getFilename(), proposal);
    // "None" is no choice: a new station would never record otherwise.
    if ((m_codecName.isEmpty() || m_codecName == kNone) && !proposal.isEmpty())
        m_codecName = proposal;
    getParams().getSubObject(kCodecName)->setEnumeration(new cDataValObj<QStringList>(encoders, 0));
}

// Asks for the encoders of the current file name, with the given codec as the proposal; "None"
// goes in as an empty one. The codec name then takes what the proposal holds after the call, or
// becomes empty when there are no encoders.
QStringList cRecorderStation::offerEncoders(const QString& i_proposal)
{
    QString proposal = i_proposal == kNone ? QString() : i_proposal;
    const QStringList encoders = cFFMpegWriter::getEncoderNames(getFilename(), proposal);
    m_codecName = encoders.isEmpty() ? QString() : proposal;
    getParams().getSubObject(kCodecName)->setEnumeration(new cDataValObj<QStringList>(encoders, 0));
    return encoders;
}

QStringList cRecorderStation::getFileFilters(QString& o_defaultFilter) const
{
    return cFFMpegWriter::getVideoFilterList(o_defaultFilter);
}

void cRecorderStation::filenameChanged()
{
    // The running recording belongs to the old name, so it ends before the codec is chosen for the
    // new one.
    stopRecording();
    offerEncoders(m_codecName);
    getParams().getSubObject(kCodecName)->fireChangedSignal();
}

void cRecorderStation::receiveFilename(cBufferT<QString>* i_buffer)
{
    // Has to be read before the stop, which ends the recording it asks about.
    const bool wasRecording = isRecording();
    stopRecording();
    // The base takes the name without stopping twice.
    cAbstractRecorderStation::receiveFilename(i_buffer);
    // Comes before the restart, so that the new recording begins with a codec offered for the new
    // name.
    offerEncoders(m_codecName);
    if (wasRecording) {
        setStartTime(QDateTime::currentDateTime());
        startRecording();
    }
}

bool cRecorderStation::startRecording()
{
    if (getState() != 0 || !prepareFilenames())
        return false;
    const QString filename = getCurrentFilename();
    // The folders first: the stamp file goes into the same one.
    if (!m_recorder->setFilename(filename) || m_recorder->isOpen())
        return false;
    if (m_createStampFile) {
        // Only the file's suffix: a dot in a folder name is no suffix.
        const QString stampName = cFileSystem::changeExt(filename, QStringLiteral("recbin"));
        if (!m_stampFile->createFile(stampName, cMapObj())) {
            cTracer::cerr << getPathName() << ": Stamp file could not be created.";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            return false;
        }
        m_stampFileOpen = true;
    }
    // Started only after the stamp file was made: had that failed, the recorder would still be
    // closed and a later start could try again.
    m_recorder->start();
    // Drops the kept image, so that a later start cannot take one from before this recording.
    m_idleImage = cImg();
    cTracer::cout << getPathName() << ": created " << filename;
    cTracer::cout.endMessage(__FILE__, __LINE__);
    return cAbstractRecorderStation::startRecording();
}

// Starts a recording whose first image is the one with the given stamp, or the next one after it.
// With 5000 given, an image of 4000 is skipped and one of 5000 is written.
bool cRecorderStation::startRecordingFrom(const cBufferStamp& i_first)
{
    // Copied first, because startRecording() clears m_idleImage.
    const cImg held = m_idleImage;
    const cBufferStamp heldStamp = m_idleStamp;
    if (!startRecording())
        return false;
    // Set only after a successful start; a failed one leaves no limit behind for a later
    // recording.
    m_firstStamp = i_first.getStamp();
    // The image went by before the start came: it is still the first one.
    if (held.isValid() && heldStamp.getStamp() == m_firstStamp)
        record(held, heldStamp);
    return true;
}

void cRecorderStation::stopRecording()
{
    // Before the state check, so that a stop without a running recording clears the limit too.
    m_firstStamp = kNoFirstStamp;
    if (getState() == 0)
        return;
    m_recorder->stop();
    if (m_stampFileOpen) {
        m_stampFile->closeFile();
        m_stampFileOpen = false;
    }
    cAbstractRecorderStation::stopRecording();
}

void cRecorderStation::process(cBufferT<cImg>* i_buffer)
{
    if (getState() == 0) {
        // Only the latest idle image is kept, so startRecordingFrom() can make up for one image at
        // most.
        m_idleImage = i_buffer->getValue();
        m_idleStamp = i_buffer->getStamp();
        return;
    }
    if (i_buffer->getStamp().getStamp() < m_firstStamp)
        return;
    record(i_buffer->getValue(), i_buffer->getStamp());
}

void cRecorderStation::record(const cImg& i_image, const cBufferStamp& i_stamp)
{
    // The limit has done its work with the first image let through; later images are not compared
    // with it any more.
    m_firstStamp = kNoFirstStamp;
    const qint64 stamp = i_stamp.getStamp();
    if (m_recorder->isOpen()) {
        initRecording(stamp);
        if (i_image.isValid() && m_recorder->write(i_image, &getParams())) {
            updateDuration(stamp, 1);
            sendDataCount(i_stamp);
            // Written before a possible split, so the stamp goes into the file that belongs to
            // this image's video.
            if (m_stampFileOpen)
                writeStamp(i_image, stamp);
            // Nanoseconds against seconds: a duration of 60000000000 reaches a limit of 60, and a
            // limit of 0 turns splitting off.
            if (getMaxDuration() > 0 && currentDuration() * 1e-9 >= getMaxDuration())
                splitRecording();
            return;
        }
    }
    // Reached when the recorder is not open, the image is invalid or the recorder refused it;
    // closing here still finishes the files written so far.
    stopRecording();
}

void cRecorderStation::writeStamp(const cImg& i_image, qint64 i_stamp)
{
    // The message takes seconds: a stamp of 2500000000 becomes 2.5.
    cMsg message(cMsg::Frame, 0, 0, nullptr, double(i_stamp) * 1e-9);
    message.setFrameNumber(int(totalDataCount()));
    // 0xFFFFFFFF stands for an image without a readable hardware frame number. It is set again
    // after a failed getValue(), so the result does not depend on what that call left in the
    // variable.
    unsigned int hwFrame = 0xFFFFFFFFu;
    if (const cObj* attr = i_image.getImgAttr(QStringLiteral("HWFrameNumber")))
        if (!attr->getValue<unsigned int>(hwFrame))
            hwFrame = 0xFFFFFFFFu;
    message.setFwStamp(hwFrame);
    m_stampFile->writeMessage(message);
}
