#pragma once
// Work buffers of the kit's primitives, in the two forms the functors use:
// a member that keeps its bytes from frame to frame (small ones stay in its
// inline storage), and a buffer that lives for one call.

#include "checkIPPStatus.h"

#include "pixcore/cWorkBuffer.h"

#include <ipp/ippcore.h>

#include <QVarLengthArray>

#include <utility>

// Byte arrays the functors keep as members, like cWorkBuffer: grown to size,
// never shrunk; the start of the bytes.
template <typename Byte, int Prealloc>
Ipp8u* growScratch(QVarLengthArray<Byte, Prealloc>& io_bytes, int size)
{
    static_assert(sizeof(Byte) == 1, "a scratch array of bytes");
    if (size > io_bytes.size())
        io_bytes.resize(size);
    return reinterpret_cast<Ipp8u*>(io_bytes.data());
}

// One call's buffer from the kit's allocator, freed when it goes out of scope.
class cIppScratch
{
public:
    template <typename Query>
    explicit cIppScratch(Query&& query)
    {
        int size = 0;
        checkIPPStatus(std::forward<Query>(query)(&size));
        if (size > 0) {
            m_data = ippsMalloc_8u(size);
            if (!m_data)
                checkIPPStatus(ippStsMemAllocErr);
        }
        m_size = size;
    }
    ~cIppScratch() { ippsFree(m_data); }
    cIppScratch(const cIppScratch&) = delete;
    cIppScratch& operator=(const cIppScratch&) = delete;

    Ipp8u* data() const { return m_data; }
    int size() const { return m_size; }

private:
    Ipp8u* m_data = nullptr;
    int m_size = 0;
};
