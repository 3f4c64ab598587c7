#pragma once
// What the wavelet functors share: their four parameters, the filters as
// the kit takes them, and the call's specification.

#include "../checkIPPStatus.h"
#include "../workBuffer.h"

#include "basecore/cMatrix.h"

#include <ipp/ippi.h>

#include <QVarLengthArray>

#include <algorithm>

class cObj;

namespace waveletFilters {

// 1 x 3: 0.25, 0.5, 0.75.
cMatrix<float> defaultTaps();

void bind(cObj* params, cMatrix<float>& tapsLow, cMatrix<float>& tapsHigh, int& anchorLow, int& anchorHigh);

struct Filters
{
    // The first row of each matrix; null when the matrix is empty, which
    // the kit refuses.
    const float* low;
    int lenLow;
    int anchorLow;
    const float* high;
    int lenHigh;
    int anchorHigh;

    int e() const { return std::max(lenLow - anchorLow - 1, lenHigh - anchorHigh - 1); }
    int f() const { return std::max(anchorLow, anchorHigh); }
};

Filters filtersOf(const cMatrix<float>& tapsLow, int anchorLow, const cMatrix<float>& tapsHigh, int anchorHigh);

// The specification of one call, in 256 inline bytes or on the heap, and
// the functor's work buffer grown to the kit's size.
template <typename SpecT>
class cCallSpec
{
public:
    template <typename GetSize, typename Init>
    cCallSpec(const Filters& i_f, GetSize i_getSize, Init i_init, QVarLengthArray<char, 256>& io_work)
    {
        int specSize = 0, bufferSize = 0;
        checkIPPStatus(i_getSize(1, i_f.lenLow, i_f.anchorLow, i_f.lenHigh, i_f.anchorHigh, &specSize, &bufferSize));
        m_bytes.resize(specSize);
        checkIPPStatus(i_init(get(), i_f.low, i_f.lenLow, i_f.anchorLow, i_f.high, i_f.lenHigh, i_f.anchorHigh));
        m_work = growScratch(io_work, bufferSize);
    }
    SpecT* get() { return reinterpret_cast<SpecT*>(m_bytes.data()); }
    Ipp8u* work() const { return m_work; }

private:
    QVarLengthArray<char, 256> m_bytes;
    Ipp8u* m_work = nullptr;
};

} // namespace waveletFilters
