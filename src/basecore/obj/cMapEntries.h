#pragma once
// The storage of a map's entries, kept out of the public header.

#include "basecore/cMapObj.h"

#include <QStringView>

#include <memory>
#include <vector>

// Entries in insertion order, indexed by position past a few; a removal
// leaves a gap (null child) that a later insertion may close, so that a
// walk that erases as it goes keeps its place.
class cMapObj::Entries
{
public:
    struct Entry
    {
        QString key;
        cObj* child;
        uint hash;
    };

    static uint hashOf(QStringView key);
    // The position of the live entry under key, or -1.
    int find(QStringView key, uint hash) const;
    int find(QStringView key) const { return find(key, hashOf(key)); }
    void append(const QString& key, uint hash, cObj* child);
    // Leaves a gap at position.
    void removeAt(int position);
    void clear();
    void swap(Entries& other);

    unsigned int size() const { return m_live; }
    bool empty() const { return m_live == 0; }
    // Positions run from first() to end(), next() skipping the gaps.
    int first() const { return next(0); }
    int end() const { return static_cast<int>(m_entries.size()); }
    int next(int position) const;
    const Entry& at(int position) const { return m_entries[static_cast<std::size_t>(position)]; }
    // Changes with every edit: a caller tells whether its signals' receivers edited.
    unsigned int revision() const { return m_revision; }

private:
    void compact();
    void rebuildIndex(std::size_t slotCount);
    void indexPosition(int position);

    std::vector<Entry> m_entries;
    std::unique_ptr<int[]> m_slots;
    std::size_t m_slotMask = 0; // slots - 1; 0 while there is no index
    unsigned int m_live = 0;
    unsigned int m_revision = 0;
};
