// CIndexTree: a tree of unsigned values with a cursor, the current node. Every node keeps its
// children sorted by value without duplicates (CIndexTreeNode), so a path from the root is a
// sequence of distinct choices at each level. The closed outline finder records in it which
// pieces meet at which graph node and prunes it level by level.
//
// The tree holds the current node only; the root (value 0) is reached by the parent links and
// owns the whole tree.
#pragma once

#include "base/IndexTreeNode.h"

#include <cstdint>

class CIndexTree {
public:
    // A root with value 0, current.
    CIndexTree();
    CIndexTree(const CIndexTree&) = delete;
    CIndexTree& operator=(const CIndexTree&) = delete;
    // Deletes the root, and so the whole tree.
    ~CIndexTree();

    // Makes a node with the value under the current node and makes it current. When a child of
    // the current node holds the value already, no node is added: that child becomes current
    // and is answered.
    CIndexTreeNode* AddChild(uint32_t value);
    // Child i becomes current and is answered; null (the current node stays) when i is not a
    // child's index.
    CIndexTreeNode* MoveToChild(int i);
    // The current node's children; 0 when there is no current node.
    int GetChildCount() const;
    // Child i of the current node; null when i is not a child's index.
    CIndexTreeNode* GetChild(int i) const;
    uint32_t* GetChildValuePtr(int i) const;
    // Makes the root current and answers it.
    CIndexTreeNode* MoveToRoot();
    // Parent steps from the current node to the root (0 at the root).
    int GetDepth() const;
    // Deletes child i of the current node with its subtree; nothing when i is not a child's index.
    void RemoveChild(int i);
    // Removes, from every node at depth depth - 1, each child whose value is value, with its
    // subtree (depth -1: the current node's depth; depth 1: the root's children). The root is
    // current afterwards. Nothing is removed for a depth below 1.
    void RemoveLeafValue(uint32_t value, int depth);
    CIndexTreeNode* GetCurrent() const { return m_pCurrent; }

private:
    CIndexTreeNode* m_pCurrent = nullptr;
};
