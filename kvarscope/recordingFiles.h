#pragma once
// The message recording (".rec") that belongs to a list of played files,
// and the frame-by-frame walk over its messages, as the stations that read
// the recording themselves share them.

#include "kvarscope/kvarscope_export.h"

#include "basecore/cMsg.h"

#include <QString>

#include <functional>

class cMsgFileIO;
class cTracer;
class cVectorObj;

namespace kvarscope {

enum class ERecLookup
{
    Found,
    // The list has no element.
    EmptyList,
    // An element without entries ends the lookup without a trace line.
    EmptyElement,
    NoRecording
};

// Each element of the list is a container whose entry 0 names a file; the
// last name with the exact suffix "rec" wins.
KVARSCOPE_EXPORT ERecLookup findRecording(const cVectorObj& i_files, QString& o_recording);

// Finds the list's recording and opens it into io_file. A list without
// elements, one without a recording and a recording that cannot be read
// are traced on i_error ("Empty object received in port: " and i_ports,
// "No rec file found", "Could not read rec file"); an element without
// entries is not. True when the recording is open.
KVARSCOPE_EXPORT bool openRecording(const cVectorObj& i_files, const QString& i_ports, cTracer& i_error,
                                    cMsgFileIO& io_file);

// The played video's path: entry 0 of the list's element 0. A list without
// elements is traced on i_error as "Empty object received in port: " and
// i_ports, an element 0 without entries or without a text first entry as
// "Could not extract videopath from obj[0]: " and the attribute text of the
// list or of that entry. True with o_path set otherwise.
KVARSCOPE_EXPORT bool findVideoPath(const cVectorObj& i_files, const QString& i_ports, cTracer& i_error,
                                    QString& o_path);

// Calls i_visit with every message of the recording's frames 0 to N - 1
// (N its frame count) and the frame it belongs to. A frame ends at a frame
// marker or at the end of the data; the markers are not visited, nor is
// anything after frame N - 1.
KVARSCOPE_EXPORT void forEachFrameMessage(cMsgFileIO& io_file,
                                          const std::function<void(quint32, const cMsg&)>& i_visit);

} // namespace kvarscope
