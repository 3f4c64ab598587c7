#include "flowcore/cGraph.h"

#include "flowcore/cProject.h"
#include "flowcore/cStation.h"

#include <QHash>

cGraph::cGraph(cGraph* i_parent, const QString& i_name)
    : cDfpNode(i_parent, i_name)
{
}

QString cGraph::checkName(const QString& i_name) const
{
    return checkName(i_name, nullptr);
}

QString cGraph::checkName(const QString& i_name, const cDfpNode* i_node) const
{
    auto taken = [this, i_node](const QString& name) {
        const cDfpNode* found = findNode(name);
        return found && found != i_node;
    };
    if (!taken(i_name))
        return i_name;

    // A name without '/' names a child directly: the first child of each
    // name, collected once, answers what findNode would for every candidate,
    // so that the tenth "box" does not walk the children ten times.
    const bool direct = !i_name.contains(QLatin1Char('/'));
    QHash<QString, const cDfpNode*> firstByName;
    if (direct) {
        firstByName.reserve(m_children.size());
        for (const cDfpNode* child : m_children)
            if (!firstByName.contains(child->getName()))
                firstByName.insert(child->getName(), child);
    }
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1#%2").arg(i_name).arg(n);
        if (direct) {
            const cDfpNode* found = firstByName.value(candidate, nullptr);
            if (!found || found == i_node)
                return candidate;
        } else if (!taken(candidate)) {
            return candidate;
        }
    }
}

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
    for (cDfpNode* child : m_children) {
        if (child->getName() != head)
            continue;
        if (rest.isEmpty())
            return child;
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
    if (i_position < 0 || i_position >= m_children.size())
        m_children.append(i_node);
    else
        m_children.insert(i_position, i_node);
}
