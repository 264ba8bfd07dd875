#pragma once

#include "lines/DrawBlock.h"

#include <vector>

// Helpers that more than one source of the pattern view uses.

// The children of a block, in order (empty slots included).
inline std::vector<CDrawObj*> BlockChildren(const CDrawBlock* block)
{
    std::vector<CDrawObj*> out;
    if (block)
        for (int i = 0; i < block->GetChildCount(); ++i)
            out.push_back(block->GetChild(i));
    return out;
}
