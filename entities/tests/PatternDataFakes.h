// Stand-ins for the pattern piece, the mark region and the cut-piece bar, with which the entity
// store's tests drive the store's calls into them, and a counter of live entities that shows
// who deleted what.
#pragma once

#include "RecordTestSupport.h"
#include "base/DrawObj.h"
#include "cutpieces/CutPieceNotifier.h"
#include "fills/MarkRegionOperations.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawPoint.h"
#include "pieces/PieceOperations.h"
#include "store/PatternData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fakes {

// A point entity that counts its live instances, so a test can tell that an entity was deleted
// exactly when (and by whom) it should be.
// Tests of the store: every entity that a test makes is freed by the end of it.
class LeakCheckedTest : public ::testing::Test {
protected:
    void SetUp() override { m_nLiveBefore = CCountedPoint::Live(); }
    void TearDown() override { EXPECT_EQ(CCountedPoint::Live(), m_nLiveBefore) << "an entity leaked"; }

    int Live() const { return CCountedPoint::Live() - m_nLiveBefore; }

    int m_nLiveBefore = 0;
};

// A pattern piece: reference point, outline, inner block and seam allowance, owned by the piece.
// Its hit test answers the piece when the reference point is hit, else the first outline or inner
// member that is hit and whose type word shares a bit with the mask.
class CFakePiece : public CDrawObj {
public:
    explicit CFakePiece(std::string name) : m_strName(std::move(name)), m_ref(0, 0)
    {
        m_dwType = DOT_PIECE;
    }
    CFakePiece(const CFakePiece&) = delete;

    CDrawObj* HitTest(float* x, float* y, float tol, uint32_t typeMask) override
    {
        m_masks.push_back(typeMask);
        if (m_ref.HitTest(x, y, tol, typeMask))
            return this;
        for (CDrawObj* member : Members())
            if (member && (member->m_dwType & typeMask) && member->HitTest(x, y, tol, typeMask))
                return member;
        return nullptr;
    }

    std::vector<CDrawObj*> Members() const
    {
        std::vector<CDrawObj*> out;
        for (int i = 0; i < m_outline.GetChildCount(); ++i)
            out.push_back(m_outline.GetChild(i));
        for (int i = 0; i < m_inner.GetChildCount(); ++i)
            out.push_back(m_inner.GetChild(i));
        for (int i = 0; i < m_seam.GetChildCount(); ++i)
            out.push_back(m_seam.GetChild(i));
        return out;
    }

    std::string m_strName;
    CDrawPoint m_ref;
    CDrawComposite m_outline;
    CDrawBlock m_inner;
    CDrawComposite m_seam;
    std::vector<uint32_t> m_masks; // the masks its hit test was asked with
    std::vector<std::string> m_passes;
};

class CFakePieceOperations : public CPieceOperations {
public:
    static CFakePiece* Piece(CDrawObj* obj) { return dynamic_cast<CFakePiece*>(obj); }

    CDrawPoint* GetReferencePointEntity(CDrawObj* piece) override { return &Piece(piece)->m_ref; }
    CDrawComposite* GetOutline(CDrawObj* piece) override { return &Piece(piece)->m_outline; }
    CDrawBlock* GetInnerBlock(CDrawObj* piece) override { return &Piece(piece)->m_inner; }
    CDrawComposite* GetSeamAllowance(CDrawObj* piece) override { return &Piece(piece)->m_seam; }

    int CollectSelectedMembers(CDrawObj* piece, CDrawBlock* block, uint32_t typeMask, uint32_t excludeMask) override
    {
        const uint32_t m = typeMask & ~excludeMask;
        int n = 0;
        if (m & DOT_PIECE) {
            if (piece->m_dwState & DOS_SELECTED) {
                block->AddChild(piece);
                n = 1;
            }
        } else {
            for (CDrawObj* member : Piece(piece)->Members())
                if ((member->m_dwType & m) && (member->m_dwState & DOS_SELECTED) && !(member->m_dwState & DOS_PICKED)) {
                    block->AddChild(member);
                    ++n;
                }
        }
        block->m_bOwnsChildren = 0;
        return n;
    }
    int CollectSelectedElements(CDrawObj* piece, CDrawComposite* out, uint32_t typeMask, uint32_t excludeMask) override
    {
        int n = 0;
        for (CDrawObj* member : Piece(piece)->Members())
            if ((member->m_dwType & (typeMask | DOT_LINEBASE) & ~excludeMask) && (member->m_dwState & DOS_SELECTED) &&
                !(member->m_dwState & DOS_PICKED)) {
                out->AddChild(member);
                ++n;
            }
        out->SetOwnsChildren(false);
        return n;
    }
    void RebuildMarkRegions(CDrawObj* piece) override { Piece(piece)->m_passes.push_back("marks"); }
    void NumberParts(CDrawObj* piece) override { Piece(piece)->m_passes.push_back("number"); }
    void RebuildSeamAllowance(CDrawObj* piece) override { Piece(piece)->m_passes.push_back("seam"); }
    void RebuildSeamCorners(CDrawObj* piece, int mode) override
    {
        Piece(piece)->m_passes.push_back("corners " + std::to_string(mode));
    }
    void RefitMarks(CDrawObj* piece, int mode) override
    {
        Piece(piece)->m_passes.push_back("refit " + std::to_string(mode));
    }
};

// A mark region: a link id, the follow and refit flags, and the lines it found its outline on.
class CFakeRegion : public CDrawObj {
public:
    CFakeRegion(uint32_t linkId, bool follows) : m_nLinkId(linkId), m_bFollowsLines(follows)
    {
        m_dwType = DOT_MARKREGION;
    }
    // A copy's refit flag is clear.
    CFakeRegion(const CFakeRegion& src)
        : CDrawObj(src), m_nLinkId(src.m_nLinkId), m_bFollowsLines(src.m_bFollowsLines), m_nBoundaryLines(-1)
    {
    }

    uint32_t m_nLinkId;
    bool m_bFollowsLines;
    bool m_bNeedsRefit = false;
    int m_nBoundaryLines = -1; // the number of lines RefindBoundary was given; -1 never asked
};

class CFakeRegionOperations : public CMarkRegionOperations {
public:
    static CFakeRegion* Region(CDrawObj* obj) { return dynamic_cast<CFakeRegion*>(obj); }
    static const CFakeRegion* Region(const CDrawObj* obj) { return dynamic_cast<const CFakeRegion*>(obj); }

    uint32_t GetLinkId(const CDrawObj* region) override { return Region(region)->m_nLinkId; }
    void SetLinkId(CDrawObj* region, uint32_t id) override { Region(region)->m_nLinkId = id; }
    bool FollowsLines(const CDrawObj* region) override { return Region(region)->m_bFollowsLines; }
    void SetFollowsLines(CDrawObj* region, bool follows) override { Region(region)->m_bFollowsLines = follows; }
    bool NeedsRefit(const CDrawObj* region) override { return Region(region)->m_bNeedsRefit; }
    void SetNeedsRefit(CDrawObj* region, bool refit) override { Region(region)->m_bNeedsRefit = refit; }
    CDrawObj* Copy(const CDrawObj* region) override { return new CFakeRegion(*Region(region)); }
    bool RefindBoundary(CDrawObj* region, CDrawComposite* lines) override
    {
        Region(region)->m_nBoundaryLines = lines->GetChildCount();
        return lines->GetChildCount() > 0;
    }
};

// The cut-piece bar: the pieces it holds and the calls it got, in order.
class CFakeBar : public CCutPieceNotifier {
public:
    void AnnouncePiece(CDrawObj* piece) override
    {
        m_calls.push_back("+" + CFakePieceOperations::Piece(piece)->m_strName);
        m_pieces.insert(piece);
    }
    void WithdrawPiece(CDrawObj* piece) override
    {
        m_calls.push_back("-" + CFakePieceOperations::Piece(piece)->m_strName);
        m_pieces.erase(piece);
    }

    std::vector<std::string> m_calls;
    std::set<CDrawObj*> m_pieces;
};

// Installs the piece and region stand-ins for the life of a test; the ones installed before
// come back afterwards.
class CInstalledFakes {
public:
    CInstalledFakes()
        : m_pOldPieces(CPieceOperations::Installed()), m_pOldRegions(CMarkRegionOperations::Installed())
    {
        CPieceOperations::Install(&m_pieces);
        CMarkRegionOperations::Install(&m_regions);
    }
    ~CInstalledFakes()
    {
        CPieceOperations::Install(m_pOldPieces);
        CMarkRegionOperations::Install(m_pOldRegions);
    }
    CInstalledFakes(const CInstalledFakes&) = delete;
    CInstalledFakes& operator=(const CInstalledFakes&) = delete;

    CPieceOperations* m_pOldPieces;
    CMarkRegionOperations* m_pOldRegions;
    CFakePieceOperations m_pieces;
    CFakeRegionOperations m_regions;
};

// The store's slots in order, empty ones as null.
inline std::vector<CDrawObj*> Slots(const CPatternData& doc)
{
    std::vector<CDrawObj*> out;
    for (int i = 0; i < doc.GetObjectCount(); ++i)
        out.push_back(doc.GetObjectAt(i));
    return out;
}

} // namespace fakes
