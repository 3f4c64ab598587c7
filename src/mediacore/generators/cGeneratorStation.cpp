/*
 * Shared part of the generator stations: it sets the default pace, binds the length and delivers
 * finished vectors. A station's createData asks kernelLength for the size, fills a vector, and
 * hands it with the kit's status to sendSamples. A failed status is traced under the station's
 * path name and nothing is sent.
 */
#include "generators/cGeneratorStation.h"

#include "basecore/cComplex.h"
#include "basecore/cObjTypedAccess.h"
#include "basecore/cTracer.h"

#include <ipp/ippcore.h>

#include <limits>

template <typename T>
cGeneratorStation<T>::cGeneratorStation()
    : cDataSourceStation(QString())
{
    setDataRate(10.0);
}

template <typename T>
cGeneratorStation<T>::~cGeneratorStation() = default;

template <typename T>
void cGeneratorStation<T>::bindLength()
{
    getParams()[QStringLiteral("length")].setRefData(m_length, cObj::ObjFlagNone);
}

template <typename T>
int cGeneratorStation<T>::kernelLength() const
{
    const quint32 length = m_length;
    // A length of 3000000000 gives -1 instead of a wrapped number.
    return length > quint32(std::numeric_limits<int>::max()) ? -1 : int(length);
}

template <typename T>
bool cGeneratorStation<T>::succeeded(IppStatus i_status) const
{
    if (i_status == ippStsNoErr)
        return true;
    cTracer::cerr << getPathName() << ": " << ippGetStatusString(i_status);
    cTracer::cerr.endMessage(__FILE__, __LINE__);
    return false;
}

template <typename T>
bool cGeneratorStation<T>::sendSamples(IppStatus i_status, QVector<T>&& i_samples, const cBufferStamp& i_stamp)
{
    if (!succeeded(i_status))
        return false;
    // The finish follows the data with the same stamp. The vector is moved and must not be used
    // afterwards.
    m_samples.send(std::move(i_samples), i_stamp);
    m_samples.sendFinish(i_stamp);
    return true;
}

// The member bodies exist only in this file, so a station of a sample type not listed here would
// fail to link.
template class cGeneratorStation<unsigned char>;
template class cGeneratorStation<unsigned short>;
template class cGeneratorStation<short>;
template class cGeneratorStation<int>;
template class cGeneratorStation<unsigned int>;
template class cGeneratorStation<float>;
template class cGeneratorStation<double>;
template class cGeneratorStation<cComplex<float>>;
template class cGeneratorStation<cComplex<double>>;
