#pragma once
// The frame of the look-up table stations: "img", "values" and the optional
// "levels" in, the mapped image out on "img". V is the table type of the
// inputs: QVector<int>, QVector<float>, or QVector<QVector<int>> (one table
// per channel).

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cImg.h"
#include "pixcore/cLutApplyFunctor.h"
#include "pixcore/cLutTablePorts.h"

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cPortGroup_impl.h"

#include <QVector>

#include <type_traits>

namespace lutStation {

inline cIPortSpec optional(const char* i_name)
{
    cIPortSpec spec(i_name);
    spec.required = false;
    return spec;
}

} // namespace lutStation

template <typename V>
class cLUTApplyStationT : public cFunctorStationT<cLutApplyFunctor, void, void, void>
{
    static constexpr bool perChannel = std::is_same<V, QVector<QVector<int>>>::value;

public:
    cLUTApplyStationT()
        : cFunctorStationT(QString()),
          m_group(this, &cLUTApplyStationT::process, "img", "values", lutStation::optional("levels")),
          m_out(this, QStringLiteral("img"), 5)
    {
        m_functor.initSupportedTypes(m_group.template getPort<0>());
    }
    ~cLUTApplyStationT() override {}

    virtual void process()
    {
        if (!m_out.requestsData())
            return;
        const cImg& img = m_group.template getValue<0>();
        const V& values = m_group.template getValue<1>();
        V levels = m_group.template getValue<2>();
        pixcoreFrame::sendMade(m_out, m_group.getStamp(), [&]() -> cImg {
            if constexpr (perChannel) {
                // Fewer tables than channels reach the functor as missing
                // ones, which it reports as tables of different sizes.
                const int channels = img.isValid() ? int(img.getNumChannels()) : 0;
                return m_functor(img, values.size() >= channels ? values.constData() : nullptr,
                                 levels.size() >= channels ? levels.constData() : nullptr);
            } else {
                // Without levels the values belong to 0, 1, ..., n - 1.
                if (levels.isEmpty()) {
                    levels.resize(values.size());
                    for (int i = 0; i < levels.size(); ++i)
                        levels[i] = typename V::value_type(i);
                }
                return m_functor(img, values, levels);
            }
        });
    }

protected:
    cPortGroup<cImg, V, V> m_group;
    cOPort<cImg> m_out;
};
