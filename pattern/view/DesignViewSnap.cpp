// The snap engine of the pattern view: CDesignView::SnapPoint, the snap commands 488-499, the
// snap marker and the bounds index that keeps the engine's walk over a large drawing short.
#include "view/DesignView.h"

#include "DC.h"
#include "VirtualKeys.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "arcs/DrawArc.h"
#include "bars/CommandBar.h"
#include "base/PointList.h"
#include "document/CmdUI.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawRect.h"
#include "pieces/DrawPiece.h"
#include "store/PatternData.h"

#include <QLineEdit>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// The curve tool and its steps that the relative mode moves back and forth.
constexpr unsigned kSnapCurveCommand = 32783;

// Where an examined entity comes from: some tolerances differ for block children and piece
// members.
enum class SnapSource { Document, BlockChild, PieceMember };

// What an examination of one entity tells the walk.
enum class SnapVerdict { Next, Found, Stop };

CDrawLineBase* SnapLineOf(CDrawObj* e)
{
    return e && (e->m_dwType & DOT_LINEBASE) ? dynamic_cast<CDrawLineBase*>(e) : nullptr;
}

bool SnapFinitePoint(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

float SnapDistance(float x0, float y0, float x1, float y1)
{
    return std::hypot(x1 - x0, y1 - y0);
}

// The square test of the end and point snaps: strictly within t on both axes.
bool SnapInSquare(float cx, float cy, float px, float py, float t)
{
    return std::fabs(cx - px) < t && std::fabs(cy - py) < t;
}

// The first point of the list within t of (cx, cy) on both axes, bounds included.
bool SnapFirstCrossingNear(const CPointList& list, float cx, float cy, float t, float* x, float* y)
{
    for (int i = 0; i < list.GetSize(); ++i) {
        const FloatPoint& p = list[i];
        if (SnapFinitePoint(p.x, p.y) && std::fabs(cx - p.x) <= t && std::fabs(cy - p.y) <= t) {
            *x = p.x;
            *y = p.y;
            return true;
        }
    }
    return false;
}

struct SnapBox {
    float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
    bool whole = false; // spans the whole plane

    void Add(const CDrawRect& r)
    {
        if (r.GetPointCount() < 2)
            return;
        const float ax = r.GetPointX(0), ay = r.GetPointY(0), bx = r.GetPointX(1), by = r.GetPointY(1);
        if (!SnapFinitePoint(ax, ay) || !SnapFinitePoint(bx, by) || std::min(ax, bx) <= -FLT_MAX ||
            std::max(ax, bx) >= FLT_MAX || std::min(ay, by) <= -FLT_MAX || std::max(ay, by) >= FLT_MAX) {
            whole = true;
            return;
        }
        x0 = std::min(x0, std::min(ax, bx));
        y0 = std::min(y0, std::min(ay, by));
        x1 = std::max(x1, std::max(ax, bx));
        y1 = std::max(y1, std::max(ay, by));
    }
    void AddPoint(float x, float y)
    {
        if (!SnapFinitePoint(x, y))
            return;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    bool Empty() const { return !whole && x0 > x1; }
};

// The box in which an entity can be hit or give a snap point.
SnapBox SnapBoxOf(const CDrawObj* e)
{
    SnapBox box;
    box.Add(e->GetBounds());
    for (int i = 0; i < e->m_points.GetSize(); ++i)
        box.AddPoint(e->m_points[i].x, e->m_points[i].y);
    if (const auto* piece = dynamic_cast<const CDrawPiece*>(e)) {
        if (piece->m_pOutline)
            box.Add(piece->m_pOutline->GetBounds());
        if (piece->m_pInner)
            box.Add(piece->m_pInner->GetBounds());
        box.AddPoint(piece->m_ptReference.GetPointX(0), piece->m_ptReference.GetPointY(0));
    }
    return box;
}

// The hit tests of one snap, kept: the kinds ask the same entities again (the line under the
// cursor for its middle, its perpendicular foot and its tangent point; a piece for its member).
// An answer is kept for the entity, the tolerance and the type mask asked.
class CSnapHitMemo {
public:
    // Forgets every answer; room for about n of them before the table grows.
    void Reset(size_t n)
    {
        size_t size = 64;
        while (size < 4 * n)
            size *= 2;
        if (m_entries.size() < size)
            m_entries.resize(size);
        if (++m_generation == 0) { // after 2^32 snaps: start the generations again
            for (Entry& e : m_entries)
                e.generation = 0;
            m_generation = 1;
        }
        m_used = 0;
    }
    // The entity's HitTest at (x, y), asked once per snap; a pattern piece of the index's slot is
    // asked through the index, which leaves out the members far from the point.
    CDrawObj* HitTest(CDrawObj* e, float x, float y, float tol, uint32_t mask, const CSnapIndex* index = nullptr,
                      int slot = -1)
    {
        auto ask = [&]() -> CDrawObj* {
            if (index && slot >= 0 && e->m_dwType == DOT_PIECE)
                return index->HitPiece(slot, e, x, y, tol, mask);
            float hx = x, hy = y;
            return e->HitTest(&hx, &hy, tol, mask);
        };
        if (4 * (m_used + 1) > m_entries.size())
            return ask(); // full: asked without keeping
        const size_t bits = m_entries.size() - 1;
        size_t i = (reinterpret_cast<uintptr_t>(e) >> 4) * 0x9E3779B97F4A7C15ull >> 20;
        for (;; ++i) {
            Entry& slot = m_entries[i & bits];
            if (slot.generation != m_generation) {
                slot = Entry{e, tol, mask, m_generation, ask()};
                ++m_used;
                return slot.answer;
            }
            if (slot.entity == e && slot.tol == tol && slot.mask == mask)
                return slot.answer;
        }
    }

private:
    struct Entry {
        const CDrawObj* entity = nullptr;
        float tol = 0.0f;
        uint32_t mask = 0;
        uint32_t generation = 0;
        CDrawObj* answer = nullptr;
    };
    std::vector<Entry> m_entries;
    uint32_t m_generation = 0;
    size_t m_used = 0;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// The bounds index

bool CSnapIndex::Matches(const CPatternData* doc) const
{
    // Every change of the document's entities through the store moves its change count; an
    // entity changed in place says so with NoteChange (or the view's InvalidateSnapIndex).
    return doc == m_pDoc && doc->GetChangeCount() == m_nChangeCount &&
           static_cast<size_t>(doc->GetObjectCount()) == m_objects.size();
}

void CSnapIndex::Build(const CPatternData* doc)
{
    m_pDoc = doc;
    m_nChangeCount = doc->GetChangeCount();
    const int n = doc->GetObjectCount();
    m_objects.assign(static_cast<size_t>(n), nullptr);
    m_pieces.assign(static_cast<size_t>(n), {});
    m_boxes.assign(static_cast<size_t>(n), Box{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX});
    m_unbounded.clear();
    m_cells.clear();

    float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
    std::vector<char> whole(static_cast<size_t>(n), 0);
    int bounded = 0;
    for (int i = 0; i < n; ++i) {
        const CDrawObj* obj = doc->GetObjectAt(i);
        m_objects[static_cast<size_t>(i)] = obj;
        if (!obj)
            continue;
        if (obj->m_dwType == DOT_PIECE)
            if (const auto* piece = dynamic_cast<const CDrawPiece*>(obj)) {
                PieceMembers& members = m_pieces[static_cast<size_t>(i)];
                auto add = [&](const std::vector<CDrawObj*>& list) {
                    for (const CDrawObj* e : list) {
                        SnapBox b;
                        if (e)
                            b = SnapBoxOf(e);
                        if (b.whole)
                            members.boxes.push_back(Box{-FLT_MAX, -FLT_MAX, FLT_MAX, FLT_MAX});
                        else
                            members.boxes.push_back(Box{b.x0, b.y0, b.x1, b.y1});
                    }
                };
                if (piece->m_pOutline)
                    add(piece->m_pOutline->GetChildren());
                members.outline = members.boxes.size();
                if (piece->m_pInner)
                    add(piece->m_pInner->m_children);
                members.inner = members.boxes.size() - members.outline;
                members.piece = obj;
            }
        const SnapBox box = SnapBoxOf(obj);
        if (box.whole) {
            whole[static_cast<size_t>(i)] = 1;
            m_boxes[static_cast<size_t>(i)] = Box{-FLT_MAX, -FLT_MAX, FLT_MAX, FLT_MAX};
            continue;
        }
        if (box.Empty())
            continue; // nothing of it can be hit
        m_boxes[static_cast<size_t>(i)] = Box{box.x0, box.y0, box.x1, box.y1};
        x0 = std::min(x0, box.x0);
        y0 = std::min(y0, box.y0);
        x1 = std::max(x1, box.x1);
        y1 = std::max(y1, box.y1);
        ++bounded;
    }

    // About two entities per cell, at most 512 cells a side.
    const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(bounded) / 2.0)), 1, 512);
    m_nx = m_ny = side;
    m_x0 = bounded ? x0 : 0.0f;
    m_y0 = bounded ? y0 : 0.0f;
    m_cellW = bounded ? std::max((x1 - x0) / static_cast<float>(side), 1.0f) : 1.0f;
    m_cellH = bounded ? std::max((y1 - y0) / static_cast<float>(side), 1.0f) : 1.0f;
    if (!std::isfinite(m_cellW) || !std::isfinite(m_cellH)) {
        // A drawing wider than floats can divide: everything is looked at.
        m_nx = m_ny = 1;
        m_cellW = m_cellH = FLT_MAX;
    }
    m_cells.assign(static_cast<size_t>(m_nx) * static_cast<size_t>(m_ny), {});
    // An entity covering more cells than this is checked by its box on every query instead.
    const long long maxCells = 64;
    for (int i = 0; i < n; ++i) {
        if (whole[static_cast<size_t>(i)]) {
            m_unbounded.push_back(i);
            continue;
        }
        const Box& b = m_boxes[static_cast<size_t>(i)];
        if (b.x0 > b.x1)
            continue;
        const int cx0 = CellX(b.x0), cx1 = CellX(b.x1), cy0 = CellY(b.y0), cy1 = CellY(b.y1);
        if (static_cast<long long>(cx1 - cx0 + 1) * (cy1 - cy0 + 1) > maxCells) {
            m_unbounded.push_back(i);
            continue;
        }
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx)
                m_cells[static_cast<size_t>(cy) * static_cast<size_t>(m_nx) + static_cast<size_t>(cx)].push_back(i);
    }
}

int CSnapIndex::CellX(float x) const
{
    const float f = (x - m_x0) / m_cellW;
    if (!(f > 0.0f))
        return 0;
    return f >= static_cast<float>(m_nx - 1) ? m_nx - 1 : static_cast<int>(f);
}

int CSnapIndex::CellY(float y) const
{
    const float f = (y - m_y0) / m_cellH;
    if (!(f > 0.0f))
        return 0;
    return f >= static_cast<float>(m_ny - 1) ? m_ny - 1 : static_cast<int>(f);
}

namespace {
bool g_snapIndexEnabled = true;
} // namespace

void CSnapIndex::SetEnabledForTest(bool on)
{
    g_snapIndexEnabled = on;
}

bool CSnapIndex::Near(int slot, float x, float y, float margin) const
{
    if (slot < 0 || static_cast<size_t>(slot) >= m_boxes.size())
        return false;
    const Box& b = m_boxes[static_cast<size_t>(slot)];
    return x >= b.x0 - margin && x <= b.x1 + margin && y >= b.y0 - margin && y <= b.y1 + margin;
}

CDrawObj* CSnapIndex::HitPiece(int slot, CDrawObj* obj, float x, float y, float tol, uint32_t mask) const
{
    const uint32_t m = mask & 0x7FFFFFFFu;
    const PieceMembers* members =
        slot >= 0 && static_cast<size_t>(slot) < m_pieces.size() ? &m_pieces[static_cast<size_t>(slot)] : nullptr;
    auto* piece = dynamic_cast<CDrawPiece*>(obj);
    const size_t outline = piece && piece->m_pOutline ? piece->m_pOutline->GetChildren().size() : 0;
    const size_t inner = piece && piece->m_pInner ? piece->m_pInner->m_children.size() : 0;
    if (!g_snapIndexEnabled || !piece || !members || members->piece != obj || members->outline != outline ||
        members->inner != inner || m == 0 || (m & (DOT_DART | DOT_PLEAT))) {
        float hx = x, hy = y;
        return obj->HitTest(&hx, &hy, tol, mask);
    }
    // The piece's own order: the reference point (the piece itself), then the outline's members,
    // then the inner ones, each asked with the same tolerance and every type.
    const float margin = 1.25f * tol + 1.0f;
    auto hits = [&](CDrawObj* e) {
        float hx = x, hy = y;
        return e->HitTest(&hx, &hy, tol, 0xFFFFFFFFu) != nullptr;
    };
    if (hits(piece->GetReferencePointEntity()))
        return piece;
    size_t k = 0;
    auto scan = [&](const std::vector<CDrawObj*>& list) -> CDrawObj* {
        for (CDrawObj* e : list) {
            const Box& b = members->boxes[k++];
            if (!e || !(e->m_dwType & m))
                continue;
            if (x < b.x0 - margin || x > b.x1 + margin || y < b.y0 - margin || y > b.y1 + margin)
                continue;
            if (hits(e))
                return e;
        }
        return nullptr;
    };
    if (piece->m_pOutline)
        if (CDrawObj* e = scan(piece->m_pOutline->GetChildren()))
            return e;
    k = members->outline;
    if (piece->m_pInner)
        if (CDrawObj* e = scan(piece->m_pInner->m_children))
            return e;
    return nullptr;
}

bool CSnapIndex::PieceNear(int slot, float x, float y, float tol) const
{
    if (!g_snapIndexEnabled || slot < 0 || static_cast<size_t>(slot) >= m_pieces.size())
        return true;
    const PieceMembers& members = m_pieces[static_cast<size_t>(slot)];
    if (!members.piece || members.piece != m_objects[static_cast<size_t>(slot)])
        return true;
    const auto* piece = static_cast<const CDrawPiece*>(members.piece);
    const float margin = 1.25f * tol + 1.0f;
    const float rx = piece->m_ptReference.GetPointX(0), ry = piece->m_ptReference.GetPointY(0);
    if (std::fabs(x - rx) <= margin && std::fabs(y - ry) <= margin)
        return true;
    for (const Box& b : members.boxes)
        if (x >= b.x0 - margin && x <= b.x1 + margin && y >= b.y0 - margin && y <= b.y1 + margin)
            return true;
    return false;
}

void CSnapIndex::Query(float x, float y, float margin, std::vector<int>& out) const
{
    out.clear();
    if (!g_snapIndexEnabled) {
        for (int i = 0; i < static_cast<int>(m_objects.size()); ++i)
            out.push_back(i);
        return;
    }
    auto near = [&](int i) { return Near(i, x, y, margin); };
    for (int i : m_unbounded)
        if (near(i))
            out.push_back(i);
    if (!m_cells.empty()) {
        const int cx0 = CellX(x - margin), cx1 = CellX(x + margin), cy0 = CellY(y - margin), cy1 = CellY(y + margin);
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx)
                for (int i : m_cells[static_cast<size_t>(cy) * static_cast<size_t>(m_nx) + static_cast<size_t>(cx)])
                    if (near(i))
                        out.push_back(i);
    }
    // Document order, each slot once.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// ---------------------------------------------------------------------------------------------
// The snap engine

void CDesignView::InvalidateSnapIndex()
{
    m_pSnapIndex.reset();
}

uint32_t CDesignView::SnapPoint(float* x, float* y)
{
    if (SnapModes == 0 || !x || !y)
        return 0;
    // Holding Ctrl places a point without snapping.
    if (GetKeyState(VK_CONTROL) & 0x8000)
        return 0;
    const float cx = *x, cy = *y;
    if (!SnapFinitePoint(cx, cy) || !std::isfinite(Scale) || Scale <= 0.0f)
        return 0;
    CPatternData* doc = GetDocument();
    if (!doc)
        return 0;

    const float t = 5.0f / Scale;
    const float wide = 10.0f / Scale;
    const float attachTol = 20.0f / Scale;
    const float blockTol = 5.0f;
    const float lastX = LastPoint.x, lastY = LastPoint.y;

    // The entities that can answer: those whose box comes within the largest tolerance of the
    // cursor (with room to spare), in document order.
    if (!m_pSnapIndex)
        m_pSnapIndex = std::make_unique<CSnapIndex>();
    if (!m_pSnapIndex->Matches(doc))
        m_pSnapIndex->Build(doc);
    std::vector<int>& nearSlots = m_snapCandidates;
    const float reach = std::max(std::max(t, attachTol), blockTol);
    m_pSnapIndex->Query(cx, cy, 1.25f * reach + 1.0f, nearSlots);
    static thread_local CSnapHitMemo memo;
    memo.Reset(nearSlots.size());

    // Whether the slot's entity can be hit within tol: a hit lies within tol of the entity, so
    // within its box widened by tol (a quarter more and a millimetre to spare). Each kind looks
    // only at these.
    auto within = [&](int slot, float tol) {
        return !g_snapIndexEnabled || m_pSnapIndex->Near(slot, cx, cy, 1.25f * tol + 1.0f);
    };

    // The document walk: top-level entities whose type shares a bit with mask are examined
    // themselves, blocks (intoBlocks) their children of that type, and a pattern piece the
    // member its hit test answers for pieceMask at the cursor. examine answers whether the walk
    // goes on, has found a point, or ends without one.
    uint32_t found = 0;
    auto walk = [&](uint32_t mask, bool intoBlocks, uint32_t pieceMask, float pieceTol, auto&& examine) -> bool {
        for (int slot : nearSlots) {
            if (!within(slot, pieceTol))
                continue;
            CDrawObj* obj = doc->GetObjectAt(slot);
            if (!obj || (obj->m_dwState & DOS_HIDDEN))
                continue;
            SnapVerdict v = SnapVerdict::Next;
            if (obj->m_dwType & mask) {
                v = examine(obj, SnapSource::Document);
            } else if (obj->m_dwType & DOT_BLOCK) {
                if (!intoBlocks)
                    continue;
                auto* block = dynamic_cast<CDrawBlock*>(obj);
                if (!block)
                    continue;
                for (int i = 0; i < block->GetChildCount() && v == SnapVerdict::Next; ++i) {
                    CDrawObj* child = block->GetChild(i);
                    if (child && (child->m_dwType & mask) && !(child->m_dwState & DOS_HIDDEN))
                        v = examine(child, SnapSource::BlockChild);
                }
            } else if (obj->m_dwType & DOT_PIECE) {
                CDrawObj* member = memo.HitTest(obj, cx, cy, pieceTol, pieceMask, m_pSnapIndex.get(), slot);
                if (member && member != obj && !(member->m_dwState & DOS_HIDDEN))
                    v = examine(member, SnapSource::PieceMember);
            }
            if (v == SnapVerdict::Found)
                return true;
            if (v == SnapVerdict::Stop)
                return false;
        }
        return false;
    };
    auto hits = [&](CDrawObj* e, float tol) { return memo.HitTest(e, cx, cy, tol, 0xFFFFFFFFu) != nullptr; };
    auto accept = [&](float px, float py, uint32_t kind, CDrawObj* entity) {
        *x = px;
        *y = py;
        found = kind;
        if (entity)
            SnapEntity = entity;
        return SnapVerdict::Found;
    };

    // Ratio and fixed length: a point along a line that the cursor is on, counted from the end
    // nearer the cursor (from the last point when both are equally near).
    auto along = [&](uint32_t kind, bool intoBlocks, auto&& distanceFor) -> bool {
        return walk(DOT_LINEBASE, intoBlocks, DOT_LINEBASE, t, [&](CDrawObj* e, SnapSource) {
            // A full circle has no points, and so no ends to count from.
            CDrawLineBase* line = SnapLineOf(e);
            const int n = e->GetPointCount();
            if (!line || n < 1 || !hits(e, t))
                return SnapVerdict::Next;
            const float d0 = SnapDistance(cx, cy, e->GetPointX(0), e->GetPointY(0));
            const float dN = SnapDistance(cx, cy, e->GetPointX(n - 1), e->GetPointY(n - 1));
            const float length = line->GetLength(nullptr, false);
            const float dist = distanceFor(d0 < dN, length);
            CPointList list;
            if (!std::isfinite(dist) || !line->PointsAtDistance(dist, &list, nullptr) || list.IsEmpty() ||
                !SnapFinitePoint(list[0].x, list[0].y))
                return SnapVerdict::Next;
            return accept(list[0].x, list[0].y, kind, e);
        });
    };

    if (SnapModes & SNAP_RATIO) {
        // A ratio that was never typed, or one that is not a number, gives no snap at all.
        if (TypedRatio == -1.0f || !std::isfinite(TypedRatio))
            return 0;
        const float r = TypedRatio;
        if (along(SNAP_RATIO, true,
                  [&](bool fromStart, float length) { return fromStart ? length * r : length * (1.0f - r); }))
            return found;
    }
    if (SnapModes & SNAP_FIXEDLENGTH) {
        if (TypedFixedLength == -1.0f || !std::isfinite(TypedFixedLength))
            return 0;
        const float f = TypedFixedLength;
        if (along(SNAP_FIXEDLENGTH, false, [&](bool fromStart, float length) { return fromStart ? f : length - f; }))
            return found;
    }
    if (SnapModes & SNAP_ENDPOINT) {
        auto ends = [&](CDrawObj* e) {
            for (int i = 0; i < e->GetPointCount(); ++i) {
                const float px = e->GetPointX(i), py = e->GetPointY(i);
                if (SnapFinitePoint(px, py) && SnapInSquare(cx, cy, px, py, t)) {
                    *x = px;
                    *y = py;
                    found = SNAP_ENDPOINT;
                    return true;
                }
            }
            return false;
        };
        bool hit = false;
        for (int slot : nearSlots) {
            if (!within(slot, t))
                continue;
            CDrawObj* obj = doc->GetObjectAt(slot);
            if (!obj || (obj->m_dwState & DOS_HIDDEN))
                continue;
            if (obj->m_dwType & DOT_LINEBASE) {
                hit = ends(obj);
            } else if (obj->m_dwType & DOT_BLOCK) {
                if (auto* block = dynamic_cast<CDrawBlock*>(obj))
                    for (int i = 0; i < block->GetChildCount() && !hit; ++i) {
                        CDrawObj* child = block->GetChild(i);
                        if (child && (child->m_dwType & DOT_LINEBASE) && !(child->m_dwState & DOS_HIDDEN))
                            hit = ends(child);
                    }
            } else if (obj->m_dwType & DOT_PIECE) {
                // The outline's member under the cursor, then every line of the inner block.
                if (auto* piece = dynamic_cast<CDrawPiece*>(obj)) {
                    if (piece->m_pOutline && m_pSnapIndex->PieceNear(slot, cx, cy, t)) {
                        float hx = cx, hy = cy;
                        CDrawObj* member = piece->m_pOutline->HitTest(&hx, &hy, t, DOT_LINEBASE);
                        if (member && !(member->m_dwState & DOS_HIDDEN))
                            hit = ends(member);
                    }
                    if (!hit && piece->m_pInner)
                        for (int i = 0; i < piece->m_pInner->GetChildCount() && !hit; ++i) {
                            CDrawObj* child = piece->m_pInner->GetChild(i);
                            if (child && (child->m_dwType & DOT_LINEBASE) && !(child->m_dwState & DOS_HIDDEN))
                                hit = ends(child);
                        }
                }
            }
            if (hit)
                return found;
        }
    }
    if (SnapModes & SNAP_POINT) {
        if (walk(DOT_POINT, true, DOT_POINT, t, [&](CDrawObj* e, SnapSource) {
                if (e->GetPointCount() < 1)
                    return SnapVerdict::Next;
                const float px = e->GetPointX(0), py = e->GetPointY(0);
                if (!SnapFinitePoint(px, py) || !SnapInSquare(cx, cy, px, py, t))
                    return SnapVerdict::Next;
                *x = px;
                *y = py;
                found = SNAP_POINT;
                return SnapVerdict::Found;
            }))
            return found;
    }
    if (SnapModes & SNAP_MIDPOINT) {
        if (walk(DOT_LINEBASE, true, DOT_LINEBASE, t, [&](CDrawObj* e, SnapSource) {
                CDrawLineBase* line = SnapLineOf(e);
                if (!line || !hits(e, t))
                    return SnapVerdict::Next;
                CDrawPoint mid;
                mid.m_points[0] = {NAN, NAN}; // stays so when the entity has no middle
                line->GetMidPoint(&mid);
                const float px = mid.GetPointX(0), py = mid.GetPointY(0);
                const float length = line->GetLength(nullptr, false);
                if (!SnapFinitePoint(px, py) || !(SnapDistance(cx, cy, px, py) < 0.05f * length))
                    return SnapVerdict::Next;
                return accept(px, py, SNAP_MIDPOINT, e);
            }))
            return found;
    }
    if (SnapModes & SNAP_INTERSECTION) {
        // The two topmost entities under the cursor: the second is found with the first marked
        // as picked, which the document's hit test passes over.
        const uint32_t mask = DOT_PIECE | DOT_LINEBASE;
        std::vector<int>& hitSlots = m_snapHitCandidates;
        hitSlots.clear();
        for (int slot : nearSlots)
            if (within(slot, t) && m_pSnapIndex->PieceNear(slot, cx, cy, t))
                hitSlots.push_back(slot);
        CDrawObj* a = doc->HitTestAmong(hitSlots.data(), static_cast<int>(hitSlots.size()), cx, cy, mask, 0, t);
        CDrawObj* b = nullptr;
        if (a) {
            const uint32_t state = a->m_dwState;
            a->m_dwState |= DOS_PICKED;
            b = doc->HitTestAmong(hitSlots.data(), static_cast<int>(hitSlots.size()), cx, cy, mask, 0, t);
            a->m_dwState = (a->m_dwState & ~static_cast<uint32_t>(DOS_PICKED)) | (state & DOS_PICKED);
        }
        if (a && b) {
            CPointList list;
            if (CDrawLineBase* line = SnapLineOf(a)) {
                line->GetIntersections(b, &list, 0);
                if (SnapFirstCrossingNear(list, cx, cy, t, x, y)) {
                    found = SNAP_INTERSECTION;
                    return found;
                }
            }
        }
        // Two lines of one block crossing near the cursor; the block's lines are found with a
        // fixed model distance, whatever the zoom.
        for (int slot : nearSlots) {
            if (!within(slot, blockTol))
                continue;
            CDrawObj* obj = doc->GetObjectAt(slot);
            if (!obj || (obj->m_dwState & DOS_HIDDEN) || !(obj->m_dwType & DOT_BLOCK))
                continue;
            auto* block = dynamic_cast<CDrawBlock*>(obj);
            if (!block)
                continue;
            CDrawObj* first = nullptr;
            CDrawObj* second = nullptr;
            for (int i = 0; i < block->GetChildCount() && !second; ++i) {
                CDrawObj* child = block->GetChild(i);
                if (!child || !(child->m_dwType & DOT_LINEBASE) || (child->m_dwState & DOS_HIDDEN) ||
                    !hits(child, blockTol))
                    continue;
                if (!first)
                    first = child;
                else if (child != first)
                    second = child;
            }
            CDrawLineBase* line = SnapLineOf(first);
            if (!line || !second)
                continue;
            CPointList list;
            line->GetIntersections(second, &list, 0);
            if (SnapFirstCrossingNear(list, cx, cy, t, x, y)) {
                found = SNAP_INTERSECTION;
                return found;
            }
        }
    }
    if (SnapModes & SNAP_CENTRE) {
        if (walk(DOT_ARC, true, DOT_ARC, t, [&](CDrawObj* e, SnapSource) {
                auto* arc = dynamic_cast<CDrawArc*>(e);
                if (!arc || !arc->GetCenterPoint() || !hits(e, t))
                    return SnapVerdict::Next;
                const CDrawPoint c = arc->GetCenter();
                if (!SnapFinitePoint(c.GetPointX(0), c.GetPointY(0)))
                    return SnapVerdict::Next;
                return accept(c.GetPointX(0), c.GetPointY(0), SNAP_CENTRE, e);
            }))
            return found;
    }
    // Perpendicular feet and tangent points from the last clicked point: one candidate must lie
    // within t; of several the nearest, within the wider or narrower tolerance by where the
    // entity comes from.
    auto fromLast = [&](uint32_t kind, auto&& collect, float docTol, float memberTol) {
        return walk(DOT_LINEBASE, true, DOT_LINEBASE, t, [&](CDrawObj* e, SnapSource source) {
            CDrawLineBase* line = SnapLineOf(e);
            if (!line || !SnapFinitePoint(lastX, lastY) || !hits(e, t))
                return SnapVerdict::Next;
            CPointList list;
            collect(line, &list);
            int best = -1;
            float bestDist = 0.0f;
            for (int i = 0; i < list.GetSize(); ++i) {
                if (!SnapFinitePoint(list[i].x, list[i].y))
                    continue;
                const float d = SnapDistance(cx, cy, list[i].x, list[i].y);
                if (best < 0 || d < bestDist) {
                    best = i;
                    bestDist = d;
                }
            }
            if (best < 0)
                return SnapVerdict::Next;
            const float tol = list.GetSize() == 1 ? t : (source == SnapSource::Document ? docTol : memberTol);
            if (!(bestDist < tol))
                return SnapVerdict::Next;
            return accept(list[best].x, list[best].y, kind, e);
        });
    };
    if (SnapModes & SNAP_PERPENDICULAR) {
        if (fromLast(
                SNAP_PERPENDICULAR,
                [&](CDrawLineBase* line, CPointList* list) { line->GetFootOfPerpendicular(lastX, lastY, list); }, wide,
                t))
            return found;
    }
    if (SnapModes & SNAP_TANGENT) {
        if (fromLast(
                SNAP_TANGENT,
                [&](CDrawLineBase* line, CPointList* list) { line->GetTangentPoints(lastX, lastY, list); }, t, wide))
            return found;
    }
    if (SnapModes & SNAP_ATTACH) {
        // The first line within reach takes the point, or the call ends without one.
        bool placed = false;
        walk(DOT_LINEBASE, true, DOT_LINEBASE, attachTol, [&](CDrawObj* e, SnapSource) {
            CDrawLineBase* line = SnapLineOf(e);
            if (!line || !hits(e, attachTol))
                return SnapVerdict::Next;
            float px = cx, py = cy;
            if (line->PlacePointOn(&px, &py) && SnapFinitePoint(px, py)) {
                *x = px;
                *y = py;
                placed = true;
            }
            return SnapVerdict::Stop;
        });
        if (placed)
            found = SNAP_ATTACH;
    }

    return found;
}

// ---------------------------------------------------------------------------------------------
// Snap commands

void CDesignView::OnSnapCommand(unsigned id)
{
    if (id < kFirstSnapCommand || id > kLastSnapCommand)
        return;
    const uint32_t bit = 1u << (id - kFirstSnapCommand);
    CPatternData* doc = GetDocument();
    CMainFrame* frame = GetMainFrame();
    // The curve tool's relative steps (4 and 6) go back to its point steps (1 and 2) and forth.
    auto moveCurveStep = [&](int from, int to) {
        if (!doc || doc->GetStepCommand() != kSnapCurveCommand || doc->GetStep(kSnapCurveCommand) != from)
            return false;
        doc->SetStep(to, kSnapCurveCommand);
        if (frame)
            frame->PostMessage(WM_SHOWPROMPT, kSnapCurveCommand, to);
        return true;
    };

    if (SnapModes & SNAP_RELATIVE)
        moveCurveStep(4, 1) || moveCurveStep(6, 2);
    if ((bit & SNAP_ONESHOT) && !(SnapModes & bit)) {
        for (uint32_t oneShot : {SNAP_FIXEDLENGTH, SNAP_RATIO, SNAP_RELATIVE, SNAP_PROJECTION})
            if (SnapModes & oneShot) {
                SnapModes &= ~oneShot;
                break;
            }
    }
    SnapModes ^= bit;

    if (SnapModes & SNAP_ONESHOT) {
        CCommandBar* bar = frame ? frame->m_wndCommandBar : nullptr;
        if (bar) {
            if (!(SnapModes & SNAP_PROJECTION) && bar->m_wndInput)
                bar->m_wndInput->setFocus();
            if (SnapModes & SNAP_FIXEDLENGTH)
                bar->SetPrompt("(定长线)请输入定长值");
            else if (SnapModes & SNAP_RATIO)
                bar->SetPrompt("(比率线)请输入比率值");
            else if (SnapModes & SNAP_PROJECTION)
                bar->SetPrompt("(投影线)请输入投影线段长");
            else
                bar->SetPrompt("请选择相对基准点");
            bar->SetValueMode(1);
        }
    }
    if (SnapModes & SNAP_RELATIVE)
        moveCurveStep(1, 4) || moveCurveStep(2, 6);
    RelativeBasePending = (SnapModes & SNAP_RELATIVE) ? 1 : 0;
}

void CDesignView::OnUpdateSnapCommand(CCmdUI* ui)
{
    if (!ui || ui->m_nID < kFirstSnapCommand || ui->m_nID > kLastSnapCommand)
        return;
    ui->Enable(true);
    ui->SetCheck((SnapModes & (1u << (ui->m_nID - kFirstSnapCommand))) != 0);
}

// ---------------------------------------------------------------------------------------------
// The snap marker

void DrawSnapMarker(int x, int y, CDC* dc, uint32_t kind)
{
    if (!dc)
        return;
    const COLORREF yellow = 0x00FFFF;
    CPen thin(PS_SOLID, 1, yellow);
    CPen thick(PS_SOLID, 2, yellow);
    CBrush hollow = CBrush::MakeHollow();
    CPen* oldPen = dc->SelectObject(&thin);
    CBrush* oldBrush = dc->SelectObject(&hollow);
    dc->SetROP2(R2_XORPEN);
    const int oldMode = dc->SetMapMode(MM_TEXT);

    auto square = [&] { dc->Rectangle(x - 4, y - 4, x + 4, y + 4); };
    auto cross = [&] {
        dc->MoveTo(x - 4, y - 4);
        dc->LineTo(x + 4, y + 4);
        dc->MoveTo(x - 4, y + 4);
        dc->LineTo(x + 4, y - 4);
    };
    switch (kind) {
    case SNAP_ENDPOINT:
    case SNAP_FIXEDLENGTH:
    case SNAP_RATIO:
        dc->SelectObject(&thick);
        square();
        break;
    case SNAP_MIDPOINT:
        dc->SelectObject(&thick);
        dc->MoveTo(x - 1, y - 5);
        dc->LineTo(x - 5, y + 3);
        dc->LineTo(x + 5, y + 3);
        dc->LineTo(x + 1, y - 5);
        break;
    case SNAP_CENTRE:
        dc->Ellipse(x - 4, y - 4, x + 4, y + 4);
        break;
    case SNAP_POINT:
        dc->Ellipse(x - 4, y - 4, x + 4, y + 4);
        cross();
        break;
    case SNAP_INTERSECTION:
        dc->SelectObject(&thick);
        cross();
        break;
    case SNAP_PERPENDICULAR:
        dc->SelectObject(&thick);
        dc->MoveTo(x - 4, y - 4);
        dc->LineTo(x - 4, y + 4);
        dc->LineTo(x + 4, y + 4);
        dc->MoveTo(x - 3, y - 2);
        dc->LineTo(x + 1, y - 2);
        dc->LineTo(x + 1, y + 2);
        break;
    case SNAP_TANGENT:
        dc->MoveTo(x - 5, y - 6);
        dc->LineTo(x + 5, y - 6);
        dc->Ellipse(x - 5, y - 5, x + 5, y + 5);
        break;
    case SNAP_ATTACH:
        dc->MoveTo(x - 4, y - 4);
        dc->LineTo(x + 4, y - 4);
        dc->LineTo(x - 4, y + 4);
        dc->LineTo(x + 4, y + 4);
        dc->LineTo(x - 4, y - 4);
        break;
    default:
        break;
    }

    dc->SetMapMode(oldMode);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}
