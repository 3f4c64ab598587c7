/*
 * Drops repeated messages, stores the others in one shared ring and echoes them to standard
 * output. log creates the ring on its first call and publishes its address in an atomic pointer;
 * saveLog and entry read that pointer, so asking for lines never creates the ring. The scope
 * markers are defined here too, because the indentation they share is local to this source.
 */
#include "kvarscope/camera/zuvoLog.h"

#include "kvarscope/camera/zuvoLock.h"
#include "kvarscope/camera/zuvoLogBuffer.h"
#include "kvarscope/camera/zuvoLogObject.h"
#include "kvarscope/camera/zuvoTimer.h"

#include <algorithm>
#include <atomic>
#include <iomanip>
#include <iostream>
#include <locale>
#include <sstream>

namespace zuvoLog {

namespace {

constexpr int kCapacity = 500;
constexpr int kDuplicateWindow = 20;

std::atomic<zuvoLogBuffer*> g_current{nullptr};
std::atomic<int> g_verbosity{3};
std::atomic<int> g_indentation{0};

// Created once on first use, safely under concurrent first calls, and
// destroyed at process exit.
zuvoLogBuffer& logBuffer()
{
    static zuvoLogBuffer buffer(kCapacity);
    return buffer;
}

struct TimeBase
{
    // Must stay declared before control, which takes its address on construction.
    zuvoTimer timer;
    zuvoTimerCtrl control{&timer};
};

const char* prefixOf(int level)
{
    static const char* const prefixes[] = {"Error   - ", "Warning - ", "Log     - ", "Debug   - "};
    return prefixes[level];
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

std::string timeStamp()
{
    static TimeBase timeBase;
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << std::fixed << std::setprecision(3) << std::setw(9) << timeBase.timer.elapsedMs() / 1000.0;
    return stream.str();
}

void log(const std::string& i_message, int i_level)
{
    zuvoLogBuffer& buffer = logBuffer();
    g_current.store(&buffer);
    // Held from the search to the append, so that two threads with the same message cannot both
    // pass the check. entry and append lock the same recursive mutex again inside.
    zuvoLock lock(buffer.getMutex());
    // Only the tail is compared: after "Lens open", the message "open" is dropped too. Any text
    // ends with the empty one, so an empty message returns at the first step.
    for (int i = 0; i < kDuplicateWindow; ++i)
        if (endsWith(buffer.entry(i), i_message))
            return;
    // Keeps the index into the four prefixes between 0 and 3.
    const int level = std::clamp(i_level, int(eError), int(eDebug));
    const std::string line = prefixOf(level) + timeStamp() + " - " + i_message;
    buffer.append(line);
    if (level <= g_verbosity.load())
        std::cout << line << std::endl;
}

void setVerbosity(int i_verbosity) { g_verbosity.store(i_verbosity); }

bool saveLog(const std::string& i_fileName)
{
    const zuvoLogBuffer* buffer = g_current.load();
    return buffer && buffer->save(i_fileName);
}

std::string entry(int i_index)
{
    const zuvoLogBuffer* buffer = g_current.load();
    return buffer ? buffer->entry(i_index) : std::string();
}

} // namespace zuvoLog

zuvoLogObject::zuvoLogObject(const std::string& i_name) : m_name(i_name)
{
    // A negative indentation converted to size_t would ask for a huge string.
    std::cout << std::string(size_t(std::max(0, zuvoLog::g_indentation.load())), ' ') << "Begin:_" << m_name
              << std::endl;
    zuvoLog::g_indentation += 4;
}

zuvoLogObject::~zuvoLogObject()
{
    // Lowered before printing, so that the end line stands in the column of its begin line.
    zuvoLog::g_indentation -= 4;
    std::cout << std::string(size_t(std::max(0, zuvoLog::g_indentation.load())), ' ') << "End:___" << m_name
              << std::endl;
}
