#pragma once
// Little-endian words of a message payload read as if the payload were
// copied into a zero-filled area of a fixed size: a byte beyond the payload
// or beyond the area reads 0. Nothing is copied.

#include <QtGlobal>

#include <algorithm>
#include <cstddef>

namespace kvarscope {

class cPayloadWords
{
public:
    cPayloadWords(const unsigned char* i_data, std::size_t i_length, std::size_t i_area)
        : m_data(i_data), m_valid(i_data ? std::min(i_length, i_area) : 0)
    {
    }
    // Without an area: the payload itself is the limit.
    cPayloadWords(const unsigned char* i_data, std::size_t i_length) : cPayloadWords(i_data, i_length, i_length) {}

    quint32 u32(std::size_t i_offset) const
    {
        if (i_offset + 4 <= m_valid)
            return quint32(m_data[i_offset]) | quint32(m_data[i_offset + 1]) << 8 |
                   quint32(m_data[i_offset + 2]) << 16 | quint32(m_data[i_offset + 3]) << 24;
        quint32 word = 0;
        for (std::size_t i = 0; i < 4; ++i)
            if (i_offset + i < m_valid)
                word |= quint32(m_data[i_offset + i]) << (8 * i);
        return word;
    }
    qint32 s32(std::size_t i_offset) const { return qint32(u32(i_offset)); }

    // The bytes from i_offset on when all i_size of them lie inside the
    // payload and the area, nullptr otherwise.
    const unsigned char* span(std::size_t i_offset, std::size_t i_size) const
    {
        return i_offset <= m_valid && i_size <= m_valid - i_offset ? m_data + i_offset : nullptr;
    }

private:
    const unsigned char* m_data;
    std::size_t m_valid;
};

} // namespace kvarscope
