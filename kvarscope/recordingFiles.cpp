/*
 * Reads file names out of nested value containers and walks a recording's messages.
 * openRecording() relies on findRecording() for the name and turns its result into trace lines;
 * once it has returned true, forEachFrameMessage() can run on the same file object.
 * findVideoPath() is separate and looks only at the first element.
 */
#include "kvarscope/recordingFiles.h"

#include "basecore/cMapObj.h"
#include "basecore/cMsgFileIO.h"
#include "basecore/cTracer.h"
#include "basecore/cVectorObj.h"

#include <QFileInfo>

namespace kvarscope {

// Callers must go by the result, not by o_recording: a list of "a.rec" followed by an element
// without entries gives EmptyElement with "a.rec" still set.
ERecLookup findRecording(const cVectorObj& i_files, QString& o_recording)
{
    o_recording.clear();
    if (i_files.getNumEntries() == 0)
        return ERecLookup::EmptyList;
    for (unsigned i = 0; i < i_files.getNumEntries(); ++i) {
        const cObj* element = i_files.getSubObject(i);
        if (!element || element->getNumEntries() == 0)
            return ERecLookup::EmptyElement;
        QString name;
        const cObj* first = element->getSubObject(0u);
        // An element whose first entry is not text is passed over, unlike one without entries,
        // which ends the search.
        if (!first || !first->getValue<QString>(name))
            continue;
        // The suffix is what follows the last dot, in exact case: "a.b.rec" matches, "a.rec.gz"
        // and "a.REC" do not.
        if (QFileInfo(name).suffix() == QLatin1String("rec"))
            o_recording = name;
    }
    return o_recording.isEmpty() ? ERecLookup::NoRecording : ERecLookup::Found;
}

bool findVideoPath(const cVectorObj& i_files, const QString& i_ports, cTracer& i_error, QString& o_path)
{
    const auto fail = [&](const QString& i_text) {
        i_error << i_text;
        i_error.endMessage(__FILE__, __LINE__);
        return false;
    };
    if (i_files.getNumEntries() == 0)
        return fail(QStringLiteral("Empty object received in port: ") + i_ports);
    const QString extractError = QStringLiteral("Could not extract videopath from obj[0]: ");
    const cObj* first = i_files.getSubObject(0);
    if (!first || first->getNumEntries() == 0)
        return fail(extractError + i_files.toString(true));
    const cObj* pathNode = first->getSubObject(0u);
    // Read into a local first, so o_path keeps its old value on failure.
    QString path;
    if (!pathNode || !pathNode->getValue(path))
        return fail(extractError + (pathNode ? pathNode->toString(true) : QString()));
    o_path = path;
    return true;
}

bool openRecording(const cVectorObj& i_files, const QString& i_ports, cTracer& i_error, cMsgFileIO& io_file)
{
    const auto fail = [&](const QString& i_text) {
        i_error << i_text;
        i_error.endMessage(__FILE__, __LINE__);
        return false;
    };
    QString recording;
    switch (findRecording(i_files, recording)) {
    case ERecLookup::EmptyList:
        return fail(QStringLiteral("Empty object received in port: ") + i_ports);
    case ERecLookup::EmptyElement:
        return false;
    case ERecLookup::NoRecording:
        return fail(QStringLiteral("No rec file found"));
    case ERecLookup::Found:
        break;
    }
    // The header is needed for the call only and is dropped on return.
    cMapObj header;
    if (!io_file.readRecFile(recording, recording, header))
        return fail(QStringLiteral("Could not read rec file"));
    return true;
}

// Reads from the file's current position, so a second walk does not start over by itself. With two
// frames and the data A, B, marker, C, marker, the visits are (0, A), (0, B) and (1, C). The
// message lives only for the duration of the call; a visitor that needs it later must copy it.
void forEachFrameMessage(cMsgFileIO& io_file, const std::function<void(quint32, const cMsg&)>& i_visit)
{
    for (quint32 frame = 0; frame < io_file.getNumFrames(); ++frame)
        for (cMsg message = io_file.readMessage();
             message.getType() != cMsg::Invalid && message.getType() != cMsg::Frame; message = io_file.readMessage())
            i_visit(frame, message);
}

} // namespace kvarscope
