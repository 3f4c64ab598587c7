#pragma once
// Reads a video, or a single image file, as a sequence of images with random
// access by frame index and by stamp. setFrame and setStamp only record the
// request; the next getImage does the work, after which getFrame and
// getStamp tell where the returned image lies.

#include "mediacore/mediacore_export.h"

#include "pixcore/cImg.h"

#include <QString>
#include <QtGlobal>

class MEDIACORE_EXPORT cVideoReader
{
public:
    cVideoReader() {}
    cVideoReader(const cVideoReader&) {}
    cVideoReader& operator=(const cVideoReader&) { return *this; }
    virtual ~cVideoReader();

    // Frames per second.
    virtual double getAviFramerate() const { return 0.0; }
    // Stamp (ns) and frame index of the image last returned.
    virtual qint64 getStamp() const { return 0; }
    virtual unsigned int getFrame() const { return 0; }
    virtual unsigned int getFrameNumber() const { return 0; }
    virtual bool setStamp(qint64) { return false; }
    virtual bool setFrame(int) { return false; }
    // The file to read (a local copy, say) and the name the images carry.
    virtual void open(const QString&, const QString&) {}
    virtual cImg getImage() { return cImg(); }
    // Length in ns.
    virtual qint64 getDuration() const { return 0; }
    virtual int getNumFrames() const { return -1; }
    virtual QString getFilename() { return QString(); }
    virtual QString getOrigFilename() { return QString(); }
    virtual bool isEof() const { return false; }
    // Start time of the video stream in ns.
    virtual qint64 getStartStamp() const = 0;

    // A new, unopened reader decoding through FFmpeg, owned by the caller.
    static cVideoReader* createReader(const QString& i_type);
};
