/*
 * Turns a list of played files into one message map: openRecording opens the recording,
 * forEachFrameMessage walks through it, and the finished map is moved out under the stamp of the
 * list.
 */
#include "kvarscope/MsgMapStation.h"

#include "kvarscope/kvarscopeLibrary.h"
#include "kvarscope/recordingFiles.h"

#include "basecore/cMsgFileIO.h"

MsgMapStation::MsgMapStation()
{
    m_filenames.registerOutPorts({&m_msgmap});
}

MsgMapStation::~MsgMapStation() = default;

void MsgMapStation::onFilenames(cBufferT<cVectorObj>* i_buffer)
{
    if (!i_buffer)
        return;
    cMsgFileIO file;
    if (!kvarscope::openRecording(i_buffer->getValue(), m_filenames.getPortsDescription(),
                                  kvarscope::tracer(kvarscope::ETrace::MsgMapError), file))
        return;

    MsgMap map;
    // This count sizes the vector of each id, so it has to be known before the first message is
    // appended.
    const int frames = int(file.getNumFrames());
    kvarscope::forEachFrameMessage(
        file, [&](quint32 frame, const cMsg& message) { appendToMsgMap(map, frames, frame, message); });
    m_msgmap.send(std::move(map), m_filenames.getStamp());
}
