#pragma once
// The name tree of the tracer clash check: '/'-separated paths address nested
// branches, and every entered channel name is a leaf. A path is a leaf, a
// branch or absent.

#include <QMap>
#include <QString>

#include <memory>

class cTracerNameTree
{
public:
    enum ENodeKind
    {
        NodeAbsent,
        NodeBranch,
        NodeLeaf
    };

    ENodeKind kind(const QString& path) const;
    // Enters path as a leaf, making branches along it; a leaf in the way
    // becomes a branch, as assigning a path below it in a map would do.
    void insertLeaf(const QString& path);

private:
    struct Node
    {
        bool leaf = false;
        QMap<QString, std::shared_ptr<Node>> children;
    };
    Node m_root;
};
