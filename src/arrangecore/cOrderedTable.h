#pragma once
// A key table that remembers insertion order: the layout engine walks its
// tables in the order the entries were made, never in hash order, so that
// a layout is the same in every process. A key that is removed and entered
// again goes to the end.

#include <QHash>

#include <utility>
#include <vector>

template <typename Key, typename Value>
class cOrderedTable
{
public:
    using Entry = std::pair<Key, Value>;

    bool contains(const Key& i_key) const { return m_index.contains(i_key); }
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }

    Value* find(const Key& i_key)
    {
        const auto it = m_index.constFind(i_key);
        return it == m_index.constEnd() ? nullptr : &m_entries[size_t(*it)].second;
    }
    const Value* find(const Key& i_key) const
    {
        const auto it = m_index.constFind(i_key);
        return it == m_index.constEnd() ? nullptr : &m_entries[size_t(*it)].second;
    }
    Value value(const Key& i_key, const Value& i_default = Value()) const
    {
        const Value* v = find(i_key);
        return v ? *v : i_default;
    }

    // Overwrites in place, or appends a new entry.
    Value& insert(const Key& i_key, const Value& i_value)
    {
        if (Value* v = find(i_key)) {
            *v = i_value;
            return *v;
        }
        m_index.insert(i_key, int(m_entries.size()));
        m_entries.emplace_back(i_key, i_value);
        return m_entries.back().second;
    }

    bool remove(const Key& i_key)
    {
        const auto it = m_index.find(i_key);
        if (it == m_index.end())
            return false;
        const int at = *it;
        m_index.erase(it);
        m_entries.erase(m_entries.begin() + at);
        for (size_t i = size_t(at); i < m_entries.size(); ++i)
            m_index[m_entries[i].first] = int(i);
        return true;
    }

    // Gives an entry a new key in the same place; false when the old key is
    // unknown or the new one in use.
    bool rename(const Key& i_old, const Key& i_new)
    {
        if (!contains(i_old) || contains(i_new))
            return false;
        const int at = m_index.take(i_old);
        m_entries[size_t(at)].first = i_new;
        m_index.insert(i_new, at);
        return true;
    }

    void clear()
    {
        m_entries.clear();
        m_index.clear();
    }

    // The keys in table order, as a copy: callers may change the table
    // while they walk it.
    std::vector<Key> keys() const
    {
        std::vector<Key> k;
        k.reserve(m_entries.size());
        for (const Entry& e : m_entries)
            k.push_back(e.first);
        return k;
    }

    typename std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return m_entries.end(); }
    typename std::vector<Entry>::iterator begin() { return m_entries.begin(); }
    typename std::vector<Entry>::iterator end() { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;
    QHash<Key, int> m_index; // lookup only, never walked
};
