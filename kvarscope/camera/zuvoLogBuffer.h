#pragma once
// A fixed-capacity ring of log lines: the newest line replaces the oldest
// once the ring is full. Callers hold getMutex() around a sequence of calls
// that must see one state.

#include "kvarscope/kvarscope_export.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class KVARSCOPE_EXPORT zuvoLogBuffer
{
public:
    explicit zuvoLogBuffer(int i_capacity);
    virtual ~zuvoLogBuffer();
    zuvoLogBuffer(const zuvoLogBuffer&) = delete;
    zuvoLogBuffer& operator=(const zuvoLogBuffer&) = delete;

    void append(const std::string& i_line);
    // The i-th most recent line (0 = newest); empty beyond the stored ones.
    std::string entry(int i_index) const;
    std::uint32_t getCount() const { return m_count; }
    std::uint32_t getCapacity() const { return std::uint32_t(m_lines.size()); }
    // Writes the lines oldest first, one a line; false when the file cannot
    // be written.
    bool save(const std::string& i_fileName) const;

    std::recursive_mutex* getMutex() const { return &m_mutex; }

private:
    std::vector<std::string> m_lines;
    std::uint32_t m_writeIndex = 0;
    std::uint32_t m_count = 0;
    mutable std::recursive_mutex m_mutex;
};
