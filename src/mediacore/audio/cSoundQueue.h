#pragma once
// The sounds waiting to be played, one at a time, highest priority first;
// of several with the same priority the one queued last plays first.

#include "mediacore/mediacore_export.h"

#include <QString>

#include <functional>
#include <map>
#include <utility>

class cSoundEffect;

class MEDIACORE_EXPORT cSoundQueue
{
public:
    // Makes the effect of a resolved sound path; never null.
    using Factory = std::function<cSoundEffect*(const QString& i_path)>;

    enum class EResult
    {
        Queued,  // a new sound waits or plays
        Updated, // the sound was queued already: its loops and volume changed
        Failed   // the sound cannot be loaded; nothing was queued
    };

    explicit cSoundQueue(Factory i_factory);
    ~cSoundQueue();

    cSoundQueue(const cSoundQueue&) = delete;
    cSoundQueue& operator=(const cSoundQueue&) = delete;

    EResult request(const QString& i_path, double i_volume, quint32 i_loops, quint32 i_priority);
    // The effect started or stopped playing: a sound that has played all
    // its loops leaves the queue and the next one starts.
    void playingChanged(cSoundEffect* i_effect);
    // The effect's loading failed after it was queued: it leaves the queue,
    // so that it does not hold up the sounds behind it.
    void failed(cSoundEffect* i_effect);

    cSoundEffect* getCurrent() const { return m_current; }
    int size() const { return int(m_queue.size()); }

private:
    using Queue = std::multimap<quint32, std::pair<QString, cSoundEffect*>>;

    Queue::iterator find(const QString& i_path);
    void remove(cSoundEffect* i_effect);
    void playNext();

    Factory m_factory;
    Queue m_queue;
    cSoundEffect* m_current = nullptr;
};
