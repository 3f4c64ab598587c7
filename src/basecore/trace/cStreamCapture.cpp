#include "trace/cStreamCapture.h"

#include "trace/OutputDebugStringBuf.h"

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// The real standard error while the capture runs, for Qt's own messages,
// which any thread may send while the capture comes and goes.
std::atomic<int> s_realStderr{-1};

void writeAll(int fd, const char* data, qint64 size)
{
    while (fd >= 0 && size > 0) {
        const ssize_t done = ::write(fd, data, size_t(size));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return; // a closed real stream takes nothing; the channel still gets the text
        }
        data += done;
        size -= done;
    }
}

// Qt's messages, the trace channels' echo among them, go to the real
// standard error: captured, each echo would come back as stdout text.
void toRealStderr(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QString formatted = qFormatLogMessage(type, context, message);
    if (formatted.isNull())
        return;
    QByteArray line = formatted.toLocal8Bit();
    line.append('\n');
    writeAll(s_realStderr, line.constData(), line.size());
}

} // namespace

cStreamCapture& cStreamCapture::instance()
{
    // Never destroyed: the standard streams may be written to until the very
    // end of the process, and a forked child must not touch the parent's reader.
    static cStreamCapture* capture = new cStreamCapture;
    return *capture;
}

bool cStreamCapture::isInstalled() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_owner != nullptr;
}

bool cStreamCapture::install(const void* owner)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_owner || !owner)
        return false;
    fflush(stdout);
    fflush(stderr);
    // A process started without a standard stream gets /dev/null in its
    // place: the pipes below would otherwise take the free descriptor, and
    // redirecting the stream would then close one of the capture's own ends.
    for (int target = 1; target <= 2; ++target) {
        if (fcntl(target, F_GETFD) >= 0)
            continue;
        // Without O_CLOEXEC: children inherit the stream as they would any other.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0 && null != target) {
            dup2(null, target);
            close(null);
        }
    }
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_wake[0] = m_wake[1] = -1;
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        Stream& stream = m_streams[i];
        stream.target = i + 1;
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            release();
            return false;
        }
        fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
        // A process started without the stream still runs with the capture.
        stream.saved = fcntl(stream.target, F_DUPFD_CLOEXEC, 3);
        stream.readEnd = ends[0];
        // Children inherit the pipe as their standard stream, as they would the real one.
        const bool redirected = dup2(ends[1], stream.target) >= 0;
        close(ends[1]);
        if (!redirected) {
            release();
            return false;
        }
    }
    // stdout is gathered in a full buffer and reaches the pipe at each tick;
    // stderr stays unbuffered so that error text reaches the real stream at once.
    setvbuf(stdout, nullptr, _IOFBF, 1024);
    s_realStderr = m_streams[1].saved;
    m_previousHandler = qInstallMessageHandler(&toRealStderr);
    m_owner = owner;
    m_pid = getpid();
    m_reader = std::thread([this] { readLoop(); });
    pthread_setname_np(m_reader.native_handle(), "orv-stdcapture");
    return true;
}

void cStreamCapture::release()
{
    for (Stream& stream : m_streams) {
        if (stream.saved >= 0) {
            dup2(stream.saved, stream.target);
            close(stream.saved);
        }
        if (stream.readEnd >= 0)
            close(stream.readEnd);
        stream.saved = stream.readEnd = -1;
    }
    for (int& fd : m_wake) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

void cStreamCapture::uninstall(const void* owner)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A forked child shares the pipes but not the reader; it leaves them alone.
        if (!m_owner || owner != m_owner || getpid() != m_pid)
            return;
    }
    qInstallMessageHandler(m_previousHandler);
    fflush(stdout);
    fflush(stderr);
    const char stop = 0;
    writeAll(m_wake[1], &stop, 1);
    if (m_reader.joinable())
        m_reader.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    s_realStderr = -1;
    release();
    setvbuf(stdout, nullptr, _IONBF, 0);
    setvbuf(stderr, nullptr, _IONBF, 0);
    m_owner = nullptr;
}

void cStreamCapture::drain(Stream& stream)
{
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(stream.readEnd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        writeAll(stream.saved, chunk, got);
        stream.gathered.append(chunk, int(got));
        if (stream.gathered.size() > kGatherLimit) {
            int cut = stream.gathered.size() - kGatherLimit;
            // Never start the kept text inside a UTF-8 sequence.
            while (cut < stream.gathered.size() && (uchar(stream.gathered.at(cut)) & 0xC0) == 0x80)
                ++cut;
            stream.gathered.remove(0, cut);
        }
    }
}

void cStreamCapture::readLoop()
{
    pollfd fds[3] = {{m_streams[0].readEnd, POLLIN, 0}, {m_streams[1].readEnd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    for (;;) {
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int i = 0; i < 2; ++i) {
            drain(m_streams[i]);
            // A stream whose every writer closed it has nothing more to say.
            if (fds[i].revents & (POLLHUP | POLLERR | POLLNVAL))
                fds[i].fd = -1;
        }
        if (fds[2].revents)
            return;
    }
}

void cStreamCapture::writeReal(int target, const char* data, qint64 size)
{
    // Text written earlier through stdio goes first, as it would without the
    // capture: out of the stdio buffer, out of the pipe, then this.
    fflush(target == 2 ? stderr : stdout);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_owner) {
        writeAll(target, data, size);
        return;
    }
    Stream& stream = m_streams[target == 2 ? 1 : 0];
    drain(stream);
    writeAll(stream.saved, data, size);
}

void writeRealStream(int stream, const char* data, qint64 size)
{
    cStreamCapture::instance().writeReal(stream, data, size);
}

void cStreamCapture::take(QByteArray& out, QByteArray& err)
{
    fflush(stdout);
    fflush(stderr);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_owner)
        return;
    // What the flush just wrote is in the pipes now; the reader may not have seen it yet.
    drain(m_streams[0]);
    drain(m_streams[1]);
    out.append(m_streams[0].gathered);
    err.append(m_streams[1].gathered);
    m_streams[0].gathered.clear();
    m_streams[1].gathered.clear();
}
