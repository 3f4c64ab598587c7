/*
 * Hides nodes through the graph's own flag and records in m_hidden just those it hid itself, so a
 * node already hidden elsewhere is neither recorded nor shown again by unhide.
 */
#include "layout/cLayoutHider.h"

#include <algorithm>

void cLayoutHider::hide(int node)
{
    if (!m_graph.containsNode(node) || m_graph.isHidden(node))
        return;
    m_graph.setHidden(node, true);
    m_hidden.push_back(node);
}

void cLayoutHider::unhide(int node)
{
    auto it = std::find(m_hidden.begin(), m_hidden.end(), node);
    if (it == m_hidden.end())
        return;
    m_hidden.erase(it);
    m_graph.setHidden(node, false);
}

void cLayoutHider::unhideAll()
{
    // Walks a copy, since unhide erases from m_hidden and would invalidate the loop's iterators.
    const std::vector<int> list = m_hidden;
    for (int n : list)
        unhide(n);
}

bool cLayoutHider::isHidden(int node) const
{
    return m_graph.isHidden(node);
}

std::vector<int> cLayoutHider::hiddenNodes() const
{
    std::vector<int> result;
    for (int n : m_hidden)
        if (m_graph.containsNode(n) && m_graph.isHidden(n))
            result.push_back(n);
    return result;
}
