/*
 * Turns a recording into a table of GPIO states per frame, then answers images by lookup.
 * processFileNames() collects the GPIO messages by id and frame and runs fillStates() once for the
 * inputs and once for the outputs. processImage() only reads that table, so the file list has to
 * be processed before the images it belongs to.
 */
#include "kvarscope/converters/SmartConverterStation.h"

#include "kvarscope/MsgMap.h"
#include "kvarscope/converters/GpioStatusConverter.h"
#include "kvarscope/kvarscopeLibrary.h"
#include "kvarscope/recordingFiles.h"

#include "basecore/cMsgFileIO.h"

namespace {

constexpr unsigned kInputId = 36;
constexpr unsigned kOutputId = 42;
constexpr int kGpioCount = 3;

using FrameMessages = QVector<QVector<cMsg>>;

// The last state reported up to and including each frame, into the inputs
// or the outputs of the table's rows.
void fillStates(const FrameMessages& i_frames, QVector<qint32> GpioStatus::*i_list, QVector<GpioStatus>& io_table)
{
    GpioStatusConverter converter;
    // Declared outside the frame loop so that a state carries over: if input 1 is reported as 5 in
    // frame 2 only, frames 0 and 1 hold -1 and all frames from 2 on hold 5. Within a frame the
    // last message for an index wins.
    QVector<qint32> state(kGpioCount, -1);
    for (int frame = 0; frame < i_frames.size(); ++frame) {
        for (const cMsg& message : i_frames[frame]) {
            GpioStatusMsg_t gpio;
            if (converter.convert(message, gpio) && gpio.gpioIndex < quint32(kGpioCount))
                state[int(gpio.gpioIndex)] = gpio.gpioValue;
        }
        // The first pass appends the rows; a second pass finds them present and replaces only its
        // own list, leaving the other one intact.
        if (io_table.size() <= frame)
            io_table.append(GpioStatus());
        io_table[frame].*i_list = state;
    }
}

} // namespace

SmartConverterStation::SmartConverterStation()
{
    m_filenames.registerOutPorts({});
    m_img.registerOutPorts({&m_gpioStatus});
}

void SmartConverterStation::processFileNames(cBufferT<cVectorObj>* i_buffer)
{
    // Cleared before anything can fail, so that without a readable recording images get the
    // default states and not those of the previous one.
    gpioTable.clear();
    if (!i_buffer)
        return;
    cMsgFileIO file;
    if (!kvarscope::openRecording(i_buffer->getValue(), m_filenames.getPortsDescription(),
                                  kvarscope::tracer(kvarscope::ETrace::SmartConverterError), file))
        return;

    const int frames = int(file.getNumFrames());
    MsgMap gpioMessages;
    kvarscope::forEachFrameMessage(file, [&](quint32 frame, const cMsg& message) {
        // Only the two GPIO ids fill the table, so no other id is kept.
        if (message.getType() != cMsg::Verif || (message.getID() != kInputId && message.getID() != kOutputId))
            return;
        appendToMsgMap(gpioMessages, frames, frame, message);
    });
    // An id that never occurred is skipped, and its list keeps the -1 defaults.
    if (gpioMessages.contains(kInputId))
        fillStates(gpioMessages.value(kInputId), &GpioStatus::inputs, gpioTable);
    if (gpioMessages.contains(kOutputId))
        fillStates(gpioMessages.value(kOutputId), &GpioStatus::outputs, gpioTable);
}

void SmartConverterStation::processImage(cBufferT<cImg>* i_buffer)
{
    // Without a buffer the row of frame 0 is used.
    const unsigned frame = i_buffer ? i_buffer->getValue().getFrameIndex() : 0u;
    // One status leaves per call, with the image's stamp, even while the table is empty.
    m_gpioStatus.send(frame < unsigned(gpioTable.size()) ? gpioTable[int(frame)] : GpioStatus(), m_img.getStamp());
}
