/*
 * Base writer that refuses to open or write, plus a factory returning an FFmpeg writer whatever
 * the name.
 */
#include "mediacore/cVideoWriter.h"

#include "cFFMpegWriter.h"

cVideoWriter::~cVideoWriter() {}

bool cVideoWriter::open(const QString&, const cImg&, const cObj*)
{
    return false;
}

bool cVideoWriter::writeFrame(const cImg&, unsigned int)
{
    return false;
}

cVideoWriter* cVideoWriter::createWriter(const QString&)
{
    return new cFFMpegWriter();
}
