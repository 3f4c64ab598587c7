#pragma once
// The reference an in-place station takes on a buffer before its functor
// runs: given back to the buffer's port on every path unless the station
// hands the buffer on (sendBuffer takes the reference over).

#include "pixcore/cImg.h"

#include "flowcore/cBufferT.h"

class cHeldImageBuffer
{
public:
    explicit cHeldImageBuffer(cBufferT<cImg>* i_buffer) : m_buffer(i_buffer) {}
    ~cHeldImageBuffer()
    {
        if (m_buffer)
            m_buffer->releaseAndUnrefBufferAtPort();
    }
    cHeldImageBuffer(const cHeldImageBuffer&) = delete;
    cHeldImageBuffer& operator=(const cHeldImageBuffer&) = delete;

    cBufferT<cImg>* get() const { return m_buffer; }
    // The buffer with its reference; the guard holds nothing afterwards.
    cBufferT<cImg>* handOn()
    {
        cBufferT<cImg>* buffer = m_buffer;
        m_buffer = nullptr;
        return buffer;
    }

private:
    cBufferT<cImg>* m_buffer;
};
