/*
 * Each cycle passes a cosine kernel to the wave base's runCycle, which supplies buffer, length and
 * phase and sends the result.
 */
#include "generators/cToneStation.h"

#include "generators/generatorKernels.h"

template <typename T, typename M, typename P>
cToneStation<T, M, P>::cToneStation() = default;

template <typename T, typename M, typename P>
cToneStation<T, M, P>::~cToneStation() = default;

template <typename T, typename M, typename P>
bool cToneStation<T, M, P>::createData()
{
    // Locals, because a lambda cannot capture members by name; one cycle thus uses one magnitude
    // and one frequency throughout.
    const M magnitude = this->m_magnitude;
    const P frequency = this->m_frequency;
    return this->runCycle([magnitude, frequency](T* o_dst, int i_len, P* io_phase) {
        return generatorKernels::tone(o_dst, i_len, magnitude, frequency, io_phase);
    });
}

template class cToneStation<short, short, float>;
template class cToneStation<float, float, float>;
template class cToneStation<double, double, double>;
template class cToneStation<cComplex<float>, float, float>;
template class cToneStation<cComplex<double>, double, double>;
