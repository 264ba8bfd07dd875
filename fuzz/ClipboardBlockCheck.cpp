#include "CheckSupport.h"
#include "ReaderChecks.h"

#include "File.h"
#include "lines/ClipboardBlock.h"
#include "lines/DrawBlock.h"
#include "store/PatternData.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

std::vector<uint8_t> Rewritten(CDrawBlock& block, FloatPoint centre)
{
    std::vector<CDrawObj*> objs(block.m_children.begin(), block.m_children.end());
    return WriteClipboardBlock(objs.data(), static_cast<int>(objs.size()), centre);
}

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

std::string CheckClipboardBlock(const uint8_t* data, size_t size)
{
    FloatPoint centre{-7.0f, -7.0f};
    std::unique_ptr<CDrawBlock> block;
    std::string fault =
        check::Escaped("the clipboard block reader", [&] { block = ReadClipboardBlock(data, size, &centre); });
    if (!fault.empty())
        return fault;
    if (!block)
        return SameBits(centre.x, -7.0f) && SameBits(centre.y, -7.0f) ? std::string()
                                                                      : "a refused block changed the centre";
    for (const CDrawObj* child : block->m_children)
        if (!child)
            return "an accepted block holds an empty child";

    // What was read writes and reads back the same.
    std::vector<uint8_t> written;
    fault = check::Escaped("writing a block read", [&] { written = Rewritten(*block, centre); });
    if (!fault.empty())
        return fault;
    FloatPoint again{0.0f, 0.0f};
    std::unique_ptr<CDrawBlock> reread;
    fault = check::Escaped("the clipboard block reader",
                           [&] { reread = ReadClipboardBlock(written.data(), written.size(), &again); });
    if (!fault.empty())
        return "reading a written block: " + fault;
    if (!reread)
        return "a written block is refused when read again";
    if (reread->GetChildCount() != block->GetChildCount() || !SameBits(again.x, centre.x) ||
        !SameBits(again.y, centre.y))
        return "a written block reads back with other children or another centre";
    if (Rewritten(*reread, again) != written)
        return "a written block reads back to different bytes";

    // As paste does: moved, into a store as one step, out again by undo, back by redo.
    return check::Escaped("pasting a block", [&] {
        block->Offset(100.0f, -50.0f);
        std::vector<CDrawObj*> objs(block->m_children.begin(), block->m_children.end());
        block->m_bOwnsChildren = 0;
        CPatternData store;
        store.AddObjects(objs.data(), static_cast<int>(objs.size()));
        int present = 0;
        for (int i = 0; i < store.GetObjectCount(); ++i)
            present += store.GetObjectAt(i) != nullptr;
        if (present != static_cast<int>(objs.size()))
            throw std::logic_error("the store did not take every pasted entity");
        if (!store.Undo())
            throw std::logic_error("a paste cannot be undone");
        for (int i = 0; i < store.GetObjectCount(); ++i)
            if (store.GetObjectAt(i))
                throw std::logic_error("undoing a paste leaves an entity");
        if (!store.Redo())
            throw std::logic_error("an undone paste cannot be redone");
    });
}
