#pragma once
// The base of the signal generators: one vector of "length" samples per
// cycle on "samples", stamped with the cycle counter, paced at ten cycles a
// second unless "dataRate" says otherwise.

#include "mediacore/mediacore_export.h"

#include "flowcore/cDataSourceStation.h"
#include "flowcore/cOPort.h"

#include <ipp/ippbase.h>

#include <QVector>

template <typename T>
class MEDIACORE_EXPORT cGeneratorStation : public cDataSourceStation
{
public:
    cGeneratorStation();
    ~cGeneratorStation() override;

    bool supportsPause() const override { return true; }

protected:
    // Binds "length"; each family calls it after its own leading parameters.
    void bindLength();
    // The length as the kit takes it: one beyond the int range is no length.
    int kernelLength() const;
    // Sends the samples with a finish when the kit succeeded; otherwise
    // traces the kit's reason once and answers false, which ends the source.
    bool sendSamples(IppStatus i_status, QVector<T>&& i_samples, const cBufferStamp& i_stamp);
    bool succeeded(IppStatus i_status) const;

    quint32 m_length = 100;
    cOPort<QVector<T>> m_samples{this, QStringLiteral("samples"), 50000};
};
