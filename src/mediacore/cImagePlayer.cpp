/*
 * Plays a list of video files as one continuous sequence of images on a single outport. init opens
 * the readers, with a stamp file for each on request. prepareData decodes one image ahead;
 * sendData takes it out, sends it and asks for the next. Positions inside a reader are local to
 * its file, while m_frameOffset and m_stampOffset hold the lengths of the files before it.
 * sendData, setFrame and setStamp change this state under m_mutex, and m_requestCondition wakes
 * the decoding side.
 */
#include "mediacore/cImagePlayer.h"

#include "cImagePlayerPrivate.h"
#include "ProgressDialogSingleton.h"

#include "mediacore/cMultiPlayerStation.h"
#include "mediacore/cVideoReader.h"

#include "basecore/cFileSystem.h"
#include "basecore/cMsg.h"
#include "basecore/cMsgFileIO.h"
#include "basecore/cTracer.h"
#include "flowcore/cDataflowTime.h"
#include "flowcore/cProject.h"
#include "pixcore/cImgMirrorFunctor.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <memory>

cImagePlayer::cImagePlayer(const QStringList& i_files, cMultiPlayerStation* i_station)
    : cAbstractPlayer(i_files, i_station), d(new cImagePlayerPrivate(this))
{
}

cImagePlayer::~cImagePlayer()
{
    // The decoding works on the readers and the image, so its thread has to end before the port is
    // given back and the private data freed.
    stopThread();
    if (d->imagePort && m_station)
        m_station->releaseOutport<cImg>(d->imagePort);
    d.reset();
}

bool cImagePlayer::init(const QString& i_name, const cMapObj& i_params)
{
    d->imagePort = m_station->acquireOutport<cImg>(
        i_name + QLatin1Char('_') + getMappedName(QStringLiteral("img"), i_params.getSubObject(QStringLiteral("mapping"))));
    d->totalFrames = 0;
    if (!d->imagePort)
        return false;
    ProgressDialogSingleton* dialog = QGuiApplication::focusWindow() ? ProgressDialogSingleton::instance(0) : nullptr;
    if (dialog) {
        dialog->setLabelText(QStringLiteral("Initializing Image Player"));
        dialog->setMaximum(m_files.size());
    }
    bool failed = false;
    for (int i = 0; i < m_files.size() && !failed; ++i) {
        const QString& file = m_files[i];
        if (dialog)
            emit setValue(i);
        // The reader and its stamp file stay in unique_ptrs until the checks have passed, so
        // leaving the loop early frees them. One bad file fails the whole player.
        std::unique_ptr<cVideoReader> reader(cVideoReader::createReader(QString()));
        reader->open(m_station->getCachedName(file), file);
        bool useStampFile = false;
        i_params.getValue<bool>(useStampFile, QStringLiteral("useStampFile"));
        i_params.getValue<bool>(d->mirror, QStringLiteral("mirror"));
        std::unique_ptr<cMsgFileIO> stampFile;
        if (useStampFile) {
            // A relative name is resolved against the folder of m_fileName, not the working
            // directory.
            QString name = file;
            if (!cFileSystem::isAbsolutePath(name))
                name = QFileInfo(QFileInfo(m_fileName).absolutePath() + QDir::separator() + name).absoluteFilePath();
            stampFile.reset(new cMsgFileIO);
            if (ProgressDialogSingleton* second = dialog ? ProgressDialogSingleton::instance(1) : nullptr)
                stampFile->setProgressDialog(second);
            // The recbin file is preferred: clip.avi looks for clip.recbin and falls back to
            // clip.rec when that does not exist.
            name = cFileSystem::changeExt(name, QStringLiteral("recbin"));
            if (!QFileInfo::exists(name))
                name = cFileSystem::changeExt(name, QStringLiteral("rec"));
            cMapObj header;
            if (!stampFile->readRecFile(m_station->getCachedName(name), name, header)) {
                cTracer::cerr << "Invalid stamp file: " << name;
                cTracer::cerr.endMessage(__FILE__, __LINE__);
                failed = true;
                break;
            }
            cTracer::cout << "Using stamp file: " << name;
            cTracer::cout.endMessage(__FILE__, __LINE__);
        }
        const int frames = reader->getNumFrames();
        if (frames < 1) {
            failed = true;
            break;
        }
        // Without a stamp file the count is compared with itself and passes. With one, 100 images
        // against 99 stamped frames fail.
        const int stampFrames = stampFile ? int(stampFile->getNumFrames()) : frames;
        if (frames != stampFrames) {
            cTracer::cerr << "Image and stamp file must have same length. (" << frames << " : " << stampFrames << ")";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            failed = true;
            break;
        }
        d->totalFrames += frames;
        m_duration += stampFile ? stampFile->getDuration() : reader->getDuration();
        m_numFrames += unsigned(frames);
        d->readers << reader.release();
        if (stampFile)
            d->stampFiles << stampFile.release();
    }
    if (!failed && !d->readers.isEmpty()) {
        d->currentReader = d->readers.first();
        // currentReader is set before getStartTime is called, as that reads it. The same order
        // holds below, where the stamp file's first stamp takes over from the reader's.
        d->currentReader->setStamp(getStartTime());
        if (!d->stampFiles.isEmpty()) {
            d->currentStampFile = d->stampFiles.first();
            d->currentStampFile->setStamp(getStartTime());
        }
    }
    if (dialog)
        emit resetProgressDialog();
    return !failed && d->currentReader && cAbstractPlayer::init(i_name, i_params);
}

// The stamp file takes precedence over the reader. The value belongs to the current file, and is 0
// when there is none.
qint64 cImagePlayer::getStartTime() const
{
    if (d->currentStampFile)
        return d->currentStampFile->getFirstStamp();
    return d->currentReader ? d->currentReader->getStartStamp() : 0;
}

double cImagePlayer::getDatarate() const
{
    if (d->currentStampFile)
        return d->currentStampFile->getDatarate();
    return d->currentReader ? d->currentReader->getAviFramerate() : 0.0;
}

// Fills d->image and sets the requested stamp and frame, both local to the current file. Returns
// true without work when no preparation is due, and false at the end of the last file or when a
// reader gives no image before its end.
bool cImagePlayer::prepareData()
{
    if (!isPreparing())
        return true;
    cVideoReader* reader = d->currentReader;
    if (!reader)
        return false;
    d->image = reader->getImage();
    m_requestedStamp = reader->getStamp();
    if (d->mirror && d->image.isValid()) {
        cImgMirrorFunctor mirror;
        mirror.horizontal = true;
        mirror.vertical = false;
        mirror(d->image);
    }
    if (d->currentStampFile) {
        // Messages of other types may lie between the frames, so reading goes on until a frame
        // message or an invalid one.
        for (;;) {
            const cMsg message = d->currentStampFile->readMessage();
            if (message.getType() == cMsg::Invalid)
                break;
            if (message.getType() == cMsg::Frame) {
                m_requestedStamp = d->currentStampFile->getStamp();
                // Kept apart from m_requestedStamp: sendData puts this stamp on the buffer, but
                // builds o_stamp from the published one.
                d->imageStamp = qint64(message.getStamp() * cDataflowTime::Seconds::toNano);
                m_requestedFrame = message.getFrameNumber();
                break;
            }
        }
    } else {
        m_requestedFrame = int(reader->getFrame());
    }
    if (d->image.isValid()) {
        // The index counts through the whole sequence: local frame 5 after a first file of 100
        // frames becomes 105.
        d->image.setFrameIndex(unsigned(m_frameOffset + m_requestedFrame));
        d->image.setName(reader->getOrigFilename());
        return true;
    }
    if (!reader->isEof())
        return false;
    const int index = d->currentIndex();
    if (index + 1 < d->readers.size()) {
        // reader still points to the finished file. Its length joins the offsets, so that the next
        // file's local positions continue the sequence.
        m_stampOffset += reader->getDuration();
        m_frameOffset += reader->getNumFrames();
        d->makeCurrent(index + 1);
        d->currentReader->setFrame(0);
        if (d->currentStampFile)
            d->currentStampFile->setFrame(0);
        m_requestedStamp = -1;
        m_requestedFrame = -1;
        // The image comes from the next file through this further call, which moves on again if
        // that file is at its end too.
        return prepareData();
    }
    if (d->totalFrames > 1) {
        cTracer::cout << "End of file reached.";
        cTracer::cout.endMessage(__FILE__, __LINE__);
    }
    m_requestedStamp = -1;
    m_requestedFrame = -1;
    d->image = cImg();
    return false;
}

bool cImagePlayer::sendData(qint64& o_stamp, int& o_frame)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    waitForPublished(lock);
    // No image or a negative stamp means there is nothing to send, as after the last file, so the
    // stop flag is set.
    if (!d->image.isValid() || m_publishedStamp < 0) {
        m_stopRequested.store(1);
        return false;
    }
    o_stamp = m_stampOffset + m_publishedStamp;
    o_frame = m_frameOffset + m_publishedFrame;
    m_lastSentStamp = o_stamp;
    const cBufferStamp stamp(d->currentStampFile ? d->imageStamp : o_stamp);
    // Taken out under the lock, so that decoding can refill d->image while this image is still
    // being sent.
    const cImg image = std::move(d->image);
    d->image = cImg();
    m_requestedStamp = -1;
    m_requestedFrame = -1;
    // Sent without the player's lock, which the decoding holds. Played as
    // fast as it goes, the next frame is asked for first, so that its
    // decoding overlaps the send. Played against the clock, it is asked for
    // only once the frame is out: a decoder woken first can take the
    // processor from this thread, or the one the receiver wakes on, just
    // when the frame is due (paced frames came late by milliseconds).
    const cProject* project = m_station ? m_station->getProject() : nullptr;
    const bool paced = project && project->getTimeScale() > 0.0;
    lock.unlock();
    if (!paced)
        m_requestCondition.notify_all();
    d->imagePort->send(image, stamp);
    d->imagePort->sendFinish(stamp);
    if (paced)
        m_requestCondition.notify_all();
    return true;
}

// Searches the files from the first, adding up their lengths. With files of 100 and 50 frames,
// frame 120 is not below 100, so the offset becomes 100; it is below 150, so the second reader is
// set to its frame 20.
bool cImagePlayer::setFrame(int i_frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!cAbstractPlayer::setFrame(i_frame))
        return false;
    const int oldFrameOffset = m_frameOffset;
    const qint64 oldStampOffset = m_stampOffset;
    m_frameOffset = 0;
    m_stampOffset = 0;
    int found = -1;
    for (int i = 0; i < d->readers.size(); ++i) {
        if (i_frame < m_frameOffset + d->readers[i]->getNumFrames()) {
            found = i;
            break;
        }
        if (i + 1 < d->readers.size()) {
            m_frameOffset += d->readers[i]->getNumFrames();
            m_stampOffset += d->readers[i]->getDuration();
        }
    }
    if (found < 0) {
        // Beyond the last file: the player stays where it is, offsets included.
        m_frameOffset = oldFrameOffset;
        m_stampOffset = oldStampOffset;
    } else {
        // Announced when the jump leaves the current file; a jump within it sends nothing.
        if (d->currentReader && d->currentReader != d->readers[found])
            m_station->sendEndOfSnipped();
        d->makeCurrent(found);
        d->currentReader->setFrame(i_frame - m_frameOffset);
        if (d->currentStampFile)
            d->currentStampFile->setFrame(i_frame - m_frameOffset);
        // What was decoded for the old position must not go out after the jump.
        invalidate();
        d->image = cImg();
    }
    m_requestCondition.notify_all();
    return true;
}

// Returns false when the base class refuses the stamp. A stamp past the last file still returns
// true, though nothing moves.
bool cImagePlayer::setStamp(qint64 i_stamp)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int oldFrameOffset = m_frameOffset;
    const qint64 oldStampOffset = m_stampOffset;
    if (!cAbstractPlayer::setStamp(i_stamp))
        return false;
    int found = -1;
    for (int i = 0; i < d->readers.size(); ++i) {
        if (i_stamp - getStartTime() < m_stampOffset + d->readers[i]->getDuration()) {
            found = i;
            break;
        }
        if (i + 1 < d->readers.size()) {
            m_frameOffset += d->readers[i]->getNumFrames();
            m_stampOffset += d->readers[i]->getDuration();
        }
    }
    if (found >= 0) {
        if (d->currentReader && d->currentReader != d->readers[found])
            m_station->sendEndOfSnipped();
        d->makeCurrent(found);
        d->currentReader->setStamp(i_stamp - m_stampOffset);
        if (d->currentStampFile) {
            d->currentStampFile->setStamp(i_stamp - m_stampOffset);
            // The stamp file decides the frame: the reader goes to the one the stamp file will
            // read next, so images and stamps stay paired.
            d->currentReader->setFrame(d->currentStampFile->getNextFrame());
        }
        invalidate();
        d->image = cImg();
    } else {
        // Past the last file: the player stays where it is, offsets included.
        m_frameOffset = oldFrameOffset;
        m_stampOffset = oldStampOffset;
    }
    m_requestCondition.notify_all();
    return true;
}
