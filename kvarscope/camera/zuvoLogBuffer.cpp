/*
 * Keeps lines in a vector of fixed size used as a ring: append writes at the write index and
 * advances it, entry counts back from it, and save starts there once the ring is full.
 */
#include "kvarscope/camera/zuvoLogBuffer.h"

#include "kvarscope/camera/zuvoLock.h"

#include <fstream>

// At least one slot, since append takes the write index modulo the capacity.
zuvoLogBuffer::zuvoLogBuffer(int i_capacity) : m_lines(size_t(i_capacity > 0 ? i_capacity : 1)) {}

zuvoLogBuffer::~zuvoLogBuffer() = default;

void zuvoLogBuffer::append(const std::string& i_line)
{
    zuvoLock lock(&m_mutex);
    m_lines[m_writeIndex] = i_line;
    if (m_count < getCapacity())
        ++m_count;
    m_writeIndex = (m_writeIndex + 1) % getCapacity();
}

std::string zuvoLogBuffer::entry(int i_index) const
{
    zuvoLock lock(&m_mutex);
    if (i_index < 0 || std::uint32_t(i_index) >= m_count)
        return std::string();
    // Signed, because counting back may pass slot 0: with capacity 500, write index 2 and i_index
    // 4 the slot is -3, which wraps to 497.
    long long slot = (long long)m_writeIndex - i_index - 1;
    if (slot < 0)
        slot += getCapacity();
    return m_lines[size_t(slot)];
}

bool zuvoLogBuffer::save(const std::string& i_fileName) const
{
    zuvoLock lock(&m_mutex);
    std::ofstream file(i_fileName, std::ios::out | std::ios::trunc);
    if (!file)
        return false;
    // In a full ring the oldest line lies at the write index; before that, the second loop alone
    // covers all lines.
    if (m_count == getCapacity())
        for (size_t i = m_writeIndex; i < m_lines.size(); ++i)
            file << m_lines[i] << '\n';
    for (size_t i = 0; i < m_writeIndex; ++i)
        file << m_lines[i] << '\n';
    file.close();
    return !file.fail();
}
