/*
 * Separates the start of a recording from the opening of its file. start() only sets flags,
 * because the writer needs an image to open with; the first write() creates it and remembers the
 * image's type and frame size for comparison. The name has to be set before that first image, and
 * stop() ends the use of the writer.
 */
#include "cRecorder.h"

#include "cFFMpegWriter.h"

#include "basecore/cFileSystem.h"
#include "basecore/cTracer.h"
#include "pixcore/cImgType.h"

#include <QDir>

cRecorder::cRecorder() = default;

cRecorder::~cRecorder()
{
    stop();
}

bool cRecorder::setFilename(const QString& i_path)
{
    m_filename = i_path;
    if (i_path.isEmpty())
        return false;
    if (cFileSystem::accessPath(i_path, cFileSystem::eExists))
        return true;
    const QString folder = cFileSystem::extractDirName(i_path);
    // Nothing is to be made for a bare file name, for the drive itself or for a folder that is
    // there.
    if (folder.isEmpty() || folder == QString(cFileSystem::extractDrive(i_path)) || QDir(folder).exists())
        return true;
    // Below the named path only: mkpath creates folders, it runs nothing.
    if (!QDir(QStringLiteral(".")).mkpath(folder)) {
        cTracer::cerr << "Path " << folder << " does not exist and cannot be created.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    return true;
}

bool cRecorder::start()
{
    if (m_open)
        return false;
    m_frameCount = 0;
    m_open = true;
    // Makes the next write() create a new writer, which replaces the one left from an earlier
    // recording.
    m_firstFramePending = true;
    return true;
}

void cRecorder::stop()
{
    if (!m_open)
        return;
    if (m_writer)
        m_writer->close();
    m_open = false;
}

bool cRecorder::write(const cImg& i_image, const cObj* i_settings)
{
    if (!m_open)
        return true;
    // An image without a type counts as type 0, so it can be compared like the others.
    const int type = i_image.getImgType() ? int(i_image.getImgType()->getTypeId()) : 0;
    if (m_firstFramePending) {
        m_writer = std::make_shared<cFFMpegWriter>();
        if (!m_writer->open(m_filename, i_image, i_settings)) {
            cTracer::cerr << "Could not write file '" << m_filename << "'";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            // The pending flag stays set after a failed opening, so another write() would try to
            // open the file again.
            return false;
        }
        m_imageType = type;
        m_frameSize = i_image.getFrameSize();
        m_firstFramePending = false;
        cTracer::cout << "Writing image file: '" << m_filename << "'";
        cTracer::cout.endMessage(__FILE__, __LINE__);
    } else if (type != m_imageType) {
        cTracer::cerr << "Image format has been changed, recording will be stopped: " << m_filename;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    } else if (i_image.getFrameSize() != m_frameSize) {
        cTracer::cerr << "Image size has been changed, recording will be stopped: " << m_filename;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    if (!m_writer->writeFrame(i_image, m_frameCount)) {
        cTracer::cerr << "An error occurred while writing file. Recording stops now.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    // Counted only after a successful write, so the numbers given to the writer run 0, 1, 2
    // without gaps.
    ++m_frameCount;
    return true;
}
