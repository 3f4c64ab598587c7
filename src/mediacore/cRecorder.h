#pragma once
// Writes the images of one recording into one video file: the writer is
// opened with the first image, and every later image must have its type
// and size. A refused image ends the file's use; the caller stops.

#include "mediacore/cVideoWriter.h"
#include "mediacore/mediacore_export.h"

#include <QString>

#include <memory>

class cObj;

// Exported for the unit tests.
class MEDIACORE_EXPORT cRecorder
{
public:
    cRecorder();
    virtual ~cRecorder();

    // Keeps the name and makes its missing folders; false when there is no
    // name or its folder cannot be made.
    bool setFilename(const QString& i_path);
    // False when a recording runs already.
    bool start();
    // Closes the writer, which writes the file's trailer.
    void stop();
    bool isOpen() const { return m_open; }
    // True without writing when no recording runs.
    bool write(const cImg& i_image, const cObj* i_settings);

private:
    QString m_filename;
    bool m_open = false;
    bool m_firstFramePending = false;
    std::shared_ptr<cVideoWriter> m_writer;
    int m_imageType = 0;
    quint64 m_frameSize = 0;
    unsigned int m_frameCount = 0;
};
