// CMarkRegionOperations: what the entity store asks of a mark region (type bit DOT_MARKREGION)
// to keep it tied to the lines it follows: its link id, its follow and refit flags, a copy of it,
// and the search for its outline among a set of lines. The mark region supplies them by installing
// one implementation for the process; until one is installed a store treats mark regions as plain
// entities (no link id, not following any line).
#pragma once

#include <cstdint>

class CDrawComposite;
class CDrawObj;

class CMarkRegionOperations {
public:
    virtual ~CMarkRegionOperations();

    // The installed implementation, or null. Install(nullptr) removes it; the caller keeps
    // ownership and keeps it alive while installed.
    static CMarkRegionOperations* Installed();
    static void Install(CMarkRegionOperations* ops);

    // The id that the lines of the region's outline carry in their link-id lists.
    virtual uint32_t GetLinkId(const CDrawObj* region) = 0;
    virtual void SetLinkId(CDrawObj* region, uint32_t id) = 0;
    // Whether the region is rebuilt from the lines that carry its id after edits.
    virtual bool FollowsLines(const CDrawObj* region) = 0;
    virtual void SetFollowsLines(CDrawObj* region, bool follows) = 0;
    // Set by the document when a line the region follows is replaced (run-time only).
    virtual bool NeedsRefit(const CDrawObj* region) = 0;
    virtual void SetNeedsRefit(CDrawObj* region, bool refit) = 0;
    // A new copy made by the region's copy constructor (its refit flag 0); the caller owns it.
    virtual CDrawObj* Copy(const CDrawObj* region) = 0;
    // Searches the region's closed outline again among the lines and keeps it; false when there
    // is none.
    virtual bool RefindBoundary(CDrawObj* region, CDrawComposite* lines) = 0;
};
