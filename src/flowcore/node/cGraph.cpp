/*
 * Keeps the children of a graph in two structures that must agree: an ordered list and an index by
 * name that allows several nodes per name. Paths with slashes are followed step by step through
 * nested graphs, and a taken name is answered with a free "#n" suffix. The search for it starts at
 * a remembered number, which is lowered again when a name is given up. Inserting a child also
 * hands the project at the root to the stations below it.
 */
#include "flowcore/cGraph.h"

#include "flowcore/cProject.h"
#include "flowcore/cStation.h"

#include <QHash>

#include <algorithm>

cGraph::cGraph(cGraph* i_parent, const QString& i_name)
    : cDfpNode(i_parent, i_name)
{
}

QString cGraph::checkName(const QString& i_name) const
{
    return checkName(i_name, nullptr);
}

namespace {

// The n of a name "<base>#<n>", or 0 when the name has no such suffix.
int nameSuffix(const QString& i_name, QString* o_base)
{
    // Example: "box#12" gives 12 and the base "box"; "a#2#3" gives 3 and the base "a#2"; "box",
    // "box#x" and "box#0" give 0 and leave the base untouched.
    const int hash = i_name.lastIndexOf(QLatin1Char('#'));
    if (hash < 0)
        return 0;
    bool ok = false;
    const int n = i_name.midRef(hash + 1).toInt(&ok);
    if (!ok || n < 1)
        return 0;
    if (o_base)
        *o_base = i_name.left(hash);
    return n;
}

} // namespace

QString cGraph::checkName(const QString& i_name, const cDfpNode* i_node) const
{
    auto taken = [this, i_node](const QString& name) {
        const cDfpNode* found = findNode(name);
        return found && found != i_node;
    };
    if (!taken(i_name))
        return i_name;

    // A name without '/' names a child directly: the suffixes below the
    // remembered one are taken, so the thousandth "box" does not try the
    // 999 before it. A name with '/' is a path and is tried from 1.
    const bool direct = !i_name.contains(QLatin1Char('/'));
    int from = 1;
    if (direct) {
        from = std::max(1, m_firstFreeSuffix.value(i_name, 1));
        // The node's own name may be one of the taken ones below.
        QString base;
        // Example: a node "box#2" asks for "box" while 3 is remembered. Starting at 3 would give
        // it a new number, so it keeps "box#2".
        const int own = i_node ? nameSuffix(i_node->getName(), &base) : 0;
        if (own > 0 && own < from && base == i_name && findNode(i_node->getName()) == i_node)
            return i_node->getName();
    }
    // Example: with "box", "box#1" and "box#2" taken and nothing remembered, 1 and 2 fail and
    // "box#3" is returned. The remembered number is 3, not 4, because the name is only proposed
    // and may never be used.
    for (int n = from;; ++n) {
        const QString candidate = QStringLiteral("%1#%2").arg(i_name).arg(n);
        if (!taken(candidate)) {
            if (direct)
                m_firstFreeSuffix.insert(i_name, n);
            return candidate;
        }
    }
}

void cGraph::listChild(cDfpNode* i_node)
{
    m_childByName.insert(i_node->getName(), i_node);
}

// Removes the pair of name and node, so a sibling of the same name stays listed.
void cGraph::unlistChild(cDfpNode* i_node)
{
    if (m_childByName.remove(i_node->getName(), i_node) > 0)
        nameLeft(i_node->getName());
}

void cGraph::childRenamed(cDfpNode* i_node, const QString& i_old)
{
    // A node between two graphs (a move) is listed in neither.
    if (m_childByName.remove(i_old, i_node) == 0)
        return;
    nameLeft(i_old);
    m_childByName.insert(i_node->getName(), i_node);
}

void cGraph::nameLeft(const QString& i_name)
{
    QString base;
    const int n = nameSuffix(i_name, &base);
    if (n == 0)
        return;
    auto it = m_firstFreeSuffix.find(base);
    // Example: when "box#2" goes while 5 is remembered, the next search starts at 2. The number is
    // never raised here, as that could skip a free one.
    if (it != m_firstFreeSuffix.end() && it.value() > n)
        it.value() = n;
}

// Overwrites the flag of each child, so a mix of enabled and disabled children is not restored by
// switching the graph off and on.
void cGraph::setEnabled(bool i_on)
{
    for (cDfpNode* child : qAsConst(m_children))
        child->setEnabled(i_on);
    cDfpNode::setEnabled(i_on);
}

cDfpNode* cGraph::findNode(const QString& i_path) const
{
    const int slash = i_path.indexOf(QLatin1Char('/'));
    const QString head = slash < 0 ? i_path : i_path.left(slash);
    const QString rest = slash < 0 ? QString() : i_path.mid(slash + 1);
    const int count = int(m_childByName.count(head));
    if (count == 0)
        return nullptr;
    if (count == 1) {
        cDfpNode* child = m_childByName.value(head);
        if (rest.isEmpty())
            return child;
        return child->isGraph() ? static_cast<const cGraph*>(child)->findNode(rest) : nullptr;
    }
    // Children sharing a name: the first in list order wins.
    for (cDfpNode* child : m_children) {
        if (child->getName() != head)
            continue;
        if (rest.isEmpty())
            return child;
        // A graph of the right name that lacks the rest of the path does not end the search; a
        // later sibling with the same name may have it.
        if (child->isGraph()) {
            if (cDfpNode* found = static_cast<const cGraph*>(child)->findNode(rest))
                return found;
        }
    }
    return nullptr;
}

QList<cDfpNode*> cGraph::getChildren(bool i_recursive) const
{
    if (!i_recursive)
        return m_children;
    // Depth first: a graph comes directly before its own descendants.
    QList<cDfpNode*> all;
    for (cDfpNode* child : m_children) {
        all.append(child);
        if (child->isGraph())
            all.append(static_cast<const cGraph*>(child)->getChildren(true));
    }
    return all;
}

QString cGraph::getTooltip() const
{
    return QStringLiteral("<font color=blue><b>") + m_fileName;
}

// Unlike getProject, this gives null for a graph outside a project and does not fall back to the
// one being built.
cProject* cGraph::rootProject() const
{
    const cDfpNode* node = this;
    while (node->getGraph())
        node = node->getGraph();
    return node->isProject() ? static_cast<cProject*>(const_cast<cDfpNode*>(node)) : nullptr;
}

void cGraph::adoptProject(cDfpNode* i_node, cProject* i_project)
{
    if (i_node->isStation()) {
        static_cast<cStation*>(i_node)->setOwningProject(i_project);
    } else if (i_node->isGraph() && !i_node->isProject()) {
        for (cDfpNode* child : static_cast<cGraph*>(i_node)->m_children)
            adoptProject(child, i_project);
    }
}

void cGraph::insertChild(cDfpNode* i_node, int i_position)
{
    adoptProject(i_node, rootProject());
    // A negative position or one past the end appends.
    if (i_position < 0 || i_position >= m_children.size())
        m_children.append(i_node);
    else
        m_children.insert(i_position, i_node);
    listChild(i_node);
}
