/*
 * Looks up and enters '/'-separated names in a tree of nested maps, one key per level. Looking up
 * changes nothing, while entering a name overwrites whatever clashes with it.
 */
#include "trace/cTracerNameTree.h"

#include <QStringList>

cTracerNameTree::ENodeKind cTracerNameTree::kind(const QString& path) const
{
    const Node* node = &m_root;
    const QStringList keys = path.split(QLatin1Char('/'));
    for (const QString& key : keys) {
        auto it = node->children.constFind(key);
        if (it == node->children.constEnd())
            return NodeAbsent;
        node = it->get();
    }
    return node->leaf ? NodeLeaf : NodeBranch;
}

void cTracerNameTree::insertLeaf(const QString& path)
{
    Node* node = &m_root;
    const QStringList keys = path.split(QLatin1Char('/'));
    for (const QString& key : keys) {
        std::shared_ptr<Node>& child = node->children[key];
        if (!child)
            child = std::make_shared<Node>();
        node = child.get();
        node->leaf = false;
    }
    // A branch entered as a leaf loses everything below it, so no leaf has children.
    node->children.clear();
    node->leaf = true;
}
