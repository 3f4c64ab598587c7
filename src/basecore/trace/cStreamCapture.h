#pragma once
// Capture of the process's standard output and error at the file descriptor:
// descriptors 1 and 2 are pipes, and a reader thread passes every byte on to
// the real streams at once while it keeps a copy for the stdout channel. So
// the real streams get exactly what was written, and text written between two
// flush ticks is gathered in order however much of it there is.

#include <QByteArray>
#include <QtGlobal>

#include <mutex>
#include <thread>

#include <sys/types.h>

class cStreamCapture
{
public:
    static cStreamCapture& instance();

    // The first owner installs the capture; later calls answer false.
    bool install(const void* owner);
    // Only the owner removes it.
    void uninstall(const void* owner);
    bool isInstalled() const;

    // Moves the text gathered since the previous call out of the capture,
    // after what the stdio buffers and the pipes still hold has been read.
    void take(QByteArray& out, QByteArray& err);

    // Writes to the real standard output (1) or error (2), which are the
    // descriptors themselves while no capture runs.
    void writeReal(int target, const char* data, qint64 size);

    // Text gathered beyond this many bytes per stream before the next tick
    // pushes out the oldest; the real streams still get all of it.
    static constexpr int kGatherLimit = 64 * 1024;

private:
    cStreamCapture() = default;
    ~cStreamCapture() = default;

    struct Stream
    {
        int target = -1;   // 1 or 2
        int saved = -1;    // the real stream, kept open beside the pipe
        int readEnd = -1;
        QByteArray gathered;
    };

    void readLoop();
    void drain(Stream& stream);
    void release();

    Stream m_streams[2];
    int m_wake[2] = {-1, -1};
    std::thread m_reader;
    mutable std::mutex m_mutex;
    const void* m_owner = nullptr;
    pid_t m_pid = 0;
    QtMessageHandler m_previousHandler = nullptr;
};
