/*
 * Fills a vector with the Jaehne test signal once per cycle and sends it. The constructor binds
 * the parameters; createData takes the stamp, has the kernel compute the samples and leaves error
 * handling to the base.
 */
#include "generators/cJaehneStation.h"

#include "generators/generatorKernels.h"

#include "basecore/cObjTypedAccess.h"

#include <algorithm>

template <typename T>
cJaehneStation<T>::cJaehneStation()
{
    this->getParams()[QStringLiteral("magnitude")].setRefData(m_magnitude, cObj::ObjFlagNone);
    this->bindLength();
}

template <typename T>
cJaehneStation<T>::~cJaehneStation() = default;

template <typename T>
bool cJaehneStation<T>::createData()
{
    const cBufferStamp stamp(this->getCycleCounter());
    const int length = this->kernelLength();
    // A length of -1 makes an empty vector, while the kernel still receives the -1.
    QVector<T> samples(std::max(length, 0));
    const IppStatus status = generatorKernels::jaehne(samples.data(), length, m_magnitude);
    return this->sendSamples(status, std::move(samples), stamp);
}

template class cJaehneStation<unsigned char>;
template class cJaehneStation<unsigned short>;
template class cJaehneStation<short>;
template class cJaehneStation<int>;
template class cJaehneStation<float>;
template class cJaehneStation<double>;
