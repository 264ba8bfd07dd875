#include "lines/ClipboardBlock.h"

#include "File.h"
#include "factory/EntityFactory.h"
#include "lines/DrawBlock.h"

#include <cmath>

std::vector<uint8_t> WriteClipboardBlock(CDrawObj* const* objs, int n, FloatPoint centre)
{
    // A new block with empty strings and base point (0, 0) that only refers to the entities.
    CDrawBlock block;
    block.m_bOwnsChildren = 0;
    for (int i = 0; i < n; ++i)
        if (objs[i])
            block.AddChild(objs[i]);
    CMemFile file;
    block.Save(&file, false);
    file.WriteF32(centre.x);
    file.WriteF32(centre.y);
    return file.Detach();
}

std::unique_ptr<CDrawBlock> ReadClipboardBlock(const void* data, size_t size, FloatPoint* centre)
{
    if (!data && size > 0)
        return nullptr;
    CMemFile file(data, size);
    std::unique_ptr<CDrawBlock> block;
    FloatPoint at;
    try {
        // The block counts as one level of nesting, as it would inside a file.
        CFile::NestingGuard guard(&file);
        block = file.Guarded([&] { return std::make_unique<CDrawBlock>(&file); });
        at.x = file.ReadF32();
        at.y = file.ReadF32();
    } catch (const CFileException&) {
        return nullptr;
    }
    // The record must be a block's, and the centre a point: the pasted entities are moved by it.
    if (!TypeWordNamesClass(block->m_dwType, DOT_BLOCK) || !std::isfinite(at.x) || !std::isfinite(at.y))
        return nullptr;
    *centre = at;
    return block;
}
