// CPieceOperations: what the entity store asks of a pattern piece (type word exactly DOT_PIECE)
// beyond the CDrawObj interface: its parts, its own collectors and the passes that run on it when
// it comes into a document. The pattern piece supplies them by installing one implementation for
// the process; until one is installed a store treats pieces as plain entities (no parts, nothing
// collected, no passes).
#pragma once

#include <cstdint>

class CDrawBlock;
class CDrawComposite;
class CDrawObj;
class CDrawPoint;

class CPieceOperations {
public:
    virtual ~CPieceOperations();

    // The installed implementation, or null. Install(nullptr) removes it; the caller keeps
    // ownership and keeps it alive while installed.
    static CPieceOperations* Installed();
    static void Install(CPieceOperations* ops);

    // ---- Parts (null for a part the piece does not have) ----

    // The piece's reference point: when it is selected the document's hit test answers the
    // whole piece.
    virtual CDrawPoint* GetReferencePointEntity(CDrawObj* piece) = 0;
    virtual CDrawComposite* GetOutline(CDrawObj* piece) = 0;
    virtual CDrawBlock* GetInnerBlock(CDrawObj* piece) = 0;
    virtual CDrawComposite* GetSeamAllowance(CDrawObj* piece) = 0;

    // ---- Collectors (each answers the number of entities added) ----

    // With m = typeMask & ~excludeMask: when m has the piece bit, the piece itself when it is
    // selected; otherwise its selected, unpicked members of the inner block, the outline and the
    // seam allowance whose type words share a bit with m. The block is made non-owning.
    virtual int CollectSelectedMembers(CDrawObj* piece, CDrawBlock* block, uint32_t typeMask,
                                       uint32_t excludeMask) = 0;
    // The selected, unpicked members of the inner block, the outline and the seam allowance whose
    // type words match (typeMask | DOT_LINEBASE) & ~excludeMask. out is made non-owning.
    virtual int CollectSelectedElements(CDrawObj* piece, CDrawComposite* out, uint32_t typeMask,
                                        uint32_t excludeMask) = 0;

    // ---- Passes ----

    // Rebuilds the piece's mark regions that follow its linked lines.
    virtual void RebuildMarkRegions(CDrawObj* piece) = 0;
    // Writes running indexes into every part of the piece.
    virtual void NumberParts(CDrawObj* piece) = 0;
    // The post-edit passes: seam allowance, seam corners and marks.
    virtual void RebuildSeamAllowance(CDrawObj* piece) = 0;
    virtual void RebuildSeamCorners(CDrawObj* piece, int mode) = 0;
    virtual void RefitMarks(CDrawObj* piece, int mode) = 0;
};
