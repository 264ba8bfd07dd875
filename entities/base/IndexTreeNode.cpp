#include "base/IndexTreeNode.h"

#include <algorithm>

CIndexTreeNode::~CIndexTreeNode()
{
    for (CIndexTreeNode* child : m_children)
        delete child;
}

int CIndexTreeNode::InsertChild(uint32_t value)
{
    auto* node = new CIndexTreeNode(value);
    const int at = AttachChild(node);
    if (at < 0)
        delete node;
    return at;
}

int CIndexTreeNode::AttachChild(CIndexTreeNode* node)
{
    if (!node)
        return -1;
    // Before the first child whose value is greater; refused when the one before holds it.
    const auto pos = std::upper_bound(m_children.begin(), m_children.end(), node->m_nValue,
                                      [](uint32_t v, const CIndexTreeNode* c) { return v < c->m_nValue; });
    if (pos != m_children.begin() && (*(pos - 1))->m_nValue == node->m_nValue)
        return -1;
    const int at = static_cast<int>(pos - m_children.begin());
    m_children.insert(pos, node);
    node->m_pParent = this;
    return at;
}

CIndexTreeNode* CIndexTreeNode::GetChild(int i) const
{
    return i >= 0 && i < GetChildCount() ? m_children[static_cast<size_t>(i)] : nullptr;
}

uint32_t* CIndexTreeNode::GetChildValuePtr(int i)
{
    CIndexTreeNode* child = GetChild(i);
    return child ? &child->m_nValue : nullptr;
}

int CIndexTreeNode::GetGrandchildCount(int i) const
{
    const CIndexTreeNode* child = GetChild(i);
    return child ? child->GetChildCount() : 0;
}

void CIndexTreeNode::RemoveChildren(int i, int n)
{
    if (i < 0 || n <= 0 || i > GetChildCount() - n)
        return;
    const auto first = m_children.begin() + i;
    for (auto it = first; it != first + n; ++it)
        delete *it;
    m_children.erase(first, first + n);
}

int CIndexTreeNode::FindChild(uint32_t value) const
{
    const auto pos = std::lower_bound(m_children.begin(), m_children.end(), value,
                                      [](const CIndexTreeNode* c, uint32_t v) { return c->m_nValue < v; });
    if (pos == m_children.end() || (*pos)->m_nValue != value)
        return -1;
    return static_cast<int>(pos - m_children.begin());
}
