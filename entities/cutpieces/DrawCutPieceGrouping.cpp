// CDrawCutPiece: ungrouping the blocks among the inner entities while the grading program works
// on them one by one, and grouping them again.
#include "cutpieces/DrawCutPiece.h"

#include "lines/ChildList.h"
#include "lines/DrawBlock.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The inner block's entities in order, a block's members in place of the block; blocks holds
// the blocks met.
std::vector<CDrawObj*> FlatInnerList(const CDrawBlock& inner, std::vector<CDrawBlock*>* blocks)
{
    std::vector<CDrawObj*> flat;
    flat.reserve(inner.m_children.size());
    for (CDrawObj* child : inner.m_children) {
        if (!child)
            continue;
        auto* block = (child->m_dwType & DOT_BLOCK) ? dynamic_cast<CDrawBlock*>(child) : nullptr;
        if (!block) {
            flat.push_back(child);
            continue;
        }
        blocks->push_back(block);
        for (CDrawObj* member : block->m_children)
            if (member)
                flat.push_back(member);
    }
    return flat;
}

// Deletes the blocks that the flat list has taken the members of, not their members.
void DropEmptiedBlocks(const std::vector<CDrawBlock*>& blocks)
{
    for (CDrawBlock* block : blocks) {
        block->m_bOwnsChildren = 0;
        block->m_children.clear();
        delete block;
    }
}

} // namespace

void CDrawCutPiece::SetInnerGrouping(int mode)
{
    const uint8_t grouped = mode != 0 ? 1 : 0;
    if (!m_pInner || m_bBlocksGrouped == grouped)
        return;
    m_bBlocksGrouped = grouped;
    std::vector<CDrawBlock*> blocks;
    if (!grouped) {
        // Each member of a block, and each other entity, is tagged with its place in the order.
        int32_t tag = 0;
        for (CDrawObj* child : m_pInner->m_children) {
            if (!child)
                continue;
            auto* block = (child->m_dwType & DOT_BLOCK) ? dynamic_cast<CDrawBlock*>(child) : nullptr;
            if (!block) {
                child->m_nTag = tag++;
                continue;
            }
            for (CDrawObj* member : block->m_children)
                if (member)
                    member->m_nTag = tag++;
        }
        m_blockRecords.clear();
        m_looseTags.clear();
        for (CDrawObj* child : m_pInner->m_children) {
            if (!child)
                continue;
            auto* block = (child->m_dwType & DOT_BLOCK) ? dynamic_cast<CDrawBlock*>(child) : nullptr;
            if (!block) {
                m_looseTags.push_back(child->m_nTag);
                continue;
            }
            // The block's own fields, without its members.
            ChildList members;
            members.swap(block->m_children);
            PieceBlockRecord record{CDrawBlock(*block), {}};
            members.swap(block->m_children);
            for (const CDrawObj* member : block->m_children)
                if (member)
                    record.m_arrMemberTags.push_back(member->m_nTag);
            m_blockRecords.push_back(std::move(record));
        }
        std::vector<CDrawObj*> flat = FlatInnerList(*m_pInner, &blocks);
        m_pInner->m_bOwnsChildren = 0;
        m_pInner->m_children.clear();
        for (CDrawObj* e : flat)
            m_pInner->AddChild(e);
        m_pInner->m_bOwnsChildren = 1;
        DropEmptiedBlocks(blocks);
        return;
    }

    std::vector<CDrawObj*> flat = FlatInnerList(*m_pInner, &blocks);
    m_pInner->m_bOwnsChildren = 0;
    m_pInner->m_children.clear();
    DropEmptiedBlocks(blocks);
    // Tag -> the places in the flat list that carry it, taken in order.
    std::unordered_map<int32_t, std::vector<size_t>> byTag;
    byTag.reserve(flat.size());
    for (size_t i = flat.size(); i-- > 0;)
        byTag[flat[i]->m_nTag].push_back(i);
    std::vector<bool> placed(flat.size(), false);
    auto take = [&](int32_t tag) -> CDrawObj* {
        const auto it = byTag.find(tag);
        if (it == byTag.end() || it->second.empty())
            return nullptr;
        const size_t i = it->second.back();
        it->second.pop_back();
        placed[i] = true;
        return flat[i];
    };
    for (const PieceBlockRecord& record : m_blockRecords) {
        auto block = std::make_unique<CDrawBlock>(record.m_block);
        for (int32_t tag : record.m_arrMemberTags)
            if (CDrawObj* member = take(tag))
                block->AddChild(member);
        // The block goes back with the role it had.
        const int role = block->m_nRole;
        AddInnerEntity(block.release(), role);
    }
    for (int32_t tag : m_looseTags)
        if (CDrawObj* e = take(tag))
            m_pInner->AddChild(e);
    // What joined while the blocks were apart stays, after the others.
    for (size_t i = 0; i < flat.size(); ++i)
        if (!placed[i])
            m_pInner->AddChild(flat[i]);
    m_pInner->m_bOwnsChildren = 1;
}
