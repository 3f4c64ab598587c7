#pragma once
// The work buffer of a kit primitive held as a functor member: grown to what
// the primitive's size query asks for, never shrunk, so that a steady stream
// of frames allocates nothing (small buffers stay in the inline storage).

#include <QVarLengthArray>

#include <utility>

class cWorkBuffer
{
public:
    // query(int* size) is the primitive's buffer-size call; its status goes
    // through checkIPPStatus, which the calling source declares (the kit's
    // headers stay out of the library's public ones). The result holds at
    // least the asked size.
    template <typename Query>
    unsigned char* reserve(Query&& query)
    {
        int size = 0;
        checkIPPStatus(std::forward<Query>(query)(&size));
        if (size > m_bytes.size())
            m_bytes.resize(size);
        return m_bytes.data();
    }
    unsigned char* data() { return m_bytes.data(); }
    int size() const { return m_bytes.size(); }
    // Bytes held without growing: the inline ones until the first growth.
    int capacity() const { return m_bytes.capacity(); }

private:
    QVarLengthArray<unsigned char, 256> m_bytes;
};
