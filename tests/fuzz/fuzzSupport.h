#pragma once
// What every fuzz target shares: one application object, quiet trace
// channels, a private scratch folder and the walk over an opened recording.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "basecore/cMapObj.h"
#include "basecore/cMsg.h"
#include "basecore/cMsgFileIO.h"
#include "basecore/cTracer.h"

// Fontconfig keeps its configuration until exit; it is not the readers'
// leak. Qt's own libraries are not named: they sit on the stack of every
// container and string a reader fills, so naming them would hide its leaks.
// Each target includes this header once, in its only source.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

namespace fuzzsupport {

// Stops the run with a message when a reader breaks one of its promises, so
// that the fuzzer keeps the input as a crash.
inline void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// A message of a reader (a trace line, a Qt warning) costs a formatted line
// per input and fills the tracer manager's pending list; the replay driver
// asks for them with ORV_FUZZ_TRACE=1, a fuzzing run goes without.
inline void init()
{
    static bool s_done = false;
    if (s_done)
        return;
    s_done = true;
    static int argc = 1;
    static char name[] = "orv_fuzz";
    static char* argv[] = {name, nullptr};
    // A target that needs widgets makes its GUI application first.
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    if (qEnvironmentVariableIntValue("ORV_FUZZ_TRACE") == 0) {
        for (cTracer* tracer : {&cTracer::cerr, &cTracer::cout, &cTracer::cstdout, &cTracer::debug})
            tracer->enableTracer(false);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }
}

inline qint64 addSaturated(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

// Removed with everything in it when the program ends, so that runs leave
// no folders behind; only a run that crashes keeps its inputs there.
inline QTemporaryDir& scratch()
{
    static QTemporaryDir s_dir;
    return s_dir;
}

inline QString scratchPath(const QString& name)
{
    return scratch().filePath(name);
}

inline bool writeFile(const QString& path, const char* data, std::size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(data, qint64(size)) == qint64(size);
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    return writeFile(path, bytes.constData(), std::size_t(bytes.size()));
}

// Opens a recording and uses every way of reading it: all records in
// order, then positioning by entry, frame and stamp, and the next frame.
// Loops are bounded by what the file could possibly hold.
inline void walkRecording(const QString& path, qint64 fileSize)
{
    cMsgFileIO reader;
    cMapObj header;
    const bool any = reader.readRecFile(path, path, header);
    const qint64 bound = fileSize + 16;

    const quint32 entries = reader.getNumEntries();
    const quint32 frames = reader.getNumFrames();
    (void)reader.getDuration();
    (void)reader.getDatarate();
    (void)reader.getFirstStamp();
    if (!any && entries == 0 && frames == 0)
        return;

    for (qint64 i = 0; i < bound && !reader.isEof(); ++i)
        reader.readMessage();

    const int probes[] = {0, 1, int(entries / 2), int(entries) - 1, int(entries), -1};
    for (int entry : probes) {
        if (reader.setEntry(entry))
            reader.readMessage();
    }
    for (quint32 frame = 0; frame < frames && frame < 16; ++frame) {
        if (reader.setFrame(int(frame))) {
            reader.getNextFrame();
            reader.readMessage();
        }
    }
    reader.setFrame(int(frames));
    const qint64 first = reader.getFirstStamp();
    const qint64 duration = reader.getDuration();
    const qint64 stamps[] = {first, addSaturated(first, duration / 2), addSaturated(first, duration), -1, 0};
    for (qint64 stamp : stamps) {
        if (reader.setStamp(stamp)) {
            reader.getNextFrame();
            reader.readMessage();
        }
    }
}

} // namespace fuzzsupport
