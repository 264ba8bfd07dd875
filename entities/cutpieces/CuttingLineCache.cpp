// The cutting kept with a cut piece (CCutPieceData::CuttingOf): made when what the piece is cut on
// has changed since it was last made, moved with the piece while it carries its line, copied
// with a copy of the piece. A cutting line traced is also kept for its shape, apart from any piece
// (ShapeCuttings): a piece of the same outline, seam lines and relations, point for point where it
// lies (the same lay read again on a switch of fabrics, a marker opened again, a piece moved back),
// takes that line and what the search for its loose seam lines found instead of tracing them.
#include "cutpieces/CutPieceData.h"
#include "cutpieces/CuttingLineComposite.h"
#include "cutpieces/SeamLineRows.h"

#include "arcs/DrawArc.h"
#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "curves/DrawCurve.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using cut_pieces::ForEachSeamLineRow;

// Two 64-bit running hashes of the words it is fed, each mixing them its own way: the first is a
// piece's own key (CCutPieceData::ShapeKey), both together the key of a shape kept apart from any
// piece (ShapeCuttings).
struct KeyHash {
    uint64_t h = 0xcbf29ce484222325ull;
    uint64_t g = 0x6a09e667f3bcc909ull;
    static uint64_t Mixed(uint64_t x)
    {
        x += 0x9e3779b97f4a7c15ull;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
        return x ^ (x >> 31);
    }
    void Add(uint64_t v)
    {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0x100000001b3ull;
        g = Mixed(g ^ v);
    }
    void Add(float f)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        Add(uint64_t{bits});
    }
    // The kind and points of an entity, a chain member by member.
    void AddShape(const CDrawObj* e)
    {
        if (!e) {
            Add(uint64_t{0x5eed});
            return;
        }
        Add(uint64_t{e->m_dwType});
        if (const auto* chain = dynamic_cast<const CDrawComposite*>(e)) {
            Add(static_cast<uint64_t>(chain->GetChildCount()));
            for (int i = 0; i < chain->GetChildCount(); ++i)
                AddShape(chain->GetChild(i));
            return;
        }
        Add(uint64_t{(e->m_dwState & DOS_VALID) != 0});
        const int n = e->GetPointCount();
        Add(static_cast<uint64_t>(n));
        for (int i = 0; i < n; ++i) {
            Add(e->GetPointX(i));
            Add(e->GetPointY(i));
        }
        // What else the points an element gives depend on: a curve's segments and tangents, an
        // arc's circle and sweep (a full circle's only point is its centre).
        if (const auto* curve = dynamic_cast<const CDrawCurve*>(e)) {
            Add(uint64_t{curve->m_bOffsetMode} | uint64_t{curve->m_bClosed} << 8 |
                uint64_t{curve->m_bTangentsFixed} << 16 | uint64_t{curve->m_bComputed} << 24);
            Add(curve->m_fOffsetStart);
            Add(curve->m_fOffsetEnd);
            Add(static_cast<uint64_t>(curve->m_segments.size()));
            // A segment's ten numbers, two to a word.
            static_assert(sizeof(CurveSegment) == 5 * sizeof(uint64_t));
            for (const CurveSegment& s : curve->m_segments) {
                uint64_t words[5];
                std::memcpy(words, &s, sizeof words);
                for (uint64_t w : words)
                    Add(w);
            }
            // The tangents shape the points only of a curve drawn offset (the others' are in
            // their segments).
            if (curve->m_bOffsetMode) {
                Add(static_cast<uint64_t>(curve->m_tangents.size()));
                for (const FloatPoint& m : curve->m_tangents) {
                    Add(m.x);
                    Add(m.y);
                }
            }
        } else if (const auto* arc = dynamic_cast<const CDrawArc*>(e)) {
            Add(arc->m_fRadius);
            Add(arc->m_fStartAngle);
            Add(arc->m_fEndAngle);
            Add(static_cast<uint64_t>(static_cast<uint32_t>(arc->m_nDirection)));
            const FloatPoint* centre = arc->GetCenterPoint();
            Add(uint64_t{centre != nullptr});
            if (centre) {
                Add(centre->x);
                Add(centre->y);
            }
        }
    }
};

// The keys the kept cutting is checked by (CCutPieceData::ShapeKey, StructureKey).
CCutPieceData::ContentKey ShapeKeyOf(const CDrawComposite* outline, const CDrawComposite* seam,
                                     const CEntityRelationTable* relations)
{
    KeyHash key;
    key.AddShape(outline);
    key.AddShape(seam);
    // Where each member stands in its chain (the first place it holds, counted from 1), for the
    // seam-line rows: the members sorted to be looked up.
    using Place = std::pair<const CDrawObj*, uint64_t>;
    std::vector<Place> outlineAt, seamAt;
    bool placed = false;
    auto place = [&] {
        placed = true;
        for (auto [chain, at] : {std::pair{outline, &outlineAt}, std::pair{seam, &seamAt}}) {
            for (int i = 0; chain && i < chain->GetChildCount(); ++i)
                at->push_back({chain->GetChild(i), static_cast<uint64_t>(i) + 1});
            std::stable_sort(at->begin(), at->end(),
                             [](const Place& x, const Place& y) { return std::less<>()(x.first, y.first); });
        }
    };
    auto placeIn = [](const std::vector<Place>& at, const CDrawObj* e) -> uint64_t {
        const auto it = std::lower_bound(at.begin(), at.end(), e,
                                         [](const Place& x, const CDrawObj* y) { return std::less<>()(x.first, y); });
        return it != at.end() && it->first == e ? it->second : 0;
    };
    // Which entity each seam-line row relates to which: a member by its place in the outline or the
    // seam outline, whose shape the key holds (a member put in another's place and shaped alike
    // names the same line), any other entity by its shape (a seam line may lie outside the seam
    // outline). Never by where an entity lies in memory: two pieces alike have the same key.
    cut_pieces::ForEachSeamLineRow(relations, [&](const CDrawObj* a, const CDrawObj* b) {
        if (!placed)
            place();
        for (const CDrawObj* e : {a, b}) {
            const uint64_t o = placeIn(outlineAt, e), m = placeIn(seamAt, e);
            key.Add(uint64_t{0x20} | o << 8);
            key.Add(uint64_t{0x40} | m << 8);
            if (o == 0 && m == 0)
                key.AddShape(e);
        }
    });
    // 0 stands for no kept cutting.
    return {key.h ? key.h : 1, key.g};
}

uint64_t StructureKeyOf(const CDrawComposite* outline, const CDrawComposite* seam,
                        const CEntityRelationTable* relations)
{
    KeyHash key;
    for (const CDrawComposite* chain : {outline, seam}) {
        key.Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(chain)));
        const int n = chain ? chain->GetChildCount() : 0;
        key.Add(static_cast<uint64_t>(n));
        for (int i = 0; i < n; ++i) {
            const CDrawObj* e = chain->GetChild(i);
            key.Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(e)));
            key.Add(uint64_t{e ? e->m_dwType : 0});
        }
    }
    ForEachSeamLineRow(relations, [&](const CDrawObj* a, const CDrawObj* b) {
        for (const CDrawObj* e : {a, b}) {
            key.Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(e)));
            key.Add(uint64_t{e ? e->m_dwType : 0});
        }
    });
    return key.h ? key.h : 1;
}

// Keys taken by the piece's operations since the program started (CCutPieceData::KeysTaken).
std::atomic<uint64_t> keysTaken{0};
// Cutting lines traced for pieces since the program started (CCutPieceData::LinesTraced).
std::atomic<uint64_t> linesTraced{0};

// What a cutting line traced for a shape gives every piece of that shape.
struct ShapeCutting {
    std::vector<FloatPoint> points;
    CCutPieceData::LooseFound loose;
    size_t Bytes() const
    {
        return sizeof(ShapeCutting) + points.size() * sizeof(FloatPoint) +
               (loose.uncut.size() + loose.sewnOn.size()) * sizeof(int);
    }
};

struct ContentKeyHash {
    size_t operator()(const CCutPieceData::ContentKey& k) const { return static_cast<size_t>(k.a ^ (k.b * 31)); }
};

// The cutting lines traced, each kept for its shape's key (both of its words), the most recently
// used first, at most kMostSharedCuttingBytes of them: past that the least recently used go.
// Entries are never changed once kept; a piece takes copies of them.
class ShapeCuttings {
public:
    std::shared_ptr<const ShapeCutting> Find(const CCutPieceData::ContentKey& key)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto at = m_at.find(key);
        if (at == m_at.end())
            return nullptr;
        m_order.splice(m_order.begin(), m_order, at->second);
        return at->second->second;
    }
    void Keep(const CCutPieceData::ContentKey& key, std::shared_ptr<const ShapeCutting> cutting)
    {
        const size_t bytes = cutting->Bytes();
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (bytes > m_most || m_at.count(key))
            return;
        m_order.emplace_front(key, std::move(cutting));
        m_at.emplace(key, m_order.begin());
        m_bytes += bytes;
        DropPast(m_most);
    }
    size_t SetMost(size_t most)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const size_t was = m_most;
        m_most = most;
        DropPast(m_most);
        return was;
    }
    size_t Bytes()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_bytes;
    }
    void Clear()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_at.clear();
        m_order.clear();
        m_bytes = 0;
    }

private:
    // The least recently taken dropped until what is kept holds no more than most (the mutex held).
    void DropPast(size_t most)
    {
        while (m_bytes > most && !m_order.empty()) {
            m_bytes -= m_order.back().second->Bytes();
            m_at.erase(m_order.back().first);
            m_order.pop_back();
        }
    }
    using Entry = std::pair<CCutPieceData::ContentKey, std::shared_ptr<const ShapeCutting>>;
    std::mutex m_mutex;
    size_t m_most = CCutPieceData::kMostSharedCuttingBytes;
    std::list<Entry> m_order;
    std::unordered_map<CCutPieceData::ContentKey, std::list<Entry>::iterator, ContentKeyHash> m_at;
    size_t m_bytes = 0;
};

ShapeCuttings& KeptForShapes()
{
    static ShapeCuttings kept;
    return kept;
}

} // namespace

uint64_t CCutPieceData::ShapeKey(const CDrawComposite* outline, const CDrawComposite* seam,
                                 const CEntityRelationTable* relations)
{
    ++keysTaken;
    return ShapeKeyOf(outline, seam, relations).a;
}

uint64_t CCutPieceData::StructureKey(const CDrawComposite* outline, const CDrawComposite* seam,
                                     const CEntityRelationTable* relations)
{
    ++keysTaken;
    return StructureKeyOf(outline, seam, relations);
}

uint64_t CCutPieceData::KeysTaken()
{
    return keysTaken.load();
}

uint64_t CCutPieceData::LinesTraced()
{
    return linesTraced.load();
}

size_t CCutPieceData::SharedCuttingBytes()
{
    return KeptForShapes().Bytes();
}

void CCutPieceData::DropSharedCuttings()
{
    KeptForShapes().Clear();
}

size_t CCutPieceData::SetMostSharedCuttingBytes(size_t bytes)
{
    return KeptForShapes().SetMost(bytes);
}

int CCutPieceData::SeamLineRows(const CEntityRelationTable* relations)
{
    int rows = 0;
    ForEachSeamLineRow(relations, [&](const CDrawObj*, const CDrawObj*) { ++rows; });
    return rows;
}

const CCutPieceData::Cutting& CCutPieceData::CuttingOf(const CDrawComposite* outline, const CDrawComposite* seam,
                                                       const CEntityRelationTable* relations) const
{
    // No edit since the keys were taken: the kept cutting stands.
    if (m_cutting && m_shapeKnown) {
        assert(KeysHold(outline, seam, relations) && "the piece's shape was edited without ShapeEdited");
        return *m_cutting;
    }
    m_shapeKnown = true;
    // The decision follows which entities the piece holds and relates, not their shapes: a piece
    // cut on its outline or its seam outline keeps nothing else, and pays no key of its shapes.
    const uint64_t structure = StructureKey(outline, seam, relations);
    if (m_cutting && m_cuttingStructure == structure) {
        if (m_cutting->on != CutOn::CuttingLine)
            return *m_cutting;
        if (m_cuttingKey == ShapeKey(outline, seam, relations))
            return *m_cutting;
    }
    auto cutting = std::make_unique<Cutting>();
    cutting->on = DecideCutOn(outline, seam, relations, &cutting->seamLineAt);
    m_cutting = std::move(cutting);
    m_cuttingStructure = structure;
    m_cuttingKey = 0;
    // The seam outline and the outline are drawn as they are: their points are made when asked for.
    if (m_cutting->on == CutOn::CuttingLine) {
        ++keysTaken;
        const ContentKey shape = ShapeKeyOf(outline, seam, relations);
        m_cuttingKey = shape.a;
        MakeCuttingPoints(outline, seam, relations, &shape);
    }
    return *m_cutting;
}

bool CCutPieceData::KeysHold(const CDrawComposite* outline, const CDrawComposite* seam,
                             const CEntityRelationTable* relations) const
{
    // Taken without counting them among the keys taken (KeysTaken).
    if (!m_cutting || m_cuttingStructure != StructureKeyOf(outline, seam, relations))
        return false;
    return m_cutting->on != CutOn::CuttingLine || m_cuttingKey == ShapeKeyOf(outline, seam, relations).a;
}

void CCutPieceData::MakeCuttingPoints(const CDrawComposite* outline, const CDrawComposite* seam,
                                      const CEntityRelationTable* relations, const ContentKey* shape) const
{
    Cutting* cutting = m_cutting.get();
    if (cutting->on != CutOn::CuttingLine) {
        // The outline's or the seam outline's points as they stand, collected in the order the
        // decision found (CollectCuttingOutline gives the same points without it), and no box: only
        // a cutting line's is kept.
        CPointList points;
        if (cutting->on == CutOn::Outline) {
            if (outline)
                outline->CollectPoints(1.0f, &points, 0);
        } else {
            // Each place holds the member the decision found to be a line: the decision is kept
            // only while the members are the same entities of the same types (StructureKey).
            for (const int j : cutting->seamLineAt)
                if (seam && j >= 0 && j < seam->GetChildCount()) {
                    assert(dynamic_cast<const CDrawLineBase*>(seam->GetChild(j)));
                    static_cast<const CDrawLineBase*>(seam->GetChild(j))->CollectPoints(1.0f, &points, 0);
                }
        }
        cutting->points = points.TakePoints();
        cutting->loose = {};
        cutting->pointsMade = true;
        return;
    }
    // A cutting line already traced for the shape is taken as it was traced.
    std::shared_ptr<const ShapeCutting> kept = shape ? KeptForShapes().Find(*shape) : nullptr;
    if (!kept) {
        auto traced = std::make_shared<ShapeCutting>();
        CPointList points;
        CollectCuttingOutline(outline, seam, relations, &points, &traced->loose);
        traced->points.assign(points.GetData(), points.GetData() + points.GetSize());
        ++linesTraced;
        if (shape)
            KeptForShapes().Keep(*shape, traced);
        kept = std::move(traced);
    }
    cutting->points = kept->points;
    cutting->loose = kept->loose;
    cutting->pointsMade = true;
    if (cutting->on == CutOn::CuttingLine && cutting->points.size() >= 2) {
        auto line = std::make_unique<CCuttingLineComposite>();
        const size_t n = cutting->points.size();
        for (size_t i = 0; i < n; ++i) {
            const FloatPoint p = cutting->points[i], q = cutting->points[(i + 1) % n];
            if (p.x != q.x || p.y != q.y)
                line->AddChild(new CDrawLine(p.x, p.y, q.x, q.y));
        }
        line->m_dwState |= DOS_VALID;
        cutting->line = std::move(line);
    }
    if (!cutting->points.empty()) {
        float x0 = cutting->points[0].x, y0 = cutting->points[0].y, x1 = x0, y1 = y0;
        for (const FloatPoint& p : cutting->points) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        cutting->box = CDrawRect(x0, y0, x1, y1);
        cutting->hasBox = true;
    }
}

const std::vector<FloatPoint>& CCutPieceData::CuttingPointsOf(const CDrawComposite* outline, const CDrawComposite* seam,
                                                              const CEntityRelationTable* relations) const
{
    const Cutting& cutting = CuttingOf(outline, seam, relations);
    // Only a cutting line is kept with its points; the seam outline's or outline's follow the shape
    // as it stands.
    if (!cutting.pointsMade || cutting.on != CutOn::CuttingLine)
        MakeCuttingPoints(outline, seam, relations);
    return m_cutting->points;
}

void CCutPieceData::MoveCutting(uint64_t keyBefore, float dx, float dy, const CDrawComposite* outline,
                                const CDrawComposite* seam, const CEntityRelationTable* relations)
{
    if (!m_cutting || m_cutting->on != CutOn::CuttingLine || m_cuttingKey != keyBefore || m_carryingCutting == 0) {
        m_cutting.reset();
        return;
    }
    m_cutting->moved = true;
    for (FloatPoint& p : m_cutting->points) {
        p.x += dx;
        p.y += dy;
    }
    if (m_cutting->line)
        m_cutting->line->Offset(dx, dy);
    if (m_cutting->hasBox)
        m_cutting->box.Offset(dx, dy);
    m_cuttingKey = ShapeKey(outline, seam, relations);
}

void CCutPieceData::EndCarryingCuttingLine()
{
    if (m_carryingCutting > 0 && --m_carryingCutting == 0 && m_cutting && m_cutting->moved)
        m_cutting.reset();
}

void CCutPieceData::CopyCuttingFrom(const CCutPieceData& src, uint64_t key, uint64_t structure)
{
    m_cutting.reset();
    if (!src.m_cutting || src.m_cutting->on != CutOn::CuttingLine || src.m_cutting->moved || !key)
        return;
    auto copy = std::make_unique<Cutting>();
    copy->on = src.m_cutting->on;
    copy->points = src.m_cutting->points;
    copy->pointsMade = src.m_cutting->pointsMade;
    if (src.m_cutting->line)
        copy->line = std::make_unique<CCuttingLineComposite>(*src.m_cutting->line);
    copy->hasBox = src.m_cutting->hasBox;
    copy->box = src.m_cutting->box;
    copy->loose = src.m_cutting->loose;
    m_cutting = std::move(copy);
    m_cuttingKey = key;
    m_cuttingStructure = structure;
    m_shapeKnown = true;
}
