/*
 * Supplies a new FFmpeg reader whatever name is passed.
 */
#include "mediacore/cVideoReader.h"

#include "cFFMpegReader.h"

cVideoReader::~cVideoReader() {}

cVideoReader* cVideoReader::createReader(const QString&)
{
    return new cFFMpegReader();
}
