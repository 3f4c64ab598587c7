#pragma once
// "sink/audio": plays the sounds that any part of the process asks for with
// an audio-playback event, one at a time, highest priority first. It has no
// ports and no parameters; it listens from construction to destruction.

#include "mediacore/mediacore_export.h"

#include "audio/cSoundQueue.h"

#include "flowcore/cStation.h"

#include <memory>

class cEvent;

namespace orvellane {
namespace io {

class MEDIACORE_EXPORT AudioPlaybackStation : public cStation
{
    Q_OBJECT

public:
    AudioPlaybackStation();
    // Makes the queue's effects through i_factory instead of QSoundEffect.
    explicit AudioPlaybackStation(cSoundQueue::Factory i_factory);
    ~AudioPlaybackStation() override;

    const cSoundQueue& getQueue() const { return *m_queue; }

    // What the event handler does with one event; public for the tests.
    void handle(cEvent* i_event);
    // What the slots do for the effect that sent the signal.
    void effectPlayingChanged(cSoundEffect* i_effect);
    void effectStatusChanged(cSoundEffect* i_effect, int i_status, bool i_error);

private slots:
    void playingChanged();
    void statusChanged();

private:
    cSoundEffect* makeEffect(const QString& i_path);

    cSoundQueue::Factory m_factory;
    std::unique_ptr<cSoundQueue> m_queue;
    quint64 m_handlerId = 0;
};

} // namespace io
} // namespace orvellane
