#pragma once
// The frame of the stations that combine an image with constants: the
// required image input "img", optional inputs of the constants (by default
// the one number input "value"), the image output "img" (5 buffers in
// flight), and the two ways of processing, into a new image or in the
// input's own buffer.

#include "pixcore/cFunctorStationT.h"

#include "functors/cHeldImageBuffer.h"
#include "functors/functorChecks.h"

#include "flowcore/cPortGroup_impl.h"

#include <type_traits>

template <typename F, typename V = double, typename... More>
class cConstantStationT : public cFunctorStationT<F, void, void, void>
{
public:
    cConstantStationT() : cConstantStationT("value") {}
    // The optional inputs by name, in the group's order after "img".
    template <typename... Names>
    explicit cConstantStationT(const Names&... i_names)
        : cFunctorStationT<F, void, void, void>(QString()),
          m_group(this, &cConstantStationT::process, "img", optional(i_names)...),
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
        processCopyingWith([&] { takeValue<1>(io_constant); });
    }

    // Input N, when it receives data, replaces the constant: its current
    // value, or the input type's default when it holds no buffer this time.
    template <int N, typename T, typename Convert>
    void takeValue(T& io_constant, Convert i_convert)
    {
        if (m_group.template getPort<N>().receivesData())
            io_constant = i_convert(m_group.template getValue<N>());
    }
    template <int N, typename T>
    void takeValue(T& io_constant)
    {
        takeValue<N>(io_constant, [](const auto& i_value) { return constantOf<T>(i_value); });
    }

    // The copying form after i_update has taken the inputs' constants.
    template <typename Update>
    void processCopyingWith(Update i_update)
    {
        if (!m_out.requestsData())
            return;
        const cImg& input = m_group.template getValue<0>();
        i_update();
        pixcoreFrame::sendMadeFrom(m_out, m_group.getStamp(), input, [&] { return this->m_functor(input); });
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
        if (const cBufferT<V>* value = m_group.template getBuffer<1>())
            io_constant = constantOf<T>(value->getValue());
        cImg* image = nullptr;
        cHeldImageBuffer held(m_out.getFreeOrDuplicateBuffer(input, image));
        if (!held.get())
            return;
        this->m_functor(*image);
        m_out.sendBuffer(held.handOn());
    }

    cPortGroup<cImg, V, More...> m_group;
    cOPort<cImg> m_out;

private:
    template <typename Name>
    static cIPortSpec optional(const Name& i_name)
    {
        cIPortSpec spec(i_name);
        spec.required = false;
        return spec;
    }

    template <typename T, typename I>
    static T constantOf(const I& i_value)
    {
        if constexpr (std::is_same<T, float>::value && std::is_same<I, double>::value)
            return functorChecks::toFloatConstant(i_value);
        else
            return i_value;
    }
};
