#pragma once
// A named trace channel. Messages are composed piece by piece with operator<<
// and ended with endMessage(__FILE__, __LINE__), which hands the line to the
// tracer manager and to the channel's trace file.
//
// Every thread composes its own text for a channel, so threads that trace on
// one channel at the same time never mix their lines; the trace mutex is
// taken once per message, when it ends. A channel that neither shows its
// lines nor writes a file costs one relaxed atomic read per piece and per
// end, before any text is formatted.

#include "basecore/basecore_export.h"

#include <QFlags>
#include <QString>
#include <QTextStream>

#include <atomic>
#include <memory>
#include <mutex>


template <class CharT, class TraitsT>
class OutputDebugStringBuf;

class QColor;
class QFile;

class BASECORE_EXPORT cTracer
{
public:
    enum ETracerState
    {
        TracerStateEnabled = 0x1,
        TracerStateFile = 0x2
    };
    typedef QFlags<ETracerState> ETracerStates;

    cTracer(const QColor& color, const QString& name, bool enabled);
    ~cTracer();

    cTracer(const cTracer&) = delete;
    cTracer& operator=(const cTracer&) = delete;

    QString getName() const;
    QFlags<ETracerState> getState() const;
    QColor getColor() const;
    bool isHidden() const { return m_hidden; }

    void enableTracer(bool enable);

    QString getFileName() const;
    void setFileName(const QString& name);

    // Reports a failed system result (negative code) as one message:
    // label " at " location ": " and the system's text for the code.
    void showResult(unsigned int code, const QString& location, const QString& label);

    // Every value a QTextStream writes, and every type with its own
    // QTextStream output, can be traced. A disabled channel without a file
    // formats nothing.
    template <typename T>
    cTracer& operator<<(const T& value)
    {
        const unsigned word = m_word.load(std::memory_order_relaxed);
        if (word & kStateMask)
            composer(word) << value;
        return *this;
    }

    cTracer& endMessage(const char* file, int line)
    {
        const unsigned word = m_word.load(std::memory_order_relaxed);
        if (word & kStateMask)
            finishMessage(file, line, word);
        return *this;
    }

    static cTracer cerr;
    static cTracer cout;
    static cTracer cstdout;
    static cTracer debug;

    class HoldScope; // holds back the thread's messages (basecore/internal/tracerHold.h)
private:
    friend class cTracerManager;
    template <class CharT, class TraitsT>
    friend class OutputDebugStringBuf;
    friend struct cTracerTestAccess; // unit tests hold the trace mutex

    // The state bits live in the low bits of the word. Above them it counts
    // how often the channel fell silent (lost both bits): an end that finds
    // the channel silent is skipped, so text begun before the latest silence
    // is stale and is dropped when the thread next writes to the channel.
    // The word changes only with the channel's settings, so every piece reads
    // a cache line that no trace writes to.
    static constexpr unsigned kStateMask = TracerStateEnabled | TracerStateFile;
    static constexpr unsigned kSilenceOne = 0x4;

    // The calling thread's message text of this channel, as a stream;
    // word is the channel's word as the piece read it.
    QTextStream& composer(unsigned word);
    void finishMessage(const char* file, int line, unsigned word);
    // Hands a finished message to the manager and the file; state is the
    // channel's state bits as the message ended.
    void deliver(const QString& text, const QString& position, unsigned state);

    void closeFilestream();
    void attachFile(QFile* file);
    void setName(const QString& name);
    void setStateBit(ETracerState bit, bool on);

    // Guards the channels' names and files, the manager's maps and its
    // pending lines, and every delivery of a line. Recursive, so that a
    // receiver of newText or an output operator may trace while a line is
    // being delivered. Never held while text is formatted.
    static std::recursive_mutex s_mutex;

    const quint64 m_id; // tells the channel's per-thread texts apart
    // Lives as long as the channel: a thread's text of a channel that has
    // gone can be told and dropped.
    const std::shared_ptr<const char> m_alive;
    // Behind a pointer, so that a source that traces does not parse colours.
    const std::unique_ptr<const QColor> m_color;
    QString m_name;
    std::atomic<unsigned> m_word;
    QTextStream m_fileStream;
    bool m_hidden;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(cTracer::ETracerStates)
