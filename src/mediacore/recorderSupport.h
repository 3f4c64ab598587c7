#pragma once
// What the raw and message recorders share: the setting that makes them
// write on the delivering thread, and the folder of a file about to be
// written.

#include "flowcore/cBufferT.h"
#include "flowcore/cPortGroup.h"

#include <QString>

#include <mutex>

namespace mediacoreRecorder {

// "globals/dataflow/directRecording"; false when missing.
bool isDirectRecording();

// Creates the missing folders of the file's path; false when that fails.
bool makeFolderOf(const QString& i_fileName);

// Each buffer of the group's input goes to the processing function at once,
// on the thread that delivers it, under the station's input mutex.
template <typename Station, typename T>
void installDirectHandler(Station* i_station, cPortGroup<T>& io_group, void (Station::*i_process)(cBufferT<T>*))
{
    io_group.template getPort<0>().setDirectCallback([i_station, i_process](cBufferT<T>* i_buffer) {
        std::lock_guard<std::recursive_mutex> lock(*i_station->getInputMutex());
        (i_station->*i_process)(i_buffer);
    });
}

} // namespace mediacoreRecorder
