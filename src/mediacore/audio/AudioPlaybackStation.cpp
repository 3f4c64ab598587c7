/*
 * Turns audio-playback events into requests to a sound queue and passes on to the queue what its
 * effects report. An event's file name is resolved first; for a sound it does not hold yet, the
 * queue calls back into the station to make the effect. The signals of Qt effects return through
 * two slots, which trace the change and let the queue advance or drop the sound.
 */
#include "audio/AudioPlaybackStation.h"

#include "audio/cQtSoundEffect.h"
#include "mediacoreLibrary.h"

#include "basecore/AudioPlaybackEvent.h"
#include "basecore/cEventManager.h"
#include "basecore/cFileSystem.h"
#include "basecore/cTracer.h"

#include <QMetaEnum>

namespace orvellane {
namespace io {
namespace {

// The line of a sound that cannot be loaded, with the status's name.
void traceLoadError(const QString& i_path)
{
    const QMetaObject& meta = QSoundEffect::staticMetaObject;
    const QMetaEnum status = meta.enumerator(meta.indexOfEnumerator("Status"));
    cTracer::cerr << i_path << ": Status changed to " << status.valueToKey(QSoundEffect::Error);
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

} // namespace

AudioPlaybackStation::AudioPlaybackStation() : AudioPlaybackStation(cSoundQueue::Factory()) {}

AudioPlaybackStation::AudioPlaybackStation(cSoundQueue::Factory i_factory)
    : m_factory(std::move(i_factory)),
      m_queue(new cSoundQueue([this](const QString& i_path) { return makeEffect(i_path); }))
{
    m_handlerId = cEventManager::registerEventHandler(cEvent::AudioPlaybackEventType,
                                                      [this](cEvent* i_event) { handle(i_event); });
}

AudioPlaybackStation::~AudioPlaybackStation()
{
    // Comes first, because an event handled after the reset would reach a null queue.
    cEventManager::unregisterEventHandler(m_handlerId);
    m_queue.reset();
}

cSoundEffect* AudioPlaybackStation::makeEffect(const QString& i_path)
{
    // Effects of a given factory are not connected here; their changes arrive only when someone
    // calls effectPlayingChanged and effectStatusChanged.
    if (m_factory)
        return m_factory(i_path);
    auto* effect = new cQtSoundEffect(i_path);
    // Connected before load, so that a status change raised while the source is set is seen. The
    // effect is not in the queue at that moment, so the queue's failed() ignores it and request()
    // finds the error itself.
    connect(effect, &QSoundEffect::playingChanged, this, &AudioPlaybackStation::playingChanged);
    connect(effect, &QSoundEffect::statusChanged, this, &AudioPlaybackStation::statusChanged);
    effect->load();
    return effect;
}

void AudioPlaybackStation::handle(cEvent* i_event)
{
    // A null event or one of another class ends here.
    auto* event = dynamic_cast<orvellane::events::AudioPlaybackEvent*>(i_event);
    if (!event)
        return;
    QString note;
    // An empty path means that the name was not resolved; the note then holds the text to trace.
    const QString path = cFileSystem::getRuntimeFilename(event->filename(), QStringLiteral("waves"), &note);
    if (path.isEmpty()) {
        cTracer::cerr << note;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return;
    }
    if (m_queue->request(path, event->volume(), event->loopCount(), event->priority()) == cSoundQueue::EResult::Failed)
        traceLoadError(path);
}

void AudioPlaybackStation::effectPlayingChanged(cSoundEffect* i_effect)
{
    cTracer& status = mediacore::tracer(mediacore::ETrace::AudioStatus);
    // Traced before the queue is told, since the queue may dispose the effect.
    status << i_effect->getPath() << ": Playing changed to " << (i_effect->isPlaying() ? 1 : 0);
    status.endMessage(__FILE__, __LINE__);
    status << i_effect->getPath() << ": Loop count remaining " << i_effect->getLoopsRemaining();
    status.endMessage(__FILE__, __LINE__);
    m_queue->playingChanged(i_effect);
}

void AudioPlaybackStation::effectStatusChanged(cSoundEffect* i_effect, int i_status, bool i_error)
{
    cTracer& status = mediacore::tracer(mediacore::ETrace::AudioStatus);
    status << i_effect->getPath() << ": Status changed to " << i_status;
    status.endMessage(__FILE__, __LINE__);
    if (!i_error)
        return;
    traceLoadError(i_effect->getPath());
    m_queue->failed(i_effect);
}

void AudioPlaybackStation::playingChanged()
{
    // Called other than by a signal, sender() is null and nothing happens.
    if (auto* effect = dynamic_cast<cQtSoundEffect*>(sender()))
        effectPlayingChanged(effect);
}

void AudioPlaybackStation::statusChanged()
{
    if (auto* effect = dynamic_cast<cQtSoundEffect*>(sender()))
        effectStatusChanged(effect, int(effect->status()), effect->isError());
}

} // namespace io
} // namespace orvellane
