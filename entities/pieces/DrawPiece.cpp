#include "pieces/DrawPiece.h"

#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "base/RelationInfo.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawRect.h"
#include "marks/DrawButtons.h"
#include "marks/DrawDimension.h"
#include "marks/DrawGrainLine.h"
#include "pieces/DrawPleat.h"
#include "pieces/PieceOperations.h"
#include "pieces/PieceReferenceCodes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <utility>

namespace {

// What the document's store asks of a pattern piece, answered by CDrawPiece. Installed for the
// process when this file is linked in, unless another implementation was installed first.
class CDrawPieceOperations : public CPieceOperations {
public:
    static CDrawPiece* Piece(CDrawObj* obj) { return dynamic_cast<CDrawPiece*>(obj); }

    CDrawPoint* GetReferencePointEntity(CDrawObj* piece) override
    {
        CDrawPiece* p = Piece(piece);
        return p ? p->GetReferencePointEntity() : nullptr;
    }
    CDrawComposite* GetOutline(CDrawObj* piece) override
    {
        CDrawPiece* p = Piece(piece);
        return p ? p->m_pOutline : nullptr;
    }
    CDrawBlock* GetInnerBlock(CDrawObj* piece) override
    {
        CDrawPiece* p = Piece(piece);
        return p ? p->m_pInner : nullptr;
    }
    CDrawComposite* GetSeamAllowance(CDrawObj* piece) override
    {
        CDrawPiece* p = Piece(piece);
        return p ? p->m_pSeamOutline : nullptr;
    }
    int CollectSelectedMembers(CDrawObj* piece, CDrawBlock* block, uint32_t typeMask, uint32_t excludeMask) override
    {
        CDrawPiece* p = Piece(piece);
        if (!p) {
            block->m_bOwnsChildren = 0;
            return 0;
        }
        return p->CollectSelected(block, typeMask, excludeMask);
    }
    int CollectSelectedElements(CDrawObj* piece, CDrawComposite* out, uint32_t typeMask, uint32_t excludeMask) override
    {
        CDrawPiece* p = Piece(piece);
        if (!p) {
            out->SetOwnsChildren(false);
            return 0;
        }
        return p->CollectSelectedLines(out, typeMask, excludeMask);
    }
    void RebuildMarkRegions(CDrawObj* piece) override
    {
        if (CDrawPiece* p = Piece(piece))
            p->RebuildMarkRegions();
    }
    void NumberParts(CDrawObj* piece) override
    {
        if (CDrawPiece* p = Piece(piece))
            p->NumberParts();
    }
    void RebuildSeamAllowance(CDrawObj* piece) override
    {
        if (CDrawPiece* p = Piece(piece))
            p->RebuildSeamAllowance();
    }
    // A non-zero mode leaves out the guide ticks.
    void RebuildSeamCorners(CDrawObj* piece, int mode) override
    {
        if (CDrawPiece* p = Piece(piece))
            p->RebuildSeamCorners(mode != 0);
    }
    void RefitMarks(CDrawObj* piece, int mode) override
    {
        if (CDrawPiece* p = Piece(piece))
            p->RefitMarks(mode != 0);
    }
};

CDrawPieceOperations g_pieceOperations;

struct InstallPieceOperations {
    InstallPieceOperations()
    {
        if (!CPieceOperations::Installed())
            CPieceOperations::Install(&g_pieceOperations);
    }
} g_installPieceOperations;

// Pairs every child of a copied container with the child of its source at the same slot, down
// through nested composites, when the two hold as many slots.
void MapChildren(const CDrawObj* src, CDrawObj* copy, std::unordered_map<const CDrawObj*, CDrawObj*>& map)
{
    const auto* s = dynamic_cast<const CDrawComposite*>(src);
    auto* c = dynamic_cast<CDrawComposite*>(copy);
    if (!s || !c || s->GetChildCount() != c->GetChildCount())
        return;
    for (int i = 0; i < s->GetChildCount(); ++i) {
        if (!s->GetChild(i) || !c->GetChild(i))
            continue;
        map[s->GetChild(i)] = c->GetChild(i);
        MapChildren(s->GetChild(i), c->GetChild(i), map);
    }
}

// A copy of a block (its own fields and a clone of every child), each child paired with its
// source in map; null without src, and when src has no child unless keepEmpty is set.
CDrawBlock* CopyMembers(const CDrawBlock* src, std::unordered_map<const CDrawObj*, CDrawObj*>& map,
                        bool keepEmpty = false)
{
    if (!src || (!keepEmpty && CountChildRecords(src->m_children) == 0))
        return nullptr;
    auto block = std::make_unique<CDrawBlock>(*src);
    // A child that could not be copied is left out: then positions no longer pair up.
    if (block->m_children.size() == src->m_children.size())
        for (size_t i = 0; i < src->m_children.size(); ++i)
            if (src->m_children[i] && block->m_children[i]) {
                map[src->m_children[i]] = block->m_children[i];
                MapChildren(src->m_children[i], block->m_children[i], map);
            }
    return block.release();
}

bool SameEntity(const CDrawObj* a, const CDrawObj* b)
{
    if (!a || !b)
        return a == b;
    return a->IsSameAs(b);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

CDrawPiece::CDrawPiece()
{
    m_dwType = DOT_PIECE;
    SetPointCount(1, -1);
    m_points[0] = {0.0f, 0.0f};
}

CDrawPiece::CDrawPiece(const CDrawFill& outline) : CDrawPiece()
{
    if (outline.m_dwState & DOS_VALID) {
        m_pOutline = new CDrawFill(outline);
        for (int i = 0; i < m_pOutline->GetChildCount(); ++i) {
            if (CDrawObj* e = m_pOutline->GetChild(i)) {
                e->m_nIndex = i;
                e->m_dwType |= DOT_PIECE;
            }
        }
        m_dwState |= DOS_VALID;
    }
    // Without an outline there is no centre to move to.
    CenterReferencePoint();
}

CDrawPiece::CDrawPiece(const CDrawPiece& src) : CDrawObj(src), m_dwFlags(src.m_dwFlags)
{
    src.NumberParts();
    // Source member -> its copy, for the relation rows.
    std::unordered_map<const CDrawObj*, CDrawObj*> map;
    try {
        if (src.m_pGrainLine)
            m_pGrainLine = new CDrawGrainLine(*src.m_pGrainLine);
        m_pMarks = CopyMembers(src.m_pMarks, map);
        if (src.m_pOutline) {
            m_pOutline = new CDrawFill(*src.m_pOutline);
            MapChildren(src.m_pOutline, m_pOutline, map);
        }
        // The whole reference point, as read or set (not only its position), so that the copy is
        // the same piece.
        m_ptReference = src.m_ptReference;
        if (src.m_pSeamOutline && CountChildRecords(src.m_pSeamOutline->GetChildren()) > 0) {
            m_pSeamOutline = new CDrawComposite(*src.m_pSeamOutline);
            MapChildren(src.m_pSeamOutline, m_pSeamOutline, map);
        }
        // An inner block is copied even when empty (as an edge dart can leave it), so that the
        // copy writes the record its source writes.
        m_pInner = CopyMembers(src.m_pInner, map, true);
        // Feature records; a member of an outline chain stays the copy's own outline member.
        if (src.m_pFeatures && CountChildRecords(src.m_pFeatures->m_children) > 0) {
            m_pFeatures = new CDrawBlock;
            for (CDrawObj* child : src.m_pFeatures->m_children) {
                if (!child)
                    continue;
                if (src.OutlineHolds(child)) {
                    const auto it = map.find(child);
                    if (it != map.end())
                        m_pFeatures->AddChild(it->second);
                    continue;
                }
                std::unique_ptr<CDrawObj> copy(CloneObject(child));
                if (!copy)
                    continue;
                map[child] = copy.get();
                MapChildren(child, copy.get(), map);
                m_pFeatures->AddChild(copy.release());
            }
        }
        NumberParts();

        if (src.m_pRelations && src.m_pRelations->GetCount() > 0) {
            m_pRelations = new CEntityRelationTable;
            for (int i = 0; i < src.m_pRelations->GetCount(); ++i) {
                CDrawObj* a = nullptr;
                CDrawObj* b = nullptr;
                int type = 0;
                CRelationInfo* extra = nullptr;
                src.m_pRelations->GetAt(i, &a, &b, &type, &extra);
                auto mapped = [&](CDrawObj* e, CDrawObj** out) {
                    if (!e) {
                        *out = nullptr;
                        return true;
                    }
                    const auto it = map.find(e);
                    if (it == map.end())
                        return false;
                    *out = it->second;
                    return true;
                };
                CDrawObj* a2 = nullptr;
                CDrawObj* b2 = nullptr;
                // A row naming an entity that is no member of the source has nothing to name in
                // the copy.
                if (!mapped(a, &a2) || !mapped(b, &b2))
                    continue;
                m_pRelations->Add(a2, b2, type, extra ? std::make_unique<CRelationInfo>(*extra) : nullptr);
            }
        }
    } catch (...) {
        DeleteParts();
        throw;
    }
    RefitMarks(false);
    m_strName = src.m_strName;
    m_strMaterial = src.m_strMaterial;
    m_strSize = src.m_strSize;
    m_bBlocksGrouped = src.m_bBlocksGrouped;
    if (m_bBlocksGrouped == 0) {
        m_looseTags = src.m_looseTags;
        m_blockRecords.resize(src.m_blockRecords.size());
        for (size_t i = 0; i < src.m_blockRecords.size(); ++i) {
            m_blockRecords[i].m_block = src.m_blockRecords[i].m_block;
            m_blockRecords[i].m_arrMemberTags = src.m_blockRecords[i].m_arrMemberTags;
        }
    }
}

CDrawPiece& CDrawPiece::operator=(const CDrawPiece& src)
{
    const ShapeEditScope edited{*this};
    // The parts are deleted before the copies are made: a piece assigned to itself would be
    // lost.
    if (&src == this)
        return *this;
    // Made whole first, so that a copy that fails leaves this piece as it was. Its relation rows
    // name its own members (a row naming an entity that is no member of src is left out, with
    // its record); the table keeps no row of an entity with itself and each pair once.
    CDrawPiece copy(src);
    if (copy.m_pInner && CountChildRecords(copy.m_pInner->m_children) == 0) {
        delete copy.m_pInner;
        copy.m_pInner = nullptr;
    }
    m_dwFlags = src.m_dwFlags;
    std::swap(m_pOutline, copy.m_pOutline);
    std::swap(m_pInner, copy.m_pInner);
    std::swap(m_pFeatures, copy.m_pFeatures);
    std::swap(m_pRelations, copy.m_pRelations);
    std::swap(m_pSeamOutline, copy.m_pSeamOutline);
    std::swap(m_pGrainLine, copy.m_pGrainLine);
    std::swap(m_pMarks, copy.m_pMarks);
    const CDrawPoint ref = src.GetReferencePoint();
    m_ptReference.SetPoint(0, ref.GetPointX(0), ref.GetPointY(0));
    NumberParts();
    // The marks are linked to this piece again (the copy linked them to itself).
    RefitMarks(false);
    return *this; // the copy takes this piece's former parts with it
}

CDrawPiece::~CDrawPiece()
{
    DeleteParts();
}

void CDrawPiece::DeleteFeatures()
{
    if (!m_pFeatures)
        return;
    for (CDrawObj*& child : m_pFeatures->m_children)
        if (child && OutlineHolds(child))
            child = nullptr; // the outline's, deleted with it
    delete m_pFeatures;
    m_pFeatures = nullptr;
}

void CDrawPiece::DeleteParts()
{
    // The feature block first: it may refer to members of the outline.
    DeleteFeatures();
    delete m_pOutline;
    m_pOutline = nullptr;
    delete m_pSeamOutline;
    m_pSeamOutline = nullptr;
    delete m_pInner;
    m_pInner = nullptr;
    delete m_pRelations;
    m_pRelations = nullptr;
    delete m_pGrainLine;
    m_pGrainLine = nullptr;
    delete m_pMarks;
    m_pMarks = nullptr;
    m_blockRecords.clear();
    m_looseTags.clear();
}

bool CDrawPiece::OutlineHolds(const CDrawObj* e) const
{
    if (!e || !m_pOutline)
        return false;
    if (m_pOutline->FindChild(e) >= 0)
        return true;
    int c = -1, k = -1;
    return FindInOutline(e, &c, &k);
}

bool CDrawPiece::TurnsWhenMirrored(const CDrawObj* e) const
{
    if (!e || !IsInnerEntity(e) || !dynamic_cast<const CDrawLineBase*>(e))
        return false;
    for (int code : {PRT_NOTCH, PRT_WAVE_PLEAT, PRT_TOPSTITCH})
        if (FindRelation(e, code) >= 0)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Transforms

template <typename Fn> void CDrawPiece::ForEachPart(Fn fn)
{
    fn(static_cast<CDrawObj*>(&m_ptReference));
    if (m_pOutline)
        fn(static_cast<CDrawObj*>(m_pOutline));
    if (m_pSeamOutline)
        fn(static_cast<CDrawObj*>(m_pSeamOutline));
    if (m_pInner)
        fn(static_cast<CDrawObj*>(m_pInner));
    if (m_pFeatures) {
        // Member by member: an outline chain's member held here moves with the outline only.
        for (CDrawObj* child : m_pFeatures->m_children)
            if (child && !OutlineHolds(child))
                fn(child);
    }
    if (m_pGrainLine)
        fn(static_cast<CDrawObj*>(m_pGrainLine));
    if (m_pMarks)
        fn(static_cast<CDrawObj*>(m_pMarks));
}

void CDrawPiece::RotateAboutPointObj(const CDrawObj* pt, float angle)
{
    ForEachPart([&](CDrawObj* part) { part->RotateAboutPointObj(pt, angle); });
}

void CDrawPiece::Rotate(float cx, float cy, float angle)
{
    ForEachPart([&](CDrawObj* part) { part->Rotate(cx, cy, angle); });
}

void CDrawPiece::MirrorAboutPointObj(const CDrawObj* pt)
{
    ForEachPart([&](CDrawObj* part) { part->MirrorAboutPointObj(pt); });
}

void CDrawPiece::MirrorAboutPoint(float cx, float cy)
{
    ForEachPart([&](CDrawObj* part) { part->MirrorAboutPoint(cx, cy); });
}

void CDrawPiece::OffsetByPointObj(const CDrawObj* pt)
{
    ForEachPart([&](CDrawObj* part) { part->OffsetByPointObj(pt); });
}

void CDrawPiece::Offset(float dx, float dy)
{
    ForEachPart([&](CDrawObj* part) { part->Offset(dx, dy); });
}

void CDrawPiece::Scale(float cx, float cy, float sx, float sy)
{
    ForEachPart([&](CDrawObj* part) { part->Scale(cx, cy, sx, sy); });
}

bool CDrawPiece::MirrorAboutLineObj(const CDrawObj* line)
{
    if (!line || !(line->m_dwState & DOS_VALID) || line->GetPointCount() < 2)
        return false;
    MirrorParts([line](CDrawObj* e) { e->MirrorAboutLineObj(line); }, false);
    return true;
}

bool CDrawPiece::MirrorAboutLine(float x1, float y1, float x2, float y2)
{
    if (std::hypot(x2 - x1, y2 - y1) < 1.0f)
        return false;
    MirrorParts([=](CDrawObj* e) { e->MirrorAboutLine(x1, y1, x2, y2); }, true);
    return true;
}

template <typename Mirror> void CDrawPiece::MirrorParts(Mirror mirror, bool flipAlways)
{
    // A notch drawn at its line, a wave pleat and a topstitch stand on a fixed side of their
    // line's direction, so an inner line carrying one is turned round like the outline: mirrored
    // and turned, it keeps the mark on the side of its mirror image. Its marks are then taken as
    // those of an outline element. The axis of an unfolded piece is turned round as well, to keep
    // its sense.
    std::vector<CDrawObj*> turned;
    auto isTurned = [&turned](const CDrawObj* e) {
        return e && std::find(turned.begin(), turned.end(), e) != turned.end();
    };
    if (m_pInner)
        for (CDrawObj* e : m_pInner->m_children)
            if (TurnsWhenMirrored(e) && !isTurned(e))
                turned.push_back(e);
    if (m_dwFlags & 0x1)
        if (CDrawObj* axis = GetSymmetryAxis(); axis && !isTurned(axis))
            turned.push_back(axis);

    mirror(&m_ptReference);
    if (m_pOutline) {
        mirror(m_pOutline);
        m_pOutline->ReversePoints(); // the outline keeps its sense of rotation
    }
    if (m_pSeamOutline) {
        mirror(m_pSeamOutline);
        m_pSeamOutline->ReversePoints();
    }
    if (m_pInner)
        mirror(m_pInner);
    if (m_pFeatures) {
        for (CDrawObj* child : m_pFeatures->m_children)
            if (child && !OutlineHolds(child))
                mirror(child);
        // An open pleat's lines run the other way round now.
        for (CDrawObj* child : m_pFeatures->m_children) {
            auto* pleat = dynamic_cast<CDrawPleat*>(child);
            if (!pleat || !(pleat->m_dwType & DOT_PLEAT) || pleat->m_bClosed != 0)
                continue;
            if (auto* lines = dynamic_cast<CDrawComposite*>(GetPleatPartner10(pleat)))
                lines->ReverseChildOrder();
        }
    }
    if (m_pGrainLine)
        mirror(m_pGrainLine);
    if (m_pMarks)
        mirror(m_pMarks);
    for (CDrawObj* e : turned)
        e->ReversePoints();

    const int n = m_pOutline ? m_pOutline->GetChildCount() : 0;
    if (m_pOutline)
        m_pOutline->NumberChildren();
    auto previous = [&](const CDrawObj* e) -> CDrawObj* {
        const int i = m_pOutline ? m_pOutline->FindChild(e) : -1;
        return i < 0 ? nullptr : m_pOutline->GetChild((n + i - 1) % n);
    };

    for (int i = 0; m_pRelations && i < m_pRelations->GetCount(); ++i) {
        CDrawObj* a = nullptr;
        CDrawObj* b = nullptr;
        int type = 0;
        CRelationInfo* extra = nullptr;
        m_pRelations->GetAt(i, &a, &b, &type, &extra);
        if (type == PRT_SEAM_LINE) {
            if (!extra)
                continue;
            std::swap(extra->m_values[1], extra->m_values[2]); // start and end width
            if (extra->m_values[0] & 0x2) {
                CDrawObj* element = IsOutlineElement(a) ? a : b;
                if (auto* line = dynamic_cast<CDrawLineBase*>(element))
                    extra->SetFloat(3, line->GetLength(nullptr, true) - extra->GetFloat(3));
            }
            // An angle step's joint leans at its angle to the x axis from the half that keeps its
            // width: the element now runs the other way, so the flag turns and the angle is the
            // mirror image of the old one.
            if ((static_cast<uint32_t>(extra->m_values[0]) & SLK_STEP) &&
                (static_cast<uint32_t>(extra->m_values[0]) & SLK_STEP_ANGLE)) {
                const float radians = extra->GetFloat(4) * 3.1415927f / 180.0f;
                CDrawLine direction(0.0f, 0.0f, std::cos(radians), std::sin(radians));
                mirror(&direction);
                float angle = std::atan2(direction.GetPointY(1) - direction.GetPointY(0),
                                         direction.GetPointX(1) - direction.GetPointX(0)) *
                              180.0f / 3.1415927f;
                if (angle < 0.0f)
                    angle += 360.0f;
                if (std::isfinite(angle))
                    extra->SetFloat(4, angle);
                extra->m_values[5] = extra->m_values[5] == 0 ? 1 : 0;
            }
        } else if (type == PRT_SEAM_CORNER) {
            CDrawObj* e = a ? a : b;
            CDrawObj* prev = previous(e);
            if (!prev)
                continue;
            if (extra && (flipAlways || extra->m_values[0] != 0))
                extra->m_values[1] = extra->m_values[1] == 0 ? 1 : 0; // the side
            // The null end stays end A, as the table keeps it.
            m_pRelations->SetAt(i, nullptr, prev, type, std::unique_ptr<CRelationInfo>(extra));
        } else if (type >= PRT_DIMENSION && type <= PRT_DIMENSION + 3) {
            // The dimension's stretch is kept as lengths from its element's start, and an outline
            // element or a turned inner line now runs the other way: the lengths are taken from
            // its other end. The other inner lines are mirrored only and keep their sense.
            auto* dim = dynamic_cast<CDrawDimension*>(a);
            CDrawObj* element = b;
            if (!dim) {
                dim = dynamic_cast<CDrawDimension*>(b);
                element = a;
            }
            if (dim && (OutlineHolds(element) || isTurned(element)))
                dim->ReverseStretch(element);
        } else if (type == PRT_BUTTONS) {
            // A button row measures from the other end once mirrored, as suits an element that
            // now runs the other way; on an inner line that keeps its sense it measures from the
            // same end again.
            auto* row = dynamic_cast<CDrawButtons*>(a);
            CDrawObj* element = b;
            if (!row) {
                row = dynamic_cast<CDrawButtons*>(b);
                element = a;
            }
            if (row && IsInnerEntity(element) && !isTurned(element))
                row->ReversePoints();
        } else if (type == PRT_BEVEL_CORNER || type == PRT_ROUND_CORNER) {
            const bool aIsMark = a && (a->m_nRole == PER_ROUND_CORNER || a->m_nRole == PER_BEVEL_CORNER);
            CDrawObj* mark = aIsMark ? a : b;
            CDrawObj* element = aIsMark ? b : a;
            CDrawObj* prev = previous(element);
            if (!prev || !mark)
                continue;
            mark->ReversePoints();
            m_pRelations->SetAt(i, prev, mark, type, std::unique_ptr<CRelationInfo>(extra));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Comparison, hit test, bounds

bool CDrawPiece::IsSameAs(const CDrawObj* other) const
{
    const auto* p = dynamic_cast<const CDrawPiece*>(other);
    if (!p || p == this)
        return p == this;
    if (!CDrawObj::IsSameAs(other) || m_strName != p->m_strName || m_strMaterial != p->m_strMaterial ||
        m_strSize != p->m_strSize || m_dwFlags != p->m_dwFlags || !m_ptReference.IsSameAs(&p->m_ptReference))
        return false;
    // An empty seam outline, inner block or marks block is the same as none (a copy leaves them
    // out).
    auto emptyGroup = [](const CDrawComposite* g) { return !g || CountChildRecords(g->GetChildren()) == 0; };
    auto emptyBlock = [](const CDrawBlock* b) { return !b || CountChildRecords(b->m_children) == 0; };
    auto samePart = [](const CDrawObj* a, const CDrawObj* b, bool aEmpty, bool bEmpty) {
        return aEmpty || bEmpty ? aEmpty == bEmpty : SameEntity(a, b);
    };
    if (!SameEntity(m_pOutline, p->m_pOutline) ||
        !samePart(m_pSeamOutline, p->m_pSeamOutline, emptyGroup(m_pSeamOutline), emptyGroup(p->m_pSeamOutline)) ||
        !samePart(m_pInner, p->m_pInner, emptyBlock(m_pInner), emptyBlock(p->m_pInner)) ||
        !samePart(m_pMarks, p->m_pMarks, emptyBlock(m_pMarks), emptyBlock(p->m_pMarks)) ||
        !SameEntity(m_pGrainLine, p->m_pGrainLine))
        return false;
    if (GetEntityCount(PART_FEATURES) != p->GetEntityCount(PART_FEATURES))
        return false;
    for (int i = 0; i < GetEntityCount(PART_FEATURES); ++i)
        if (!SameEntity(GetFeatureRecord(i), p->GetFeatureRecord(i)))
            return false;
    const int rows = GetEntityCount(PART_RELATIONS);
    if (rows != p->GetEntityCount(PART_RELATIONS))
        return false;
    NumberParts();
    p->NumberParts();
    const PieceReferenceCodes codes(*this), otherCodes(*p);
    for (int i = 0; i < rows; ++i) {
        CDrawObj *a = nullptr, *b = nullptr, *pa = nullptr, *pb = nullptr;
        int type = 0, ptype = 0;
        CRelationInfo *extra = nullptr, *pextra = nullptr;
        m_pRelations->GetAt(i, &a, &b, &type, &extra);
        p->m_pRelations->GetAt(i, &pa, &pb, &ptype, &pextra);
        if (type != ptype || (extra == nullptr) != (pextra == nullptr))
            return false;
        if (extra && (extra->m_nTag != pextra->m_nTag || extra->m_values != pextra->m_values))
            return false;
        int32_t r[4], q[4];
        codes.Encode(a, &r[0], &r[1]);
        codes.Encode(b, &r[2], &r[3]);
        otherCodes.Encode(pa, &q[0], &q[1]);
        otherCodes.Encode(pb, &q[2], &q[3]);
        // The ends of a row carry no order.
        const bool same = (r[0] == q[0] && r[1] == q[1] && r[2] == q[2] && r[3] == q[3]) ||
                          (r[0] == q[2] && r[1] == q[3] && r[2] == q[0] && r[3] == q[1]);
        if (!same)
            return false;
    }
    return true;
}

bool CDrawPiece::StretchAlongLine(const CDrawObj*, float, float, float)
{
    return true;
}

bool CDrawPiece::IsPieceEntity(int, int, int, int) const
{
    return true;
}

CDrawObj* CDrawPiece::HitTestPointObj(const CDrawObj* pt, float tol, int typeMask)
{
    if (!pt || pt->GetPointCount() < 1)
        return nullptr;
    float x = pt->GetPointX(0);
    float y = pt->GetPointY(0);
    return HitTest(&x, &y, tol, static_cast<uint32_t>(typeMask));
}

CDrawObj* CDrawPiece::HitTest(float* x, float* y, float tol, uint32_t typeMask)
{
    // Each member is asked with its own copy of the point; the one hit hands its point back.
    auto hits = [&](CDrawObj* e) {
        float hx = *x, hy = *y;
        if (!e || !e->HitTest(&hx, &hy, tol, 0xFFFFFFFFu))
            return false;
        *x = hx;
        *y = hy;
        return true;
    };
    if (hits(&m_ptReference))
        return this;
    const uint32_t m = typeMask & 0x7FFFFFFFu;
    auto members = [&](const ChildList& children) -> CDrawObj* {
        for (CDrawObj* e : children) {
            if (!e)
                continue;
            if (m == 0 && hits(e))
                return this;
            if ((e->m_dwType & m) && hits(e))
                return e;
        }
        return nullptr;
    };
    if (m_pOutline)
        if (CDrawObj* hit = members(m_pOutline->GetChildren()))
            return hit;
    if (m_pInner)
        if (CDrawObj* hit = members(m_pInner->m_children))
            return hit;
    if (m_pFeatures) {
        for (CDrawObj* record : m_pFeatures->m_children) {
            if (!record)
                continue;
            if ((record->m_dwType & DOT_DART) && (m & DOT_DART)) {
                CDrawObj* legs = GetDartSidePartner(record);
                if (legs && (legs->m_dwType & DOT_LINEBASE) && hits(legs))
                    return record;
            } else if ((record->m_dwType & DOT_PLEAT) && (m & DOT_PLEAT)) {
                if (hits(GetPleatPartner13(record)))
                    return record;
            }
        }
    }
    return nullptr;
}

CDrawRect CDrawPiece::GetBounds() const
{
    if (!m_pOutline)
        return CDrawObj::GetBounds();
    if (m_pSeamOutline && m_pSeamOutline->GetChildCount() == m_pOutline->GetChildCount())
        return m_pSeamOutline->GetBounds();
    return m_pOutline->GetBounds();
}

bool CDrawPiece::GetIntersections(const CDrawObj* e, CPointList* out, int mode) const
{
    return m_pOutline && out && m_pOutline->GetIntersections(e, out, mode);
}

bool CDrawPiece::SetGrainLine(CDrawGrainLine* grainLine)
{
    if (grainLine == m_pGrainLine)
        return true;
    delete m_pGrainLine;
    m_pGrainLine = grainLine;
    if (grainLine && grainLine->GetPointCount() >= 2)
        SetReferencePoint((grainLine->GetPointX(0) + grainLine->GetPointX(1)) * 0.5f,
                          (grainLine->GetPointY(0) + grainLine->GetPointY(1)) * 0.5f);
    return true;
}
