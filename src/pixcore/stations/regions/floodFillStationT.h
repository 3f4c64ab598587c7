#pragma once
// The two flood-fill stations: "img" filled from a copy, the seed from the
// parameter or, while the optional input "seed" receives data, from the
// current set ((0, 0) for a set without one), kept in the parameter.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cImg.h"

#include "basecore/c2DPoint.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cPortGroup_impl.h"

#include "optionalInput.h"

template <typename F>
class cFloodfillStationT : public cFunctorStationT<F, void, void, void>
{
public:
    cFloodfillStationT()
        : cFunctorStationT<F, void, void, void>(QString()),
          m_group(this, &cFloodfillStationT::process, "img", regionStations::optional("seed")),
          m_out(this, QStringLiteral("img"), 5)
    {
        this->m_functor.initSupportedTypes(m_group.template getPort<0>());
    }
    ~cFloodfillStationT() override {}

    virtual void process()
    {
        if (!m_out.requestsData())
            return;
        if (m_group.template getPort<1>().receivesData())
            this->m_functor.seed = m_group.template getValue<1>();
        const cImg& input = m_group.template getValue<0>();
        pixcoreFrame::sendMadeFrom(m_out, m_group.getStamp(), input, [&] { return this->m_functor(input); });
    }

private:
    cPortGroup<cImg, c2DPoint<int>> m_group;
    cOPort<cImg> m_out;
};
