#include "generators/cWaveStation.h"

#include "basecore/cComplex.h"
#include "basecore/cObjTypedAccess.h"

template <typename T, typename M, typename P>
cWaveStation<T, M, P>::cWaveStation()
{
    this->getParams()[QStringLiteral("magnitude")].setRefData(m_magnitude, cObj::ObjFlagNone);
    this->getParams()[QStringLiteral("frequency")].setRefData(m_frequency, cObj::ObjFlagNone);
    this->bindLength();
}

template <typename T, typename M, typename P>
cWaveStation<T, M, P>::~cWaveStation() = default;

// The vector goes out in the pooled buffer's own storage: once no receiver
// holds on to an earlier vector, nothing is allocated; while one does,
// writing element 0 copies it.
template <typename T, typename M, typename P>
void cWaveStation<T, M, P>::sendPhase(int i_length, const cBufferStamp& i_stamp)
{
    if (cBufferT<QVector<P>>* buffer = m_phaseOut.getFreeBuffer(true)) {
        if (QVector<P>* phase = buffer->getWritableValue()) {
            phase->resize(i_length);
            (*phase)[0] = m_phase;
        }
        m_phaseOut.sendBuffer(buffer, i_stamp);
    }
    m_phaseOut.sendFinish(i_stamp);
}

template class cWaveStation<short, short, float>;
template class cWaveStation<float, float, float>;
template class cWaveStation<double, double, double>;
template class cWaveStation<cComplex<float>, float, float>;
template class cWaveStation<cComplex<double>, double, double>;
