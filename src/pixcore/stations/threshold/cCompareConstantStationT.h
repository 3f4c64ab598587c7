#pragma once
// The frame of the stations that compare an image with a number: the
// required image input "img", the optional float input "constant", the
// image output "img" (5 buffers in flight). A connected "constant" replaces
// the functor's constant, with 0.0 in an execution that brings no number;
// the mask carries the image's attributes and the group's stamp.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cPortFloat.h"

#include "flowcore/cPortGroup_impl.h"

template <typename F>
class cCompareConstantStationT : public cFunctorStationT<F, void, void, void>
{
public:
    cCompareConstantStationT()
        : cFunctorStationT<F, void, void, void>(QString()),
          m_group(this, &cCompareConstantStationT::process, "img", optionalConstant()),
          m_out(this, QStringLiteral("img"), 5)
    {
        this->m_functor.initSupportedTypes(m_group.template getPort<0>());
    }
    ~cCompareConstantStationT() override {}

    virtual void process()
    {
        if (!m_out.requestsData())
            return;
        const cImg& input = m_group.template getValue<0>();
        if (m_group.template getPort<1>().receivesData())
            this->m_functor.constant = m_group.template getValue<1>();
        pixcoreFrame::sendMadeFrom(m_out, m_group.getStamp(), input, [&] { return this->m_functor(input); });
    }

protected:
    cPortGroup<cImg, float> m_group;
    cOPort<cImg> m_out;

private:
    static cIPortSpec optionalConstant()
    {
        cIPortSpec spec("constant");
        spec.required = false;
        return spec;
    }
};
