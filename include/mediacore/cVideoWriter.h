#pragma once
// Encodes a sequence of images into a video file. The container follows the
// file's extension; the encoder and its rate come from the settings
// ("codec/name", "codec/bitrate", "codec/qscale", "framerate"). Every image
// after the first has the first one's size and type. The owner calls close
// before dropping a writer, which writes the file's trailer.

#include "mediacore/mediacore_export.h"

#include "pixcore/cImg.h"

#include <QString>

class cObj;

class MEDIACORE_EXPORT cVideoWriter
{
public:
    cVideoWriter() {}
    cVideoWriter(const cVideoWriter&) {}
    cVideoWriter& operator=(const cVideoWriter&) { return *this; }
    virtual ~cVideoWriter();

    // Creates the file for images like i_first; false, traced, when it cannot.
    virtual bool open(const QString& i_file, const cImg& i_first, const cObj* i_settings);
    // i_index: the frame's place in the video, 0 for the first.
    virtual bool writeFrame(const cImg& i_image, unsigned int i_index);
    virtual void close() {}

    // A new, unopened writer encoding through FFmpeg, owned by the caller.
    static cVideoWriter* createWriter(const QString& i_type);
};
