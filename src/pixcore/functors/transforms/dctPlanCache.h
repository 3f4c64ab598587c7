#pragma once
// The cosine transform's kept state: the kit's specification with the size
// it was built for, and the work and initialisation buffers. A new size
// releases and rebuilds the specification; the buffers only grow.

#include "pixcore/pixcore_export.h"

#include <ipp/ippi.h>

#include <QVarLengthArray>

class cImg;
class cImgFunctor;

class PIXCORE_EXPORT cDCTSpecCache
{
public:
    // The kit's calls of one direction.
    struct Kit
    {
        IppStatus (*getSize)(IppiSize size, int* specSize, int* initSize, int* bufferSize);
        IppStatus (*init)(Ipp8u* spec, IppiSize size, Ipp8u* initBuffer);
        IppStatus (*transform)(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, const Ipp8u* spec, Ipp8u* buffer);
    };
    static const Kit& forwardKit();
    static const Kit& inverseKit();

    explicit cDCTSpecCache(const Kit& kit);
    ~cDCTSpecCache();
    cDCTSpecCache(const cDCTSpecCache&) = delete;
    cDCTSpecCache& operator=(const cDCTSpecCache&) = delete;

    // The whole call of a functor: checks with `where`, a new Float32 image,
    // the specification prepared for the input's size, the transform.
    cImg apply(const cImgFunctor& functor, const cImg& input, const char* where);

    IppiSize getSize() const { return m_size; }
    const Ipp8u* getSpec() const { return m_spec; }
    // The calls the cache makes from now on (tests put failing ones in).
    void setKit(const Kit& kit) { m_kit = kit; }

private:
    void prepare(IppiSize size);

    Kit m_kit;
    QVarLengthArray<char, 256> m_work;
    QVarLengthArray<char, 256> m_init;
    Ipp8u* m_spec = nullptr;
    IppiSize m_size{0, 0};
};
