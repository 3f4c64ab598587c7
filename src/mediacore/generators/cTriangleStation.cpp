/*
 * Each cycle has runCycle fill a sample block with the triangle kernel and carry the phase on, as
 * for tones, with one more parameter bound here.
 */
#include "generators/cTriangleStation.h"

#include "generators/generatorKernels.h"

#include "basecore/cObjTypedAccess.h"

template <typename T, typename M, typename P>
cTriangleStation<T, M, P>::cTriangleStation()
{
    this->getParams()[QStringLiteral("asymmetry")].setRefData(m_asymmetry, cObj::ObjFlagNone);
}

template <typename T, typename M, typename P>
cTriangleStation<T, M, P>::~cTriangleStation() = default;

template <typename T, typename M, typename P>
bool cTriangleStation<T, M, P>::createData()
{
    const M magnitude = this->m_magnitude;
    const P frequency = this->m_frequency;
    // The asymmetry is this class's own member and needs no this->; the other two come from a base
    // that depends on the template arguments, where a bare name would not be found.
    const P asymmetry = m_asymmetry;
    return this->runCycle([magnitude, frequency, asymmetry](T* o_dst, int i_len, P* io_phase) {
        return generatorKernels::triangle(o_dst, i_len, magnitude, frequency, asymmetry, io_phase);
    });
}

template class cTriangleStation<short, short, float>;
template class cTriangleStation<float, float, float>;
template class cTriangleStation<double, double, double>;
template class cTriangleStation<cComplex<float>, float, float>;
template class cTriangleStation<cComplex<double>, double, double>;
