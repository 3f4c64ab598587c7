#pragma once
// The stream buffer that std::cout, std::cerr and std::clog write into: every
// flush of the stream sends the gathered text, trimmed, as one message to the
// stdout channel, and a buffer of 256 characters that fills up is sent as a
// piece of its own. The process's real standard stream still gets exactly the
// bytes written. Writers of all threads are serialised by the trace mutex, so
// a piece never mixes with half of another.

#include "basecore/cTracer.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

// Sends one piece of stream text; true unless the sending failed.
bool sendStreamText(const QByteArray& bytes);
// Writes bytes to the process's real standard output (1) or error (2), past
// the capture of the stdio streams.
void writeRealStream(int stream, const char* data, qint64 size);

template <class CharT, class TraitsT = std::char_traits<CharT>>
class OutputDebugStringBuf : public std::basic_stringbuf<CharT, TraitsT>
{
public:
    typedef typename TraitsT::int_type int_type;
    static constexpr std::size_t kSize = 256;

    // realStream: 1 for the real standard output, 2 for the real standard error.
    explicit OutputDebugStringBuf(int realStream)
        : m_buffer(kSize, CharT(0)), m_realStream(realStream)
    {
        // No put area: every character comes through overflow or xsputn,
        // where the writers are serialised.
        this->setp(nullptr, nullptr);
    }
    ~OutputDebugStringBuf() override = default;

    // After the stdout channel is gone, text goes to the real stream only.
    void detach()
    {
        std::lock_guard<std::recursive_mutex> lock(cTracer::s_mutex);
        m_detached = true;
    }

protected:
    int sync() override
    {
        std::lock_guard<std::recursive_mutex> lock(cTracer::s_mutex);
        return send() ? 0 : -1;
    }

    int_type overflow(int_type ch) override
    {
        std::lock_guard<std::recursive_mutex> lock(cTracer::s_mutex);
        if (TraitsT::eq_int_type(ch, TraitsT::eof()))
            return send() ? TraitsT::not_eof(ch) : TraitsT::eof();
        if (m_used == kSize && !send())
            return TraitsT::eof();
        m_buffer[m_used++] = TraitsT::to_char_type(ch);
        return ch;
    }

    std::streamsize xsputn(const CharT* text, std::streamsize count) override
    {
        std::lock_guard<std::recursive_mutex> lock(cTracer::s_mutex);
        std::streamsize written = 0;
        while (written < count) {
            if (m_used == kSize && !send())
                break;
            const std::size_t room = kSize - m_used;
            const std::size_t take = std::min<std::size_t>(room, std::size_t(count - written));
            TraitsT::copy(m_buffer.data() + m_used, text + written, take);
            m_used += take;
            written += std::streamsize(take);
        }
        return written;
    }

private:
    // The real stream gets every byte; the channel the text up to its first
    // zero character. The buffer is empty afterwards.
    bool send()
    {
        const std::size_t used = m_used;
        m_used = 0;
        writeRealStream(m_realStream, reinterpret_cast<const char*>(m_buffer.data()), qint64(used * sizeof(CharT)));
        if (m_detached)
            return true;
        std::size_t length = 0;
        while (length < used && m_buffer[length] != CharT(0))
            ++length;
        return sendStreamText(QByteArray(reinterpret_cast<const char*>(m_buffer.data()), int(length * sizeof(CharT))));
    }

    std::vector<CharT> m_buffer;
    std::size_t m_used = 0;
    int m_realStream;
    bool m_detached = false;
};

// The buffer of std::cout, and the one of std::cerr and std::clog, whose
// text belongs on the real standard error.
OutputDebugStringBuf<char>& processStreamBuf();
OutputDebugStringBuf<char>& processErrorStreamBuf();
