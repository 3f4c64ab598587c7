/*
 * Combines two inputs through the subclass's combine() and sends the result under the group's
 * stamp.
 */
#include "samples/cArithmeticStation.h"

namespace {

cIPortSpec optionalInput(const char* i_name)
{
    cIPortSpec spec(i_name);
    spec.required = false;
    return spec;
}

} // namespace

cArithmeticStation::cArithmeticStation()
    : m_group(this, &cArithmeticStation::process, cIPortSpec("i1"), optionalInput("i2"))
{
    getParams()[QStringLiteral("constant")].setRefData(m_constant, cObj::ObjFlagNone);
}

cArithmeticStation::~cArithmeticStation() = default;

void cArithmeticStation::process()
{
    const cBufferT<double>* first = m_group.getBuffer<0>();
    const double a = first ? first->getValue() : 0.0;
    double b = m_constant;
    // The constant counts only while "i2" receives no data. A port that does receive but has no
    // buffer here gives 0.0: with "i1" at 5 and the constant at 1, an adder then sends 5, not 6.
    if (m_group.getPort<1>().receivesData()) {
        const cBufferT<double>* second = m_group.getBuffer<1>();
        b = second ? second->getValue() : 0.0;
    }
    m_out.send(combine(a, b), m_group.getStamp());
}
