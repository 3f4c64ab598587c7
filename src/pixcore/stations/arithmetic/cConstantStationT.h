#pragma once
// The frame of the stations that combine an image with one constant: the
// required image input "img", the optional number input "value", the image
// output "img" (5 buffers in flight), and the two ways of processing, into
// a new image or in the input's own buffer.

#include "pixcore/cFunctorStationT.h"

#include "functors/cHeldImageBuffer.h"
#include "functors/functorChecks.h"

#include <type_traits>

template <typename F>
class cConstantStationT : public cFunctorStationT<F, void, void, void>
{
public:
    cConstantStationT()
        : cFunctorStationT<F, void, void, void>(QString()),
          m_group(this, &cConstantStationT::process, "img", optionalValue()),
          m_out(this, QStringLiteral("img"), 5)
    {
        this->m_functor.initSupportedTypes(m_group.template getPort<0>());
    }
    ~cConstantStationT() override {}

    virtual void process() = 0;

protected:
    // A connected "value" replaces the constant, 0.0 when it holds no buffer
    // this time; the result carries the input's attributes and the group's stamp.
    template <typename T>
    void processCopying(T& io_constant)
    {
        if (!m_out.requestsData())
            return;
        const cImg& input = m_group.template getValue<0>();
        if (m_group.template getPort<1>().receivesData())
            io_constant = constantOf<T>(m_group.template getValue<1>());
        cImg result = this->m_functor(input);
        if (!result.isValid())
            return;
        result.copyImgAttr(input);
        m_out.send(result, m_group.getStamp());
    }

    // A "value" buffer replaces the constant; without one the constant stays.
    // The input's buffer itself is the result when nobody else holds it.
    template <typename T>
    void processInPlace(T& io_constant)
    {
        if (!m_out.requestsData())
            return;
        cBufferT<cImg>* input = m_group.template getBuffer<0>();
        if (!input)
            return;
        if (const cBufferT<double>* value = m_group.template getBuffer<1>())
            io_constant = constantOf<T>(value->getValue());
        cImg* image = nullptr;
        cHeldImageBuffer held(m_out.getFreeOrDuplicateBuffer(input, image));
        if (!held.get())
            return;
        this->m_functor(*image);
        m_out.sendBuffer(held.handOn());
    }

    cPortGroup<cImg, double> m_group;
    cOPort<cImg> m_out;

private:
    static cIPortSpec optionalValue()
    {
        cIPortSpec spec("value");
        spec.required = false;
        return spec;
    }

    template <typename T>
    static T constantOf(double i_value)
    {
        if constexpr (std::is_same<T, float>::value)
            return functorChecks::toFloatConstant(i_value);
        else
            return i_value;
    }
};
