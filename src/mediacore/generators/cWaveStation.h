#pragma once
// What tones and triangle waves share: "magnitude", "frequency" (cycles per
// sample) and "length", and the phase that carries the wave from one cycle
// to the next, across stops and restarts. The phase lives in its own member,
// so that no length can lose it; "phase" sends it as element 0 of a vector
// of "length" elements, the others zero.

#include "mediacore/mediacore_export.h"

#include "generators/cGeneratorStation.h"

#include <algorithm>

template <typename T, typename M, typename P>
class MEDIACORE_EXPORT cWaveStation : public cGeneratorStation<T>
{
public:
    cWaveStation();
    ~cWaveStation() override;

    P getPhase() const { return m_phase; }

protected:
    // One cycle: the kernel (samples, length, phase) fills the samples and
    // moves the phase on; the kit writes the phase only when it succeeds.
    template <typename Kernel>
    bool runCycle(const Kernel& i_kernel)
    {
        const cBufferStamp stamp(this->getCycleCounter());
        const int length = this->kernelLength();
        QVector<T> samples(std::max(length, 0));
        const IppStatus status = i_kernel(samples.data(), length, &m_phase);
        if (!this->sendSamples(status, std::move(samples), stamp))
            return false;
        sendPhase(length, stamp);
        return true;
    }

    M m_magnitude = M(100);
    P m_frequency = P(0.25);

private:
    void sendPhase(int i_length, const cBufferStamp& i_stamp);

    P m_phase = P(0);
    cOPort<QVector<P>> m_phaseOut{this, QStringLiteral("phase"), 50000};
};
