#include "base/IndexTree.h"

#include <vector>

CIndexTree::CIndexTree() : m_pCurrent(new CIndexTreeNode(0)) {}

CIndexTree::~CIndexTree()
{
    delete MoveToRoot();
}

CIndexTreeNode* CIndexTree::AddChild(uint32_t value)
{
    if (!m_pCurrent)
        return nullptr;
    const int at = m_pCurrent->InsertChild(value);
    m_pCurrent = m_pCurrent->GetChild(at >= 0 ? at : m_pCurrent->FindChild(value));
    return m_pCurrent;
}

CIndexTreeNode* CIndexTree::MoveToChild(int i)
{
    CIndexTreeNode* child = GetChild(i);
    if (child)
        m_pCurrent = child;
    return child;
}

int CIndexTree::GetChildCount() const
{
    return m_pCurrent ? m_pCurrent->GetChildCount() : 0;
}

CIndexTreeNode* CIndexTree::GetChild(int i) const
{
    return m_pCurrent ? m_pCurrent->GetChild(i) : nullptr;
}

uint32_t* CIndexTree::GetChildValuePtr(int i) const
{
    return m_pCurrent ? m_pCurrent->GetChildValuePtr(i) : nullptr;
}

CIndexTreeNode* CIndexTree::MoveToRoot()
{
    if (!m_pCurrent)
        return nullptr;
    while (*m_pCurrent->GetParentPtr())
        m_pCurrent = *m_pCurrent->GetParentPtr();
    return m_pCurrent;
}

int CIndexTree::GetDepth() const
{
    int depth = 0;
    for (CIndexTreeNode* n = m_pCurrent; n && *n->GetParentPtr(); n = *n->GetParentPtr())
        ++depth;
    return depth;
}

void CIndexTree::RemoveChild(int i)
{
    if (m_pCurrent)
        m_pCurrent->RemoveChildren(i, 1);
}

void CIndexTree::RemoveLeafValue(uint32_t value, int depth)
{
    if (depth == -1)
        depth = GetDepth();
    CIndexTreeNode* root = MoveToRoot();
    if (!root || depth < 1)
        return;
    // Depth first, children in index order, down to the nodes at depth - 1; at each of them the
    // child holding the value goes (children are unique by value, so there is at most one).
    std::vector<CIndexTreeNode*> stack{root};
    std::vector<int> depths{0};
    while (!stack.empty()) {
        CIndexTreeNode* node = stack.back();
        const int d = depths.back();
        stack.pop_back();
        depths.pop_back();
        if (d == depth - 1) {
            const int at = node->FindChild(value);
            if (at >= 0)
                node->RemoveChildren(at, 1);
            continue;
        }
        for (int i = node->GetChildCount() - 1; i >= 0; --i) {
            stack.push_back(node->GetChild(i));
            depths.push_back(d + 1);
        }
    }
}
