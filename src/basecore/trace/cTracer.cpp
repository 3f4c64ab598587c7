#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"
#include "basecore/internal/tracerHold.h"

#include <QColor>
#include <QFile>
#include <QStringBuilder>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Channels are told apart by number rather than by address: a channel
// created where a destroyed one lived must not inherit its half-written text.
std::atomic<quint64> s_nextChannelId(1);

// Room a thread's text keeps between messages, in characters.
constexpr int kKeptRoom = 4096;

// A message that one thread is composing on one channel.
struct cPendingLine
{
    cPendingLine(quint64 id, const std::shared_ptr<const char>& alive) : channel(id), alive(alive)
    {
        stream.setString(&text, QIODevice::ReadWrite);
    }

    // " <file> (<line>)" of a trace site; a thread usually ends its lines
    // on a channel at the same few sites, so the last one is kept.
    const QString& position(const char* file, int line)
    {
        if (file != m_file || line != m_line || m_position.isNull()) {
            // Joined rather than filled in: a '%' in the path is not a place marker.
            m_position = QLatin1Char(' ') % QString::fromUtf8(file) % QLatin1String(" (") % QString::number(line)
                         % QLatin1Char(')');
            m_file = file;
            m_line = line;
        }
        return m_position;
    }

    const quint64 channel;
    const std::weak_ptr<const char> alive;
    unsigned silence = 0; // the channel's silence count when the text began
    QString text;
    QTextStream stream;

private:
    const char* m_file = nullptr;
    int m_line = 0;
    QString m_position;
};

// The messages the current thread has begun, at most one per channel. A
// thread writes to a handful of channels, so a short list searched from the
// last hit is enough. Lines of channels that are gone are dropped now and
// then; only those, as nothing can be writing into them any more.
class cThreadLines
{
public:
    cPendingLine* find(quint64 channel, const std::shared_ptr<const char>& alive)
    {
        if (m_last && m_last->channel == channel)
            return m_last;
        for (const auto& line : m_lines) {
            if (line->channel == channel)
                return m_last = line.get();
        }
        if (m_lines.size() >= m_pruneAt) {
            m_last = nullptr;
            m_lines.erase(std::remove_if(m_lines.begin(), m_lines.end(),
                                         [](const std::unique_ptr<cPendingLine>& line) { return line->alive.expired(); }),
                          m_lines.end());
            m_pruneAt = std::max(kFirstPrune, 2 * m_lines.size());
        }
        m_lines.push_back(std::make_unique<cPendingLine>(channel, alive));
        return m_last = m_lines.back().get();
    }

private:
    static constexpr std::size_t kFirstPrune = 64;
    std::vector<std::unique_ptr<cPendingLine>> m_lines;
    std::size_t m_pruneAt = kFirstPrune;
    cPendingLine* m_last = nullptr;
};

// A plain pointer, valid to read at any time: the main thread may still
// trace from static destructors after its thread-local objects are gone. A
// set made then is left to the end of the process.
thread_local cThreadLines* t_lines = nullptr;

struct cThreadLinesCleanup
{
    ~cThreadLinesCleanup()
    {
        delete t_lines;
        t_lines = nullptr;
    }
};
thread_local cThreadLinesCleanup t_cleanup;

// The innermost hold of the calling thread, if any.
thread_local cTracer::HoldScope* t_hold = nullptr;

cThreadLines& threadLines()
{
    if (!t_lines) {
        t_lines = new cThreadLines;
        static_cast<void>(&t_cleanup); // registers the clean-up of this thread
    }
    return *t_lines;
}

} // namespace

// The mutex and the standard channels are constructed ahead of every ordinary
// static object, in this order, so that channels declared as statics in any
// other translation unit (or in a library loaded later) find them ready.
std::recursive_mutex cTracer::s_mutex __attribute__((init_priority(1000)));
cTracer cTracer::cerr __attribute__((init_priority(1001)))(QColor(Qt::red), QStringLiteral("Orvellane/cerr"), true);
cTracer cTracer::cout __attribute__((init_priority(1002)))(QColor(Qt::black), QStringLiteral("Orvellane/cout"), true);
cTracer cTracer::cstdout __attribute__((init_priority(1003)))(QColor(Qt::black), QStringLiteral("Orvellane/stdout"), false);
cTracer cTracer::debug __attribute__((init_priority(1004)))(QColor(Qt::black), QStringLiteral("Orvellane/debug"), false);

cTracer::cTracer(const QColor& color, const QString& name, bool enabled)
    : m_id(s_nextChannelId.fetch_add(1, std::memory_order_relaxed)),
      m_alive(std::make_shared<const char>('\0')),
      m_color(new QColor(color)),
      m_name(name),
      m_word(enabled ? unsigned(TracerStateEnabled) : 0u),
      m_hidden(false)
{
    if (m_name.contains(QLatin1Char('.'))) {
        cTracer::cerr << "Old style tracer found. Please check: " << name;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        m_name.replace(QLatin1Char('.'), QLatin1Char('/'));
    }
    cTracerManager::instance().addTracer(this);
}

cTracer::~cTracer()
{
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    closeFilestream();
    cTracerManager::instance().removeTracer(m_name, this);
}

QTextStream& cTracer::composer(unsigned word)
{
    cPendingLine* line = threadLines().find(m_id, m_alive);
    const unsigned silence = word / kSilenceOne;
    if (line->silence != silence) {
        line->text.resize(0);
        line->silence = silence;
    }
    return line->stream;
}

struct cTracer::HoldScope::Message
{
    cTracer* tracer;
    std::weak_ptr<const char> alive;
    QString text;
    QString position;
    unsigned state;
};

struct cTracer::HoldScope::Held
{
    std::vector<Message> messages;
};

void cTracer::finishMessage(const char* file, int line, unsigned word)
{
    // Take this thread's text out first: whatever the delivery runs (a
    // receiver that traces on this channel) starts a message of its own.
    // The copy is exact; the thread's text keeps its room for the next line.
    QString text;
    cPendingLine* pending = threadLines().find(m_id, m_alive);
    if (pending->silence == word / kSilenceOne)
        text = QString(pending->text.constData(), pending->text.size());
    if (pending->text.capacity() > kKeptRoom)
        pending->text = QString(); // one huge message must not pin its room
    else
        pending->text.resize(0);
    pending->silence = word / kSilenceOne;
    const unsigned state = word & kStateMask;
    const QString position = (state & TracerStateEnabled) ? pending->position(file, line) : QString();
    if (t_hold) {
        t_hold->hold({this, m_alive, text, position, state});
        return;
    }
    deliver(text, position, state);
}

// Made with the first message: most holds see none.
cTracer::HoldScope::HoldScope() : m_outer(t_hold), m_active(true)
{
    t_hold = this;
}

void cTracer::HoldScope::hold(Message message)
{
    if (!m_held)
        m_held.reset(new Held);
    m_held->messages.push_back(std::move(message));
}

cTracer::HoldScope::~HoldScope()
{
    if (m_active)
        t_hold = m_outer;
}

void cTracer::HoldScope::release()
{
    if (!m_active)
        return;
    m_active = false;
    t_hold = m_outer;
    if (!m_held)
        return;
    std::vector<Message> messages;
    messages.swap(m_held->messages);
    for (Message& message : messages) {
        // A channel that has gone since is not written to.
        if (message.alive.expired())
            continue;
        if (m_outer)
            m_outer->hold(std::move(message));
        else
            message.tracer->deliver(message.text, message.position, message.state);
    }
}

void cTracer::deliver(const QString& text, const QString& position, unsigned state)
{
    // Everything that needs no shared state is built before the lock.
    std::optional<cTracerManager::Info> info;
    QByteArray echo;
    if (state & TracerStateEnabled) {
        info.emplace(); // time: now, as the message ends
        info->position = position;
        info->text = text;
        info->color = *m_color;
        echo = text.toUtf8();
    }

    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    const unsigned current = m_word.load(std::memory_order_relaxed);
    if ((current & TracerStateEnabled) && info) {
        info->tracer = m_name;
        cTracerManager::instance().fireNewText(*info);
        // The text as it stands, without the cost of a debug stream per line.
        qDebug("%s", echo.constData());
    }
    if ((current & TracerStateFile) && m_fileStream.device()) {
        m_fileStream << text << '\n';
        m_fileStream.flush();
    }
}

QString cTracer::getName() const
{
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    return m_name;
}

QFlags<cTracer::ETracerState> cTracer::getState() const
{
    return QFlags<ETracerState>(m_word.load(std::memory_order_relaxed) & kStateMask);
}

QColor cTracer::getColor() const
{
    return *m_color;
}

void cTracer::setStateBit(ETracerState bit, bool on)
{
    // Only the setters write the word, all under the trace mutex.
    const unsigned before = m_word.load(std::memory_order_relaxed);
    unsigned after = on ? before | unsigned(bit) : before & ~unsigned(bit);
    if ((before & kStateMask) != 0 && (after & kStateMask) == 0)
        after += kSilenceOne;
    m_word.store(after, std::memory_order_relaxed);
}

void cTracer::enableTracer(bool enable)
{
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    setStateBit(TracerStateEnabled, enable);
}

QString cTracer::getFileName() const
{
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    if (QFile* file = qobject_cast<QFile*>(m_fileStream.device()))
        return file->fileName();
    return QString();
}

void cTracer::setName(const QString& name)
{
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    m_name = name;
}

void cTracer::setFileName(const QString& name)
{
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    if (name.isEmpty()) {
        closeFilestream();
        return;
    }
    QFile* current = qobject_cast<QFile*>(m_fileStream.device());
    if (current && current->objectName() == name) {
        setStateBit(TracerStateFile, true);
        return;
    }
    // A channel holds one share at a time: switching files gives up the old one.
    closeFilestream();

    cTracerManager::FileMap& files = cTracerManager::instance().filesMap();
    auto it = files.find(name);
    if (it != files.end()) {
        ++it->first;
        attachFile(it->second);
    } else {
        QFile* file = new QFile(name);
        if (!file->open(QIODevice::ReadWrite | QIODevice::Text) || !file->seek(file->size())) {
            delete file;
            setStateBit(TracerStateFile, false);
            cTracer::cout << "Opening trace file stream failed: " << name;
            cTracer::cout.endMessage(__FILE__, __LINE__);
            return;
        }
        file->setObjectName(name);
        attachFile(file);
        files.insert(name, qMakePair(1u, file));
    }
    setStateBit(TracerStateFile, true);
}

void cTracer::attachFile(QFile* file)
{
    m_fileStream.setDevice(file);
    // Trace files are UTF-8 whatever the locale; setDevice resets the codec.
    m_fileStream.setCodec("UTF-8");
}

void cTracer::closeFilestream()
{
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    if (QFile* file = qobject_cast<QFile*>(m_fileStream.device())) {
        m_fileStream.flush();
        m_fileStream.setDevice(nullptr);
        cTracerManager::FileMap& files = cTracerManager::instance().filesMap();
        auto it = files.find(file->objectName());
        if (it != files.end() && it->second == file) {
            if (--it->first == 0) {
                files.erase(it);
                delete file;
            }
        }
    } else if (m_fileStream.device()) {
        m_fileStream.setDevice(nullptr);
    }
    setStateBit(TracerStateFile, false);
}

void cTracer::showResult(unsigned int code, const QString& location, const QString& label)
{
    // Results are failures only when negative; Linux calls report those as
    // the negated errno value.
    const int result = static_cast<int>(code);
    if (result >= 0)
        return;
    const char* text = nullptr;
    if (result != INT_MIN)
        text = strerrordesc_np(-result);
    *this << label << " at " << location << ": ";
    if (text)
        *this << QString::fromLocal8Bit(text);
    else
        *this << "Unknown error";
    endMessage(__FILE__, __LINE__);
}
