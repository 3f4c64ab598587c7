// The storage of a map's entries: one array in insertion order, searched
// from the front while it is short, through an index of positions once it
// is longer.

#include "obj/cMapEntries.h"

#include <QHash>

#include <algorithm>

namespace {

// Up to this many positions a search of the keys beats hashing into slots.
constexpr std::size_t s_linearLimit = 16;
// A new map's first array: most maps are small.
constexpr std::size_t s_firstCapacity = 8;

} // namespace

uint cMapObj::Entries::hashOf(QStringView key)
{
    return qHash(key);
}

int cMapObj::Entries::find(QStringView key, uint hash) const
{
    if (!m_slotMask) {
        const int count = end();
        for (int i = 0; i < count; ++i) {
            const Entry& entry = m_entries[std::size_t(i)];
            if (entry.hash == hash && entry.child && QStringView(entry.key) == key)
                return i;
        }
        return -1;
    }
    for (std::size_t slot = hash & m_slotMask;; slot = (slot + 1) & m_slotMask) {
        const int position = m_slots[slot];
        if (position < 0)
            return -1;
        const Entry& entry = m_entries[std::size_t(position)];
        if (entry.hash == hash && entry.child && QStringView(entry.key) == key)
            return position;
    }
}

int cMapObj::Entries::next(int position) const
{
    const int count = end();
    while (position < count && !m_entries[std::size_t(position)].child)
        ++position;
    return position;
}

void cMapObj::Entries::append(const QString& key, uint hash, cObj* child)
{
    // Gaps are closed only here, never while entries are removed: a walk
    // that erases as it goes keeps its place.
    const std::size_t gaps = m_entries.size() - m_live;
    if (gaps > s_firstCapacity && gaps > m_live)
        compact();
    if (m_entries.capacity() == 0)
        m_entries.reserve(s_firstCapacity);
    m_entries.push_back(Entry{key, child, hash});
    ++m_live;
    ++m_revision;
    if (m_slotMask) {
        // The index stays at most half full.
        if (m_entries.size() * 2 > m_slotMask + 1)
            rebuildIndex((m_slotMask + 1) * 2);
        else
            indexPosition(end() - 1);
    } else if (m_entries.size() > s_linearLimit) {
        rebuildIndex(s_linearLimit * 4);
    }
}

void cMapObj::Entries::removeAt(int position)
{
    Entry& entry = m_entries[std::size_t(position)];
    entry.child = nullptr;
    entry.key = QString();
    --m_live;
    ++m_revision;
    if (m_live == 0) {
        // Nothing to keep a place for: start afresh, keeping the array.
        m_entries.clear();
        m_slots.reset();
        m_slotMask = 0;
    }
}

void cMapObj::Entries::clear()
{
    m_entries.clear();
    m_slots.reset();
    m_slotMask = 0;
    m_live = 0;
    ++m_revision;
}

void cMapObj::Entries::swap(Entries& other)
{
    m_entries.swap(other.m_entries);
    m_slots.swap(other.m_slots);
    std::swap(m_slotMask, other.m_slotMask);
    std::swap(m_live, other.m_live);
    ++m_revision;
    ++other.m_revision;
}

void cMapObj::Entries::compact()
{
    auto live = std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.child; });
    m_entries.erase(live, m_entries.end());
    if (m_entries.size() > s_linearLimit) {
        std::size_t slotCount = s_linearLimit * 4;
        while (m_entries.size() * 2 > slotCount)
            slotCount *= 2;
        rebuildIndex(slotCount);
    } else {
        m_slots.reset();
        m_slotMask = 0;
    }
}

void cMapObj::Entries::rebuildIndex(std::size_t slotCount)
{
    m_slots.reset(new int[slotCount]);
    std::fill_n(m_slots.get(), slotCount, -1);
    m_slotMask = slotCount - 1;
    const int count = end();
    for (int i = 0; i < count; ++i) {
        if (m_entries[std::size_t(i)].child)
            indexPosition(i);
    }
}

void cMapObj::Entries::indexPosition(int position)
{
    std::size_t slot = m_entries[std::size_t(position)].hash & m_slotMask;
    while (m_slots[slot] >= 0)
        slot = (slot + 1) & m_slotMask;
    m_slots[slot] = position;
}
