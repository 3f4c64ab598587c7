/*
 * Fills one vector per cycle from an offset and a slope and sends it. The kernel computes the
 * samples; its status travels with them to the base, which sends or reports.
 */
#include "generators/cSlopeStation.h"

#include "generators/generatorKernels.h"

#include "basecore/cObjTypedAccess.h"

#include <algorithm>

template <typename T>
cSlopeStation<T>::cSlopeStation()
{
    // The base class depends on T, so its members are found only through "this->".
    this->getParams()[QStringLiteral("offset")].setRefData(m_offset, cObj::ObjFlagNone);
    this->getParams()[QStringLiteral("slope")].setRefData(m_slope, cObj::ObjFlagNone);
    this->bindLength();
}

template <typename T>
cSlopeStation<T>::~cSlopeStation() = default;

template <typename T>
bool cSlopeStation<T>::createData()
{
    const cBufferStamp stamp(this->getCycleCounter());
    const int length = this->kernelLength();
    // The size is held at 0 or above for the vector alone; the kernel gets the unchanged length.
    QVector<T> samples(std::max(length, 0));
    const IppStatus status = generatorKernels::slope(samples.data(), length, m_offset, m_slope);
    return this->sendSamples(status, std::move(samples), stamp);
}

template class cSlopeStation<unsigned short>;
template class cSlopeStation<short>;
template class cSlopeStation<int>;
template class cSlopeStation<unsigned int>;
template class cSlopeStation<float>;
template class cSlopeStation<double>;
