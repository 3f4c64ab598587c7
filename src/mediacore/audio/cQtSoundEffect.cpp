/*
 * Adapts QSoundEffect to the queue's interface, with the object name as the sound's path, loading
 * as a separate step and event values clamped to Qt's ranges.
 */
#include "audio/cQtSoundEffect.h"

#include <QAudioDeviceInfo>
#include <QUrl>

#include <cmath>
#include <limits>

cQtSoundEffect::cQtSoundEffect(const QString& i_path)
{
    setObjectName(i_path);
}

void cQtSoundEffect::load()
{
    setSource(QUrl::fromLocalFile(objectName()));
}

bool cQtSoundEffect::isError() const
{
    return status() == QSoundEffect::Error || QAudioDeviceInfo::defaultOutputDevice().isNull();
}

int cQtSoundEffect::toLoopCount(quint32 i_loops)
{
    return i_loops > quint32(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(i_loops);
}

qreal cQtSoundEffect::toVolume(double i_volume)
{
    // Written as a negation so that NaN, which fails every comparison, also gives 0; 1.7 gives 1.
    if (!(i_volume > 0.0))
        return 0.0;
    return i_volume < 1.0 ? i_volume : 1.0;
}

void cQtSoundEffect::dispose()
{
    // Comes before stop, which could otherwise signal a playing change back to the station.
    disconnect();
    stop();
    deleteLater();
}
