#pragma once
// What the geometry functors share: a kit buffer grown to a queried size,
// the kit's specification of one call, and sides converted with saturation.

#include "../functors/checkIPPStatus.h"

#include <ipp/ippcore.h>

#include <QVarLengthArray>

#include <cmath>
#include <limits>

namespace geometryKit {

// Grown to at least i_size, never shrunk.
inline Ipp8u* grow(QVarLengthArray<unsigned char, 256>& io_buffer, int i_size)
{
    if (i_size > io_buffer.size())
        io_buffer.resize(i_size);
    return io_buffer.data();
}

// The specification of one call, from the kit's allocator; released when
// the call ends, also when it throws.
class cSpecification
{
public:
    explicit cSpecification(int i_size)
    {
        m_data = ippsMalloc_8u(i_size > 0 ? i_size : 1);
        if (!m_data)
            checkIPPStatus(ippStsMemAllocErr);
    }
    ~cSpecification() { ippsFree(m_data); }
    cSpecification(const cSpecification&) = delete;
    cSpecification& operator=(const cSpecification&) = delete;

    template <typename S>
    S* as() const
    {
        return reinterpret_cast<S*>(m_data);
    }

private:
    Ipp8u* m_data = nullptr;
};

// A side in pixels as the kit's int, truncated toward zero; a NaN, a
// negative or a side past the int range gives 0, which the kit refuses.
inline int sideOf(double i_pixels)
{
    if (!(i_pixels >= 0.0) || i_pixels >= 2147483648.0)
        return 0;
    return int(std::trunc(i_pixels));
}

} // namespace geometryKit
