/*
 * Holds requested sounds in a map sorted by priority and keeps one of them as the current sound
 * until it leaves the queue. A request adds or updates a sound, and a finished or failed one is
 * removed before the next is chosen. The queue owns its effects and gives them up through dispose.
 */
#include "audio/cSoundQueue.h"

#include "audio/cSoundEffect.h"

cSoundQueue::cSoundQueue(Factory i_factory) : m_factory(std::move(i_factory)) {}

cSoundQueue::~cSoundQueue()
{
    for (auto& entry : m_queue)
        entry.second.second->dispose();
    m_queue.clear();
    m_current = nullptr;
}

cSoundQueue::Queue::iterator cSoundQueue::find(const QString& i_path)
{
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it)
        if (it->second.first == i_path)
            return it;
    return m_queue.end();
}

cSoundQueue::EResult cSoundQueue::request(const QString& i_path, double i_volume, quint32 i_loops, quint32 i_priority)
{
    const auto queued = find(i_path);
    // A sound already queued keeps its effect and its place: the new priority is not applied to
    // it.
    cSoundEffect* effect = queued != m_queue.end() ? queued->second.second : m_factory(i_path);
    effect->setLoopCount(i_loops);
    effect->setVolume(i_volume);
    if (effect->isError()) {
        // Only an effect made by this call is disposed; a queued one still belongs to the map.
        if (queued == m_queue.end())
            effect->dispose();
        return EResult::Failed;
    }
    EResult result = EResult::Updated;
    if (queued == m_queue.end()) {
        // The hint puts it in front of the sounds of the same priority.
        m_queue.emplace_hint(m_queue.lower_bound(i_priority), i_priority, std::make_pair(i_path, effect));
        result = EResult::Queued;
    }
    // A current sound is not interrupted, even by a request of higher priority.
    if (!m_current)
        playNext();
    return result;
}

void cSoundQueue::playNext()
{
    // The last key is the highest priority, and lower_bound gives its first entry, the newest.
    // With priorities 1, 5 (newer) and 5 (older), the newer 5 plays.
    if (!m_current && !m_queue.empty())
        m_current = m_queue.lower_bound(m_queue.rbegin()->first)->second.second;
    if (m_current && !m_current->isPlaying())
        m_current->play();
}

void cSoundQueue::remove(cSoundEffect* i_effect)
{
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (it->second.second == i_effect) {
            m_queue.erase(it);
            break;
        }
    }
    // Cleared before the effect is disposed, so that m_current does not point to a deleted object.
    if (m_current == i_effect)
        m_current = nullptr;
    i_effect->dispose();
}

void cSoundQueue::playingChanged(cSoundEffect* i_effect)
{
    // A start, or a stop with loops left, is not the end of the sound.
    if (i_effect->isPlaying() || i_effect->getLoopsRemaining() > 0)
        return;
    if (find(i_effect->getPath()) == m_queue.end()) {
        playNext();
        return;
    }
    remove(i_effect);
    playNext();
}

void cSoundQueue::failed(cSoundEffect* i_effect)
{
    if (find(i_effect->getPath()) == m_queue.end())
        return;
    remove(i_effect);
    playNext();
}
