// CIndexTreeNode: a node of an index tree (see IndexTree.h): an unsigned value and the node's
// children, kept in ascending order of value (unsigned comparison) with no two alike. A node owns
// its children and deletes them, with their subtrees, when it is deleted.
#pragma once

#include <cstdint>
#include <vector>

class CIndexTreeNode {
public:
    // No parent, no children.
    explicit CIndexTreeNode(uint32_t value = 0) : m_nValue(value) {}
    CIndexTreeNode(const CIndexTreeNode&) = delete;
    CIndexTreeNode& operator=(const CIndexTreeNode&) = delete;
    // Deletes every child, and so the whole subtree.
    ~CIndexTreeNode();

    // Makes a child with the value and inserts it in order; answers its index, or -1 (nothing
    // made) when a child has that value already.
    int InsertChild(uint32_t value);
    // The same with an existing node, which this node then owns; -1 when refused (the caller
    // keeps the node, whose parent is left as it was).
    int AttachChild(CIndexTreeNode* node);

    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    // Child i; null when i is not below the count.
    CIndexTreeNode* GetChild(int i) const;
    uint32_t* GetValuePtr() { return &m_nValue; }
    // Child i's value; null when i is not below the count.
    uint32_t* GetChildValuePtr(int i);
    CIndexTreeNode** GetParentPtr() { return &m_pParent; }
    // The number of children of child i; 0 when i is not below the count.
    int GetGrandchildCount(int i) const;
    // Deletes children i … i + n - 1 with their subtrees and closes the gap; nothing for a range
    // that does not lie within the children.
    void RemoveChildren(int i, int n);
    // The index of the child with the value; -1 when none has it.
    int FindChild(uint32_t value) const;

private:
    uint32_t m_nValue = 0;
    std::vector<CIndexTreeNode*> m_children;
    CIndexTreeNode* m_pParent = nullptr;
};
